#include "driver/lib/VoConverter.h"

#include "driver/lib/VoFileSearch.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoServices.h"
#include "driver/lib/VoText.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace vo;
using votest::readFile;
using votest::TempDir;

namespace {

// The set-up writes process-wide values; each test starts and ends with
// them at their start values.
class VoConverterTest : public testing::Test {
protected:
  void SetUp() override { resetGlobals(); }
  void TearDown() override
  {
    resetGlobals();
    SetVerboseSwitch(false);
    SetDebugSwitch(false);
  }
  static void resetGlobals()
  {
    colorQuantizeLevel = 3;
    allLayersSwitch = false;
    repositoryModeFlag = false;
  }
};

class CountingWriter : public ConversionWriter {
public:
  CountingWriter(int& closed, int& deleted) : closed_(closed), deleted_(deleted) {}
  ~CountingWriter() override { ++deleted_; }
  void Close() override { ++closed_; }

private:
  int& closed_;
  int& deleted_;
};

} // namespace

TEST_F(VoConverterTest, DefaultsAndReadyFlag)
{
  ConversionContext c;
  EXPECT_FALSE(c.ready);
  EXPECT_EQ(c.StartConversion(), -666);
  EXPECT_EQ(c.outputFormat, 1016);
  EXPECT_TRUE(c.convertBlocks);
  EXPECT_TRUE(c.scaleText);
  EXPECT_EQ(c.defaultFont(), "ARIAL");
  EXPECT_EQ(c.defaultItalicFont(), "ARIALI");
  EXPECT_EQ(c.writer(), nullptr);

  ConversionParameters p;
  SetUpConverter(c, p, QxString());
  EXPECT_TRUE(c.ready);
  EXPECT_NE(c.StartConversion(), -666);
}

