// QxDbPlotSettings: how a sheet is plotted (a page setup): device, paper
// and margins, plot area, scale, rotation, plot style table and shade-plot
// settings. Every layout is one. The object keeps and files the values and
// keeps the drawing's file dependencies in step with the device and plot
// style names; checking values against real devices is the validator's.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

class QxDbPlotSettingsImpl;
struct QxGePoint2d;

using QxDbPlotSettingsPtr = QxSmartPtr<class QxDbPlotSettings>;

class QxDbPlotSettings : public QxDbObject {
public:
  // Bits of the plot layout flags (DXF group 70).
  enum PlotLayoutFlags : std::uint16_t {
    kPlotViewportBorders = 0x1,
    kShowPlotStyles = 0x2,
    kPlotCentered = 0x4,
    kPlotHidden = 0x8,
    kUseStandardScale = 0x10,
    kPlotPlotStyles = 0x20,
    kScaleLineweights = 0x40,
    kPrintLineweights = 0x80,
    kDrawViewportsFirst = 0x200,
    kModelType = 0x400,
  };

  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbPlotSettings" (DXF name "PLOTSETTINGS") below the
  // object class; eExtendedError when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  static QxDbPlotSettingsPtr createObject();
  QxDbPlotSettings();
  ~QxDbPlotSettings() override;

  // Getters; each needs the object open for read (eNotOpenForRead).
  // The device name; "none_device" in any case comes back as "None".
  QxString deviceName() const;
  QxString mediaName() const;
  QxString pageSetupName() const;
  QxString styleSheetName() const;
  QxDbObjectId plotViewId() const;
  // The name of the plot view record; empty when there is none.
  QxString plotViewName() const;
  void plotWindowArea(double& xMin, double& yMin, double& xMax, double& yMax) const;
  void plotOrigin(double& x, double& y) const;
  void paperMargins(double& left, double& bottom, double& right, double& top) const;
  double marginLeft() const;
  double marginBottom() const;
  double marginRight() const;
  double marginTop() const;
  void paperSize(double& width, double& height) const;
  void customPrintScale(double& numerator, double& denominator) const;
  double standardScale() const;
  std::int16_t standardScaleType() const;
  std::int16_t plotPaperUnits() const;
  std::int16_t plotRotation() const;
  std::int16_t plotType() const;
  std::int16_t shadePlotMode() const;
  std::int16_t shadePlotResLevel() const;
  std::int16_t shadePlotCustomDpi() const;
  QxDbObjectId shadePlotId() const;
  QxGePoint2d paperImageOrigin() const;
  std::uint16_t plotLayoutFlags() const;
  bool isModelType() const;
  bool plotViewportBorders() const;
  bool showPlotStyles() const;
  bool plotCentered() const;
  bool plotHidden() const;
  bool useStandardScale() const;
  bool plotPlotStyles() const;
  bool scaleLineweights() const;
  bool printLineweights() const;
  bool drawViewportsFirst() const;
  // True when the "PLOTTRANSPARENCY" XData holds 1.
  bool plotTransparency() const;
  // True when the shade plot object is missing or draws as wireframe (a
  // visual style of a wireframe kind); false for render settings.
  // QxError_NotThatKindOfClass for an object of another class.
  bool shadePlotIsWireframe() const;
  bool shadePlotIsShaded() const;

  // Setters kept on the object; each needs it open for write.
  void setModelType(bool modelType);
  void setPlotHidden(bool plotHidden);
  void setPaperImageOrigin(const QxGePoint2d& origin);
  // Modes 4 and 5 need an object: eInvalidInput and no change. Any other
  // mode is stored with the object cleared.
  QxResult setShadePlot(std::int16_t mode);
  // Stores the mode; the object is kept only for modes 4 and 5.
  QxResult setShadePlot(std::int16_t mode, QxDbObjectId shadePlotId);
  // Registers "PLOTTRANSPARENCY" and keeps the value as its XData.
  void setPlotTransparency(bool on);
  // The record of `name` in the view table, null when there is none.
  void setPlotViewByName(const QxString& name);

  // Copies the plot settings part of another plot settings object (a
  // layout copied from plain plot settings keeps its own layout data).
  // eNullObjectPointer, eWrongObjectType for other classes.
  void copyFrom(const QxRxObject* source) override;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbPlotSettingsImpl* plotSettingsImpl() const;

protected:
  explicit QxDbPlotSettings(QxDbPlotSettingsImpl* impl);

  // The device's file dependency follows close, erase and hand-over.
  void doClose() override;
  QxResult doErase(bool erasing) override;
  void doTransferIdentityTo(QxDbObject* replacement) override;
};
