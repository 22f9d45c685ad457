// A 16-byte globally unique identifier and its text forms.
#pragma once

#include <cstdint>

class QxString;

class QxGuidBytes {
public:
  // The null identifier (all zero).
  QxGuidBytes() = default;
  QxGuidBytes(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3, const std::uint8_t data4[8]);

  // Text forms 0 to 4 (lower-case hexadecimal):
  //   0 "123456789abcdef00123456789abcdef"
  //   1 "12345678-9abc-def0-0123-456789abcdef"
  //   2 the same in braces, 3 in parentheses
  //   4 "{12345678,9abc,def0,{01,23,45,67,89,ab,cd,ef}}"
  // Any other form throws eNotHandled.
  QxString toString(int form) const;

  // Reads forms 0 to 3, ignoring "-", "{", "}", "(" and ")". Parts that
  // cannot be read count as 0 (and so do all parts after them); null text
  // gives the null identifier.
  static QxGuidBytes fromString(const char* text);

  std::uint32_t data1() const;
  std::uint16_t data2() const;
  std::uint16_t data3() const;
  const std::uint8_t* data4() const { return bytes_ + 8; }
  // The 16 bytes as stored: data1, data2 and data3 little-endian, then data4.
  const std::uint8_t* bytes() const { return bytes_; }

  bool isNull() const;
  bool operator==(const QxGuidBytes& other) const;
  bool operator!=(const QxGuidBytes& other) const { return !(*this == other); }
  // Unsigned comparison of the 16 bytes in storage order.
  bool operator<(const QxGuidBytes& other) const;

private:
  std::uint8_t bytes_[16] = {};
};

// The null identifier, for the whole process.
extern const QxGuidBytes kQxNullGuid;
