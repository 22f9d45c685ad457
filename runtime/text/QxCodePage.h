// The kit's code page identifiers, and the conversions between 8-bit text
// in a code page and UTF-16 over plain buffers. Characters a code page
// cannot hold travel as "\U+XXXX" escapes (a UTF-16 unit) and "\M+nXXXX"
// escapes (a double-byte code of an East Asian code page).
#pragma once

#include <cstddef>
#include <string>

// Code page identifiers. Headers that only pass them along may declare the
// type opaquely as `enum QxCodePageId : int;`.
enum QxCodePageId : int {
  CP_UNDEFINED = 0,
  CP_ASCII = 1,
  CP_ISO8859_1 = 2,
  CP_ISO8859_2 = 3,
  CP_ISO8859_3 = 4,
  CP_ISO8859_4 = 5,
  CP_ISO8859_5 = 6,
  CP_ISO8859_6 = 7,
  CP_ISO8859_7 = 8,
  CP_ISO8859_8 = 9,
  CP_ISO8859_9 = 10,
  CP_DOS437 = 11,
  CP_DOS850 = 12,
  CP_DOS852 = 13,
  CP_DOS855 = 14,
  CP_DOS857 = 15,
  CP_DOS860 = 16,
  CP_DOS861 = 17,
  CP_DOS863 = 18,
  CP_DOS864 = 19,
  CP_DOS865 = 20,
  CP_DOS869 = 21,
  CP_DOS932 = 22,
  CP_MAC_ROMAN = 23,
  CP_BIG5 = 24,
  CP_KSC5601 = 25,
  CP_JOHAB = 26,
  CP_DOS866 = 27,
  CP_ANSI_1250 = 28,
  CP_ANSI_1251 = 29,
  CP_ANSI_1252 = 30,
  CP_GB2312 = 31,
  CP_ANSI_1253 = 32,
  CP_ANSI_1254 = 33,
  CP_ANSI_1255 = 34,
  CP_ANSI_1256 = 35,
  CP_ANSI_1257 = 36,
  CP_ANSI_874 = 37,
  CP_ANSI_932 = 38,
  CP_ANSI_936 = 39,
  CP_ANSI_949 = 40,
  CP_ANSI_950 = 41,
  CP_ANSI_1361 = 42,
  CP_UNDEFINED_43 = 43, // a second "undefined" row; it reports identifier 0
  CP_ANSI_1258 = 44,
  CP_UTF_8 = 45,
  CP_SYSTEM = 46, // the system code page, resolved on each use
};
using QxCodePage = QxCodePageId;

// Number of rows of the code-page table (identifiers 0 to 45).
inline constexpr int kQxCodePageRowCount = 46;

// Converts n bytes in the code page to UTF-16, stopping early at a zero
// byte. Escapes in the bytes become the characters they stand for; codes
// that do not convert become "\M+" escapes or their own value. The result
// carries no terminator.
std::u16string qxCodePageToUtf16(QxCodePage codePage, const char* bytes, std::size_t n);

// Converts n UTF-16 units to bytes in the code page, stopping early at a 0
// unit. Characters the code page cannot hold become "\U+XXXX" escapes
// (UTF-8 holds them all). The result carries no terminator.
std::string qxUtf16ToCodePage(QxCodePage codePage, const char16_t* text, std::size_t n);
