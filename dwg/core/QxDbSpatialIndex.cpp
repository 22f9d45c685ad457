#include "dwg/core/QxDbSpatialIndex.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSpatialIndexImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbSpatialIndex";
constexpr const char16_t* kBinaryEnd = u"END ACDBSPATIALINDEX BINARY DATA";
// Bytes read at a time, so that a damaged count fails at the end of the
// data instead of asking for a huge buffer first.
constexpr std::uint32_t kReadChunk = 65536;

QxRxClass* g_spatialIndexClass = nullptr;

QxRxObjectPtr newSpatialIndex() { return QxRxObjectPtr(new QxDbSpatialIndex, kQxAttach); }

// Takes the index out of its owner dictionary and erases it: the kit keeps
// no spatial index, and a stale one must not be saved again.
void discard(QxDbSpatialIndex* index)
{
  QxDbObjectPtr owner = index->ownerId().openObject(QxDb::kForWrite);
  if (auto* dictionary = dynamic_cast<QxDbDictionary*>(owner.get()))
    dictionary->removeId(index->objectId());
  if (!index->objectId().isNull())
    index->erase();
}

// The bit stream behind a file filer; the tail bits need one.
QxDwgStream* bitStream(QxDbDwgFiler* filer)
{
  auto* stream = dynamic_cast<QxDwgStream*>(filer);
  if (!stream)
    throw QxError(eNotThatKindOfClass);
  return stream;
}

} // namespace

QxRxClass* QxDbSpatialIndex::desc() { return g_spatialIndexClass; }
QxRxClass* QxDbSpatialIndex::classDescriptor() const { return g_spatialIndexClass; }

QxRxObject* QxDbSpatialIndex::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_spatialIndexClass))
    return answer;
  return QxDbIndex::queryProtocol(asked);
}

void QxDbSpatialIndex::rxInit()
{
  if (g_spatialIndexClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"SPATIAL_INDEX");
  const QxString application(u"AutoCAD 2000");
  g_spatialIndexClass = qxNewRxClass(QxString(kSubclass), QxDbIndex::desc(), newSpatialIndex, 20, 0, 0, &dxfName,
                                     &application);
}

void QxDbSpatialIndex::rxUninit() { qxRemoveRegisteredClass(g_spatialIndexClass); }

QxDbSpatialIndexPtr QxDbSpatialIndex::createObject()
{
  return qxCreateRegistered<QxDbSpatialIndex>(g_spatialIndexClass);
}

QxDbSpatialIndex::QxDbSpatialIndex() : QxDbIndex(new QxDbSpatialIndexImpl) {}

QxDbSpatialIndex::~QxDbSpatialIndex() = default;

QxDbSpatialIndexImpl* QxDbSpatialIndex::spatialIndexImpl() const
{
  return static_cast<QxDbSpatialIndexImpl*>(impl());
}

void QxDbSpatialIndex::rebuildFull(std::int64_t updateMarker)
{
  requireOpenForWrite();
  spatialIndexImpl()->updateMarker = updateMarker;
}

void QxDbSpatialIndex::rebuildModified(std::int64_t updateMarker)
{
  requireOpenForWrite();
  spatialIndexImpl()->updateMarker = updateMarker;
}

QxResult QxDbSpatialIndex::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbIndex::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbSpatialIndexImpl* s = spatialIndexImpl();
  const bool file = filer->filerType() == kQxFileFiler;
  for (double& value : s->reals)
    value = filer->readDouble();
  const std::int32_t size = filer->readInt32();
  if (size < 0)
    throw QxError(eDwgObjectImproperlyRead);
  s->binaryData = QxBinaryData();
  for (std::uint32_t done = 0; done < static_cast<std::uint32_t>(size);) {
    const std::uint32_t step = std::min(kReadChunk, static_cast<std::uint32_t>(size) - done);
    s->binaryData.resize(done + step);
    filer->readBytes(s->binaryData.data() + done, step);
    done += step;
  }
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  s->ids.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    if (!file || !id.isNull())
      s->ids.push_back(id);
  }
  if (!file)
    return eOk;
  s->tail = QxBitBuffer();
  bitStream(filer)->copyBitsOut(s->tail);
  discard(this);
  return eWasErased;
}

void QxDbSpatialIndex::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbIndex::dwgOutFields(filer);
  const QxDbSpatialIndexImpl* s = spatialIndexImpl();
  const bool file = filer->filerType() == kQxFileFiler;
  for (double value : s->reals)
    filer->writeDouble(value);
  filer->writeInt32(static_cast<std::int32_t>(s->binaryData.length()));
  if (!s->binaryData.isEmpty())
    filer->writeBytes(s->binaryData.data(), s->binaryData.length());
  std::vector<QxDbObjectId> written;
  for (const QxDbObjectId& id : s->ids)
    if (!file || !id.isErased())
      written.push_back(id);
  filer->writeInt32(static_cast<std::int32_t>(written.size()));
  for (const QxDbObjectId& id : written)
    filer->writeSoftPointerId(id);
  if (file)
    bitStream(filer)->copyBitsIn(s->tail);
}

QxResult QxDbSpatialIndex::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbIndex::dxfInFields(filer);
  if (base != eOk || !filer->atSubclassData(QxString(kSubclass)))
    return base;
  QxDbSpatialIndexImpl* s = spatialIndexImpl();
  s->binaryData = QxBinaryData();
  if (!filer->atEndOfObject()) {
    for (double& value : s->reals) {
      filer->nextItem();
      value = filer->readDouble();
    }
    filer->nextItem();
    const std::int32_t count = filer->readInt32();
    s->ids.clear();
    for (std::int32_t i = 0; i < count && !filer->atEndOfObject(); ++i) {
      // A count larger than the ids that follow stops at the next group.
      if (filer->nextItem() != 330) {
        filer->pushBackItem();
        break;
      }
      s->ids.push_back(filer->readObjectId());
    }
  }
  if (!filer->atEndOfObject()) {
    filer->nextItem();
    // The announced size only sizes the first allocation, within reason.
    const std::int32_t size = filer->readInt32();
    if (size > 0)
      s->binaryData = QxBinaryData(static_cast<std::uint32_t>(std::min<std::int32_t>(size, 1 << 24)));
    bool ended = false;
    while (!ended && !filer->atEndOfObject()) {
      const int code = filer->nextItem();
      if (code == 310) {
        QxBinaryData chunk;
        filer->readBinaryChunk(chunk);
        for (std::uint8_t byte : chunk)
          s->binaryData.append(byte);
      } else if (code == 1 && filer->readString() == QxString(kBinaryEnd)) {
        ended = true;
      } else {
        return eBadDxfSequence;
      }
    }
  }
  discard(this);
  return eOk;
}

void QxDbSpatialIndex::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbIndex::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  const QxDbSpatialIndexImpl* s = spatialIndexImpl();
  for (double value : s->reals)
    filer->writeDouble(40, value);
  filer->writeInt32(90, static_cast<std::int32_t>(s->ids.size()));
  for (const QxDbObjectId& id : s->ids)
    filer->writeObjectId(330, id);
  filer->writeInt32(90, static_cast<std::int32_t>(s->binaryData.length()));
  if (!s->binaryData.isEmpty())
    filer->writeBinaryChunkArray(310, s->binaryData);
  filer->writeString(1, QxString(kBinaryEnd));
}
