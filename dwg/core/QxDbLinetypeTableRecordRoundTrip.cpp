// Linetypes saved as DXF of versions that know no upright dashes: the dash
// flags travel in the round-trip xrecord and come back on loading.
#include "dwg/core/QxDbLinetypeTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>

namespace {

constexpr int kVersionR14 = 21;   // AC1014
constexpr int kVersionR2010 = 30; // the last version without upright dashes

const char16_t* const kRoundTripKey = u"ACAD_XREC_ROUNDTRIP";
const char16_t* const kUprightTag = u"ACAD_ROUNDTRIP_2011_LINETYPE";
const char16_t* const kExemptApp = u"ACAD_EXEMPT_FROM_CAD_STANDARDS";

void appendInt32(QxBinaryData& bytes, std::uint32_t value)
{
  for (int shift = 0; shift < 32; shift += 8)
    bytes.append(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t int32At(const QxBinaryData& bytes, std::uint32_t index)
{
  std::uint32_t value = 0;
  for (std::uint32_t k = 0; k < 4; ++k)
    value |= static_cast<std::uint32_t>(bytes.getAt(index * 4 + k)) << (8 * k);
  return value;
}

} // namespace

void QxDbLinetypeTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  QxDbSymbolTableRecordImpl::composeRoundTripData(object, format, version);
  if (format == 0)
    return;
  if (version <= kVersionR14 && object->xData(QxString(kExemptApp))) {
    QxResBufPtr head = QxResBuf::newRb(1001);
    head->setString(QxString(kExemptApp));
    object->setXData(head.get());
  }
  const bool upright = std::any_of(dashes.begin(), dashes.end(), [](const QxGiLinetypeDashEntry& dash) {
    return (dash.flags & QxGiLinetypeDashEntry::kUpright) != 0;
  });
  // Without round-trip data the flag is written as it is rather than lost.
  QxDbDatabase* db = object->database();
  if (version > kVersionR2010 || !upright || !db || !qxDbKeepsRoundTripData(db))
    return;
  QxBinaryData block;
  appendInt32(block, static_cast<std::uint32_t>(dashes.size() + 1));
  for (const QxGiLinetypeDashEntry& dash : dashes)
    appendInt32(block, dash.flags);
  QxResBufPtr tag = QxResBuf::newRb(102);
  tag->setString(QxString(kUprightTag));
  QxResBufPtr flags = QxResBuf::newRb(310);
  flags->setBinaryChunk(block);
  tag->setNext(flags.get());
  qxDbAppendRoundTripItems(object, tag.get());
  for (QxGiLinetypeDashEntry& dash : dashes)
    dash.flags = static_cast<std::uint16_t>(dash.flags & ~QxGiLinetypeDashEntry::kUpright);
}

void QxDbLinetypeTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  if (object->isErased())
    return;
  QxDbObjectPtr dictionaryObject = object->extensionDictionary().openObject(QxDb::kForWrite);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(dictionaryObject.get());
  if (!dictionary)
    return;
  QxDbObjectPtr entry = dictionary->getAt(QxString(kRoundTripKey), QxDb::kForWrite);
  auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
  if (!xrecord)
    return;
  QxDbDatabase* db = object->database();
  QxResBufPtr chain = xrecord->rbChain(db);
  QxResBuf* before = nullptr;
  for (QxResBuf* item = chain.get(); item; before = item, item = item->next()) {
    QxResBuf* value = item->next();
    if (item->restype() != 102 || item->getString() != kUprightTag || !value || value->restype() != 310)
      continue;
    const QxBinaryData& block = value->getBinaryChunk();
    const std::uint32_t words = block.length() / 4;
    if (words > 0) {
      // The count is untrusted: the block and the dashes bound it.
      const std::uint32_t stored = int32At(block, 0);
      std::uint32_t count = stored > 0 ? stored - 1 : 0;
      count = std::min<std::uint32_t>(count, words - 1);
      count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(dashes.size()));
      for (std::uint32_t i = 0; i < count; ++i)
        dashes[i].flags = static_cast<std::uint16_t>(int32At(block, i + 1));
    }
    QxResBufPtr rest(value->next());
    if (before)
      before->setNext(rest.get());
    else
      chain = rest;
    break;
  }
  if (chain) {
    xrecord->setFromRbChain(chain.get(), db);
    return;
  }
  xrecord->erase();
  dictionary->remove(QxString(kRoundTripKey));
  entry = nullptr;
  dictionaryObject = nullptr;
  object->releaseExtensionDictionary();
}
