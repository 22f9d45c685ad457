// Code pages: what the kit expects of the operating system's national
// language services (multibyte <-> UTF-16 conversion, lead-byte and
// support tests, the system's ANSI and OEM code pages and a font-link
// service naming the code pages that hold a character). Code pages are
// named by their Windows numbers; the conversions run over iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxplatform {

// Pseudo code pages that stand for the system's choice.
inline constexpr unsigned kAnsiCodePage = 0;       // the system ANSI code page
inline constexpr unsigned kOemCodePage = 1;        // the system OEM code page
inline constexpr unsigned kThreadAnsiCodePage = 3; // the calling thread's ANSI code page
inline constexpr unsigned kUtf8CodePage = 65001;

// The system ANSI code page: 1252 unless set otherwise. Setting 0 (or a
// code page the platform cannot convert) restores 1252.
unsigned systemAnsiCodePage();
void setSystemAnsiCodePage(unsigned codePage);

// The system OEM code page: 437.
unsigned systemOemCodePage();

// Turns the pseudo code pages 0, 1 and 3 into the code page they stand for;
// any other number is returned as it is.
unsigned resolveCodePage(unsigned codePage);

// True when text in the code page can be converted.
bool isValidCodePage(unsigned codePage);

// True when the byte starts a two-byte character of a double-byte code page.
// Single-byte code pages and UTF-8 have no lead bytes.
bool isDbcsLeadByte(unsigned codePage, unsigned char byte);

// Converts n bytes (embedded zeros included) to UTF-16, appending to out.
// With failOnInvalid, an invalid or incomplete sequence fails the whole
// call and leaves out as it was; without it, each such byte becomes the
// code page's default character ("?", U+FFFD for UTF-8). Returns false on
// failure or for a code page that cannot be converted.
bool multiByteToWide(unsigned codePage, const char* bytes, std::size_t n,
                     std::u16string& out, bool failOnInvalid);

// Converts n UTF-16 units to the code page, appending to out. A character
// the code page cannot hold (a lone surrogate included) becomes "?" and
// sets *usedDefault when given. Returns false only for a code page that
// cannot be converted (out unchanged).
bool wideToMultiByte(unsigned codePage, const char16_t* text, std::size_t n,
                     std::string& out, bool* usedDefault);

// The font-link service: which code pages hold a character, as a bit set
// over a fixed list of ANSI code pages, and the best of them.
class FontLink {
public:
  // Bit i stands for codePageOfBit(i).
  static constexpr int kBitCount = 15;
  static unsigned codePageOfBit(int bit);

  // The code pages that convert the character to bytes and back unchanged.
  std::uint32_t codePagesOf(char16_t ch) const;

  // The priority code page when the set holds it, else the set's first
  // code page in bit order; 0 for an empty set.
  unsigned bestCodePage(std::uint32_t codePages, unsigned priorityCodePage) const;
};

} // namespace qxplatform
