#include "dwg/io/QxDwgR21Random.h"

#include "dwg/io/QxDwgR21Checksums.h"

namespace {

using qxr21::putWord;
using qxr21::rotate;

} // namespace

QxDwgR21Random::QxDwgR21Random()
{
  seed(0);
}

void QxDwgR21Random::seed(std::uint64_t value)
{
  words_[0] = static_cast<std::uint32_t>(qxr21::lcg(value & 0xFFFFFFFFu));
  words_[1] = static_cast<std::uint32_t>(qxr21::lcg(value >> 32));
  for (std::uint32_t i = 2; i < 624; ++i)
    words_[i] = 1812433253u * (words_[i - 1] ^ (words_[i - 1] >> 30)) + i;
  for (int i = 0; i < 128; ++i)
    for (int b = 0; b < 4; ++b)
      pad_[4 * i + b] = static_cast<std::uint8_t>(words_[i] >> (8 * b));
  index_ = 128;
}

std::uint64_t QxDwgR21Random::next64()
{
  index_ += 2;
  if (index_ > 622)
    index_ = 0;
  return (std::uint64_t(words_[index_ + 1]) << 32) | words_[index_];
}

std::uint64_t QxDwgR21Random::encodeValue(std::uint64_t value)
{
  std::uint64_t w = next64();
  for (int i = 0; i < 10; ++i) {
    const int bit = 59 - 6 * i;
    w = (w & ~(1ull << bit)) | (((value >> i) & 1u) << bit);
  }
  return w;
}

std::uint64_t QxDwgR21Random::decodeValue(std::uint64_t word)
{
  std::uint64_t v = 0;
  for (int i = 0; i < 10; ++i)
    v |= ((word >> (59 - 6 * i)) & 1u) << i;
  return v;
}

void QxDwgR21Random::makeCheckData(std::uint64_t value, std::uint64_t out[5])
{
  const std::uint64_t r1 = next64();
  const std::uint64_t r2 = next64();
  const std::uint64_t e = encodeValue(value);
  std::uint64_t a[8];
  a[0] = rotate(r1, r2);
  a[1] = rotate(a[0], a[0]);
  a[2] = rotate(r2, a[1]);
  a[3] = rotate(a[2], a[2]);
  a[4] = rotate(r1, a[3]);
  a[5] = rotate(a[4], a[4]);
  a[6] = rotate(a[5], a[5]);
  a[7] = rotate(a[6], a[6]);
  std::uint8_t bytes[64];
  for (int i = 0; i < 8; ++i)
    putWord(bytes + 8 * i, a[i]);
  const std::uint64_t c1 = qxr21::crc64Ecma(bytes, 64, ~r2);
  a[0] = rotate(r1, r2);
  a[1] = rotate(c1, a[0]);
  a[2] = rotate(r2, a[1]);
  a[3] = rotate(c1, a[2]);
  a[4] = rotate(r1, a[3]);
  a[5] = rotate(c1, a[4]);
  a[6] = rotate(r2, a[5]);
  a[7] = rotate(a[6], a[6]);
  for (int i = 0; i < 8; ++i)
    putWord(bytes + 8 * i, a[i]);
  const std::uint64_t c2 = qxr21::crc64Jones(bytes, 64, ~r1);
  out[0] = c1;
  out[1] = c2;
  out[2] = r1;
  out[3] = r2;
  out[4] = e;
}
