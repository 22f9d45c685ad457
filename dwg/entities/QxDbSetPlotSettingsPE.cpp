#include "dwg/entities/QxDbSetPlotSettingsPE.h"

#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"
#include "runtime/core/QxRxClass.h"

namespace {

// The shared extension object: the interface's own bodies do the work.
class QxDbSetPlotSettingsPEImpl : public QxDbSetPlotSettingsPE {};

QxDbSetPlotSettingsPE* sharedExtension()
{
  static QxStaticRxObject<QxDbSetPlotSettingsPEImpl> extension;
  return &extension;
}

// Runs `store` on the fields of `ps` after its write prologue.
template <class Store>
QxResult store(QxDbPlotSettings* ps, Store storeFields)
{
  if (!ps)
    return eNullPtr;
  ps->requireOpenForWrite();
  storeFields(QxDbPlotSettingsImpl::of(ps));
  return eOk;
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbSetPlotSettingsPE, QxRxObject)

QxResult QxDbSetPlotSettingsPE::setDeviceName(QxDbPlotSettings* ps, const QxString& name)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->setDeviceNameTracked(name, ps->database()); });
}

QxResult QxDbSetPlotSettingsPE::setLayoutFlags(QxDbPlotSettings* ps, std::uint16_t flags)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->layoutFlags = flags; });
}

QxResult QxDbSetPlotSettingsPE::setMargins(QxDbPlotSettings* ps, double left, double bottom, double right, double top)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) {
    p->marginLeft = left;
    p->marginBottom = bottom;
    p->marginRight = right;
    p->marginTop = top;
  });
}

QxResult QxDbSetPlotSettingsPE::setPaperSize(QxDbPlotSettings* ps, double width, double height)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) {
    p->paperWidth = width;
    p->paperHeight = height;
  });
}

QxResult QxDbSetPlotSettingsPE::setMediaName(QxDbPlotSettings* ps, const QxString& name)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->mediaName = name; });
}

QxResult QxDbSetPlotSettingsPE::setPlotOrigin(QxDbPlotSettings* ps, const QxGePoint2d& origin)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->plotOrigin = origin; });
}

QxResult QxDbSetPlotSettingsPE::setPaperUnits(QxDbPlotSettings* ps, std::int16_t units)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->paperUnits = units; });
}

QxResult QxDbSetPlotSettingsPE::setPlotRotation(QxDbPlotSettings* ps, std::int16_t rotation)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->plotRotation = rotation; });
}

QxResult QxDbSetPlotSettingsPE::setPlotType(QxDbPlotSettings* ps, std::int16_t type)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->plotType = type; });
}

QxResult QxDbSetPlotSettingsPE::setPlotWindowArea(QxDbPlotSettings* ps, double xmin, double ymin, double xmax,
                                                  double ymax)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) {
    p->plotWindowMin = QxGePoint2d{xmin, ymin};
    p->plotWindowMax = QxGePoint2d{xmax, ymax};
  });
}

QxResult QxDbSetPlotSettingsPE::setPlotViewId(QxDbPlotSettings* ps, QxDbObjectId viewId)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->plotViewId = viewId; });
}

QxResult QxDbSetPlotSettingsPE::setCustomPrintScale(QxDbPlotSettings* ps, double numerator, double denominator)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) {
    p->customScaleNumerator = numerator;
    p->customScaleDenominator = denominator;
  });
}

QxResult QxDbSetPlotSettingsPE::setStyleSheetName(QxDbPlotSettings* ps, const QxString& name)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->setStyleSheetNameTracked(name, ps->database()); });
}

QxResult QxDbSetPlotSettingsPE::setStandardScaleType(QxDbPlotSettings* ps, std::int16_t type)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->standardScaleType = type; });
}

QxResult QxDbSetPlotSettingsPE::setStandardScale(QxDbPlotSettings* ps, double scale)
{
  return store(ps, [&](QxDbPlotSettingsImpl* p) { p->standardScale = scale; });
}

void qxCreateSetPlotSettingsPEClass()
{
  QxDbSetPlotSettingsPE::rxInit();
  QxDbPlotSettings::desc()->addProtocolExtension(QxDbSetPlotSettingsPE::desc(), sharedExtension());
}

void qxDeleteSetPlotSettingsPEClass()
{
  if (QxDbSetPlotSettingsPE::desc() && QxDbPlotSettings::desc())
    QxDbPlotSettings::desc()->removeProtocolExtension(QxDbSetPlotSettingsPE::desc());
  QxDbSetPlotSettingsPE::rxUninit();
}
