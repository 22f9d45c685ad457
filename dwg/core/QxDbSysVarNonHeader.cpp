#include "dwg/core/QxDbSysVarNonHeader.h"

#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseIdAccessors.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxDbSysVarVisualStyle.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewportData.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

// ---- classes known by name ---------------------------------------------------------------
// Layouts, viewports, visual styles and the variable objects of the named
// objects dictionary are classes of their own modules; they are found in
// the class dictionary under these names.

QxRxClass* registeredClass(const char16_t* name)
{
  QxRxDictionary* classes = qxClassDictionaryPointer();
  return classes ? static_cast<QxRxClass*>(classes->getAt(QxString(name)).get()) : nullptr;
}

bool isOfClass(const QxDbObject* object, const QxRxClass* required)
{
  return required && object->classDescriptor()->isDerivedFrom(required);
}

QxSmartPtr<QxDbObject> openOfClass(const QxDbObjectId& id, const char16_t* className,
                                   QxDb::OpenMode mode = QxDb::kForRead)
{
  QxSmartPtr<QxDbObject> object = id.openObjectOrThrow(mode);
  QxRxClass* required = registeredClass(className);
  if (!isOfClass(object.get(), required))
    throw QxError_NotThatKindOfClass(object->classDescriptor(), required);
  return object;
}

// The operations of a layout, a viewport or a visual style that the
// settings are read and written through. Nothing answers them until those
// classes are part of the kit.
[[noreturn]] void noSuchOperations()
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxDbAbstractViewportData> viewportData(const QxDbObject* viewport)
{
  return qxDbViewportData(viewport);
}

// The view settings (view centre, direction, size, twist, target, mode,
// perspective) and the view cube have no operations of the protocol yet.
[[noreturn]] void requireViewportData(const QxDbObject* viewport)
{
  viewportData(viewport);
  noSuchOperations();
}

bool tileMode(QxDbDatabase* database) { return database->getTILEMODE(); }

QxSmartPtr<QxDbObject> activeViewport(QxDbDatabase* database) { return qxDbActiveViewport(database); }

// ---- result buffers ---------------------------------------------------------------------

QxSmartPtr<QxResBuf> buffer(int code)
{
  return QxResBuf::newRb(code);
}

QxSmartPtr<QxResBuf> int16Buffer(int value)
{
  QxSmartPtr<QxResBuf> rb = buffer(5003);
  rb->setInt16(static_cast<std::int16_t>(value));
  return rb;
}

QxSmartPtr<QxResBuf> int8Buffer(int value)
{
  QxSmartPtr<QxResBuf> rb = buffer(280);
  rb->setInt8(static_cast<std::int8_t>(value));
  return rb;
}

QxSmartPtr<QxResBuf> realBuffer(double value, int code = 5001)
{
  QxSmartPtr<QxResBuf> rb = buffer(code);
  rb->setDouble(value);
  return rb;
}

QxSmartPtr<QxResBuf> textBuffer(const QxString& value)
{
  QxSmartPtr<QxResBuf> rb = buffer(5005);
  rb->setString(value);
  return rb;
}

QxSmartPtr<QxResBuf> idBuffer(const QxDbObjectId& value)
{
  QxSmartPtr<QxResBuf> rb = buffer(330);
  rb->setObjectId(value);
  return rb;
}

QxSmartPtr<QxResBuf> point3dBuffer(const QxGePoint3d& value)
{
  QxSmartPtr<QxResBuf> rb = buffer(5009);
  rb->setPoint3d(value);
  return rb;
}

QxSmartPtr<QxResBuf> point2dBuffer(const QxGePoint2d& value)
{
  QxSmartPtr<QxResBuf> rb = buffer(5002);
  rb->setPoint3d(QxGePoint3d(value.x, value.y, 0.0));
  return rb;
}

[[noreturn]] void refuse(const char16_t* name, int lower, int upper)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(QxString(name), lower, upper));
}

[[noreturn]] void refuse(const QxString& name)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
}

// ---- the space rule ---------------------------------------------------------------------

QxSmartPtr<QxResBuf> getCvport(QxDbDatabase* database);

// Model space's variable with TILEMODE 1, or with a floating viewport of
// the layout active (CVPORT above 1); else paper space's.
bool modelSpaceChosen(QxDbDatabase* database)
{
  return tileMode(database) || getCvport(database)->getInt32() > 1;
}

// ---- getters ----------------------------------------------------------------------------

QxSmartPtr<QxResBuf> getFromViewport(QxDbDatabase* database) { requireViewportData(activeViewport(database).get()); }

// The settings kept in the active viewport object, read through its
// protocol: booleans as 0 or 1, GRIDDISPLAY and UCSICON rebuilt from
// their flags.
enum class Vp {
  Elevation, FrontZ, BackZ, GridMode, GridUnit, GridDisplay, GridMajor, SnapAng, SnapBase, SnapIsoPair,
  SnapMode, SnapStyl, SnapUnit, UcsFollow, UcsIcon, UcsVp, DefaultLighting, DefaultLightingType,
  Target, ViewCtr, ViewDir, ViewMode, ViewSize, ViewTwist, Perspective
};

