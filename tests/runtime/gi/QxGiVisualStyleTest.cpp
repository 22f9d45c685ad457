#include "runtime/gi/QxGiVisualStyle.h"

#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

namespace {

constexpr int kCount = QxGiVisualStyle::kPropertyCount;
constexpr std::uint32_t kNone = 0xC8000000u;
constexpr std::uint32_t kForeground = 0xC3000007u;
constexpr std::uint32_t kWhite = 0xC2FFFFFFu;

class VisualStyleTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiVariant)};
  QxGiVisualStyleDataContainer style_;
};

// A property value as the tests write it: integer, double, bool, packed colour.
struct Color {
  std::uint32_t packed;
};
using Value = std::variant<std::int32_t, double, bool, Color>;

void expectValue(const QxGiVisualStyle& style, int n, const Value& expected)
{
  SCOPED_TRACE(n);
  QxGiVariantPtr v = style.property(n);
  if (auto i = std::get_if<std::int32_t>(&expected)) {
    EXPECT_EQ(v->intValue(), *i);
  } else if (auto d = std::get_if<double>(&expected)) {
    EXPECT_EQ(v->doubleValue(), *d);
  } else if (auto b = std::get_if<bool>(&expected)) {
    EXPECT_EQ(v->booleanValue(), *b);
  } else {
    EXPECT_EQ(v->colorValue().color(), std::get<Color>(expected).packed);
  }
}

// The values every preset gives the face, edge and display groups.
std::map<int, Value> basePreset()
{
  return {{0, 2},          {1, 2},         {2, 0},         {3, 0},           {4, 0.6},     {5, 30.0},
          {6, Color{kWhite}}, {7, 1},      {8, 4},         {9, Color{kForeground}}, {10, Color{kNone}},
          {11, 1},         {12, 1},        {13, 1.0},      {14, 8},          {15, Color{kForeground}},
          {16, 1.0},       {17, 1},        {18, 6},        {19, 2},          {20, Color{kForeground}},
          {21, 5},         {22, 0},        {23, 0},        {24, false},      {53, 2},      {25, 1},
          {26, 0.0},       {27, 0}};
}

} // namespace

TEST_F(VisualStyleTest, NewStyleHoldsTheDefaults)
{
  EXPECT_EQ(style_.type(), 10);
  std::int32_t op = -5;
  QxGiVariantPtr mono = style_.property(6, &op);
  EXPECT_EQ(mono->colorValue().color(), kWhite);
  EXPECT_EQ(op, 1);
  EXPECT_EQ(style_.propertyOperation(51), 0);
  EXPECT_EQ(style_.propertyOperation(52), 0);
  EXPECT_EQ(style_.propertyOperation(58), -1);
  EXPECT_EQ(style_.propertyOperation(-1), -1);
  EXPECT_EQ(std::u16string(style_.property(54)->stringValue().c_str()), u"strokes_ogs.tif");
  for (const auto& [n, value] : basePreset())
    expectValue(style_, n, value);
  expectValue(style_, 29, true);
  expectValue(style_, 41, Color{0xC2000000u});
  expectValue(style_, 44, Color{0xC20000FFu});
  expectValue(style_, 51, Color{0xC0000000u});
  for (int n = 0; n < kCount; ++n)
    EXPECT_EQ(style_.property(n)->type(), QxGiVisualStyle::propertyType(n)) << n;
}

TEST_F(VisualStyleTest, PropertyTypesAndFlagProperties)
{
  EXPECT_EQ(QxGiVisualStyle::propertyType(0), QxGiVariant::kInt);
  EXPECT_EQ(QxGiVisualStyle::propertyType(4), QxGiVariant::kDouble);
  EXPECT_EQ(QxGiVisualStyle::propertyType(6), QxGiVariant::kColor);
  EXPECT_EQ(QxGiVisualStyle::propertyType(24), QxGiVariant::kBoolean);
  EXPECT_EQ(QxGiVisualStyle::propertyType(54), QxGiVariant::kString);
  EXPECT_EQ(thrownCode([] { QxGiVisualStyle::propertyType(58); }), 5);
  int flagProperties = 0;
  for (int n = 0; n < kCount; ++n)
    flagProperties += QxGiVisualStyle::isFlagProperty(n) ? 1 : 0;
  EXPECT_EQ(flagProperties, 5);
  for (int n : {3, 8, 14, 25, 27})
    EXPECT_TRUE(QxGiVisualStyle::isFlagProperty(n));
}

