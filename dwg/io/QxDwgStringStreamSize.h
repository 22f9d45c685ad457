// The size words and flag bit behind a string stream kept at the end of an
// object's data: read backwards from the end, a flag bit (strings or not),
// then the size in bits as 15-bit groups from the least significant, each
// with the continuation bit 0x8000 when another follows. In the short form
// (before R2010) there are at most two words and the second takes the 16
// bits above bit 15 whole; the long form has up to five, the fifth whole.
#pragma once

#include <cstdint>

class QxDwgStream;

// Writes the size words of `size` bits and the flag bit at the position
// (a lone 0 bit for size 0). The caller bounds the size for the form.
void qxWriteStringStreamSize(QxDwgStream& out, std::uint64_t size, bool longSizes);
// Reads the flag at `end` - 1 and the size words before it. On success
// `end` becomes the start of what was read and `size` the string bits (0
// without strings); false when they would start before bit 0.
bool qxReadStringStreamSize(QxDwgStream& in, std::uint64_t& end, bool longSizes, std::uint64_t& size);
