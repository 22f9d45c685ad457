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

TEST(VoParser, UnitsSheetsAndPrecision)
{
  struct Case {
    std::vector<std::string> options;
    int ConversionParameters::*member;
    int expected;
  };
  const Case cases[] = {
      {{"UNITS=DM"}, &ConversionParameters::InputUnits, 7},
      {{"UN=DM"}, &ConversionParameters::InputUnits, 0},
      {{"UN=mm"}, &ConversionParameters::InputUnits, 5},
      {{"UNITS=3"}, &ConversionParameters::InputUnits, 3},
      {{"UNITS=ON"}, &ConversionParameters::InputUnits, 1},
      {{"UNITS=feet"}, &ConversionParameters::InputUnits, 2},
      {{"M"}, &ConversionParameters::InputUnits, 8},
      {{"IN"}, &ConversionParameters::InputUnits, 0},
      {{"METRES"}, &ConversionParameters::InputUnits, 8},
      {{"US=b"}, &ConversionParameters::DrawingSize, 0},
      {{"US=B"}, &ConversionParameters::DrawingSize, 2},
      {{"US=B", "US"}, &ConversionParameters::DrawingSize, 0},
      {{"A=2"}, &ConversionParameters::DrawingSize, 8},
      {{"A3"}, &ConversionParameters::DrawingSize, 9},
      {{"A3"}, &ConversionParameters::DrawingSizeMode, 1},
      {{"DIN3"}, &ConversionParameters::DrawingSize, 9},
      {{"DIN3"}, &ConversionParameters::DrawingSizeMode, 0},
      {{"UC"}, &ConversionParameters::DrawingSize, 3},
      {{"USE"}, &ConversionParameters::DrawingSize, 5},
      {{"LETTERSIZE"}, &ConversionParameters::DrawingSize, 1},
      {{"LEDGER"}, &ConversionParameters::DrawingSize, 2},
      {{"LEGAL"}, &ConversionParameters::DrawingSize, 18},
      {{"ARCH_C"}, &ConversionParameters::DrawingSize, 14},
      {{"ARCHX"}, &ConversionParameters::DrawingSize, 0},
      {{"ALCOA1"}, &ConversionParameters::DrawingSize, 17},
      {{"DRAWSZ=2"}, &ConversionParameters::DrawingSizeMode, 2},
      {{"DRAWSZ=2", "DRAWSZ=5"}, &ConversionParameters::DrawingSizeMode, 0},
      {{"PREC=hi"}, &ConversionParameters::Precision, 2},
      {{"PREC=0", "PREC=9"}, &ConversionParameters::Precision, 0},
      {{"PREC=ON"}, &ConversionParameters::Precision, 1},
      {{"PREC=MED"}, &ConversionParameters::Precision, 1},
      {{"LOW", "HP=5"}, &ConversionParameters::Precision, 5},
      {{"DPI=300.7"}, &ConversionParameters::RasterDpi, 300},
      {{"DPI=150", "DPI=?"}, &ConversionParameters::RasterDpi, 150},
      {{"RSZ=800"}, &ConversionParameters::RasterHeight, 800},
      {{"*RWD=640"}, &ConversionParameters::RasterWidth, 640},
      {{"QUANTIZE=8"}, &ConversionParameters::ColorQuantize, 8},
      {{"MARGIN=4"}, &ConversionParameters::Margin, 4},
      {{"MER=qv_24x36noStamp"}, &ConversionParameters::StampSet, 4},
      {{"MER=ON"}, &ConversionParameters::StampSet, 1},
      {{"MER=2", "MER=3"}, &ConversionParameters::StampSet, 0},
      {{"VER=12"}, &ConversionParameters::Version, 12},
      {{"PTC"}, &ConversionParameters::PointCircle, 1},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    printedBy(p, c.options);
    EXPECT_EQ(p.*c.member, c.expected) << c.options.back();
  }
  ConversionParameters p;
  apply(p, "DPI=?");
  EXPECT_TRUE(p.RasterDpiSet);
  EXPECT_EQ(p.RasterDpi, 0);
}