TEST_F(VisualStyleTest, WritesOfTheWrongTypeChangeNothing)
{
  EXPECT_FALSE(style_.setProperty(4, std::int32_t(1), 1));
  expectValue(style_, 4, 0.6);
  EXPECT_FALSE(style_.setProperty(7, 2.0, 2));
  expectValue(style_, 7, 1);
  EXPECT_EQ(style_.propertyOperation(7), 1);
  EXPECT_FALSE(style_.setProperty(0, 1.0, 0.0, 0.0, 1));
  EXPECT_FALSE(style_.setProperty(58, std::int32_t(1), 1));
  EXPECT_FALSE(style_.setProperty(-1, std::int32_t(1), 1));
  EXPECT_FALSE(style_.setProperty(3, static_cast<const QxGiVariant*>(nullptr), 1));
  EXPECT_FALSE(style_.setPropertyOperation(58, 1));
}

TEST_F(VisualStyleTest, TypedWritersStoreValueAndOperation)
{
  EXPECT_TRUE(style_.setProperty(54, QxString(u"other.tif"), 2));
  EXPECT_EQ(std::u16string(style_.property(54)->stringValue().c_str()), u"other.tif");
  EXPECT_EQ(style_.propertyOperation(54), 2);
  EXPECT_TRUE(style_.setProperty(24, true, 0));
  expectValue(style_, 24, true);
  EXPECT_TRUE(style_.setProperty(13, 45.0, 1));
  expectValue(style_, 13, 45.0);
  EXPECT_TRUE(style_.setProperty(10, QxCmEntityColor(1, 2, 3), 1));
  expectValue(style_, 10, Color{0xC2010203u});
  EXPECT_TRUE(style_.setPropertyOperation(10, 2));
  EXPECT_EQ(style_.propertyOperation(10), 2);
}

TEST_F(VisualStyleTest, RedGreenBlueAreClampedAndRounded)
{
  EXPECT_TRUE(style_.setProperty(6, 2.0, -1.0, 0.5, 1));
  expectValue(style_, 6, Color{0xC2FF0080u}); // 0.5 x 255 = 127.5 rounds to 128
  EXPECT_TRUE(style_.setProperty(6, 0.2, 0.0019, std::numeric_limits<double>::quiet_NaN(), 1));
  expectValue(style_, 6, Color{0xC2330000u}); // 51, 0.48 rounds to 0, NaN counts as 0
}

TEST_F(VisualStyleTest, PropertyHandsOutTheStoredVariant)
{
  std::int32_t op = 7;
  style_.property(17, &op)->setValue(std::int32_t(4));
  expectValue(style_, 17, 4);
  QxGiVariantPtr outside = style_.property(58, &op);
  EXPECT_EQ(outside->type(), QxGiVariant::kUndefined);
  EXPECT_EQ(op, 1); // left as the last valid read set it
  outside->setValue(std::int32_t(1));
  EXPECT_EQ(style_.property(59)->type(), QxGiVariant::kUndefined);
}

TEST_F(VisualStyleTest, FlagOperations)
{
  EXPECT_TRUE(style_.setPropertyFlag(3, 2, true));
  expectValue(style_, 3, 2);
  EXPECT_TRUE(style_.propertyFlag(3, 2));
  EXPECT_FALSE(style_.propertyFlag(3, 1));
  EXPECT_FALSE(style_.setPropertyFlag(4, 1, true));
  EXPECT_FALSE(style_.propertyFlag(4, 1));
  EXPECT_EQ(thrownCode([&] { style_.setPropertyFlag(58, 1, true); }), 5);
  EXPECT_EQ(thrownCode([&] { style_.propertyFlag(58, 1); }), 5);
  // Clearing keeps the property's operation.
  style_.setPropertyOperation(14, 2);
  EXPECT_TRUE(style_.setPropertyFlag(14, 8, false));
  expectValue(style_, 14, 0);
  EXPECT_EQ(style_.propertyOperation(14), 2);
}

