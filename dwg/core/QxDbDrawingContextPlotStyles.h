// The plot style services a drawing context reads: the module that loads
// plot style table files, the table, its styles and the values a style
// hands out.
#pragma once

#include "runtime/core/QxRxModule.h"
#include "runtime/memory/QxStaticObjects.h"

class QxStreamBuf;

// The values of one plot style: colour, colour policy, adaptive linetype,
// screen, physical and virtual pen, linetype, fill, end and join style,
// line pattern size and lineweight.
class QxPsPlotStyleValues : public QxPsPlotStyleData {
public:
  // The values of a missing style: white, colour policy 1, every other
  // field at its default.
  static const QxPsPlotStyleValues& defaults();
};

class QxPsPlotStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyle);

public:
  virtual void getData(QxPsPlotStyleValues& values) const = 0;
};

class QxPsPlotStyleTable : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyleTable);

public:
  // The style at a 0-based index, or null.
  virtual QxSmartPtr<QxPsPlotStyle> plotStyleAt(std::int32_t index) const = 0;
  // The style of a name, or null.
  virtual QxSmartPtr<QxPsPlotStyle> plotStyleByName(const QxString& name) const = 0;
  // The lineweight value at a 0-based index of the table's lineweights.
  virtual double lineweightAt(std::int32_t index) const = 0;
};

// The "PlotStyleServices" module.
class QxPsPlotStyleServices : public QxRxModule {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyleServices);

public:
  // The table a stream holds, or null.
  virtual QxSmartPtr<QxPsPlotStyleTable> loadPlotStyleTable(QxStreamBuf* stream) = 0;
};
