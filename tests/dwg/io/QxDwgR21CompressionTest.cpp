// Page compression of 2007-format drawings: exact token bytes of known
// inputs, decoding of every token kind, round trips, and damaged streams.
#include "dwg/io/QxDwgR21Compressor.h"
#include "dwg/io/QxDwgR21Decompressor.h"
#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeat(std::size_t n, std::uint8_t b)
{
  return Bytes(n, b);
}

Bytes concat(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const std::string& s)
{
  return Bytes(s.begin(), s.end());
}

// Bytes without any repeated three-byte sequence, so that the compressor
// finds no match in them.
Bytes noRepeats(std::size_t n)
{
  Bytes b(n);
  for (std::size_t k = 0; k < n; ++k)
    b[k] = static_cast<std::uint8_t>(k < 256 ? k : 2 * (k - 256));
  return b;
}

Bytes compress(const Bytes& in)
{
  QxDwgR21Compressor c;
  Bytes out;
  c.compress(in.data(), in.size(), out);
  return out;
}

Bytes decompress(const Bytes& in, std::size_t size)
{
  Bytes out(size, 0xEE);
  const std::size_t produced = QxDwgR21Decompressor::decompress(in.data(), in.size(), out.data(), out.size());
  out.resize(produced);
  return out;
}

int decompressError(const Bytes& in, std::size_t size)
{
  Bytes out(size);
  try {
    QxDwgR21Decompressor::decompress(in.data(), in.size(), out.data(), out.size());
  } catch (const QxError& e) {
    return e.code();
  }
  return 0;
}

struct CompressCase {
  const char* name;
  Bytes input;
  Bytes expected; // the whole stream, or its start when prefixOnly
  bool prefixOnly;
};

TEST(QxDwgR21Compression, KnownInputsGiveTheirTokenBytes)
{
  const CompressCase cases[] = {
    {"one byte", text("a"), {0x20, 0x00, 0x00, 0x01, 0x61}, false},
    {"two bytes swap", text("ab"), {0x20, 0x00, 0x00, 0x02, 0x62, 0x61}, false},
    {"short match", repeat(8, 'a'), {0x20, 0x00, 0x00, 0x01, 0x61, 0x70, 0x00}, false},
    {"long match", repeat(278, 'a'), {0x20, 0x00, 0x00, 0x01, 0x61, 0x2D, 0x00, 0x00, 0x02, 0x00}, false},
    {"run of 277", noRepeats(277), {0x0F, 0xFE}, true},
    {"run of 278", noRepeats(278), {0x0F, 0xFF, 0x00, 0x00}, true},
    {"run of 8", noRepeats(8), {0x00}, true},
    {"run of 22", noRepeats(22), {0x0E}, true},
    {"run of 23", noRepeats(23), {0x0F, 0x00}, true},
    {"empty", {}, {}, false},
  };
  for (const CompressCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes out = compress(c.input);
    if (c.prefixOnly) {
      ASSERT_GE(out.size(), c.expected.size());
      EXPECT_EQ(Bytes(out.begin(), out.begin() + c.expected.size()), c.expected);
    } else {
      EXPECT_EQ(out, c.expected);
    }
  }
}

struct DecodeCase {
  const char* name;
  Bytes stream;
  Bytes expected;
};

TEST(QxDwgR21Compression, EveryTokenKindDecodes)
{
  const Bytes header1a = {0x20, 0x00, 0x00, 0x01, 0x61};
  const DecodeCase cases[] = {
    {"start header, three literals", {0x20, 0x00, 0x00, 0x03, 'c', 'b', 'a'}, text("abc")},
    {"literal token 0x00", concat({0x00}, text("abcdefgh")), text("abcdefgh")},
    {"literal token 0x0F b", concat({0x0F, 0x00}, repeat(23, 'x')), repeat(23, 'x')},
    {"literal token 0x0F FF", concat({0x0F, 0xFF, 0x02, 0x00}, repeat(280, 'x')), repeat(280, 'x')},
    {"literal token 0x0F FF FFFF", concat({0x0F, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, repeat(278 + 65536, 'x')),
     repeat(278 + 65536, 'x')},
    {"match 0x30 row", concat(header1a, {0x70, 0x00}), repeat(8, 'a')},
    {"match 0x30 row with offset", {0x20, 0x00, 0x00, 0x02, 'b', 'a', 0x41, 0x00}, text("ababab")},
    {"match 0x10 row", concat(header1a, {0x10, 0x00, 0x00}), repeat(4, 'a')},
    {"match 0x00 row", concat(header1a, {0x00, 0x00, 0x00}), repeat(20, 'a')},
    {"match 0x00 row, long bit", concat(header1a, {0x00, 0x00, 0x80}), repeat(36, 'a')},
    {"match 0x20 row", concat(header1a, {0x20, 0x01, 0x00, 0x08}), repeat(9, 'a')},
    {"match 0x28 row", concat(header1a, {0x28, 0x00, 0x00, 0x00, 0x00}), repeat(257, 'a')},
    {"short literal run after a match", concat(header1a, {0x30, 0x01, 'b'}), text("aaaab")},
    {"0xF0 after a match reads as 0x00", concat(header1a, {0x30, 0x00, 0xF0, 0x00, 0x00}), repeat(23, 'a')},
    {"literal token after a match", concat(concat(header1a, {0x30, 0x00, 0x00}), text("abcdefgh")),
     concat(repeat(4, 'a'), text("abcdefgh"))},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decompress(c.stream, c.expected.size()), c.expected);
  }
}

