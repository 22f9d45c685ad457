#include "dwg/core/QxDbBaseLayoutPE.h"

#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbSetPlotSettingsPE.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

// The plot settings behind `object` (null stays null) and their DWG setter
// extension.
QxDbPlotSettings* asPlotSettings(QxRxObject* object)
{
  if (!object)
    return nullptr;
  auto* settings = dynamic_cast<QxDbPlotSettings*>(object);
  if (!settings)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbPlotSettings::desc());
  return settings;
}

QxSmartPtr<QxDbSetPlotSettingsPE> setterOf(const QxDbPlotSettings* settings)
{
  const QxRxClass* extensionClass = QxDbSetPlotSettingsPE::desc();
  QxRxObject* answer = nullptr;
  if (extensionClass)
    answer = settings ? settings->queryProtocol(extensionClass)
                      : (QxDbPlotSettings::desc() ? QxDbPlotSettings::desc()->protocolExtension(extensionClass) : nullptr);
  auto* setter = dynamic_cast<QxDbSetPlotSettingsPE*>(answer);
  if (!setter) {
    if (answer)
      answer->releaseReference();
    throw QxError_NotThatKindOfClass(settings ? settings->classDescriptor() : nullptr, extensionClass);
  }
  return QxSmartPtr<QxDbSetPlotSettingsPE>(setter, kQxAttach);
}

// Hands the object to `call` with its setter extension, open for write.
template <class Call>
QxResult setWith(QxRxObject* object, Call call)
{
  QxDbPlotSettings* settings = asPlotSettings(object);
  QxSmartPtr<QxDbSetPlotSettingsPE> setter = setterOf(settings);
  if (settings && !settings->isWriteEnabled())
    settings->upgradeOpen();
  return call(setter.get(), settings);
}

} // namespace

QxDbSetBasePlotSettingsPEImpl& QxDbSetBasePlotSettingsPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbSetBasePlotSettingsPEImpl> extension;
  return extension;
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotConfigurationName(QxRxObject* settings, const QxString& name) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setDeviceName(ps, name); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotLayoutFlags(QxRxObject* settings, std::uint16_t flags) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setLayoutFlags(ps, flags); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setMargins(QxRxObject* settings, double left, double bottom, double right,
                                                   double top) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) {
    return pe->setMargins(ps, left, bottom, right, top);
  });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPaperSize(QxRxObject* settings, double width, double height) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPaperSize(ps, width, height); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setCanonicalMediaName(QxRxObject* settings, const QxString& name) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setMediaName(ps, name); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotOrigin(QxRxObject* settings, const QxGePoint2d& origin) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPlotOrigin(ps, origin); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotPaperUnits(QxRxObject* settings, std::int16_t units) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPaperUnits(ps, units); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotRotation(QxRxObject* settings, std::int16_t rotation) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPlotRotation(ps, rotation); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotType(QxRxObject* settings, std::int16_t type) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPlotType(ps, type); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotWindow(QxRxObject* settings, double xMin, double yMin, double xMax,
                                                      double yMax) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) {
    return pe->setPlotWindowArea(ps, xMin, yMin, xMax, yMax);
  });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setPlotView(QxRxObject* settings, QxDbObjectId viewId) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setPlotViewId(ps, viewId); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setCustomPrintScale(QxRxObject* settings, double numerator,
                                                            double denominator) const
{
  return setWith(settings, [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) {
    return pe->setCustomPrintScale(ps, numerator, denominator);
  });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setCurrentStyleSheet(QxRxObject* settings, const QxString& name) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setStyleSheetName(ps, name); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setStandardScaleType(QxRxObject* settings, std::int16_t type) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setStandardScaleType(ps, type); });
}

QxResult QxDbSetBasePlotSettingsPEImpl::setStandardScaleFactor(QxRxObject* settings, double factor) const
{
  return setWith(settings,
                 [&](QxDbSetPlotSettingsPE* pe, QxDbPlotSettings* ps) { return pe->setStandardScale(ps, factor); });
}
