// The byte-oriented LZ77 format of the compressed pages of AC1018 and later
// files, and the Adler-32 style page checksum that guards every page.
#pragma once

#include <cstddef>
#include <cstdint>

// Expands `source` into `target`, whose capacity is `capacity` bytes, and
// zero-fills what the stream leaves of the target, so that a short stream
// never leaves stale bytes behind. Answers the number of bytes the stream
// produced. Throws 5 "Invalid input" when a copy or the first literal run
// would pass the capacity, and 83 "Object improperly read" when the stream
// reads past its input, copies from before the start of the output, writes
// literals past the capacity or holds an opcode below 0x10.
std::size_t qxDwgR18Decompress(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* target,
                               std::size_t capacity);

// Compresses `size` bytes into `target`, which must hold at least
// qxDwgR18CompressBound(size) bytes; answers the compressed size.
std::size_t qxDwgR18Compress(const std::uint8_t* source, std::size_t size, std::uint8_t* target);
std::size_t qxDwgR18CompressBound(std::size_t size);

// Adler-32 continued from `seed` (low half the sum a, high half the sum b).
std::uint32_t qxDwgR18PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
