// The plot style table and style objects of the plot style services.
#pragma once

#include "dwg/core/QxDbDrawingContextPlotStyles.h"

class QxPsPlotStyleImpl : public QxPsPlotStyle {
public:
  QxString name() const override { return name_; }
  QxString description() const override { return description_; }
  void getData(QxPsPlotStyleData& data) const override { data = data_; }
  QxString localizedName() const override { return localizedName_; }
  void setData(const QxPsPlotStyleData& data) override { data_ = data; }
  void setDescription(const QxString& description) override { description_ = description; }
  void setName(const QxString& name) override { name_ = name; }
  void setLocalizedName(const QxString& name) override { localizedName_ = name; }

  // A new style with the default values.
  static QxPsPlotStylePtr createObject();

private:
  QxString description_;
  QxString name_;
  QxString localizedName_;
  QxPsPlotStyleData data_;
};

class QxPsPlotStyleTableImpl : public QxPsPlotStyleTable {
public:
  enum Flags : std::uint8_t {
    kApplyScaleFactor = 0x1,
    kDisplayCustomLineweightUnits = 0x2,
    kAciTableAvailable = 0x4,
  };

  QxPsPlotStyleTableImpl();
  ~QxPsPlotStyleTableImpl() override;

  // A new empty table with the default settings and lineweights.
  static QxPsPlotStyleTablePtr createObject();

  // A new table with the settings, lineweights, name map and list of this
  // one; both refer to the same style objects.
  QxRxObjectPtr cloneObject() const override;
  // The same from another table; QxError_NotThatKindOfClass otherwise.
  void copyContentsFrom(const QxRxObject* other) override;
  void copyFrom(const QxPsPlotStyleTable* other);

  bool isApplyScaleFactor() const override { return flags_ & kApplyScaleFactor; }
  QxString description() const override { return description_; }
  double scaleFactor() const override { return scaleFactor_; }
  bool isDisplayCustomLineweightUnits() const override { return flags_ & kDisplayCustomLineweightUnits; }
  double lineweightAt(std::uint32_t index) const override;
  QxPsPlotStylePtr plotStyleAt(std::uint32_t index) const override;
  QxPsPlotStylePtr findPlotStyle(const QxString& name) const override;
  std::uint32_t plotStyleCount() const override { return indexed_.length(); }
  std::uint32_t lineweightCount() const override { return lineweights_.length(); }
  bool isAciTableAvailable() const override { return flags_ & kAciTableAvailable; }
  QxPsPlotStylePtr addNewPlotStyle(const QxString& name) override;
  QxPsPlotStylePtr removePlotStyle(const QxPsPlotStyle* style) override;
  void setDescription(const QxString& description) override { description_ = description; }
  void setScaleFactor(double factor) override { scaleFactor_ = factor; }
  void setApplyScaleFactor(bool apply) override { setFlag(kApplyScaleFactor, apply); }
  void setDisplayCustomLineweightUnits(bool display) override { setFlag(kDisplayCustomLineweightUnits, display); }
  void setLineweightAt(double value, std::uint32_t index) override;
  void setLineweights(const QxArray<double>& lineweights) override { lineweights_ = lineweights; }
  void setAciTableAvailable(bool available) override { setFlag(kAciTableAvailable, available); }
  void setPlotStyleList(const QxPsPlotStyleList& styles) override { indexed_ = styles; }
  void setNameMap(QxPsPlotStyleNameMap& map) override;
  void addPlotStyle(QxPsPlotStyle* style) override;
  void setAciOrder(const QxArray<QxString>& names) override;
  QxPsPlotStyleNameMap nameMap() const override { return names_; }
  QxPsPlotStyleList plotStyleList() const override { return indexed_; }

private:
  void setFlag(std::uint8_t bit, bool on) { flags_ = static_cast<std::uint8_t>(on ? flags_ | bit : flags_ & ~bit); }

  QxString description_;
  double scaleFactor_ = 0.0;
  std::uint8_t flags_ = 0;
  QxArray<double> lineweights_;
  QxPsPlotStyleNameMap names_;
  // What plotStyleAt serves (ACI order in a colour-dependent table).
  QxPsPlotStyleList indexed_;
  // Every style in the order of adding: the fallback of setAciOrder.
  QxPsPlotStyleList added_;
  // Keeps the plot style services loaded while the table lives.
  QxSmartPtr<QxRxModule> services_;
};
