// The checks of 2007-format drawings: the page checksum, the two 64-bit
// CRCs and the seeds derived from lengths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxr21 {

// The linear congruential step behind every seed: x * 214013 + 2531011.
constexpr std::uint64_t lcg(std::uint64_t x)
{
  return x * 214013u + 2531011u;
}

// The 64-bit little-endian words of the format's records.
inline std::uint64_t getWord(const std::uint8_t* p)
{
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

inline void putWord(std::uint8_t* p, std::uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// `a` rotated left by the low five bits of `b`, as the key and random
// generator steps of the format do.
inline std::uint64_t rotate(std::uint64_t a, std::uint64_t b)
{
  const unsigned n = b & 31;
  return n ? (a << n) | (a >> (64 - n)) : a;
}

// The seed of the CRC-64 checks of pages: two generator steps from v.
std::uint64_t seedS(std::uint64_t v);
// The seed of the CRC-64 checks of the file header record.
std::uint64_t seedT(std::uint64_t e);

// The additive checksum of page data.
std::uint32_t pageChecksum(const std::uint8_t* data, std::size_t length, std::uint64_t seed);
// Reflected CRC-64 with the polynomial 0xAD93D23594C935A9, no final complement.
std::uint64_t crc64Jones(const std::uint8_t* data, std::size_t length, std::uint64_t initial);
// MSB-first CRC-64 with the ECMA-182 polynomial; the result is complemented.
std::uint64_t crc64Ecma(const std::uint8_t* data, std::size_t length, std::uint64_t initial);

} // namespace qxr21
