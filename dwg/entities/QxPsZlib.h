// The zlib codec of plot style table files: one zlib stream (RFC 1950)
// for the whole text, and the Adler-32 checksum of the compressed bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Compresses `text` at the default level; false when zlib fails.
bool qxPsCompress(const std::string& text, std::string& compressed);
// Inflates up to `textLength` bytes from `compressed`: stops at the end of
// the zlib stream, when the output is full or the input is used up. False
// on a zlib error; `text` then is empty.
bool qxPsInflate(const std::string& compressed, std::size_t textLength, std::string& text);
// The Adler-32 checksum of `bytes` (initial value 1).
std::uint32_t qxPsAdler32(const std::string& bytes);
