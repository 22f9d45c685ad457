#include "driver/lib/VoFormats.h"
#include "driver/lib/VoHelp.h"
#include "driver/lib/VoOptions.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoParser.h"
#include "driver/lib/VoPaths.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <cstdlib>
#include <vector>

namespace vo {

namespace {

const char16_t* const kSentinel = u" ";

bool beginsWith(const QxString& text, char16_t ch)
{
  return text.length() > 0 && text.charAt(0) == ch;
}

// "-JSON={...}" or "-JSON=[...]": a JSON document given on the command line
// rather than the name of a JSON file.
bool isInlineJson(const QxString& arg)
{
  static const char16_t kPrefix[] = u"-JSON=";
  constexpr int kLength = int(sizeof(kPrefix) / sizeof(kPrefix[0])) - 1;
  if (arg.length() <= kLength || arg.left(kLength).compareNoCase(kPrefix) != 0)
    return false;
  const char16_t first = arg.charAt(kLength);
  return first == u'{' || first == u'[';
}

// The %2x codes of a command line, decoded in this order ("%25" comes
// after the others, so "%2520" stays "%20" here).
QxString decodePercentCodes(QxString text)
{
  static const char16_t* const kCodes[][2] = {
      {u"%20", u" "}, {u"%21", u"!"}, {u"%22", u"\""}, {u"%23", u"#"}, {u"%24", u"$"},
      {u"%25", u"%"}, {u"%26", u"&"}, {u"%27", u"'"},  {u"%28", u"("}, {u"%29", u")"},
  };
  for (const auto& code : kCodes)
    text.replaceText(code[0], code[1]);
  return text;
}

void resetAll(ConversionParameters& p)
{
  p.InputDirectory = QxString();
  p.OutputDirectory = QxString();
  p.SpaceMode = 0;
  p.ColorMode = 0;
  p.Version = 4;
  p.Margin = 0;
  p.Orientation = -1;
  p.InputUnits = 0;
  p.OutputFormat = kFormatDwf;
  p.Precision = 2;
  p.ProcessSubdirectories = false;
  p.RasterWidth = 1000;
  p.RasterHeight = 1000;
  p.RasterDpi = 0;
}

// Cuts a path after its last separator; false when it has none.
bool cutAfterSeparator(QxString& path)
{
  const int at = LastSeparator(path);
  if (at < 0)
    return false;
  path = path.left(at + 1);
  return true;
}

void keepFileName(QxString& path)
{
  const int at = LastSeparator(path);
  if (!path.isEmpty() && at >= 0)
    path = path.mid(at + 1);
}

} // namespace

int ParseCommandLine(ConversionParameters& p, int argc, char** argv)
{
  // Collect.
  std::vector<QxString> args;
  for (int i = 1; i < std::int16_t(argc); ++i) {
    QxString arg = decodePercentCodes(FromUtf8(argv[i]));
    if (beginsWith(arg, u'\u2013') || beginsWith(arg, u'\u2014'))
      arg.setAt(0, u'-');
    args.push_back(arg);
  }
  args.emplace_back(kSentinel);

  // Leading positional arguments.
  if (args.size() > 1 && !beginsWith(args[0], u'-')) {
    args[0] = QxString::wideConcat(u"-i=", args[0]);
    if (!beginsWith(args[1], u'-') && args.size() > 2)
      args[1] = QxString::wideConcat(u"-o=", args[1]);
  }

  // A bare word is the value of the argument before it.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    while (i + 1 < args.size() - 1 && !beginsWith(args[i + 1], u'-') && args[i + 1].compare(kSentinel) != 0) {
      args[i] = QxString::concat(QxString::concatChar(args[i], u'='), args[i + 1]);
      args.erase(args.begin() + std::ptrdiff_t(i + 1));
    }
  }
  const std::size_t count = args.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    // Inline JSON text keeps its slashes: turned into backslashes they
    // would become escapes ("a/b" -> "a\b", a backspace) or break the text.
    if (!isInlineJson(args[i]))
      args[i].replaceChar(u'/', u'\\');
    args[i].replaceText(u"%20", u" ");
  }

  p.IgnoreBlocks = p.LayersOff = p.LayersOn = p.HandleLayers = QxString();
  p.LayoutName = p.InputFile = p.OutputFile = p.CSVFileName = QxString();
  p.SpaceMode = 0;
  p.Language = 0;
  p.DefaultFont = QxString(u"ARIAL");
  p.DefaultItalicFont = QxString(u"ARIALI");

  bool inputGiven = false;
  bool outputGiven = false;
  for (std::size_t i = 0; i < count; ++i) {
    const QxString& arg = args[i];
    if (!beginsWith(arg, u'-') && !beginsWith(arg, u'/') && !beginsWith(arg, u'\\')) {
      if (i == 0) {
        p.InputFile = arg;
        inputGiven = true;
      } else if (i == 1) {
        p.OutputFile = arg;
        outputGiven = true;
      }
      continue;
    }
    QxString& current = CurrentArgument();
    current = arg.mid(1);
    QxString name, value;
    std::int16_t number = 0;
    ParseBoolOrNumber(current, name, number, value);
    const bool isInput = name.compareNoCase(u"I") == 0;
    if (isInput || name.compareNoCase(u"O") == 0) {
      // "i=name", or "-i" followed by the name as the next element.
      QxString file;
      if (current.length() >= 3 || (current.length() == 2 && current.charAt(1) == u'='))
        file = current.mid(2);
      else
        file = args[++i];
      (isInput ? p.InputFile : p.OutputFile) = file;
      (isInput ? inputGiven : outputGiven) = true;
    } else if (name.compareNoCase(u"STAMP") == 0) {
    } else if (name.compareNoCase(u"Z") == 0) {
      resetAll(p);
    } else if (name.compareNoCase(u"?") == 0) {
      PrintParameterHelp();
    } else {
      ParseParameter(p, name, number, value);
    }
  }

  if (inputGiven && !outputGiven)
    MakeOutputFileName(p.OutputFormat, p.InputFile, p.InputDirectory, p.OutputDirectory, p.OutputFile);

  if (p.ProcessSubdirectories) {
    if (p.InputDirectory.isEmpty())
      p.InputDirectory = p.InputFile;
    cutAfterSeparator(p.InputDirectory);
    keepFileName(p.InputFile);
    if (p.OutputDirectory.isEmpty())
      p.OutputDirectory = p.InputDirectory;
    else
      cutAfterSeparator(p.OutputDirectory);
    keepFileName(p.OutputFile);
  }

  if (p.CTBFileName.isEmpty()) {
    if (const char* table = std::getenv("CTBFILE"))
      p.CTBFileName = FromUtf8(table);
  }
  return 0;
}

} // namespace vo