TEST_F(VoConverterTest, EveryValueReachesItsMember)
{
  ConversionParameters p;
  p.TreatAs = 4;
  p.OutputFile = QxString(u"out.svg");
  p.OutputFormat = 2001;
  p.Orientation = 1;
  p.RasterWidth = 640;
  p.RasterHeight = 480;
  p.MinLineWidth = 0.25;
  p.LineWidthScale = 2.5;
  p.LineTypeScale = 3.5;
  p.ConverterFactor = 0.75;
  p.ColorQuantize = 7;
  p.DrawingSize = 4;
  p.Background = 254;
  p.LayoutName = QxString(u"Sheet 1");
  p.ViewName = QxString(u"Front");
  p.SpaceMode = 2;
  p.InputUnits = 2;
  p.AutoTrim = true;
  p.NoTextScale = true;
  p.FontSizeMin = 1.5;
  p.HandleBased = true;
  p.ListArea = true;
  p.Margin = 12;
  p.CompareFile = QxString(u"old.dwg");
  p.AllLayers = true;
  p.Version = 9;
  p.Precision = 5;
  p.Postfix = true;
  p.RepositoryMode = true;
  p.BreakByLayer = true;
  p.JSUnicode = true;
  p.XrefPath = QxString(u"refs");
  p.FontPath = QxString(u"fonts");
  p.ConvertBlocks = false;
  p.ZoomExtents = true;
  p.RLayers = QxString(u"ROOMS");
  p.IgnoreBlocks = QxString(u"B1;B2");
  p.BlockName = QxString(u"TITLE");
  p.AttributeName = QxString(u"NO");
  p.TLayers = QxString(u"TEXT");
  p.HandleLayers = QxString(u"H1");
  p.Regex = "^A.*";
  p.BlankAttributes = QxString(u"X");
  p.SolidHatch = QxString(u"ANSI31");
  p.AllAttributes = true;
  p.InitializeUnits = false;
  p.ListViews = true;
  p.ToleranceSet = true;
  p.Tolerance = 0.005;
  p.DefaultFont = QxString(u"Courier");
  p.DefaultItalicFont = QxString(u"CourierI");
  p.StrokeText = true;
  p.BrightnessSet = true;
  p.Brightness = -20.0;
  p.SLSwitch = true;
  p.SaveDwg = true;
  p.Unified = true;
  p.PageNumber = 3;
  p.StampSet = 2;
  p.AllHandleLayers = true;
  p.JsonParameters = "{\"General\":{}}";
  p.ToolTips = true;
  p.PointCircle = 1;
  p.ConverterSwitch = true;

  ConversionContext c;
  SetUpConverter(c, p, QxString());
  EXPECT_EQ(c.treatAs, 4);
  EXPECT_EQ(voText(c.outputName()), u"out.svg");
  EXPECT_EQ(c.outputFormat, 2001);
  EXPECT_EQ(c.orientation, 1);
  EXPECT_EQ(c.rasterWidth, 640);
  EXPECT_EQ(c.requestedRasterWidth, 640);
  EXPECT_EQ(c.rasterHeight, 480);
  EXPECT_EQ(c.requestedRasterHeight, 480);
  EXPECT_EQ(c.minLineWidth, 0.25);
  EXPECT_EQ(c.lineWidthScale, 2.5);
  EXPECT_EQ(c.lineTypeScale, 3.5);
  EXPECT_EQ(c.presetValue, 0.75);
  EXPECT_EQ(colorQuantizeLevel, 7);
  EXPECT_EQ(c.drawingSize, 4);
  EXPECT_EQ(c.background, 254);
  EXPECT_EQ(voText(c.layoutName()), u"Sheet 1");
  EXPECT_EQ(voText(c.viewName()), u"Front");
  EXPECT_EQ(c.spaceMode, 2);
  EXPECT_EQ(c.units(), 2);
  EXPECT_DOUBLE_EQ(c.unitsPerInch(), 1.0 / 12.0);
  EXPECT_TRUE(c.autoTrim);
  EXPECT_FALSE(c.scaleText);
  EXPECT_EQ(c.fontSizeMin, 1.5);
  EXPECT_TRUE(c.handleBased);
  EXPECT_TRUE(c.listArea);
  EXPECT_EQ(c.margin, 12);
  EXPECT_EQ(voText(c.compareFile()), u"old.dwg");
  EXPECT_TRUE(allLayersSwitch);
  EXPECT_EQ(c.version, 9);
  EXPECT_EQ(c.precision, 5);
  EXPECT_TRUE(c.postfix);
  EXPECT_TRUE(c.repositoryMode);
  EXPECT_TRUE(c.breakByLayer);
  EXPECT_TRUE(c.jsUnicode);
  EXPECT_EQ(voText(c.xrefPath()), u"refs");
  EXPECT_EQ(voText(c.fontPath()), u"fonts");
  EXPECT_FALSE(c.convertBlocks);
  EXPECT_TRUE(c.zoomExtents);
  EXPECT_EQ(voText(c.rLayers()), u"ROOMS");
  EXPECT_EQ(voText(c.ignoreBlocks()), u"B1;B2");
  EXPECT_EQ(voText(c.blockName()), u"TITLE");
  EXPECT_EQ(voText(c.attributeName()), u"NO");
  EXPECT_EQ(voText(c.tLayers()), u"TEXT");
  EXPECT_EQ(voText(c.handleLayers()), u"H1");
  EXPECT_EQ(c.regex(), "^A.*");
  EXPECT_EQ(voText(c.blankAttributes()), u"X");
  EXPECT_EQ(c.solidHatchList(), std::vector<std::string>{"ANSI31"});
  EXPECT_TRUE(c.allAttributes);
  EXPECT_FALSE(c.initializeUnits);
  EXPECT_TRUE(c.listViews);
  EXPECT_TRUE(c.toleranceSet);
  EXPECT_EQ(c.tolerance, 0.005);
  EXPECT_EQ(c.defaultFont(), "Courier");
  EXPECT_EQ(c.defaultItalicFont(), "CourierI");
  EXPECT_TRUE(c.strokeText);
  EXPECT_EQ(c.brightness, -20.0);
  EXPECT_TRUE(c.slFlag);
  EXPECT_TRUE(c.saveDwg);
  EXPECT_TRUE(c.unified);
  EXPECT_EQ(c.pageNumber, 3);
  EXPECT_EQ(c.stampSet, 2);
  EXPECT_TRUE(c.allHandleLayers);
  EXPECT_EQ(c.jsonParameters(), "{\"General\":{}}");
  EXPECT_TRUE(c.toolTips);
  EXPECT_EQ(c.pointCircle, 1);
  EXPECT_TRUE(c.presetFlag);
  EXPECT_TRUE(c.ready);
}

