#include "dwg/entities/QxDbPlotSettings.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxFileDependencyManager.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxSystemRegistry.h"

#include <algorithm>

namespace {

QxRxClass* g_plotSettingsClass = nullptr;

QxRxObjectPtr newPlotSettings() { return QxRxObjectPtr(QxDbPlotSettings::createObject()); }

const char16_t* const kTransparencyApp = u"PLOTTRANSPARENCY";

const QxDbPlotSettingsImpl* readable(const QxDbPlotSettings* settings)
{
  return static_cast<const QxDbPlotSettingsImpl*>(settings->requireOpenForRead());
}

QxDbPlotSettingsImpl* writable(const QxDbPlotSettings* settings)
{
  settings->requireOpenForWrite();
  return settings->plotSettingsImpl();
}

} // namespace

// ---- file dependencies ----------------------------------------------------

void QxDbPlotFileDependency::setFileName(const QxString& name, QxDbDatabase* database, bool update)
{
  if (name.isEmpty() && fileName.isEmpty())
    return;
  if (!update) {
    fileName = name;
    registered = true;
    return;
  }
  if (database) {
    if (registered && !fileName.isEmpty())
      qxRemoveFileDependency(database, feature, fileName);
    if (!name.isEmpty())
      qxAddFileDependency(database, feature, name);
    registered = !name.isEmpty();
  }
  fileName = name;
}

void QxDbPlotFileDependency::registerIfNeeded(QxDbDatabase* database)
{
  if (registered || fileName.isEmpty() || !database)
    return;
  qxAddFileDependency(database, feature, fileName);
  registered = true;
}

void QxDbPlotFileDependency::onErase(bool erasing, QxDbDatabase* database)
{
  if (fileName.isEmpty() || !database || registered != erasing)
    return;
  if (erasing)
    qxRemoveFileDependency(database, feature, fileName);
  else
    qxAddFileDependency(database, feature, fileName);
  registered = !erasing;
}

bool qxDbIsPlotConfigName(const QxString& name)
{
  if (name.length() < 4)
    return false;
  QxString tail = name.right(4);
  tail.makeLower();
  return tail == u".pc3";
}

// ---- record ------------------------------------------------------------------

QxDbPlotSettingsImpl::QxDbPlotSettingsImpl() = default;

QxDbPlotSettingsImpl::~QxDbPlotSettingsImpl() = default;

QxDbPlotSettingsImpl* QxDbPlotSettingsImpl::of(const QxDbPlotSettings* settings)
{
  return static_cast<QxDbPlotSettingsImpl*>(settings->impl());
}

bool QxDbPlotSettingsImpl::isModelType() const { return flag(QxDbPlotSettings::kModelType); }

void QxDbPlotSettingsImpl::setDeviceNameTracked(const QxString& name, QxDbDatabase* database)
{
  deviceName = name;
  if (qxDbIsPlotConfigName(name))
    deviceDependency.setFileName(name, database, true);
}

