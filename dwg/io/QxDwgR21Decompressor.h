// Decompression of the pages of 2007-format DWG files.
#pragma once

#include <cstddef>
#include <cstdint>

class QxDwgR21Decompressor {
public:
  // Decodes `inputLength` compressed bytes into the `outputLength` bytes of
  // `output` and answers how many were produced; bytes the stream does not
  // reach are zero. A stream that would run past either buffer, ends inside
  // a token or refers to bytes before the start of the output throws
  // "Invalid input" (the bytes produced so far stay).
  static std::size_t decompress(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                                std::size_t outputLength);
};
