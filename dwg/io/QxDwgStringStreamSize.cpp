#include "dwg/io/QxDwgStringStreamSize.h"

#include "dwg/core/QxDwgStream.h"

namespace {

constexpr int kShortFormWords = 2;
constexpr int kLongFormWords = 5;

} // namespace

void qxWriteStringStreamSize(QxDwgStream& out, std::uint64_t size, bool longSizes)
{
  if (size == 0) {
    out.writeBool(false);
    return;
  }
  const int maxWords = longSizes ? kLongFormWords : kShortFormWords;
  std::uint16_t words[kLongFormWords];
  int count = 0;
  std::uint64_t rest = size;
  do {
    // The most significant word a form allows keeps all its 16 bits.
    words[count] = static_cast<std::uint16_t>(count == maxWords - 1 ? rest & 0xFFFF : rest & 0x7FFF);
    ++count;
    rest >>= 15;
  } while (rest && count < maxWords);
  for (int k = count - 1; k >= 0; --k)
    out.writeRawShort(static_cast<std::uint16_t>(k == count - 1 ? words[k] : words[k] | 0x8000));
  out.writeBool(true);
}

bool qxReadStringStreamSize(QxDwgStream& in, std::uint64_t& end, bool longSizes, std::uint64_t& size)
{
  if (end == 0)
    return false;
  std::uint64_t at = end - 1;
  in.seek(static_cast<std::int64_t>(at), kQxSeekFromStart);
  size = 0;
  if (!in.readBool()) {
    end = at;
    return true;
  }
  const int maxWords = longSizes ? kLongFormWords : kShortFormWords;
  unsigned shift = 0;
  for (int word = 0; word < maxWords; ++word) {
    if (at < 16)
      return false;
    at -= 16;
    in.seek(static_cast<std::int64_t>(at), kQxSeekFromStart);
    const std::uint64_t value = in.readRawShort();
    if (word == maxWords - 1) {
      size |= value << shift;
      break;
    }
    size |= (value & 0x7FFF) << shift;
    if (!(value & 0x8000))
      break;
    shift += 15;
  }
  end = at;
  return true;
}