template <Vp S>
QxSmartPtr<QxResBuf> getInViewport(QxDbDatabase* database)
{
  const QxSmartPtr<QxDbObject> viewport = activeViewport(database);
  const QxSmartPtr<QxDbAbstractViewportData> data = viewportData(viewport.get());
  const QxDbObject* v = viewport.get();
  switch (S) {
  case Vp::Elevation:
    return realBuffer(data->elevation(v));
  case Vp::FrontZ:
    return realBuffer(data->frontClipDistance(v));
  case Vp::BackZ:
    return realBuffer(data->backClipDistance(v));
  case Vp::GridMode:
    return int16Buffer(data->isGridOn(v));
  case Vp::GridUnit: {
    const QxGeVector2d unit = data->gridIncrement(v);
    return point2dBuffer(QxGePoint2d(unit.x, unit.y));
  }
  case Vp::GridDisplay:
    return int16Buffer((data->isGridBoundToLimits(v) ? 0 : 1) | (data->isGridAdaptive(v) ? 2 : 0) |
                       (data->isGridSubdivisionRestricted(v) ? 0 : 4) | (data->isGridFollow(v) ? 8 : 0));
  case Vp::GridMajor:
    return int16Buffer(data->gridMajor(v));
  case Vp::SnapAng:
    return realBuffer(data->snapAngle(v), 5008);
  case Vp::SnapBase:
    return point2dBuffer(data->snapBase(v));
  case Vp::SnapIsoPair:
    return int16Buffer(data->snapIsoPair(v));
  case Vp::SnapMode:
    return int16Buffer(data->isSnapOn(v));
  case Vp::SnapStyl:
    return int16Buffer(data->isIsometricSnap(v));
  case Vp::SnapUnit: {
    const QxGeVector2d unit = data->snapIncrement(v);
    return point2dBuffer(QxGePoint2d(unit.x, unit.y));
  }
  case Vp::UcsFollow:
    return int16Buffer(data->isUcsFollow(v));
  case Vp::UcsIcon:
    return int16Buffer((data->isUcsIconVisible(v) ? 1 : 0) | (data->isUcsIconAtOrigin(v) ? 2 : 0));
  case Vp::UcsVp:
    return int16Buffer(data->isUcsPerViewport(v));
  case Vp::DefaultLighting:
    return int16Buffer(data->isDefaultLightingOn(v));
  case Vp::DefaultLightingType:
    return int16Buffer(data->defaultLightingType(v));
  case Vp::Target:
    return point3dBuffer(data->viewTarget(v));
  case Vp::ViewCtr: {
    const QxGePoint2d centre = data->viewCenter(v);
    return point3dBuffer(QxGePoint3d(centre.x, centre.y, 0.0));
  }
  case Vp::ViewDir: {
    const QxGeVector3d direction = data->viewDirection(v);
    return point3dBuffer(QxGePoint3d(direction.x, direction.y, direction.z));
  }
  case Vp::ViewMode: {
    QxSmartPtr<QxResBuf> rb = buffer(5010);
    rb->setInt32((data->isPerspectiveOn(v) ? 1 : 0) | (data->isFrontClipOn(v) ? 2 : 0) |
                 (data->isBackClipOn(v) ? 4 : 0) | (data->isUcsFollow(v) ? 8 : 0) |
                 (data->isFrontClipAtEye(v) ? 0 : 16));
    return rb;
  }
  case Vp::ViewSize:
    return realBuffer(data->fieldHeight(v));
  case Vp::ViewTwist:
    return realBuffer(data->twistAngle(v), 5008);
  case Vp::Perspective:
    return int16Buffer(data->isPerspectiveOn(v));
  }
  return QxSmartPtr<QxResBuf>();
}

// The visual-style variables (QxDbSysVarVisualStyle.def).
template <QxDbVsVar V>
QxSmartPtr<QxResBuf> getVs(QxDbDatabase* database)
{
  return qxDbGetVisualStyleVar(database, V);
}

QxSmartPtr<QxResBuf> getBackz(QxDbDatabase* database) { return getInViewport<Vp::BackZ>(database); }

QxSmartPtr<QxResBuf> getCtab(QxDbDatabase* database) { return idBuffer(qxDbCurrentLayoutId(database)); }

QxSmartPtr<QxResBuf> getCplotstyle(QxDbDatabase* database)
{
  if (database->getPSTYLEMODE())
    return textBuffer(QxString(u"ByColor"));
  switch (database->getCEPSNTYPE()) {
  case 0:
    return textBuffer(QxString(u"ByLayer"));
  case 1:
    return textBuffer(QxString(u"ByBlock"));
  case 2: {
    // The default entry of the plot style name dictionary.
    QxSmartPtr<QxDbDictionaryWithDefault> dictionary =
        qxDbOpenOrThrow<QxDbDictionaryWithDefault>(database->getPlotStyleNameDictionaryId());
    return textBuffer(dictionary->nameAt(dictionary->defaultId()));
  }
  case 3: {
    QxSmartPtr<QxDbDictionary> dictionary =
        qxDbOpenOrThrow<QxDbDictionary>(database->getPlotStyleNameDictionaryId());
    return textBuffer(dictionary->nameAt(database->getCEPSNID()));
  }
  default:
    throw QxError(eNotApplicable);
  }
}

QxSmartPtr<QxResBuf> getCvport(QxDbDatabase* database)
{
  if (!tileMode(database)) {
    QxSmartPtr<QxDbObject> active = qxDbActivePaperViewport(database);
    auto* viewport = dynamic_cast<QxDbViewport*>(active.get());
    if (!viewport)
      throw QxError_NotThatKindOfClass(active->classDescriptor(), QxDbViewport::desc());
    return int16Buffer(viewport->number());
  }
  QxDbObjectId active;
  const std::vector<QxDbHandle> handles = qxDbActiveViewportHandles(database, &active);
  const auto found = std::find(handles.begin(), handles.end(), active.handle());
  if (active.isNull() || found == handles.end())
    throw QxError(eNullObjectId);
  return int16Buffer(2 + int(found - handles.begin()));
}

// The file name's separator: its last "/", else its last "\"; -1 when it
// has none.
int lastSeparator(const QxString& fileName)
{
  const int slash = fileName.reverseFind(u'/');
  return slash >= 0 ? slash : fileName.reverseFind(u'\\');
}

QxSmartPtr<QxResBuf> getDwgname(QxDbDatabase* database)
{
  const QxString fileName = database->getFilename();
  return textBuffer(fileName.mid(lastSeparator(fileName) + 1));
}

QxSmartPtr<QxResBuf> getDwgprefix(QxDbDatabase* database)
{
  const QxString fileName = database->getFilename();
  return textBuffer(fileName.left(lastSeparator(fileName) + 1));
}

QxSmartPtr<QxResBuf> getDwgtitled(QxDbDatabase* database)
{
  return int16Buffer(database->getFilename().isEmpty() ? 0 : 1);
}

