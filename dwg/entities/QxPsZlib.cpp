#include "dwg/entities/QxPsZlib.h"

#include <zlib.h>

#include <climits>

namespace {

// zlib counts in unsigned int: longer inputs are refused.
bool fitsZlib(std::size_t length) { return length <= UINT_MAX; }

} // namespace

bool qxPsCompress(const std::string& text, std::string& compressed)
{
  compressed.clear();
  if (!fitsZlib(text.size()))
    return false;
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  // zlib's bound for the whole stream: one call finishes it.
  const std::size_t room = deflateBound(&stream, static_cast<uLong>(text.size()));
  if (!fitsZlib(room)) {
    deflateEnd(&stream);
    return false;
  }
  compressed.resize(room);
  stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_out = static_cast<uInt>(room);
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    compressed.clear();
    return false;
  }
  compressed.resize(written);
  return true;
}

bool qxPsInflate(const std::string& compressed, std::size_t textLength, std::string& text)
{
  text.clear();
  if (!fitsZlib(compressed.size()) || !fitsZlib(textLength))
    return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return false;
  text.resize(textLength);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(textLength);
  int result = Z_OK;
  while (result == Z_OK && stream.avail_in > 0 && stream.avail_out > 0)
    result = inflate(&stream, Z_NO_FLUSH);
  // Running out of input or output ends the text where it stands.
  const bool failed = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
  const std::size_t produced = stream.total_out;
  if (inflateEnd(&stream) != Z_OK || failed) {
    text.clear();
    return false;
  }
  text.resize(produced);
  return true;
}

std::uint32_t qxPsAdler32(const std::string& bytes)
{
  return static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}
