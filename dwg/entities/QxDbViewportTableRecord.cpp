// Model-space viewport records: registration, accessors, defaults, name
// rule, copy, audit, DWG, DXF and R12 DXF filing, the round trip through
// older versions and the close hook.
#include "dwg/entities/QxDbViewportTableRecord.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordImpl.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "dwg/entities/QxDbViewportTableRecordImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>

namespace {

constexpr unsigned kRecordClass = 65;
constexpr int kVersionR14 = 21;    // AC1014
constexpr int kVersionAC1018 = 25; // AC1018
constexpr int kVersionAC701a = 26; // AC701a: no snap angle or base in DWG
constexpr int kVersionAC1010 = 17;
constexpr int kVersionAC1021 = 27;
constexpr std::uint8_t kUcsFollow = 0x08;
constexpr double kSnapLimit = 1e-13;
constexpr double kHuge = 1e100;
// The paging filer, the only one that carries the linked graphics view.
constexpr QxDbFilerType kPageFiler = static_cast<QxDbFilerType>(5);

QxDbViewportTableRecordImpl* implOf(const QxDbViewportTableRecord* record) { return qxViewportRecordImpl(record); }

const QxDbViewportTableRecordImpl* readable(const QxDbViewportTableRecord* record)
{
  record->requireOpenForRead();
  return implOf(record);
}

QxDbViewportTableRecordImpl* writable(const QxDbViewportTableRecord* record)
{
  record->requireOpenForWrite();
  return implOf(record);
}

QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbViewportTableRecord, kQxAttach); }

bool inUnitSquare(const QxGePoint2d& p) { return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0; }

std::uint8_t checkedRenderMode(int mode) { return mode < 0 || mode > 6 ? 0 : static_cast<std::uint8_t>(mode); }

void setBit(std::int16_t& bits, std::int16_t bit, bool on)
{
  bits = on ? static_cast<std::int16_t>(bits | bit) : static_cast<std::int16_t>(bits & ~bit);
}

QxGeVector3d asVector(const QxGePoint3d& p) { return QxGeVector3d{p.x, p.y, p.z}; }
QxGePoint3d asPoint(const QxGeVector3d& v) { return QxGePoint3d{v.x, v.y, v.z}; }


} // namespace

QxDbViewportTableRecordImpl* qxViewportRecordImpl(const QxDbViewportTableRecord* record)
{
  return static_cast<QxDbViewportTableRecordImpl*>(record->viewImpl());
}

// ---- class --------------------------------------------------------------------------

QxRxClass* QxDbViewportTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbViewportTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbViewportTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbAbstractViewTableRecord::queryProtocol(asked);
}

void QxDbViewportTableRecord::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kRecordClass, QxDbAbstractViewTableRecord::desc(), newRecord,
                                QxString(u"AcDbViewportTableRecord"), QxString(u"VPORT"), 19, 0, 0, 387);
}

void QxDbViewportTableRecord::rxUninit() { qxDbUnregisterBuiltInClassOnce(kRecordClass); }

QxDbViewportTableRecordPtr QxDbViewportTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbViewportTableRecord>(kRecordClass, "QxDbViewportTableRecord");
}

QxDbViewportTableRecord::QxDbViewportTableRecord() : QxDbAbstractViewTableRecord(new QxDbViewportTableRecordImpl) {}

QxDbViewportTableRecord::~QxDbViewportTableRecord() = default;

QxString QxDbViewportTableRecord::dxfSubclassName() const { return QxString(u"AcDbViewportTableRecord"); }

// ---- accessors ---------------------------------------------------------------------

