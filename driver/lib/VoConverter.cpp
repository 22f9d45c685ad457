#include "driver/lib/VoConverter.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoPlatform.h"

#include <iostream>

namespace vo {

ConversionContext::ConversionContext() = default;

ConversionContext::~ConversionContext()
{
  restoreConsole();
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
}

void ConversionContext::restoreConsole()
{
  if (console_) {
    std::cout.rdbuf(console_);
    console_ = nullptr;
  }
  log_.reset();
}

void ConversionContext::SetOutputName(const QxString& name)
{
  ShowVerbose("Output Name", name);
  outputName_ = name;
}

int ConversionContext::LoadInputDrawing(const QxString& input)
{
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

void SetUpConverter(ConversionContext& converter, ConversionParameters& p, const QxString& logFileName)
{
  if (!logFileName.isEmpty())
    converter.SetLogFile(logFileName);
  converter.SetOutputName(p.OutputFile);
  converter.outputFormat = p.OutputFormat;
  converter.ready = true;
}

} // namespace vo