TEST_F(VisualStyleTest, FacadeSettersRaiseModifierBitsOnlyWhenAsked)
{
  QxGiFaceStyle& face = style_.faceStyle();
  face.setOpacityLevel(0.3, false);
  EXPECT_EQ(face.faceModifiers(), 0);
  face.setOpacityLevel(0.3, true);
  face.setHighlightLevel(10.0, true);
  EXPECT_EQ(face.faceModifiers(), 3);
  EXPECT_EQ(face.opacityLevel(), 0.3);

  QxGiEdgeStyle& edge = style_.edgeStyle();
  edge.setEdgeModifiers(0);
  struct Case {
    void (*set)(QxGiEdgeStyle&);
    std::int32_t bit;
  };
  const Case cases[] = {
      {[](QxGiEdgeStyle& e) { e.setEdgeLevel(2.0, true); }, 128},
      {[](QxGiEdgeStyle& e) { e.setEdgeWidth(3, true); }, 4},
      {[](QxGiEdgeStyle& e) { e.setOverhangAmount(3, true); }, 1},
      {[](QxGiEdgeStyle& e) { e.setJitterAmount(3, true); }, 2},
      {[](QxGiEdgeStyle& e) { e.setEdgeAmount(3, true); }, 256},
      {[](QxGiEdgeStyle& e) { e.setHaloGap(3, true); }, 16},
  };
  std::int32_t expected = 0;
  for (const Case& c : cases) {
    c.set(edge);
    expected |= c.bit;
    EXPECT_EQ(edge.edgeModifiers(), expected);
  }
  EXPECT_EQ(edge.edgeAmount(), 3);
  EXPECT_EQ(style_.property(53)->intValue(), 3);

  face.setMonoColor(style_.edgeStyle().obscuredColor(), true);
  EXPECT_EQ(face.faceColorMode(), 3);
  EXPECT_EQ(face.monoColor().color(), kNone);
}

TEST_F(VisualStyleTest, SixteenBitEdgeValues)
{
  QxGiEdgeStyle& edge = style_.edgeStyle();
  edge.setSilhouetteWidth(static_cast<std::int16_t>(0xFFFF));
  expectValue(style_, 21, -1);
  EXPECT_EQ(edge.silhouetteWidth(), 0xFFFF);
  edge.setIsolines(65535);
  expectValue(style_, 23, 65535);
  EXPECT_EQ(edge.isolines(), 65535);
}

TEST_F(VisualStyleTest, ColourObjectsWorkOnTheStoredColour)
{
  QxCmColorBase& intersection = style_.edgeStyle().intersectionColor();
  EXPECT_TRUE(intersection.isForeground());
  EXPECT_TRUE(intersection.isByACI());
  EXPECT_EQ(intersection.colorIndex(), 7);
  intersection.setRGB(10, 20, 30);
  EXPECT_EQ(intersection.colorMethod(), 0xC2);
  EXPECT_FALSE(intersection.isForeground());
  expectValue(style_, 9, Color{0xC20A141Eu});
  intersection.setGreen(99);
  EXPECT_EQ(intersection.green(), 99);
  EXPECT_EQ(intersection.red(), 10);
  intersection.setColorIndex(256);
  EXPECT_TRUE(intersection.isByLayer());
  intersection.setColorIndex(0);
  EXPECT_TRUE(intersection.isByBlock());
  intersection.setColorMethod(0xC8);
  expectValue(style_, 9, Color{kNone});
  EXPECT_FALSE(intersection.setNames(QxString(u"a"), QxString(u"b")));
  EXPECT_TRUE(intersection.colorName().isEmpty());
  // The read-only twin is the same object.
  const QxGiVisualStyleDataContainer& constStyle = style_;
  EXPECT_EQ(&constStyle.edgeStyle().intersectionColor(), &intersection);
  // A colour object writes its colour into another property.
  EXPECT_TRUE(style_.setProperty(41, style_.faceStyle().monoColor(), 1));
  expectValue(style_, 41, Color{kWhite});
}

