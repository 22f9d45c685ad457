#include "driver/lib/VoJsonGeneral.h"

#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace vo {

namespace {

using P = ConversionParameters;

// Numbers read from texts: leading white space and a sign are skipped, the
// number ends at the first character that does not belong to it. A text
// that does not begin with a number, or a number beyond the setting's range,
// reads as nothing and the setting stays as it was.
std::optional<std::int32_t> intFromText(const std::string& text)
{
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  long long value = 0;
  bool digits = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    digits = true;
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL)
      return std::nullopt;
  }
  if (!digits)
    return std::nullopt;
  if (negative)
    value = -value;
  if (value > 2147483647LL)
    return std::nullopt;
  return std::int32_t(value);
}

std::optional<double> realFromText(const std::string& text)
{
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-')
    ++i;
  double value = 0.0;
  const char* first = text.data() + i;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end == first)
    return std::nullopt;
  return value;
}

// A real cut toward zero, when the result is a 32-bit integer.
std::optional<std::int32_t> cut(double value)
{
  if (!(value > -2147483649.0 && value < 2147483648.0))
    return std::nullopt;
  return std::int32_t(value);
}

void setInt(std::int32_t& field, const std::string& text)
{
  if (const auto v = intFromText(text))
    field = *v;
}

void setCut(std::int32_t& field, double value)
{
  if (const auto v = cut(value))
    field = *v;
}

void setReal(double& field, const std::string& text)
{
  if (const auto v = realFromText(text))
    field = *v;
}

bool isOneOf(const std::string& text, const char* words)
{
  std::string word;
  for (const char* c = words;; ++c) {
    if (*c == '|' || *c == '\0') {
      if (EqualsNoCase(text, word))
        return true;
      if (*c == '\0')
        return false;
      word.clear();
    } else {
      word += *c;
    }
  }
}

// An empty text or one of the `on` words turns a setting on, one of the
// `off` words turns it off; other texts leave it.
void setOnOff(bool& field, const std::string& text, const char* on, const char* off)
{
  if (text.empty() || isOneOf(text, on))
    field = true;
  else if (isOneOf(text, off))
    field = false;
}

// The switch words.
void setSwitch(bool& field, const std::string& text)
{
  setOnOff(field, text, "true|on|yes", "false|ignore|off|no");
}

// The true-false words.
void setTrueFalse(bool& field, const std::string& text)
{
  setOnOff(field, text, "true", "false");
}

struct WordCode {
  const char* words;
  std::int32_t code;
};

template <std::size_t N>
const WordCode* findWord(const WordCode (&table)[N], const std::string& text)
{
  for (const WordCode& row : table)
    if (isOneOf(text, row.words))
      return &row;
  return nullptr;
}

template <std::size_t N>
void setFromTable(std::int32_t& field, const WordCode (&table)[N], const std::string& text)
{
  if (const WordCode* row = findWord(table, text))
    field = row->code;
}

// Output formats the document can choose; the SVG ones raise the thinnest line.
constexpr WordCode kFormats[] = {
    {"SVG", 1016}, {"SVGZ", 1017}, {"SSVG|SIMPLESVG", 1018}, {"EXT", 1019},
    {"PDF", 1007}, {"GIF", 2002},  {"PNG", 2001},            {"JPG|JPEG", 2000},
    {"TIFF", 2003}, {"TIFFG4|CCITT", 2103},
};

constexpr WordCode kInputTypes[] = {{"DGN", 1021}, {"DWF", 1000}, {"DWG", 1013}, {"DXF", 1014}};

constexpr WordCode kLanguages[] = {
    {"|en|english", 1},      {"es|sp|spanish", 8}, {"ge|de|german", 6},
    {"fr|french", 7},        {"ch|chinese", 2},    {"ja|jp|japanese", 3},
    {"ko|kr|korean", 4},     {"he|hb|hebrew", 5},
};

struct SpaceRow {
  const char* words;
  const char16_t* viewName;
  std::int32_t mode;
};

