// Output format codes, the F parameter and the format switches that choose
// them, the format list and the derivation of output file names.
#pragma once

#include <cstdint>

class QxString;

namespace vo {

inline constexpr int kFormatNone = 0;     // an F value that names no format
inline constexpr int kFormatListed = -1;  // F=? printed the format list
inline constexpr int kFormatDwf = 1000;   // the Z reset's format
inline constexpr int kFormatPdf = 1007;
inline constexpr int kFormatSvg = 1016;

// The parameters a format choice touches.
struct FormatSettings {
  std::int32_t outputFormat = kFormatSvg;
  double minLineWidth = 0.5;
  std::int32_t colorMode = 0;
  std::int32_t precision = 2;
  std::int32_t rasterWidth = 2500;
  std::int32_t rasterHeight = 2500;
};

// The extension a derived output name gets ("" for none or an unknown code).
const char* FormatExtension(int code);

// The F parameter, given the number and value its option text gave.
void ApplyFormatValue(std::int16_t number, QxString value, FormatSettings& settings);

// A format switch such as SVG or RPDF (ignoring case); false when the name
// is none.
bool ApplyFormatSwitch(const QxString& name, FormatSettings& settings);

// Prints the list of the main output formats.
void PrintFormatList();

// Derives the output name from the input name and the format: the input's
// name in the output folder (created when missing), or beside the input,
// with the format's extension in place of its own.
void MakeOutputFileName(int code, QxString input, QxString inputFolder, QxString outputFolder,
                        QxString& output);

} // namespace vo
