// The code-page map: the one table of the kit's code pages, and the place
// where 8-bit text moves to and from UTF-16. The platform converts first;
// the rows' own tables serve where it cannot.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/text/QxCodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

class QxAnsiString;
class QxString;

class QxCodePageMap {
public:
  // Identifier 46 stands for the system services' systemCodePage; while no
  // services object is set, 46 behaves like row 0, which converts with the
  // platform's ANSI code page.

  // Lifetime. build fills the rows (nothing when they exist); init runs it
  // under the table lock; clear frees every row, leaving the table unusable
  // until the next build; shutdown clears and releases the font link.
  static void build();
  static void init();
  static void clear();
  static void shutdown();

  // One UTF-16 unit to a code of the code page (two bytes give first x 256 +
  // second). With ansiFallback, a unit the code page lacks is tried in the
  // platform's ANSI, then OEM, code page. eOk or eCodepageNotFound.
  static QxResult unicodeToCode(char16_t unit, QxCodePage codePage, std::uint16_t& code,
                                bool ansiFallback);

  // As unicodeToCode, but in the code page the font-link service finds best
  // for the character; falls back on unicodeToCode with the ANSI fallback.
  static QxResult unicodeToCodeAnyPage(char16_t unit, QxCodePage codePage,
                                       std::uint16_t& code);

  static bool isLeadByte(unsigned char byte, QxCodePage codePage);
  // The code pages whose characters take one or two bytes (Japanese,
  // Chinese, Korean).
  static bool isDoubleByte(QxCodePage codePage);
  static bool isSupported(QxCodePage codePage);

  // Bytes to UTF-16, until n bytes or a zero byte; out is replaced and
  // carries no terminator.
  static void multiByteToWide(QxCodePage codePage, const char* bytes, std::size_t n,
                              std::u16string& out);

  // UTF-16 to bytes, until n units or a 0 unit; out is replaced and carries
  // no terminator.
  static void wideToMultiByte(QxCodePage codePage, const char16_t* text, std::size_t n,
                              std::string& out);

  // n == 0 means: up to the terminator. Output is appended.
  static void utf16ToUtf8(const char16_t* text, std::size_t n, std::string& out);
  // Returns true when every byte took part in a valid sequence.
  static bool utf8ToUtf16(const char* bytes, std::size_t n, std::u16string& out);

  // Font helpers. codePageFromFontName: the code page an SHX big font
  // implies (its name gets ".shx" when it has no dot), or CP_UNDEFINED.
  static QxCodePage codePageFromFontName(const QxString& fileNameOrPath);
  // The part after the last backslash or slash.
  static QxString fileNameOf(const QxString& path);
  // 177 (Hebrew) or 178 (Arabic) for right-to-left characters, else 0.
  static int rtlCharsetOf(char16_t ch);
  // A cheap fingerprint of a text: the sum of (position + 1) x character
  // (UTF-16 units unsigned, bytes signed).
  static double textWeight(const QxString& text);
  static double textWeightAnsi(const QxAnsiString& text);

  // The row's name ("ansi_1252"); empty while the table is cleared.
  static QxString name(QxCodePage codePage);

  // Big fonts added at run time are searched before the built-in ones; a
  // digit of -1 ends the search of the added ones.
  static void addBigFont(const QxString& fileName, int digit);

  // The code page file that completes rows whose data is not loaded, and
  // each row's offset in it (0: the row has no data there). Nothing is read
  // until both are set; the file is opened through the system services.
  static void setCodePageFile(const QxString& path);
  static void setFileOffset(QxCodePage codePage, std::uint32_t offset);
};
