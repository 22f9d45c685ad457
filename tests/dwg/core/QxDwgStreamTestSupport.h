// Helpers for tests of the DWG bit streams: writing into a fresh array and
// reading it back, and the written bits as a '0'/'1' text.
#pragma once

#include "dwg/core/QxDwgR21Stream.h"

#include <functional>
#include <string>

// The bits of a bit buffer as text, e.g. "0110".
inline std::string voBitText(const QxBitBuffer& buffer)
{
  std::string bits;
  for (std::uint64_t k = 0; k < buffer.bitCount; ++k)
    bits += (buffer.bytes.getAt(static_cast<std::uint32_t>(k / 8)) & (0x80u >> (k % 8))) ? '1' : '0';
  return bits;
}

// A bit buffer holding the bits of a '0'/'1' text (blanks ignored).
inline QxBitBuffer voBitsFromText(const std::string& text)
{
  QxBitBuffer buffer;
  for (char c : text) {
    if (c != '0' && c != '1')
      continue;
    const auto k = static_cast<std::uint32_t>(buffer.bitCount / 8);
    if (buffer.bytes.length() <= k)
      buffer.bytes.append(0);
    if (c == '1')
      buffer.bytes.at(k) |= static_cast<std::uint8_t>(0x80u >> (buffer.bitCount % 8));
    ++buffer.bitCount;
  }
  return buffer;
}

// What `write` puts into a fresh stream, with the exact bit count.
template <class Stream = QxDwgStream, class F>
QxBitBuffer voWrittenBits(F&& write)
{
  Stream stream;
  QxBitBuffer buffer;
  stream.openWriteBuffer(buffer.bytes);
  write(stream);
  buffer.bitCount = stream.tell();
  stream.closeWriteBuffer();
  return buffer;
}
