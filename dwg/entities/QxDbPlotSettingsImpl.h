// The record of a plot settings object. Internal to the kit: the layout's
// record derives from it, and the validator and the set-plot-settings
// protocol extension write its fields directly under the write prologue.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbDatabase;
class QxDbDwgFiler;
class QxDbDxfFiler;
class QxDbPlotSettings;

// One entry of the drawing's file dependency list kept by an object: the
// file name under a feature ("Acad:PlotConfig", "Acad:PlotStyle").
struct QxDbPlotFileDependency {
  explicit QxDbPlotFileDependency(const char16_t* featureName) : feature(featureName) {}

  // Stores `name`; with `update` the entry of the old name goes and one
  // for the new name comes (when not empty) in `database`.
  void setFileName(const QxString& name, QxDbDatabase* database, bool update);
  // Creates the entry when it is not registered and the name is not empty.
  void registerIfNeeded(QxDbDatabase* database);
  // Erasing removes the entry, unerasing creates it again.
  void onErase(bool erasing, QxDbDatabase* database);

  bool registered = false;
  QxString fileName;
  QxString feature;
};

class QxDbPlotSettingsImpl : public QxDbObjectImpl {
public:
  QxDbPlotSettingsImpl();
  ~QxDbPlotSettingsImpl() override;

  static QxDbPlotSettingsImpl* of(const QxDbPlotSettings* settings);

  // Answered from the model-type flag; the layout answers from its block.
  virtual bool isModelType() const;

  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  // The fields after the common object data, as DWG and DXF carry them.
  void dwgInPlotFields(QxDbPlotSettings* object, QxDbDwgFiler* filer);
  void dwgOutPlotFields(const QxDbPlotSettings* object, QxDbDwgFiler* filer) const;
  void dxfInPlotFields(QxDbPlotSettings* object, QxDbDxfFiler* filer);
  void dxfOutPlotFields(const QxDbPlotSettings* object, QxDbDxfFiler* filer) const;

  // The device and plot style names, their file dependencies kept in step.
  void setDeviceNameTracked(const QxString& name, QxDbDatabase* database);
  void setStyleSheetNameTracked(const QxString& name, QxDbDatabase* database);

  bool flag(std::uint16_t bit) const { return (layoutFlags & bit) != 0; }
  void setFlagBit(std::uint16_t bit, bool on)
  {
    layoutFlags = on ? std::uint16_t(layoutFlags | bit) : std::uint16_t(layoutFlags & ~bit);
  }

  QxString pageSetupName;
  QxString deviceName{u"none_device"};
  QxString mediaName;
  QxDbObjectId plotViewId;
  QxString styleSheetName;
  std::uint16_t layoutFlags = 0x2B0;
  double marginLeft = 0.0;
  double marginBottom = 0.0;
  double marginRight = 0.0;
  double marginTop = 0.0;
  double paperWidth = 0.0;
  double paperHeight = 0.0;
  QxGePoint2d plotOrigin;
  QxGePoint2d plotWindowMin;
  QxGePoint2d plotWindowMax;
  double customScaleNumerator = 1.0;
  double customScaleDenominator = 1.0;
  std::int16_t paperUnits = 0;
  std::int16_t plotRotation = 0;
  std::int16_t plotType = 5;
  std::int16_t standardScaleType = 16;
  double standardScale = 1.0;
  QxGePoint2d paperImageOrigin;
  std::int16_t shadePlotMode = 0;
  std::int16_t shadePlotResLevel = 2;
  std::int16_t shadePlotCustomDpi = 300;
  QxDbObjectId shadePlotId;
  // The media last chosen explicitly; never written to a file.
  QxString preferredMediaName;
  QxDbPlotFileDependency deviceDependency{u"Acad:PlotConfig"};
  QxDbPlotFileDependency styleSheetDependency{u"Acad:PlotStyle"};
};

// Whether `name` ends in ".pc3" (any case): a plot configuration file.
bool qxDbIsPlotConfigName(const QxString& name);
