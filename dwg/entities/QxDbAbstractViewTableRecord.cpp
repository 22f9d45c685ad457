// View and viewport table records: the common accessors, the UCS kept with
// a view, the sun, DWG filing, copy, audit and the sun's round trip.
#include "dwg/entities/QxDbAbstractViewTableRecord.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/entities/QxDbAbstractViewTableRecordImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiToneOperator.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

QxRxClass* g_abstractViewRecordClass = nullptr;

QxRxObjectPtr noObject() { return QxRxObjectPtr(); }

constexpr double kPositiveLimit = 1e-10;
constexpr std::uint8_t kPerspective = 0x01;
constexpr std::uint8_t kFrontClip = 0x02;
constexpr std::uint8_t kBackClip = 0x04;
constexpr std::uint8_t kFrontClipAtEye = 0x10;
constexpr std::uint8_t kMaxRenderMode = 6;

using Impl = QxDbAbstractViewTableRecordImpl;

const Impl* readable(const QxDbAbstractViewTableRecord* record)
{
  record->requireOpenForRead();
  return record->viewImpl();
}

Impl* writable(const QxDbAbstractViewTableRecord* record)
{
  record->requireOpenForWrite();
  return record->viewImpl();
}

void setModeBit(const QxDbAbstractViewTableRecord* record, std::uint8_t bit, bool on)
{
  Impl* r = writable(record);
  r->viewMode = on ? static_cast<std::uint8_t>(r->viewMode | bit) : static_cast<std::uint8_t>(r->viewMode & ~bit);
}

// Normalised, perpendicular axes, or eInvalidAxis.
void checkedAxes(const QxGeVector3d& xAxis, const QxGeVector3d& yAxis, QxGeVector3d& x, QxGeVector3d& y)
{
  if (xAxis.isZeroLength() || yAxis.isZeroLength())
    throw QxError(eInvalidAxis);
  x = xAxis.normal();
  y = yAxis.normal();
  if (!x.isPerpendicularTo(y))
    throw QxError(eInvalidAxis);
}

// The database an orthographic operation works in: the record's own, else
// the one given.
QxDbDatabase* ucsDatabase(const QxDbAbstractViewTableRecord* record, QxDbDatabase* given)
{
  QxDbDatabase* own = record->database();
  return own || !given ? own : given;
}

QxDbObjectId baseUcsOf(QxDbDatabase* database, bool modelSpace)
{
  return modelSpace ? database->getUCSBASE() : database->getPUCSBASE();
}

QxGePoint3d originVariable(QxDbDatabase* database, bool modelSpace, int type)
{
  switch (type) {
  case 1:
    return modelSpace ? database->getUCSORGTOP() : database->getPUCSORGTOP();
  case 2:
    return modelSpace ? database->getUCSORGBOTTOM() : database->getPUCSORGBOTTOM();
  case 3:
    return modelSpace ? database->getUCSORGFRONT() : database->getPUCSORGFRONT();
  case 4:
    return modelSpace ? database->getUCSORGBACK() : database->getPUCSORGBACK();
  case 5:
    return modelSpace ? database->getUCSORGLEFT() : database->getPUCSORGLEFT();
  case 6:
    return modelSpace ? database->getUCSORGRIGHT() : database->getPUCSORGRIGHT();
  default:
    throw QxError(eInvalidInput);
  }
}

