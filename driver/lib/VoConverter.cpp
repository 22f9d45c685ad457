#include "driver/lib/VoConverter.h"

#include "driver/lib/VoFileSearch.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoServices.h"
#include "driver/lib/VoText.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace vo {

std::int32_t colorQuantizeLevel = 3;
bool allLayersSwitch = false;

ConversionWriter::~ConversionWriter() = default;

namespace {

// Wide console output into a narrow stream buffer, as UTF-8.
class Utf8WideBuffer : public std::wstreambuf {
public:
  explicit Utf8WideBuffer(std::streambuf* target) : target_(target) {}

protected:
  int_type overflow(int_type ch) override
  {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
      return traits_type::not_eof(ch);
    char32_t code = char32_t(traits_type::to_char_type(ch));
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      code = 0xFFFD;
    char bytes[4];
    int count = 0;
    if (code < 0x80) {
      bytes[count++] = char(code);
    } else if (code < 0x800) {
      bytes[count++] = char(0xC0 | (code >> 6));
      bytes[count++] = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes[count++] = char(0xE0 | (code >> 12));
      bytes[count++] = char(0x80 | ((code >> 6) & 0x3F));
      bytes[count++] = char(0x80 | (code & 0x3F));
    } else {
      bytes[count++] = char(0xF0 | (code >> 18));
      bytes[count++] = char(0x80 | ((code >> 12) & 0x3F));
      bytes[count++] = char(0x80 | ((code >> 6) & 0x3F));
      bytes[count++] = char(0x80 | (code & 0x3F));
    }
    return target_->sputn(bytes, count) == count ? ch : traits_type::eof();
  }
  int sync() override { return target_->pubsync(); }

private:
  std::streambuf* target_;
};

} // namespace

ConversionContext::ConversionContext() = default;

ConversionContext::~ConversionContext()
{
  SetWriter(nullptr);
  restoreConsole();
}

void ConversionContext::SetWriter(std::unique_ptr<ConversionWriter> writer)
{
  if (writer_)
    writer_->Close();
  writer_ = std::move(writer);
}

void ConversionContext::SetLogFile(const QxString& name)
{
  restoreConsole();
  auto log = std::make_unique<std::ofstream>(OsPath(name));
  if (!*log) {
    ShowOnce("Unable to open Log File", name);
    return;
  }
  log_ = std::move(log);
  console_ = std::cout.rdbuf(log_->rdbuf());
  wideLog_ = std::make_unique<Utf8WideBuffer>(log_->rdbuf());
  wideConsole_ = std::wcout.rdbuf(wideLog_.get());
}

void ConversionContext::restoreConsole()
{
  if (wideConsole_) {
    std::wcout.flush();
    std::wcout.rdbuf(wideConsole_);
    wideConsole_ = nullptr;
  }
  wideLog_.reset();
  if (console_) {
    std::cout.flush();
    std::cout.rdbuf(console_);
    console_ = nullptr;
  }
  log_.reset();
}

void ConversionContext::SetCTBFileName(const QxString& name)
{
  ShowVerbose("CTB File Name", name);
  ctbFileName_ = name;
}

void ConversionContext::SetOutputName(const QxString& name)
{
  ShowVerbose("Output Name", name);
  outputName_ = name;
}

void ConversionContext::SetCSVFileName(const QxString& name)
{
  ShowVerbose("CSV File Name", name);
  csvFileName_ = name;
}

int ConversionContext::SetXrefPath(const QxString& path)
{
  if (path.isEmpty())
    return -1;
  xrefPath_ = path;
  return 0;
}

int ConversionContext::SetFontPath(const QxString& path)
{
  if (path.isEmpty())
    return -1;
  fontPath_ = path;
  return 0;
}

void ConversionContext::SetDefaultFont(const QxString& font)
{
  defaultFont_ = ToUtf8(font);
}

void ConversionContext::SetDefaultItalicFont(const QxString& font)
{
  defaultItalicFont_ = ToUtf8(font);
}

void ConversionContext::append(NameList& list, const QxString& names, bool split)
{
  if (!list.text.isEmpty())
    list.text.appendAnsi(";");
  list.text.append(names);
  if (!split)
    return;
  std::vector<std::string> pieces;
  SplitText(ToUtf8(list.text), ";", pieces);
  list.names.clear();
  for (std::string& piece : pieces)
    if (!piece.empty())
      list.names.push_back(std::move(piece));
}

