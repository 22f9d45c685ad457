#include "runtime/gi/QxGiTextStyle.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::string text(const QxString& s)
{
  return s.ansiText();
}

TEST(TextStyle, Defaults)
{
  QxGiTextStyle style; // no runtime: no font services
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_EQ(style.bigFont(), nullptr);
  EXPECT_EQ(style.textSize(), 0.2);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliqueAngle(), 0.0);
  EXPECT_EQ(style.spacingFactor(), 1.0);
  EXPECT_EQ(style.flags(), 0);
  EXPECT_EQ(style.fontDescriptor(), 0u);
  EXPECT_TRUE(style.fileName().isEmpty());
  EXPECT_TRUE(style.faceName().isEmpty());
}

TEST(TextStyle, ObliqueAngleIsReducedAndKeptOutOfTheSteepRange)
{
  struct Case {
    double angle;
    double returned;
    double stored;
  };
  const Case cases[] = {
      {90 * kDegree, 90 * kDegree, 0},
      {-10 * kDegree, 350 * kDegree, 350 * kDegree},
      {80 * kDegree, 80 * kDegree, 80 * kDegree},
      {85 * kDegree, 85 * kDegree, 85 * kDegree},
      {275 * kDegree, 275 * kDegree, 275 * kDegree},
      {180 * kDegree, 180 * kDegree, 0},
      {370 * kDegree, 10 * kDegree, 10 * kDegree},
      {-1e-18, 0, 0}, // rounds to a full turn
  };
  for (const Case& c : cases) {
    QxGiTextStyle style;
    style.setObliqueAngle(0.5); // something to overwrite
    EXPECT_NEAR(style.setObliqueAngle(c.angle), c.returned, 1e-12) << c.angle;
    EXPECT_NEAR(style.obliqueAngle(), c.stored, 1e-12) << c.angle;
    EXPECT_GE(style.obliqueAngle(), 0.0);
    EXPECT_LT(style.obliqueAngle(), 2 * std::numbers::pi);
  }
  QxGiTextStyle style;
  style.setObliqueAngle(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(style.obliqueAngle(), 0.0);
}

TEST(TextStyle, WidthAndSpacingStayInRange)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in;
    double xScale;
    double spacing;
  };
  const Case cases[] = {
      {0, 1.0, 0.75}, {-2, 1.0, 0.75}, {0.5, 0.5, 0.75}, {10, 10, 4}, {2, 2, 2}, {nan, 1.0, 0.75},
  };
  for (const Case& c : cases) {
    QxGiTextStyle style;
    style.setXScale(c.in);
    style.setSpacingFactor(c.in);
    EXPECT_EQ(style.xScale(), c.xScale) << c.in;
    EXPECT_EQ(style.spacingFactor(), c.spacing) << c.in;
  }
}

TEST(TextStyle, FontFilesAndFacesExcludeEachOther)
{
  QxGiTextStyle style;
  style.setBigFontFileName(QxString(u"big.shx"));
  style.setLoaded(true);
  style.setFont(QxString(u"Arial"), true, false, 204, 0x22);
  EXPECT_TRUE(style.fileName().isEmpty());
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_FALSE(style.isShxFont());
  EXPECT_FALSE(style.isLoaded());
  EXPECT_EQ(style.fontDescriptor(), 0x0200CC22u);

  QxString face;
  bool bold = false, italic = true;
  int charset = 0, pitch = 0;
  style.getFont(face, bold, italic, charset, pitch);
  EXPECT_EQ(text(face), "Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 204);
  EXPECT_EQ(pitch, 0x22);

  style.setLoaded(true);
  style.setFileName(QxString(u"txt.shx"));
  EXPECT_TRUE(style.faceName().isEmpty());
  EXPECT_EQ(style.fontDescriptor(), 0u);
  EXPECT_TRUE(style.isShxFont());
  EXPECT_FALSE(style.isLoaded());
  EXPECT_EQ(text(style.fileName()), "txt.shx");
}

TEST(TextStyle, SetAllAtOnce)
{
  QxGiTextStyle style;
  style.setFont(QxString(u"Arial"), false, true, 0, 0);
  style.setOverlined(true);
  style.setLoaded(true);
  style.set(QxString(u"a.shx"), QxString(u"b.shx"), 2.5, -1, 90 * kDegree, 9, true, true, false, true, true);
  EXPECT_TRUE(style.faceName().isEmpty());
  EXPECT_EQ(style.fontDescriptor(), 0u);
  EXPECT_EQ(text(style.fileName()), "a.shx");
  EXPECT_EQ(text(style.bigFontFileName()), "b.shx");
  EXPECT_EQ(style.textSize(), 2.5);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliqueAngle(), 0.0);
  EXPECT_EQ(style.spacingFactor(), 4.0);
  using F = QxGiTextStyle;
  EXPECT_EQ(style.flags(), F::kShxFont | F::kShapeFile | F::kBackward | F::kUnderlined | F::kVertical | F::kOverlined);
  style.set(QxString(), QxString(), 1, 1, 0, 1, false, false, true, false, false);
  EXPECT_EQ(style.flags(), F::kShxFont | F::kUpsideDown | F::kOverlined);
}

