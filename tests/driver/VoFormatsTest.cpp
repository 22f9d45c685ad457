#include "driver/lib/VoFormats.h"

#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using namespace vo;
using votest::TempDir;

namespace {

const std::string kFormatList =
    "\n<<< Output Format List >>>\npdf - Acrobat PDF\npng - Portable Network Graphics\n"
    "jpg - Joint Photographers Expert Group\ngif - Graphics Interchange Format\n"
    "tiff - Tagged Image File Format\nccitt - TIFF Group IV\ncals - CALS Raster Type 1\n"
    "<<< End of Output Format List >>>\n\n";

// Settings with values no format choice gives, so that changes show.
FormatSettings marked()
{
  FormatSettings s;
  s.outputFormat = 4242;
  s.minLineWidth = 0.25;
  s.colorMode = 2;
  s.precision = 5;
  s.rasterWidth = 10;
  s.rasterHeight = 20;
  return s;
}

} // namespace

TEST(VoFormats, FormatParameter)
{
  struct Case {
    int number;
    std::u16string value;
    int code;
    double minLineWidth;
    int colorMode;
  };
  const Case cases[] = {
      {0, u"svg", 1016, 0.6, 2},
      {0, u"SVG", 1016, 0.6, 2},
      {0, u".svg", 1016, 0.6, 2},
      {0, u"SVGZ", 1017, 0.6, 2},
      {0, u"ssvg", 1018, 0.6, 2},
      {0, u"SimpleSvg", 1018, 0.6, 2},
      {0, u"HPGL", 0, 0.25, 2},
      {0, u"", 0, 0.25, 2},
      {0, u"ABCDEFG", 4242, 0.25, 2},
      {0, u"plan.dwg", 4242, 0.25, 2},
      {2101, u"2101", 2101, 0.25, 2},
      {1, u"", 1, 0.25, 2},  // F=ON
      {0, u"CALS", 2101, 0.25, 1},
      {0, u"g4", 2102, 0.25, 1},
      {0, u"CCITT", 2103, 0.25, 1},
      {0, u"RPDF", 1007, 0.25, 2},
      {0, u"pdf", 1007, 0.25, 2},
      {0, u"JPG0", 2000, 0.25, 2},
      {0, u"tif", 2003, 0.25, 2},
      {0, u"dxfb", 1015, 0.25, 2},
      {0, u"pict", 2010, 0.25, 2},
      {0, u"WINFAX", 2108, 0.25, 2},
      {0, u"EXT", 1019, 0.25, 2},
      {0, u"JS", 0, 0.25, 2},  // JS is a switch only
  };
  for (const Case& c : cases) {
    FormatSettings s = marked();
    ApplyFormatValue(std::int16_t(c.number), QxString(c.value.c_str()), s);
    const std::string label(c.value.begin(), c.value.end());
    EXPECT_EQ(s.outputFormat, c.code) << label;
    EXPECT_EQ(s.minLineWidth, c.minLineWidth) << label;
    EXPECT_EQ(s.colorMode, c.colorMode) << label;
    EXPECT_EQ(s.precision, 5) << label;
  }
}

TEST(VoFormats, QuestionMarkPrintsTheList)
{
  FormatSettings s = marked();
  testing::internal::CaptureStdout();
  ApplyFormatValue(0, QxString(u"?"), s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kFormatList);
  EXPECT_EQ(s.outputFormat, kFormatListed);
}

