// Message texts of the kit's result codes as the driver's services give
// them to the kit. The texts come from the kit's one result-code table;
// the driver keeps no copy of its own.
#pragma once

#include <cstdarg>
#include <cstdint>

class QxString;

namespace vo {

// Codes 0 .. ResultMessageCount-1 index the table.
extern const std::uint32_t ResultMessageCount;

// The table's text of a code, unformatted, or nullptr for a code without
// one (449, and every code of ResultMessageCount or more).
const char16_t* ResultMessageTableText(std::uint32_t code);

// The message of a code. A code with a text gives that text; with an
// argument list the text is a printf-style wide format filled from it.
// Any other code gives "Unknown message (code: %d)" with the code, and
// its arguments are left untouched.
QxString ResultMessageText(std::uint32_t code, va_list* args = nullptr);

// ResultMessageText with the arguments that follow the code.
QxString ResultMessageFormat(std::uint32_t code, ...);

} // namespace vo
