#include "driver/lib/VoJson.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace vo;

namespace {

std::string show(bool value) { return value ? "on" : "off"; }
std::string show(std::int32_t value) { return std::to_string(value); }
std::string show(const std::string& value) { return value; }
std::string show(const QxString& value) { return ToUtf8(value); }
std::string show(double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Reads a document whose "General" section holds `members`.
void applyGeneral(ConversionParameters& p, const std::string& members)
{
  p.JsonParameters = "{\"General\":{" + members + "}}";
  ReadJsonParameterFile(p);
}

struct Case {
  const char* members;
  std::function<std::string(const ConversionParameters&)> read;
  const char* expected;
};

#define F(field) [](const ConversionParameters& p) { return show(p.field); }
#define F2(a, b) [](const ConversionParameters& p) { return show(p.a) + " " + show(p.b); }

void check(const std::vector<Case>& cases)
{
  for (const Case& c : cases) {
    ConversionParameters p;
    applyGeneral(p, c.members);
    EXPECT_EQ(c.read(p), c.expected) << c.members;
  }
}

} // namespace

TEST(VoJsonGeneral, FilesFormatsViewsAndLanguage)
{
  check({
      {R"("InputFile":"a b.dwg")", F(InputFile), "a b.dwg"},
      {R"("inputfile":"x.dwg")", F(InputFile), "x.dwg"},
      {R"("InputFile":7)", F(InputFile), ""},
      {R"("WKSP":"site.wks")", F(WorkspaceFile), "site.wks"},
      {R"("SPath":"/srv")", F(ServerPath), "/srv"},
      {R"("XrefPath":"refs")", F(XrefPath), "refs"},
      {R"("FPath":"fonts")", F(FontPath), "fonts"},
      {R"("Log":"run.log")", F2(LogToFile, LogFileName), "on run.log"},
      {R"("Format":"PNG")", F(OutputFormat), "2001"},
      {R"("format":"svg")", F2(OutputFormat, MinLineWidth), "1016 0.6"},
      {R"("FORMAT":"simplesvg")", F(OutputFormat), "1018"},
      {R"("Format":"CCITT")", F(OutputFormat), "2103"},
      {R"("Format":"PNG","Format":"DWG")", F(OutputFormat), "2001"},
      {R"("ML":0.2,"Format":"SVGZ")", F2(OutputFormat, MinLineWidth), "1017 0.6"},
      {R"("Format":"PDF")", F2(OutputFormat, MinLineWidth), "1007 0.5"},
      {R"("TREATAS":"dxf")", F(TreatAs), "1014"},
      {R"("TREATAS":"DGN","TREATAS":"svg")", F(TreatAs), "0"},
      {R"("language":"german")", F(Language), "6"},
      {R"("language":"ko","language":"klingon")", F(Language), "4"},
      {R"("language":"")", F(Language), "1"},
      {R"("Font":"Helvetica","ITALIC":"HelvI")", F2(DefaultFont, DefaultItalicFont), "Helvetica HelvI"},
      {R"("Layout":"Sheet 1")", F(LayoutName), "Sheet 1"},
      {R"("View":"ALL")", F2(ViewName, SpaceMode), "*ALL* 0"},
      {R"("View":"*ALL*")", F(ViewName), "*ALL*"},
      {R"("View":"")", F(ViewName), "**"},
      {R"("VIEW":3)", F2(ViewName, SpaceMode), "3 13"},
      {R"("View":3)", F2(ViewName, SpaceMode), "3 13"},
      {R"("SpaceMode":"LAST")", F2(ViewName, SpaceMode), " 0"},
      {R"("SP":"")", F2(ViewName, SpaceMode), "*ALL* 3"},
      {R"("SP":"onlylayouts")", F2(ViewName, SpaceMode), "*LAYOUTSONLY* 6"},
      {R"("SP":"FirstSheet")", F2(ViewName, SpaceMode), "*FIRSTLAYOUT* 10"},
      {R"("SpaceMode":"sideways")", F2(ViewName, SpaceMode), "*MODELONLY* 11"},
      {R"("Regex":"^A.*")", F(Regex), "^A.*"},
      {R"("CodePage":"1252","RPath":"r")", F(OutputFormat), "1016"},
  });
}

TEST(VoJsonGeneral, PageRasterAndDrawingStyle)
{
  check({
      {R"("A3":"")", F2(DrawingSize, DrawingSizeMode), "9 1"},
      {R"("UCA":"x")", F2(DrawingSize, DrawingSizeMode), "3 0"},
      {R"("A":2)", F2(DrawingSize, DrawingSizeMode), "8 1"},
      {R"("A":"A2")", F2(DrawingSize, DrawingSizeMode), "0 0"},
      {R"("DIN":"A7")", F2(DrawingSize, DrawingSizeMode), "6 1"},
      {R"("DIN":"a5")", F(DrawingSize), "11"},
      {R"("DIN":10)", F(DrawingSize), "16"},
      {R"("DIN":2147483647)", F(DrawingSize), "0"},
      {R"("ANSI":"c")", F2(DrawingSize, DrawingSizeMode), "3 0"},
      {R"("ANSI":"")", F(DrawingSize), "1"},
      {R"("ARCH":"E")", F(DrawingSize), "16"},
      {R"("ARCH":"Z")", F(DrawingSize), "12"},
      {R"("ALCOA":"")", F2(DrawingSize, DrawingSizeMode), "17 0"},
      {R"("Margin":" 12mm")", F(Margin), "12"},
      {R"("MA":7.9)", F(Margin), "7"},
      {R"("MA":-7.9)", F(Margin), "-7"},
      {R"("Margin":5,"Margin":"wide")", F(Margin), "5"},
      {R"("Margin":5,"Margin":1e300)", F(Margin), "5"},
      {R"("Orientation":"sideways")", F(Orientation), "1"},
      {R"("Orientation":"-1")", F(Orientation), "-1"},
      {R"("ORNT":-1)", F(Orientation), "-1"},
      {R"("ORNT":0)", F(Orientation), "0"},
      {R"("ORNT":5)", F(Orientation), "1"},
      {R"("Orientation":0.5)", F(Orientation), "-1"},
      {R"("Orientation":"portrait")", F(Orientation), "0"},
      {R"("Portrait":"","Landscape":"")", F(Orientation), "1"},
      {R"("UNIT":"dm")", F(InputUnits), "7"},
      {R"("UNITS":"Metre")", F(InputUnits), "8"},
      {R"("UNIT":"mm","UNIT":"furlong")", F(InputUnits), "0"},
      {R"("UNIT":7)", F(InputUnits), "7"},
      {R"("UNIT":5,"UNIT":11)", F(InputUnits), "5"},
      {R"("RSZ":"800")", F2(RasterWidth, RasterHeight), "800 800"},
      {R"("SIZE":640)", F2(RasterWidth, RasterHeight), "640 640"},
      {R"("RWD":640.7)", F2(RasterWidth, RasterHeight), "640 2500"},
      {R"("HEIGHT":"480px")", F(RasterHeight), "480"},
      {R"("Autotrim":"maybe")", F(AutoTrim), "off"},
      {R"("AU":"")", F(AutoTrim), "on"},
      {R"("Autotrim":true)", F(AutoTrim), "on"},
      {R"("AU":true)", F(AutoTrim), "off"},
      {R"("background":"grey")", F(Background), "254"},
      {R"("b":"12")", F(Background), "12"},
      {R"("Background":12)", F(Background), "12"},
      {R"("bgd":12)", F(Background), "255"},
      {R"("bgd":"Black")", F(Background), "0"},
      {R"("BW":"")", F(ColorMode), "1"},
      {R"("BW":"","BW":false)", F(ColorMode), "0"},
      {R"("MONO":true)", F(ColorMode), "0"},
      {R"("GRAY":"x")", F(ColorMode), "2"},
      {R"("BW":"","GRAY":false)", F(ColorMode), "1"},
      {R"("GREYSCALE":true)", F(ColorMode), "2"},
      {R"("MinimumLineWidth":"0.3")", F(MinLineWidth), "0.3"},
      {R"("LWMIN":0.3)", F(MinLineWidth), "0.3"},
      {R"("ML":2)", F(MinLineWidth), "2"},
      {R"("LW":"1.5e1")", F(LineWidthScale), "15"},
      {R"("LWS":"abc")", F(LineWidthScale), "1"},
      {R"("SH":"ANSI31")", F(SolidHatch), "ANSI31"},
      {R"("StrokeText":"no")", F(StrokeText), "on"},
      {R"("StrokeText":true,"StrokeText":false)", F(StrokeText), "off"},
      {R"("NOTEXTSCALE":"yes")", F(NoTextScale), "on"},
      {R"("Brightness":"0.5")", F2(Brightness, BrightnessSet), "0.5 on"},
      {R"("Brightness":0.5)", F2(Brightness, BrightnessSet), "0 off"},
      {R"("Brightness":2)", F2(Brightness, BrightnessSet), "2 on"},
  });
}

TEST(VoJsonGeneral, ContentKeys)
{
  check({
      {R"("EXTENTS":"no")", F(ZoomExtents), "on"},
      {R"("EXT":"","EXT":"FALSE")", F(ZoomExtents), "off"},
      {R"("EXT":true,"NOEXTENTS":"x")", F(ZoomExtents), "off"},
      {R"("BL":"")", F(BreakByLayer), "on"},
      {R"("HANDLEBASED":false)", F(HandleBased), "off"},
      {R"("HB":true,"HB":false)", F(HandleBased), "on"},
      {R"("HB":"no")", F(HandleBased), "on"},
      {R"("QUIET":"x","QUIET":false)", F(Quiet), "0"},
      {R"("Q":true)", F(Quiet), "1"},
      {R"("CSV":"yes")", F(WriteCsv), "off"},
      {R"("CSV":"")", F(WriteCsv), "on"},
      {R"("savedwg":"true","savedwg":"False")", F(SaveDwg), "off"},
      {R"("AllLayers":"yes")", F(AllLayers), "on"},
      {R"("AllLayers":"on","AllLayers":"ignore")", F(AllLayers), "off"},
      {R"("LA":"x")", F(ListArea), "on"},
      {R"("POSTFIX":true)", F(Postfix), "on"},
      {R"("NoBlocks":"")", F(ConvertBlocks), "off"},
      {R"("CreateBlocks":"off")", F(ConvertBlocks), "off"},
      {R"("Blocks":"off","Blocks":true)", F(ConvertBlocks), "on"},
      {R"("IB":"A;B")", F(IgnoreBlocks), "A;B"},
      {R"("ToolTip":"")", F(ToolTips), "on"},
      {R"("PageNumber":"3")", F(PageNumber), "3"},
      {R"("PageNumber":4)", F(PageNumber), "4"},
      {R"("PageNumber":4.5)", F(PageNumber), "-1"},
      {R"("VER":"2018")", F(Version), "2018"},
      {R"("HLALL":"")", F2(AllHandleLayers, HandleLayers), "on "},
      {R"("handlelayer":"*all*")", F2(AllHandleLayers, HandleLayers), "on "},
      {R"("HLALL":"","handlelayers":"H1;H2")", F2(AllHandleLayers, HandleLayers), "off H1;H2"},
      {R"("BATTR":"")", F(BlankAttributes), "**EMPTY**"},
      {R"("BLANKATTRIBUTES":"-")", F(BlankAttributes), "-"},
      {R"("BATTR":true)", F(BlankAttributes), "**EMPTY**"},
      {R"("BATTR":"-","BATTR":false)", F(BlankAttributes), ""},
      {R"("ia":"")", F(AllAttributes), "on"},
      {R"("ALL_ATTRIBUTES":true,"INVISIBLE_ATTRIBUTES":false)", F(AllAttributes), "off"},
      {R"("BLOCKNAME":"TITLE","TAG":"REV")", F2(BlockName, AttributeName), "TITLE REV"},
  });
}

TEST(VoJsonGeneral, WatermarkKeys)
{
  check({
      {R"("WM_Contents":"DRAFT")", F(WatermarkContent), "DRAFT"},
      {R"("WM_XPos":12.5)", F(WatermarkX), "12.500000"},
      {R"("WM_X":12)", F(WatermarkX), "12"},
      {R"("WM_X":"50%")", F(WatermarkX), "50%"},
      {R"("WM_Y":-0.25)", F(WatermarkY), "-0.250000"},
      {R"("WM_Y":true)", F(WatermarkY), ""},
      {R"("WM_Angle":"45 deg")", F(WatermarkAngle), "0.785385"},
      {R"("WM_Angle":"45")", F(WatermarkAngle), "45"},
      {R"("WM_Angle":"45 DEG")", F(WatermarkAngle), "45"},
      {R"("WM_Angle":45)", F(WatermarkAngle), "45"},
      {R"("WM_Angle":22.5)", F(WatermarkAngle), "22.5"},
      {R"("WM_Anchor":"TL","WM_Layout":"WM")", [](const ConversionParameters& p) {
         return p.WatermarkAnchor + " " + p.WatermarkLayer;
       }, "TL WM"},
      {R"("WM _Font":"Bold")", F(WatermarkStyle), "Bold"},
      {R"("WM_TextStyle":"Thin")", F(WatermarkStyle), "Thin"},
      {R"("WM_RGB":"255,0,0")", F(WatermarkRgb), "255,0,0"},
      {R"("WM_Color":"3")", F(WatermarkColor), "3"},
      {R"("WM_Color":5)", F(WatermarkColor), "5"},
      {R"("WM_Height":"2.5")", F(WatermarkHeight), "2.5"},
      {R"("WM_Height":4)", F(WatermarkHeight), "4"},
      {R"("WM_Height":0.75)", F(WatermarkHeight), "0.75"},
  });
}

TEST(VoJsonGeneral, ProgramWideSwitches)
{
  ConversionParameters p;
  T2MSwitch = false;
  applyGeneral(p, R"("T2M":"x","Clean":"","TLPOSTFIX":"_copy")");
  EXPECT_TRUE(T2MSwitch);
  EXPECT_TRUE(CleanSwitch);
  EXPECT_EQ(TextLayerPostfix, "_copy");
  EXPECT_TRUE(p.ConvertBlocks);

  applyGeneral(p, R"("CreateBlocks":"off")");
  EXPECT_TRUE(T2MSwitch);
  EXPECT_FALSE(p.ConvertBlocks);
  SetParameterDefaults(p);
  T2MSwitch = false;
}

TEST(VoJsonGeneral, ValuesOfNoKindAreReportedAndTheReadingGoesOn)
{
  struct Row {
    const char* members;
    const char* printed;
    std::int32_t margin;
  };
  const Row rows[] = {
      {R"("InputFile":null,"Margin":3)", "** Unexpected data type ** InputFile\n", 3},
      {R"("Margin":3000000000)", "** Unexpected data type ** Margin\n", 0},
      {R"("X":-3000000000,"Y":{},"Margin":3)",
       "** Unexpected data type ** X\n** Unexpected data type ** Y\n", 3},
      {R"("Deny":["print"],"Margin":[1],"Margin":3)", "", 3},
  };
  for (const Row& row : rows) {
    ConversionParameters p;
    testing::internal::CaptureStdout();
    applyGeneral(p, row.members);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed) << row.members;
    EXPECT_EQ(p.Margin, row.margin) << row.members;
  }
}
