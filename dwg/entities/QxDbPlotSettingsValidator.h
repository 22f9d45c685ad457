// The plot settings validator: the one place where device, paper, scale,
// plot area and rotation of plot settings (and so of every layout) change
// together, checked against a catalogue of devices, their papers and the
// plot style tables that may be used. Without a catalogue extension the
// catalogue holds the device "None" with its built-in papers.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxDbPlotSettings;

// One paper of a device, in the record's units (0 inches, 1 millimetres,
// 2 pixels). A margin of minus infinity has not been asked yet.
struct QxPlotMediaInfo {
  QxPlotMediaInfo();
  QxString canonicalName;
  QxString localeName;
  double width = 0.0;
  double height = 0.0;
  double leftMargin;
  double topMargin;
  double rightMargin;
  double bottomMargin;
  std::int32_t units = 1;
};

class QxDbPlotSettingsValidator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbPlotSettingsValidator);

public:
  // Each takes the plot settings `ps` (eInvalidInput when null), opens it
  // for write and answers a result code.
  virtual QxResult setDeviceName(QxDbPlotSettings* ps, const QxString& deviceName, const QxString& mediaName) = 0;
  virtual QxResult setMediaName(QxDbPlotSettings* ps, const QxString& mediaName) = 0;
  virtual QxResult setPlotOrigin(QxDbPlotSettings* ps, double x, double y) = 0;
  virtual QxResult setPaperUnits(QxDbPlotSettings* ps, int units) = 0;
  virtual QxResult setPlotRotation(QxDbPlotSettings* ps, int rotation) = 0;
  virtual QxResult setPlotCentered(QxDbPlotSettings* ps, bool on) = 0;
  virtual QxResult setPlotType(QxDbPlotSettings* ps, int type) = 0;
  virtual QxResult setPlotWindowArea(QxDbPlotSettings* ps, double x1, double y1, double x2, double y2) = 0;
  // eNoDatabase is thrown, not answered, for plot settings in no database.
  virtual QxResult setPlotViewName(QxDbPlotSettings* ps, const QxString& viewName) = 0;
  virtual QxResult setUseStandardScale(QxDbPlotSettings* ps, bool on) = 0;
  virtual QxResult setCustomPrintScale(QxDbPlotSettings* ps, double paperUnits, double drawingUnits) = 0;
  virtual QxResult setStyleSheetName(QxDbPlotSettings* ps, const QxString& name) = 0;
  virtual QxResult setStandardScaleType(QxDbPlotSettings* ps, int index) = 0;
  virtual QxResult setStandardScale(QxDbPlotSettings* ps, double factor) = 0;
  // The lists append to `names`; the names stay valid until the lists are
  // rebuilt.
  virtual void deviceList(std::vector<const char16_t*>& names) = 0;
  virtual QxResult mediaNameList(QxDbPlotSettings* ps, std::vector<const char16_t*>& names) = 0;
  virtual QxString localeMediaNameAt(QxDbPlotSettings* ps, int index) = 0;
  virtual QxString localeMediaName(QxDbPlotSettings* ps, const QxString& canonicalName) = 0;
  virtual QxResult setClosestMediaName(QxDbPlotSettings* ps, double width, double height, int units,
                                       bool matchPrintableArea) = 0;
  virtual QxResult styleSheetList(std::vector<const char16_t*>& names) = 0;
  // Rebuilds the device and style sheet lists; `ps` may be null.
  virtual void refreshLists(QxDbPlotSettings* ps) = 0;
  virtual QxResult setZoomToPaperOnUpdate(QxDbPlotSettings* ps, bool on) = 0;
  // Back to no device, no paper, scale 1.
  virtual QxResult resetPlotConfig(QxDbPlotSettings* ps) = 0;
  // Recomputes the scale to fit, the paper image origin and a centred
  // plot's origin.
  virtual QxResult updatePlotGeometry(QxDbPlotSettings* ps) = 0;
  virtual QxResult applyMediaName(QxDbPlotSettings* ps, const QxString& mediaName, bool explicitChoice) = 0;

protected:
  QxDbPlotSettingsValidator() = default;
};

// The class catalogue extensions register under (devices, papers, margins
// and style sheets found on the system).
class QxDbPlotSettingsValidatorPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbPlotSettingsValidatorPE);

protected:
  QxDbPlotSettingsValidatorPE() = default;
};

class QxDbPlotSettingsValidatorImpl : public QxDbPlotSettingsValidator {
  QX_DECLARE_RX_MEMBERS(QxDbPlotSettingsValidatorImpl);

public:
  // A new counted validator with an empty catalogue.
  static QxRxObjectPtr pseudoConstructor();

  QxDbPlotSettingsValidatorImpl();
  ~QxDbPlotSettingsValidatorImpl() override;

  QxResult setDeviceName(QxDbPlotSettings* ps, const QxString& deviceName, const QxString& mediaName) override;
  QxResult setMediaName(QxDbPlotSettings* ps, const QxString& mediaName) override;
  QxResult setPlotOrigin(QxDbPlotSettings* ps, double x, double y) override;
  QxResult setPaperUnits(QxDbPlotSettings* ps, int units) override;
  QxResult setPlotRotation(QxDbPlotSettings* ps, int rotation) override;
  QxResult setPlotCentered(QxDbPlotSettings* ps, bool on) override;
  QxResult setPlotType(QxDbPlotSettings* ps, int type) override;
  QxResult setPlotWindowArea(QxDbPlotSettings* ps, double x1, double y1, double x2, double y2) override;
  QxResult setPlotViewName(QxDbPlotSettings* ps, const QxString& viewName) override;
  QxResult setUseStandardScale(QxDbPlotSettings* ps, bool on) override;
  QxResult setCustomPrintScale(QxDbPlotSettings* ps, double paperUnits, double drawingUnits) override;
  QxResult setStyleSheetName(QxDbPlotSettings* ps, const QxString& name) override;
  QxResult setStandardScaleType(QxDbPlotSettings* ps, int index) override;
  QxResult setStandardScale(QxDbPlotSettings* ps, double factor) override;
  void deviceList(std::vector<const char16_t*>& names) override;
  QxResult mediaNameList(QxDbPlotSettings* ps, std::vector<const char16_t*>& names) override;
  QxString localeMediaNameAt(QxDbPlotSettings* ps, int index) override;
  QxString localeMediaName(QxDbPlotSettings* ps, const QxString& canonicalName) override;
  QxResult setClosestMediaName(QxDbPlotSettings* ps, double width, double height, int units,
                               bool matchPrintableArea) override;
  QxResult styleSheetList(std::vector<const char16_t*>& names) override;
  void refreshLists(QxDbPlotSettings* ps) override;
  QxResult setZoomToPaperOnUpdate(QxDbPlotSettings* ps, bool on) override;
  QxResult resetPlotConfig(QxDbPlotSettings* ps) override;
  QxResult updatePlotGeometry(QxDbPlotSettings* ps) override;
  QxResult applyMediaName(QxDbPlotSettings* ps, const QxString& mediaName, bool explicitChoice) override;

  // Lets a test or a host offer style sheets without a catalogue extension.
  void setStyleSheets(const std::vector<QxString>& names);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Number of rows of the standard scale table.
inline constexpr int kQxStandardScaleCount = 35;
