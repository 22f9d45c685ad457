// Conversion of text between UTF-16 and the 8-bit code pages, as the
// strings use it: one function each way over the code-page map.
#pragma once

#include "runtime/text/QxCodePage.h"

#include <string>

// Converts up to count bytes of text in a code page to UTF-16; stops early
// at a zero byte. The result carries no terminator.
std::u16string qxNarrowToWide(QxCodePage codePage, const char* bytes, int count);

// Converts up to count UTF-16 units to a code page; stops early at a zero
// unit. Characters the code page cannot hold become "\U+XXXX" escapes.
std::string qxWideToNarrow(QxCodePage codePage, const char16_t* text, int count);
