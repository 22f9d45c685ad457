#include "driver/lib/VoParameters.h"

#include "driver/lib/VoMessages.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

using namespace vo;

TEST(VoParameters, FreshSetHasTheDefaults)
{
  ConversionParameters p;
  EXPECT_EQ(p.OutputFormat, 1016);
  EXPECT_EQ(p.RasterWidth, 2500);
  EXPECT_EQ(p.RasterHeight, 2500);
  EXPECT_EQ(p.Background, 255);
  EXPECT_EQ(p.Orientation, -1);
  EXPECT_EQ(p.PageNumber, -1);
  EXPECT_EQ(p.Version, 0);
  EXPECT_EQ(p.Precision, 2);
  EXPECT_EQ(p.ColorQuantize, 3);
  EXPECT_EQ(voText(p.DefaultFont), u"ARIAL");
  EXPECT_EQ(voText(p.DefaultItalicFont), u"ARIALI");
  EXPECT_TRUE(p.ConvertBlocks);
  EXPECT_TRUE(p.InitializeUnits);
  EXPECT_EQ(p.MinLineWidth, 0.5);
  EXPECT_EQ(p.WatermarkColor, 7);
  EXPECT_EQ(p.ConverterFactor, 0.02);
  EXPECT_EQ(p.LineWidthScale, 1.0);
  EXPECT_FALSE(p.DecimalComma);  // tests run under the "C" numeric locale
  EXPECT_TRUE(p.InputFile.isEmpty());
  EXPECT_TRUE(p.JsonParameters.empty());
  EXPECT_EQ(TextLayerPostfix, "_Dupe_%DCNT");
}

TEST(VoParameters, DefaultsAgainKeepSelectionsAndTheVerboseSwitch)
{
  ConversionParameters p;
  p.OutputFormat = 2001;
  p.InputFile = QxString(u"in.dwg");
  p.Regex = "x+";
  p.LayersOff = QxString(u"A;B");
  p.IgnoreBlocks = QxString(u"Title");
  p.SolidHatch = QxString(u"SOLID");
  p.Language = 6;
  SetVerboseSwitch(true);
  SetDebugSwitch(true);
  CleanSwitch = true;
  T2MSwitch = true;
  TextLayerTag = "tag";

  SetParameterDefaults(p);
  SetParameterDefaults(p);
  EXPECT_EQ(p.OutputFormat, 1016);
  EXPECT_TRUE(p.InputFile.isEmpty());
  EXPECT_TRUE(p.Regex.empty());
  EXPECT_EQ(voText(p.LayersOff), u"A;B");
  EXPECT_EQ(voText(p.IgnoreBlocks), u"Title");
  EXPECT_EQ(voText(p.SolidHatch), u"SOLID");
  EXPECT_EQ(p.Language, 6);
  EXPECT_TRUE(VerboseSwitch());
  EXPECT_FALSE(DebugSwitch());
  EXPECT_FALSE(CleanSwitch);
  EXPECT_TRUE(T2MSwitch);
  EXPECT_EQ(TextLayerTag, "");
  SetVerboseSwitch(false);
  T2MSwitch = false;
}

TEST(VoParameters, TextToDouble)
{
  ConversionParameters p;
  const std::pair<const char*, double> cases[] = {
      {"2.5", 2.5}, {"12abc", 12.0}, {"  -3e2", -300.0}, {"abc", 0.0}, {"", 0.0}, {".5", 0.5}};
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(p.TextToDouble(std::string(text)), value) << text;
    EXPECT_EQ(p.TextToDouble(QxString(text)), value) << text;
  }
  // Under a decimal-comma locale the point is read as a comma; the "C"
  // reading of "2,5" stops at the comma.
  p.DecimalComma = true;
  EXPECT_EQ(p.TextToDouble(std::string("2.5")), 2.0);
}

TEST(VoParameters, AccessorsTraceOnlyTheirListedValuesWhenVerbose)
{
  ConversionParameters p;
  p.FontPath = QxString(u"/fonts/");
  p.InputFile = QxString(u"in.dwg");
  testing::internal::CaptureStdout();
  EXPECT_EQ(voText(p.GetFontPath()), u"/fonts/");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");

  SetVerboseSwitch(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(voText(p.GetFontPath()), u"/fonts/");
  EXPECT_EQ(voText(p.GetInputFile()), u"in.dwg");
  out = testing::internal::GetCapturedStdout();
  SetVerboseSwitch(false);
  EXPECT_EQ(out, "GetFontPath: /fonts/\n");

  EXPECT_FALSE(p.IsEmptyFontPath());
  EXPECT_TRUE(p.IsEmptyLayersOn());
  EXPECT_FALSE(p.IsEmptyDefaultFont());
  p.SetCompareFile(QxString(u"old.dwg"));
  EXPECT_EQ(voText(p.GetCompareFile()), u"old.dwg");
}