TEST(TextStyle, SingleFlagSetters)
{
  using F = QxGiTextStyle;
  struct Case {
    void (QxGiTextStyle::*set)(bool);
    std::uint16_t bit;
  };
  const Case cases[] = {
      {&F::setBackward, F::kBackward}, {&F::setUpsideDown, F::kUpsideDown}, {&F::setVertical, F::kVertical},
      {&F::setUnderlined, F::kUnderlined}, {&F::setOverlined, F::kOverlined}, {&F::setLoaded, F::kLoaded},
      {&F::setFontFound, F::kFontFound}, {&F::setShxFont, F::kShxFont},
  };
  for (const Case& c : cases) {
    QxGiTextStyle style;
    style.setShapeFlag(true);
    (style.*c.set)(true);
    EXPECT_EQ(style.flags(), c.bit | F::kShapeFile) << c.bit;
    (style.*c.set)(false);
    EXPECT_EQ(style.flags(), F::kShapeFile) << c.bit;
  }
  QxGiTextStyle style;
  style.setVertical(true);
  EXPECT_EQ(style.setShapeFlag(true), F::kVertical);
  EXPECT_EQ(style.setShapeFlag(false), F::kVertical); // without the shape bit it had
  EXPECT_FALSE(style.isShapeFile());
}

// A font that says whether it is an SHX font.
class Font : public QxFont {
public:
  explicit Font(bool shx) : shx_(shx) {}
  bool isShxFont() const override { return shx_; }

private:
  bool shx_;
};

// Font services that count their calls and hand out fixed answers.
class Services : public QxFontServices {
public:
  void loadStyleFonts(QxGiTextStyle& style, QxDbBaseDatabase*) override
  {
    ++loads;
    style.setLoadedFonts(loadedFont, QxFontPtr());
    style.setFontFilePaths(QxString(u"/fonts/loaded.shx"), QxString(u"/fonts/loaded-big.shx"));
    style.setFontFound(true);
  }
  QxString fontFilePath(const QxGiTextStyle&, QxDbBaseDatabase*) override
  {
    ++pathQueries;
    return QxString(u"/fonts/asked.shx");
  }
  QxString bigFontFilePath(const QxGiTextStyle&, QxDbBaseDatabase*) override
  {
    ++pathQueries;
    return QxString(u"/fonts/asked-big.shx");
  }
  QxFontPtr defaultFont() const override { return standard; }

  int loads = 0;
  int pathQueries = 0;
  QxFontPtr standard = QxRxObjectImpl<Font, QxFont>::createObject(true);
  QxFontPtr loadedFont = QxRxObjectImpl<Font, QxFont>::createObject(false);
};

// A running runtime with the font services entered in the system registry.
class TextStyleFonts : public QxRuntimeTest {
protected:
  void SetUp() override
  {
    QxRuntimeTest::SetUp();
    services = QxRxObjectImpl<Services>::createObject();
    qxSystemRegistry()->putAt(qxFontServicesKey(), services.get());
  }
  void TearDown() override
  {
    qxSystemRegistry()->remove(qxFontServicesKey());
    services.release();
    QxRuntimeTest::TearDown();
  }

  QxSmartPtr<Services> services;
};

TEST_F(TextStyleFonts, NewStylesStartWithTheDefaultFont)
{
  QxGiTextStyle style;
  EXPECT_EQ(style.font(), services->standard.get());
  {
    QxGiTextStyle copy = style;
    EXPECT_EQ(services->standard->referenceCount(), 3); // the services and two styles
  }
  EXPECT_EQ(services->standard->referenceCount(), 2);
}

TEST_F(TextStyleFonts, LoadFontAsksTheServicesOnce)
{
  QxGiTextStyle style;
  style.setFileName(QxString(u"romans.shx"));
  style.loadFont(nullptr);
  style.loadFont(nullptr);
  EXPECT_EQ(services->loads, 1);
  EXPECT_EQ(style.font(), services->loadedFont.get());
  EXPECT_TRUE(style.isLoaded());
  EXPECT_TRUE(style.isFontFound());
  EXPECT_FALSE(style.isShxFont()); // the loaded font is no SHX font
  // Loaded: paths come from the cache.
  EXPECT_EQ(text(style.fontFilePath(nullptr)), "/fonts/loaded.shx");
  EXPECT_EQ(text(style.bigFontFilePath(nullptr)), "/fonts/loaded-big.shx");
  EXPECT_EQ(services->pathQueries, 0);

  // A new font name makes the next load ask again; the cached font stays
  // until then.
  style.setFileName(QxString(u"txt.shx"));
  EXPECT_EQ(style.font(), services->loadedFont.get());
  services->loadedFont = QxRxObjectImpl<Font, QxFont>::createObject(true);
  style.loadFont(nullptr);
  EXPECT_EQ(services->loads, 2);
  EXPECT_TRUE(style.isShxFont());
}

TEST_F(TextStyleFonts, PathsOfAnUnloadedStyleAreAskedAndCached)
{
  QxGiTextStyle style;
  style.setFileName(QxString(u"romans.shx"));
  EXPECT_EQ(text(style.fontFilePath(nullptr)), "/fonts/asked.shx");
  EXPECT_EQ(text(style.bigFontFilePath(nullptr)), "/fonts/asked-big.shx");
  EXPECT_EQ(services->pathQueries, 2);
  EXPECT_FALSE(style.isLoaded());
  style.setLoaded(true);
  EXPECT_EQ(text(style.fontFilePath(nullptr)), "/fonts/asked.shx");
  EXPECT_EQ(services->pathQueries, 2);
}

TEST_F(TextStyleFonts, ASomethingElseUnderTheFontServicesKeyIsRefused)
{
  qxSystemRegistry()->putAt(qxFontServicesKey(), QxRxObjectImpl<Font>::createObject(true).get());
  try {
    QxGiTextStyle style;
    FAIL() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}

TEST(TextStyleWithoutFontServices, LoadsNothingAndStaysUnloaded)
{
  QxGiTextStyle style;
  style.setFileName(QxString(u"romans.shx"));
  style.loadFont(nullptr);
  EXPECT_FALSE(style.isLoaded());
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_TRUE(style.fontFilePath(nullptr).isEmpty());
}

} // namespace
