#include "dwg/io/QxDwgR18Compression.h"

#include "runtime/core/QxError.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void improperlyRead() { throw QxError(eDwgObjectImproperlyRead); }

class Input {
public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool atEnd() const { return pos_ >= size_; }
  std::uint8_t peek() const { return data_[pos_]; }
  std::uint8_t next()
  {
    if (pos_ >= size_)
      improperlyRead();
    return data_[pos_++];
  }
  // A long count: 255 for each zero byte, plus the first non-zero byte.
  std::size_t longCount()
  {
    std::size_t zeros = 0;
    std::uint8_t byte;
    while ((byte = next()) == 0)
      ++zeros;
    return 255 * zeros + byte;
  }
  const std::uint8_t* take(std::size_t count)
  {
    if (count > size_ - pos_)
      improperlyRead();
    const std::uint8_t* at = data_ + pos_;
    pos_ += count;
    return at;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

} // namespace

std::size_t qxDwgR18Decompress(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* target,
                               std::size_t capacity)
{
  Input in(source, sourceSize);
  std::size_t out = 0;
  auto literals = [&](std::size_t count) {
    if (count == 0)
      return;
    const std::uint8_t* bytes = in.take(count);
    if (count > capacity - out)
      improperlyRead();
    std::memcpy(target + out, bytes, count);
    out += count;
  };

  if (!in.atEnd() && in.peek() > 0x11) {
    const std::size_t count = in.next() - 0x11u;
    if (count > capacity)
      throw QxError(eInvalidInput);
    literals(count);
  }

  std::uint8_t carry = 0;
  while (true) {
    std::size_t literalCount = carry & 3u;
    if (literalCount == 0 && !in.atEnd() && in.peek() < 0x10) {
      const std::uint8_t code = in.next();
      literalCount = code != 0 ? code + 3u : 0x12u + in.longCount();
    }
    literals(literalCount);

    if (in.atEnd())
      break;
    const std::uint8_t opcode = in.next();
    if (opcode == 0x11)
      break;
    if (opcode < 0x10)
      improperlyRead();

    std::size_t count;
    std::size_t distance;
    if (opcode < 0x20) {
      count = (opcode & 7u) != 0 ? (opcode & 7u) + 2u : 9u + in.longCount();
      const std::uint8_t b1 = in.next();
      const std::uint8_t b2 = in.next();
      distance = 0x4000u + (opcode & 8u) * 2048u + (b1 >> 2) + b2 * 64u;
      carry = b1;
    } else if (opcode < 0x40) {
      count = (opcode & 0x1Fu) != 0 ? (opcode & 0x1Fu) + 2u : 0x21u + in.longCount();
      const std::uint8_t b1 = in.next();
      const std::uint8_t b2 = in.next();
      distance = 1u + (b1 >> 2) + b2 * 64u;
      carry = b1;
    } else {
      count = (opcode >> 4) - 1u;
      distance = 1u + ((opcode >> 2) & 3u) + in.next() * 4u;
      carry = opcode;
    }
    if (count > capacity - out)
      throw QxError(eInvalidInput);
    if (distance > out)
      improperlyRead();
    // Byte by byte: a distance below the count repeats the last bytes.
    for (std::size_t i = 0; i < count; ++i, ++out)
      target[out] = target[out - distance];
  }
  if (out < capacity)
    std::memset(target + out, 0, capacity - out);
  return out;
}

namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxDistance = 1 + 63 + 255 * 64; // the reach of the 0x20 opcodes
constexpr std::size_t kMaxMatch = 0x4000;
constexpr int kHashBits = 14;

std::uint32_t hash3(const std::uint8_t* p)
{
  const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

class Output {
public:
  explicit Output(std::uint8_t* target) : target_(target) {}

  void put(std::uint8_t byte) { target_[size_++] = byte; }
  void putLongCount(std::size_t rest)
  {
    // rest >= 1: zero bytes worth 255 each, then the remainder (1..255).
    for (; rest > 255; rest -= 255)
      put(0);
    put(static_cast<std::uint8_t>(rest));
  }
  std::size_t size() const { return size_; }

private:
  std::uint8_t* target_;
  std::size_t size_ = 0;
};

// A literal run that follows a copy (or starts a stream that has no first
// run) and does not fit in the carry bits.
void putLiteralLength(Output& out, std::size_t count)
{
  if (count <= 0x12)
    out.put(static_cast<std::uint8_t>(count - 3));
  else {
    out.put(0);
    out.putLongCount(count - 0x12);
  }
}

void putCopy(Output& out, std::size_t count, std::size_t distance, std::size_t nextLiterals)
{
  const std::uint8_t low = nextLiterals <= 3 ? static_cast<std::uint8_t>(nextLiterals) : 0;
  const std::size_t d = distance - 1;
  if (count <= 14 && distance <= 1024) {
    out.put(static_cast<std::uint8_t>(((count + 1) << 4) | ((d & 3) << 2) | low));
    out.put(static_cast<std::uint8_t>(d >> 2));
    return;
  }
  if (count <= 33)
    out.put(static_cast<std::uint8_t>(0x20 | (count - 2)));
  else {
    out.put(0x20);
    out.putLongCount(count - 0x21);
  }
  out.put(static_cast<std::uint8_t>(((d & 63) << 2) | low));
  out.put(static_cast<std::uint8_t>(d >> 6));
}

struct Token {
  std::size_t literalStart;
  std::size_t literalCount;
  std::size_t copyCount; // 0 for the closing literal run
  std::size_t distance;
};

} // namespace

// Literal runs cost at most one length byte per 255 bytes beyond the run's
// first code byte; a run between copies costs one byte more than it holds.
std::size_t qxDwgR18CompressBound(std::size_t size) { return size + size / 4 + 32; }

std::size_t qxDwgR18Compress(const std::uint8_t* source, std::size_t size, std::uint8_t* target)
{
  // Greedy matching over a hash chain of three-byte prefixes.
  std::vector<std::int64_t> head(std::size_t(1) << kHashBits, -1);
  std::vector<std::int64_t> previous(size, -1);
  std::vector<Token> tokens;
  std::size_t literalStart = 0;
  std::size_t pos = 0;
  auto insert = [&](std::size_t at) {
    if (at + kMinMatch > size)
      return;
    const std::uint32_t h = hash3(source + at);
    previous[at] = head[h];
    head[h] = static_cast<std::int64_t>(at);
  };
  while (pos + kMinMatch <= size) {
    std::size_t bestCount = 0;
    std::size_t bestDistance = 0;
    int chain = 32;
    for (std::int64_t candidate = head[hash3(source + pos)]; candidate >= 0 && chain-- > 0;
         candidate = previous[static_cast<std::size_t>(candidate)]) {
      const std::size_t distance = pos - static_cast<std::size_t>(candidate);
      if (distance > kMaxDistance)
        break;
      std::size_t count = 0;
      const std::size_t limit = std::min(kMaxMatch, size - pos);
      while (count < limit && source[static_cast<std::size_t>(candidate) + count] == source[pos + count])
        ++count;
      if (count > bestCount) {
        bestCount = count;
        bestDistance = distance;
      }
    }
    // A three-byte copy from far back takes three bytes: no gain.
    if (bestCount < kMinMatch || (bestCount == kMinMatch && bestDistance > 1024)) {
      insert(pos++);
      continue;
    }
    tokens.push_back({literalStart, pos - literalStart, bestCount, bestDistance});
    for (std::size_t i = 0; i < bestCount; ++i)
      insert(pos + i);
    pos += bestCount;
    literalStart = pos;
  }
  tokens.push_back({literalStart, size - literalStart, 0, 0});

  Output out(target);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    const std::size_t count = token.literalCount;
    if (i == 0) {
      if (count > 0 && count <= 0xFF - 0x11)
        out.put(static_cast<std::uint8_t>(0x11 + count));
      else if (count > 0)
        putLiteralLength(out, count);
    } else if (count > 3) {
      putLiteralLength(out, count);
    }
    for (std::size_t k = 0; k < count; ++k)
      out.put(source[token.literalStart + k]);
    if (token.copyCount == 0)
      break;
    putCopy(out, token.copyCount, token.distance, tokens[i + 1].literalCount);
  }
  out.put(0x11);
  return out.size();
}

std::uint32_t qxDwgR18PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size)
{
  // zlib continues an Adler-32 from any seed; an empty block keeps the seed.
  if (size == 0)
    return seed;
  return static_cast<std::uint32_t>(adler32_z(seed, data, size));
}