constexpr SpaceRow kSpaces[] = {
    {"", u"*ALL*", 3},
    {"LAST", u"", 0},
    {"PAPER", u"", 2},
    {"MODEL", u"", 1},
    {"NOLAST", u"*NOLAST*", 8},
    {"MODELONLY", u"*MODELONLY*", 11},
    {"BASIC", u"*BASIC*", 9},
    {"ALLPAPER", u"*ALLPAPER*", 4},
    {"ALLMODEL", u"*ALLMODEL*", 5},
    {"LAYOUTSONLY|ONLYLAYOUTS", u"*LAYOUTSONLY*", 6},
    {"FIRSTLAYOUT|FIRSTSHEET|FIRST", u"*FIRSTLAYOUT*", 10},
    {"VIEWSONLY|ONLYVIEWS", u"*VIEWSONLY*", 7},
};

constexpr WordCode kUnits[] = {
    {"IN|INCH|INCHES", 1}, {"FT|FOOT|FEET", 2}, {"Y|YD|YARD|YARDS", 3},
    {"MI|MILE|MILES", 4},  {"MM", 5},           {"DM", 7},
    {"CM", 6},             {"M|MT|METER|METRE", 8},
};

constexpr WordCode kBackgrounds[] = {
    {"BLACK", 0}, {"RED", 1},     {"YELLOW", 2},      {"GREEN", 3},   {"CYAN", 4},
    {"BLUE", 5},  {"MAGENTA", 6}, {"GRAY|GREY", 254}, {"WHITE", 255},
};

