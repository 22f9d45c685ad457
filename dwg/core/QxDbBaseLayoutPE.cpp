#include "dwg/core/QxDbBaseLayoutPE.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbSetPlotSettingsPE.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

const QxDbLayout& asLayout(const QxRxObject* object)
{
  const auto* layout = dynamic_cast<const QxDbLayout*>(object);
  if (!layout)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbLayout::desc());
  return *layout;
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBaseLayoutPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxBaseLayoutPEImpl, QxDbBaseLayoutPE)
QX_DEFINE_RX_MEMBERS(QxDbSetBasePlotSettingsPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxSetBasePlotSettingsPEImpl, QxDbSetBasePlotSettingsPE)

// ---- shared defaults

QxResult QxBaseLayoutPEImpl::plotTypeChecked(const QxRxObject* layout, std::int16_t& type) const
{
  try {
    type = plotType(layout);
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

QxResult QxBaseLayoutPEImpl::plotWithPlotStylesChecked(const QxRxObject* layout, bool& on) const
{
  try {
    on = plotWithPlotStyles(layout);
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

// ---- DWG layouts

QxDbBaseLayoutPEImpl& QxDbBaseLayoutPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseLayoutPEImpl> extension;
  return extension;
}

QxString QxDbBaseLayoutPEImpl::layoutName(const QxRxObject* layout) const { return asLayout(layout).getLayoutName(); }

bool QxDbBaseLayoutPEImpl::isModelLayout(const QxRxObject* layout) const
{
  const QxDbLayout& l = asLayout(layout);
  QxDbDatabase* db = l.database();
  return db && !l.getBlockTableRecordId().isNull() && l.getBlockTableRecordId() == db->getModelSpaceId();
}

bool QxDbBaseLayoutPEImpl::printLineweights(const QxRxObject* layout) const
{
  return asLayout(layout).printLineweights();
}

bool QxDbBaseLayoutPEImpl::showPlotStyles(const QxRxObject* layout) const { return asLayout(layout).showPlotStyles(); }

QxString QxDbBaseLayoutPEImpl::paperSizeName(const QxRxObject* layout) const { return asLayout(layout).mediaName(); }

void QxDbBaseLayoutPEImpl::paperSize(const QxRxObject* layout, double& width, double& height) const
{
  asLayout(layout).paperSize(width, height);
}

std::int16_t QxDbBaseLayoutPEImpl::plotRotation(const QxRxObject* layout) const
{
  return asLayout(layout).plotRotation();
}

double QxDbBaseLayoutPEImpl::topMargin(const QxRxObject* layout) const { return asLayout(layout).marginTop(); }
double QxDbBaseLayoutPEImpl::rightMargin(const QxRxObject* layout) const { return asLayout(layout).marginRight(); }
double QxDbBaseLayoutPEImpl::bottomMargin(const QxRxObject* layout) const { return asLayout(layout).marginBottom(); }
double QxDbBaseLayoutPEImpl::leftMargin(const QxRxObject* layout) const { return asLayout(layout).marginLeft(); }

bool QxDbBaseLayoutPEImpl::overallViewportIsNull(const QxRxObject* layout) const
{
  const QxDbObjectId first = asLayout(layout).overallViewportId();
  return first.isNull() || first.isErased() || !first.isValid();
}

QxResult QxDbBaseLayoutPEImpl::blockExtents(const QxRxObject* layout, QxGeExtents3d& extents) const
{
  const QxDbObjectPtr block = asLayout(layout).getBlockTableRecordId().openObject(QxDb::kForRead);
  if (!block)
    return eInvalidExtents;
  return block->geometricExtents(extents);
}

bool QxDbBaseLayoutPEImpl::useStandardScale(const QxRxObject* layout) const
{
  return asLayout(layout).useStandardScale();
}

void QxDbBaseLayoutPEImpl::standardScaleFactor(const QxRxObject* layout, double& factor) const
{
  factor = asLayout(layout).standardScale();
}

void QxDbBaseLayoutPEImpl::customPrintScale(const QxRxObject* layout, double& numerator, double& denominator) const
{
  asLayout(layout).customPrintScale(numerator, denominator);
}

std::int16_t QxDbBaseLayoutPEImpl::plotType(const QxRxObject* layout) const { return asLayout(layout).plotType(); }

QxString QxDbBaseLayoutPEImpl::plotViewName(const QxRxObject* layout) const
{
  return asLayout(layout).plotViewName();
}

void QxDbBaseLayoutPEImpl::plotWindow(const QxRxObject* layout, double& xMin, double& yMin, double& xMax,
                                      double& yMax) const
{
  asLayout(layout).plotWindowArea(xMin, yMin, xMax, yMax);
}

void QxDbBaseLayoutPEImpl::plotOrigin(const QxRxObject* layout, double& x, double& y) const
{
  asLayout(layout).plotOrigin(x, y);
}

void QxDbBaseLayoutPEImpl::plotPaperSize(const QxRxObject* layout, double& width, double& height) const
{
  paperSize(layout, width, height);
}

bool QxDbBaseLayoutPEImpl::plotWithPlotStyles(const QxRxObject* layout) const
{
  return asLayout(layout).plotPlotStyles();
}

QxDbObjectId QxDbBaseLayoutPEImpl::layoutBlockId(const QxRxObject* layout) const
{
  return asLayout(layout).getBlockTableRecordId();
}

bool QxDbBaseLayoutPEImpl::paperLinetypeScaling(const QxRxObject* layout) const
{
  return (asLayout(layout).layoutOptions() & 1) != 0;
}

bool QxDbBaseLayoutPEImpl::layoutExtents(const QxRxObject* layout, QxGePoint3d& minimum, QxGePoint3d& maximum) const
{
  if (isModelLayout(layout)) {
    QxDbDatabase* db = asLayout(layout).database();
    minimum = db->getEXTMIN();
    maximum = db->getEXTMAX();
  } else {
    minimum = asLayout(layout).getExtMin();
    maximum = asLayout(layout).getExtMax();
  }
  return maximum.x >= minimum.x && maximum.y >= minimum.y && maximum.z >= minimum.z;
}

QxResult QxDbBaseLayoutPEImpl::standardScaleType(const QxRxObject* layout, std::int16_t& type) const
{
  type = asLayout(layout).standardScaleType();
  return eOk;
}
