// DWG filing of dictionaries: the slot count, merge style, hard-owner flag
// and anonymous counter, then each slot's name and reference.
#include "dwg/core/QxDbDictionary.h"

#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "runtime/core/QxError.h"

#include <algorithm>

namespace {

// Version numbers of the fields that came with later file versions.
constexpr int kVersionHardFlag = 20;   // AC1013
constexpr int kVersionMergeStyle = 22; // AC1500
// Files of AC1013 carry the hard-owner flag from maintenance release 5 on.
// Reading and writing ask alike, so that what is written reads back.
bool hasHardFlag(int version, int maintenance)
{
  return version > kVersionHardFlag || (version == kVersionHardFlag && maintenance >= 5);
}

// Capacity reserved ahead for the announced slot count; a damaged count
// must not reserve memory that the data cannot fill.
constexpr std::uint32_t kMaxReservedSlots = 4096;

// Entries under these names are written as hard owners in DXF even in a
// soft-owning dictionary (the names are compared exactly).
bool isHardOwnedInDxf(const QxString& name)
{
  return name == u"ACAD_SORTENTS" || name == u"SPATIAL" || name == u"ACAD_FILTER";
}

// The deep-clone context of a wblock-clone filer's id map. No id map is
// reachable from a filer yet, so the context is unknown (-1).
int deepCloneContext(const QxDbDwgFiler*) { return -1; }

// Whether a file is read under an audit, which drops references to erased
// objects. Filers carry no audit information yet.
bool readsWithAudit(const QxDbDwgFiler*) { return false; }

} // namespace

void QxDbDictionary::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  const QxDbDictionaryImpl* d = dictImpl();
  int maintenance = 0;
  const int filerVersion = filer->dwgVersion(&maintenance);
  const int version = saveVersion(filerVersion, maintenance, &maintenance);
  const QxDbFilerType type = filer->filerType();
  const bool hard = (d->dictFlags & kQxDictHardOwner) != 0;

  bool hardReferences = hard && type != kQxFileFiler;
  std::uint32_t slotCount = d->items.length();
  if (type == kQxWblockCloneFiler && !hard) {
    const int context = deepCloneContext(filer);
    if (context == 6 || context == 10)
      hardReferences = true;
    else
      slotCount = 0;
  }

  filer->writeInt32(static_cast<std::int32_t>(slotCount));
  if (version >= kVersionMergeStyle)
    filer->writeInt16(static_cast<std::int16_t>(d->mergeStyle));
  if (hasHardFlag(version, maintenance))
    filer->writeUInt8(hard ? 1 : 0);
  if (type != kQxFileFiler)
    filer->writeInt32(static_cast<std::int32_t>(d->anonymousCounter));

  for (std::uint32_t slot = 0; slot < slotCount; ++slot) {
    const QxDbDictItem& item = d->items.getAt(slot);
    const bool keep = type == kQxUndoFiler || !(item.id.isNull() || item.id.isErased());
    filer->writeString(keep ? item.name : QxString());
    const QxDbObjectId id = keep ? item.id : QxDbObjectId();
    if (hardReferences)
      filer->writeHardOwnershipId(id);
    else
      filer->writeSoftOwnershipId(id);
  }
}

QxResult QxDbDictionary::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbDictionaryImpl* d = dictImpl();
  int maintenance = 0;
  const int filerVersion = filer->dwgVersion(&maintenance);
  const int version = saveVersion(filerVersion, maintenance, &maintenance);
  const QxDbFilerType type = filer->filerType();

  const auto slotCount = static_cast<std::uint32_t>(filer->readInt32());
  d->items = QxArray<QxDbDictItem>();
  d->sortedIndex = QxArray<std::uint32_t>();
  d->sorted = true;
  d->items.reserve(std::min(slotCount, kMaxReservedSlots));
  d->sortedIndex.reserve(std::min(slotCount, kMaxReservedSlots));

  if (version >= kVersionMergeStyle)
    d->mergeStyle = filer->readInt16();
  if (hasHardFlag(version, maintenance)) {
    const bool hard = filer->readUInt8() != 0;
    d->dictFlags = hard ? (d->dictFlags | kQxDictHardOwner) : (d->dictFlags & ~kQxDictHardOwner);
  }
  d->anonymousCounter = type == kQxFileFiler ? 0 : static_cast<std::uint32_t>(filer->readInt32());

  const bool softReferences = type == kQxFileFiler || !(d->dictFlags & kQxDictHardOwner);
  for (std::uint32_t slot = 0; slot < slotCount; ++slot) {
    QxString name = filer->readString();
    if (type == kQxFileFiler)
      name = d->anonymousKey(name);
    const QxDbObjectId id = softReferences ? filer->readSoftOwnershipId() : filer->readHardOwnershipId();
    if (id.isNull()) {
      if (type != kQxFileFiler)
        d->items.append(QxDbDictItem{name, id});
      continue;
    }
    if (!id.isErased() || type == kQxUndoFiler || (type == kQxFileFiler && !readsWithAudit(filer)))
      d->appendEntry(name, id);
  }
  return eOk;
}

void QxDbDictionary::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  QxDbDictionaryImpl* d = dictImpl();
  int maintenance = 0;
  const int filerVersion = filer->dwgVersion(&maintenance);
  const int version = saveVersion(filerVersion, maintenance, &maintenance);
  const bool hard = (d->dictFlags & kQxDictHardOwner) != 0;

  filer->writeString(100, QxString(u"AcDbDictionary"));
  if (version >= kVersionHardFlag && hard)
    filer->writeUInt8(280, 1);
  if (version >= kVersionMergeStyle && (d->mergeStyle != 0 || filer->writesDefaults()))
    filer->writeUInt8(281, static_cast<std::uint8_t>(d->mergeStyle));
  d->sort();
  for (std::uint32_t position = 0; position < d->sortedIndex.length(); ++position) {
    const QxDbDictItem& item = d->item(d->slotAt(position));
    if (item.id.isErased())
      continue;
    filer->writeString(3, item.name);
    filer->writeObjectId(hard || isHardOwnedInDxf(item.name) ? 360 : 350, item.id);
  }
}

QxResult QxDbDictionary::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(u"AcDbDictionary")))
    return eOk;
  QxDbDictionaryImpl* d = dictImpl();
  d->anonymousCounter = 0;
  // Files older than the 280 group carry the hard-owner flag only in the
  // entries' owner groups: a hard owner writes every entry as 360, a soft
  // one only the names that are always hard.
  const bool flagInEntries = filer->dwgVersion() < kVersionHardFlag;
  QxString name;
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextItem()) {
    case 3:
      name = d->anonymousKey(filer->readString());
      break;
    case 280:
      d->dictFlags = filer->readUInt8() != 0 ? (d->dictFlags | kQxDictHardOwner) : (d->dictFlags & ~kQxDictHardOwner);
      break;
    case 281:
      d->mergeStyle = filer->readUInt8();
      break;
    case 360:
      if (flagInEntries && !isHardOwnedInDxf(name))
        d->dictFlags |= kQxDictHardOwner;
      d->appendEntry(name, filer->readObjectId());
      break;
    case 350:
      d->appendEntry(name, filer->readObjectId());
      break;
    default:
      break;
    }
  }
  return eOk;
}