QxGePoint2d QxDbViewportTableRecord::lowerLeftCorner() const { return readable(this)->lowerLeftCorner; }
void QxDbViewportTableRecord::setLowerLeftCorner(const QxGePoint2d& point)
{
  if (!inUnitSquare(point))
    throw QxError(eInvalidInput);
  writable(this)->lowerLeftCorner = point;
}
QxGePoint2d QxDbViewportTableRecord::upperRightCorner() const { return readable(this)->upperRightCorner; }
void QxDbViewportTableRecord::setUpperRightCorner(const QxGePoint2d& point)
{
  if (!inUnitSquare(point))
    throw QxError(eInvalidInput);
  writable(this)->upperRightCorner = point;
}
QxGePoint2d QxDbViewportTableRecord::snapBase() const { return readable(this)->snapBase; }
void QxDbViewportTableRecord::setSnapBase(const QxGePoint2d& point) { writable(this)->snapBase = point; }
QxGeVector2d QxDbViewportTableRecord::snapIncrement() const { return readable(this)->snapIncrement; }
void QxDbViewportTableRecord::setSnapIncrement(const QxGeVector2d& increment)
{
  writable(this)->snapIncrement = increment;
}
QxGeVector2d QxDbViewportTableRecord::gridIncrement() const { return readable(this)->gridIncrement; }
void QxDbViewportTableRecord::setGridIncrement(const QxGeVector2d& increment)
{
  writable(this)->gridIncrement = increment;
}
double QxDbViewportTableRecord::snapAngle() const { return readable(this)->snapAngle; }
void QxDbViewportTableRecord::setSnapAngle(double angle) { writable(this)->snapAngle = angle; }
std::uint16_t QxDbViewportTableRecord::circleSides() const { return readable(this)->circleSides; }
void QxDbViewportTableRecord::setCircleSides(std::uint16_t sides) { writable(this)->circleSides = sides; }
std::uint16_t QxDbViewportTableRecord::snapIsoPair() const { return readable(this)->snapIsoPair; }
void QxDbViewportTableRecord::setSnapIsoPair(std::uint16_t pair) { writable(this)->snapIsoPair = pair; }
std::int16_t QxDbViewportTableRecord::gridMajor() const { return readable(this)->setting16; }
void QxDbViewportTableRecord::setGridMajor(std::int16_t count) { writable(this)->setting16 = count; }
bool QxDbViewportTableRecord::isGridOn() const { return readable(this)->gridOn; }
void QxDbViewportTableRecord::setGridOn(bool on) { writable(this)->gridOn = on; }
bool QxDbViewportTableRecord::isSnapOn() const { return readable(this)->snapOn; }
void QxDbViewportTableRecord::setSnapOn(bool on) { writable(this)->snapOn = on; }
bool QxDbViewportTableRecord::isIsoSnapStyle() const { return readable(this)->isoSnapStyle; }
void QxDbViewportTableRecord::setIsoSnapStyle(bool on) { writable(this)->isoSnapStyle = on; }
bool QxDbViewportTableRecord::isUcsIconVisible() const { return readable(this)->ucsIconVisible; }
void QxDbViewportTableRecord::setUcsIconVisible(bool on) { writable(this)->ucsIconVisible = on; }
bool QxDbViewportTableRecord::isUcsIconAtUcsOrigin() const { return readable(this)->ucsIconAtUcsOrigin; }
void QxDbViewportTableRecord::setUcsIconAtUcsOrigin(bool on) { writable(this)->ucsIconAtUcsOrigin = on; }
bool QxDbViewportTableRecord::fastZoom() const { return readable(this)->fastZoom; }
void QxDbViewportTableRecord::setFastZoom(bool on) { writable(this)->fastZoom = on; }
bool QxDbViewportTableRecord::isGridConfinedToLimits() const { return (readable(this)->gridDisplay & 0x1) == 0; }
void QxDbViewportTableRecord::setGridConfinedToLimits(bool on) { setBit(writable(this)->gridDisplay, 0x1, !on); }
bool QxDbViewportTableRecord::isGridAdaptive() const { return (readable(this)->gridDisplay & 0x2) != 0; }
void QxDbViewportTableRecord::setGridAdaptive(bool on) { setBit(writable(this)->gridDisplay, 0x2, on); }
bool QxDbViewportTableRecord::isGridSubdivisionRestricted() const { return (readable(this)->gridDisplay & 0x4) == 0; }
void QxDbViewportTableRecord::setGridSubdivisionRestricted(bool on) { setBit(writable(this)->gridDisplay, 0x4, !on); }
bool QxDbViewportTableRecord::isGridFollow() const { return (readable(this)->gridDisplay & 0x8) != 0; }
void QxDbViewportTableRecord::setGridFollow(bool on) { setBit(writable(this)->gridDisplay, 0x8, on); }
std::int16_t QxDbViewportTableRecord::gridDisplay() const { return readable(this)->gridDisplay; }
bool QxDbViewportTableRecord::isUcsFollow() const { return (readable(this)->viewMode & kUcsFollow) != 0; }
void QxDbViewportTableRecord::setUcsFollow(bool on)
{
  QxDbViewportTableRecordImpl* r = writable(this);
  r->viewMode = on ? static_cast<std::uint8_t>(r->viewMode | kUcsFollow)
                   : static_cast<std::uint8_t>(r->viewMode & ~kUcsFollow);
}
bool QxDbViewportTableRecord::isUcsSavedWithViewport() const { return readable(this)->ucsAssociated; }
void QxDbViewportTableRecord::setUcsPerViewport(bool on) { writable(this)->ucsAssociated = on; }
QxGsView* QxDbViewportTableRecord::attachedGsView() const { return readable(this)->attachedGsView; }
void QxDbViewportTableRecord::setAttachedGsView(QxGsView* view)
{
  requireOpenForRead();
  implOf(this)->attachedGsView = view;
}