QxSmartPtr<QxResBuf> getExtmax(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getEXTMAX() : database->getPEXTMAX());
}

QxSmartPtr<QxResBuf> getExtmin(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getEXTMIN() : database->getPEXTMIN());
}

QxSmartPtr<QxResBuf> getInsbase(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getINSBASE() : database->getPINSBASE());
}

QxSmartPtr<QxResBuf> getLimcheck(QxDbDatabase* database)
{
  return int16Buffer(modelSpaceChosen(database) ? database->getLIMCHECK() : database->getPLIMCHECK());
}

QxSmartPtr<QxResBuf> getLimmax(QxDbDatabase* database)
{
  return point2dBuffer(modelSpaceChosen(database) ? database->getLIMMAX() : database->getPLIMMAX());
}

QxSmartPtr<QxResBuf> getLimmin(QxDbDatabase* database)
{
  return point2dBuffer(modelSpaceChosen(database) ? database->getLIMMIN() : database->getPLIMMIN());
}

QxSmartPtr<QxResBuf> getSyscodepage(QxDbDatabase*)
{
  QxRxSystemServices* services = qxSystemServices();
  return int16Buffer(services ? services->systemCodePage() : 0);
}

QxSmartPtr<QxResBuf> getUcsname(QxDbDatabase* database)
{
  const bool model = modelSpaceChosen(database);
  const int ortho = model ? database->getUCSORTHOVIEW() : database->getPUCSORTHOVIEW();
  if (ortho >= 1 && ortho <= 6)
    return int16Buffer(ortho);
  return idBuffer(model ? database->getUCSNAME() : database->getPUCSNAME());
}

QxSmartPtr<QxResBuf> getUcsorg(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getUCSORG() : database->getPUCSORG());
}

QxSmartPtr<QxResBuf> getUcsxdir(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getUCSXDIR() : database->getPUCSXDIR());
}

QxSmartPtr<QxResBuf> getUcsydir(QxDbDatabase* database)
{
  return point3dBuffer(modelSpaceChosen(database) ? database->getUCSYDIR() : database->getPUCSYDIR());
}

QxSmartPtr<QxResBuf> getWorlducs(QxDbDatabase* database)
{
  const bool model = modelSpaceChosen(database);
  const bool world = (model ? database->getUCSORG() : database->getPUCSORG()).isEqualTo(QxGePoint3d(0, 0, 0)) &&
                     (model ? database->getUCSXDIR() : database->getPUCSXDIR()).isEqualTo(QxGePoint3d(1, 0, 0)) &&
                     (model ? database->getUCSYDIR() : database->getPUCSYDIR()).isEqualTo(QxGePoint3d(0, 1, 0));
  return int16Buffer(world ? 1 : 0);
}

QxSmartPtr<QxResBuf> getLoginname(QxDbDatabase*)
{
  for (const char* variable : {"LOGNAME", "USER", "USERNAME"}) {
    if (const char* name = std::getenv(variable))
      return textBuffer(QxString(name));
  }
  return textBuffer(QxString());
}

QxTimeStamp now()
{
  QxTimeStamp stamp;
  stamp.getLocalTime();
  return stamp;
}

QxSmartPtr<QxResBuf> getDate(QxDbDatabase*) { return realBuffer(now().julianDate()); }

// YYYYMMDD before the point, then the hours, minutes and seconds in two
// places each and the milliseconds in three.
QxSmartPtr<QxResBuf> getCdate(QxDbDatabase*)
{
  const QxTimeStamp stamp = now();
  const double date = stamp.year() * 10000.0 + stamp.month() * 100.0 + stamp.day();
  const double time = stamp.hour() / 1e2 + stamp.minute() / 1e4 + stamp.second() / 1e6 + stamp.millisecond() / 1e9;
  return realBuffer(date + time);
}

// The factor of the current annotation scale; 1.0 without one.
QxSmartPtr<QxResBuf> getCannoscalevalue(QxDbDatabase* database)
{
  double factor = 1.0;
  if (auto* scale = dynamic_cast<QxDbAnnotationScale*>(database->getCANNOSCALE().get()))
    scale->scaleFactor(factor);
  return realBuffer(factor);
}

QxSmartPtr<QxResBuf> getAnnoallvisible(QxDbDatabase* database)
{
  if (tileMode(database))
    return int16Buffer(database->getANNOALLVISIBLE() ? 1 : 0);
  return int16Buffer(qxDbOpenOrThrow<QxDbLayout>(qxDbCurrentLayoutId(database))->annoAllVisible() ? 1 : 0);
}

// The current dimension style is annotative when it carries the
// annotative extended data of its class, which the kit's dimension styles
// do not write yet.
QxSmartPtr<QxResBuf> getDimanno(QxDbDatabase*) { return int16Buffer(0); }

QxSmartPtr<QxResBuf> getDimunit(QxDbDatabase* database)
{
  return int16Buffer(qxDbDimUnitFromLunitFrac(database->getDIMLUNIT(), database->getDIMFRAC()));
}

// The named objects dictionary's entry `key`, or the null id.
QxDbObjectId namedObject(QxDbDatabase* database, const char16_t* key)
{
  const QxDbObjectId dictionaryId = database->getNamedObjectsDictionaryId();
  if (dictionaryId.isNull())
    return QxDbObjectId();
  return qxDbOpenOrThrow<QxDbDictionary>(dictionaryId)->getIdAt(QxString(key));
}

QxSmartPtr<QxResBuf> getImageframe(QxDbDatabase* database)
{
  const QxDbObjectId id = namedObject(database, u"ACAD_IMAGE_VARS");
  if (id.isNull())
    return int16Buffer(1);
  openOfClass(id, u"AcDbRasterVariables");
  noSuchOperations();
}

