// The keys of the JSON parameter file's "General" section.
#pragma once

#include <cstdint>
#include <string>

namespace vo {

class ConversionParameters;

// One value of the section, as far as a key can read it.
struct JsonGeneralValue {
  enum class Kind { Text, Integer, Real, Boolean, Array };
  Kind kind = Kind::Text;
  std::string text;
  std::int32_t integer = 0;
  double real = 0.0;
  bool boolean = false;
};

// Applies one key of the section; keys are found ignoring case among the
// keys that read the value's kind, and an unknown key changes nothing.
void ApplyJsonGeneralKey(ConversionParameters& p, const std::string& key,
                         const JsonGeneralValue& value);

} // namespace vo
