#include "dwg/entities/QxDbMlineStyle.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/entities/QxDbMlineStyleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

namespace {

// Built-in DWG object type of multiline styles.
constexpr unsigned kMlineStyleClass = 73;

// Audit texts of the kit's message table.
constexpr int kNotIntRange = 544;
constexpr int kNotDegreeRange = 546;
constexpr int kInvalid = 549;
constexpr int kSetToInt = 555;
constexpr int kSetToDegrees = 557;
constexpr int kRepaired = 570;
constexpr int kFillColorItem = 627;
constexpr int kStartAngleItem = 628;
constexpr int kEndAngleItem = 629;
constexpr int kElementCountItem = 630;
constexpr int kElementLinetypeItem = 631;
constexpr int kElementColorItem = 632;
constexpr int kNameItem = 633;

// The angles the audit accepts, in degrees, and the element counts.
constexpr double kMinAngle = 10.0;
constexpr double kMaxAngle = 170.0;
constexpr int kMinElements = 1;
constexpr int kMaxElements = 16;

QxRxObjectPtr newMlineStyle() { return QxRxObjectPtr(new QxDbMlineStyle, kQxAttach); }

double toDegrees(double radians) { return radians / std::numbers::pi * 180.0; }

// Reports an angle outside the accepted range; true when it is one.
bool auditAngle(double& angle, int item, QxDbObject* object, QxDbAuditInfo* auditInfo, QxDbHostAppServices* host)
{
  const double degrees = toDegrees(angle);
  if (degrees >= kMinAngle && degrees <= kMaxAngle)
    return false;
  auditInfo->printError(object, qxDbAuditMessage(host, item, degrees),
                        qxDbAuditMessage(host, kNotDegreeRange, kMinAngle, kMaxAngle),
                        qxDbAuditMessage(host, kSetToDegrees, 90.0));
  if (auditInfo->fixErrors())
    angle = std::numbers::pi / 2;
  return true;
}

} // namespace

// ---- implementation record ----------------------------------------------------------

QxDbMlineStyleImpl::QxDbMlineStyleImpl() = default;

int QxDbMlineStyleImpl::addElement(double offset, const QxCmColor& color, QxDbObjectId linetypeId, bool sorted)
{
  std::size_t at = elements.size();
  if (sorted) {
    at = 0;
    while (at < elements.size() && elements[at].offset > offset)
      ++at;
  }
  QxDbMlineStyleElement element;
  element.color = color;
  element.linetypeId = linetypeId;
  element.offset = offset;
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), element);
  return static_cast<int>(at);
}

bool QxDbMlineStyleImpl::isValidName(const QxString& name)
{
  return name.length() <= kMaxNameLength && name.find(u' ') < 0;
}

QxString QxDbMlineStyleImpl::repairName(const QxString& name)
{
  QxString repaired = name.length() > kMaxNameLength ? name.left(kMaxNameLength) : name;
  repaired.replaceChar(u' ', u'_');
  return repaired;
}

void QxDbMlineStyleImpl::checkName(QxDbMlineStyle* style, QxAuditInfo* auditInfo)
{
  if (isValidName(name))
    return;
  if (auditInfo) {
    auditInfo->errorsFound(1);
    if (auditInfo->fixErrors())
      auditInfo->errorsFixed(1);
    QxDbHostAppServices* host = qxDbAuditHost(style);
    auditInfo->printError(style, qxDbAuditMessage(host, kNameItem, name.c_str()), qxDbAuditMessage(host, kInvalid),
                          qxDbAuditMessage(host, kRepaired));
    if (!auditInfo->fixErrors())
      return;
  }
  const QxString repaired = repairName(name);
  QxString candidate = repaired;
  QxDbObjectPtr owner = style->ownerId().isNull() ? QxDbObjectPtr() : style->ownerId().openObject(QxDb::kForWrite);
  if (auto* dictionary = dynamic_cast<QxDbDictionary*>(owner.get())) {
    // Suffixes 0, 1, 2 ... until the dictionary does not hold the name; a
    // long name gives its last characters to the suffix.
    for (int n = 0; dictionary->has(candidate); ++n) {
      QxString suffix;
      suffix.format(u"%d", n);
      if (repaired.length() + suffix.length() > kMaxNameLength - 1)
        candidate = repaired.left(repaired.length() - suffix.length()) + suffix;
      else
        candidate = repaired + suffix;
    }
    if (dictionary->has(name))
      dictionary->setName(name, candidate);
  }
  name = candidate;
}

void QxDbMlineStyleImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbObjectImpl::audit(object, auditInfo);
  QxDbHostAppServices* host = qxDbAuditHost(object);
  QxDbDatabase* db = object->database();
  const bool fix = auditInfo->fixErrors();
  int found = 0;
  qxAuditColorIndex(fillColor, auditInfo, host, object, qxDbAuditMessage(host, kFillColorItem));
  if (auditAngle(startAngle, kStartAngleItem, object, auditInfo, host))
    ++found;
  if (auditAngle(endAngle, kEndAngleItem, object, auditInfo, host))
    ++found;
  const QxDbObjectId byLayer = db ? db->getLinetypeByLayerId() : QxDbObjectId();
  if (elements.empty()) {
    ++found;
    auditInfo->printError(object, qxDbAuditMessage(host, kElementCountItem, 0),
                          qxDbAuditMessage(host, kNotIntRange, kMinElements, kMaxElements),
                          qxDbAuditMessage(host, kSetToInt, kMinElements));
    if (fix)
      addElement(0.0, QxCmColor(QxCmEntityColor::kByLayer), byLayer, false);
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    QxDbMlineStyleElement& element = elements[i];
    const int index = static_cast<int>(i);
    if (!element.linetypeId.openObject(QxDb::kForRead)) {
      ++found;
      auditInfo->printError(object,
                            qxDbAuditMessage(host, kElementLinetypeItem, index,
                                             qxDbIdHandleText(element.linetypeId).c_str()),
                            qxDbAuditMessage(host, kInvalid), QxString(u"ByLayer"));
      if (fix)
        element.linetypeId = byLayer;
    }
    qxAuditColorIndex(element.color, auditInfo, host, object, qxDbAuditMessage(host, kElementColorItem, index));
  }
  checkName(static_cast<QxDbMlineStyle*>(object), auditInfo);
  if (found != 0) {
    auditInfo->errorsFound(found);
    if (fix)
      auditInfo->errorsFixed(found);
  }
}

// ---- class ------------------------------------------------------------------------------

QxRxClass* QxDbMlineStyle::desc() { return qxDbBuiltInClass(kMlineStyleClass); }

QxRxClass* QxDbMlineStyle::classDescriptor() const { return desc(); }

QxRxObject* QxDbMlineStyle::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbMlineStyle::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kMlineStyleClass, QxDbObject::desc(), newMlineStyle, QxString(u"AcDbMlineStyle"),
                               QxString(u"MLINESTYLE"), 19, 0, 0, 259);
}

void QxDbMlineStyle::rxUninit() { qxDbUnregisterBuiltInClassOnce(kMlineStyleClass); }

QxRxObjectPtr QxDbMlineStyle::pseudoConstructor() { return newMlineStyle(); }

QxDbMlineStylePtr QxDbMlineStyle::createObject()
{
  return qxDbCreateBuiltIn<QxDbMlineStyle>(kMlineStyleClass, "QxDbMlineStyle");
}

QxDbMlineStyle::QxDbMlineStyle() : QxDbObject(new QxDbMlineStyleImpl) {}

QxDbMlineStyle::~QxDbMlineStyle() = default;

QxDbMlineStyleImpl* QxDbMlineStyle::mlineStyleImpl() const { return static_cast<QxDbMlineStyleImpl*>(impl()); }

// ---- data ----------------------------------------------------------------------------------

void QxDbMlineStyle::setName(const QxString& name)
{
  requireOpenForWrite();
  if (!QxDbMlineStyleImpl::isValidName(name))
    throw QxError(eInvalidInput);
  mlineStyleImpl()->name = name;
}

QxString QxDbMlineStyle::name() const
{
  requireOpenForRead();
  return mlineStyleImpl()->name;
}

QxString QxDbMlineStyle::description() const
{
  requireOpenForRead();
  return mlineStyleImpl()->description;
}