QxSmartPtr<QxResBuf> getFrame(QxDbDatabase* database) { return int16Buffer(database->getFRAME()); }
QxSmartPtr<QxResBuf> getPdfframe(QxDbDatabase* database) { return int16Buffer(database->getPDFFRAME()); }
QxSmartPtr<QxResBuf> getXclipframe(QxDbDatabase* database) { return int16Buffer(database->getXCLIPFRAME()); }
QxSmartPtr<QxResBuf> getDwfframe(QxDbDatabase* database) { return int8Buffer(database->getDWFFRAME()); }
QxSmartPtr<QxResBuf> getDgnframe(QxDbDatabase* database) { return int8Buffer(database->getDGNFRAME()); }
QxSmartPtr<QxResBuf> getWipeoutframe(QxDbDatabase* database) { return int16Buffer(database->getWIPEOUTFRAME()); }
QxSmartPtr<QxResBuf> getPointcloudclipframe(QxDbDatabase* database)
{
  return int16Buffer(database->getPOINTCLOUDCLIPFRAME());
}

// The OLEFRAME variable of the variable dictionary; 2 without one or
// with an empty text.
int oleFrame(QxDbDatabase* database)
{
  std::int32_t value = 2;
  if (QxSmartPtr<QxDbDictionaryVar> variable = database->getDictionaryVar(QxString(u"OLEFRAME"), QxDb::kForRead))
    variable->getIntValue(value);
  return value;
}

QxSmartPtr<QxResBuf> getOleframe(QxDbDatabase* database) { return int8Buffer(oleFrame(database)); }

QxSmartPtr<QxResBuf> getTextstyle(QxDbDatabase* database) { return idBuffer(database->getTEXTSTYLE()); }
QxSmartPtr<QxResBuf> getTextsize(QxDbDatabase* database) { return realBuffer(database->getTEXTSIZE()); }

// The coordinate system of the drawing's geographic data; the kit has no
// geographic data objects yet, so there is none.
QxSmartPtr<QxResBuf> getCgeocs(QxDbDatabase*) { return textBuffer(QxString()); }

QxSmartPtr<QxResBuf> getStudentdrawing(QxDbDatabase* database)
{
  return int16Buffer(database->dbImpl()->studentDrawing ? 1 : 0);
}

// ---- early checks -----------------------------------------------------------------------

using CheckFn = void (*)(QxDbDatabase*, const QxResBuf*, const QxString&);
using StoreFn = void (*)(QxDbDatabase*, const QxResBuf*);

// Integers test their 16 bits taken without sign. (Booleans would test
// the boolean reader's byte against 0..1, which its 0 or 1 always passes.)
void checkZeroOne(QxDbDatabase*, const QxResBuf* value, const QxString& name)
{
  if (static_cast<std::uint16_t>(value->getInt16()) > 1)
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(name, 0, 1));
}

void checkZeroThree(QxDbDatabase*, const QxResBuf* value, const QxString& name)
{
  if (static_cast<std::uint16_t>(value->getInt16()) > 3)
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(name, 0, 3));
}

void checkLayoutEntry(QxDbDatabase* database, const QxResBuf* value, const QxString& name)
{
  QxSysVarCheck::requireLayoutEntry(name, database, value->getObjectId(database));
}

void checkTextStyleEntry(QxDbDatabase* database, const QxResBuf* value, const QxString& name)
{
  QxSysVarCheck::requireTextStyleEntry(name, database, value->getObjectId(database), false);
}

// ---- store steps ------------------------------------------------------------------------

// The change pattern of a setting kept in the active viewport object:
// opened for write when it is not, then changed through its protocol.
// The value is read anew from the caller's buffer.
template <Vp S>
void storeInViewport(QxDbDatabase* database, const QxResBuf* value)
{
  const QxSmartPtr<QxDbObject> viewport = activeViewport(database);
  const QxSmartPtr<QxDbAbstractViewportData> data = viewportData(viewport.get());
  if (!viewport->isWriteEnabled())
    viewport->upgradeOpen();
  QxDbObject* v = viewport.get();
  switch (S) {
  case Vp::Elevation:
    data->setElevation(v, value->getDouble());
    break;
  case Vp::GridMode:
    data->setGridOn(v, value->getInt16() != 0);
    break;
  case Vp::GridUnit: {
    const QxGePoint3d& p = value->getPoint3d();
    data->setGridIncrement(v, QxGeVector2d(p.x, p.y));
    break;
  }
  case Vp::GridDisplay: {
    const std::int16_t bits = value->getInt16();
    data->setGridBoundToLimits(v, (bits & 1) == 0);
    data->setGridAdaptive(v, (bits & 2) != 0);
    data->setGridSubdivisionRestricted(v, (bits & 4) == 0);
    data->setGridFollow(v, (bits & 8) != 0);
    break;
  }
  case Vp::GridMajor:
    data->setGridMajor(v, value->getInt16());
    break;
  case Vp::SnapAng:
    data->setSnapAngle(v, value->getDouble());
    break;
  case Vp::SnapBase: {
    const QxGePoint3d& p = value->getPoint3d();
    data->setSnapBase(v, QxGePoint2d(p.x, p.y));
    break;
  }
  case Vp::SnapIsoPair:
    data->setSnapIsoPair(v, value->getInt16());
    break;
  case Vp::SnapMode:
    data->setSnapOn(v, value->getInt16() != 0);
    break;
  case Vp::SnapStyl:
    data->setIsometricSnap(v, value->getInt16() != 0);
    break;
  case Vp::SnapUnit: {
    const QxGePoint3d& p = value->getPoint3d();
    data->setSnapIncrement(v, QxGeVector2d(p.x, p.y));
    break;
  }
  case Vp::UcsFollow:
    data->setUcsFollow(v, value->getInt16() != 0);
    break;
  case Vp::UcsIcon: {
    const std::int16_t bits = value->getInt16();
    data->setUcsIconVisible(v, (bits & 1) != 0);
    data->setUcsIconAtOrigin(v, (bits & 2) != 0);
    break;
  }
  case Vp::UcsVp:
    data->setUcsPerViewport(v, value->getInt16() != 0);
    break;
  case Vp::DefaultLighting:
    data->setDefaultLightingOn(v, value->getInt16() != 0);
    break;
  case Vp::DefaultLightingType:
    data->setDefaultLightingType(v, value->getInt16());
    break;
  default:
    // Read-only settings, and PERSPECTIVE (qxDbApplyPerspective).
    break;
  }
}