void QxDbPlotSettingsImpl::setStyleSheetNameTracked(const QxString& name, QxDbDatabase* database)
{
  styleSheetName = name;
  styleSheetDependency.setFileName(name, database, true);
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbPlotSettings::desc() { return g_plotSettingsClass; }

QxRxClass* QxDbPlotSettings::classDescriptor() const { return g_plotSettingsClass; }

QxRxObject* QxDbPlotSettings::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_plotSettingsClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbPlotSettings::rxInit()
{
  qxDbRegisterDbxClass(g_plotSettingsClass, QxString(u"AcDbPlotSettings"), QxDbObject::desc(), newPlotSettings, 22,
                       42, 0x8000, u"PLOTSETTINGS", 0);
}

void QxDbPlotSettings::rxUninit() { qxRemoveClassBody(g_plotSettingsClass); }

QxDbPlotSettingsPtr QxDbPlotSettings::createObject()
{
  return QxDbPlotSettingsPtr(new QxDbPlotSettings, kQxAttach);
}

QxDbPlotSettings::QxDbPlotSettings() : QxDbObject(new QxDbPlotSettingsImpl) {}

QxDbPlotSettings::QxDbPlotSettings(QxDbPlotSettingsImpl* impl) : QxDbObject(impl) {}

QxDbPlotSettings::~QxDbPlotSettings() = default;

QxDbPlotSettingsImpl* QxDbPlotSettings::plotSettingsImpl() const { return QxDbPlotSettingsImpl::of(this); }

// ---- getters -----------------------------------------------------------------

QxString QxDbPlotSettings::deviceName() const
{
  const QxString& name = readable(this)->deviceName;
  if (name.compareNoCase(u"none_device") == 0)
    return QxString(u"None");
  return name;
}

QxString QxDbPlotSettings::mediaName() const { return readable(this)->mediaName; }
QxString QxDbPlotSettings::pageSetupName() const { return readable(this)->pageSetupName; }
QxString QxDbPlotSettings::styleSheetName() const { return readable(this)->styleSheetName; }
QxDbObjectId QxDbPlotSettings::plotViewId() const { return readable(this)->plotViewId; }

QxString QxDbPlotSettings::plotViewName() const
{
  const QxDbObjectId viewId = readable(this)->plotViewId;
  if (viewId.isNull())
    return QxString();
  const QxDbObjectPtr view = viewId.openObject(QxDb::kForRead);
  if (!view || !qxDbIsOfDwgClass(view.get(), u"AcDbViewTableRecord"))
    return QxString();
  return qxDbRecordName(viewId);
}

void QxDbPlotSettings::plotWindowArea(double& xMin, double& yMin, double& xMax, double& yMax) const
{
  const QxDbPlotSettingsImpl* p = readable(this);
  xMin = p->plotWindowMin.x;
  yMin = p->plotWindowMin.y;
  xMax = p->plotWindowMax.x;
  yMax = p->plotWindowMax.y;
}

void QxDbPlotSettings::plotOrigin(double& x, double& y) const
{
  const QxDbPlotSettingsImpl* p = readable(this);
  x = p->plotOrigin.x;
  y = p->plotOrigin.y;
}

void QxDbPlotSettings::paperMargins(double& left, double& bottom, double& right, double& top) const
{
  const QxDbPlotSettingsImpl* p = readable(this);
  left = p->marginLeft;
  bottom = p->marginBottom;
  right = p->marginRight;
  top = p->marginTop;
}

double QxDbPlotSettings::marginLeft() const { return readable(this)->marginLeft; }
double QxDbPlotSettings::marginBottom() const { return readable(this)->marginBottom; }
double QxDbPlotSettings::marginRight() const { return readable(this)->marginRight; }
double QxDbPlotSettings::marginTop() const { return readable(this)->marginTop; }

void QxDbPlotSettings::paperSize(double& width, double& height) const
{
  const QxDbPlotSettingsImpl* p = readable(this);
  width = p->paperWidth;
  height = p->paperHeight;
}

void QxDbPlotSettings::customPrintScale(double& numerator, double& denominator) const
{
  const QxDbPlotSettingsImpl* p = readable(this);
  numerator = p->customScaleNumerator;
  denominator = p->customScaleDenominator;
}

double QxDbPlotSettings::standardScale() const { return readable(this)->standardScale; }
std::int16_t QxDbPlotSettings::standardScaleType() const { return readable(this)->standardScaleType; }
std::int16_t QxDbPlotSettings::plotPaperUnits() const { return readable(this)->paperUnits; }
std::int16_t QxDbPlotSettings::plotRotation() const { return readable(this)->plotRotation; }
std::int16_t QxDbPlotSettings::plotType() const { return readable(this)->plotType; }
std::int16_t QxDbPlotSettings::shadePlotMode() const { return readable(this)->shadePlotMode; }
std::int16_t QxDbPlotSettings::shadePlotResLevel() const { return readable(this)->shadePlotResLevel; }
std::int16_t QxDbPlotSettings::shadePlotCustomDpi() const { return readable(this)->shadePlotCustomDpi; }
QxDbObjectId QxDbPlotSettings::shadePlotId() const { return readable(this)->shadePlotId; }
QxGePoint2d QxDbPlotSettings::paperImageOrigin() const { return readable(this)->paperImageOrigin; }
std::uint16_t QxDbPlotSettings::plotLayoutFlags() const { return readable(this)->layoutFlags; }
bool QxDbPlotSettings::isModelType() const { return readable(this)->isModelType(); }
bool QxDbPlotSettings::plotViewportBorders() const { return readable(this)->flag(kPlotViewportBorders); }
bool QxDbPlotSettings::showPlotStyles() const { return readable(this)->flag(kShowPlotStyles); }
bool QxDbPlotSettings::plotCentered() const { return readable(this)->flag(kPlotCentered); }
bool QxDbPlotSettings::plotHidden() const { return readable(this)->flag(kPlotHidden); }
bool QxDbPlotSettings::useStandardScale() const { return readable(this)->flag(kUseStandardScale); }
bool QxDbPlotSettings::plotPlotStyles() const { return readable(this)->flag(kPlotPlotStyles); }
bool QxDbPlotSettings::scaleLineweights() const { return readable(this)->flag(kScaleLineweights); }
bool QxDbPlotSettings::printLineweights() const { return readable(this)->flag(kPrintLineweights); }
bool QxDbPlotSettings::drawViewportsFirst() const { return readable(this)->flag(kDrawViewportsFirst); }

bool QxDbPlotSettings::plotTransparency() const
{
  requireOpenForRead();
  const QxSmartPtr<QxResBuf> data = xData(QxString(kTransparencyApp));
  const QxResBuf* value = data ? data->next() : nullptr;
  return value && value->restype() == 1071 && value->getInt32() == 1;
}

bool QxDbPlotSettings::shadePlotIsWireframe() const
{
  const QxDbObjectId shadeId = readable(this)->shadePlotId;
  const QxDbObjectPtr shade = shadeId.isNull() ? QxDbObjectPtr() : shadeId.openObject(QxDb::kForRead);
  if (!shade)
    return true;
  return qxDbShadePlotIsWireframe(shade.get());
}

bool QxDbPlotSettings::shadePlotIsShaded() const { return !shadePlotIsWireframe(); }

// ---- setters -----------------------------------------------------------------

void QxDbPlotSettings::setModelType(bool modelType) { writable(this)->setFlagBit(kModelType, modelType); }

void QxDbPlotSettings::setPlotHidden(bool plotHidden) { writable(this)->setFlagBit(kPlotHidden, plotHidden); }

void QxDbPlotSettings::setPaperImageOrigin(const QxGePoint2d& origin)
{
  writable(this)->paperImageOrigin = origin;
}

QxResult QxDbPlotSettings::setShadePlot(std::int16_t mode)
{
  if (mode == 4 || mode == 5)
    return eInvalidInput;
  QxDbPlotSettingsImpl* p = writable(this);
  p->shadePlotMode = mode;
  p->shadePlotId = QxDbObjectId();
  return eOk;
}

QxResult QxDbPlotSettings::setShadePlot(std::int16_t mode, QxDbObjectId shadePlotId)
{
  QxDbPlotSettingsImpl* p = writable(this);
  p->shadePlotMode = mode;
  p->shadePlotId = (mode == 4 || mode == 5) ? shadePlotId : QxDbObjectId();
  return eOk;
}

void QxDbPlotSettings::setPlotTransparency(bool on)
{
  if (plotTransparency() == on)
    return;
  requireOpenForWrite();
  if (QxDbDatabase* db = database())
    db->addRegAppIfMissing(QxString(kTransparencyApp));
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
  head->setString(QxString(kTransparencyApp));
  QxSmartPtr<QxResBuf> value = QxResBuf::newRb(1071);
  value->setInt32(on ? 1 : 0);
  head->setNext(value.get());
  setXData(head.get());
}

void QxDbPlotSettings::setPlotViewByName(const QxString& name)
{
  QxDbPlotSettingsImpl* p = writable(this);
  QxDbDatabase* db = database();
  p->plotViewId = db && !name.isEmpty() ? qxDbLookUpRecord(db->getViewTableId(), name) : QxDbObjectId();
}

// ---- copy and hooks ----------------------------------------------------------

void QxDbPlotSettings::copyFrom(const QxRxObject* source)
{
  if (!source)
    throw QxError(eNullObjectPointer);
  const auto* from = dynamic_cast<const QxDbPlotSettings*>(source);
  if (!from)
    throw QxError(eWrongObjectType);
  from->requireOpenForRead();
  QxDbDwgCopyFilerForClone filer(from->database());
  from->writeXDataDwg(&filer);
  from->QxDbObject::dwgOutFields(&filer);
  from->plotSettingsImpl()->dwgOutPlotFields(from, &filer);

  requireOpenForWrite();
  QxDbPlotSettingsImpl* p = plotSettingsImpl();
  if (!p->database())
    p->setDatabase(from->database());
  filer.setDatabase(p->database());
  filer.seek(0, kQxSeekFromStart);
  const QxArray<QxDbObjectId> kept = p->persistentReactors();
  try {
    readXDataDwg(&filer);
    QxDbObject::dwgInFields(&filer);
    p->dwgInPlotFields(this, &filer);
  } catch (...) {
    p->persistentReactors() = kept;
    throw;
  }
  p->persistentReactors() = kept;
  qxDbNotifyCopied(from, this);
}

void QxDbPlotSettings::doClose()
{
  // An erased object closing keeps its entry removed.
  QxDbPlotSettingsImpl* p = plotSettingsImpl();
  if (!objectId().isErased() || objectId().isNull())
    p->deviceDependency.registerIfNeeded(p->database());
  QxDbObject::doClose();
}

QxResult QxDbPlotSettings::doErase(bool erasing)
{
  QxDbPlotSettingsImpl* p = plotSettingsImpl();
  p->deviceDependency.onErase(erasing, p->database());
  return eOk;
}

void QxDbPlotSettings::doTransferIdentityTo(QxDbObject* replacement)
{
  QxDbPlotSettingsImpl* p = plotSettingsImpl();
  p->deviceDependency.onErase(true, p->database());
  QxDbObject::doTransferIdentityTo(replacement);
}
