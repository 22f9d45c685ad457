// The set-plot-settings protocol extension of plot settings (and so of
// layouts): setters that store one field or group of fields as given, with
// no device or paper check, for importers that build page set-ups from
// other formats. Each answers eNullPtr for a null object, else runs the
// write prologue, stores and answers eOk.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxDbPlotSettings;
class QxString;
struct QxGePoint2d;

class QxDbSetPlotSettingsPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbSetPlotSettingsPE);

public:
  // A name ending in ".pc3" (any case) also becomes the plot configuration
  // file dependency.
  virtual QxResult setDeviceName(QxDbPlotSettings* ps, const QxString& name);
  virtual QxResult setLayoutFlags(QxDbPlotSettings* ps, std::uint16_t flags);
  virtual QxResult setMargins(QxDbPlotSettings* ps, double left, double bottom, double right, double top);
  virtual QxResult setPaperSize(QxDbPlotSettings* ps, double width, double height);
  virtual QxResult setMediaName(QxDbPlotSettings* ps, const QxString& name);
  virtual QxResult setPlotOrigin(QxDbPlotSettings* ps, const QxGePoint2d& origin);
  virtual QxResult setPaperUnits(QxDbPlotSettings* ps, std::int16_t units);
  virtual QxResult setPlotRotation(QxDbPlotSettings* ps, std::int16_t rotation);
  virtual QxResult setPlotType(QxDbPlotSettings* ps, std::int16_t type);
  // The corners as given, not reordered.
  virtual QxResult setPlotWindowArea(QxDbPlotSettings* ps, double xmin, double ymin, double xmax, double ymax);
  virtual QxResult setPlotViewId(QxDbPlotSettings* ps, QxDbObjectId viewId);
  virtual QxResult setCustomPrintScale(QxDbPlotSettings* ps, double numerator, double denominator);
  // Also the plot style file dependency, whatever the extension.
  virtual QxResult setStyleSheetName(QxDbPlotSettings* ps, const QxString& name);
  virtual QxResult setStandardScaleType(QxDbPlotSettings* ps, std::int16_t type);
  virtual QxResult setStandardScale(QxDbPlotSettings* ps, double scale);

protected:
  QxDbSetPlotSettingsPE() = default;
};

// Registers the class (eExtendedError when registered already) and attaches
// the shared extension to the plot settings class; the stop detaches and
// unregisters (eNotInitializedYet when not registered).
void qxCreateSetPlotSettingsPEClass();
void qxDeleteSetPlotSettingsPEClass();