void storeViewCube(QxDbDatabase* database, const QxResBuf*) { requireViewportData(activeViewport(database).get()); }

void storeCtab(QxDbDatabase* database, const QxResBuf* value)
{
  // Making a layout current, by name or by id, is the layout manager's
  // switch, which sets TILEMODE to follow.
  switch (qxDxfCodeType(value->restype())) {
  case kDxfString:
  case kDxfName:
    qxDbMakeLayoutCurrent(database, value->getString());
    return;
  case kDxfHandle:
  case kDxfObjectId:
  case kDxfSoftPointerId:
  case kDxfHardPointerId:
  case kDxfSoftOwnershipId:
  case kDxfHardOwnershipId: {
    const QxDbObjectId id = value->getObjectId(database);
    openOfClass(id, u"QxDbLayout");
    qxDbMakeLayoutCurrent(database, id);
    return;
  }
  default:
    throw QxError(eInvalidInput);
  }
}

void storeInsbase(QxDbDatabase* database, const QxResBuf* value)
{
  const QxGePoint3d point = value->getPoint3d();
  if (modelSpaceChosen(database))
    database->setINSBASE(point);
  else
    database->setPINSBASE(point);
}

void storeLimcheck(QxDbDatabase* database, const QxResBuf* value)
{
  const bool on = value->getInt8() != 0;
  if (modelSpaceChosen(database))
    database->setLIMCHECK(on);
  else
    database->setPLIMCHECK(on);
}

void storeLimmax(QxDbDatabase* database, const QxResBuf* value)
{
  const QxGePoint3d& point = value->getPoint3d();
  if (modelSpaceChosen(database))
    database->setLIMMAX(QxGePoint2d(point.x, point.y));
  else
    database->setPLIMMAX(QxGePoint2d(point.x, point.y));
}

void storeLimmin(QxDbDatabase* database, const QxResBuf* value)
{
  const QxGePoint3d& point = value->getPoint3d();
  if (modelSpaceChosen(database))
    database->setLIMMIN(QxGePoint2d(point.x, point.y));
  else
    database->setPLIMMIN(QxGePoint2d(point.x, point.y));
}

void storeAnnoallvisible(QxDbDatabase* database, const QxResBuf* value)
{
  const bool on = value->getInt16() != 0;
  if (tileMode(database)) {
    database->setANNOALLVISIBLE(on);
    return;
  }
  qxDbOpenOrThrow<QxDbLayout>(qxDbCurrentLayoutId(database), QxDb::kForWrite)->setAnnoAllVisible(on);
}

void storeDimunit(QxDbDatabase* database, const QxResBuf* value)
{
  const std::int16_t v = value->getInt16();
  if (static_cast<std::uint16_t>(v) > 8)
    refuse(u"DIMUNIT", 0, 8);
  database->applyLegacyDimunit(v);
}

// A frame value of 0, 1 or 2; taken without sign in its width.
int frameValue(const QxResBuf* value, const char16_t* name, bool eightBits)
{
  const unsigned v = eightBits ? static_cast<std::uint8_t>(value->getInt8())
                               : static_cast<std::uint16_t>(value->getInt16());
  if (v > 2)
    refuse(name, 0, 2);
  return int(v);
}

void storeFrame(QxDbDatabase* database, const QxResBuf* value)
{
  const int v = frameValue(value, u"FRAME", false);
  qxDbApplyImageFrame(database, value);
  database->setDWFFRAME(static_cast<std::int8_t>(v));
  database->setDGNFRAME(static_cast<std::int8_t>(v));
  database->setPDFFRAME(static_cast<std::int16_t>(v));
  database->setXCLIPFRAME(static_cast<std::int16_t>(v));
  qxDbApplyWipeoutFrame(database, value);
  database->setPOINTCLOUDCLIPFRAME(static_cast<std::int16_t>(v));
  database->setFRAME(static_cast<std::int16_t>(v));
}

void storeDwfframe(QxDbDatabase* database, const QxResBuf* value)
{
  database->setDWFFRAME(static_cast<std::int8_t>(frameValue(value, u"DWFFRAME", true)));
  database->setFRAME(3);
}

void storeDgnframe(QxDbDatabase* database, const QxResBuf* value)
{
  database->setDGNFRAME(static_cast<std::int8_t>(frameValue(value, u"DGNFRAME", true)));
  database->setFRAME(3);
}

void storePdfframe(QxDbDatabase* database, const QxResBuf* value)
{
  database->setPDFFRAME(static_cast<std::int16_t>(frameValue(value, u"PDFFRAME", false)));
  database->setFRAME(3);
}

void storeXclipframe(QxDbDatabase* database, const QxResBuf* value)
{
  database->setXCLIPFRAME(static_cast<std::int16_t>(frameValue(value, u"XCLIPFRAME", false)));
  database->setFRAME(3);
}

void storePointcloudclipframe(QxDbDatabase* database, const QxResBuf* value)
{
  database->setPOINTCLOUDCLIPFRAME(static_cast<std::int16_t>(frameValue(value, u"POINTCLOUDCLIPFRAME", false)));
  database->setFRAME(3);
}

void storeTextstyle(QxDbDatabase* database, const QxResBuf* value)
{
  database->setTEXTSTYLE(value->getObjectId(database));
}

void storeTextsize(QxDbDatabase* database, const QxResBuf* value) { database->setTEXTSIZE(value->getDouble()); }

template <QxDbVsVar V>
void storeVs(QxDbDatabase* database, const QxResBuf* value)
{
  qxDbStoreVisualStyleVar(database, V, value);
}

// ---- the frame --------------------------------------------------------------------------

enum class Compare { ReadOnly, Bool, Int8, Int16, Real, Point2d, Point3d, ObjectId, String };

