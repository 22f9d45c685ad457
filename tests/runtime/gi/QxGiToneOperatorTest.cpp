#include "runtime/gi/QxGiToneOperator.h"

#include "runtime/core/QxRxClass.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ToneOperatorTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiToneOperatorParameters), GI_CLASS(QxGiPhotographicExposureParameters)};

  template <class T>
  static QxSmartPtr<T> create()
  {
    return QxSmartPtr<T>(T::desc()->create());
  }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST_F(ToneOperatorTest, MadeByNameWithTheDefaults)
{
  auto tone = create<QxGiToneOperatorParameters>();
  EXPECT_TRUE(tone->firstSwitch());
  EXPECT_FALSE(tone->secondSwitch());
  EXPECT_FALSE(tone->thirdSwitch());
  EXPECT_EQ(tone->referenceColor().color(), 0xC2FFFFFFu);
  EXPECT_FALSE(tone->fourthSwitch());
  EXPECT_EQ(tone->firstLevel(), 65.0);
  EXPECT_EQ(tone->secondLevel(), 50.0);
  EXPECT_EQ(tone->thirdLevel(), 1.0);
  EXPECT_EQ(tone->exteriorDaylight(), QxGiToneOperatorParameters::kDaylightAuto);
  EXPECT_EQ(tone->referenceCount(), 1);

  auto photo = create<QxGiPhotographicExposureParameters>();
  EXPECT_EQ(photo->exposure(), 8.8);
  EXPECT_EQ(photo->whiteBalance(), 6500.0);
  EXPECT_EQ(photo->firstLevel(), 65.0);
}

TEST_F(ToneOperatorTest, RangeSettersRefuseValuesOutsideTheirRange)
{
  QxStaticRxObject<QxGiPhotographicExposureParameters> p;
  struct Case {
    const char* name;
    bool (*set)(QxGiPhotographicExposureParameters&, double);
    double (*get)(const QxGiPhotographicExposureParameters&);
    double low, high;
  };
  const Case cases[] = {
      {"second level", [](auto& t, double v) { return t.setSecondLevel(v); },
       [](const auto& t) { return t.secondLevel(); }, 0.0, 100.0},
      {"third level", [](auto& t, double v) { return t.setThirdLevel(v); },
       [](const auto& t) { return t.thirdLevel(); }, 0.01, 20.0},
      {"exposure", [](auto& t, double v) { return t.setExposure(v); }, [](const auto& t) { return t.exposure(); },
       -6.0, 21.0},
      {"white balance", [](auto& t, double v) { return t.setWhiteBalance(v); },
       [](const auto& t) { return t.whiteBalance(); }, 1000.0, 20000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.set(p, c.low));
    EXPECT_EQ(c.get(p), c.low);
    EXPECT_TRUE(c.set(p, c.high));
    EXPECT_EQ(c.get(p), c.high);
    for (double bad : {c.low - 0.005, c.high + 0.5, kNaN}) {
      EXPECT_FALSE(c.set(p, bad));
      EXPECT_EQ(c.get(p), c.high);
    }
  }
  QxStaticRxObject<QxGiToneOperatorParameters> tone;
  EXPECT_FALSE(tone.setFirstLevel(200.5));
  EXPECT_FALSE(tone.setFirstLevel(-0.1));
  EXPECT_EQ(tone.firstLevel(), 65.0);
  EXPECT_FALSE(tone.setThirdLevel(0.005));
  EXPECT_FALSE(tone.setExteriorDaylight(static_cast<QxGiToneOperatorParameters::ExteriorDaylightMode>(3)));
  EXPECT_TRUE(tone.setExteriorDaylight(QxGiToneOperatorParameters::kDaylightOff));
  EXPECT_EQ(tone.exteriorDaylight(), QxGiToneOperatorParameters::kDaylightOff);
}

TEST_F(ToneOperatorTest, FirstLevelSetsTheExposure)
{
  struct Case {
    double level;
    double exposure;
  };
  const Case cases[] = {{155.55556, 0.0}, {0.0, 21.0}, {200.0, -6.0}, {88.465996, 7.5}, {1.768994, 20.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    QxStaticRxObject<QxGiPhotographicExposureParameters> p;
    EXPECT_TRUE(p.setFirstLevel(c.level));
    EXPECT_EQ(p.firstLevel(), c.level);
    EXPECT_EQ(p.exposure(), c.exposure);
  }
  QxStaticRxObject<QxGiPhotographicExposureParameters> p;
  EXPECT_TRUE(p.setFirstLevel(90.0));
  EXPECT_GT(p.exposure(), 7.0);
  EXPECT_LT(p.exposure(), 7.5);
  // Exact single-precision table levels: 100/27 steps from 200.
  EXPECT_EQ(QxGiPhotographicExposureParameters::exposureForLevel(static_cast<double>(196.2963f)), -5.5);
  EXPECT_EQ(QxGiPhotographicExposureParameters::exposureForLevel(static_cast<double>(103.7037f)), 7.0);
  // The exposure falls as the level rises.
  double previous = 22.0;
  for (double level = 0.0; level <= 200.0; level += 0.5) {
    const double e = QxGiPhotographicExposureParameters::exposureForLevel(level);
    EXPECT_LE(e, previous) << level;
    previous = e;
  }
  // Out of range: nothing changes.
  EXPECT_FALSE(p.setFirstLevel(201.0));
  EXPECT_EQ(p.firstLevel(), 90.0);
}

TEST_F(ToneOperatorTest, AssignmentCopiesEveryFieldAndEqualityIsExact)
{
  QxStaticRxObject<QxGiPhotographicExposureParameters> a, b;
  EXPECT_TRUE(a == b);
  a.setFourthSwitch(true);
  a.setReferenceColor(QxCmEntityColor(1, 2, 3));
  a.setWhiteBalance(3000.0);
  a.setSecondLevel(12.5);
  EXPECT_FALSE(a == b);
  b = a;
  EXPECT_TRUE(a == b);
  b.setExposure(8.8 + 1e-12);
  EXPECT_FALSE(a == b);
  QxStaticRxObject<QxGiToneOperatorParameters> t, u;
  t.setSecondSwitch(true);
  EXPECT_TRUE(t != u);
}

TEST_F(ToneOperatorTest, CopyContentsFromIsNotApplicable)
{
  auto a = create<QxGiToneOperatorParameters>();
  auto b = create<QxGiToneOperatorParameters>();
  EXPECT_EQ(thrownCode([&] { a->copyContentsFrom(b.get()); }), 4);
  EXPECT_EQ(thrownCode([&] { a->cloneObject(); }), 4);
  auto p = create<QxGiPhotographicExposureParameters>();
  EXPECT_TRUE(p->classDescriptor()->isDerivedFrom(QxGiToneOperatorParameters::desc()));
}