TEST(QxDwgR21Compression, RoundTripsKeepEveryByte)
{
  std::vector<Bytes> inputs;
  for (std::size_t n : {1, 2, 3, 4, 7, 8, 15, 31, 32, 33, 63, 64, 65, 300})
    inputs.push_back(noRepeats(n));
  std::uint32_t x = 12345;
  Bytes noise(70000);
  for (auto& b : noise) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  inputs.push_back(noise);
  // Literal runs longer than one 16-bit extension value.
  inputs.push_back(concat(noise, noise));
  // Matches at every distance class, with and without literals between.
  Bytes mixed;
  for (int i = 0; i < 2000; ++i) {
    const std::string word = "entity " + std::to_string(i % 97) + " layer " + std::to_string(i % 13) + ";";
    mixed.insert(mixed.end(), word.begin(), word.end());
    if (i % 50 == 0)
      mixed.insert(mixed.end(), noise.begin() + i, noise.begin() + i + 9000);
  }
  inputs.push_back(mixed);
  // Matches longer than the longest token.
  inputs.push_back(repeat(200000, 0));
  inputs.push_back(concat(text("xy"), repeat(65800, 'z')));
  for (std::size_t n = 14; n <= 20; ++n)
    inputs.push_back(concat(concat(noRepeats(40), repeat(n, 'q')), concat(noRepeats(40), repeat(n, 'q'))));

  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes packed = compress(inputs[i]);
    EXPECT_EQ(decompress(packed, inputs[i].size()), inputs[i]);
  }
  EXPECT_LT(compress(repeat(200000, 0)).size(), 100u);
}

TEST(QxDwgR21Compression, CompressorIsReusable)
{
  QxDwgR21Compressor c;
  Bytes first;
  Bytes second;
  c.compress(noRepeats(300).data(), 300, first);
  const Bytes other = repeat(500, 'k');
  c.compress(other.data(), other.size(), second);
  EXPECT_EQ(decompress(second, 500), other);
  c.compress(noRepeats(300).data(), 300, second);
  EXPECT_EQ(first, second);
}

TEST(QxDwgR21Compression, DamagedStreamsFailWithInvalidInput)
{
  const Bytes header1a = {0x20, 0x00, 0x00, 0x01, 0x61};
  const DecodeCase cases[] = {
    {"literals past the output", {0x20, 0x00, 0x00, 0x03, 'c', 'b', 'a'}, Bytes(2)},
    {"match past the output", concat(header1a, {0x70, 0x00}), Bytes(7)},
    {"offset before the start", concat(header1a, {0x31, 0x00}), Bytes(10)},
    {"offset zero", concat(header1a, {0x20, 0x00, 0x00, 0x08}), Bytes(10)},
    {"ends inside the start header", {0x20, 0x00, 0x00}, Bytes(10)},
    {"ends inside a literal run", {0x20, 0x00, 0x00, 0x02, 'a'}, Bytes(10)},
    {"ends inside a match", concat(header1a, {0x10, 0x00}), Bytes(10)},
    {"ends inside a run length", {0x0F, 0xFF, 0x01}, Bytes(1000)},
    {"not a literal token", {0x35, 0x00}, Bytes(10)},
    {"runaway run extension", concat({0x0F, 0xFF}, repeat(4000, 0xFF)), Bytes(1000)},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decompressError(c.stream, c.expected.size()), eInvalidInput);
  }
}

TEST(QxDwgR21Compression, ShortStreamLeavesTheRestZero)
{
  Bytes out(4, 0xEE);
  const Bytes in = {0x20, 0x00, 0x00, 0x01, 0x61};
  EXPECT_EQ(QxDwgR21Decompressor::decompress(in.data(), in.size(), out.data(), out.size()), 1u);
  EXPECT_EQ(out, (Bytes{0x61, 0, 0, 0}));
  // A failing stream keeps what it decoded and zeroes the rest.
  const Bytes bad = {0x20, 0x00, 0x00, 0x01, 0x61, 0x31, 0x00};
  out.assign(4, 0xEE);
  EXPECT_THROW(QxDwgR21Decompressor::decompress(bad.data(), bad.size(), out.data(), out.size()), QxError);
  EXPECT_EQ(out, (Bytes{0x61, 0, 0, 0}));
}

} // namespace