bool sameValue(QxDbDatabase* database, Compare compare, const QxResBuf& a, const QxResBuf& b)
{
  switch (compare) {
  case Compare::Bool:
    return a.getBool() == b.getBool();
  case Compare::Int8:
    return a.getInt8() == b.getInt8();
  case Compare::Int16:
    return a.getInt16() == b.getInt16();
  case Compare::Real:
    return a.getDouble() == b.getDouble(); // an unordered value is a change
  case Compare::Point2d: {
    const QxGePoint3d& p = a.getPoint3d();
    const QxGePoint3d& q = b.getPoint3d();
    return QxGePoint2d(p.x, p.y).isEqualTo(QxGePoint2d(q.x, q.y));
  }
  case Compare::Point3d:
    return a.getPoint3d().isEqualTo(b.getPoint3d());
  case Compare::ObjectId:
    return !(a.getObjectId(database) != b.getObjectId(database));
  case Compare::String:
    return a.getString().compare(b.getString()) == 0;
  default:
    return false;
  }
}

struct Row {
  const char16_t* name;
  QxSysVarGetFn get;
  Compare compare;
  CheckFn early;
  StoreFn store;
  QxSysVarConvertFn convert;
};

constexpr CheckFn NoCheck = nullptr;
constexpr StoreFn NoStore = nullptr;
constexpr QxSysVarConvertFn NoConvert = nullptr;

constexpr Row kRows[] = {
#define QX_NONHEADER_SYSVAR(Name, Get, Cmp, Early, Store, Convert)                                 \
  {u## #Name, &Get, Compare::Cmp, Early, Store, Convert},
#include "dwg/core/QxDbSysVarNonHeader.def"
#undef QX_NONHEADER_SYSVAR
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

void announce(QxDbDatabase* database, const QxString& name, bool changed)
{
  if (changed)
    database->dbImpl()->notifyHeaderVarChanged(database, name);
  else
    database->dbImpl()->notifyHeaderVarChanging(database, name);
  qxDbAnnounceHeaderVarToEditors(database, name, changed);
}

void runFrame(const Row& row, QxDbDatabase* database, const QxResBuf* value)
{
  // Like every registry entry: nothing to change without a database.
  if (!database)
    return;
  if (!value)
    throw QxError(eNullObjectPointer);
  const QxSmartPtr<QxResBuf> current = row.get(database);
  if (sameValue(database, row.compare, *value, *current))
    return;
  const QxString name(row.name);
  if (row.early)
    row.early(database, value, name);
  database->recordSysVarUndoMarker(name, 1);
  announce(database, name, false);
  row.store(database, value);
  announce(database, name, true);
  database->recordSysVarUndoMarker(name, 0);
}

template <std::size_t Index>
void frameSetter(QxDbDatabase* database, const QxResBuf* value)
{
  runFrame(kRows[Index], database, value);
}

// Without a database there is nothing to read.
template <std::size_t Index>
QxSmartPtr<QxResBuf> guardedGetter(QxDbDatabase* database)
{
  return database ? kRows[Index].get(database) : QxSmartPtr<QxResBuf>();
}

template <std::size_t... Index>
constexpr std::array<QxSysVarSetFn, kRowCount> makeSetters(std::index_sequence<Index...>)
{
  return {{(kRows[Index].compare != Compare::ReadOnly ? &frameSetter<Index> : nullptr)...}};
}

template <std::size_t... Index>
constexpr std::array<QxSysVarGetFn, kRowCount> makeGetters(std::index_sequence<Index...>)
{
  return {{&guardedGetter<Index>...}};
}

constexpr std::array<QxSysVarSetFn, kRowCount> kSetters = makeSetters(std::make_index_sequence<kRowCount>());
constexpr std::array<QxSysVarGetFn, kRowCount> kGetters = makeGetters(std::make_index_sequence<kRowCount>());

} // namespace

// ---- registration -------------------------------------------------------------------------

void qxDbRegisterNonHeaderSysVars()
{
  QxRxDictionary* dictionary = qxDbSysVarDictionary();
  if (!dictionary)
    throw QxError(eNotInitializedYet);
  for (std::size_t i = 0; i < kRowCount; ++i) {
    QxSmartPtr<QxSysVarInfo> info = qxDbNewSysVarInfo();
    info->getter = kGetters[i];
    info->setter = kSetters[i];
    info->converter = kRows[i].convert;
    dictionary->putAt(QxString(kRows[i].name), info.get());
  }
}

// ---- the active viewport and layout -------------------------------------------------------

QxDbObjectId qxDbCurrentLayoutId(QxDbDatabase* database)
{
  const QxDbObjectId blockId = tileMode(database) ? database->getModelSpaceId() : database->getPaperSpaceId();
  return qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId)->layoutId();
}

std::vector<QxDbHandle> qxDbActiveViewportHandles(QxDbDatabase* database, QxDbObjectId* first)
{
  QxSmartPtr<QxDbSymbolTable> table = qxDbOpenOrThrow<QxDbSymbolTable>(database->getViewportTableId());
  std::vector<QxDbHandle> handles;
  QxDbObjectId firstId;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    const QxDbObjectId id = it->getRecordId();
    QxSmartPtr<QxDbObject> object = id.openObject(QxDb::kForRead);
    auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
    if (!record || record->getName().compareNoCase(u"*Active") != 0)
      continue;
    if (firstId.isNull())
      firstId = id;
    handles.push_back(id.handle());
  }
  std::sort(handles.begin(), handles.end());
  if (first)
    *first = firstId;
  return handles;
}

QxSmartPtr<QxDbObject> qxDbActiveViewport(QxDbDatabase* database)
{
  return tileMode(database) ? qxDbActiveModelViewport(database) : qxDbActivePaperViewport(database);
}

