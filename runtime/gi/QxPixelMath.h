// Small helpers of the raster and device code.
#pragma once

#include <cstdint>

namespace QxPixelMath {

// Bytes of one raster row: width x bits per pixel rounded up to whole
// bytes, then up to a multiple of 4. Computed in 64 bits, so a huge
// image cannot wrap into a short row.
std::uint64_t scanlineBytes(std::uint32_t width, std::uint32_t bitsPerPixel);

// A mask of `bitCount` set bits shifted left by `shift`: 0 for no bits,
// all 32 bits (shifted) for 32 and more. Only the low byte of the bit
// count is used; the shift counts modulo 32.
std::uint32_t bitMask(std::uint32_t bitCount, std::uint32_t shift);

} // namespace QxPixelMath

