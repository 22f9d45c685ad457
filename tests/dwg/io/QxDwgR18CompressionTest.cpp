#include "dwg/io/QxDwgR18Compression.h"
#include "dwg/io/QxDwgR18FileInfo.h"
#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::initializer_list<int> values)
{
  Bytes out;
  for (int v : values)
    out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Decompresses into a target prefilled with 0xCC; answers the whole target.
Bytes expand(const Bytes& input, std::size_t capacity, std::size_t* produced = nullptr)
{
  Bytes target(capacity, 0xCC);
  const std::size_t n = qxDwgR18Decompress(input.data(), input.size(), target.data(), capacity);
  if (produced)
    *produced = n;
  return target;
}

TEST(QxDwgR18Mask, SequenceStartsWithTheKnownBytes)
{
  QxDwgR18FileInfo info;
  const Bytes expected = bytes({0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE});
  EXPECT_EQ(Bytes(info.mask().begin(), info.mask().begin() + 8), expected);
}

struct DecodeCase {
  const char* name;
  Bytes input;
  std::size_t capacity;
  std::string expected; // the produced bytes
};

TEST(QxDwgR18Decompress, DecodesEachOpcodeForm)
{
  const std::vector<DecodeCase> cases = {
      {"first literal run", concat({bytes({0x14}), text("abc"), bytes({0x11})}), 3, "abc"},
      {"ends at the end of input without 0x11", concat({bytes({0x14}), text("abc")}), 3, "abc"},
      {"literal-length code", concat({bytes({0x01}), text("wxyz"), bytes({0x11})}), 4, "wxyz"},
      {"distance 1 count 10 repeats", concat({bytes({0x12}), text("x"), bytes({0x28, 0x00, 0x00, 0x11})}), 11,
       std::string(11, 'x')},
      {"short copy 0x40-0xFF", concat({bytes({0x15}), text("abcd"), bytes({0x4C, 0x00, 0x11})}), 7, "abcdabc"},
      {"carry bits give the next literals",
       concat({bytes({0x15}), text("abcd"), bytes({0x4E, 0x00}), text("xy"), bytes({0x11})}), 9, "abcdabcxy"},
      {"carry of a 0x20 opcode",
       concat({bytes({0x15}), text("abcd"), bytes({0x21, 0x0F, 0x00}), text("zzz"), bytes({0x11})}), 10,
       "abcdabczzz"},
      {"long copy count", concat({bytes({0x12}), text("q"), bytes({0x20, 0x00, 0x01, 0x00, 0x00, 0x11})}), 290,
       std::string(290, 'q')},
      {"0x11 first has no literal run", bytes({0x11}), 0, ""},
      {"two bytes decode to nothing", bytes({0x11, 0x00}), 4, ""},
      {"empty input", Bytes{}, 2, ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t produced = 0;
    Bytes out = expand(c.input, c.capacity, &produced);
    EXPECT_EQ(std::string(out.begin(), out.begin() + produced), c.expected);
    for (std::size_t i = produced; i < out.size(); ++i)
      EXPECT_EQ(out[i], 0) << "the rest of the target is zero-filled";
  }
}

TEST(QxDwgR18Decompress, LongLiteralCodeCountsZeroBytes)
{
  // 0x00, one zero, then 1: 0x12 + 255 + 1 literals.
  Bytes payload(0x12 + 255 + 1);
  for (std::size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(i * 7);
  Bytes out = expand(concat({bytes({0x00, 0x00, 0x01}), payload, bytes({0x11})}), payload.size());
  EXPECT_EQ(out, payload);
}

TEST(QxDwgR18Decompress, FarCopyReachesBack16K)
{
  // 0x12 copies 4 bytes from 0x4000 back.
  Bytes payload(0x4000);
  for (std::size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(i % 251);
  const std::size_t rest = payload.size() - 0x12;
  Bytes input = bytes({0x00});
  for (std::size_t r = rest; r > 0;) {
    const std::size_t step = r > 255 ? 255 : r;
    if (r > 255)
      input.push_back(0);
    else
      input.push_back(static_cast<std::uint8_t>(step));
    r -= step;
  }
  input = concat({input, payload, bytes({0x12, 0x00, 0x00, 0x11})});
  Bytes out = expand(input, payload.size() + 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 0x4000), payload);
  EXPECT_EQ(Bytes(out.begin() + 0x4000, out.end()), Bytes(payload.begin(), payload.begin() + 4));
}

struct FailCase {
  const char* name;
  Bytes input;
  std::size_t capacity;
  QxResult code;
};

TEST(QxDwgR18Decompress, RefusesDamagedStreams)
{
  const std::vector<FailCase> cases = {
      {"opcode below 0x10", concat({bytes({0x15}), text("abcd"), bytes({0x4D, 0x00}), text("x"), bytes({0x05})}),
       16, eDwgObjectImproperlyRead},
      {"copy from before the start", concat({bytes({0x12}), text("a"), bytes({0x4C, 0x00})}), 16,
       eDwgObjectImproperlyRead},
      {"copy past the capacity", concat({bytes({0x12}), text("a"), bytes({0x28, 0x00, 0x00})}), 3, eInvalidInput},
      {"first literal run past the capacity", concat({bytes({0x14}), text("abc")}), 2, eInvalidInput},
      {"literal run past the input", concat({bytes({0x14}), text("ab")}), 8, eDwgObjectImproperlyRead},
      {"later literals past the capacity", concat({bytes({0x01}), text("wxyz")}), 3, eDwgObjectImproperlyRead},
      {"copy bytes missing", concat({bytes({0x12}), text("a"), bytes({0x28, 0x00})}), 16,
       eDwgObjectImproperlyRead},
      {"long count runs off the input", concat({bytes({0x12}), text("a"), bytes({0x20, 0x00, 0x00})}), 4096,
       eDwgObjectImproperlyRead},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      expand(c.input, c.capacity);
      ADD_FAILURE() << "no error";
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
}

TEST(QxDwgR18Compress, RoundTripsVariedData)
{
  std::mt19937 random(7);
  std::vector<Bytes> inputs = {Bytes{}, text("a"), text("ab"), text("abc"), Bytes(5000, 0)};
  Bytes noise(70000);
  for (auto& b : noise)
    b = static_cast<std::uint8_t>(random());
  inputs.push_back(noise);
  Bytes mixed;
  while (mixed.size() < 100000) {
    const std::size_t run = random() % 300;
    if (random() % 2)
      mixed.insert(mixed.end(), run, static_cast<std::uint8_t>(random()));
    else if (mixed.size() > 20000)
      mixed.insert(mixed.end(), mixed.end() - 20000, mixed.end() - 20000 + run);
    else
      for (std::size_t i = 0; i < run; ++i)
        mixed.push_back(static_cast<std::uint8_t>(random() % 4));
  }
  inputs.push_back(mixed);
  for (const Bytes& input : inputs) {
    SCOPED_TRACE(input.size());
    Bytes packed(qxDwgR18CompressBound(input.size()));
    packed.resize(qxDwgR18Compress(input.data(), input.size(), packed.data()));
    EXPECT_EQ(expand(packed, input.size()), input);
  }
}

// The checksum as its description reads: sums reduced at every byte.
std::uint32_t slowChecksum(std::uint32_t seed, const Bytes& data)
{
  std::uint32_t a = seed & 0xFFFF;
  std::uint32_t b = seed >> 16;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

TEST(QxDwgR18PageChecksum, ContinuesFromTheSeed)
{
  Bytes data(20000);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(255 - i % 13);
  for (std::uint32_t seed : {0u, 1u, 0x12345678u, 0xFFF0FFF0u % (65521u << 16)}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(qxDwgR18PageChecksum(seed, data.data(), data.size()), slowChecksum(seed, data));
  }
  EXPECT_EQ(qxDwgR18PageChecksum(0xABCD, nullptr, 0), 0xABCDu);
}

} // namespace
