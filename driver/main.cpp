// vo2023: converts one drawing into another format.
#include "driver/lib/VoHelp.h"
#include "driver/lib/VoUsage.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  bool helped = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-?" || arg == "/?" || arg == "\\?") {
      vo::PrintParameterHelp();
      helped = true;
    }
  }
  if (helped)
    return 0;
  if (argc < 3) {
    vo::printUsage(std::cout);
    return vo::kExitUsage;
  }
  // Conversions are not available in this build yet.
  std::cerr << "vo2023: no input formats are available in this build yet\n";
  vo::printUsage(std::cout);
  return vo::kExitUsage;
}
