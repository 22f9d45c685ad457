// The converter the program hands its input to: its own copy of every
// setting a conversion needs, taken from the parameter set once, and the
// writer it owns. No input formats exist in this build yet: loading
// reports that the input could not be imported.
#pragma once

#include "driver/lib/VoBlockEdits.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vo {

class ConversionParameters;

// The colour quantisation level read where raster images are written into
// vector output.
extern std::int32_t colorQuantizeLevel;
// Every layer is converted, whatever its state.
extern bool allLayersSwitch;

// The output writer the converter owns; the formats' writers derive from it.
class ConversionWriter {
public:
  virtual ~ConversionWriter();
  virtual void Close() {}
};

class ConversionContext {
public:
  ConversionContext();
  ~ConversionContext();
  ConversionContext(const ConversionContext&) = delete;
  ConversionContext& operator=(const ConversionContext&) = delete;

  // Opens the log file and sends the console output, narrow and wide (as
  // UTF-8), into it until ReleaseDatabase or the converter's end.
  void SetLogFile(const QxString& name);

  // These three trace their value under "CTB File Name", "Output Name" and
  // "CSV File Name".
  void SetCTBFileName(const QxString& name);
  void SetOutputName(const QxString& name);
  void SetCSVFileName(const QxString& name);

  void SetLayoutName(const QxString& name) { layoutName_ = name; }
  void SetViewName(const QxString& name) { viewName_ = name; }
  void SetCompareFile(const QxString& name) { compareFile_ = name; }
  void SetRLayers(const QxString& layers) { rLayers_ = layers; }
  void SetTLayers(const QxString& layers) { tLayers_ = layers; }
  void SetBlockName(const QxString& name) { blockName_ = name; }
  void SetAttributeName(const QxString& name) { attributeName_ = name; }
  void SetHandleLayers(const QxString& layers) { handleLayers_ = layers; }
  void SetBlankAttributes(const QxString& text) { blankAttributes_ = text; }
  void SetWatermarkContent(const QxString& text) { watermarkContent_ = text; }

  // -1 and nothing stored for an empty folder list, else 0.
  int SetXrefPath(const QxString& path);
  int SetFontPath(const QxString& path);

  void SetRegex(const std::string& text) { regex_ = text; }
  void SetJsonParameters(const std::string& text) { jsonParameters_ = text; }
  void SetWatermarkX(const std::string& text) { watermarkX_ = text; }
  void SetWatermarkY(const std::string& text) { watermarkY_ = text; }
  void SetWatermarkStyle(const std::string& text) { watermarkStyle_ = text; }
  void SetWatermarkAnchor(const std::string& text) { watermarkAnchor_ = text; }
  void SetWatermarkLayer(const std::string& text) { watermarkLayer_ = text; }
  void SetWatermarkRgb(const std::string& text) { watermarkRgb_ = text; }

  void SetDefaultFont(const QxString& font);
  void SetDefaultItalicFont(const QxString& font);

  // Append to the ";"-separated list text; all but the ignored blocks also
  // keep the list split into names.
  void AddIgnoreBlocks(const QxString& names);
  void AddLayersOff(const QxString& names);
  void AddLayersOn(const QxString& names);
  void AddPartOff(const QxString& names);
  void AddPartOn(const QxString& names);
  void AddSolidHatch(const QxString& names);

  void SetBlockAttributeEdits(const BlockAttributeEditStore& edits) { blockAttributeEdits_ = edits; }
  // Shows "DPI" with the value.
  void SetDpi(std::int32_t dpi);
  // Stores the unit code with its number of units per inch; an unknown
  // code keeps the factor.
  void SetUnits(std::int32_t units);

  // 0 when the conversion may start.
  int LoadInputDrawing(const QxString& input);
  // 0 when the output was written; -666 when the converter was not set up.
  int StartConversion();
  void ReleaseDatabase();

  // Read access to what the setters stored.
  const QxString& ctbFileName() const { return ctbFileName_; }
  const QxString& outputName() const { return outputName_; }
  const QxString& csvFileName() const { return csvFileName_; }
  const QxString& layoutName() const { return layoutName_; }
  const QxString& viewName() const { return viewName_; }
  const QxString& compareFile() const { return compareFile_; }
  const QxString& rLayers() const { return rLayers_; }
  const QxString& tLayers() const { return tLayers_; }
  const QxString& blockName() const { return blockName_; }
  const QxString& attributeName() const { return attributeName_; }
  const QxString& handleLayers() const { return handleLayers_; }
  const QxString& blankAttributes() const { return blankAttributes_; }
  const QxString& watermarkContent() const { return watermarkContent_; }
  const QxString& xrefPath() const { return xrefPath_; }
  const QxString& fontPath() const { return fontPath_; }
  const std::string& regex() const { return regex_; }
  const std::string& jsonParameters() const { return jsonParameters_; }
  const std::string& watermarkX() const { return watermarkX_; }
  const std::string& watermarkY() const { return watermarkY_; }
  const std::string& watermarkStyle() const { return watermarkStyle_; }
  const std::string& watermarkAnchor() const { return watermarkAnchor_; }
  const std::string& watermarkLayer() const { return watermarkLayer_; }
  const std::string& watermarkRgb() const { return watermarkRgb_; }
  const std::string& defaultFont() const { return defaultFont_; }
  const std::string& defaultItalicFont() const { return defaultItalicFont_; }
  const QxString& ignoreBlocks() const { return ignoreBlocks_.text; }
  const QxString& layersOff() const { return layersOff_.text; }
  const QxString& layersOn() const { return layersOn_.text; }
  const QxString& partOff() const { return partOff_.text; }
  const QxString& partOn() const { return partOn_.text; }
  const QxString& solidHatch() const { return solidHatch_.text; }
  const std::vector<std::string>& layersOffList() const { return layersOff_.names; }
  const std::vector<std::string>& layersOnList() const { return layersOn_.names; }
  const std::vector<std::string>& partOffList() const { return partOff_.names; }
  const std::vector<std::string>& partOnList() const { return partOn_.names; }
  const std::vector<std::string>& solidHatchList() const { return solidHatch_.names; }
  const BlockAttributeEditStore& blockAttributeEdits() const { return blockAttributeEdits_; }
  std::int32_t dpi() const { return dpi_; }
  std::int32_t units() const { return units_; }
  double unitsPerInch() const { return unitsPerInch_; }

