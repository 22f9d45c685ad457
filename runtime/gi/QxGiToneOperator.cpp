#include "runtime/gi/QxGiToneOperator.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"

#include <array>
#include <cstdint>

QX_DEFINE_RX_CORE_MEMBERS(QxGiToneOperatorParameters, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiPhotographicExposureParameters, QxGiToneOperatorParameters)

namespace {

// NaN is never in range.
bool inRange(double value, double low, double high) { return value >= low && value <= high; }

// Levels for exposures -6, -5.5, ... 21 (exposure i is -6 + 0.5 i), falling
// from 200 to 0, as single-precision values.
constexpr int kLevelCount = 55;

// 200 - i * 100 / 27, rounded once to single precision: (5400 - 100 i) / 27
// scaled to a 24-bit significand by integer division with rounding.
constexpr float exactUpperLevel(int i)
{
  const std::int64_t numerator = 5400 - 100 * static_cast<std::int64_t>(i);
  const int shift = numerator >= 128 * 27 ? 16 : 17; // values lie in [64, 256)
  const std::int64_t scaled = numerator << shift;
  std::int64_t significand = scaled / 27;
  if ((scaled % 27) * 2 > 27)
    ++significand;
  return static_cast<float>(significand) / static_cast<float>(std::int64_t(1) << shift);
}

constexpr std::array<float, kLevelCount> makeLevels()
{
  std::array<float, kLevelCount> levels{};
  for (int i = 0; i <= 26; ++i)
    levels[i] = exactUpperLevel(i);
  constexpr float lower[] = {88.465996f, 75.674675f, 68.44148f,  62.788857f, 57.987423f, 53.739674f, 49.88927f,
                             46.34199f,  43.035843f, 39.927452f, 36.985085f, 34.184677f, 31.50747f,  28.938505f,
                             26.465631f, 24.078806f, 21.769629f, 19.530981f, 17.35677f,  15.24173f,  13.18128f,
                             11.171399f, 9.208537f,  7.289541f,  5.411595f,  3.572172f,  1.768994f,  0.0f};
  for (int i = 27; i < kLevelCount; ++i)
    levels[i] = lower[i - 27];
  return levels;
}

constexpr std::array<float, kLevelCount> kLevels = makeLevels();

constexpr float exposureAt(int i) { return -6.0f + 0.5f * static_cast<float>(i); }

} // namespace

// ---------------------------------------------------------------------------
// QxGiToneOperatorParameters

QxGiToneOperatorParameters::QxGiToneOperatorParameters() = default;
QxGiToneOperatorParameters::~QxGiToneOperatorParameters() = default;

QxGiToneOperatorParameters::QxGiToneOperatorParameters(const QxGiToneOperatorParameters& other) : QxRxObject()
{
  *this = other;
}

QxGiToneOperatorParameters& QxGiToneOperatorParameters::operator=(const QxGiToneOperatorParameters& other)
{
  firstSwitch_ = other.firstSwitch_;
  secondSwitch_ = other.secondSwitch_;
  thirdSwitch_ = other.thirdSwitch_;
  referenceColor_ = other.referenceColor_;
  fourthSwitch_ = other.fourthSwitch_;
  firstLevel_ = other.firstLevel_;
  secondLevel_ = other.secondLevel_;
  thirdLevel_ = other.thirdLevel_;
  exteriorDaylight_ = other.exteriorDaylight_;
  return *this;
}

QxRxObjectPtr QxGiToneOperatorParameters::pseudoConstructor()
{
  return QxRxObjectImpl<QxGiToneOperatorParameters>::createObject();
}

void QxGiToneOperatorParameters::setFirstSwitch(bool on) { firstSwitch_ = on; }
bool QxGiToneOperatorParameters::firstSwitch() const { return firstSwitch_; }
void QxGiToneOperatorParameters::setSecondSwitch(bool on) { secondSwitch_ = on; }
bool QxGiToneOperatorParameters::secondSwitch() const { return secondSwitch_; }
void QxGiToneOperatorParameters::setThirdSwitch(bool on) { thirdSwitch_ = on; }
bool QxGiToneOperatorParameters::thirdSwitch() const { return thirdSwitch_; }
void QxGiToneOperatorParameters::setReferenceColor(const QxCmEntityColor& color) { referenceColor_ = color; }
QxCmEntityColor QxGiToneOperatorParameters::referenceColor() const { return referenceColor_; }
void QxGiToneOperatorParameters::setFourthSwitch(bool on) { fourthSwitch_ = on; }
bool QxGiToneOperatorParameters::fourthSwitch() const { return fourthSwitch_; }