void orthoUcsFromBase(QxDbDatabase* database, bool modelSpace, int type, QxGePoint3d& origin,
                      QxGeVector3d& xAxis, QxGeVector3d& yAxis)
{
  if (!database)
    throw QxError(eNoDatabase);
  const QxDbObjectId baseId = baseUcsOf(database, modelSpace);
  QxDbObjectPtr base = baseId.isNull() ? QxDbObjectPtr() : baseId.openObject(QxDb::kForRead);
  if (base) {
    auto* ucs = dynamic_cast<QxDbUCSTableRecord*>(base.get());
    if (!ucs)
      throw QxError_NotThatKindOfClass(base->classDescriptor(), QxDbUCSTableRecord::desc());
    if (type < 1 || type > 6)
      throw QxError(eInvalidInput);
    origin = ucs->getUcsBaseOrigin(static_cast<std::int16_t>(type));
    const QxDbUcsAxes axes = ucs->axes();
    xAxis = axes.xAxis;
    yAxis = axes.yAxis;
  } else {
    origin = originVariable(database, modelSpace, type);
    xAxis = QxGeVector3d{1.0, 0.0, 0.0};
    yAxis = QxGeVector3d{0.0, 1.0, 0.0};
  }
  qxOrthoUcsAxes(type, xAxis, yAxis);
}

} // namespace

// ---- implementation record ------------------------------------------------------

QxDbAbstractViewTableRecordImpl::QxDbAbstractViewTableRecordImpl() = default;

QxDbAbstractViewTableRecordImpl::~QxDbAbstractViewTableRecordImpl() = default;

QxDbAbstractViewTableRecordImpl* QxDbAbstractViewTableRecordImpl::of(const QxDbAbstractViewTableRecord* record)
{
  return record->viewImpl();
}

void QxDbAbstractViewTableRecordImpl::storeUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis,
                                               const QxGeVector3d& yAxis)
{
  ucsOrigin = origin;
  ucsXAxis = xAxis;
  ucsYAxis = yAxis;
  namedUcsId = QxDbObjectId();
  baseUcsId = QxDbObjectId();
  ucsOrthoViewType = 0;
  if (hasOptionalUcs())
    ucsAssociated = true;
}

void QxDbAbstractViewTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  QxDbSymbolTableRecordImpl::composeRoundTripData(object, format, version);
  QxDbObjectPtr sun = sunId.isNull() ? QxDbObjectPtr() : sunId.openObject(QxDb::kForWrite);
  if (sun)
    sun->impl()->composeRoundTripData(sun.get(), format, version);
}

void QxDbAbstractViewTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  if (object->objectId().isNull() || sunId.isNull())
    return;
  if (QxDbObjectPtr sun = sunId.openObject(QxDb::kForWrite))
    sun->decomposeRoundTripDataOnce(0, qxDbLoadedFileVersion(object->database()));
}

int qxDbLoadedFileVersion(const QxDbDatabase* database)
{
  return database ? database->dbImpl()->fileVersion : 33;
}

// ---- class ----------------------------------------------------------------------------

QxRxClass* QxDbAbstractViewTableRecord::desc() { return g_abstractViewRecordClass; }

QxRxClass* QxDbAbstractViewTableRecord::classDescriptor() const { return g_abstractViewRecordClass; }

QxRxObject* QxDbAbstractViewTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_abstractViewRecordClass))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

void QxDbAbstractViewTableRecord::rxInit()
{
  if (g_abstractViewRecordClass)
    throw QxError(eExtendedError);
  g_abstractViewRecordClass = qxNewRxClass(QxString(u"AcDbAbstractViewTableRecord"), QxDbSymbolTableRecord::desc(),
                                           noObject, 19, 0, 0, nullptr, nullptr, nullptr, 387);
}

void QxDbAbstractViewTableRecord::rxUninit() { qxRemoveRegisteredClass(g_abstractViewRecordClass); }

QxDbAbstractViewTableRecord::QxDbAbstractViewTableRecord(QxDbAbstractViewTableRecordImpl* impl)
    : QxDbSymbolTableRecord(impl)
{
}

QxDbAbstractViewTableRecord::~QxDbAbstractViewTableRecord() = default;

QxDbAbstractViewTableRecordImpl* QxDbAbstractViewTableRecord::viewImpl() const
{
  return static_cast<QxDbAbstractViewTableRecordImpl*>(recordImpl());
}

// ---- accessors --------------------------------------------------------------------------

QxGePoint2d QxDbAbstractViewTableRecord::centerPoint() const { return readable(this)->viewCenter; }
void QxDbAbstractViewTableRecord::setCenterPoint(const QxGePoint2d& point) { writable(this)->viewCenter = point; }

