// Linetype records in DWG and DXF of every version.
#include "dwg/core/QxDbLinetypeTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxStringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Up to R2004 the text area holds 256 bytes of 8-bit text, later 512
// bytes of UTF-16.
constexpr int kVersionR2004 = 25;
constexpr std::uint32_t kAreaBytes8 = 256;
constexpr std::uint32_t kAreaBytes16 = 512;
constexpr int kMaxDxfDashes = 12;

constexpr std::uint16_t kComplexFlags = QxGiLinetypeDashEntry::kTextDash | QxGiLinetypeDashEntry::kShapeDash;

QxResult checkDependentStyles(QxDbLinetypeTableRecord* record, QxDbDwgFiler* filer);

bool isTextDash(const QxGiLinetypeDashEntry& dash)
{
  return (dash.flags & QxGiLinetypeDashEntry::kTextDash) != 0;
}

bool hasTextDash(const std::vector<QxGiLinetypeDashEntry>& dashes)
{
  return std::any_of(dashes.begin(), dashes.end(), isTextDash);
}

QxCodePage codePageOf(const QxDbFiler* filer)
{
  QxDbDatabase* db = filer->database();
  const int codePage = db ? db->getDWGCODEPAGE() : 0;
  return codePage > CP_UNDEFINED && codePage < CP_SYSTEM ? static_cast<QxCodePage>(codePage) : CP_SYSTEM;
}

// The text area of a file and the offsets of the texts in it: bytes for
// 8-bit text, 16-bit units for UTF-16. A text goes in only when a byte of
// the area stays free after its terminator; a dash whose text is left out
// still carries the offset reached.
std::vector<std::uint8_t> buildTextArea(const std::vector<QxGiLinetypeDashEntry>& dashes, bool wide,
                                        QxCodePage codePage, std::vector<std::uint16_t>& offsets)
{
  std::vector<std::uint8_t> area(wide ? kAreaBytes16 : kAreaBytes8, 0);
  std::size_t used = 0;
  offsets.assign(dashes.size(), 0);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    offsets[i] = static_cast<std::uint16_t>(wide ? used / 2 : used);
    if (!isTextDash(dashes[i]))
      continue;
    const QxString& text = dashes[i].text;
    std::vector<std::uint8_t> bytes;
    if (wide) {
      for (int k = 0; k < text.length(); ++k) {
        bytes.push_back(static_cast<std::uint8_t>(text.c_str()[k] & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(text.c_str()[k] >> 8));
      }
      bytes.insert(bytes.end(), {0, 0});
    } else {
      const std::string narrow = qxWideToNarrow(codePage, text.c_str(), text.length());
      bytes.assign(narrow.begin(), narrow.end());
      bytes.push_back(0);
    }
    if (used + bytes.size() >= area.size())
      continue;
    std::copy(bytes.begin(), bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(used));
    used += bytes.size();
  }
  return area;
}

// The zero-terminated text at `offset` of an area; the area's end stops a
// text without terminator.
QxString textInArea(const std::vector<std::uint8_t>& area, std::uint16_t offset, bool wide, QxCodePage codePage)
{
  if (wide) {
    std::u16string text;
    for (std::size_t at = std::size_t(offset) * 2; at + 1 < area.size(); at += 2) {
      const char16_t unit = static_cast<char16_t>(area[at] | (area[at + 1] << 8));
      if (!unit)
        break;
      text.push_back(unit);
    }
    return QxString(text.c_str(), static_cast<int>(text.size()));
  }
  if (offset >= area.size())
    return QxString();
  const char* start = reinterpret_cast<const char*>(area.data()) + offset;
  const int available = static_cast<int>(area.size() - offset);
  const std::u16string text = qxNarrowToWide(codePage, start, available);
  return QxString(text.c_str(), static_cast<int>(text.size()));
}

// The groups both DXF forms open with: description, alignment, the number
// of dashes written (at most 12) and the pattern length, or the sum of the
// dashes written; answers that number.
int writeDxfPatternHead(QxDbLinetypeTableRecordImpl* impl, QxDbDxfFiler* filer, bool sumOfDashes = false)
{
  const int count = std::min<int>(static_cast<int>(impl->dashes.size()), kMaxDxfDashes);
  filer->writeString(3, impl->description);
  filer->writeInt16(72, static_cast<std::int16_t>(impl->alignment));
  filer->writeInt16(73, static_cast<std::int16_t>(count));
  double length = 0.0;
  if (sumOfDashes)
    for (int i = 0; i < count; ++i)
      length += std::fabs(impl->dashes[static_cast<std::size_t>(i)].length);
  else
    length = impl->patternLength();
  filer->writeDouble(40, length);
  return count;
}

