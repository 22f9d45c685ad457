#include "driver/lib/VoProgram.h"

#include "driver/lib/VoConverter.h"
#include "driver/lib/VoHelp.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoParser.h"
#include "driver/lib/VoPaths.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoRasterServices.h"
#include "driver/lib/VoServices.h"
#include "driver/lib/VoText.h"
#include "driver/lib/VoUsage.h"
#include "driver/lib/VoWorkspace.h"
#include "dwg/entities/QxPsPlotStyleServicesImpl.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/text/QxString.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace vo {

std::string programFolder;
const char* const versionTag = "64-bit  V23.02.77";

QxString& programPath()
{
  static QxString path;
  return path;
}

namespace {

// The modules linked into the program, found by name when the kit loads them.
const QxStaticModuleMapEntry kStaticModules[] = {
    kRasterServicesModuleRow,
    kQxPsPlotStyleServicesRow,
    {nullptr, nullptr},
};

void stripQuotes(QxString& name)
{
  while (name.length() > 0 && name.charAt(0) == u'"')
    name = name.mid(1);
  while (name.length() > 0 && name.charAt(name.length() - 1) == u'"')
    name = name.left(name.length() - 1);
  name.replaceText(u"//", u"/");
}

bool writable(const std::string& path)
{
  return ::access(OsPath(path).c_str(), W_OK) == 0;
}

// The output checks; 0 when the output can be written.
int checkOutput(const QxString& output)
{
  const std::string name = ToUtf8(output);
  if (OsEntryKind(name) == OsEntry::None) {
    std::string folder, file, extension;
    SplitPath(name, folder, file, extension);
    while (!folder.empty() && folder.front() == '"')
      folder.erase(0, 1);
    while (!folder.empty() && (folder.back() == '"' || folder.back() == '/' || folder.back() == '\\'))
      folder.pop_back();
    if (folder.empty())
      folder = ".";
    if (!writable(folder)) {
      ShowMessage("Can not write to output directory. Check directory permissions", folder);
      return kExitOutputFolderNotWritable;
    }
  } else if (!writable(name)) {
    ShowMessage("Can not rewrite output file. Check if file is in use or directory permissions don't allow write",
                name);
    return kExitOutputNotWritable;
  }
  return 0;
}

QxString logFolderOf(const QxString& output)
{
  const int at = LastSlashOrBackslash(output);
  if (at >= 1 && at < output.length() - 1)
    return output.left(at + 1);
  return QxString(u".\\");
}

void printElapsed(std::chrono::steady_clock::time_point start)
{
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::endl << "Elapsed Time: " << seconds << " seconds" << std::endl;
}

} // namespace

QxString LogFileNameFor(const QxString& given, const QxString& output, const QxString& input)
{
  QxString name = !given.isEmpty() ? given : !output.isEmpty() ? output : input;
  const int dot = name.reverseFind(u'.');
  if (dot <= LastSeparator(name)) {
    // Without an extension the log goes beside the output, never over it.
    name.appendAnsi(".log");
    return name;
  }
  const QxString extension = QxString::wideConcat(u".", FileExtension(name));
  name.replaceText(extension.c_str(), u".log");
  return name;
}

bool SameFile(const QxString& a, const QxString& b)
{
  namespace fs = std::filesystem;
  const fs::path first = OsPath(a);
  const fs::path second = OsPath(b);
  std::error_code error;
  if (fs::equivalent(first, second, error))
    return true;
  const fs::path x = fs::absolute(first, error).lexically_normal();
  const fs::path y = fs::absolute(second, error).lexically_normal();
  return !first.empty() && x == y;
}

int RunProgram(int argc, char** argv)
{
  const auto start = std::chrono::steady_clock::now();
  std::srand(unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count() %
                      32000));
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");

  programPath() = argc > 0 ? FromUtf8(argv[0]) : QxString();
  programFolder = ToUtf8(programPath());
  if (argc < 2) {
    printUsage(std::cout);
    return kExitUsage;
  }
  const int separator = LastSeparator(programFolder);
  if (separator > 0)
    programFolder.resize(std::size_t(separator) + 1);

  // The kit stays up for the whole run; the graphics system has no module
  // in this build yet, so only the runtime starts.
  StartKit();
  qxRegisterStaticModuleMap(kStaticModules);

  ConversionParameters parameters;
  SetParameterDefaults(parameters);
  ParseCommandLine(parameters, argc, argv);
  // A command line that only asked for the help ends after it.
  if (ParameterHelpPrinted() && parameters.InputFile.isEmpty())
    return kExitOk;

  QxString input = parameters.InputFile;
  QxString output = parameters.OutputFile;
  stripQuotes(input);
  stripQuotes(output);
  parameters.InputFile = input;
  parameters.OutputFile = output;

  if (const int failed = checkOutput(output))
    return failed;
  SetLogFolder(logFolderOf(output));
  if (DebugSwitch())
    ReportFile(ToUtf8(output), true);

  const bool inputMissing = OsEntryKind(ToUtf8(input)) == OsEntry::None;
  if (!inputMissing && SameFile(input, output)) {
    ShowMessage("Input and Output Names must differ", ToUtf8(output));
    return kExitLoadFailed;
  }
  if (inputMissing && LogCriticalError("Input File Does Not Exist", input))
    ShowVerbose("ERROR: Input File Does Not Exist, stopping conversion", input);
  QxString logFileName;
  if (parameters.LogToFile) {
    logFileName = LogFileNameFor(parameters.LogFileName, output, input);
    if (inputMissing)
      ShowVerbose("ERROR: Input File Does Not Exist, stopping conversion", input);
  }
  if (inputMissing)
    return kExitInputMissing;

  if (!parameters.Quiet)
    std::cout << "vo2023 " << versionTag << std::endl;
  for (int i = 1; i < argc; ++i)
    ShowVerbose("Parameter #" + std::to_string(i), std::string(argv[i]));

  QxString folder, name, extension;
  SplitPath(output, folder, name, extension);
  if (!folder.isEmpty() && OsEntryKind(ToUtf8(folder)) != OsEntry::Folder) {
    ShowOnce("Output Directory Does Not Exist", folder);
    return kExitOutputFolderMissing;
  }
  ReadWorkspaceFile(parameters);

  // The direct PDF road needs the kit's PDF exporter and importers, which
  // this build does not have yet; every request takes the converter road.
  int result = kExitOk;
  {
    ConversionContext converter;
    // The console never goes into the input file.
    if (!logFileName.isEmpty() && SameFile(logFileName, input)) {
      ShowMessage("Log File would overwrite the Input, not opened", ToUtf8(logFileName));
      logFileName = QxString();
    }
    SetUpConverter(converter, parameters, logFileName);
    if (converter.LoadInputDrawing(input) != 0) {
      result = kExitLoadFailed;
    } else {
      if (converter.StartConversion() != 0)
        result = kExitConversionFailed;
      converter.ReleaseDatabase();
    }
  }

  ShowVerbose("Close GS Library");
  ShowVerbose("Close VN Library");
  StopKit();
  printElapsed(start);
  ShowVerbose("\nDone.\n");
  CloseCriticalErrorsLog();
  return result;
}

} // namespace vo
