// The checksums of DWG files: CRC-16/ARC over sections of every
// generation, and the standard CRC-32 over the pages and the header of
// R18 and later files. Both run a register without final XOR; the
// callers pick the seed and any complement their structure needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Runs `size` bytes through a CRC-16/ARC register (polynomial 0x8005,
// reflected) holding `crc`.
std::uint16_t qxCrc16(std::uint16_t crc, const void* data, std::size_t size);
inline std::uint16_t qxCrc16Byte(std::uint16_t crc, std::uint8_t byte);

// Runs `size` bytes through a CRC-32 register (ISO 3309, reflected)
// holding `crc`. The standard check value is
// ~qxCrc32(0xFFFFFFFF, data, size).
std::uint32_t qxCrc32(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t qxCrc32Byte(std::uint32_t crc, std::uint8_t byte);

// A reflected CRC lookup table: each byte run through eight shifts of the
// reversed polynomial. Shared by every reflected CRC of the file formats.
template <class T>
constexpr std::array<T, 256> qxReflectedCrcTable(T reversedPolynomial)
{
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T value = static_cast<T>(i);
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1) ? static_cast<T>((value >> 1) ^ reversedPolynomial) : static_cast<T>(value >> 1);
    table[i] = value;
  }
  return table;
}

// The lookup tables, 256 entries each.
extern const std::array<std::uint16_t, 256> kQxCrc16Table;
extern const std::array<std::uint32_t, 256> kQxCrc32Table;

inline std::uint16_t qxCrc16Byte(std::uint16_t crc, std::uint8_t byte)
{
  return static_cast<std::uint16_t>((crc >> 8) ^ kQxCrc16Table[(crc ^ byte) & 0xFF]);
}

inline std::uint32_t qxCrc32Byte(std::uint32_t crc, std::uint8_t byte)
{
  return (crc >> 8) ^ kQxCrc32Table[(crc ^ byte) & 0xFF];
}