void QxDbViewportTableRecord::resetToDefaults(bool metric)
{
  QxDbViewportTableRecordImpl* r = implOf(this);
  r->upperRightCorner = QxGePoint2d{1.0, 1.0};
  r->snapAngle = 0.0;
  r->statusAsRead = 0;
  r->numberAsRead = 0;
  r->circleSides = 100;
  r->snapIsoPair = 0;
  r->gridOn = r->snapOn = r->isoSnapStyle = r->ucsIconFlag4 = false;
  r->lensLength = 50.0;
  r->fastZoom = r->ucsIconVisible = r->ucsIconAtUcsOrigin = r->ucsAssociated = true;
  r->ucsXAxis = QxGeVector3d{1.0, 0.0, 0.0};
  r->ucsYAxis = QxGeVector3d{0.0, 1.0, 0.0};
  r->viewDirection = QxGeVector3d{0.0, 0.0, 1.0};
  if (metric) {
    r->viewHeight = 297.0;
    r->snapIncrement = r->gridIncrement = QxGeVector2d{10.0, 10.0};
    r->viewCenter = QxGePoint2d{344.1869158878504, 148.5};
  } else {
    r->viewHeight = 9.0;
    r->snapIncrement = r->gridIncrement = QxGeVector2d{0.5, 0.5};
    r->viewCenter = QxGePoint2d{10.42990654205607, 4.5};
  }
  r->width = r->viewHeight / 0.5068493151;
  r->ambientColor.setColorIndex(250);
}

void QxDbViewportTableRecord::setName(const QxString& name)
{
  if (name.compareNoCase(u"*Active") != 0 && QxDbSymbolTableRecordImpl::validateName(name, false) >= 0)
    throw QxError(eInvalidSymbolTableName);
  requireOpenForWrite();
  QxDbViewportTableRecordImpl* r = implOf(this);
  r->setNameRaw(name);
  r->invalidateOwnerOrder();
}

void QxDbViewportTableRecord::copyFrom(const QxRxObject* source)
{
  QxDbAbstractViewTableRecord::copyFrom(source);
  const auto* other = dynamic_cast<const QxDbViewportTableRecord*>(source);
  if (!other)
    return;
  QxDbViewportTableRecordImpl* r = implOf(this);
  const QxDbViewportTableRecordImpl* o = implOf(other);
  // The record's own fields except the linked graphics view; the grid
  // display keeps this record's value.
  QxGsView* view = r->attachedGsView;
  const std::int16_t gridDisplay = r->gridDisplay;
  r->lowerLeftCorner = o->lowerLeftCorner;
  r->upperRightCorner = o->upperRightCorner;
  r->snapBase = o->snapBase;
  r->snapIncrement = o->snapIncrement;
  r->gridIncrement = o->gridIncrement;
  r->snapAngle = o->snapAngle;
  r->statusAsRead = o->statusAsRead;
  r->numberAsRead = o->numberAsRead;
  r->circleSides = o->circleSides;
  r->snapIsoPair = o->snapIsoPair;
  r->fastZoom = o->fastZoom;
  r->ucsIconVisible = o->ucsIconVisible;
  r->ucsIconAtUcsOrigin = o->ucsIconAtUcsOrigin;
  r->gridOn = o->gridOn;
  r->snapOn = o->snapOn;
  r->isoSnapStyle = o->isoSnapStyle;
  r->ucsIconFlag4 = o->ucsIconFlag4;
  r->attachedGsView = view;
  r->gridDisplay = gridDisplay;
}