void ConversionContext::AddIgnoreBlocks(const QxString& names) { append(ignoreBlocks_, names, false); }
void ConversionContext::AddLayersOff(const QxString& names) { append(layersOff_, names, true); }
void ConversionContext::AddLayersOn(const QxString& names) { append(layersOn_, names, true); }
void ConversionContext::AddPartOff(const QxString& names) { append(partOff_, names, true); }
void ConversionContext::AddPartOn(const QxString& names) { append(partOn_, names, true); }
void ConversionContext::AddSolidHatch(const QxString& names) { append(solidHatch_, names, true); }

void ConversionContext::SetDpi(std::int32_t dpi)
{
  ShowMessage("DPI", dpi);
  dpi_ = dpi;
}

void ConversionContext::SetUnits(std::int32_t units)
{
  // Units per inch of each unit code; 0 is unitless.
  static constexpr double kPerInch[] = {1.0, 1.0, 1.0 / 12.0, 1.0 / 36.0, 1.0, 25.4, 2.54, 0.254, 0.0254};
  units_ = units;
  if (units >= 0 && units < std::int32_t(std::size(kPerInch)))
    unitsPerInch_ = kPerInch[units];
}

int ConversionContext::LoadInputDrawing(const QxString& input)
{
  if (repositoryMode)
    ShowVerbose("REPO Mode");
  SetUpFileSearch(Services().fileSearch(), xrefPath_, fontPath_, repositoryMode, input);
  // No importer is available for any input kind yet.
  LogCriticalError("File Not Successfully Imported", input);
  return 1;
}

int ConversionContext::StartConversion()
{
  return ready ? 1 : -666;
}

void ConversionContext::ReleaseDatabase()
{
  restoreConsole();
}

std::int32_t DrawingSizeModeForUnits(std::int32_t mode, std::int32_t units)
{
  const bool metric = units == 5 || units == 6 || units == 8;
  const bool imperial = units >= 1 && units <= 4;
  if (mode == 0 && metric)
    return 1;
  if (mode == 1 && imperial)
    return 0;
  return mode;
}

std::string LanguageFont(std::int32_t language)
{
  switch (language) {
  case 0: return {};
  case 2: return "SimSun";
  case 3: return "Yu Gothic";
  case 4: return "HYGothic";
  case 5: return "david";
  default: return "Arial Unicode";
  }
}

