#include "runtime/gi/QxPixelMath.h"

namespace QxPixelMath {

std::uint64_t scanlineBytes(std::uint32_t width, std::uint32_t bitsPerPixel)
{
  const std::uint64_t bytes = (std::uint64_t(width) * bitsPerPixel + 7) / 8;
  return (bytes + 3) / 4 * 4;
}

std::uint32_t bitMask(std::uint32_t bitCount, std::uint32_t shift)
{
  const std::uint32_t bits = bitCount & 0xFF;
  if (bits == 0)
    return 0;
  const std::uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return mask << (shift & 31);
}

} // namespace QxPixelMath