// The settings protocol of a viewport object (viewport table record or
// viewport entity).
QxSmartPtr<QxDbAbstractViewportData> qxDbViewportData(const QxDbObject* viewport)
{
  QxRxClass* protocol = registeredClass(u"QxDbAbstractViewportData");
  auto* data = protocol ? static_cast<QxDbAbstractViewportData*>(viewport->queryProtocol(protocol)) : nullptr;
  if (!data)
    throw QxError_NotThatKindOfClass(viewport->classDescriptor(), protocol);
  return QxSmartPtr<QxDbAbstractViewportData>(data, kQxAttach);
}

QxSmartPtr<QxDbObject> qxDbActiveModelViewport(QxDbDatabase* database)
{
  QxSmartPtr<QxDbObject> table = database->getViewportTableId().openObjectOrThrow(QxDb::kForRead);
  QxRxClass* viewportTable = registeredClass(u"AcDbViewportTable");
  if (!isOfClass(table.get(), viewportTable))
    throw QxError_NotThatKindOfClass(table->classDescriptor(), viewportTable);
  QxDbObjectId active;
  qxDbActiveViewportHandles(database, &active);
  return active.openObjectOrThrow(QxDb::kForRead);
}

QxSmartPtr<QxDbObject> qxDbActivePaperViewport(QxDbDatabase* database)
{
  QxSmartPtr<QxDbBlockTableRecord> block =
      qxDbOpenOrThrow<QxDbBlockTableRecord>(database->getPaperSpaceId());
  QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(block->layoutId());
  return layout->currentViewportId().openObjectOrThrow(QxDb::kForRead);
}

void QxSysVarCheck::requireLayoutEntry(const QxString& name, QxDbDatabase* database, const QxDbObjectId& id)
{
  if (!database)
    database = id.database();
  if (!database)
    refuse(name);
  const QxDbObjectId dictionaryId = database->getLayoutDictionaryId(true);
  if (dictionaryId.isNull() || id.isNull() ||
      !qxDbOpenOrThrow<QxDbDictionary>(dictionaryId)->has(id))
    refuse(name);
}

void QxSysVarCheck::requireTextStyleEntry(const QxString& name, QxDbDatabase* database, const QxDbObjectId& id,
                                          bool allowNull)
{
  if (!database)
    database = id.database();
  if (!database)
    refuse(name);
  if (allowNull && id.isNull())
    return;
  if (id.isNull() ||
      !qxDbOpenOrThrow<QxDbSymbolTable>(database->getTextStyleTableId())->has(id))
    refuse(name);
}

// ---- named store steps ---------------------------------------------------------------------

void qxDbSetCurrentViewportNumber(QxDbDatabase* database, const QxResBuf* value)
{
  const std::int16_t n = value->getInt16();
  if (!tileMode(database)) {
    QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(qxDbCurrentLayoutId(database));
    // A paper layout: the layout's viewport of that number becomes active.
    QxDbObjectId chosen;
    for (QxSmartPtr<QxDbObjectIterator> it = layout->newViewportIterator(); !it->done() && chosen.isNull();
         it->step()) {
      QxSmartPtr<QxDbViewport> viewport = qxDbOpenOrThrow<QxDbViewport>(it->objectId());
      if (viewport->number() == n)
        chosen = it->objectId();
    }
    if (chosen.isNull())
      throw QxError_InvalidIndex();
    layout->upgradeOpen();
    layout->setCurrentViewportId(chosen);
    return;
  }
  if (n < 2)
    throw QxError(eInvalidInput);
  QxDbViewportTablePtr table = qxDbOpenOrThrow<QxDbViewportTable>(database->getViewportTableId(), QxDb::kForWrite);
  const std::vector<QxDbHandle> handles = qxDbActiveViewportHandles(database);
  if (std::size_t(n - 2) >= handles.size())
    throw QxError_InvalidIndex();
  table->setActiveViewport(database->getObjectId(handles[std::size_t(n - 2)], false));
}

void qxDbSetCurrentPlotStyleName(QxDbDatabase* database, const QxResBuf* value)
{
  QxString text = value->getString();
  text.makeUpper();
  const bool byColor = text.compare(u"BYCOLOR") == 0;
  if (database->getPSTYLEMODE()) {
    if (!byColor)
      throw QxError(eNotApplicable);
    return;
  }
  if (byColor)
    throw QxError(eNotApplicable);
  if (text.compare(u"BYLAYER") == 0 || text.compare(u"BYBLOCK") == 0) {
    database->setCEPSNTYPE(text.compare(u"BYLAYER") == 0 ? 0 : 1);
    database->setCEPSNID(QxDbObjectId());
    return;
  }
  // A plot style name: an entry of the plot style name dictionary, whose
  // default entry stands for kind 2.
  QxSmartPtr<QxDbDictionaryWithDefault> dictionary =
      qxDbOpenOrThrow<QxDbDictionaryWithDefault>(database->getPlotStyleNameDictionaryId(true), QxDb::kForWrite);
  QxDbObjectId entry = dictionary->getIdAt(text);
  if (!entry.isNull() && entry == dictionary->defaultId()) {
    database->setCEPSNTYPE(2);
    database->setCEPSNID(QxDbObjectId());
    return;
  }
  if (entry.isNull()) {
    QxRxClass* placeholderClass = qxDbBuiltInClass(80);
    if (!placeholderClass)
      throw qxDbClassNotLoadedError("QxDbPlaceHolder");
    const QxRxObjectPtr created = placeholderClass->create();
    auto* placeholder = dynamic_cast<QxDbObject*>(created.get());
    if (!placeholder)
      throw QxError_NotThatKindOfClass(created ? created->classDescriptor() : nullptr, placeholderClass);
    entry = dictionary->setAt(text, placeholder);
  }
  dictionary = nullptr;
  database->setCEPSNTYPE(3);
  database->setCEPSNID(entry);
}

void qxDbApplyGridDisplay(QxDbDatabase* database, const QxResBuf* value)
{
  const std::int16_t v = value->getInt16();
  if (v < 0 || v > 15)
    refuse(u"GRIDDISPLAY", 0, 15);
  storeInViewport<Vp::GridDisplay>(database, value);
}