double QxDbAbstractViewTableRecord::height() const { return readable(this)->viewHeight; }
void QxDbAbstractViewTableRecord::setHeight(double height)
{
  if (height < 0.0)
    throw QxError(eInvalidInput);
  writable(this)->viewHeight = height;
}

double QxDbAbstractViewTableRecord::width() const { return readable(this)->width; }
void QxDbAbstractViewTableRecord::setWidth(double width)
{
  if (width < 0.0)
    throw QxError(eInvalidInput);
  writable(this)->width = width;
}

QxGePoint3d QxDbAbstractViewTableRecord::target() const { return readable(this)->target; }
void QxDbAbstractViewTableRecord::setTarget(const QxGePoint3d& target) { writable(this)->target = target; }

QxGeVector3d QxDbAbstractViewTableRecord::viewDirection() const { return readable(this)->viewDirection; }
void QxDbAbstractViewTableRecord::setViewDirection(const QxGeVector3d& direction)
{
  writable(this)->viewDirection = direction;
}

double QxDbAbstractViewTableRecord::lensLength() const { return readable(this)->lensLength; }
void QxDbAbstractViewTableRecord::setLensLength(double length) { writable(this)->lensLength = length; }

double QxDbAbstractViewTableRecord::twistAngle() const { return readable(this)->twistAngle; }
void QxDbAbstractViewTableRecord::setTwistAngle(double angle) { writable(this)->twistAngle = angle; }

double QxDbAbstractViewTableRecord::frontClipDistance() const { return readable(this)->frontClip; }
void QxDbAbstractViewTableRecord::setFrontClipDistance(double distance) { writable(this)->frontClip = distance; }

double QxDbAbstractViewTableRecord::backClipDistance() const { return readable(this)->backClip; }
void QxDbAbstractViewTableRecord::setBackClipDistance(double distance) { writable(this)->backClip = distance; }

bool QxDbAbstractViewTableRecord::perspectiveEnabled() const { return (readable(this)->viewMode & kPerspective) != 0; }
void QxDbAbstractViewTableRecord::setPerspectiveEnabled(bool on) { setModeBit(this, kPerspective, on); }
bool QxDbAbstractViewTableRecord::frontClipEnabled() const { return (readable(this)->viewMode & kFrontClip) != 0; }
void QxDbAbstractViewTableRecord::setFrontClipEnabled(bool on) { setModeBit(this, kFrontClip, on); }
bool QxDbAbstractViewTableRecord::backClipEnabled() const { return (readable(this)->viewMode & kBackClip) != 0; }
void QxDbAbstractViewTableRecord::setBackClipEnabled(bool on) { setModeBit(this, kBackClip, on); }
bool QxDbAbstractViewTableRecord::frontClipAtEye() const
{
  return (readable(this)->viewMode & kFrontClipAtEye) != 0;
}
void QxDbAbstractViewTableRecord::setFrontClipAtEye(bool on) { setModeBit(this, kFrontClipAtEye, on); }

std::uint8_t QxDbAbstractViewTableRecord::renderMode() const { return readable(this)->renderMode; }
void QxDbAbstractViewTableRecord::setRenderMode(std::uint8_t mode)
{
  writable(this)->renderMode = mode > kMaxRenderMode ? 0 : mode;
}

double QxDbAbstractViewTableRecord::elevation() const { return readable(this)->ucsElevation; }
void QxDbAbstractViewTableRecord::setElevation(double elevation) { writable(this)->ucsElevation = elevation; }

QxDbObjectId QxDbAbstractViewTableRecord::backgroundId() const { return readable(this)->backgroundId; }
void QxDbAbstractViewTableRecord::setBackgroundId(QxDbObjectId id) { writable(this)->backgroundId = id; }

QxDbObjectId QxDbAbstractViewTableRecord::visualStyleId() const { return readable(this)->visualStyleId; }
void QxDbAbstractViewTableRecord::setVisualStyleId(QxDbObjectId id) { writable(this)->visualStyleId = id; }