void QxDbViewportTableRecord::doClose()
{
  QxDbAbstractViewTableRecord::doClose();
  QxDbViewportTableRecordImpl* r = implOf(this);
  QxDbDatabase* db = database();
  if (!db || !r->hasFlag(kQxObjAppendPending) || !r->visualStyleId.isNull())
    return;
  QxDbObjectPtr styles = db->getVisualStyleDictionaryId(true).openObject(QxDb::kForRead);
  if (auto* dictionary = dynamic_cast<QxDbDictionary*>(styles.get()))
    r->visualStyleId = dictionary->getIdAt(QxString(u"2dWireframe"));
}

// ---- corner check and audit ----------------------------------------------------------

void QxDbViewportTableRecordImpl::checkCorners(QxDbViewportTableRecord* record, QxDbFiler* filer)
{
  if (inUnitSquare(lowerLeftCorner) && inUnitSquare(upperRightCorner) && lowerLeftCorner.x < upperRightCorner.x &&
      lowerLeftCorner.y < upperRightCorner.y)
    return;
  const QxGePoint2d lower = lowerLeftCorner;
  const QxGePoint2d upper = upperRightCorner;
  lowerLeftCorner = QxGePoint2d{0.0, 0.0};
  upperRightCorner = QxGePoint2d{1.0, 1.0};
  QxAuditInfo* info = filer ? qxFilerAuditInfo(filer) : nullptr;
  if (!info)
    return;
  QxDbDatabase* db = record->database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  info->errorsFound(1);
  info->errorsFixed(1);
  info->printError(record, qxDbSymTabAuditText(host, 636, lower.x, lower.y, upper.x, upper.y),
                   qxDbSymTabAuditText(host, 637), qxDbSymTabAuditText(host, 638));
}

void QxDbViewportTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbAbstractViewTableRecord::audit(auditInfo);
  if (!auditInfo)
    return;
  QxDbViewportTableRecordImpl* r = implOf(this);
  const bool fixing = auditInfo->fixErrors();
  QxDbDatabase* db = database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  const double s = db && db->getMEASUREMENT() == 1 ? 10.0 : 0.5;
  auto text = [host](int code, auto... values) { return qxDbSymTabAuditText(host, code, values...); };
  // Repairs go to copies, stored once at the end when fixing.
  QxGeVector2d snap = r->snapIncrement;
  QxGeVector2d grid = r->gridIncrement;
  QxGeVector3d xAxis = r->ucsXAxis;
  QxGeVector3d yAxis = r->ucsYAxis;
  QxGePoint2d center = r->viewCenter;
  int findings = 0;
  auto report = [&](const QxString& value, const QxString& rule, const QxString& fix) {
    auditInfo->printError(this, value, rule, fix);
    ++findings;
  };
  if (snap.x < kSnapLimit) {
    report(text(639, snap.x), text(539), text(554, s));
    snap.x = snap.y >= kSnapLimit ? snap.y : s;
  }
  if (snap.y < kSnapLimit) {
    report(text(640, snap.y), text(539), text(554, s));
    snap.y = snap.x;
  }
  if (grid.x < 0.0) {
    report(text(641, grid.x), text(540), text(554, 0.0));
    grid.x = 0.0;
  }
  if (grid.y < 0.0) {
    report(text(642, grid.y), text(540), text(554, 0.0));
    grid.y = 0.0;
  }
  const QxGeTolerance& tol = qxGeDefaultTol;
  auto axisFault = [&](QxGeVector3d& axis, const QxGeVector3d& fallback, int code) {
    const double length = axis.length();
    if (length != 0.0 && std::fabs(length - 1.0) <= tol.equalVector)
      return;
    report(text(code), QxString(), text(658));
    axis = length == 0.0 ? fallback : axis / length;
  };
  axisFault(xAxis, QxGeVector3d{1.0, 0.0, 0.0}, 653);
  axisFault(yAxis, QxGeVector3d{0.0, 1.0, 0.0}, 654);
  if (!xAxis.isPerpendicularTo(yAxis)) {
    report(text(655), QxString(), text(771));
    yAxis = xAxis.perpVector();
  }
  if (std::fabs(center.x) > kHuge || std::fabs(center.y) > kHuge) {
    report(text(656, center.x, center.y), text(549), text(657));
    center = QxGePoint2d{0.0, 0.0};
  }
  if (findings == 0)
    return;
  auditInfo->errorsFound(findings);
  if (!fixing)
    return;
  upgradeOpen();
  requireOpenForWrite();
  r->snapIncrement = snap;
  r->gridIncrement = grid;
  r->ucsXAxis = xAxis;
  r->ucsYAxis = yAxis;
  r->viewCenter = center;
  auditInfo->errorsFixed(findings);
}

