// vo2023: converts one drawing into another format.
#include "driver/lib/VoUsage.h"

#include <iostream>

int main(int argc, char** argv)
{
  (void)argv;
  if (argc < 3) {
    vo::printUsage(std::cout);
    return vo::kExitUsage;
  }
  // Conversions are not available in this build yet.
  std::cerr << "vo2023: no input formats are available in this build yet\n";
  vo::printUsage(std::cout);
  return vo::kExitUsage;
}