bool QxDbAbstractViewTableRecord::defaultLightingOn() const { return readable(this)->useDefaultLights; }
void QxDbAbstractViewTableRecord::setDefaultLightingOn(bool on) { writable(this)->useDefaultLights = on; }

std::uint8_t QxDbAbstractViewTableRecord::defaultLightingType() const { return readable(this)->defaultLightingType; }
void QxDbAbstractViewTableRecord::setDefaultLightingType(std::uint8_t type)
{
  writable(this)->defaultLightingType = type;
}

double QxDbAbstractViewTableRecord::brightness() const { return readable(this)->brightness; }
void QxDbAbstractViewTableRecord::setBrightness(double brightness) { writable(this)->brightness = brightness; }

double QxDbAbstractViewTableRecord::contrast() const { return readable(this)->contrast; }
void QxDbAbstractViewTableRecord::setContrast(double contrast) { writable(this)->contrast = contrast; }

QxCmColor QxDbAbstractViewTableRecord::ambientLightColor() const { return readable(this)->ambientColor; }
void QxDbAbstractViewTableRecord::setAmbientLightColor(const QxCmColor& color)
{
  writable(this)->ambientColor = color;
}

QxDbObjectId QxDbAbstractViewTableRecord::sunId() const { return readable(this)->sunId; }

QxDbObjectId QxDbAbstractViewTableRecord::setSun(QxDbObject* sun)
{
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  Impl* r = writable(this);
  r->sunId = db->addObject(sun, objectId());
  return r->sunId;
}

// ---- UCS -------------------------------------------------------------------------------

QxDbObjectId QxDbAbstractViewTableRecord::namedUcsId() const
{
  const Impl* r = readable(this);
  if (r->hasOptionalUcs() && !r->ucsAssociated)
    return QxDbObjectId();
  return r->namedUcsId;
}

void QxDbAbstractViewTableRecord::ucs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const
{
  const Impl* r = readable(this);
  if (r->hasOptionalUcs() && !r->ucsAssociated)
    throw QxError(eBadUCS);
  origin = r->ucsOrigin;
  xAxis = r->ucsXAxis;
  yAxis = r->ucsYAxis;
}

void QxDbAbstractViewTableRecord::setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis,
                                         const QxGeVector3d& yAxis)
{
  QxGeVector3d x;
  QxGeVector3d y;
  checkedAxes(xAxis, yAxis, x, y);
  writable(this)->storeUcs(origin, x, y);
}

void QxDbAbstractViewTableRecord::setUcs(QxDbObjectId ucsRecordId)
{
  const QxDbUcsAxes axes = qxDbOpenOrThrow<QxDbUCSTableRecord>(ucsRecordId)->axes();
  setUcs(axes.origin, axes.xAxis, axes.yAxis);
  Impl* r = viewImpl();
  r->namedUcsId = ucsRecordId;
  r->baseUcsId = QxDbObjectId();
}

