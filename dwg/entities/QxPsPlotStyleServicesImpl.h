// The plot style services module ("PlotStyleServices"): makes plot style
// tables and reads and writes them as .ctb and .stb files (a 48-byte
// header line, three 32-bit fields and the zlib-compressed settings text).
#pragma once

#include "dwg/core/QxDbDrawingContextPlotStyles.h"

class QxPsPlotStyleServicesImpl : public QxPsPlotStyleServices {
public:
  // Records this module as the current instance, which every table keeps
  // loaded; uninitApp clears the record.
  void initApp() override;
  void uninitApp() override;

  QxPsPlotStyleTablePtr createPlotStyleTable() override;
  QxPsPlotStyleTablePtr loadPlotStyleTable(QxStreamBuf* stream) override;
  // The stream must stand at its start.
  void savePlotStyleTable(QxStreamBuf* stream, const QxPsPlotStyleTable* table) override;
};

inline constexpr const char16_t* kQxPsPlotStyleServicesName = u"PlotStyleServices";
// The module's creation function and its row of the static module map.
QxRxModule* qxPsPlotStyleServicesCreate(const QxString& name);
inline constexpr QxStaticModuleMapEntry kQxPsPlotStyleServicesRow = {kQxPsPlotStyleServicesName,
                                                                     &qxPsPlotStyleServicesCreate};
// The started module, or null.
QxSmartPtr<QxRxModule> qxPsCurrentPlotStyleServices();

// The settings text of a table, as files hold it before compression.
std::string qxPsPlotStyleTableText(const QxPsPlotStyleTable* table);
// Fills `table` (new and empty) from a settings text.
void qxPsParsePlotStyleTableText(const std::string& text, QxPsPlotStyleTable* table);