void QxDbMlineStyle::setDescription(const QxString& description)
{
  requireOpenForWrite();
  mlineStyleImpl()->description = description;
}

int QxDbMlineStyle::addElement(double offset, const QxCmColor& color, QxDbObjectId linetypeId, bool)
{
  requireOpenForWrite();
  return mlineStyleImpl()->addElement(offset, color, linetypeId, true);
}

int QxDbMlineStyle::elementCount() const
{
  requireOpenForRead();
  return static_cast<int>(mlineStyleImpl()->elements.size());
}

void QxDbMlineStyle::getElementAt(int index, double& offset, QxCmColor& color, QxDbObjectId& linetypeId) const
{
  requireOpenForRead();
  const auto& elements = mlineStyleImpl()->elements;
  if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
    throw QxError(eInvalidIndex);
  const QxDbMlineStyleElement& element = elements[static_cast<std::size_t>(index)];
  offset = element.offset;
  color = element.color;
  linetypeId = element.linetypeId;
}

void QxDbMlineStyle::resetStyle()
{
  requireOpenForWrite();
  QxDbMlineStyleImpl* s = mlineStyleImpl();
  s->startAngle = std::numbers::pi / 2;
  s->endAngle = std::numbers::pi / 2;
  s->flags = 0;
  s->description = QxString();
  s->name = QxString();
  s->fillColor = QxCmColor(QxCmEntityColor::kByBlock);
  s->elements.clear();
}

QxCmColor QxDbMlineStyle::fillColor() const
{
  requireOpenForRead();
  return mlineStyleImpl()->fillColor;
}

void QxDbMlineStyle::setFillColor(const QxCmColor& color)
{
  requireOpenForWrite();
  mlineStyleImpl()->fillColor = color;
}

double QxDbMlineStyle::startAngle() const
{
  requireOpenForRead();
  return mlineStyleImpl()->startAngle;
}

void QxDbMlineStyle::setStartAngle(double radians)
{
  requireOpenForWrite();
  mlineStyleImpl()->startAngle = radians;
}

double QxDbMlineStyle::endAngle() const
{
  requireOpenForRead();
  return mlineStyleImpl()->endAngle;
}

void QxDbMlineStyle::setEndAngle(double radians)
{
  requireOpenForWrite();
  mlineStyleImpl()->endAngle = radians;
}

std::uint16_t QxDbMlineStyle::flags() const
{
  requireOpenForRead();
  return mlineStyleImpl()->flags;
}

void QxDbMlineStyle::setFlag(std::uint16_t bit, bool on)
{
  requireOpenForWrite();
  std::uint16_t& flags = mlineStyleImpl()->flags;
  flags = static_cast<std::uint16_t>(on ? flags | bit : flags & ~bit);
}

void QxDbMlineStyle::setFilled(bool on) { setFlag(kFilled, on); }
void QxDbMlineStyle::setShowMiters(bool on) { setFlag(kShowMiters, on); }
void QxDbMlineStyle::setStartSquareCap(bool on) { setFlag(kStartSquareCap, on); }
void QxDbMlineStyle::setStartInnerArcs(bool on) { setFlag(kStartInnerArcs, on); }
void QxDbMlineStyle::setStartRoundCap(bool on) { setFlag(kStartRoundCap, on); }
void QxDbMlineStyle::setEndSquareCap(bool on) { setFlag(kEndSquareCap, on); }
void QxDbMlineStyle::setEndInnerArcs(bool on) { setFlag(kEndInnerArcs, on); }
void QxDbMlineStyle::setEndRoundCap(bool on) { setFlag(kEndRoundCap, on); }

// ---- cloning -------------------------------------------------------------------------------

void QxDbMlineStyle::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  QxDbObject::appendToOwner(pair, owner, idMap);
  if (!idMap.destinationDatabase() || idMap.cloneContext() != QxDb::kCloneXrefBind)
    return;
  auto* dictionary = dynamic_cast<QxDbDictionary*>(owner);
  if (!dictionary)
    return;
  const QxString key = dictionary->nameAt(objectId());
  QxDbMlineStyleImpl* s = mlineStyleImpl();
  if (!key.isEmpty() && key != s->name)
    s->name = QxDbMlineStyleImpl::repairName(key);
}
