// Splitting of option texts into name and value, and the program-wide list
// of named variables that the JSON parameter file supplies.
#pragma once

#include <cstdint>
#include <string>

class QxString;

namespace vo {

// Splits "name=value" at the first "=". An ON/TRUE value sets number to 1,
// OFF/FALSE to 0 (both empty the value); a value made only of digits, "-"
// and "." sets number to its integer part cut to 16 bits (0 when it has a
// dot) and stays in value. Other values leave number as it was.
void ParseBoolOrNumber(QxString text, QxString& name, std::int16_t& number, QxString& value);

// The same split without reading the value.
void SplitNameValue(QxString text, QxString& name, QxString& value);

struct Variable {
  std::string prefix;
  std::string name;
  std::string value;
  double number = 0.0;
};

// Adds a variable, or replaces prefix, value and number of the one whose
// name matches ignoring case; true when one was replaced.
bool StoreVariable(const Variable& variable);

// Finds a variable by name ignoring case. The copy handed back has "/n" and
// "/P" in its prefix and value turned into the paragraph break "\P";
// `result` is untouched when the name is unknown.
bool LookupVariable(std::string name, Variable& result);

} // namespace vo
