// Result codes of the kit: every failure is named by one of these.
#pragma once

enum QxResult : int {
#define QX_RESULT_NAMED(code, name, text) name = code,
#define QX_RESULT_TEXT(code, text)
#include "runtime/core/QxResultCodes.def"
#undef QX_RESULT_NAMED
#undef QX_RESULT_TEXT
};

// Number of codes the message table covers (0 .. kQxResultTableSize-1).
inline constexpr int kQxResultTableSize = 904;

// The table's message for a code, unformatted (placeholders kept), or
// nullptr for a code without one (449, negative codes, 904 and above).
const char16_t* qxResultTableText(int code);

// The enumerator name of a code 0..499 ("eOk"), or nullptr.
const char* qxResultName(int code);