// ---- DWG -------------------------------------------------------------------------------

QxResult QxDbViewportTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbAbstractViewTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbViewportTableRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  r->lowerLeftCorner = filer->readPoint2d();
  r->upperRightCorner = filer->readPoint2d();
  r->viewMode = filer->readBool() ? static_cast<std::uint8_t>(r->viewMode | kUcsFollow)
                                  : static_cast<std::uint8_t>(r->viewMode & ~kUcsFollow);
  r->circleSides = static_cast<std::uint16_t>(filer->readInt16());
  r->fastZoom = filer->readBool();
  r->ucsIconVisible = filer->readBool();
  r->ucsIconAtUcsOrigin = filer->readBool();
  r->gridOn = filer->readBool();
  r->gridIncrement = filer->readVector2d();
  r->snapOn = filer->readBool();
  r->isoSnapStyle = filer->readBool();
  r->snapIsoPair = static_cast<std::uint16_t>(filer->readInt16());
  if (version != kVersionAC701a) {
    r->snapAngle = filer->readDouble();
    r->snapBase = filer->readPoint2d();
  }
  r->snapIncrement = filer->readVector2d();
  if (version > kVersionR14) {
    r->ucsIconFlag4 = filer->readBool();
    r->ucsAssociated = filer->readBool();
    r->ucsOrigin = filer->readPoint3d();
    r->ucsXAxis = filer->readVector3d();
    r->ucsYAxis = filer->readVector3d();
    r->ucsElevation = filer->readDouble();
    r->ucsOrthoViewType = filer->readInt16();
    r->namedUcsId = filer->readHardPointerId();
    r->baseUcsId = filer->readHardPointerId();
  }
  r->checkCorners(this, filer);
  if (version > kVersionAC1018) {
    r->gridDisplay = filer->readInt16();
    r->setting16 = filer->readInt16();
  }
  if (filer->filerType() == kPageFiler)
    r->attachedGsView = reinterpret_cast<QxGsView*>(static_cast<std::uintptr_t>(filer->readInt64()));
  return eOk;
}

void QxDbViewportTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbAbstractViewTableRecord::dwgOutFields(filer);
  const QxDbViewportTableRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  filer->writePoint2d(r->lowerLeftCorner);
  filer->writePoint2d(r->upperRightCorner);
  filer->writeBool((r->viewMode & kUcsFollow) != 0);
  filer->writeInt16(static_cast<std::int16_t>(r->circleSides));
  filer->writeBool(r->fastZoom);
  filer->writeBool(r->ucsIconVisible);
  filer->writeBool(r->ucsIconAtUcsOrigin);
  filer->writeBool(r->gridOn);
  filer->writeVector2d(r->gridIncrement);
  filer->writeBool(r->snapOn);
  filer->writeBool(r->isoSnapStyle);
  filer->writeInt16(static_cast<std::int16_t>(r->snapIsoPair));
  if (version != kVersionAC701a) {
    filer->writeDouble(r->snapAngle);
    filer->writePoint2d(r->snapBase);
  }
  filer->writeVector2d(r->snapIncrement);
  if (version > kVersionR14) {
    filer->writeBool(r->ucsIconFlag4);
    filer->writeBool(r->ucsAssociated);
    filer->writePoint3d(r->ucsOrigin);
    filer->writeVector3d(r->ucsXAxis);
    filer->writeVector3d(r->ucsYAxis);
    filer->writeDouble(r->ucsElevation);
    filer->writeInt16(static_cast<std::int16_t>(r->ucsOrthoViewType));
    filer->writeHardPointerId(r->namedUcsId);
    filer->writeHardPointerId(r->baseUcsId);
  }
  if (version > kVersionAC1018) {
    filer->writeInt16(r->gridDisplay);
    filer->writeInt16(r->setting16);
  }
  if (filer->filerType() == kPageFiler)
    filer->writeInt64(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(r->attachedGsView)));
}

// ---- DXF --------------------------------------------------------------------------------

namespace {

void writeCommonGroups(const QxDbViewportTableRecordImpl* r, QxDbDxfFiler* filer, bool withFlag4)
{
  filer->writePoint2d(10, r->lowerLeftCorner);
  filer->writePoint2d(11, r->upperRightCorner);
  filer->writePoint2d(12, r->viewCenter);
  filer->writePoint2d(13, r->snapBase);
  filer->writeVector2d(14, r->snapIncrement);
  filer->writeVector2d(15, r->gridIncrement);
  filer->writeVector3d(16, r->viewDirection);
  filer->writePoint3d(17, r->target);
  filer->writeDouble(40, r->viewHeight);
  filer->writeDouble(41, r->viewHeight == 0.0 ? 0.0 : r->width / r->viewHeight);
  filer->writeDouble(42, r->lensLength);
  filer->writeDouble(43, r->frontClip);
  filer->writeDouble(44, r->backClip);
  filer->writeAngle(50, r->snapAngle);
  filer->writeAngle(51, r->twistAngle);
  filer->writeInt16(71, static_cast<std::int16_t>(r->viewMode ^ 0x10));
  filer->writeInt16(72, static_cast<std::int16_t>(r->circleSides));
  filer->writeInt16(73, r->fastZoom ? 1 : 0);
  int icon = (r->ucsIconVisible ? 1 : 0) + (r->ucsIconAtUcsOrigin ? 2 : 0);
  if (withFlag4 && r->ucsIconFlag4)
    icon |= 4;
  filer->writeInt16(74, static_cast<std::int16_t>(icon));
  filer->writeInt16(75, r->snapOn ? 1 : 0);
  filer->writeInt16(76, r->gridOn ? 1 : 0);
  filer->writeInt16(77, r->isoSnapStyle ? 1 : 0);
  filer->writeInt16(78, static_cast<std::int16_t>(r->snapIsoPair));
}

// Reads a group of both DXF forms; false for another code.
bool readCommonGroup(QxDbViewportTableRecordImpl* r, QxDbDxfFiler* filer, int code, bool withFlag4)
{
  switch (code) {
  case 2:
    r->setNameRaw(filer->readString());
    return true;
  case 10:
    r->lowerLeftCorner = filer->readPoint2d();
    return true;
  case 11:
    r->upperRightCorner = filer->readPoint2d();
    return true;
  case 12:
    r->viewCenter = filer->readPoint2d();
    return true;
  case 13:
    r->snapBase = filer->readPoint2d();
    return true;
  case 14:
    r->snapIncrement = filer->readVector2d();
    return true;
  case 15:
    r->gridIncrement = filer->readVector2d();
    return true;
  case 16:
    r->viewDirection = filer->readVector3d();
    return true;
  case 17:
    r->target = filer->readPoint3d();
    return true;
  case 40:
    r->viewHeight = filer->readDouble();
    return true;
  case 41:
    r->width = filer->readDouble() * r->viewHeight;
    return true;
  case 42:
    r->lensLength = filer->readDouble();
    return true;
  case 43:
    r->frontClip = filer->readDouble();
    return true;
  case 44:
    r->backClip = filer->readDouble();
    return true;
  case 50:
    r->snapAngle = filer->readAngle();
    return true;
  case 51:
    r->twistAngle = filer->readAngle();
    return true;
  case 68:
    r->statusAsRead = filer->readInt16();
    return true;
  case 69:
    r->numberAsRead = filer->readInt16();
    return true;
  case 70:
    r->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    return true;
  case 71:
    r->viewMode = static_cast<std::uint8_t>(filer->readInt16() ^ 0x10);
    return true;
  case 72:
    r->circleSides = static_cast<std::uint16_t>(filer->readInt16());
    return true;
  case 73:
    r->fastZoom = filer->readInt16() == 1;
    return true;
  case 74: {
    const std::int16_t icon = filer->readInt16();
    r->ucsIconVisible = (icon & 1) != 0;
    r->ucsIconAtUcsOrigin = (icon & 2) != 0;
    if (withFlag4)
      r->ucsIconFlag4 = (icon & 4) != 0;
    return true;
  }
  case 75:
    r->snapOn = filer->readInt16() == 1;
    return true;
  case 76:
    r->gridOn = filer->readInt16() == 1;
    return true;
  case 77:
    r->isoSnapStyle = filer->readInt16() == 1;
    return true;
  case 78:
    r->snapIsoPair = static_cast<std::uint16_t>(filer->readInt16());
    return true;
  default:
    return false;
  }
}

} // namespace

void QxDbViewportTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbAbstractViewTableRecord::dxfOutFields(filer);
  const QxDbViewportTableRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  writeCommonGroups(r, filer, true);
  if (version <= kVersionR14)
    return;
  filer->writeUInt8(281, r->renderMode);
  filer->writeInt16(65, r->ucsAssociated ? 1 : 0);
  filer->writePoint3d(110, r->ucsOrigin, 16);
  filer->writeVector3d(111, r->ucsXAxis, 16);
  filer->writeVector3d(112, r->ucsYAxis, 16);
  filer->writeObjectIdUnlessDefault(345, r->namedUcsId);
  if (r->ucsOrthoViewType != 0 && !r->baseUcsId.isNull())
    filer->writeObjectId(346, r->baseUcsId);
  filer->writeInt16(79, static_cast<std::int16_t>(r->ucsOrthoViewType));
  filer->writeDouble(146, r->ucsElevation);
  if (version < kVersionAC701a)
    return;
  filer->writeObjectIdUnlessDefault(332, r->backgroundId);
  filer->writeObjectIdUnlessDefault(348, r->visualStyleId);
  filer->writeInt16(60, r->gridDisplay);
  filer->writeInt16(61, r->setting16);
  filer->writeBool(292, r->useDefaultLights);
  filer->writeUInt8(282, r->defaultLightingType);
  filer->writeDouble(141, r->brightness);
  filer->writeDouble(142, r->contrast);
  r->ambientColor.dxfOut(filer, 1);
  filer->writeObjectIdUnlessDefault(361, r->sunId);
}

QxResult QxDbViewportTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbAbstractViewTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(dxfSubclassName()))
    return eOk;
  QxDbViewportTableRecordImpl* r = implOf(this);
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (readCommonGroup(r, filer, code, true))
      continue;
    switch (code) {
    case 60:
      r->gridDisplay = filer->readInt16();
      break;
    case 61:
      r->setting16 = filer->readInt16();
      break;
    case 63:
      filer->pushBackItem();
      r->ambientColor.dxfIn(filer, 1);
      break;
    case 65:
      r->ucsAssociated = filer->readInt16() == 1;
      break;
    case 79:
      r->ucsOrthoViewType = filer->readInt16();
      break;
    case 110:
      r->ucsOrigin = filer->readPoint3d();
      break;
    case 111:
      r->ucsXAxis = filer->readVector3d();
      break;
    case 112:
      r->ucsYAxis = filer->readVector3d();
      break;
    case 141:
      r->brightness = filer->readDouble();
      break;
    case 142:
      r->contrast = filer->readDouble();
      break;
    case 146:
      r->ucsElevation = filer->readDouble();
      break;
    case 281:
      r->renderMode = checkedRenderMode(filer->readInt16());
      break;
    case 282:
      r->defaultLightingType = static_cast<std::uint8_t>(filer->readInt16());
      break;
    case 292:
      r->useDefaultLights = filer->readBool();
      break;
    case 332:
      r->backgroundId = filer->readObjectId();
      break;
    case 345:
      r->namedUcsId = filer->readObjectId();
      break;
    case 346:
      r->baseUcsId = filer->readObjectId();
      break;
    case 348:
      r->visualStyleId = filer->readObjectId();
      break;
    case 361:
      r->sunId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  r->checkCorners(this, filer);
  return eOk;
}

void QxDbViewportTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbAbstractViewTableRecord::dxfOutFields_R12(filer);
  writeCommonGroups(implOf(this), filer, false);
}

QxResult QxDbViewportTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbViewportTableRecordImpl* r = implOf(this);
  r->ucsAssociated = false;
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    readCommonGroup(r, filer, filer->nextItem(), false);
  r->checkCorners(this, filer);
  return eOk;
}

// ---- round trip -------------------------------------------------------------------------

void QxDbViewportTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  QxDbAbstractViewTableRecordImpl::composeRoundTripData(object, format, version);
  QxDbDatabase* db = object->database();
  if (format == 0 && version >= kVersionAC1010 && version <= kVersionR14 && qxDbKeepsRoundTripData(db)) {
    int orthographic = 0;
    static_cast<QxDbViewportTableRecord*>(object)->isUcsOrthographic(orthographic);
    QxDbRbChainBuilder items;
    items.text(102, QxString(u"UCS"));
    items.flag(74, ucsIconFlag4);
    items.flag(71, ucsAssociated);
    items.point(10, ucsOrigin);
    items.point(10, asPoint(ucsXAxis));
    items.point(10, asPoint(ucsYAxis));
    items.real(146, ucsElevation);
    items.int16(79, orthographic);
    items.text(102, QxString(u"VIEW"));
    items.int8(281, renderMode);
    qxDbAppendRoundTripItems(object, items.head());
  }
  if (db && qxDbLoadedFileVersion(db) < kVersionAC1021 && version == kVersionAC1021)
    ambientColor.setColorIndex(250);
}

void QxDbViewportTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbAbstractViewTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  QxDbDatabase* db = object->database();
  QxDbRoundTripData data(object);
  if (data.valid()) {
    QxResBuf* before = nullptr;
    QxResBuf* marker = data.head();
    while (marker && !(marker->restype() == 102 && marker->getString() == u"UCS")) {
      before = marker;
      marker = marker->next();
    }
    if (marker) {
      // The items must come in this order; the two ids are optional.
      QxResBuf* item = marker->next();
      auto expect = [&item](int code) {
        if (!item || item->restype() != code)
          throw QxError(eInvalidResBuf);
        QxResBuf* current = item;
        item = item->next();
        return current;
      };
      ucsIconFlag4 = expect(74)->getInt16() != 0;
      ucsAssociated = expect(71)->getInt16() != 0;
      ucsOrigin = expect(10)->getPoint3d();
      ucsXAxis = asVector(expect(10)->getPoint3d());
      ucsYAxis = asVector(expect(10)->getPoint3d());
      ucsElevation = expect(146)->getDouble();
      if (item && item->restype() == 340)
        namedUcsId = expect(340)->getObjectId(db);
      if (item && item->restype() == 341)
        baseUcsId = expect(341)->getObjectId(db);
      ucsOrthoViewType = expect(79)->getInt16();
      QxResBuf* view = expect(102);
      if (view->getString() != u"VIEW")
        throw QxError(eInvalidResBuf);
      renderMode = checkedRenderMode(expect(281)->getInt8());
      // Cut the marker through the render mode out of the chain.
      for (QxResBuf* cut = marker; cut != item;)
        cut = data.unlink(before, cut);
    }
    data.finish();
  }
  visualStyleFromRenderMode(object, qxDbLoadedFileVersion(db));
}
