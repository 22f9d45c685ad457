// Linetype records: classes, dashes, the pattern length rule, the special
// records' names and erasing, and the audit.
#include "dwg/core/QxDbLinetypeTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbTextStyleTableImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiTraits.h"

#include <cmath>

namespace {

constexpr unsigned kRecordClass = 57;
constexpr double kZeroLength = 1e-10;
constexpr std::uint16_t kMaxDashFlags = 15;

constexpr int kDashCountBelowTwo = 686;
constexpr int kBadElementType = 687;
constexpr int kContinuousLength = 688;
constexpr int kDescriptionUnprintable = 689;
constexpr int kInvalid = 549;
constexpr int kNotAbove = 548;
constexpr int kSetToIndex = 555;
constexpr int kNotReal = 537;
constexpr int kSetToReal = 554;

QxDbLinetypeTableRecordImpl* writable(const QxDbLinetypeTableRecord* record)
{
  record->requireOpenForWrite();
  return QxDbLinetypeTableRecordImpl::of(record);
}

QxDbLinetypeTableRecordImpl* readable(const QxDbLinetypeTableRecord* record)
{
  record->requireOpenForRead();
  return QxDbLinetypeTableRecordImpl::of(record);
}

// The dash at `index` for changing: a bad index is refused before the
// record's open mode is checked for writing.
QxGiLinetypeDashEntry& writableDash(const QxDbLinetypeTableRecord* record, int index)
{
  readable(record)->dashAt(index);
  return writable(record)->dashAt(index);
}

} // namespace

// ---- implementation -----------------------------------------------------------

QxDbLinetypeTableRecordImpl::QxDbLinetypeTableRecordImpl() = default;

QxDbLinetypeTableRecordImpl::~QxDbLinetypeTableRecordImpl() = default;

QxDbLinetypeTableRecordImpl* QxDbLinetypeTableRecordImpl::of(const QxDbLinetypeTableRecord* record)
{
  return static_cast<QxDbLinetypeTableRecordImpl*>(record->recordImpl());
}

double QxDbLinetypeTableRecordImpl::patternLength()
{
  if (!(linetypeFlags & kPatternLengthKnown)) {
    double sum = 0.0;
    for (const QxGiLinetypeDashEntry& dash : dashes)
      sum += std::fabs(dash.length);
    storedPatternLength = sum;
    linetypeFlags |= kPatternLengthKnown;
  }
  return storedPatternLength;
}

void QxDbLinetypeTableRecordImpl::setPatternLength(double length)
{
  storedPatternLength = length;
  if (std::fabs(length) <= kZeroLength)
    linetypeFlags &= ~kPatternLengthKnown;
  else
    linetypeFlags |= kPatternLengthKnown;
}

QxGiLinetypeDashEntry& QxDbLinetypeTableRecordImpl::dashAt(int index)
{
  if (index < 0 || static_cast<std::size_t>(index) >= dashes.size())
    throw QxError(eInvalidIndex);
  return dashes[static_cast<std::size_t>(index)];
}

// ---- class ------------------------------------------------------------------

QxRxClass* QxDbLinetypeTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbLinetypeTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbLinetypeTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbLinetypeTableRecordPtr QxDbLinetypeTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbLinetypeTableRecord>(kRecordClass, "QxDbLinetypeTableRecord");
}

QxDbLinetypeTableRecord::QxDbLinetypeTableRecord() : QxDbSymbolTableRecord(new QxDbLinetypeTableRecordImpl) {}

QxDbLinetypeTableRecord::~QxDbLinetypeTableRecord() = default;

QxDbLinetypeTableRecordImpl* QxDbLinetypeTableRecord::linetypeImpl() const
{
  return QxDbLinetypeTableRecordImpl::of(this);
}

QxString QxDbLinetypeTableRecord::dxfSubclassName() const { return QxString(u"AcDbLinetypeTableRecord"); }

// ---- properties ---------------------------------------------------------------

QxString QxDbLinetypeTableRecord::comments() const { return readable(this)->description; }

void QxDbLinetypeTableRecord::setComments(const QxString& description) { writable(this)->description = description; }

bool QxDbLinetypeTableRecord::isScaledToFit() const { return readable(this)->alignment == 'S'; }

void QxDbLinetypeTableRecord::setScaledToFit(bool scaledToFit) { writable(this)->alignment = scaledToFit ? 'S' : 'A'; }

int QxDbLinetypeTableRecord::numDashes() const { return static_cast<int>(readable(this)->dashes.size()); }

