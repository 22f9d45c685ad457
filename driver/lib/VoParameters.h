// The parameter set of a run: every value the command line, the JSON
// parameter file and the workspace file can set, with its defaults.
#pragma once

#include "driver/lib/VoBlockEdits.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <string>

namespace vo {

// Accessors that trace their value while the verbose switch is on.
#define VO_TRACED_GETTERS(X) \
  X(CSVFileName) X(ViewName) X(FontPath) X(CTBFileName) X(LayoutName) X(DefaultItalicFont) \
  X(RLayers) X(SolidHatch) X(BlockName) X(AttributeName) X(TLayers)
#define VO_QUIET_GETTERS(X) \
  X(InputFile) X(OutputFile) X(XrefPath) X(DefaultFont) X(IgnoreBlocks) X(LayersOn) X(LayersOff) \
  X(PartOn) X(PartOff) X(HandleLayers) X(BlankAttributes) X(WatermarkContent)
#define VO_NARROW_GETTERS(X) \
  X(Regex) X(JsonParameters) X(WatermarkX) X(WatermarkY) X(WatermarkStyle) X(WatermarkAnchor) \
  X(WatermarkLayer) X(WatermarkRgb)
#define VO_EMPTY_TESTS(X) \
  X(BlankAttributes) X(SolidHatch) X(IgnoreBlocks) X(LayersOff) X(LayersOn) X(HandleLayers) \
  X(PartOff) X(PartOn) X(CSVFileName) X(ViewName) X(XrefPath) X(FontPath) X(CTBFileName) \
  X(WatermarkContent) X(LayoutName) X(DefaultFont) X(DefaultItalicFont) X(RLayers) X(BlockName) \
  X(AttributeName) X(TLayers)

class ConversionParameters {
public:
  ConversionParameters();
  ~ConversionParameters();
  ConversionParameters(const ConversionParameters&) = delete;
  ConversionParameters& operator=(const ConversionParameters&) = delete;

#define VO_PARAM(type, name, value, reset) type name = value;
#define VO_TEXT_PARAM(name, value, reset) QxString name;
#define VO_NARROW_PARAM(name) std::string name;
#include "driver/lib/VoParameters.def"
#undef VO_PARAM
#undef VO_TEXT_PARAM
#undef VO_NARROW_PARAM

#define VO_DECLARE_GETTER(name) QxString Get##name() const;
  VO_TRACED_GETTERS(VO_DECLARE_GETTER)
  VO_QUIET_GETTERS(VO_DECLARE_GETTER)
#undef VO_DECLARE_GETTER
#define VO_DECLARE_NARROW_GETTER(name) std::string Get##name() const;
  VO_NARROW_GETTERS(VO_DECLARE_NARROW_GETTER)
#undef VO_DECLARE_NARROW_GETTER
#define VO_DECLARE_EMPTY_TEST(name) bool IsEmpty##name() const;
  VO_EMPTY_TESTS(VO_DECLARE_EMPTY_TEST)
#undef VO_DECLARE_EMPTY_TEST

  BlockAttributeEditStore GetBlockAttributeEdits() const { return BlockAttributeEdits; }

  // The drawing to compare with.
  QxString GetCompareFile() const;
  void SetCompareFile(const QxString& name);

  void SetLanguage(std::int32_t language) { Language = language; }
  void SetHandleBased(std::int32_t on) { HandleBased = on != 0; }
  void SetTreatAs(std::int32_t kind) { TreatAs = kind; }
  void SetFontSizeMin(double size) { FontSizeMin = size; }

  // The C library's reading of the text as a number (0 when nothing reads),
  // with "." read as "," while the numeric locale uses a decimal comma.
  double TextToDouble(const QxString& text) const;
  double TextToDouble(const std::string& text) const;
};

// Applies the defaults, leaving the layer, block and attribute selections,
// the solid hatch and the language as they are.
void SetParameterDefaults(ConversionParameters& parameters);

// Program-wide switches that parameters set.
extern bool CleanSwitch;
extern bool T2MSwitch;
extern bool EfrSwitch;
extern bool UnicodeFileNameSwitch;
extern bool LineWeightTextSwitch;
extern std::string TextLayerTag;
extern std::string TextLayerPostfix;

} // namespace vo
