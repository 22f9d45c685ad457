#include "dwg/io/QxDwgR21Compressor.h"

#include "dwg/io/QxDwgR21LiteralOrder.h"
#include "runtime/core/QxError.h"

#include <cstring>
#include <new>

namespace {

constexpr std::size_t kBuckets = 131072;
constexpr std::size_t kSlots = 4;
constexpr std::size_t kLongestMatch = 65791;

} // namespace

QxDwgR21Compressor::QxDwgR21Compressor() : table_(new std::uint32_t[kBuckets * kSlots]) {}

QxDwgR21Compressor::~QxDwgR21Compressor() = default;

void QxDwgR21Compressor::compress(const std::uint8_t* input, std::size_t length,
                                  std::vector<std::uint8_t>& output)
{
  output.clear();
  if (!length)
    return;
  // Positions are kept as 32-bit values in the table.
  if (length >= 0xFFFFFFFFu)
    throw QxError(eInvalidInput);
  try {
    if (output.capacity() < length)
      output.reserve(length);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  std::memset(table_.get(), 0, kBuckets * kSlots * sizeof(std::uint32_t));
  in_ = input;
  length_ = length;
  out_ = &output;

  std::size_t literalStart = 0;
  std::size_t literals = 1;
  std::size_t p = 1;
  bool afterLiterals = false;
  if (length >= 3) {
    const std::size_t key = in_[0] | (in_[1] << 8) | ((in_[2] & 1u) << 16);
    table_[key * kSlots] = 1;
  }
  try {
    while (p + 3 <= length) {
      const Match match = findMatch(p);
      if (!match.length) {
        ++literals;
        ++p;
        continue;
      }
      afterLiterals = literals != 0;
      if (literals)
        writeLiterals(literalStart, literals);
      writeMatch(match, afterLiterals);
      p += match.length;
      literalStart = p;
      literals = 0;
    }
    literals += length - p;
    if (literals)
      writeLiterals(literalStart, literals);
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
  out_ = nullptr;
  in_ = nullptr;
}

QxDwgR21Compressor::Match QxDwgR21Compressor::findMatch(std::size_t p)
{
  const std::size_t key = in_[p] | (in_[p + 1] << 8) | ((in_[p + 2] & 1u) << 16);
  std::uint32_t* slots = table_.get() + key * kSlots;
  Match best;
  std::size_t used = 0;
  for (; used < kSlots && slots[used]; ++used) {
    const std::size_t s = slots[used] - 1;
    if (in_[s] != in_[p] || in_[s + 1] != in_[p + 1] || in_[s + 2] != in_[p + 2])
      continue;
    const std::size_t distance = p - s;
    // Far matches must agree on a fourth byte to be worth their longer token.
    const bool near = distance <= 8192;
    const bool far = distance <= 65535 && p + 3 < length_ && in_[s + 3] == in_[p + 3];
    if (!near && !far)
      continue;
    std::size_t n = 3;
    const std::size_t limit = std::min(length_ - p, kLongestMatch);
    while (n < limit && in_[s + n] == in_[p + n])
      ++n;
    if (n > best.length) {
      best.length = n;
      best.offset = distance;
    }
    if (n > 15)
      break;
  }
  // Count the slots in use past an early stop too.
  while (used < kSlots && slots[used])
    ++used;
  if (best.length || used == kSlots) {
    std::memmove(slots + 1, slots, (kSlots - 1) * sizeof(std::uint32_t));
    slots[0] = static_cast<std::uint32_t>(p + 1);
  } else {
    slots[used] = static_cast<std::uint32_t>(p + 1);
  }
  return best;
}

void QxDwgR21Compressor::writeLiterals(std::size_t start, std::size_t n)
{
  std::vector<std::uint8_t>& out = *out_;
  if (n < 8) {
    // A short run rides in the low bits of the last byte written: the
    // previous match, or a start header.
    if (out.empty())
      out.insert(out.end(), {0x20, 0x00, 0x00, 0x00});
    out.back() |= static_cast<std::uint8_t>(n);
  } else if (n < 23) {
    out.push_back(static_cast<std::uint8_t>(n - 8));
  } else if (n < 278) {
    out.push_back(0x0F);
    out.push_back(static_cast<std::uint8_t>(n - 23));
  } else {
    out.push_back(0x0F);
    out.push_back(0xFF);
    std::size_t rest = n - 278;
    while (rest > 0xFFFE) {
      out.push_back(0xFF);
      out.push_back(0xFF);
      rest -= 0xFFFF;
    }
    out.push_back(static_cast<std::uint8_t>(rest & 0xFF));
    out.push_back(static_cast<std::uint8_t>(rest >> 8));
  }
  const std::size_t at = out.size();
  out.resize(at + n);
  qxr21::shuffleLiterals(in_ + start, n, out.data() + at);
}

void QxDwgR21Compressor::writeMatch(const Match& match, bool afterLiterals)
{
  std::vector<std::uint8_t>& out = *out_;
  const std::size_t l = match.length;
  const std::size_t d = match.offset;
  auto put = [&out](std::size_t b) { out.push_back(static_cast<std::uint8_t>(b)); };
  // An opcode 0xF0 to 0xFF right after a match reads as 0x00 to 0x0F, so a
  // short match of length 15 needs literals before it.
  if ((l < 15 || (l == 15 && afterLiterals)) && d <= 512) {
    put(l * 16 + ((d - 1) & 0x0F));
    put(((d - 1) >> 1) & 0xF8);
  } else if (l <= 18 && d <= 8192) {
    put(0x10 + (l - 3));
    put((d - 1) & 0xFF);
    put(((d - 1) >> 5) & 0xF8);
  } else if (l <= 50 && d <= 4096) {
    put(afterLiterals ? ((l - 3) & 0x0F) : ((l - 3) | 0xF0));
    put((d - 1) & 0xFF);
    put((((d - 1) >> 5) & 0x78) | (((l + 13) << 3) & 0x80));
  } else if (l > 255) {
    put(0x28 | (l & 7));
    put((d - 1) & 0xFF);
    put((d - 1) >> 8);
    put(((l - 256) >> 3) & 0xFF);
    put(((l - 256) >> 8) & 0xF8);
  } else {
    put(0x20 | (l & 7));
    put(d & 0xFF);
    put(d >> 8);
    put(l & 0xF8);
  }
}
