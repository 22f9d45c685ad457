// The converter's usage text.
#pragma once

#include <iosfwd>

namespace vo {

// Printed when the program gets fewer than two arguments.
inline constexpr const char* kUsageLine =
    "usage: vo2023 <input file> <output file> <format> <parameters>\n";

// Exit code of a run that only showed the usage.
inline constexpr int kExitUsage = 1;

void printUsage(std::ostream& out);

} // namespace vo