TEST(VoFormats, Switches)
{
  struct Case {
    std::u16string name;
    int code;
    int colorMode;
  };
  const Case cases[] = {
      {u"SVG", 1016, 2},  {u"svgz", 1017, 2}, {u"SIMPLESVG", 1018, 2}, {u"DWF", 1000, 2},
      {u"PDF", 1007, 2},  {u"RPDF", 2017, 1}, {u"CAL", 2101, 1},       {u"CALS", 2101, 1},
      {u"G4", 2102, 1},   {u"CCITT", 2103, 1}, {u"png", 2001, 2},      {u"JSR", 2018, 2},
      {u"JPEG", 2000, 2}, {u"GIF", 2002, 2},  {u"TIF", 2003, 2},
  };
  for (const Case& c : cases) {
    FormatSettings s = marked();
    const std::string label(c.name.begin(), c.name.end());
    EXPECT_TRUE(ApplyFormatSwitch(QxString(c.name.c_str()), s)) << label;
    EXPECT_EQ(s.outputFormat, c.code) << label;
    EXPECT_EQ(s.colorMode, c.colorMode) << label;
    EXPECT_EQ(s.minLineWidth, 0.25) << label;  // switches leave the line width
  }
  FormatSettings s = marked();
  for (const char16_t* name : {u"DXF", u"DWG", u"WMF", u"HPGL", u"svgx", u""})
    EXPECT_FALSE(ApplyFormatSwitch(QxString(name), s));
  EXPECT_EQ(s.outputFormat, 4242);

  ASSERT_TRUE(ApplyFormatSwitch(QxString(u"js"), s));
  EXPECT_EQ(s.outputFormat, 1023);
  EXPECT_EQ(s.precision, 2);
  EXPECT_EQ(s.rasterWidth, 3000);
  EXPECT_EQ(s.rasterHeight, 3000);
  EXPECT_EQ(s.minLineWidth, 0.6);
}

TEST(VoFormats, Extensions)
{
  const std::pair<int, const char*> cases[] = {
      {1016, ".svg"}, {1017, ".svg"}, {1019, ""},     {1003, ""},     {2014, ""},
      {2101, ".cal"}, {2103, ".tif"}, {2012, ".mac"}, {1002, ""},     {0, ""},
  };
  for (const auto& [code, extension] : cases)
    EXPECT_STREQ(FormatExtension(code), extension) << code;
}

TEST(VoFormats, OutputFileNames)
{
  struct Case {
    int code;
    std::u16string input, outputFolder, output;
  };
  const Case cases[] = {
      {1016, u"C:\\in\\plan.dwg", u"", u"C:\\in\\plan.svg"},
      {2000, u"C:\\my.dir\\plan", u"", u"C:\\my.dir\\plan.jpg"},
      {1019, u"C:\\in\\plan.dwg", u"", u"C:\\in\\plan"},
      {1017, u"plan.dwg", u"", u"plan.svg"},
      {1014, u"plan.dxf", u"", u"plan.dxf"},
      {1016, u"C:/in/plan.v2.dwg", u"", u"C:/in/plan.v2.svg"},
      {1016, u".dwg", u"", u".dwg.svg"},
  };
  for (const Case& c : cases) {
    QxString output;
    MakeOutputFileName(c.code, QxString(c.input.c_str()), QxString(), QxString(c.outputFolder.c_str()),
                       output);
    EXPECT_EQ(voText(output), c.output);
  }
}

TEST(VoFormats, OutputFolderIsCreatedAndJoined)
{
  TempDir dir;
  const std::u16string base = voText(QxString(dir.path().string().c_str()));
  struct Case {
    std::u16string input, folder, output;
  };
  const Case cases[] = {
      {u"C:\\in\\plan.dwg", base + u"\\out\\", base + u"\\out\\plan.svg"},
      {u"/data/in/plan.dwg", base + u"/out2/", base + u"/out2/plan.svg"},
      {u"plan.dwg", base + u"\\out3", base + u"\\out3\\plan.svg"},
  };
  for (const Case& c : cases) {
    QxString output;
    MakeOutputFileName(1016, QxString(c.input.c_str()), QxString(), QxString(c.folder.c_str()), output);
    EXPECT_EQ(voText(output), c.output);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out2"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out3"));

  // Only one level is created; a deeper folder is not made.
  QxString output;
  const std::u16string deep = base + u"\\a\\b\\";
  MakeOutputFileName(1016, QxString(u"p.dwg"), QxString(), QxString(deep.c_str()), output);
  EXPECT_EQ(voText(output), deep + u"p.svg");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
}