TEST_F(VoConverterTest, ColourModes)
{
  struct Case {
    std::int32_t mode;
    bool monochrome;
    bool greyscale;
  } const cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
  for (const Case& k : cases) {
    ConversionParameters p;
    p.ColorMode = k.mode;
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(c.monochrome, k.monochrome) << k.mode;
    EXPECT_EQ(c.greyscale, k.greyscale) << k.mode;
  }
}

TEST_F(VoConverterTest, DrawingSizeModeFollowsTheUnitsAndIsWrittenBack)
{
  struct Case {
    std::int32_t mode, units, expected;
  } const cases[] = {
      {0, 0, 0}, {0, 1, 0}, {0, 5, 1}, {0, 6, 1}, {0, 7, 0}, {0, 8, 1},
      {1, 0, 1}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 1}, {1, 7, 1},
      {2, 5, 2}, {2, 1, 2},
  };
  for (const Case& k : cases) {
    ConversionParameters p;
    p.DrawingSizeMode = k.mode;
    p.InputUnits = k.units;
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(c.drawingSizeMode, k.expected) << k.mode << " " << k.units;
    EXPECT_EQ(p.DrawingSizeMode, k.expected) << k.mode << " " << k.units;
  }
}

TEST_F(VoConverterTest, LanguageReplacesTheDefaultFont)
{
  struct Case {
    std::int32_t language;
    std::string font;
  } const cases[] = {
      {0, "ARIAL"},         {1, "Arial Unicode"}, {2, "SimSun"},        {3, "Yu Gothic"},
      {4, "HYGothic"},      {5, "david"},         {6, "Arial Unicode"}, {7, "Arial Unicode"},
      {8, "Arial Unicode"},
  };
  for (const Case& k : cases) {
    ConversionParameters p;
    p.Language = k.language;
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(c.defaultFont(), k.font) << k.language;
  }
}

TEST_F(VoConverterTest, VersionAndToleranceOnlyWhenGiven)
{
  const std::int32_t ownVersion = ConversionContext().version;
  const double ownTolerance = ConversionContext().tolerance;
  for (const std::int32_t version : {0, -1, -30}) {
    ConversionParameters p;
    p.Version = version;
    p.Tolerance = 5.0;  // not marked as set
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(c.version, ownVersion) << version;
    EXPECT_EQ(c.tolerance, ownTolerance);
    EXPECT_FALSE(c.toleranceSet);
  }
}

TEST_F(VoConverterTest, ZoomExtentsNeedsBothLayerListsOrTheSwitch)
{
  struct Case {
    const char16_t* rooms;
    const char16_t* texts;
    bool zoom;
    bool expected;
  } const cases[] = {
      {u"", u"", false, false},    {u"R", u"", false, false}, {u"", u"T", false, false},
      {u"R", u"T", false, true},  {u"", u"", true, true},    {u"R", u"", true, true},
  };
  for (const Case& k : cases) {
    ConversionParameters p;
    p.RLayers = QxString(k.rooms);
    p.TLayers = QxString(k.texts);
    p.ZoomExtents = k.zoom;
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(c.zoomExtents, k.expected);
  }
}

TEST_F(VoConverterTest, WatermarkSettingsTravelOnlyWithItsContent)
{
  ConversionParameters p;
  p.WatermarkHeight = 12.0;
  p.WatermarkX = "10";
  p.WatermarkY = "20";
  p.WatermarkAngle = 45.0;
  p.WatermarkStyle = "Standard";
  p.WatermarkAnchor = "1F";
  p.WatermarkLayer = "Model";
  p.WatermarkColor = 3;
  p.WatermarkRgb = "255,0,0";
  {
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_TRUE(c.watermarkContent().isEmpty());
    EXPECT_EQ(c.watermarkHeight, 0.0);
    EXPECT_TRUE(c.watermarkX().empty());
    EXPECT_EQ(c.watermarkColor, 7);
    EXPECT_TRUE(c.watermarkRgb().empty());
  }
  p.WatermarkContent = QxString(u"DRAFT");
  ConversionContext c;
  SetUpConverter(c, p, QxString());
  EXPECT_EQ(voText(c.watermarkContent()), u"DRAFT");
  EXPECT_EQ(c.watermarkHeight, 12.0);
  EXPECT_EQ(c.watermarkX(), "10");
  EXPECT_EQ(c.watermarkY(), "20");
  EXPECT_EQ(c.watermarkAngle, 45.0);
  EXPECT_EQ(c.watermarkStyle(), "Standard");
  EXPECT_EQ(c.watermarkAnchor(), "1F");
  EXPECT_EQ(c.watermarkLayer(), "Model");
  EXPECT_EQ(c.watermarkColor, 3);
  EXPECT_EQ(c.watermarkRgb(), "255,0,0");
}

