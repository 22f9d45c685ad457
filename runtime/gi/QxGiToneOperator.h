// Tone operator parameters of a view and their photographic-exposure form.
// Range-checked setters answer false and keep the old value. The objects
// copy by assignment (every field, no range checks) and compare exactly.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <cstdint>

class QxGiToneOperatorParameters : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiToneOperatorParameters);

public:
  enum ExteriorDaylightMode : std::uint32_t {
    kDaylightOff = 0,
    kDaylightOn = 1,
    kDaylightAuto = 2,
  };

  QxGiToneOperatorParameters();
  QxGiToneOperatorParameters(const QxGiToneOperatorParameters& other);
  QxGiToneOperatorParameters& operator=(const QxGiToneOperatorParameters& other);
  ~QxGiToneOperatorParameters() override;

  virtual void setFirstSwitch(bool on);
  virtual bool firstSwitch() const;
  virtual void setSecondSwitch(bool on);
  virtual bool secondSwitch() const;
  virtual void setThirdSwitch(bool on);
  virtual bool thirdSwitch() const;
  virtual void setReferenceColor(const QxCmEntityColor& color);
  virtual QxCmEntityColor referenceColor() const;
  virtual void setFourthSwitch(bool on);
  virtual bool fourthSwitch() const;
  // 0 to 200.
  virtual bool setFirstLevel(double level);
  virtual double firstLevel() const;
  // 0 to 100.
  virtual bool setSecondLevel(double level);
  virtual double secondLevel() const;
  // 0.01 to 20.
  virtual bool setThirdLevel(double level);
  virtual double thirdLevel() const;
  // 0 to 2.
  virtual bool setExteriorDaylight(ExteriorDaylightMode mode);
  virtual ExteriorDaylightMode exteriorDaylight() const;

  // Every field equal, doubles exactly.
  bool operator==(const QxGiToneOperatorParameters& other) const;
  bool operator!=(const QxGiToneOperatorParameters& other) const { return !(*this == other); }

  static QxRxObjectPtr pseudoConstructor();

protected:
  // Stores the first level without a range check.
  void storeFirstLevel(double level) { firstLevel_ = level; }

private:
  bool firstSwitch_ = true;
  bool secondSwitch_ = false;
  bool thirdSwitch_ = false;
  QxCmEntityColor referenceColor_{255, 255, 255};
  bool fourthSwitch_ = false;
  double firstLevel_ = 65.0;
  double secondLevel_ = 50.0;
  double thirdLevel_ = 1.0;
  ExteriorDaylightMode exteriorDaylight_ = kDaylightAuto;
};

class QxGiPhotographicExposureParameters : public QxGiToneOperatorParameters {
  QX_DECLARE_RX_MEMBERS(QxGiPhotographicExposureParameters);

public:
  QxGiPhotographicExposureParameters();
  QxGiPhotographicExposureParameters(const QxGiPhotographicExposureParameters& other);
  QxGiPhotographicExposureParameters& operator=(const QxGiPhotographicExposureParameters& other);
  ~QxGiPhotographicExposureParameters() override;

  // Stores the level (0 to 200) and derives the exposure from it.
  bool setFirstLevel(double level) override;

  // -6 to 21.
  virtual bool setExposure(double exposure);
  virtual double exposure() const;
  // Colour temperature in kelvin, 1000 to 20000.
  virtual bool setWhiteBalance(double kelvin);
  virtual double whiteBalance() const;

  // The exposure that corresponds to a first level of 0 to 200.
  static double exposureForLevel(double level);

  bool operator==(const QxGiPhotographicExposureParameters& other) const;
  bool operator!=(const QxGiPhotographicExposureParameters& other) const { return !(*this == other); }

  static QxRxObjectPtr pseudoConstructor();

private:
  double exposure_ = 8.8;
  double whiteBalance_ = 6500.0;
};
