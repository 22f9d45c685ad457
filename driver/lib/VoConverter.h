// The converter the program hands its input to. No input formats exist in
// this build yet: loading reports that the input could not be imported.
#pragma once

#include "runtime/text/QxString.h"

#include <cstdint>
#include <fstream>
#include <memory>

namespace vo {

class ConversionParameters;

class ConversionContext {
public:
  ConversionContext();
  ~ConversionContext();
  ConversionContext(const ConversionContext&) = delete;
  ConversionContext& operator=(const ConversionContext&) = delete;

  // Opens the log file and sends the console output into it until
  // ReleaseDatabase or the converter's end.
  void SetLogFile(const QxString& name);
  void SetOutputName(const QxString& name);

  // 0 when the conversion may start.
  int LoadInputDrawing(const QxString& input);
  // 0 when the output was written; -666 when the converter was not set up.
  int StartConversion();
  void ReleaseDatabase();

  std::int32_t outputFormat = 0;
  bool ready = false;

private:
  void restoreConsole();

  QxString outputName_;
  std::unique_ptr<std::ofstream> log_;
  std::streambuf* console_ = nullptr;
};

// Copies what the conversion needs from the parameter set.
void SetUpConverter(ConversionContext& converter, ConversionParameters& parameters,
                    const QxString& logFileName);

} // namespace vo
