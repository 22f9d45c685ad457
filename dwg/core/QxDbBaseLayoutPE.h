// How format-independent code reads a layout's page set-up and changes it:
// the layout protocol extension (read side) and the base plot-settings
// protocol extension (write side), with their DWG implementations.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxGeExtents3d;
class QxString;
struct QxGePoint2d;
struct QxGePoint3d;

class QxDbBaseLayoutPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseLayoutPE);

public:
  virtual QxString layoutName(const QxRxObject* layout) const = 0;
  virtual bool isModelLayout(const QxRxObject* layout) const = 0;
  virtual bool printLineweights(const QxRxObject* layout) const = 0;
  virtual bool showPlotStyles(const QxRxObject* layout) const = 0;
  virtual QxString paperSizeName(const QxRxObject* layout) const = 0;
  virtual void paperSize(const QxRxObject* layout, double& width, double& height) const = 0;
  virtual std::int16_t plotRotation(const QxRxObject* layout) const = 0;
  virtual double topMargin(const QxRxObject* layout) const = 0;
  virtual double rightMargin(const QxRxObject* layout) const = 0;
  virtual double bottomMargin(const QxRxObject* layout) const = 0;
  virtual double leftMargin(const QxRxObject* layout) const = 0;
  virtual bool overallViewportIsNull(const QxRxObject* layout) const = 0;
  virtual QxResult blockExtents(const QxRxObject* layout, QxGeExtents3d& extents) const = 0;
  virtual bool useStandardScale(const QxRxObject* layout) const = 0;
  virtual void standardScaleFactor(const QxRxObject* layout, double& factor) const = 0;
  virtual void customPrintScale(const QxRxObject* layout, double& numerator, double& denominator) const = 0;
  virtual std::int16_t plotType(const QxRxObject* layout) const = 0;
  // plotType as a result code: a kit error becomes its code and leaves
  // `type` untouched.
  virtual QxResult plotTypeChecked(const QxRxObject* layout, std::int16_t& type) const = 0;
  virtual QxString plotViewName(const QxRxObject* layout) const = 0;
  virtual void plotWindow(const QxRxObject* layout, double& xMin, double& yMin, double& xMax,
                          double& yMax) const = 0;
  virtual void plotOrigin(const QxRxObject* layout, double& x, double& y) const = 0;
  virtual void plotPaperSize(const QxRxObject* layout, double& width, double& height) const = 0;
  virtual bool plotWithPlotStyles(const QxRxObject* layout) const = 0;
  virtual QxResult plotWithPlotStylesChecked(const QxRxObject* layout, bool& on) const = 0;
  virtual QxDbObjectId layoutBlockId(const QxRxObject* layout) const = 0;
  virtual bool paperLinetypeScaling(const QxRxObject* layout) const = 0;
  // True when the extents found are not turned the wrong way.
  virtual bool layoutExtents(const QxRxObject* layout, QxGePoint3d& minimum, QxGePoint3d& maximum) const = 0;
  virtual QxResult standardScaleType(const QxRxObject* layout, std::int16_t& type) const = 0;

protected:
  QxDbBaseLayoutPE() = default;
};

// Defaults shared by the layout extensions of every format: the checked
// forms of plotType and plotWithPlotStyles.
class QxBaseLayoutPEImpl : public QxDbBaseLayoutPE {
  QX_DECLARE_RX_MEMBERS(QxBaseLayoutPEImpl);

public:
  QxResult plotTypeChecked(const QxRxObject* layout, std::int16_t& type) const override;
  QxResult plotWithPlotStylesChecked(const QxRxObject* layout, bool& on) const override;
};

// The extension of DWG layouts; an object that is no layout throws
// eNotThatKindOfClass. Values come as stored, unconverted.
class QxDbBaseLayoutPEImpl : public QxBaseLayoutPEImpl {
public:
  static QxDbBaseLayoutPEImpl& instance();

  QxString layoutName(const QxRxObject* layout) const override;
  // The layout's block is the model-space block of its database.
  bool isModelLayout(const QxRxObject* layout) const override;
  bool printLineweights(const QxRxObject* layout) const override;
  bool showPlotStyles(const QxRxObject* layout) const override;
  QxString paperSizeName(const QxRxObject* layout) const override;
  void paperSize(const QxRxObject* layout, double& width, double& height) const override;
  std::int16_t plotRotation(const QxRxObject* layout) const override;
  double topMargin(const QxRxObject* layout) const override;
  double rightMargin(const QxRxObject* layout) const override;
  double bottomMargin(const QxRxObject* layout) const override;
  double leftMargin(const QxRxObject* layout) const override;
  // True without viewports, or when the first one is null, erased or not
  // bound to an object.
  bool overallViewportIsNull(const QxRxObject* layout) const override;
  // The extents of the layout's block; eInvalidExtents for a block
  // without any (or a block that does not open).
  QxResult blockExtents(const QxRxObject* layout, QxGeExtents3d& extents) const override;
  bool useStandardScale(const QxRxObject* layout) const override;
  void standardScaleFactor(const QxRxObject* layout, double& factor) const override;
  void customPrintScale(const QxRxObject* layout, double& numerator, double& denominator) const override;
  std::int16_t plotType(const QxRxObject* layout) const override;
  QxString plotViewName(const QxRxObject* layout) const override;
  void plotWindow(const QxRxObject* layout, double& xMin, double& yMin, double& xMax, double& yMax) const override;
  void plotOrigin(const QxRxObject* layout, double& x, double& y) const override;
  void plotPaperSize(const QxRxObject* layout, double& width, double& height) const override;
  bool plotWithPlotStyles(const QxRxObject* layout) const override;
  QxDbObjectId layoutBlockId(const QxRxObject* layout) const override;
  bool paperLinetypeScaling(const QxRxObject* layout) const override;
  // The model layout of a database takes EXTMIN/EXTMAX, any other layout
  // its own extents.
  bool layoutExtents(const QxRxObject* layout, QxGePoint3d& minimum, QxGePoint3d& maximum) const override;
  QxResult standardScaleType(const QxRxObject* layout, std::int16_t& type) const override;
};

class QxDbSetBasePlotSettingsPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbSetBasePlotSettingsPE);

public:
  virtual QxResult setPlotConfigurationName(QxRxObject* settings, const QxString& name) const = 0;
  virtual QxResult setPlotLayoutFlags(QxRxObject* settings, std::uint16_t flags) const = 0;
  virtual QxResult setMargins(QxRxObject* settings, double left, double bottom, double right, double top) const = 0;
  virtual QxResult setPaperSize(QxRxObject* settings, double width, double height) const = 0;
  virtual QxResult setCanonicalMediaName(QxRxObject* settings, const QxString& name) const = 0;
  virtual QxResult setPlotOrigin(QxRxObject* settings, const QxGePoint2d& origin) const = 0;
  virtual QxResult setPlotPaperUnits(QxRxObject* settings, std::int16_t units) const = 0;
  virtual QxResult setPlotRotation(QxRxObject* settings, std::int16_t rotation) const = 0;
  virtual QxResult setPlotType(QxRxObject* settings, std::int16_t type) const = 0;
  virtual QxResult setPlotWindow(QxRxObject* settings, double xMin, double yMin, double xMax,
                                 double yMax) const = 0;
  virtual QxResult setPlotView(QxRxObject* settings, QxDbObjectId viewId) const = 0;
  virtual QxResult setCustomPrintScale(QxRxObject* settings, double numerator, double denominator) const = 0;
  virtual QxResult setCurrentStyleSheet(QxRxObject* settings, const QxString& name) const = 0;
  virtual QxResult setStandardScaleType(QxRxObject* settings, std::int16_t type) const = 0;
  virtual QxResult setStandardScaleFactor(QxRxObject* settings, double factor) const = 0;

protected:
  QxDbSetBasePlotSettingsPE() = default;
};

// The shared base of the plot-settings write extensions of every format.
class QxSetBasePlotSettingsPEImpl : public QxDbSetBasePlotSettingsPE {
  QX_DECLARE_RX_MEMBERS(QxSetBasePlotSettingsPEImpl);

public:
};

// The write extension of DWG plot settings and layouts: each call reopens
// the object for write when it is only open for read and hands the values
// to the DWG setter extension of the object. A null object answers
// eNullPtr; an object that is no plot settings throws eNotThatKindOfClass.
class QxDbSetBasePlotSettingsPEImpl : public QxSetBasePlotSettingsPEImpl {
public:
  static QxDbSetBasePlotSettingsPEImpl& instance();

  QxResult setPlotConfigurationName(QxRxObject* settings, const QxString& name) const override;
  QxResult setPlotLayoutFlags(QxRxObject* settings, std::uint16_t flags) const override;
  QxResult setMargins(QxRxObject* settings, double left, double bottom, double right, double top) const override;
  QxResult setPaperSize(QxRxObject* settings, double width, double height) const override;
  QxResult setCanonicalMediaName(QxRxObject* settings, const QxString& name) const override;
  QxResult setPlotOrigin(QxRxObject* settings, const QxGePoint2d& origin) const override;
  QxResult setPlotPaperUnits(QxRxObject* settings, std::int16_t units) const override;
  QxResult setPlotRotation(QxRxObject* settings, std::int16_t rotation) const override;
  QxResult setPlotType(QxRxObject* settings, std::int16_t type) const override;
  QxResult setPlotWindow(QxRxObject* settings, double xMin, double yMin, double xMax, double yMax) const override;
  QxResult setPlotView(QxRxObject* settings, QxDbObjectId viewId) const override;
  QxResult setCustomPrintScale(QxRxObject* settings, double numerator, double denominator) const override;
  QxResult setCurrentStyleSheet(QxRxObject* settings, const QxString& name) const override;
  QxResult setStandardScaleType(QxRxObject* settings, std::int16_t type) const override;
  QxResult setStandardScaleFactor(QxRxObject* settings, double factor) const override;
};
