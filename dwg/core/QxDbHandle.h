// The persistent handle of a DWG object: an unsigned 64-bit number, unique
// within one database, 0 meaning "no handle".
#pragma once

#include <cstdint>

class QxString;

class QxDbHandle {
public:
  constexpr QxDbHandle() noexcept = default;
  constexpr QxDbHandle(std::uint64_t value) noexcept : value_(value) {}

  constexpr operator std::uint64_t() const noexcept { return value_; }
  constexpr std::uint64_t value() const noexcept { return value_; }
  constexpr bool isNull() const noexcept { return value_ == 0; }

  QxDbHandle& operator++() noexcept
  {
    ++value_;
    return *this;
  }

  // Upper-case hexadecimal text without leading zeros; 0 gives "0".
  QxString toHexString() const;
  // Hexadecimal text (digits 0-9, A-F, a-f) after leading blanks and tabs.
  // Any other character, a trailing blank included, makes the handle 0; so
  // do null and empty texts.
  static QxDbHandle fromHexString(const char* text);
  static QxDbHandle fromHexString(const char16_t* text);
  static QxDbHandle fromHexString(const QxString& text);

private:
  std::uint64_t value_ = 0;
};

// The value of one hexadecimal digit; any other character gives 0.
int qxHexDigitValue(char16_t ch);
