#include "driver/lib/VoValueText.h"

#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vo;

TEST(VoValueText, Numbers)
{
  struct Case {
    double value;
    std::u16string text;
  };
  const Case cases[] = {
      {0.0, u"0.0"},
      {0.00004, u"0.0"},
      {-0.000051, u"0.0"},
      {-0.00006, u"-0.0001"},
      {-0.5, u"-0.5"},
      {2.0, u"2.0"},
      {1.25, u"1.25"},
      {10.0, u"10.0"},
      {100.5, u"100.5"},
      {3.14159265, u"3.1416"},
      {999999.99, u"999999.99"},
      {999999.999999, u"1000000.0"},
      {1234567.0, u"1.2346E+06"},
      {-1000000.0, u"-1.0000E+06"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(numberText(c.value)), c.text) << c.value;
}

TEST(VoValueText, Angles)
{
  EXPECT_EQ(voText(angleText(3.141592653589793)), u"180.0d");
  EXPECT_EQ(voText(angleText(-3.141592653589793 / 4)), u"-45.0d");
  EXPECT_EQ(voText(angleText(0.0)), u"0.0d");
}

TEST(VoValueText, IntegersAndFlags)
{
  EXPECT_EQ(voText(intText(42)), u"42");
  EXPECT_EQ(voText(hexText(255)), u"0xff");
  EXPECT_EQ(voText(hexText(0)), u"0");
  EXPECT_EQ(voText(formatUnsigned(u"<%04X>", 0xABu)), u"<00AB>");
  EXPECT_EQ(voText(boolText(true)), u"true");
  EXPECT_EQ(voText(boolText(false)), u"false");
  EXPECT_EQ(voText(quotedText(QxString())), u"\"\"");
  EXPECT_EQ(voText(quotedText(QxString(u"Door"))), u"Door");
}

TEST(VoValueText, PointsAndVectorsShowNoNegativeZero)
{
  EXPECT_EQ(voText(pointText({0.04, -0.03, 1.26})), u"[0.0 0.0 1.3]");
  EXPECT_EQ(voText(pointText({-0.051, 0.051, -0.06})), u"[0.0 0.0 -0.1]");
  EXPECT_EQ(voText(fourValuesText(1, -0.04, 2.25, -3)), u"[1.0 0.0 2.2 -3.0]");

  const QxGeVector3d zAxis{0, 0, 1};
  const QxGeVector3d zero{};
  const QxGeVector3d tiny{1e-11, 0, 0};
  const QxGeVector3d small{0.01, -0.02, 0};
  EXPECT_EQ(voText(vectorText(nullptr)), u"Null");
  EXPECT_EQ(voText(vectorText(&zero)), u"Null");
  EXPECT_EQ(voText(vectorText(&tiny)), u"Null");
  EXPECT_EQ(voText(vectorText(&zAxis)), u"[0.0 0.0 1.0]");
  // Short but not zero: written, each part rounded to 0.
  EXPECT_EQ(voText(vectorText(&small)), u"[0.0 0.0 0.0]");
}

TEST(VoValueText, ShortenedPaths)
{
  struct Case {
    std::u16string path;
    int maximum;
    std::u16string text;
  };
  const Case cases[] = {
      {u"C:\\a\\b.dwg", 20, u"C:\\a\\b.dwg"},
      {u"abcdefghijklmnop", 10, u"abcdefg..."},
      // The folders in front of the last "\" give way.
      {u"C:\\drawings\\projects\\plan.dwg", 20, u"C:\\drawi...\\plan.dwg"},
      {u"C:\\drawings\\projects\\plan.dwg", 12, u"...\\plan.dwg"},
      // "\" near the start: the head goes whole.
      {u"C:\\averyveryverylongname.dwg", 20, u"...\\averyveryvery..."},
      // Still too long after the head is gone: the end is cut as well.
      {u"C:\\x\\averyveryverylongname.dwg", 15, u"...\\averyver..."},
      {u"C:\\x\\name.dwg", 13, u"C:\\x\\name.dwg"},
  };
  for (const Case& c : cases) {
    const QxString text = shortenPath(QxString(c.path.c_str()), c.maximum);
    EXPECT_EQ(voText(text), c.text) << c.maximum;
    EXPECT_LE(text.length(), std::max(c.maximum, 3));
  }
  // A maximum below 3 leaves only the dots.
  EXPECT_EQ(voText(shortenPath(QxString(u"abcdef"), 2)), u"...");
}

TEST(VoValueText, Colors)
{
  struct Case {
    std::uint32_t color;
    std::u16string text;
  };
  const Case cases[] = {
      {0xC0000000u, u"ByLayer"},    {0xC3000100u, u"ByLayer"},   {0xC1000000u, u"ByBlock"},
      {0xC3000000u, u"ByBlock"},    {0xC5000000u, u"Foreground"}, {0xC3000007u, u"Foreground"},
      {0xC8000000u, u"None"},       {0xC3000101u, u"None"},      {0xC2FF0000u, u"ByColor r255:g0:b0"},
      {0xC2010203u, u"ByColor r1:g2:b3"}, {0xC3000001u, u"ACI 1"}, {0xC30000FFu, u"ACI 255"},
      {0xC4000001u, u"???"},        {0x00000000u, u"???"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(colorText(c.color)), c.text) << std::hex << c.color;
}

TEST(VoValueText, Transparencies)
{
  struct Case {
    std::uint32_t value;
    std::u16string text;
  };
  const Case cases[] = {
      {0x00000000u, u"ByLayer"}, {0x00FFFFFFu, u"ByLayer"},    {0x01000000u, u"ByBlock"},
      {0x02000000u, u"Clear"},   {0x020000FFu, u"Solid"},      {0x02000080u, u"ByAlpha 128"},
      {0x03000080u, u"???"},     {0xFF000000u, u"???"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(transparencyText(c.value)), c.text) << std::hex << c.value;
}

TEST(VoValueText, MapperSettingNames)
{
  using Namer = QxString (*)(std::uint32_t);
  struct Case {
    Namer namer;
    std::uint32_t code;
    std::u16string text;
  };
  const Case cases[] = {
      {autoTransformText, 0, u"kInheritAutoTransform"},
      {autoTransformText, 1, u"kNone"},
      {autoTransformText, 2, u"kObject"},
      {autoTransformText, 3, u"???"},
      {autoTransformText, 4, u"kModel"},
      {projectionText, 0, u"kInheritProjection"},
      {projectionText, 4, u"kSphere"},
      {projectionText, 5, u"???"},
      {projectionText, 50, u"kDgnParametric"},
      {projectionText, 53, u"kDgnCylinderCapped"},
      {projectionText, 54, u"kDgnSphere"},
      {projectionText, 55, u"???"},
      {tilingText, 0, u"kInheritTiling"},
      {tilingText, 4, u"kMirror"},
      {tilingText, 5, u"???"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(c.namer(c.code)), c.text) << c.code;
}