  // Takes the writer of the conversion; the converter closes and deletes it.
  void SetWriter(std::unique_ptr<ConversionWriter> writer);
  ConversionWriter* writer() const { return writer_.get(); }

  std::int32_t treatAs = 0;
  std::int32_t outputFormat = 1016;
  std::int32_t orientation = -1;
  std::int32_t rasterWidth = 2500;
  std::int32_t requestedRasterWidth = 2500;
  std::int32_t rasterHeight = 2500;
  std::int32_t requestedRasterHeight = 2500;
  double minLineWidth = 0.5;
  double lineWidthScale = 1.0;
  double lineTypeScale = 1.0;
  double presetValue = 0.02;
  std::int32_t drawingSizeMode = 0;
  std::int32_t drawingSize = 0;
  std::int32_t background = 255;
  bool monochrome = false;
  bool greyscale = false;
  std::int32_t spaceMode = 0;
  bool autoTrim = false;
  bool scaleText = true;
  double fontSizeMin = 0.0;
  bool handleBased = false;
  bool listArea = false;
  std::int32_t margin = 0;
  bool writeCsv = false;
  std::int32_t version = 0;
  std::int32_t precision = 2;
  bool postfix = false;
  bool repositoryMode = false;
  bool breakByLayer = false;
  bool jsUnicode = false;
  bool convertBlocks = true;
  bool zoomExtents = false;
  bool allAttributes = false;
  bool initializeUnits = true;
  bool listViews = false;
  double tolerance = 0.1;
  bool toleranceSet = false;
  bool strokeText = false;
  double brightness = 0.0;
  bool slFlag = false;
  bool saveDwg = false;
  bool unified = false;
  std::int32_t pageNumber = -1;
  std::int32_t stampSet = 0;
  bool allHandleLayers = false;
  bool toolTips = false;
  std::int32_t pointCircle = 0;
  bool presetFlag = false;
  double watermarkHeight = 0.0;
  double watermarkAngle = 0.0;
  std::int32_t watermarkColor = 7;
  bool ready = false;

private:
  struct NameList {
    QxString text;
    std::vector<std::string> names;
  };
  static void append(NameList& list, const QxString& names, bool split);
  void restoreConsole();

  QxString ctbFileName_, outputName_, csvFileName_, layoutName_, viewName_, compareFile_;
  QxString rLayers_, tLayers_, blockName_, attributeName_, handleLayers_, blankAttributes_;
  QxString watermarkContent_, xrefPath_, fontPath_;
  std::string regex_, jsonParameters_, watermarkX_, watermarkY_, watermarkStyle_;
  std::string watermarkAnchor_, watermarkLayer_, watermarkRgb_;
  std::string defaultFont_ = "ARIAL";
  std::string defaultItalicFont_ = "ARIALI";
  NameList ignoreBlocks_, layersOff_, layersOn_, partOff_, partOn_, solidHatch_;
  BlockAttributeEditStore blockAttributeEdits_;
  std::int32_t dpi_ = 0;
  std::int32_t units_ = 0;
  double unitsPerInch_ = 1.0;

  std::unique_ptr<ConversionWriter> writer_;
  std::unique_ptr<std::ofstream> log_;
  std::unique_ptr<std::wstreambuf> wideLog_;
  std::streambuf* console_ = nullptr;
  std::wstreambuf* wideConsole_ = nullptr;
};

// The drawing size mode a conversion uses for the given input units: the
// ANSI sizes (0) become the DIN sizes (1) for metric units and the other
// way round for imperial ones; decimetres and unitless keep the mode.
std::int32_t DrawingSizeModeForUnits(std::int32_t mode, std::int32_t units);

// The default font for a language code; empty for 0 (no language).
std::string LanguageFont(std::int32_t language);

// Copies what the conversion needs from the parameter set (the drawing
// size mode is adjusted there first) and makes the converter ready.
void SetUpConverter(ConversionContext& converter, ConversionParameters& parameters,
                    const QxString& logFileName);

} // namespace vo