TEST_F(VoConverterTest, TracedValues)
{
  SetVerboseSwitch(true);
  ConversionParameters p;
  p.OutputFile = QxString(u"o.svg");
  // Without a CTB name nothing of it is traced or stored.
  const std::string plain = voPrinted([&] {
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_TRUE(c.ctbFileName().isEmpty());
    EXPECT_TRUE(c.csvFileName().isEmpty());
  });
  EXPECT_EQ(plain.find("CTB File Name"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("GetCTBFileName"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Output Name: o.svg\n"), std::string::npos) << plain;

  p.CTBFileName = QxString(u"mono.ctb");
  p.WriteCsv = true;
  p.CSVFileName = QxString(u"layers.csv");
  const std::string traced = voPrinted([&] {
    ConversionContext c;
    SetUpConverter(c, p, QxString());
    EXPECT_EQ(voText(c.ctbFileName()), u"mono.ctb");
    EXPECT_TRUE(c.writeCsv);
    EXPECT_EQ(voText(c.csvFileName()), u"layers.csv");
  });
  EXPECT_NE(traced.find("CTB File Name: mono.ctb\n"), std::string::npos) << traced;
  EXPECT_NE(traced.find("CSV File Name: layers.csv\n"), std::string::npos) << traced;
  EXPECT_LT(traced.find("CTB File Name"), traced.find("Output Name"));
}

TEST_F(VoConverterTest, CsvNameOnlyWithTheCsvSwitch)
{
  ConversionParameters p;
  p.CSVFileName = QxString(u"layers.csv");
  ConversionContext c;
  SetUpConverter(c, p, QxString());
  EXPECT_FALSE(c.writeCsv);
  EXPECT_TRUE(c.csvFileName().isEmpty());
}

TEST_F(VoConverterTest, DpiIsShownWhenSet)
{
  ConversionParameters p;
  p.RasterDpi = 377;
  {
    ConversionContext c;
    EXPECT_EQ(voPrinted([&] { SetUpConverter(c, p, QxString()); }), "");
    EXPECT_EQ(c.dpi(), 0);
  }
  p.RasterDpiSet = true;
  ConversionContext c;
  EXPECT_EQ(voPrinted([&] { SetUpConverter(c, p, QxString()); }), "DPI: 377\n");
  EXPECT_EQ(c.dpi(), 377);
}

TEST_F(VoConverterTest, UnitsPerInch)
{
  struct Case {
    std::int32_t units;
    double perInch;
  } const cases[] = {{0, 1.0},  {1, 1.0},   {2, 1.0 / 12.0}, {3, 1.0 / 36.0}, {4, 1.0},
                     {5, 25.4}, {6, 2.54},  {7, 0.254},      {8, 0.0254}};
  for (const Case& k : cases) {
    ConversionContext c;
    c.SetUnits(5);
    c.SetUnits(k.units);
    EXPECT_EQ(c.units(), k.units);
    EXPECT_DOUBLE_EQ(c.unitsPerInch(), k.perInch) << k.units;
  }
  for (const std::int32_t unknown : {-1, 9, 42}) {
    ConversionContext c;
    c.SetUnits(6);
    c.SetUnits(unknown);
    EXPECT_EQ(c.units(), unknown);
    EXPECT_DOUBLE_EQ(c.unitsPerInch(), 2.54) << unknown;
  }
}

TEST_F(VoConverterTest, PathsRefuseEmptyValues)
{
  ConversionContext c;
  EXPECT_EQ(c.SetXrefPath(QxString(u"a")), 0);
  EXPECT_EQ(c.SetXrefPath(QxString()), -1);
  EXPECT_EQ(voText(c.xrefPath()), u"a");
  EXPECT_EQ(c.SetFontPath(QxString(u"f")), 0);
  EXPECT_EQ(c.SetFontPath(QxString()), -1);
  EXPECT_EQ(voText(c.fontPath()), u"f");
}

TEST_F(VoConverterTest, ListsAppendAndSplit)
{
  ConversionContext c;
  c.AddLayersOff(QxString(u"A;B"));
  c.AddLayersOff(QxString(u"C"));
  EXPECT_EQ(voText(c.layersOff()), u"A;B;C");
  EXPECT_EQ(c.layersOffList(), (std::vector<std::string>{"A", "B", "C"}));
  c.AddPartOn(QxString(u"Wände;;Türen"));
  EXPECT_EQ(c.partOnList(), (std::vector<std::string>{"Wände", "Türen"}));
  c.AddIgnoreBlocks(QxString(u"X"));
  c.AddIgnoreBlocks(QxString(u"Y"));
  EXPECT_EQ(voText(c.ignoreBlocks()), u"X;Y");
  EXPECT_TRUE(c.layersOnList().empty());
  EXPECT_TRUE(c.partOffList().empty());
}

TEST_F(VoConverterTest, SelectionListsAndBlockEditsFromTheParameters)
{
  ConversionParameters p;
  p.LayersOn = QxString(u"L1;L2");
  p.PartOff = QxString(u"P");
  AddBlockAttribute(p.BlockAttributeEdits, "Door", "", "NO", "7");
  ConversionContext c;
  SetUpConverter(c, p, QxString());
  EXPECT_EQ(c.layersOnList(), (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(c.partOffList(), std::vector<std::string>{"P"});
  EXPECT_TRUE(c.layersOffList().empty());
  ASSERT_EQ(c.blockAttributeEdits().edits.size(), 1u);
  EXPECT_EQ(c.blockAttributeEdits().blockNames, std::vector<std::string>{"door"});
}

TEST_F(VoConverterTest, TheWriterIsClosedAndDeletedOnce)
{
  int closed = 0;
  int deleted = 0;
  {
    ConversionContext c;
    c.SetWriter(std::make_unique<CountingWriter>(closed, deleted));
    c.SetWriter(std::make_unique<CountingWriter>(closed, deleted));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(deleted, 2);
}

TEST_F(VoConverterTest, LogFileTakesTheConsoleUntilReleased)
{
  TempDir dir;
  const auto log = dir.path() / "run.log";
  ConversionParameters p;
  ConversionContext c;
  SetUpConverter(c, p, FromUtf8(log.string()));
  std::cout << "into the log" << std::endl;
  std::wcout << L"wide \u00e4\u4e2d\U0001F600" << std::endl;
  std::cout << "narrow again" << std::endl;
  c.ReleaseDatabase();
  EXPECT_EQ(voPrinted([] { std::cout << "back" << std::flush; }), "back");
  EXPECT_EQ(readFile(log), "into the log\nwide \xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80\nnarrow again\n");
}

TEST_F(VoConverterTest, LoadingSetsUpTheFileSearch)
{
  TempDir dir;
  SetLogFolder(FromUtf8(dir.path().string() + "/"));
  ConversionParameters p;
  p.RepositoryMode = true;
  p.XrefPath = QxString(u"/refs/one");
  ConversionContext c;
  SetUpConverter(c, p, QxString());
  EXPECT_FALSE(repositoryModeFlag);
  SetVerboseSwitch(true);
  const std::string out = voPrinted([&] { EXPECT_NE(c.LoadInputDrawing(QxString(u"missing.dwg")), 0); });
  EXPECT_TRUE(repositoryModeFlag);
  bool referenceFolderSet = false;
  const QxArray<QxString>& folders = Services().fileSearch().xrefFolders();
  for (std::uint32_t i = 0; i < folders.length(); ++i)
    referenceFolderSet = referenceFolderSet || voText(folders[i]).find(u"refs") != std::u16string::npos;
  EXPECT_TRUE(referenceFolderSet);
  EXPECT_NE(out.find("REPO Mode"), std::string::npos) << out;
  CloseCriticalErrorsLog();
  SetLogFolder(QxString(u".\\"));
}
