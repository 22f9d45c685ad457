#include "dwg/io/QxDwgR21Checksums.h"

#include "dwg/io/QxDwgCrc.h"

#include <array>

namespace qxr21 {
namespace {

using Table = std::array<std::uint64_t, 256>;

constexpr Table makeEcmaTable()
{
  Table t{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t c = i << 56;
    for (int k = 0; k < 8; ++k)
      c = (c >> 63) ? (c << 1) ^ 0x42F0E1EBA9EA3693ull : c << 1;
    t[i] = c;
  }
  return t;
}

constexpr Table kJonesTable = qxReflectedCrcTable<std::uint64_t>(0x95AC9329AC4BC9B5ull);
constexpr Table kEcmaTable = makeEcmaTable();

// Feeds the bytes to `step` in the order every check of the format uses:
// each group of eight as 6, 7, 4, 5, 2, 3, 0, 1; a final short group as
// 0, 1, 2 (up to three bytes) or 2, 3, 0, 1, then 4, 5, 6 as present.
template <class Step>
void forEachInCheckOrder(const std::uint8_t* p, std::size_t n, Step&& step)
{
  for (; n >= 8; n -= 8, p += 8) {
    step(p[6]);
    step(p[7]);
    step(p[4]);
    step(p[5]);
    step(p[2]);
    step(p[3]);
    step(p[0]);
    step(p[1]);
  }
  if (n <= 3) {
    for (std::size_t i = 0; i < n; ++i)
      step(p[i]);
    return;
  }
  step(p[2]);
  step(p[3]);
  step(p[0]);
  step(p[1]);
  for (std::size_t i = 4; i < n; ++i)
    step(p[i]);
}

} // namespace

std::uint64_t seedS(std::uint64_t v)
{
  const std::uint64_t x = lcg(v);
  return ((lcg(x) & 0xFFFFFFFFu) << 32) | x;
}

std::uint64_t seedT(std::uint64_t e)
{
  return e * 0x34407A9FC6809ull + 0x269F411E00EFB7ull + ((e + 2531011u) & 0xFFFFFFFFu);
}

std::uint32_t pageChecksum(const std::uint8_t* data, std::size_t length, std::uint64_t seed)
{
  const std::uint64_t x = lcg(seed + length);
  std::uint32_t a = x & 0xFFFF;
  std::uint32_t b = (x >> 16) & 0xFFFF;
  if (!length)
    return static_cast<std::uint32_t>(x);
  // The sums are reduced after every 5552 bytes, before they can overflow.
  std::size_t run = 0;
  forEachInCheckOrder(data, length, [&](std::uint8_t byte) {
    a += byte;
    b += a;
    if (++run == 5552) {
      a %= 65521;
      b %= 65521;
      run = 0;
    }
  });
  a %= 65521;
  b %= 65521;
  return (b << 16) | a;
}

std::uint64_t crc64Jones(const std::uint8_t* data, std::size_t length, std::uint64_t initial)
{
  const Table& t = kJonesTable;
  std::uint64_t crc = initial;
  forEachInCheckOrder(data, length, [&](std::uint8_t byte) { crc = (crc >> 8) ^ t[(crc ^ byte) & 0xFF]; });
  return crc;
}

std::uint64_t crc64Ecma(const std::uint8_t* data, std::size_t length, std::uint64_t initial)
{
  const Table& t = kEcmaTable;
  std::uint64_t crc = initial;
  forEachInCheckOrder(data, length, [&](std::uint8_t byte) { crc = (crc << 8) ^ t[((crc >> 56) ^ byte) & 0xFF]; });
  return ~crc;
}

} // namespace qxr21