void qxDbApplyGridMajor(QxDbDatabase* database, const QxResBuf* value)
{
  const std::int16_t v = value->getInt16();
  if (v < 1 || v > 100)
    refuse(u"GRIDMAJOR", 1, 100);
  storeInViewport<Vp::GridMajor>(database, value);
}

void qxDbApplySnapUnit(QxDbDatabase* database, const QxResBuf* value)
{
  const QxGePoint3d& unit = value->getPoint3d();
  if (!(unit.x > 1e-13 && unit.y > 1e-13))
    refuse(QxString(u"SNAPUNIT"));
  storeInViewport<Vp::SnapUnit>(database, value);
}

void qxDbApplyUcsIcon(QxDbDatabase* database, const QxResBuf* value)
{
  // The viewport and its settings come first, then the value.
  viewportData(activeViewport(database).get());
  const std::int16_t v = value->getInt16();
  if (v < 0 || v > 3)
    refuse(u"UCSICON", 0, 3);
  storeInViewport<Vp::UcsIcon>(database, value);
}

void qxDbApplyPerspective(QxDbDatabase* database, const QxResBuf* value)
{
  const QxSmartPtr<QxDbObject> viewport = activeViewport(database);
  // The paper-space viewport of a layout has no perspective.
  if (!tileMode(database)) {
    QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(qxDbCurrentLayoutId(database));
    if (layout->paperSpaceViewportId() == viewport->objectId())
      return;
  }
  if (!viewport->isWriteEnabled())
    viewport->upgradeOpen();
  const QxSmartPtr<QxDbAbstractViewportData> data = viewportData(viewport.get());
  const bool on = value->getInt16() != 0;
  data->setPerspective(viewport.get(), on);
  if (!on)
    return;
  // A perspective view is not drawn in the two-dimensional modes: it
  // takes wireframe.
  if (data->renderMode(viewport.get()) == 0)
    data->setRenderMode(viewport.get(), 1);
  QxSmartPtr<QxDbObject> style = data->viewportVisualStyleId(viewport.get()).openObject(QxDb::kForRead);
  auto* visualStyle = dynamic_cast<QxDbVisualStyle*>(style.get());
  if (visualStyle && visualStyle->type() != 4)
    return;
  style = nullptr;
  QxDbDictionaryPtr styles =
      qxDbOpenOrThrow<QxDbDictionary>(database->getVisualStyleDictionaryId(true));
  const QxDbObjectId wireframe = styles->getIdAt(QxString(u"Wireframe"));
  if (wireframe.isNull())
    throw QxError(eNullObjectId);
  data->attachVisualStyle(viewport.get(), wireframe);
}

void qxDbApplyImageFrame(QxDbDatabase* database, const QxResBuf* value)
{
  // The raster variables object, made when missing, holds the setting.
  const QxDbObjectId id = namedObject(database, u"ACAD_IMAGE_VARS");
  if (id.isNull())
    qxCreateObjectByClassName(QxString(u"AcDbRasterVariables"), QxString());
  else
    openOfClass(id, u"AcDbRasterVariables", QxDb::kForWrite);
  (void)value;
  noSuchOperations();
}

void qxDbApplyWipeoutFrame(QxDbDatabase* database, const QxResBuf* value)
{
  const std::int16_t v = value->getInt16();
  database->setWIPEOUTFRAME(v);
  database->setFRAME(3);
  QxSmartPtr<QxDbObject> variables = qxDbWipeoutVariables(database, true);
  (void)variables;
  noSuchOperations();
}

void qxDbApplyOleFrame(QxDbDatabase* database, const QxResBuf* value)
{
  const int v = frameValue(value, u"OLEFRAME", true);
  if (oleFrame(database) == v)
    return;
  if (v == 2) {
    // The default is never stored: the entry goes.
    const QxDbObjectId variables = namedObject(database, u"AcDbVariableDictionary");
    if (!variables.isNull())
      qxDbOpenOrThrow<QxDbDictionary>(variables, QxDb::kForWrite)->remove(QxString(u"OLEFRAME"));
    return;
  }
  database->getDictionaryVar(QxString(u"OLEFRAME"), QxDb::kForWrite)->setIntValue(v);
}

QxSmartPtr<QxDbObject> qxDbWipeoutVariables(QxDbDatabase* database, bool forWrite)
{
  QxSmartPtr<QxDbDictionary> dictionary =
      qxDbOpenOrThrow<QxDbDictionary>(database->getNamedObjectsDictionaryId());
  QxRxClass* variablesClass = registeredClass(u"AcDbWipeoutVariables");
  const QxDbObjectId id = dictionary->getIdAt(QxString(u"ACAD_WIPEOUT_VARS"));
  QxSmartPtr<QxDbObject> found = id.openObject(forWrite ? QxDb::kForWrite : QxDb::kForRead);
  if (found && isOfClass(found.get(), variablesClass))
    return found;
  if (!forWrite)
    return QxSmartPtr<QxDbObject>();
  QxRxObjectPtr made = qxCreateObjectByClassName(QxString(u"AcDbWipeoutVariables"), QxString());
  auto* object = dynamic_cast<QxDbObject*>(made.get());
  if (!object)
    throw QxError(eNullObjectPointer);
  dictionary->upgradeOpen();
  dictionary->setAt(QxString(u"ACAD_WIPEOUT_VARS"), object);
  return QxSmartPtr<QxDbObject>(object);
}

// ---- converters ---------------------------------------------------------------------------

void convertLayoutName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  qxDbConvertDictionaryEntryValue(database->getLayoutDictionaryId(true), value, direction, nullptr);
}

void convertCurrentUcsName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  if (direction != 0)
    return;
  if (value->restype() == 330) {
    convertSymbolTableName(database->getUCSTableId(), value, direction);
    return;
  }
  const std::int16_t view = value->getInt16();
  value->setRestype(5005);
  static const char16_t* const kViews[] = {u"*TOP*", u"*BOTTOM*", u"*FRONT*", u"*BACK*", u"*LEFT*", u"*RIGHT*"};
  if (view >= 1 && view <= 6)
    value->setString(QxString(kViews[view - 1]));
}