void SetUpConverter(ConversionContext& c, ConversionParameters& p, const QxString& logFileName)
{
  if (!logFileName.isEmpty())
    c.SetLogFile(logFileName);
  if (!p.IsEmptyCTBFileName())
    c.SetCTBFileName(p.GetCTBFileName());
  c.treatAs = p.TreatAs;
  c.SetOutputName(p.OutputFile);
  c.outputFormat = p.OutputFormat;
  c.orientation = p.Orientation;
  c.rasterWidth = c.requestedRasterWidth = p.RasterWidth;
  c.rasterHeight = c.requestedRasterHeight = p.RasterHeight;
  c.minLineWidth = p.MinLineWidth;
  c.lineWidthScale = p.LineWidthScale;
  c.lineTypeScale = p.LineTypeScale;
  c.presetValue = p.ConverterFactor;
  colorQuantizeLevel = p.ColorQuantize;
  p.DrawingSizeMode = DrawingSizeModeForUnits(p.DrawingSizeMode, p.InputUnits);
  c.drawingSizeMode = p.DrawingSizeMode;
  c.drawingSize = p.DrawingSize;
  c.background = p.Background;
  if (p.ColorMode == 1)
    c.monochrome = true;
  else if (p.ColorMode == 2)
    c.greyscale = true;
  if (!p.IsEmptyLayoutName())
    c.SetLayoutName(p.GetLayoutName());
  if (!p.IsEmptyViewName())
    c.SetViewName(p.GetViewName());
  c.spaceMode = p.SpaceMode;
  c.SetUnits(p.InputUnits);
  c.autoTrim = p.AutoTrim;
  c.scaleText = !p.NoTextScale;
  c.fontSizeMin = p.FontSizeMin;
  c.handleBased = p.HandleBased;
  c.listArea = p.ListArea;
  c.margin = p.Margin;
  c.SetCompareFile(p.GetCompareFile());
  if (p.WriteCsv) {
    c.writeCsv = true;
    if (!p.IsEmptyCSVFileName())
      c.SetCSVFileName(p.GetCSVFileName());
  }
  if (p.AllLayers)
    allLayersSwitch = true;
  if (p.Version > 0)
    c.version = p.Version;
  c.precision = p.Precision;
  if (p.Postfix)
    c.postfix = true;
  if (p.RepositoryMode)
    c.repositoryMode = true;
  c.breakByLayer = p.BreakByLayer;
  if (p.JSUnicode)
    c.jsUnicode = true;
  if (!p.IsEmptyXrefPath())
    c.SetXrefPath(p.XrefPath);
  if (!p.IsEmptyFontPath())
    c.SetFontPath(p.GetFontPath());
  if (p.RasterDpiSet)
    c.SetDpi(p.RasterDpi);
  if (!p.ConvertBlocks)
    c.convertBlocks = false;
  if ((!p.IsEmptyRLayers() && !p.IsEmptyTLayers()) || p.ZoomExtents)
    c.zoomExtents = true;
  if (!p.IsEmptyRLayers())
    c.SetRLayers(p.GetRLayers());
  if (!p.IsEmptyIgnoreBlocks())
    c.AddIgnoreBlocks(p.IgnoreBlocks);
  if (!p.IsEmptyLayersOff())
    c.AddLayersOff(p.LayersOff);
  if (!p.IsEmptyLayersOn())
    c.AddLayersOn(p.LayersOn);
  if (!p.IsEmptyPartOff())
    c.AddPartOff(p.PartOff);
  if (!p.IsEmptyPartOn())
    c.AddPartOn(p.PartOn);
  if (!p.IsEmptyBlockName())
    c.SetBlockName(p.GetBlockName());
  if (!p.IsEmptyAttributeName())
    c.SetAttributeName(p.GetAttributeName());
  if (!p.IsEmptyTLayers())
    c.SetTLayers(p.GetTLayers());
  if (!p.IsEmptyHandleLayers())
    c.SetHandleLayers(p.HandleLayers);
  if (!p.Regex.empty())
    c.SetRegex(p.Regex);
  if (!p.IsEmptyBlankAttributes())
    c.SetBlankAttributes(p.BlankAttributes);
  if (!p.IsEmptySolidHatch())
    c.AddSolidHatch(p.GetSolidHatch());
  c.allAttributes = p.AllAttributes;
  c.initializeUnits = p.InitializeUnits;
  if (p.ListViews)
    c.listViews = true;
  if (p.ToleranceSet) {
    c.tolerance = p.Tolerance;
    c.toleranceSet = true;
  }
  if (!p.IsEmptyDefaultFont())
    c.SetDefaultFont(p.DefaultFont);
  if (!p.IsEmptyDefaultItalicFont())
    c.SetDefaultItalicFont(p.GetDefaultItalicFont());
  if (p.StrokeText)
    c.strokeText = true;
  if (p.BrightnessSet)
    c.brightness = p.Brightness;
  if (p.SLSwitch)
    c.slFlag = true;
  if (p.SaveDwg)
    c.saveDwg = true;
  if (p.Unified)
    c.unified = true;
  c.pageNumber = p.PageNumber;
  c.stampSet = p.StampSet;
  if (p.AllHandleLayers)
    c.allHandleLayers = true;
  if (p.Language != 0)
    c.SetDefaultFont(FromUtf8(LanguageFont(p.Language)));
  const BlockAttributeEditStore edits = p.GetBlockAttributeEdits();
  if (!edits.edits.empty())
    c.SetBlockAttributeEdits(edits);
  c.SetJsonParameters(p.JsonParameters);
  if (p.ToolTips)
    c.toolTips = true;
  c.pointCircle = p.PointCircle;
  c.presetFlag = p.ConverterSwitch;
  if (!p.IsEmptyWatermarkContent()) {
    c.SetWatermarkContent(p.WatermarkContent);
    c.watermarkHeight = p.WatermarkHeight;
    c.SetWatermarkX(p.WatermarkX);
    c.SetWatermarkY(p.WatermarkY);
    c.watermarkAngle = p.WatermarkAngle;
    c.SetWatermarkStyle(p.WatermarkStyle);
    c.SetWatermarkAnchor(p.WatermarkAnchor);
    c.SetWatermarkLayer(p.WatermarkLayer);
    c.watermarkColor = p.WatermarkColor;
    c.SetWatermarkRgb(p.WatermarkRgb);
  }
  c.ready = true;
}

} // namespace vo