bool QxGiToneOperatorParameters::setFirstLevel(double level)
{
  if (!inRange(level, 0.0, 200.0))
    return false;
  firstLevel_ = level;
  return true;
}

double QxGiToneOperatorParameters::firstLevel() const { return firstLevel_; }

bool QxGiToneOperatorParameters::setSecondLevel(double level)
{
  if (!inRange(level, 0.0, 100.0))
    return false;
  secondLevel_ = level;
  return true;
}

double QxGiToneOperatorParameters::secondLevel() const { return secondLevel_; }

bool QxGiToneOperatorParameters::setThirdLevel(double level)
{
  if (!inRange(level, 0.01, 20.0))
    return false;
  thirdLevel_ = level;
  return true;
}

double QxGiToneOperatorParameters::thirdLevel() const { return thirdLevel_; }

bool QxGiToneOperatorParameters::setExteriorDaylight(ExteriorDaylightMode mode)
{
  if (mode > kDaylightAuto)
    return false;
  exteriorDaylight_ = mode;
  return true;
}

QxGiToneOperatorParameters::ExteriorDaylightMode QxGiToneOperatorParameters::exteriorDaylight() const
{
  return exteriorDaylight_;
}

bool QxGiToneOperatorParameters::operator==(const QxGiToneOperatorParameters& other) const
{
  return firstSwitch_ == other.firstSwitch_ && secondSwitch_ == other.secondSwitch_ &&
         thirdSwitch_ == other.thirdSwitch_ && referenceColor_ == other.referenceColor_ &&
         fourthSwitch_ == other.fourthSwitch_ && firstLevel_ == other.firstLevel_ &&
         secondLevel_ == other.secondLevel_ && thirdLevel_ == other.thirdLevel_ &&
         exteriorDaylight_ == other.exteriorDaylight_;
}

// ---------------------------------------------------------------------------
// QxGiPhotographicExposureParameters

QxGiPhotographicExposureParameters::QxGiPhotographicExposureParameters() = default;
QxGiPhotographicExposureParameters::~QxGiPhotographicExposureParameters() = default;

QxGiPhotographicExposureParameters::QxGiPhotographicExposureParameters(
    const QxGiPhotographicExposureParameters& other)
    : QxGiToneOperatorParameters(other), exposure_(other.exposure_), whiteBalance_(other.whiteBalance_)
{
}

QxGiPhotographicExposureParameters&
QxGiPhotographicExposureParameters::operator=(const QxGiPhotographicExposureParameters& other)
{
  QxGiToneOperatorParameters::operator=(other);
  exposure_ = other.exposure_;
  whiteBalance_ = other.whiteBalance_;
  return *this;
}

QxRxObjectPtr QxGiPhotographicExposureParameters::pseudoConstructor()
{
  return QxRxObjectImpl<QxGiPhotographicExposureParameters>::createObject();
}

double QxGiPhotographicExposureParameters::exposureForLevel(double level)
{
  const float c = static_cast<float>(level);
  for (int i = kLevelCount - 1; i >= 1; --i) {
    const float b = kLevels[i];
    const float above = kLevels[i - 1];
    if (b <= c && above >= c) {
      const float e = exposureAt(i);
      const float fraction = (c - b) / (above - b);
      const float exposure = e + fraction * (exposureAt(i - 1) - e);
      return static_cast<double>(exposure);
    }
  }
  return 8.8;
}

bool QxGiPhotographicExposureParameters::setFirstLevel(double level)
{
  if (!inRange(level, 0.0, 200.0))
    return false;
  storeFirstLevel(level);
  setExposure(exposureForLevel(level));
  return true;
}

bool QxGiPhotographicExposureParameters::setExposure(double exposure)
{
  if (!inRange(exposure, -6.0, 21.0))
    return false;
  exposure_ = exposure;
  return true;
}

double QxGiPhotographicExposureParameters::exposure() const { return exposure_; }

bool QxGiPhotographicExposureParameters::setWhiteBalance(double kelvin)
{
  if (!inRange(kelvin, 1000.0, 20000.0))
    return false;
  whiteBalance_ = kelvin;
  return true;
}

double QxGiPhotographicExposureParameters::whiteBalance() const { return whiteBalance_; }

bool QxGiPhotographicExposureParameters::operator==(const QxGiPhotographicExposureParameters& other) const
{
  return QxGiToneOperatorParameters::operator==(other) && exposure_ == other.exposure_ &&
         whiteBalance_ == other.whiteBalance_;
}
