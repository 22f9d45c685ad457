// The plot style services a drawing context reads: the module that makes,
// loads and saves plot style tables (.ctb and .stb files), the table, its
// styles and the values a style hands out.
#pragma once

#include "runtime/core/QxRxModule.h"
#include "runtime/memory/QxArray.h"
#include "runtime/memory/QxStaticObjects.h"

#include <map>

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

// One named set of output settings.
class QxPsPlotStyle : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyle);

public:
  virtual QxString name() const = 0;
  virtual QxString description() const = 0;
  virtual void getData(QxPsPlotStyleData& data) const = 0;
  // The name the table's name lookups use.
  virtual QxString localizedName() const = 0;
  virtual void setData(const QxPsPlotStyleData& data) = 0;
  virtual void setDescription(const QxString& description) = 0;
  virtual void setName(const QxString& name) = 0;
  // Must not change while the style is in a table: it is the table's key.
  virtual void setLocalizedName(const QxString& name) = 0;
};

using QxPsPlotStylePtr = QxSmartPtr<QxPsPlotStyle>;
using QxPsPlotStyleList = QxArray<QxPsPlotStylePtr>;

// Orders plot style names ignoring case.
struct QxPsNameLess {
  bool operator()(const QxString& a, const QxString& b) const { return a.compareNoCase(b) < 0; }
};
using QxPsPlotStyleNameMap = std::map<QxString, QxPsPlotStylePtr, QxPsNameLess>;

// A table of plot styles: colour-dependent (one style per ACI colour, by
// index) or named (by the plot style name of an entity or layer).
class QxPsPlotStyleTable : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyleTable);

public:
  virtual bool isApplyScaleFactor() const = 0;
  virtual QxString description() const = 0;
  virtual double scaleFactor() const = 0;
  virtual bool isDisplayCustomLineweightUnits() const = 0;
  // Millimetres; eInvalidIndex past the list.
  virtual double lineweightAt(std::uint32_t index) const = 0;
  // The style at a 0-based index (ACI colour n at n - 1 in a
  // colour-dependent table); eInvalidIndex past the list.
  virtual QxPsPlotStylePtr plotStyleAt(std::uint32_t index) const = 0;
  // The style whose localized name is `name`, case ignored, or null.
  virtual QxPsPlotStylePtr findPlotStyle(const QxString& name) const = 0;
  virtual std::uint32_t plotStyleCount() const = 0;
  virtual std::uint32_t lineweightCount() const = 0;
  // Whether the table is colour-dependent.
  virtual bool isAciTableAvailable() const = 0;
  // A new style with the default values under `name` ("Style n" for an
  // empty name, n the style count), added to the table.
  virtual QxPsPlotStylePtr addNewPlotStyle(const QxString& name) = 0;
  // Removes the table's style of the same localized name (eInvalidInput
  // when there is none); answers the style before it in the list, the
  // first style, or null for an empty list.
  virtual QxPsPlotStylePtr removePlotStyle(const QxPsPlotStyle* style) = 0;
  virtual void setDescription(const QxString& description) = 0;
  virtual void setScaleFactor(double factor) = 0;
  virtual void setApplyScaleFactor(bool apply) = 0;
  virtual void setDisplayCustomLineweightUnits(bool display) = 0;
  // eInvalidIndex past the list; the list never grows this way.
  virtual void setLineweightAt(double value, std::uint32_t index) = 0;
  virtual void setLineweights(const QxArray<double>& lineweights) = 0;
  virtual void setAciTableAvailable(bool available) = 0;
  virtual void setPlotStyleList(const QxPsPlotStyleList& styles) = 0;
  // Copies the entries and empties `map`.
  virtual void setNameMap(QxPsPlotStyleNameMap& map) = 0;
  // Files the style under its localized name unless the name is taken, and
  // appends it to the lists either way.
  virtual void addPlotStyle(QxPsPlotStyle* style) = 0;
  // The list by the given names; when one of them names no style, the
  // styles in the order they were added.
  virtual void setAciOrder(const QxArray<QxString>& names) = 0;
  virtual QxPsPlotStyleNameMap nameMap() const = 0;
  virtual QxPsPlotStyleList plotStyleList() const = 0;
};

using QxPsPlotStyleTablePtr = QxSmartPtr<QxPsPlotStyleTable>;

// The "PlotStyleServices" module.
class QxPsPlotStyleServices : public QxRxModule {
  QX_DECLARE_RX_MEMBERS(QxPsPlotStyleServices);

public:
  // An empty table with the default settings.
  virtual QxPsPlotStyleTablePtr createPlotStyleTable() = 0;
  // The table a stream holds, or null when it cannot be read.
  virtual QxPsPlotStyleTablePtr loadPlotStyleTable(QxStreamBuf* stream) = 0;
  virtual void savePlotStyleTable(QxStreamBuf* stream, const QxPsPlotStyleTable* table) = 0;
};