TEST_F(VisualStyleTest, PresetsOfTheGroupTypes)
{
  struct Case {
    std::int32_t type;
    std::map<int, Value> changes;
  };
  const Case cases[] = {
      {0, {{1, 1}, {2, 1}, {3, 2}, {7, 0}, {8, 0}, {25, 13}}},
      {1, {{1, 1}, {2, 1}, {3, 2}, {8, 0}, {14, 0}, {15, Color{kNone}}, {25, 13}}},
      {4, {{0, 0}, {14, 0}, {15, Color{kNone}}}},
      {6, {{0, 1}, {2, 2}, {7, 2}, {8, 2}, {11, 2}, {13, 40.0}, {14, 0}, {15, Color{kNone}}, {21, 3}}},
      {8, {{1, 3}, {3, 2}, {7, 0}, {8, 0}, {15, Color{kNone}}, {21, 3}, {25, 13}}},
      {9, {{0, 3}, {7, 2}, {8, 2}, {13, 179.0}, {21, 3}}},
      {11, {{26, -50.0}}},
      {15, {}},
      {16, {{2, 3}, {6, Color{0xC2808080u}}, {15, Color{0xC2808080u}}}},
      {23, {{7, 2}, {8, 2}, {10, Color{kForeground}}, {13, 40.0}, {21, 3}, {2, 3}}},
      {25, {{25, 13}, {8, 0}, {21, 3}, {2, 1}, {3, 1}, {4, 0.5}}},
      {27, {{25, 5}, {7, 0}, {15, Color{kNone}}, {20, Color{0xC2787878u}}, {21, 3}, {2, 1}, {3, 2}}},
      {29, {{1, 3}, {3, 2}, {7, 0}, {8, 0}, {15, Color{kNone}}, {21, 3}, {25, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QxGiVisualStyleDataContainer style;
    // Start from something far from any preset.
    for (int n : {0, 3, 8, 14, 21, 25})
      style.setProperty(n, std::int32_t(77), 2);
    style.setProperty(28, true, 0);
    style.edgeStyle().setEdgeStyleApply(5);
    ASSERT_TRUE(style.setType(c.type));
    EXPECT_EQ(style.type(), c.type);
    std::map<int, Value> expected = basePreset();
    for (const auto& [n, v] : c.changes)
      expected[n] = v;
    for (const auto& [n, v] : expected)
      expectValue(style, n, v);
    for (int n = 0; n < kCount; ++n)
      EXPECT_EQ(style.propertyOperation(n), (n == 51 || n == 52) ? 0 : 1) << n;
    EXPECT_EQ(style.edgeStyle().edgeStyleApply(), 0);
    // The additional preset: 28 and 30 tell 2dWireframe from the rest.
    expectValue(style, 28, c.type == 4);
    expectValue(style, 30, c.type != 4);
  }
}

TEST_F(VisualStyleTest, PresetsThatLimitOperations)
{
  struct Case {
    std::int32_t type;
    std::map<int, std::int32_t> operations; // every other operation is 0
    int edgeModifiers;
  };
  std::map<int, std::int32_t> face, edge, display;
  for (int n = 0; n <= 6; ++n)
    face[n] = 1;
  for (int n = 7; n <= 24; ++n)
    edge[n] = 1;
  edge[53] = 1;
  for (int n = 25; n <= 27; ++n)
    display[n] = 1;
  const Case cases[] = {
      {17, face, 8},          {18, edge, 8}, {19, display, 8}, {20, {{14, 2}}, 10}, {21, {{14, 2}}, 9},
      {22, {{14, 2}}, 8},     {31, {}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QxGiVisualStyleDataContainer style;
    ASSERT_TRUE(style.setType(c.type));
    for (int n = 0; n < kCount; ++n) {
      auto it = c.operations.find(n);
      EXPECT_EQ(style.propertyOperation(n), it == c.operations.end() ? 0 : it->second) << n;
    }
    expectValue(style, 14, c.edgeModifiers);
  }
}

TEST_F(VisualStyleTest, CustomAndUnknownTypesChangeNoProperty)
{
  ASSERT_TRUE(style_.setType(6)); // "Hidden"
  QxGiVisualStyleDataContainer hidden;
  hidden.copyFrom(style_);
  ASSERT_TRUE(style_.setType(10));
  EXPECT_EQ(style_.type(), 10);
  expectValue(style_, 13, 40.0);
  EXPECT_FALSE(style_.isEqualTo(hidden)); // only the type differs
  ASSERT_TRUE(style_.setType(6));
  EXPECT_TRUE(style_.isEqualTo(hidden));
  ASSERT_TRUE(style_.setType(1000));
  EXPECT_EQ(style_.type(), 1000);
  expectValue(style_, 13, 40.0);
  ASSERT_TRUE(style_.setType(-3));
  expectValue(style_, 13, 40.0);
}

TEST_F(VisualStyleTest, CopyFromGivesAnEqualStyle)
{
  QxGiVisualStyleDataContainer source;
  source.setType(24); // "Sketchy"
  source.setProperty(40, std::int32_t(9), 2);
  source.setProperty(54, QxString(u"mine.tif"), 0);
  source.setProperty(10, 0.5, 0.5, 0.5, 1);
  EXPECT_FALSE(style_.isEqualTo(source));
  style_.copyFrom(source);
  EXPECT_TRUE(style_.isEqualTo(source));
  EXPECT_TRUE(source.isEqualTo(style_));
  EXPECT_EQ(style_.type(), 24);
  // Copies are independent.
  style_.property(40)->setValue(std::int32_t(1));
  expectValue(source, 40, 9);
  EXPECT_FALSE(style_.isEqualTo(source));
  // An operation alone makes styles unequal.
  style_.copyFrom(source);
  style_.setPropertyOperation(57, 2);
  EXPECT_FALSE(style_.isEqualTo(source));
  // Heap-allocated styles count references.
  QxSmartPtr<QxGiVisualStyle> heap = QxRxObjectImpl<QxGiVisualStyleDataContainer>::createObject();
  heap->copyFrom(source);
  EXPECT_TRUE(heap->isEqualTo(source));
}

TEST_F(VisualStyleTest, GroupCopiesCarryExactlyTheSourceModifiers)
{
  QxGiVisualStyleDataContainer source;
  source.faceStyle().setFaceModifiers(0);
  source.faceStyle().setOpacityLevel(0.9, false);
  source.faceStyle().setLightingModel(3);
  source.edgeStyle().setEdgeModifiers(0);
  source.edgeStyle().setJitterAmount(9, false);
  source.edgeStyle().setIntersectionLinetype(4);
  source.edgeStyle().setEdgeStyleApply(3);
  source.displayStyle().setBrightness(12.0);

  style_.faceStyle().setFaceModifiers(3);
  style_.edgeStyle().setEdgeModifiers(0x1FF);
  style_.setFaceStyle(source.faceStyle());
  style_.setEdgeStyle(source.edgeStyle());
  style_.setDisplayStyle(source.displayStyle());
  EXPECT_EQ(style_.faceStyle().faceModifiers(), 0);
  EXPECT_EQ(style_.faceStyle().opacityLevel(), 0.9);
  EXPECT_EQ(style_.faceStyle().lightingModel(), 3);
  EXPECT_EQ(style_.edgeStyle().edgeModifiers(), 0);
  EXPECT_EQ(style_.edgeStyle().jitterAmount(), 9);
  EXPECT_EQ(style_.edgeStyle().intersectionLinetype(), 4);
  EXPECT_EQ(style_.edgeStyle().edgeStyleApply(), 3);
  EXPECT_EQ(style_.displayStyle().brightness(), 12.0);
  EXPECT_TRUE(style_.isEqualTo(source));
}
