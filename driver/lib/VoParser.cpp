#include "driver/lib/VoParser.h"

#include "driver/lib/VoFormats.h"
#include "driver/lib/VoJson.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoOptions.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <cctype>
#include <iostream>
#include <sstream>
#include <string>

namespace vo {

namespace {

// What a row sees of one parameter.
struct Given {
  ConversionParameters& p;
  std::string name;  // upper case
  std::int16_t number;
  QxString value;
  std::string text;  // the value as UTF-8
};

QxString folderOf(const QxString& text)
{
  QxString folder = text;
  EnsureTrailingSeparator(folder);
  return folder;
}

bool textIs(const Given& g, const char* word)
{
  return EqualsNoCase(g.text, word);
}

void setSpace(Given& g, const char16_t* viewName, int spaceMode)
{
  g.p.ViewName = QxString(viewName);
  g.p.SpaceMode = spaceMode;
}

void applyFormat(Given& g, bool isSwitch)
{
  FormatSettings s{g.p.OutputFormat, g.p.MinLineWidth, g.p.ColorMode,
                   g.p.Precision,    g.p.RasterWidth,  g.p.RasterHeight};
  if (isSwitch)
    ApplyFormatSwitch(FromUtf8(g.name), s);
  else
    ApplyFormatValue(g.number, g.value, s);
  g.p.OutputFormat = s.outputFormat;
  g.p.MinLineWidth = s.minLineWidth;
  g.p.ColorMode = s.colorMode;
  g.p.Precision = s.precision;
  g.p.RasterWidth = s.rasterWidth;
  g.p.RasterHeight = s.rasterHeight;
}

void setLanguageFromText(Given& g)
{
  if (g.text.empty()) {
    ShowMessage("Unrecognized Default Unicode Language");
    return;
  }
  std::string two = g.text.substr(0, 2);
  for (char& ch : two)
    ch = char(std::toupper(static_cast<unsigned char>(ch)));
  static const std::pair<const char*, int> kCodes[] = {
      {"EN", 1}, {"ES", 8}, {"SP", 8}, {"GE", 6}, {"DE", 6}, {"FR", 7}, {"CH", 2},
      {"JA", 3}, {"JP", 3}, {"KO", 4}, {"KR", 4}, {"HE", 5}, {"HB", 5},
  };
  for (const auto& [code, language] : kCodes)
    if (two == code)
      g.p.Language = language;
}

void setBackground(Given& g)
{
  if (g.text.size() < 2) {
    g.p.Background = g.number;
    return;
  }
  static const std::pair<const char*, int> kColours[] = {
      {"BLACK", 0}, {"RED", 1},     {"YELLOW", 2}, {"GREEN", 3},   {"CYAN", 4},
      {"BLUE", 5},  {"MAGENTA", 6}, {"GRAY", 254}, {"GREY", 254}, {"WHITE", 255},
  };
  for (const auto& [name, index] : kColours)
    if (textIs(g, name))
      g.p.Background = index;
}

void mutuallyExclusivePart(Given& g, const char* message)
{
  if (g.p.PartOff.isEmpty() && g.p.PartOn.isEmpty())
    return;
  ShowMessage(message);
  g.p.PartOff = QxString();
  g.p.PartOn = QxString();
}

double numberOrText(const Given& g)
{
  return g.text.empty() ? double(g.number) : g.p.TextToDouble(g.text);
}

// Leaves `member` alone when neither a text nor a number was given.
void setNonzero(const Given& g, double& member)
{
  if (!g.text.empty() || g.number != 0)
    member = numberOrText(g);
}

// The part after the last comma when one comes after the first character.
double lastCommaItem(const Given& g)
{
  const std::size_t comma = g.text.rfind(',');
  const bool split = comma != std::string::npos && comma > 0;
  return g.p.TextToDouble(split ? g.text.substr(comma + 1) : g.text);
}

void noValue(const char* name)
{
  std::cout << "ERROR: No Value given for " << name << " parameter" << std::endl;
}

int unitCode(const Given& g, bool decimetres)
{
  if (g.number != 0)
    return g.number;
  static const std::pair<const char*, int> kUnits[] = {
      {"IN", 1}, {"INCH", 1}, {"INCHES", 1}, {"FT", 2},    {"FOOT", 2},  {"FEET", 2},
      {"Y", 3},  {"YD", 3},   {"YARD", 3},   {"YARDS", 3}, {"MI", 4},    {"MILE", 4},
      {"MM", 5}, {"DM", 7},   {"CM", 6},     {"M", 8},     {"MT", 8},    {"METER", 8},
      {"METRE", 8},
  };
  for (const auto& [name, code] : kUnits)
    if (textIs(g, name) && (decimetres || code != 7))
      return code;
  return 0;
}

void setPrecision(Given& g)
{
  if (g.text.empty()) {
    if (g.number >= 0 && g.number <= 8)
      g.p.Precision = g.number;
    return;
  }
  if (textIs(g, "HIGH") || textIs(g, "HI") || g.text == "2")
    g.p.Precision = 2;
  else if (textIs(g, "MEDIUM") || textIs(g, "MED") || g.text == "1")
    g.p.Precision = 1;
  else if (textIs(g, "LOW") || g.text == "0")
    g.p.Precision = 0;
}

void setStampSet(Given& g)
{
  static const char* const kSets[] = {"24x36BW", "24x36Color", "QV_24x36FieldEng", "QV_24x36NoStamp"};
  int set = -1;
  if (g.text.empty()) {
    set = g.number >= 0 && g.number <= 4 ? g.number : -1;
  } else {
    for (int i = 0; i < 4; ++i)
      if (textIs(g, kSets[i]))
        set = i + 1;
  }
  if (set < 0) {
    ShowMessage("Unrecognized Meridale Parameter, using \"None\"");
    set = 0;
  }
  g.p.StampSet = set;
}

void printHistory(Given&)
{
  static const char* const kLines[] = {
      "                         Program History",
      "V23.02.77  2023-02  Parameters from the command line, a JSON file and a workspace file",
      "V23.01.01  2023-01  64-bit build",
  };
  for (const char* line : kLines)
    std::cout << line << std::endl;
}

std::string ToNarrow(const QxString& text)
{
  return std::string(text.ansiText(), std::size_t(text.ansiLength()));
}

const char* const kRgbOrColour = "wm_color and wm_rgb are mutually exclusive, wm_color is used";

// The watermark rows: every name beginning with WM_.
void setWatermark(Given& g)
{
  const std::string& n = g.name;
  auto begins = [&](const char* head) { return n.rfind(head, 0) == 0; };
  if (n == "WM_SIZE" || n == "WM_HEIGHT") {
    g.p.WatermarkHeight = numberOrText(g);
  } else if (n == "WM_ANGLE") {
    if (g.text.empty()) {
      noValue("WM_ANGLE");
      return;
    }
    double angle = g.p.TextToDouble(g.text);
    if (g.text.find_first_of("dD", 1) != std::string::npos)
      angle *= 0.017453;
    g.p.WatermarkAngle = angle;
  } else if (begins("WM_CON")) {
    g.p.WatermarkContent = g.value;
  } else if (begins("WM_X")) {
    g.p.WatermarkX = ToNarrow(g.value);
  } else if (begins("WM_Y")) {
    g.p.WatermarkY = ToNarrow(g.value);
  } else if (n == "WM_FONT" || n == "WM_TEXTSTYLE" || n == "WM_STYLE") {
    g.p.WatermarkStyle = ToNarrow(g.value);
  } else if (begins("WM_ANC")) {
    g.p.WatermarkAnchor = ToNarrow(g.value);
  } else if (begins("WM_LAY")) {
    g.p.WatermarkLayer = ToNarrow(g.value);
  } else if (begins("WM_COL")) {
    g.p.WatermarkColor = g.number;
    if (!g.p.WatermarkRgb.empty()) {
      g.p.WatermarkRgb.clear();
      ShowMessage(kRgbOrColour);
    }
  } else if (begins("WM_RGB")) {
    if (g.p.WatermarkColor == 7)
      g.p.WatermarkRgb = ToNarrow(g.value);
    else
      ShowMessage(kRgbOrColour);
  }
}

using Apply = void (*)(Given&);

struct Row {
  const char* names;  // blank-separated, upper case
  Apply apply;
};

// clang-format off
const Row kRows[] = {
    // Files and folders.
    {"ID", [](Given& g) { g.p.InputDirectory = folderOf(g.value); }},
    {"OD", [](Given& g) { g.p.OutputDirectory = folderOf(g.value); }},
    {"SUB", [](Given& g) { g.p.ProcessSubdirectories = true; }},
    {"XPATH XREFPATH", [](Given& g) { g.p.XrefPath = folderOf(g.value); }},
    {"XP", [](Given& g) {
       g.p.XrefPath = g.value;
       if (g.p.XrefPath.isEmpty() || g.p.XrefPath.charAt(g.p.XrefPath.length() - 1) != u'\\')
         g.p.XrefPath.appendChar(u'\\');
     }},
    {"FPATH FONTPATH", [](Given& g) { g.p.FontPath = folderOf(g.value); }},
    {"SPATH SERVERPATH", [](Given& g) { g.p.ServerPath = folderOf(g.value); }},
    {"WKSP WORKSPACE", [](Given& g) { g.p.WorkspaceFile = g.value; }},
    {"LOG", [](Given& g) { g.p.LogToFile = true; g.p.LogFileName = g.value; }},
    {"CSV", [](Given& g) {
       g.p.WriteCsv = true;
       if (!g.value.isEmpty())
         g.p.CSVFileName = g.value;
     }},
    {"SAVEDWG", [](Given& g) { g.p.SaveDwg = true; }},
    {"CTB", [](Given& g) { g.p.CTBFileName = g.value; }},
    {"COMPARE", [](Given& g) { g.p.SetCompareFile(g.value); }},
    {"JSON", [](Given& g) {
       g.p.JsonParameters = g.text;
       ReadJsonParameterFile(g.p);
     }},
    {"TA TREATAS", [](Given& g) {
       g.p.TreatAs = textIs(g, "DGN") ? 1021 : textIs(g, "DWF") ? 1000
                   : textIs(g, "DWG") ? 1013 : textIs(g, "DXF") ? 1014 : 0;
     }},
    // What to convert.
    {"VN", [](Given& g) { g.p.ViewName = g.value; }},
    {"VIEW", [](Given& g) {
       g.p.ViewName = g.value.isEmpty() ? FromUtf8(std::to_string(g.number)) : g.value;
       g.p.SpaceMode = 13;
     }},
    {"LAY LAYOUT", [](Given& g) {
       QxString name, layout;
       SplitNameValue(CurrentArgument(), name, layout);
       g.p.LayoutName = layout;
       g.p.SpaceMode = 12;
     }},
    {"SP", [](Given& g) {
       if (g.text.empty())
         g.p.SpaceMode = g.number;
       else
         g.p.SpaceMode = g.text[0] == 'M' ? 1 : g.text[0] == 'P' ? 2 : 0;
     }},
    {"LAST", [](Given& g) { g.p.SpaceMode = 0; }},
    {"MODEL", [](Given& g) { g.p.SpaceMode = 1; }},
    {"PAPER", [](Given& g) { g.p.SpaceMode = 2; }},
    {"ALL", [](Given& g) { setSpace(g, u"*ALL*", 3); }},
    {"ALLPAPER", [](Given& g) { setSpace(g, u"*ALLPAPER*", 4); }},
    {"ALLMODEL", [](Given& g) { setSpace(g, u"*ALLMODEL*", 5); }},
    {"LAYOUTSONLY ONLYLAYOUTS", [](Given& g) { setSpace(g, u"*LAYOUTSONLY*", 6); }},
    {"VIEWSONLY ONLYVIEWS", [](Given& g) { setSpace(g, u"*VIEWSONLY*", 7); }},
    {"NOLAST", [](Given& g) { setSpace(g, u"*NOLAST*", 8); }},
    {"BASIC", [](Given& g) { setSpace(g, u"*BASIC*", 9); }},
    {"UNIFIED", [](Given& g) { g.p.Unified = true; setSpace(g, u"*BASIC*", 9); }},
    {"FIRSTLAYOUT FIRSTSHEET FIRST", [](Given& g) { setSpace(g, u"*FIRSTLAYOUT*", 10); }},
    {"MODELONLY", [](Given& g) { setSpace(g, u"*MODELONLY*", 11); }},
    {"EXT EXTENTS", [](Given& g) { g.p.ZoomExtents = true; }},
    {"NOEXTENTS", [](Given& g) { g.p.ZoomExtents = false; }},
    {"LIST", [](Given& g) { g.p.ListViews = true; }},
    {"ORNT R", [](Given& g) {
       if (g.number >= -1 && g.number <= 1)
         g.p.Orientation = g.number;
       else
         ShowMessage("Invalid parameter for Originatation", std::int32_t(g.number));
     }},
    {"LANDSCAPE", [](Given& g) { g.p.Orientation = 1; }},
    {"PORTRAIT", [](Given& g) { g.p.Orientation = 0; }},
    {"PG", [](Given& g) { g.p.PageNumber = g.number; }},
    {"LA LISTAREA", [](Given& g) { g.p.ListArea = true; }},
    // Layers, blocks and attributes.
    {"LAYERS_OFF LAYER_OFF LOFF", [](Given& g) {
       if (g.p.LayersOn.isEmpty())
         g.p.LayersOff = g.value;
       else
         ShowMessage("Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers Off");
       mutuallyExclusivePart(g, "Layers Off and Part On/Off are mutually exclusive, ignoring Part On/Off");
     }},
    {"LAYERS_ON LAYER_ON LON", [](Given& g) {
       if (g.p.LayersOff.isEmpty())
         g.p.LayersOn = g.value;
       else
         ShowMessage("Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers On");
       mutuallyExclusivePart(g, "Layers On and Part On/Off are mutually exclusive, ignoring Part On/Off");
     }},
    {"PART_ON PARTON PON", [](Given& g) {
       if (g.p.LayersOff.isEmpty() && g.p.LayersOn.isEmpty())
         g.p.PartOn = g.value;
       else
         ShowMessage("Layers Off/On and Part On are mutually exclusive, ignoring Part On");
     }},
    {"PART_OFF PARTOFF POFF", [](Given& g) {
       if (g.p.LayersOff.isEmpty() && g.p.LayersOn.isEmpty())
         g.p.PartOff = g.value;
       else
         ShowMessage("Layers Off/On and Part Off are mutually exclusive, ignoring Part Off");
     }},
    {"AL ALLLAYERS", [](Given& g) { g.p.AllLayers = true; }},
    {"HL HANDLELAYER HANDLELAYERS HLAYERS", [](Given& g) {
       const bool all = g.text == "*ALL*";
       g.p.AllHandleLayers = all;
       g.p.HandleLayers = all ? QxString() : g.value;
     }},
    {"HLALL", [](Given& g) { g.p.AllHandleLayers = true; g.p.HandleLayers = QxString(); }},
    {"IB BO IGNORE_BLOCK IGNORE_BLOCKS", [](Given& g) { g.p.IgnoreBlocks = g.value; }},
    {"BLOCKS", [](Given& g) {
       if (g.text.empty())
         g.p.ConvertBlocks = g.number != 0;
       else if (textIs(g, "IGNORE") || textIs(g, "OFF") || textIs(g, "NO"))
         g.p.ConvertBlocks = false;
       else if (textIs(g, "ON") || textIs(g, "YES"))
         g.p.ConvertBlocks = true;
     }},
    {"NOBLOCKS", [](Given& g) { g.p.ConvertBlocks = false; }},
    {"BN", [](Given& g) { g.p.BlockName = g.value; }},
    {"BLOCKNAME", [](Given& g) { if (!g.value.isEmpty()) g.p.BlockName = g.value; }},
    {"TG", [](Given& g) { g.p.AttributeName = g.value; }},
    {"TAG", [](Given& g) { if (!g.value.isEmpty()) g.p.AttributeName = g.value; }},
    {"BA", [](Given& g) { g.p.BlankAttributes = g.value; }},
    {"BATTR BLANKATTRIBUTES", [](Given& g) {
       g.p.BlankAttributes = g.value.isEmpty() ? QxString(u"**EMPTY**") : g.value;
     }},
    {"AA IA ALL_ATTRIBUTES INVISIBLE_ATTRIBUTES", [](Given& g) { g.p.AllAttributes = true; }},
    {"RL", [](Given& g) { g.p.RLayers = g.value; }},
    {"TL", [](Given& g) { g.p.TLayers = g.value; }},
    {"TLTAG", [](Given& g) { TextLayerTag = g.text; }},
    {"TLPOSTFIX", [](Given& g) { TextLayerPostfix = g.text; }},
    // Language.
    {"LANGUAGE", setLanguageFromText},
    {"ENGLISH ENG EN UK", [](Given& g) { g.p.Language = 1; }},
    {"CHINESE CHIN CH", [](Given& g) { g.p.Language = 2; }},
    {"JAPANESE JAP JP JA", [](Given& g) { g.p.Language = 3; }},
    {"KOREAN KOR KR KO", [](Given& g) { g.p.Language = 4; }},
    {"HEBREW HEB HE", [](Given& g) { g.p.Language = 5; }},
    {"GERMAN GER DEUTCH DE GE", [](Given& g) { g.p.Language = 6; }},
    {"FRENCH FR", [](Given& g) { g.p.Language = 7; }},
    {"SPANISH ES", [](Given& g) { g.p.Language = 8; }},
    // Colour.
    {"B", setBackground},
    {"BLACK", [](Given& g) { g.p.Background = 0; }},
    {"WHITE", [](Given& g) { g.p.Background = 255; }},
    {"BW MONO", [](Given& g) { g.p.ColorMode = 1; }},
    {"GS GRAY GREY GRAYSCALE GREYSCALE", [](Given& g) { g.p.ColorMode = 2; }},
    // Output formats.
    {"F", [](Given& g) { applyFormat(g, false); }},
    {"DWF PDF SVG SVGZ SSVG SIMPLESVG JS JPG JPEG JPG0 PNG GIF TIFF TIF RPDF JSR CAL CALS G4 CCITT",
     [](Given& g) { applyFormat(g, true); }},
    // Raster output.
    {"AU AUTOTRIM", [](Given& g) { g.p.AutoTrim = true; }},
    {"RWD WIDTH *RWD", [](Given& g) { g.p.RasterWidth = g.number; }},
    {"RHT HEIGHT *RHT", [](Given& g) { g.p.RasterHeight = g.number; }},
    {"RSZ SIZE", [](Given& g) { g.p.RasterWidth = g.p.RasterHeight = g.number; }},
    {"DPI RDPI *RDPI", [](Given& g) {
       if (g.text.empty())
         g.p.RasterDpi = g.number;
       else if (g.text[0] != '?')
         g.p.RasterDpi = std::int32_t(g.p.TextToDouble(g.text));
       g.p.RasterDpiSet = true;
     }},
    {"CQ", [](Given& g) { g.p.ColorQuantize = g.number; }},
    {"MA MARGIN", [](Given& g) { g.p.Margin = g.number; }},
    // Drawing units.
    {"UNIT UNITS", [](Given& g) { g.p.InputUnits = unitCode(g, true); }},
    {"UN", [](Given& g) { g.p.InputUnits = unitCode(g, false); }},
    {"INCH INCHES", [](Given& g) { g.p.InputUnits = 1; }},
    {"FOOT FEET", [](Given& g) { g.p.InputUnits = 2; }},
    {"YARD YARDS", [](Given& g) { g.p.InputUnits = 3; }},
    {"MILE MILES", [](Given& g) { g.p.InputUnits = 4; }},
    {"MM", [](Given& g) { g.p.InputUnits = 5; }},
    {"CM", [](Given& g) { g.p.InputUnits = 6; }},
    {"M METER METRE METERS METRES", [](Given& g) { g.p.InputUnits = 8; }},
    {"NOUNINIT NUI", [](Given& g) { g.p.InitializeUnits = false; }},
    // Sheet sizes.
    {"DRAWSZ", [](Given& g) { g.p.DrawingSizeMode = g.number >= 0 && g.number <= 2 ? g.number : 0; }},
    {"ANSI", [](Given& g) { g.p.DrawingSizeMode = 0; }},
    {"DIN", [](Given& g) { g.p.DrawingSizeMode = 1; }},
    {"PTS", [](Given& g) { g.p.DrawingSizeMode = 2; }},
    {"A", [](Given& g) { g.p.DrawingSize = g.number + 6; }},
    {"A0 A1 A2 A3 A4 A5", [](Given& g) {
       g.p.DrawingSize = 6 + (g.name[1] - '0');
       g.p.DrawingSizeMode = 1;
     }},
    {"DIN0 DIN1 DIN2 DIN3 DIN4 DIN5", [](Given& g) { g.p.DrawingSize = 6 + (g.name[3] - '0'); }},
    {"UA UB UC UD UE", [](Given& g) { g.p.DrawingSize = 1 + (g.name[1] - 'A'); }},
    {"USA USB USC USD USE", [](Given& g) { g.p.DrawingSize = 1 + (g.name[2] - 'A'); }},
    {"US", [](Given& g) {
       if (g.text.empty())
         g.p.DrawingSize = g.number;
       else if (g.text[0] >= 'A' && g.text[0] <= 'E')
         g.p.DrawingSize = 1 + (g.text[0] - 'A');
     }},
    {"ARCHA ARCH_A", [](Given& g) { g.p.DrawingSize = 12; }},
    {"ARCHB ARCH_B", [](Given& g) { g.p.DrawingSize = 13; }},
    {"ARCHC ARCH_C", [](Given& g) { g.p.DrawingSize = 14; }},
    {"ARCHD ARCH_D", [](Given& g) { g.p.DrawingSize = 15; }},
    {"ARCHE ARCH_E", [](Given& g) { g.p.DrawingSize = 16; }},
    // Precision.
    {"PREC", setPrecision},
    {"HIGH", [](Given& g) { g.p.Precision = 2; }},
    {"MEDIUM", [](Given& g) { g.p.Precision = 1; }},
    {"LOW", [](Given& g) { g.p.Precision = 0; }},
    {"HP", [](Given& g) { g.p.Precision = g.number; }},
    // Lines and text.
    {"LW", [](Given& g) { setNonzero(g, g.p.LineWidthScale); }},
    {"LTS", [](Given& g) { g.p.LineTypeScale = numberOrText(g); }},
    {"ML", [](Given& g) {
       if (g.text.empty())
         noValue("ML");
       else
         g.p.MinLineWidth = lastCommaItem(g);
     }},
    {"LWMIN", [](Given& g) {
       if (!g.text.empty())
         g.p.MinLineWidth = lastCommaItem(g);
       else if (g.number != 0)
         g.p.MinLineWidth = g.number;
       else
         noValue("LWMIN");
     }},
    {"FS", [](Given& g) { setNonzero(g, g.p.FontSizeMin); }},
    {"FSMIN", [](Given& g) {
       if (g.text.empty())
         noValue("FS");
       else
         g.p.FontSizeMin = lastCommaItem(g);
     }},
    {"TOL", [](Given& g) { g.p.Tolerance = numberOrText(g); g.p.ToleranceSet = true; }},
    {"DF FONT", [](Given& g) { g.p.DefaultFont = g.value; }},
    {"DI ITALIC", [](Given& g) { g.p.DefaultItalicFont = g.value; }},
    {"SOLIDHATCH SH", [](Given& g) { if (!g.value.isEmpty()) g.p.SolidHatch = g.value; }},
    {"ST STROKE", [](Given& g) { g.p.StrokeText = true; }},
    {"NOTS NOTEXTSCALE", [](Given& g) { g.p.NoTextScale = true; }},
    {"LWTEXT", [](Given&) { LineWeightTextSwitch = true; }},
    {"REGEX RX", [](Given& g) { g.p.Regex = ToNarrow(g.value); }},
    // Viewer output and other settings.
    {"HB HANDLEBASED", [](Given& g) { g.p.HandleBased = true; }},
    {"RE REPO REPOSITORY", [](Given& g) { g.p.RepositoryMode = true; }},
    {"TT", [](Given& g) { g.p.ToolTips = true; }},
    {"BR", [](Given& g) { g.p.Brightness = numberOrText(g); g.p.BrightnessSet = true; }},
    {"SL", [](Given& g) { g.p.SLSwitch = true; }},
    {"BL", [](Given& g) { g.p.BreakByLayer = true; }},
    {"JSUNICODE", [](Given& g) { g.p.JSUnicode = true; }},
    {"POSTFIX", [](Given& g) { g.p.Postfix = true; }},
    {"UNICODEFILENAME UFN", [](Given&) { UnicodeFileNameSwitch = true; }},
    {"PTC POINTCIRCLE", [](Given& g) { g.p.PointCircle = 1; }},
    {"VER", [](Given& g) { g.p.Version = g.number; }},
    {"CLEAN", [](Given&) { CleanSwitch = true; }},
    {"T2M", [](Given&) { T2MSwitch = true; }},
    {"EFR", [](Given&) { EfrSwitch = true; }},
    {"HIS HISTORY", printHistory},
    {"MERIDALE MER", setStampSet},
    // Accepted without effect on the conversion.
    {"CP CODEPAGE RED REDLINE ND NODEMAP UP MP NOHATCH AUTHOR KEYWORDS SUBJECT TITLE DENY RP RPATH "
     "RASTERPATH CW LT WM RA DG LTD HIRES HIGHRES RO ROT PW SHORT OL OM NW NETWORK HATCH HS "
     "HATCHSCALE MD MG STX STY STSZ ROR RQL RCC *RCC RFC *RFC RFMT RFORMAT RASTERFORMAT BK ON SU "
     "STRICT STRICTURL STRICTHYPERLINK IP LS",
     [](Given&) {}},
    // Switches.
    {"Q QUIET", [](Given& g) { g.p.Quiet = 1; }},
    {"DEBUG", [](Given&) { SetDebugSwitch(true); }},
    {"VERBOSE TRACE", [](Given&) { SetVerboseSwitch(true); }},
};
// clang-format on

bool rowNames(const Row& row, const std::string& name)
{
  std::istringstream words(row.names);
  for (std::string word; words >> word;)
    if (word == name)
      return true;
  return false;
}

// Rows reached by the beginning of the name (names of three or more
// characters only).
Apply prefixRow(const std::string& name)
{
  if (name.size() < 3)
    return nullptr;
  const std::string three = name.substr(0, 3);
  if (three == "BAC" || three == "BGD")
    return setBackground;
  if (three == "LAN" && name != "LANDSCAPE")
    return setLanguageFromText;
  auto begins = [&](const char* head) { return name.rfind(head, 0) == 0; };
  if (begins("PAGENUMBER"))
    return [](Given& g) { g.p.PageNumber = g.number; };
  if (begins("QUANT"))
    return [](Given& g) { g.p.ColorQuantize = g.number; };
  if (begins("LETTER"))
    return [](Given& g) { g.p.DrawingSize = 1; };
  if (begins("TABLOID") || begins("LEDGER"))
    return [](Given& g) { g.p.DrawingSize = 2; };
  if (begins("LEGAL"))
    return [](Given& g) { g.p.DrawingSize = 18; };
  if (begins("ALCOA"))
    return [](Given& g) { g.p.DrawingSize = 17; };
  if (begins("TOOLT"))
    return [](Given& g) { g.p.ToolTips = true; };
  if (begins("BRIGHT"))
    return [](Given& g) { g.p.Brightness = numberOrText(g); g.p.BrightnessSet = true; };
  if (begins("WM_"))
    return setWatermark;
  return nullptr;
}

} // namespace

QxString& CurrentArgument()
{
  static QxString argument;
  return argument;
}

void ParseParameter(ConversionParameters& parameters, QxString name, std::int16_t number, QxString value)
{
  std::string upper = ToUtf8(name);
  for (char& ch : upper)
    ch = char(std::toupper(static_cast<unsigned char>(ch)));
  Given given{parameters, upper, number, value, ToUtf8(value)};
  for (const Row& row : kRows) {
    if (rowNames(row, upper)) {
      row.apply(given);
      return;
    }
  }
  if (Apply apply = prefixRow(upper))
    apply(given);
}

void EnsureTrailingSeparator(QxString& folder)
{
  const char16_t separator = folder.reverseFind(u'/') > folder.reverseFind(u'\\') ? u'/' : u'\\';
  while (folder.length() > 0 && folder.charAt(folder.length() - 1) == u' ')
    folder = folder.left(folder.length() - 1);
  if (folder.isEmpty())
    return;
  const char16_t last = folder.charAt(folder.length() - 1);
  if (last == u'"' || last == u'\'') {
    folder = folder.left(folder.length() - 1);
    folder.appendChar(separator);
  } else if (last != u'\\' && last != u'/') {
    folder.appendChar(separator);
  }
}

} // namespace vo