QxDbObjectId QxDbAbstractViewTableRecord::setUcs(int orthographicType, QxDbDatabase* given)
{
  QxDbDatabase* db = ucsDatabase(this, given);
  if (!db)
    throw QxError(eNoDatabase);
  const bool modelSpace = viewImpl()->isModelSpaceView();
  QxGePoint3d origin;
  QxGeVector3d xAxis;
  QxGeVector3d yAxis;
  orthoUcsFromBase(db, modelSpace, orthographicType, origin, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
  Impl* r = viewImpl();
  r->ucsOrthoViewType = orthographicType;
  r->baseUcsId = baseUcsOf(db, modelSpace);
  return r->baseUcsId;
}

bool QxDbAbstractViewTableRecord::isUcsOrthographic(int& type, QxDbDatabase* given) const
{
  const Impl* r = readable(this);
  type = r->ucsOrthoViewType;
  if (r->hasOptionalUcs() && !r->ucsAssociated)
    return false;
  if (type < 1 || type > 6)
    return false;
  QxDbDatabase* db = ucsDatabase(this, given);
  const QxDbObjectId base = db ? baseUcsOf(db, r->isModelSpaceView()) : QxDbObjectId();
  return r->baseUcsId == base;
}

void qxOrthoUcsAxes(int type, QxGeVector3d& xAxis, QxGeVector3d& yAxis)
{
  const QxGeVector3d x = xAxis;
  const QxGeVector3d y = yAxis;
  const QxGeVector3d z = x.crossProduct(y);
  switch (type) {
  case 1: // top
    break;
  case 2: // bottom
    xAxis = -x;
    break;
  case 3: // front
    yAxis = z;
    break;
  case 4: // back
    xAxis = -x;
    yAxis = z;
    break;
  case 5: // left
    xAxis = -y;
    yAxis = z;
    break;
  case 6: // right
    xAxis = y;
    yAxis = z;
    break;
  default:
    throw QxError(eInvalidInput);
  }
}

void qxOrthoUcsFromPaperBase(QxDbDatabase* database, int type, QxGePoint3d& origin, QxGeVector3d& xAxis,
                             QxGeVector3d& yAxis)
{
  orthoUcsFromBase(database, false, type, origin, xAxis, yAxis);
}

void qxOrthoUcsFromModelBase(QxDbDatabase* database, int type, QxGePoint3d& origin, QxGeVector3d& xAxis,
                             QxGeVector3d& yAxis)
{
  orthoUcsFromBase(database, true, type, origin, xAxis, yAxis);
}

// ---- tone operator ------------------------------------------------------------------

void QxDbAbstractViewTableRecord::toneOperatorParameters(QxGiToneOperatorParameters& parameters) const
{
  requireOpenForRead();
  qxCopyStoredToneOperatorParameters(this, parameters);
}

void QxDbAbstractViewTableRecord::setToneOperatorParameters(const QxGiToneOperatorParameters& parameters)
{
  requireOpenForWrite();
  qxWriteToneOperatorXrecords(this, parameters, 0.0);
}

// ---- copy, audit, filing ---------------------------------------------------------

void QxDbAbstractViewTableRecord::copyFrom(const QxRxObject* source)
{
  QxDbSymbolTableRecord::copyFrom(source);
  if (const auto* other = dynamic_cast<const QxDbAbstractViewTableRecord*>(source)) {
    Impl* r = viewImpl();
    r->ucsAssociated = other->viewImpl()->ucsAssociated;
    r->width = other->viewImpl()->width;
  }
}

void QxDbAbstractViewTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  Impl* r = viewImpl();
  const bool fixing = auditInfo && auditInfo->fixErrors();
  // The checks run on a copy so that a sound record is not made writable.
  QxDbViewParameters checked = *r;
  const bool viewFaults = checked.audit(auditInfo, this) > 0;
  const bool widthFault = !(r->width > kPositiveLimit);
  if (widthFault && auditInfo) {
    QxDbHostAppServices* host = database() ? database()->appServices() : nullptr;
    auditInfo->printError(this, qxDbSymTabAuditText(host, 643, r->width), qxDbSymTabAuditText(host, 539),
                          qxDbSymTabAuditText(host, 554, 1.0));
    auditInfo->errorsFound(1);
    if (fixing)
      auditInfo->errorsFixed(1);
  }
  if (!fixing || (!viewFaults && !widthFault))
    return;
  upgradeOpen();
  requireOpenForWrite();
  static_cast<QxDbViewParameters&>(*r) = checked;
  if (widthFault)
    r->width = 1.0;
}

QxResult QxDbAbstractViewTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  Impl* r = viewImpl();
  r->viewHeight = filer->readDouble();
  r->width = filer->readDouble();
  r->QxDbViewParameters::dwgInFields(filer);
  return eOk;
}

void QxDbAbstractViewTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  const Impl* r = viewImpl();
  filer->writeDouble(r->viewHeight);
  filer->writeDouble(r->width);
  r->QxDbViewParameters::dwgOutFields(filer);
}
