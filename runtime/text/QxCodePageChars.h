// Characters of code pages and the escape sequences that carry characters a
// code page cannot hold: "\U+XXXX" (a UTF-16 unit) and "\M+nXXXX" (digit n
// names an East Asian code page, XXXX is a one- or two-byte code in it).
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/text/QxCodePage.h"

#include <cstddef>
#include <cstdint>

class QxString;

// True when the text begins with a backslash, "U" or "u", "+" and four hex
// digits (either case); code receives their value. At most `available`
// bytes are looked at; a zero byte ends the text in any case.
bool parseUnicodeEscape(const char* text, std::uint16_t& code,
                        std::size_t available = SIZE_MAX);

// True when the text begins with a backslash, "M" or "m", "+", a digit 1 to
// 5 and four hex digits; codePage receives the digit's code page and code
// the value of the hex digits.
bool parseMultibyteEscape(const char* text, std::uint16_t& code, QxCodePage& codePage,
                          std::size_t available = SIZE_MAX);

// The text with its escapes replaced by the characters they stand for. A
// text holding neither "\U+" nor "\M+" comes back unchanged; a "\M+" escape
// whose code does not convert stays as written.
QxString decodeEscapes(const QxString& text);

// The escape digit of "\M+" for a code page (1 to 5), or 0 when the code page
// has none; and the code page of a digit (CP_UNDEFINED for none).
int escapeDigit(QxCodePage codePage);
QxCodePage codePageOfEscapeDigit(int digit);

// The Windows code page number a kit code page converts with (3, the
// thread's ANSI code page, for rows without one and for "ascii").
unsigned windowsCodePage(QxCodePage codePage);

// The kit code page of a Windows code page number (the highest row using
// it), or the identifier of row 0.
QxCodePage kitCodePage(unsigned windowsNumber);

// The code page a font character set implies, or CP_UNDEFINED.
QxCodePage codePageFromCharset(std::uint16_t charset);

// Converts one code of the code page (one byte, or lead byte x 256 + trail
// byte) to a UTF-16 unit: eOk, or eCodepageNotFound when it does not
// convert.
QxResult charToUnicode(std::uint16_t code, QxCodePage codePage, char16_t& ch);

// The escape digit of an SHX big font file name (case ignored), or -1.
int bigFontDigit(const QxString& fileName);

// Creates the font-link service that names the code pages holding a
// character and keeps it with the outcome for the rest of the run. The
// code-page map runs it on the main thread while it holds its table lock.
void createFontLink();