// The groups both DXF forms read alike; false for any other group.
bool readSharedGroup(QxDbLinetypeTableRecordImpl* impl, int code, QxDbDxfFiler* filer)
{
  switch (code) {
  case 2:
    impl->setNameRaw(filer->readString());
    return true;
  case 3:
    impl->description = filer->readString();
    return true;
  case 40:
    impl->setPatternLength(filer->readDouble());
    return true;
  case 70:
    impl->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    return true;
  case 72:
    impl->alignment = static_cast<char>(filer->readInt16());
    return true;
  default:
    return false;
  }
}

} // namespace

// ---- DWG --------------------------------------------------------------------

void QxDbLinetypeTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  const std::vector<QxGiLinetypeDashEntry>& dashes = impl->dashes;
  filer->writeString(impl->description);
  filer->writeDouble(impl->patternLength());
  filer->writeUInt8(static_cast<std::uint8_t>(impl->alignment));
  filer->writeUInt8(static_cast<std::uint8_t>(dashes.size()));
  if (filer->filerType() != kQxFileFiler) {
    for (const QxGiLinetypeDashEntry& dash : dashes) {
      filer->writeDouble(dash.length);
      filer->writeUInt8(static_cast<std::uint8_t>(dash.flags));
      if (!(dash.flags & kComplexFlags))
        continue;
      filer->writeVector2d(dash.offset);
      filer->writeDouble(dash.shapeScale);
      filer->writeDouble(dash.rotation);
      filer->writeHardPointerId(dash.style);
      if (dash.flags & QxGiLinetypeDashEntry::kShapeDash)
        filer->writeInt16(static_cast<std::int16_t>(dash.shapeNumber));
      else
        filer->writeString(dash.text);
    }
    return;
  }
  const bool wide = saveVersion(filer) > kVersionR2004;
  std::vector<std::uint16_t> offsets;
  const std::vector<std::uint8_t> area = buildTextArea(dashes, wide, codePageOf(filer), offsets);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    const QxGiLinetypeDashEntry& dash = dashes[i];
    filer->writeDouble(dash.length);
    filer->writeInt16(static_cast<std::int16_t>(isTextDash(dash) ? offsets[i] : dash.shapeNumber));
    filer->writeVector2d(dash.offset);
    filer->writeDouble(dash.shapeScale);
    filer->writeDouble(dash.rotation);
    filer->writeInt16(static_cast<std::int16_t>(dash.flags));
    filer->writeHardPointerId(dash.style);
  }
  if (!wide || hasTextDash(dashes))
    filer->writeBytes(area.data(), static_cast<std::uint32_t>(area.size()));
}

QxResult QxDbLinetypeTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  impl->description = filer->readString();
  impl->setPatternLength(filer->readDouble());
  impl->alignment = static_cast<char>(filer->readUInt8());
  std::vector<QxGiLinetypeDashEntry>& dashes = impl->dashes;
  dashes.assign(filer->readUInt8(), QxGiLinetypeDashEntry());
  if (filer->filerType() != kQxFileFiler) {
    for (QxGiLinetypeDashEntry& dash : dashes) {
      dash.length = filer->readDouble();
      dash.flags = filer->readUInt8();
      if (!(dash.flags & kComplexFlags))
        continue;
      dash.offset = filer->readVector2d();
      dash.shapeScale = filer->readDouble();
      dash.rotation = filer->readDouble();
      dash.style = filer->readHardPointerId();
      if (dash.flags & QxGiLinetypeDashEntry::kShapeDash)
        dash.shapeNumber = static_cast<std::uint16_t>(filer->readInt16());
      else
        dash.text = filer->readString();
    }
    return eOk;
  }
  for (QxGiLinetypeDashEntry& dash : dashes) {
    dash.length = filer->readDouble();
    dash.shapeNumber = static_cast<std::uint16_t>(filer->readInt16());
    dash.offset = filer->readVector2d();
    dash.shapeScale = filer->readDouble();
    dash.rotation = filer->readDouble();
    dash.flags = static_cast<std::uint16_t>(filer->readInt16());
    dash.style = filer->readHardPointerId();
  }
  const bool wide = saveVersion(filer) > kVersionR2004;
  if (!wide || hasTextDash(dashes)) {
    std::vector<std::uint8_t> area(wide ? kAreaBytes16 : kAreaBytes8);
    filer->readBytes(area.data(), static_cast<std::uint32_t>(area.size()));
    const QxCodePage codePage = codePageOf(filer);
    for (QxGiLinetypeDashEntry& dash : dashes) {
      if (!isTextDash(dash))
        continue;
      dash.text = textInArea(area, dash.shapeNumber, wide, codePage);
      dash.shapeNumber = 0;
    }
  }
  return checkDependentStyles(this, filer);
}

