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
  QxDbRbChainBuilder items;
  items.tagged(kUprightTag, 310)->setBinaryChunk(block);
  qxDbAppendRoundTripItems(object, items.head());
  for (QxGiLinetypeDashEntry& dash : dashes)
    dash.flags = static_cast<std::uint16_t>(dash.flags & ~QxGiLinetypeDashEntry::kUpright);
}

void QxDbLinetypeTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  if (object->isErased())
    return;
  QxDbRoundTripData data(object);
  if (!data.valid())
    return;
  if (QxResBufPtr value = data.take(kUprightTag, {310})) {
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
  }
  data.finish();
}