TEST(VoParser, LinesTextAndWatermark)
{
  struct Case {
    std::vector<std::string> options;
    double ConversionParameters::*member;
    double expected;
  };
  const Case cases[] = {
      {{"lwmin=0.1,0.25"}, &ConversionParameters::MinLineWidth, 0.25},
      {{"lwmin=,5"}, &ConversionParameters::MinLineWidth, 0.0},
      {{"LWMIN=2"}, &ConversionParameters::MinLineWidth, 2.0},
      {{"ML=0.3"}, &ConversionParameters::MinLineWidth, 0.3},
      {{"LW=2.5"}, &ConversionParameters::LineWidthScale, 2.5},
      {{"LW=2.5", "LW"}, &ConversionParameters::LineWidthScale, 2.5},
      {{"LTS=3", "LTS"}, &ConversionParameters::LineTypeScale, 0.0},
      {{"FS=1.5"}, &ConversionParameters::FontSizeMin, 1.5},
      {{"fsmin=1,2"}, &ConversionParameters::FontSizeMin, 2.0},
      {{"TOL=0.001"}, &ConversionParameters::Tolerance, 0.001},
      {{"BRIGHTNESS=0.5"}, &ConversionParameters::Brightness, 0.5},
      {{"WM_ANGLE=90d"}, &ConversionParameters::WatermarkAngle, 90 * 0.017453},
      {{"WM_ANGLE=d90"}, &ConversionParameters::WatermarkAngle, 0.0},
      {{"WM_ANGLE=45"}, &ConversionParameters::WatermarkAngle, 45.0},
      {{"WM_HEIGHT=12"}, &ConversionParameters::WatermarkHeight, 12.0},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    printedBy(p, c.options);
    EXPECT_DOUBLE_EQ(p.*c.member, c.expected) << c.options.back();
  }

  ConversionParameters p;
  EXPECT_EQ(printedBy(p, {"ML", "lwmin", "fsmin", "WM_ANGLE", "ML"}),
            "ERROR: No Value given for ML parameter\nERROR: No Value given for LWMIN parameter\n"
            "ERROR: No Value given for FS parameter\nERROR: No Value given for WM_ANGLE parameter\n"
            "ERROR: No Value given for ML parameter\n");
  EXPECT_EQ(p.MinLineWidth, 0.5);

  const std::string message = "wm_color and wm_rgb are mutually exclusive, wm_color is used\n";
  ConversionParameters w;
  printedBy(w, {"WM_RGB=255,0,0"});
  EXPECT_EQ(w.WatermarkRgb, "255,0,0");
  const std::string first = printedBy(w, {"WM_COLOR=1"});
  EXPECT_TRUE(first == message || first.empty());  // shown once per run
  EXPECT_TRUE(w.WatermarkRgb.empty());
  EXPECT_EQ(w.WatermarkColor, 1);
  printedBy(w, {"WM_RGB=0,0,255"});
  EXPECT_TRUE(w.WatermarkRgb.empty());

  printedBy(w, {"WM_CONTENT=DRAFT", "WM_X=10", "WM_YPOS=20", "WM_STYLE=Bold", "WM_ANCHOR=c",
                "WM_LAYER=marks", "WM_OTHER=x", "DF=Courier", "ITALIC=CourierI", "SH=SOLID", "RX=a.*"});
  EXPECT_EQ(ToUtf8(w.WatermarkContent), "DRAFT");
  EXPECT_EQ(w.WatermarkX, "10");
  EXPECT_EQ(w.WatermarkY, "20");
  EXPECT_EQ(w.WatermarkStyle, "Bold");
  EXPECT_EQ(w.WatermarkAnchor, "c");
  EXPECT_EQ(w.WatermarkLayer, "marks");
  EXPECT_EQ(ToUtf8(w.DefaultFont), "Courier");
  EXPECT_EQ(ToUtf8(w.DefaultItalicFont), "CourierI");
  EXPECT_EQ(ToUtf8(w.SolidHatch), "SOLID");
  EXPECT_EQ(w.Regex, "a.*");
}

TEST(VoParser, SwitchesOfTheRun)
{
  ConversionParameters p;
  const std::string out =
      printedBy(p, {"AU", "NUI", "ST", "NOTS", "HB", "REPO", "TOOLTIPS", "SL", "BL", "JSUNICODE", "POSTFIX",
                    "CLEAN", "T2M", "EFR", "UFN", "LWTEXT", "AUTHOR=me", "ON", "STRICTURL"});
  EXPECT_EQ(out, "");
  EXPECT_TRUE(p.AutoTrim);
  EXPECT_FALSE(p.InitializeUnits);
  EXPECT_TRUE(p.StrokeText);
  EXPECT_TRUE(p.NoTextScale);
  EXPECT_TRUE(p.HandleBased);
  EXPECT_TRUE(p.RepositoryMode);
  EXPECT_TRUE(p.ToolTips);
  EXPECT_TRUE(p.SLSwitch);
  EXPECT_TRUE(p.BreakByLayer);
  EXPECT_TRUE(p.JSUnicode);
  EXPECT_TRUE(p.Postfix);
  EXPECT_TRUE(CleanSwitch && T2MSwitch && EfrSwitch && UnicodeFileNameSwitch && LineWeightTextSwitch);
  SetParameterDefaults(p);
  T2MSwitch = false;
  LineWeightTextSwitch = false;

  const std::string history = printedBy(p, {"HISTORY"});
  EXPECT_EQ(history.rfind(std::string(25, ' ') + "Program History\n", 0), 0u) << history;
}
