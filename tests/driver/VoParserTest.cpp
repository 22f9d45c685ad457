#include "driver/lib/VoParser.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoOptions.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"

#include <gtest/gtest.h>

using namespace vo;

namespace {

// Applies one option text as the front end does.
void apply(ConversionParameters& p, const std::string& option)
{
  CurrentArgument() = FromUtf8(option);
  QxString name, value;
  std::int16_t number = 0;
  ParseBoolOrNumber(CurrentArgument(), name, number, value);
  ParseParameter(p, name, number, value);
}

std::string printedBy(ConversionParameters& p, const std::vector<std::string>& options)
{
  testing::internal::CaptureStdout();
  for (const std::string& option : options)
    apply(p, option);
  return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(VoParser, NumbersAndKeywords)
{
  struct Case {
    std::vector<std::string> options;
    int ConversionParameters::*member;
    int expected;
  };
  const Case cases[] = {
      {{"B=7"}, &ConversionParameters::Background, 7},
      {{"B"}, &ConversionParameters::Background, 0},
      {{"B=254"}, &ConversionParameters::Background, 255},
      {{"B=GREY"}, &ConversionParameters::Background, 254},
      {{"BACKGROUND=WHITE", "B=0", "bgd=black"}, &ConversionParameters::Background, 0},
      {{"BGD=RED"}, &ConversionParameters::Background, 1},
      {{"B=ON"}, &ConversionParameters::Background, 1},
      {{"BLACK"}, &ConversionParameters::Background, 0},
      {{"LANG=de"}, &ConversionParameters::Language, 6},
      {{"LANGUAGE=Korean"}, &ConversionParameters::Language, 4},
      {{"lan=sp"}, &ConversionParameters::Language, 8},
      {{"JAP"}, &ConversionParameters::Language, 3},
      {{"LANDSCAPE"}, &ConversionParameters::Orientation, 1},
      {{"PORTRAIT", "R=-1"}, &ConversionParameters::Orientation, -1},
      {{"ORNT=1", "ORNT=2"}, &ConversionParameters::Orientation, 1},
      {{"PG=3"}, &ConversionParameters::PageNumber, 3},
      {{"PAGENUMBERS=4"}, &ConversionParameters::PageNumber, 4},
      {{"ALLPAPER"}, &ConversionParameters::SpaceMode, 4},
      {{"VIEW=Front"}, &ConversionParameters::SpaceMode, 13},
      {{"SP=Model"}, &ConversionParameters::SpaceMode, 1},
      {{"SP=P"}, &ConversionParameters::SpaceMode, 2},
      {{"SP=2"}, &ConversionParameters::SpaceMode, 0},  // a text that is no M or P
      {{"MODEL", "SP"}, &ConversionParameters::SpaceMode, 0},
      {{"TREATAS=dgn"}, &ConversionParameters::TreatAs, 1021},
      {{"TA=DXF", "TA=XYZ"}, &ConversionParameters::TreatAs, 0},
      {{"MONO"}, &ConversionParameters::ColorMode, 1},
      {{"GS"}, &ConversionParameters::ColorMode, 2},
      {{"F=CCITT"}, &ConversionParameters::ColorMode, 1},
      {{"Q"}, &ConversionParameters::Quiet, 1},
      {{"QUIET"}, &ConversionParameters::Quiet, 1},
      {{"v=Front"}, &ConversionParameters::SpaceMode, 0},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    printedBy(p, c.options);
    EXPECT_EQ(p.*c.member, c.expected) << c.options[0];
  }
}

TEST(VoParser, TextsAndFolders)
{
  struct Case {
    std::vector<std::string> options;
    QxString ConversionParameters::*member;
    std::string expected;
  };
  const Case cases[] = {
      {{"vn=Front"}, &ConversionParameters::ViewName, "Front"},
      {{"VN=Front"}, &ConversionParameters::ViewName, "Front"},
      {{"VIEW=OFF"}, &ConversionParameters::ViewName, "0"},
      {{"NOLAST"}, &ConversionParameters::ViewName, "*NOLAST*"},
      {{"XP="}, &ConversionParameters::XrefPath, "\\"},
      {{"XP=C:\\x"}, &ConversionParameters::XrefPath, "C:\\x\\"},
      {{"XPATH=C:\\x\""}, &ConversionParameters::XrefPath, "C:\\x\\"},
      {{"OD=out"}, &ConversionParameters::OutputDirectory, "out\\"},
      {{"FONTPATH=/usr/fonts"}, &ConversionParameters::FontPath, "/usr/fonts/"},
      {{"LOG=run.log"}, &ConversionParameters::LogFileName, "run.log"},
      {{"BATTR"}, &ConversionParameters::BlankAttributes, "**EMPTY**"},
      {{"BLOCKNAME=A", "BLOCKNAME="}, &ConversionParameters::BlockName, "A"},
      {{"TG=A", "TG="}, &ConversionParameters::AttributeName, ""},
      {{"HL=Walls"}, &ConversionParameters::HandleLayers, "Walls"},
      {{"HL=Walls", "HL=*ALL*"}, &ConversionParameters::HandleLayers, ""},
      {{"COMPARE=old.dwg"}, &ConversionParameters::CompareFile, "old.dwg"},
      {{"IGNORE_BLOCKS=Title"}, &ConversionParameters::IgnoreBlocks, "Title"},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    printedBy(p, c.options);
    EXPECT_EQ(ToUtf8(p.*c.member), c.expected) << c.options[0];
  }
}

TEST(VoParser, SwitchesAndBlocks)
{
  ConversionParameters p;
  apply(p, "BLOCKS=NO");
  EXPECT_FALSE(p.ConvertBlocks);
  apply(p, "BLOCKS=YES");
  EXPECT_TRUE(p.ConvertBlocks);
  apply(p, "BLOCKS=MAYBE");
  EXPECT_TRUE(p.ConvertBlocks);
  apply(p, "BLOCKS=OFF");
  EXPECT_FALSE(p.ConvertBlocks);
  apply(p, "BLOCKS=1");  // a number with its text is other text
  EXPECT_FALSE(p.ConvertBlocks);
  apply(p, "BLOCKS=TRUE");
  EXPECT_TRUE(p.ConvertBlocks);
  apply(p, "HL=*ALL*");
  EXPECT_TRUE(p.AllHandleLayers);
  apply(p, "CSV");
  EXPECT_TRUE(p.WriteCsv);
  EXPECT_TRUE(p.CSVFileName.isEmpty());
  apply(p, "JSON={\"General\":{}}");
  EXPECT_EQ(p.JsonParameters, "{\"General\":{}}");

  apply(p, "VERBOSE");
  EXPECT_TRUE(VerboseSwitch());
  apply(p, "DEBUG");
  EXPECT_TRUE(DebugSwitch());
  SetVerboseSwitch(false);
  SetDebugSwitch(false);
  apply(p, "TRACE");
  EXPECT_TRUE(VerboseSwitch());
  SetVerboseSwitch(false);

  apply(p, "JS");
  EXPECT_EQ(p.OutputFormat, 1023);
  EXPECT_EQ(p.RasterWidth, 3000);
  apply(p, "F=.svg");
  EXPECT_EQ(p.OutputFormat, 1016);
  EXPECT_EQ(p.MinLineWidth, 0.6);
}

TEST(VoParser, Messages)
{
  {
    ConversionParameters p;
    const std::string out = printedBy(p, {"LAYERS_OFF=B", "LAYERS_ON=A"});
    EXPECT_EQ(ToUtf8(p.LayersOff), "B");
    EXPECT_TRUE(p.LayersOn.isEmpty());
    EXPECT_EQ(out, "Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers On\n");
  }
  {
    ConversionParameters p;
    const std::string out = printedBy(p, {"LAYERS_OFF=B", "PART_ON=X"});
    EXPECT_TRUE(p.PartOn.isEmpty());
    EXPECT_EQ(out, "Layers Off/On and Part On are mutually exclusive, ignoring Part On\n");
  }
  {
    ConversionParameters p;
    const std::string out = printedBy(p, {"PART_OFF=X", "LON=A"});
    EXPECT_EQ(ToUtf8(p.LayersOn), "A");
    EXPECT_TRUE(p.PartOff.isEmpty());
    EXPECT_EQ(out, "Layers On and Part On/Off are mutually exclusive, ignoring Part On/Off\n");
  }
  {
    ConversionParameters p;
    const std::string out = printedBy(p, {"ORNT=9", "LANDSCAPE", "R=-5"});
    EXPECT_EQ(p.Orientation, 1);
    EXPECT_EQ(out, "Invalid parameter for Originatation: 9\nInvalid parameter for Originatation: -5\n");
  }
  {
    ConversionParameters p;
    const std::string out = printedBy(p, {"LANGUAGE", "LANGUAGE"});
    EXPECT_EQ(p.Language, 0);
    // Shown once per run at most (an earlier test may have shown it already).
    EXPECT_TRUE(out == "Unrecognized Default Unicode Language\n" || out.empty()) << out;
  }
}
