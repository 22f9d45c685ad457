// The parameter help printed for the option "?".
#pragma once

#include <cstddef>

namespace vo {

struct ParameterHelpRow {
  const char* name;         // empty on a section title row
  const char* flag;         // three characters: "*R " for raster rows
  const char* description;
};

extern const ParameterHelpRow ParameterHelpTable[];
extern const std::size_t ParameterHelpRowCount;

// Writes the heading, every row of the table and the licence notices to
// standard output.
void PrintParameterHelp();

// True once the help was printed in this process.
bool ParameterHelpPrinted();

} // namespace vo
