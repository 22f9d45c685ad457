#include "driver/lib/VoFormats.h"

#include "driver/lib/VoPaths.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <iostream>
#include <sstream>

namespace vo {

namespace {

struct FormatRow {
  int code;
  const char* extension;
  const char* values;    // values of F
  const char* switches;  // switch names
};

constexpr FormatRow kFormats[] = {
#define VO_FORMAT(code, extension, values, switches) {code, extension, values, switches},
#include "driver/lib/VoFormats.def"
#undef VO_FORMAT
};

bool listHolds(const char* list, const std::string& name)
{
  std::istringstream words(list);
  for (std::string word; words >> word;)
    if (EqualsNoCase(word, name))
      return true;
  return false;
}

int codeOf(const std::string& name, const char* FormatRow::*column)
{
  for (const FormatRow& row : kFormats)
    if (listHolds(row.*column, name))
      return row.code;
  return kFormatNone;
}

bool isSvgCode(int code)
{
  return code == 1016 || code == 1017 || code == 1018;
}

// CALS, G4 and CCITT are black-and-white formats.
bool isGroup4Code(int code)
{
  return code == 2101 || code == 2102 || code == 2103;
}

} // namespace

const char* FormatExtension(int code)
{
  for (const FormatRow& row : kFormats)
    if (row.code == code)
      return row.extension;
  return "";
}

void ApplyFormatValue(std::int16_t number, QxString value, FormatSettings& settings)
{
  if (number != 0) {
    settings.outputFormat = number;
    return;
  }
  if (value.length() > 0 && value.charAt(0) == u'?') {
    PrintFormatList();
    settings.outputFormat = kFormatListed;
    return;
  }
  std::string name = ToUtf8(value);
  if (!name.empty() && name[0] == '.')
    name.erase(0, 1);
  if (name.size() > 6 && !EqualsNoCase(name, "SIMPLESVG"))
    return;
  const int code = codeOf(name, &FormatRow::values);
  settings.outputFormat = code;
  if (isSvgCode(code))
    settings.minLineWidth = 0.6;
  if (isGroup4Code(code))
    settings.colorMode = 1;
}

bool ApplyFormatSwitch(const QxString& name, FormatSettings& settings)
{
  const std::string text = ToUtf8(name);
  const int code = codeOf(text, &FormatRow::switches);
  if (code == kFormatNone)
    return false;
  settings.outputFormat = code;
  if (isGroup4Code(code) || code == 2017)
    settings.colorMode = 1;
  if (code == 1023) {
    settings.precision = 2;
    settings.rasterWidth = 3000;
    settings.rasterHeight = 3000;
    settings.minLineWidth = 0.6;
  }
  return true;
}

void PrintFormatList()
{
  static const char* const kLines[] = {
      "",
      "<<< Output Format List >>>",
      "pdf - Acrobat PDF",
      "png - Portable Network Graphics",
      "jpg - Joint Photographers Expert Group",
      "gif - Graphics Interchange Format",
      "tiff - Tagged Image File Format",
      "ccitt - TIFF Group IV",
      "cals - CALS Raster Type 1",
      "<<< End of Output Format List >>>",
      "",
  };
  for (const char* line : kLines)
    std::cout << line << std::endl;
}

void MakeOutputFileName(int code, QxString input, QxString /*inputFolder*/, QxString outputFolder,
                        QxString& output)
{
  if (!outputFolder.isEmpty()) {
    const int separator = LastSlashOrBackslash(input);
    // A folder given without its closing separator still names a folder.
    const char16_t last = outputFolder.charAt(outputFolder.length() - 1);
    if (last != u'\\' && last != u'/')
      outputFolder.appendChar(u'\\');
    if (OsEntryKind(ToUtf8(outputFolder)) == OsEntry::None)
      OsCreateFolder(ToUtf8(outputFolder));
    output = QxString::concat(outputFolder, input.mid(separator + 1));
  } else {
    output = input;
  }
  const int dot = output.reverseFind(u'.');
  const int separator = LastSlashOrBackslash(output);
  if (dot > separator && dot > 0)
    output = output.left(dot);
  output.appendAnsi(FormatExtension(code));
}

} // namespace vo