void QxDbLinetypeTableRecord::setNumDashes(int count)
{
  if (count < 0 || count > kQxMaxLinetypeDashes)
    throw QxError(eInvalidInput);
  writable(this)->dashes.resize(static_cast<std::size_t>(count));
}

double QxDbLinetypeTableRecord::patternLength() const { return readable(this)->patternLength(); }

void QxDbLinetypeTableRecord::setPatternLength(double length) { writable(this)->setPatternLength(length); }

double QxDbLinetypeTableRecord::dashLengthAt(int index) const { return readable(this)->dashAt(index).length; }

void QxDbLinetypeTableRecord::setDashLengthAt(int index, double length)
{
  writableDash(this, index).length = length;
}

QxDbObjectId QxDbLinetypeTableRecord::shapeStyleAt(int index) const { return readable(this)->dashAt(index).style; }

void QxDbLinetypeTableRecord::setShapeStyleAt(int index, QxDbObjectId styleId)
{
  writableDash(this, index).style = styleId;
}

int QxDbLinetypeTableRecord::shapeNumberAt(int index) const
{
  const QxGiLinetypeDashEntry& dash = readable(this)->dashAt(index);
  return (dash.flags & QxGiLinetypeDashEntry::kShapeDash) ? dash.shapeNumber : 0;
}

void QxDbLinetypeTableRecord::setShapeNumberAt(int index, int shapeNumber)
{
  QxGiLinetypeDashEntry& dash = writableDash(this, index);
  dash.flags = static_cast<std::uint16_t>((dash.flags | QxGiLinetypeDashEntry::kShapeDash) &
                                          ~QxGiLinetypeDashEntry::kTextDash);
  dash.shapeNumber = static_cast<std::uint16_t>(shapeNumber);
}

QxGeVector2d QxDbLinetypeTableRecord::shapeOffsetAt(int index) const { return readable(this)->dashAt(index).offset; }

void QxDbLinetypeTableRecord::setShapeOffsetAt(int index, const QxGeVector2d& offset)
{
  writableDash(this, index).offset = offset;
}

double QxDbLinetypeTableRecord::shapeScaleAt(int index) const { return readable(this)->dashAt(index).shapeScale; }

void QxDbLinetypeTableRecord::setShapeScaleAt(int index, double scale)
{
  writableDash(this, index).shapeScale = scale;
}

double QxDbLinetypeTableRecord::shapeRotationAt(int index) const { return readable(this)->dashAt(index).rotation; }

void QxDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation)
{
  writableDash(this, index).rotation = rotation;
}

bool QxDbLinetypeTableRecord::isRotationAbsoluteAt(int index) const
{
  return (readable(this)->dashAt(index).flags & QxGiLinetypeDashEntry::kRotationAbsolute) != 0;
}

void QxDbLinetypeTableRecord::setRotationAbsoluteAt(int index, bool absolute)
{
  QxGiLinetypeDashEntry& dash = writableDash(this, index);
  dash.flags = static_cast<std::uint16_t>(absolute ? dash.flags | QxGiLinetypeDashEntry::kRotationAbsolute
                                                   : dash.flags & ~QxGiLinetypeDashEntry::kRotationAbsolute);
}

void QxDbLinetypeTableRecord::setUprightAt(int index, bool upright)
{
  QxGiLinetypeDashEntry& dash = writableDash(this, index);
  dash.flags = static_cast<std::uint16_t>(upright ? dash.flags | QxGiLinetypeDashEntry::kUpright
                                                  : dash.flags & ~QxGiLinetypeDashEntry::kUpright);
}

QxString QxDbLinetypeTableRecord::textAt(int index) const { return readable(this)->dashAt(index).text; }

void QxDbLinetypeTableRecord::setTextAt(int index, const QxString& text)
{
  QxGiLinetypeDashEntry& dash = writableDash(this, index);
  dash.text = text;
  if (text.isEmpty())
    dash.flags = static_cast<std::uint16_t>(dash.flags & ~QxGiLinetypeDashEntry::kTextDash);
  else
    dash.flags = static_cast<std::uint16_t>((dash.flags | QxGiLinetypeDashEntry::kTextDash) &
                                            ~QxGiLinetypeDashEntry::kShapeDash);
}

// ---- names and erasing --------------------------------------------------------------