// Paper sizes by the letter after "A" (DIN) and for ANSI and ARCH names.
constexpr WordCode kDinSizes[] = {{"A0", 6}, {"A1", 7}, {"A2", 8}, {"A3", 9}, {"A4", 10}, {"A5", 11}};
constexpr WordCode kAnsiSizes[] = {{"|A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}};
constexpr WordCode kArchSizes[] = {{"|A", 12}, {"B", 13}, {"C", 14}, {"D", 15}, {"E", 16}};

void setFormat(P& p, const std::string& text)
{
  const WordCode* row = findWord(kFormats, text);
  if (!row)
    return;
  p.OutputFormat = row->code;
  if (row->code >= 1016 && row->code <= 1018)
    p.MinLineWidth = 0.6;
}

void setSpaceMode(P& p, const std::string& text)
{
  for (const SpaceRow& row : kSpaces) {
    if (isOneOf(text, row.words)) {
      p.ViewName = QxString(row.viewName);
      p.SpaceMode = row.mode;
      return;
    }
  }
  p.ViewName = QxString(u"*MODELONLY*");
  p.SpaceMode = 11;
}

void setPaper(P& p, std::int32_t size, std::int32_t mode)
{
  p.DrawingSize = size;
  p.DrawingSizeMode = mode;
}

template <std::size_t N>
void setPaperFromTable(P& p, const WordCode (&table)[N], const std::string& text,
                       std::int32_t mode)
{
  const WordCode* row = findWord(table, text);
  setPaper(p, row ? row->code : table[0].code, mode);
}

void setDinNumber(P& p, std::int32_t n)
{
  if (n <= 2147483647 - 6)
    setPaper(p, n + 6, 1);
}

void setOrientationText(P& p, const std::string& text)
{
  if (text == "-1")
    p.Orientation = -1;
  else if (text == "0" || EqualsNoCase(text, "Portrait"))
    p.Orientation = 0;
  else
    p.Orientation = 1;
}

void setWatermarkPlace(std::string& field, const JsonGeneralValue& v)
{
  char buffer[512];
  switch (v.kind) {
  case JsonGeneralValue::Kind::Text: field = v.text; break;
  case JsonGeneralValue::Kind::Integer: field = IntToString(v.integer); break;
  case JsonGeneralValue::Kind::Real:
    std::snprintf(buffer, sizeof buffer, "%f", v.real);
    field = buffer;
    break;
  default: break;
  }
}

using TextFn = void (*)(P&, const std::string&);
using IntFn = void (*)(P&, std::int32_t);
using RealFn = void (*)(P&, double);
using BoolFn = void (*)(P&, bool);
using AnyFn = void (*)(P&, const JsonGeneralValue&);

// One row per group of keys: what each value kind does (none: not read).
// A key may have rows for different kinds; within a kind a name occurs once.
struct KeyRow {
  const char* names;
  TextFn text;
  IntFn integer;
  RealFn real;
  BoolFn boolean;
  AnyFn any = nullptr;  // for text, integer and real values alike
};

#define VO_T(body) +[]([[maybe_unused]] P& p, [[maybe_unused]] const std::string& t) { body; }
#define VO_I(body) +[]([[maybe_unused]] P& p, [[maybe_unused]] std::int32_t n) { body; }
#define VO_R(body) +[]([[maybe_unused]] P& p, [[maybe_unused]] double r) { body; }
#define VO_B(body) +[]([[maybe_unused]] P& p, [[maybe_unused]] bool b) { body; }
#define VO_A(body) +[]([[maybe_unused]] P& p, [[maybe_unused]] const JsonGeneralValue& v) { body; }

// Keys that are accepted without effect on the conversion are not listed:
// CodePage/CP, RasterPath/RPath, Rotation/Rot, LineTypeDivisor/LTD,
// HIGHPRECISION/HIGHRES/HIRES, OutputList/OL, NETWORK, Author, SUBJECT,
// KEYWORDS, TITLE, Deny and the Prevent... keys.
const KeyRow kKeys[] = {
    // Files, folders, format, input type, views, language, fonts and log.
    {"InputFile", VO_T(p.InputFile = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"OutputFile", VO_T(p.OutputFile = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"WorkspaceFile|WorkSpace|WKSP", VO_T(p.WorkspaceFile = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"ServerPath|SPath", VO_T(p.ServerPath = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"XrefPath|XPath", VO_T(p.XrefPath = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"Fontpath|FPath", VO_T(p.FontPath = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"Log", VO_T(p.LogToFile = true; p.LogFileName = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"Format", VO_T(setFormat(p, t)), nullptr, nullptr, nullptr},
    {"TREATAS",
     VO_T(const WordCode* row = findWord(kInputTypes, t); p.SetTreatAs(row ? row->code : 0)),
     nullptr, nullptr, nullptr},
    {"language",
     VO_T(if (const WordCode* row = findWord(kLanguages, t)) p.SetLanguage(row->code)), nullptr,
     nullptr, nullptr},
    {"DefaultFont|Font", VO_T(p.DefaultFont = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"DefaultItalicFont|ITALIC", VO_T(p.DefaultItalicFont = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"Layout", VO_T(p.LayoutName = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"View",
     VO_T(p.ViewName = FromUtf8(t.empty() || t[0] != '*' ? "*" + t + "*" : t)),
     VO_I(p.ViewName = FromUtf8(IntToString(n)); p.SpaceMode = 13), nullptr, nullptr},
    {"SpaceMode|SP", VO_T(setSpaceMode(p, t)), nullptr, nullptr, nullptr},
    {"Regex", VO_T(p.Regex = t), nullptr, nullptr, nullptr},

    // Paper.
    {"A0", VO_T(setPaper(p, 6, 1)), nullptr, nullptr, nullptr},
    {"A1", VO_T(setPaper(p, 7, 1)), nullptr, nullptr, nullptr},
    {"A2", VO_T(setPaper(p, 8, 1)), nullptr, nullptr, nullptr},
    {"A3", VO_T(setPaper(p, 9, 1)), nullptr, nullptr, nullptr},
    {"A4", VO_T(setPaper(p, 10, 1)), nullptr, nullptr, nullptr},
    {"A5", VO_T(setPaper(p, 11, 1)), nullptr, nullptr, nullptr},
    {"UA", VO_T(setPaper(p, 1, 0)), nullptr, nullptr, nullptr},
    {"UB", VO_T(setPaper(p, 2, 0)), nullptr, nullptr, nullptr},
    {"UCA", VO_T(setPaper(p, 3, 0)), nullptr, nullptr, nullptr},
    {"UD", VO_T(setPaper(p, 4, 0)), nullptr, nullptr, nullptr},
    {"UE", VO_T(setPaper(p, 5, 0)), nullptr, nullptr, nullptr},
    {"DIN", VO_T(setPaperFromTable(p, kDinSizes, t, 1)), VO_I(setDinNumber(p, n)), nullptr, nullptr},
    {"A", nullptr, VO_I(setDinNumber(p, n)), nullptr, nullptr},
    {"ANSI", VO_T(setPaperFromTable(p, kAnsiSizes, t, 0)), nullptr, nullptr, nullptr},
    {"ARCH", VO_T(setPaperFromTable(p, kArchSizes, t, 0)), nullptr, nullptr, nullptr},
    {"ALCOA", VO_T(setPaper(p, 17, 0)), nullptr, nullptr, nullptr},
    {"Margin|MA", VO_T(setInt(p.Margin, t)), VO_I(p.Margin = n), VO_R(setCut(p.Margin, r)), nullptr},
    {"Orientation|ORNT", VO_T(setOrientationText(p, t)),
     VO_I(p.Orientation = n == -1 || n == 0 ? n : 1), nullptr, nullptr},
    {"Portrait", VO_T(p.Orientation = 0), nullptr, nullptr, nullptr},
    {"Landscape", VO_T(p.Orientation = 1), nullptr, nullptr, nullptr},
    {"UNIT|UNITS",
     VO_T(const WordCode* row = findWord(kUnits, t); p.InputUnits = row ? row->code : 0),
     VO_I(if (n >= 0 && n <= 10) p.InputUnits = n), nullptr, nullptr},

    // Raster size.
    {"RWD|WIDTH", VO_T(setInt(p.RasterWidth, t)), VO_I(p.RasterWidth = n),
     VO_R(setCut(p.RasterWidth, r)), nullptr},
    {"RHT|HEIGHT", VO_T(setInt(p.RasterHeight, t)), VO_I(p.RasterHeight = n),
     VO_R(setCut(p.RasterHeight, r)), nullptr},
    {"RSZ|SIZE", VO_T(setInt(p.RasterWidth, t); setInt(p.RasterHeight, t)),
     VO_I(p.RasterWidth = n; p.RasterHeight = n),
     VO_R(setCut(p.RasterWidth, r); setCut(p.RasterHeight, r)), nullptr},
    {"Autotrim|AU", VO_T(setSwitch(p.AutoTrim, t)), nullptr, nullptr, nullptr},
    {"Autotrim", nullptr, nullptr, nullptr, VO_B(p.AutoTrim = b)},

    // Background and colour mode.
    {"background|b|bgd",
     VO_T(if (const WordCode* row = findWord(kBackgrounds, t)) p.Background = row->code;
          else setInt(p.Background, t)),
     nullptr, nullptr, nullptr},
    {"Background", nullptr, VO_I(p.Background = n), nullptr, nullptr},
    {"BLACKWHITE|FORCEBLACK|BW|MONO", VO_T(p.ColorMode = 1), nullptr, nullptr, nullptr},
    {"BLACKWHITE|FORCEBLACK|BW", nullptr, nullptr, nullptr, VO_B(p.ColorMode = b ? 1 : 0)},
    {"GRAY|GREY|GRAYSCALE|GREYSCALE", VO_T(p.ColorMode = 2), nullptr, nullptr,
     VO_B(if (b) p.ColorMode = 2)},

    // Lines, hatches and text.
    {"MinimumLineWidth|LWMIN|ML", VO_T(setReal(p.MinLineWidth, t)), VO_I(p.MinLineWidth = n),
     VO_R(p.MinLineWidth = r), nullptr},
    {"LineWidthScale|LWS|LW", VO_T(setReal(p.LineWidthScale, t)), VO_I(p.LineWidthScale = n),
     VO_R(p.LineWidthScale = r), nullptr},
    {"SolidHatch|SH", VO_T(p.SolidHatch = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"StrokeText", VO_T(p.StrokeText = true), nullptr, nullptr, VO_B(p.StrokeText = b)},
    {"NOTEXTSCALE", VO_T(setSwitch(p.NoTextScale, t)), nullptr, nullptr, VO_B(p.NoTextScale = b)},
    {"Brightness",
     VO_T(if (const auto v = realFromText(t)) { p.Brightness = *v; p.BrightnessSet = true; }),
     VO_I(p.Brightness = n; p.BrightnessSet = true), nullptr, nullptr},

    // Output content.
    {"EXT|EXTENTS", VO_T(p.ZoomExtents = !EqualsNoCase(t, "false")), nullptr, nullptr,
     VO_B(p.ZoomExtents = b)},
    {"NOEXTENTS", VO_T(p.ZoomExtents = false), nullptr, nullptr, nullptr},
    {"BREAKBYLAYER|BL", VO_T(p.BreakByLayer = true), nullptr, nullptr, VO_B(p.BreakByLayer = b)},
    {"HANDLEBASED|HB", VO_T(p.SetHandleBased(1)), nullptr, nullptr,
     VO_B(if (b) p.SetHandleBased(1))},
    {"QUIET|Q", VO_T(p.Quiet = 1), nullptr, nullptr, VO_B(p.Quiet = b ? 1 : 0)},
    {"CSV", VO_T(setTrueFalse(p.WriteCsv, t)), nullptr, nullptr, VO_B(p.WriteCsv = b)},
    {"savedwg", VO_T(setTrueFalse(p.SaveDwg, t)), nullptr, nullptr, VO_B(p.SaveDwg = b)},
    {"AllLayers", VO_T(setSwitch(p.AllLayers, t)), nullptr, nullptr, VO_B(p.AllLayers = b)},
    {"ListArea|LA", VO_T(p.ListArea = true), nullptr, nullptr, VO_B(p.ListArea = b)},
    {"POSTFIX", VO_T(p.Postfix = true), nullptr, nullptr, VO_B(p.Postfix = b)},
    {"TLPOSTFIX", VO_T(TextLayerPostfix = t), nullptr, nullptr, nullptr},
    {"Clean", VO_T(CleanSwitch = true), nullptr, nullptr, nullptr},
    {"T2M", VO_T(T2MSwitch = true), nullptr, nullptr, nullptr},
    {"NoBlocks", VO_T(p.ConvertBlocks = false), nullptr, nullptr, nullptr},
    {"CreateBlocks|Blocks", VO_T(setSwitch(p.ConvertBlocks, t)), nullptr, nullptr,
     VO_B(p.ConvertBlocks = b)},
    {"IGNOREBLOCK|IGNOREBLOCKS|IB", VO_T(p.IgnoreBlocks = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"ToolTip", VO_T(p.ToolTips = true), nullptr, nullptr, VO_B(p.ToolTips = b)},
    {"PageNumber", VO_T(setInt(p.PageNumber, t)), VO_I(p.PageNumber = n), nullptr, nullptr},
    {"VERSION|VER", VO_T(setInt(p.Version, t)), VO_I(p.Version = n), nullptr, nullptr},

    // Handle layers, attributes and blocks.
    {"HLALL", VO_T(p.AllHandleLayers = true; p.HandleLayers = QxString()), nullptr, nullptr,
     nullptr},
    {"handlelayer|handlelayers",
     VO_T(const bool all = EqualsNoCase(t, "*ALL*"); p.AllHandleLayers = all;
          p.HandleLayers = all ? QxString() : FromUtf8(t)),
     nullptr, nullptr, nullptr},
    // true shows blank attributes with the same marker as an empty text;
    // false leaves them blank.
    {"BATTR|BLANKATTRIBUTES", VO_T(p.BlankAttributes = FromUtf8(t.empty() ? "**EMPTY**" : t)),
     nullptr, nullptr, VO_B(p.BlankAttributes = b ? QxString(u"**EMPTY**") : QxString())},
    {"INVISIBLE_ATTRIBUTES|ALL_ATTRIBUTES|ia", VO_T(p.AllAttributes = true), nullptr, nullptr,
     VO_B(p.AllAttributes = b)},
    {"BLOCKNAME", VO_T(p.BlockName = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"AttributeName|TAG", VO_T(p.AttributeName = FromUtf8(t)), nullptr, nullptr, nullptr},

    // Watermark.
    {"WM_Content|WM_Contents", VO_T(p.WatermarkContent = FromUtf8(t)), nullptr, nullptr, nullptr},
    {"WM_XPos|WM_X", nullptr, nullptr, nullptr, nullptr, VO_A(setWatermarkPlace(p.WatermarkX, v))},
    {"WM_YPos|WM_Y", nullptr, nullptr, nullptr, nullptr, VO_A(setWatermarkPlace(p.WatermarkY, v))},
    {"WM_Angle",
     VO_T(if (const auto v = realFromText(t))
              p.WatermarkAngle = t.find('d') != std::string::npos ? *v * 0.017453 : *v),
     VO_I(p.WatermarkAngle = n), VO_R(p.WatermarkAngle = r), nullptr},
    {"WM_Anchor", VO_T(p.WatermarkAnchor = t), nullptr, nullptr, nullptr},
    {"WM_Layout", VO_T(p.WatermarkLayer = t), nullptr, nullptr, nullptr},
    {"WM _Font|WM_TextStyle", VO_T(p.WatermarkStyle = t), nullptr, nullptr, nullptr},
    {"WM_RGB", VO_T(p.WatermarkRgb = t), nullptr, nullptr, nullptr},
    {"WM_Color", VO_T(setInt(p.WatermarkColor, t)), VO_I(p.WatermarkColor = n), nullptr, nullptr},
    {"WM_Height", VO_T(setReal(p.WatermarkHeight, t)), VO_I(p.WatermarkHeight = n),
     VO_R(p.WatermarkHeight = r), nullptr},
};

#undef VO_T
#undef VO_I
#undef VO_R
#undef VO_B
#undef VO_A

bool readsKind(const KeyRow& row, JsonGeneralValue::Kind kind)
{
  if (row.any)
    return kind != JsonGeneralValue::Kind::Boolean && kind != JsonGeneralValue::Kind::Array;
  switch (kind) {
  case JsonGeneralValue::Kind::Text: return row.text != nullptr;
  case JsonGeneralValue::Kind::Integer: return row.integer != nullptr;
  case JsonGeneralValue::Kind::Real: return row.real != nullptr;
  case JsonGeneralValue::Kind::Boolean: return row.boolean != nullptr;
  case JsonGeneralValue::Kind::Array: return false;
  }
  return false;
}

} // namespace

void ApplyJsonGeneralKey(P& p, const std::string& key, const JsonGeneralValue& value)
{
  for (const KeyRow& row : kKeys) {
    if (!readsKind(row, value.kind) || !isOneOf(key, row.names))
      continue;
    if (row.any) {
      row.any(p, value);
      return;
    }
    switch (value.kind) {
    case JsonGeneralValue::Kind::Text: row.text(p, value.text); break;
    case JsonGeneralValue::Kind::Integer: row.integer(p, value.integer); break;
    case JsonGeneralValue::Kind::Real: row.real(p, value.real); break;
    case JsonGeneralValue::Kind::Boolean: row.boolean(p, value.boolean); break;
    case JsonGeneralValue::Kind::Array: break;
    }
    return;
  }
}

} // namespace vo