namespace {

// A dependent linetype whose shapes or texts lost their style cannot be
// drawn: an audit repairs it into a plain renamed linetype, a plain read
// drops it.
QxResult checkDependentStyles(QxDbLinetypeTableRecord* record, QxDbDwgFiler* filer)
{
  QxDbLinetypeTableRecordImpl* impl = record->linetypeImpl();
  if (!(impl->getFlags() & kQxSymDependent))
    return eOk;
  const bool damaged = std::any_of(impl->dashes.begin(), impl->dashes.end(), [](const QxGiLinetypeDashEntry& dash) {
    return (dash.flags & kComplexFlags) != 0 && dash.style.isNull();
  });
  if (!damaged)
    return eOk;
  QxAuditInfo* audit = qxFilerAuditInfo(filer);
  if (audit)
    audit->errorsFound(1);
  if (audit && audit->fixErrors()) {
    impl->setNameRaw(qxDbAuditGeneratedName(record));
    impl->dashes.clear();
    audit->errorsFixed(1);
    return eOk;
  }
  if (!record->objectId().isNull())
    record->erase();
  return eWasErased;
}

} // namespace

// ---- DXF --------------------------------------------------------------------

void QxDbLinetypeTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  const int count = writeDxfPatternHead(impl, filer);
  for (int i = 0; i < count; ++i) {
    const QxGiLinetypeDashEntry& dash = impl->dashes[static_cast<std::size_t>(i)];
    filer->writeDouble(49, dash.length);
    filer->writeInt16(74, static_cast<std::int16_t>(dash.flags));
    if (!dash.flags)
      continue;
    filer->writeInt16(75, static_cast<std::int16_t>(isTextDash(dash) ? 0 : dash.shapeNumber));
    filer->writeObjectId(340, dash.style);
    filer->writeDouble(46, dash.shapeScale);
    filer->writeAngle(50, dash.rotation);
    filer->writeDouble(44, dash.offset.x);
    filer->writeDouble(45, dash.offset.y);
    if (isTextDash(dash))
      filer->writeString(9, dash.text);
  }
}

void QxDbLinetypeTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields_R12(filer);
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  // Release 12 takes the pattern length for the sum of the dashes: the
  // file says that sum, so that it reads back as written.
  const int count = writeDxfPatternHead(impl, filer, true);
  for (int i = 0; i < count; ++i)
    filer->writeDouble(49, impl->dashes[static_cast<std::size_t>(i)].length);
}

QxResult QxDbLinetypeTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbLinetypeTableRecord")))
    return eOk;
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  impl->dashes.clear();
  QxGiLinetypeDashEntry pending;
  bool hasPending = false;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (readSharedGroup(impl, code, filer))
      continue;
    switch (code) {
    case 49:
      if (hasPending)
        impl->dashes.push_back(pending);
      pending = QxGiLinetypeDashEntry();
      pending.length = filer->readDouble();
      hasPending = true;
      break;
    case 74:
      pending.flags = static_cast<std::uint16_t>(filer->readInt16());
      break;
    case 75:
      pending.shapeNumber = static_cast<std::uint16_t>(filer->readInt16());
      break;
    case 340:
      pending.style = filer->readObjectId();
      break;
    case 46:
      pending.shapeScale = filer->readDouble();
      break;
    case 50:
      pending.rotation = filer->readAngle();
      break;
    case 44:
      pending.offset.x = filer->readDouble();
      break;
    case 45:
      pending.offset.y = filer->readDouble();
      break;
    case 9:
      pending.text = filer->readString();
      break;
    case 73:
      impl->dashes.reserve(static_cast<std::size_t>(std::clamp<int>(filer->readInt16(), 0, kQxMaxLinetypeDashes)));
      break;
    default:
      break;
    }
  }
  if (hasPending)
    impl->dashes.push_back(pending);
  if (filer->filerType() == kQxFileFiler)
    impl->clearDependenceWithoutBar();
  return eOk;
}

QxResult QxDbLinetypeTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  impl->dashes.clear();
  std::size_t read = 0;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (readSharedGroup(impl, code, filer))
      continue;
    switch (code) {
    case 73:
      impl->dashes.assign(static_cast<std::size_t>(std::clamp<int>(filer->readInt16(), 0, kQxMaxLinetypeDashes)),
                          QxGiLinetypeDashEntry());
      break;
    case 49: {
      const double length = filer->readDouble();
      if (read >= static_cast<std::size_t>(kQxMaxLinetypeDashes))
        break;
      if (read >= impl->dashes.size())
        throw QxError(eInvalidIndex);
      impl->dashes[read++].length = length;
      impl->linetypeFlags &= ~QxDbLinetypeTableRecordImpl::kPatternLengthKnown;
      break;
    }
    default:
      break;
    }
  }
  impl->dashes.resize(read);
  if (filer->filerType() == kQxFileFiler)
    impl->clearDependenceWithoutBar();
  return eOk;
}