void QxDbLinetypeTableRecord::setName(const QxString& name)
{
  if (QxDbDatabase* db = database()) {
    const QxDbObjectId id = objectId();
    const struct {
      QxDbObjectId special;
      const char16_t* name;
    } specials[] = {{db->getLinetypeContinuousId(), u"Continuous"},
                    {db->getLinetypeByLayerId(), u"ByLayer"},
                    {db->getLinetypeByBlockId(), u"ByBlock"}};
    for (const auto& s : specials) {
      if (!id.isNull() && id == s.special && name.compareNoCase(s.name) != 0)
        throw QxError(eInvalidInput);
    }
  }
  QxDbSymbolTableRecord::setName(name);
}

QxResult QxDbLinetypeTableRecord::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  if (erasing && db) {
    const QxDbObjectId id = objectId();
    if (id == db->getLinetypeContinuousId() || id == db->getLinetypeByLayerId() || id == db->getLinetypeByBlockId() ||
        id == db->getCELTYPE())
      return eCannotBeErasedByCaller;
  }
  return QxDbSymbolTableRecord::doErase(erasing);
}

// ---- drawing ------------------------------------------------------------------

std::uint32_t QxDbLinetypeTableRecord::subSetAttributes(QxGiDrawableTraits* traits) const
{
  const QxDbLinetypeTableRecordImpl* impl = readable(this);
  if (QxDbDatabase* db = database()) {
    const QxDbObjectId id = objectId();
    if (!id.isNull() && id == db->getLinetypeContinuousId())
      return 0x80000;
    if (!id.isNull() && id == db->getLinetypeByBlockId())
      return 0x20000;
    if (!id.isNull() && id == db->getLinetypeByLayerId())
      return 0x40000;
  }
  if (!traits || !QxGiLinetypeTraits::desc())
    return 0;
  QxRxObjectPtr linetypeTraits(traits->queryProtocol(QxGiLinetypeTraits::desc()), kQxAttach);
  // The linetype traits interface takes no dashes yet; the bits tell the
  // alignment.
  return linetypeTraits && impl->alignment == 'S' ? 0x100000 : 0;
}

// ---- audit --------------------------------------------------------------------

void QxDbLinetypeTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  QxDbLinetypeTableRecordImpl* impl = linetypeImpl();
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  int count = 0;
  if (impl->dashes.size() == 1) {
    ++count;
    auditInfo->printError(subject.get(), message(kDashCountBelowTwo), message(kInvalid), QxString(u"Continuous"));
    if (fix) {
      impl->dashes.clear();
      impl->setPatternLength(0.0);
    }
  }
  for (QxGiLinetypeDashEntry& dash : impl->dashes) {
    if (dash.flags <= kMaxDashFlags)
      continue;
    ++count;
    auditInfo->printError(subject.get(), message(kBadElementType), message(kNotAbove, int(kMaxDashFlags)),
                          message(kSetToIndex, 0));
    if (fix)
      dash = QxGiLinetypeDashEntry();
  }
  if (impl->dashes.empty() && impl->storedPatternLength != 0.0) {
    ++count;
    auditInfo->printError(subject.get(), message(kContinuousLength), message(kNotReal, 0.0),
                          message(kSetToReal, 0.0));
    if (fix)
      impl->setPatternLength(0.0);
  }
  const QxString& description = impl->description;
  bool unprintable = false;
  for (int i = 0; i < description.length(); ++i)
    unprintable = unprintable || description.c_str()[i] < 32;
  if (unprintable) {
    ++count;
    auditInfo->printError(subject.get(), message(kDescriptionUnprintable), description, QxString());
    if (fix) {
      std::u16string kept;
      for (int i = 0; i < description.length(); ++i) {
        if (description.c_str()[i] >= 32)
          kept.push_back(description.c_str()[i]);
      }
      impl->description = QxString(kept.c_str(), static_cast<int>(kept.size()));
    }
  }
  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}

void QxDbLinetypeTableRecordImpl::resolveXrefBlock(const QxDbSymbolTable* blockTable)
{
  QxDbSymbolTableRecordImpl::resolveXrefBlock(blockTable);
  for (const QxGiLinetypeDashEntry& dash : dashes) {
    if (dash.style.isNull())
      continue;
    QxDbObjectPtr object = dash.style.openObject(QxDb::kForRead);
    auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(object.get());
    if (!style)
      continue;
    QxDbTextStyleTableRecordImpl* styleImpl = style->styleImpl();
    if (!styleImpl->isShapeFile() || !(styleImpl->flagsByte() & kQxSymDependent) || !styleImpl->xrefBlockId().isNull())
      continue;
    style->upgradeOpen();
    styleImpl->setXrefBlockId(xrefBlockId());
  }
}
