// The DWG bit codes of the in-memory stream: exact bit patterns of known
// values, round trips at every bit offset, and truncated input.
#include "QxDwgStreamTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Write = std::function<void(QxDwgStream&)>;

// The bits of the raw little-endian bytes of a value, as text.
std::string rawBits(const void* data, int size)
{
  std::string bits;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (int k = 0; k < size; ++k)
    for (int b = 7; b >= 0; --b)
      bits += (p[k] >> b) & 1 ? '1' : '0';
  return bits;
}

std::string rawDoubleBits(double value)
{
  return rawBits(&value, 8);
}

std::string byteBits(std::uint8_t value)
{
  return rawBits(&value, 1);
}

std::string strip(const std::string& text)
{
  std::string out;
  for (char c : text)
    if (c == '0' || c == '1')
      out += c;
  return out;
}

// One value written with one code: the exact bits it takes.
struct PatternCase {
  const char* name;
  Write write;
  std::string bits;
};

class DwgStreamPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(DwgStreamPatternTest, WritesTheFormatsBits)
{
  const PatternCase& c = GetParam();
  EXPECT_EQ(voBitText(voWrittenBits(c.write)), strip(c.bits));
}

std::string allOnes(int n)
{
  return std::string(static_cast<std::size_t>(n), '1');
}

const PatternCase kPatterns[] = {
  {"B_true", [](QxDwgStream& s) { s.writeBool(true); }, "1"},
  {"BB_2", [](QxDwgStream& s) { s.writeBitPair(2); }, "10"},
  {"3B_5", [](QxDwgStream& s) { s.writeBitTriple(5); }, "101"},
  {"BS_0", [](QxDwgStream& s) { s.writeInt16(0); }, "10"},
  {"BS_1", [](QxDwgStream& s) { s.writeInt16(1); }, "01 00000001"},
  {"BS_255", [](QxDwgStream& s) { s.writeInt16(255); }, "01 11111111"},
  {"BS_256", [](QxDwgStream& s) { s.writeInt16(256); }, "11"},
  {"BS_257", [](QxDwgStream& s) { s.writeInt16(257); }, "00 00000001 00000001"},
  {"BS_minus1", [](QxDwgStream& s) { s.writeInt16(-1); }, "00" + allOnes(16)},
  {"BS_0x1234", [](QxDwgStream& s) { s.writeInt16(0x1234); }, "00 00110100 00010010"},
  {"BL_0", [](QxDwgStream& s) { s.writeInt32(0); }, "10"},
  {"BL_200", [](QxDwgStream& s) { s.writeInt32(200); }, "01 11001000"},
  {"BL_256", [](QxDwgStream& s) { s.writeInt32(256); }, "00 00000000 00000001 00000000 00000000"},
  {"BL_minus1", [](QxDwgStream& s) { s.writeInt32(-1); }, "00" + allOnes(32)},
  {"BLL_0", [](QxDwgStream& s) { s.writeInt64(0); }, "000"},
  {"BLL_1", [](QxDwgStream& s) { s.writeInt64(1); }, "001 00000001"},
  {"BLL_0x0102", [](QxDwgStream& s) { s.writeInt64(0x0102); }, "010 00000010 00000001"},
  {"BLL_7bytes", [](QxDwgStream& s) { s.writeInt64(0x0001000000000000); },
   "111 00000000 00000000 00000000 00000000 00000000 00000000 00000001 00000000"},
  {"BLL_minus1", [](QxDwgStream& s) { s.writeInt64(-1); }, "111" + allOnes(64)},
  {"BD_0", [](QxDwgStream& s) { s.writeDouble(0.0); }, "10"},
  {"BD_minus0", [](QxDwgStream& s) { s.writeDouble(-0.0); }, "10"},
  {"BD_1", [](QxDwgStream& s) { s.writeDouble(1.0); }, "01"},
  {"BD_2", [](QxDwgStream& s) { s.writeDouble(2.0); }, "00" + rawDoubleBits(2.0)},
  {"BD_nan", [](QxDwgStream& s) { s.writeDouble(std::nan("")); }, "00" + rawDoubleBits(std::nan(""))},
  {"RC", [](QxDwgStream& s) { s.writeRawChar(0xA5); }, "10100101"},
  {"RS", [](QxDwgStream& s) { s.writeRawShort(0x1234); }, "00110100 00010010"},
  {"RL", [](QxDwgStream& s) { s.writeRawLong(0x12345678); }, "01111000 01010110 00110100 00010010"},
  {"RD", [](QxDwgStream& s) { s.writeRawDouble(-2.5); }, rawDoubleBits(-2.5)},
  {"2RD", [](QxDwgStream& s) { s.writePoint2d({1.0, 0.0}); }, rawDoubleBits(1.0) + rawDoubleBits(0.0)},
  {"3BD", [](QxDwgStream& s) { s.writePoint3d({0.0, 1.0, 0.0}); }, "10 01 10"},
  {"3BD_scale", [](QxDwgStream& s) { s.writeScale3d({1.0, 1.0, 0.0}); }, "01 01 10"},
  {"DD_same", [](QxDwgStream& s) { s.writeDoubleWithDefault(3.5, 3.5); }, "00"},
  // Differs from 1.0 only in the low 32 bits: code 1 and a raw long.
  {"DD_low32", [](QxDwgStream& s) { s.writeDoubleWithDefault(std::nextafter(1.0, 2.0), 1.0); },
   "01 00000001 00000000 00000000 00000000"},
  {"DD_other", [](QxDwgStream& s) { s.writeDoubleWithDefault(2.0, 1.0); }, "11" + rawDoubleBits(2.0)},
  {"BT_zero", [](QxDwgStream& s) { s.writeThickness(1e-11); }, "1"},
  {"BT_value", [](QxDwgStream& s) { s.writeThickness(1.0); }, "0 01"},
  {"BE_standard", [](QxDwgStream& s) { s.writeExtrusion({0.0, 0.0, 1.0}); }, "1"},
  {"BE_zero", [](QxDwgStream& s) { s.writeExtrusion({0.0, 0.0, 0.0}); }, "0 10 10" + std::string("00") + rawDoubleBits(-1.0)},
  {"BE_down", [](QxDwgStream& s) { s.writeExtrusion({0.0, 0.0, -3.0}); }, "0 10 10" + std::string("00") + rawDoubleBits(-1.0)},
  {"H_0", [](QxDwgStream& s) { s.writeDbHandle(QxDbHandle(0)); }, "00000000"},
  {"H_0x1A2", [](QxDwgStream& s) { s.writeDbHandle(QxDbHandle(0x1A2)); }, "00000010 00000001 10100010"},
  {"H_code5", [](QxDwgStream& s) { s.writeDbHandleWithCode(5, QxDbHandle(0x12)); }, "01010001 00010010"},
  {"H_8bytes", [](QxDwgStream& s) { s.writeDbHandle(QxDbHandle(0x8000000000000001ull)); },
   "00001000 10000000" + std::string(48, '0') + "00000001"},
  {"TV_abc", [](QxDwgStream& s) { s.writeString(QxString(u"abc")); },
   "01 00000011" + byteBits('a') + byteBits('b') + byteBits('c')},
  {"TV_empty", [](QxDwgStream& s) { s.writeString(QxString()); }, "10"},
  // Line form: flat flag, start.x raw, end.x as default-double, same for y.
  {"line_flat", [](QxDwgStream& s) { s.writeLinePoints({2.0, 3.0, 0.0}, {2.0, 3.0, 0.0}); },
   "1" + rawDoubleBits(2.0) + "00" + rawDoubleBits(3.0) + "00"},
};

INSTANTIATE_TEST_SUITE_P(Codes, DwgStreamPatternTest, testing::ValuesIn(kPatterns),
                         [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(DwgStreamPatterns, Utf16StringIsUnitCountThenLittleEndianUnits)
{
  const QxBitBuffer bits = voWrittenBits<QxDwgR21Stream>([](QxDwgR21Stream& s) { s.writeString(QxString(u"A\u00e9")); });
  EXPECT_EQ(voBitText(bits), strip("01 00000010 01000001 00000000 11101001 00000000"));
}

// ---- round trips at every bit offset, and truncated input ----------------

// One value written, then read back and checked; `check` returns true when
// the value read is the one expected.
struct RoundTripCase {
  const char* name;
  Write write;
  std::function<bool(QxDwgStream&)> check;
};

class DwgStreamRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

bool samePoint(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_P(DwgStreamRoundTripTest, ReadsBackAtEveryBitOffset)
{
  const RoundTripCase& c = GetParam();
  for (unsigned offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    // Ones before and after the value show bits written outside it.
    QxBitBuffer bits = voWrittenBits([&](QxDwgStream& s) {
      for (unsigned k = 0; k < offset; ++k)
        s.writeBool(true);
      c.write(s);
      s.writeBitTriple(7);
    });
    QxDwgStream in;
    in.attachBitBuffer(&bits);
    for (unsigned k = 0; k < offset; ++k)
      ASSERT_TRUE(in.readBool());
    EXPECT_TRUE(c.check(in));
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_TRUE(in.readBool());
    EXPECT_TRUE(in.atEndOfData());
  }
}

TEST_P(DwgStreamRoundTripTest, TruncatedValueFailsAsImproperlyRead)
{
  const RoundTripCase& c = GetParam();
  QxBitBuffer bits = voWrittenBits(c.write);
  ASSERT_GT(bits.bitCount, 0u);
  // Every cut of the value must fail cleanly, whatever part is missing.
  for (std::uint64_t cut = 1; cut <= bits.bitCount; ++cut) {
    SCOPED_TRACE(cut);
    QxBitBuffer shorter = bits;
    shorter.bitCount = bits.bitCount - cut;
    QxDwgStream in;
    in.attachBitBuffer(&shorter);
    EXPECT_EQ(voThrownCode([&] { c.check(in); }), eDwgObjectImproperlyRead);
  }
}

const RoundTripCase kRoundTrips[] = {
  {"B", [](QxDwgStream& s) { s.writeBool(false); }, [](QxDwgStream& s) { return !s.readBool(); }},
  {"BB", [](QxDwgStream& s) { s.writeBitPair(1); }, [](QxDwgStream& s) { return s.readBitPair() == 1; }},
  {"RC", [](QxDwgStream& s) { s.writeUInt8(0x5A); }, [](QxDwgStream& s) { return s.readUInt8() == 0x5A; }},
  {"RC_signed", [](QxDwgStream& s) { s.writeInt8(-3); }, [](QxDwgStream& s) { return s.readInt8() == -3; }},
  {"RS", [](QxDwgStream& s) { s.writeRawShort(0xBEEF); }, [](QxDwgStream& s) { return s.readRawShort() == 0xBEEF; }},
  {"RL", [](QxDwgStream& s) { s.writeRawLong(0xDEADBEEF); },
   [](QxDwgStream& s) { return s.readRawLong() == 0xDEADBEEF; }},
  {"RD", [](QxDwgStream& s) { s.writeRawDouble(-7.25); }, [](QxDwgStream& s) { return s.readRawDouble() == -7.25; }},
  {"BS_1", [](QxDwgStream& s) { s.writeInt16(1); }, [](QxDwgStream& s) { return s.readInt16() == 1; }},
  {"BS_256", [](QxDwgStream& s) { s.writeInt16(256); }, [](QxDwgStream& s) { return s.readInt16() == 256; }},
  {"BS_minus300", [](QxDwgStream& s) { s.writeInt16(-300); }, [](QxDwgStream& s) { return s.readInt16() == -300; }},
  {"BL_77", [](QxDwgStream& s) { s.writeInt32(77); }, [](QxDwgStream& s) { return s.readInt32() == 77; }},
  {"BL_min", [](QxDwgStream& s) { s.writeInt32(std::numeric_limits<std::int32_t>::min()); },
   [](QxDwgStream& s) { return s.readInt32() == std::numeric_limits<std::int32_t>::min(); }},
  {"BLL_0", [](QxDwgStream& s) { s.writeInt64(0); }, [](QxDwgStream& s) { return s.readInt64() == 0; }},
  {"BLL_5bytes", [](QxDwgStream& s) { s.writeInt64(0x0000123456789Aull); },
   [](QxDwgStream& s) { return s.readInt64() == 0x0000123456789Aull; }},
  {"BLL_7bytes", [](QxDwgStream& s) { s.writeInt64(0x0001000000000000); },
   [](QxDwgStream& s) { return s.readInt64() == 0x0001000000000000; }},
  {"BLL_negative", [](QxDwgStream& s) { s.writeInt64(-5); }, [](QxDwgStream& s) { return s.readInt64() == -5; }},
  {"BD_1", [](QxDwgStream& s) { s.writeDouble(1.0); }, [](QxDwgStream& s) { return s.readDouble() == 1.0; }},
  {"BD_pi", [](QxDwgStream& s) { s.writeDouble(3.14159); }, [](QxDwgStream& s) { return s.readDouble() == 3.14159; }},
  {"DD_low32", [](QxDwgStream& s) { s.writeDoubleWithDefault(std::nextafter(10.0, 11.0), 10.0); },
   [](QxDwgStream& s) { return s.readDoubleWithDefault(10.0) == std::nextafter(10.0, 11.0); }},
  {"DD_bits32to47", [](QxDwgStream& s) { s.writeDoubleWithDefault(10.0 + 0.001, 10.0); },
   [](QxDwgStream& s) { return s.readDoubleWithDefault(10.0) == 10.0 + 0.001; }},
  {"DD_raw", [](QxDwgStream& s) { s.writeDoubleWithDefault(-4.0, 10.0); },
   [](QxDwgStream& s) { return s.readDoubleWithDefault(10.0) == -4.0; }},
  {"3DD", [](QxDwgStream& s) { s.writePoint3dWithDefault({1.0, 2.5, -8.0}, {1.0, 2.0, 0.0}); },
   [](QxDwgStream& s) { return samePoint(s.readPoint3dWithDefault({1.0, 2.0, 0.0}), {1.0, 2.5, -8.0}); }},
  {"2RD", [](QxDwgStream& s) { s.writePoint2d({1.5, -2.5}); },
   [](QxDwgStream& s) {
     const QxGePoint2d p = s.readPoint2d();
     return p.x == 1.5 && p.y == -2.5;
   }},
  {"2RD_vector", [](QxDwgStream& s) { s.writeVector2d({0.25, 4.0}); },
   [](QxDwgStream& s) {
     const QxGeVector2d v = s.readVector2d();
     return v.x == 0.25 && v.y == 4.0;
   }},
  {"3BD", [](QxDwgStream& s) { s.writePoint3d({1.0, -2.0, 1e5}); },
   [](QxDwgStream& s) { return samePoint(s.readPoint3d(), {1.0, -2.0, 1e5}); }},
  {"3BD_vector", [](QxDwgStream& s) { s.writeVector3d({0.0, 0.6, 0.8}); },
   [](QxDwgStream& s) {
     const QxGeVector3d v = s.readVector3d();
     return v.x == 0.0 && v.y == 0.6 && v.z == 0.8;
   }},
  {"3BD_scale", [](QxDwgStream& s) { s.writeScale3d({2.0, 1.0, -1.0}); },
   [](QxDwgStream& s) {
     const QxGeScale3d v = s.readScale3d();
     return v.sx == 2.0 && v.sy == 1.0 && v.sz == -1.0;
   }},
  {"BT", [](QxDwgStream& s) { s.writeThickness(2.5); }, [](QxDwgStream& s) { return s.readThickness() == 2.5; }},
  {"BT_zero", [](QxDwgStream& s) { s.writeThickness(1e-11); }, [](QxDwgStream& s) { return s.readThickness() == 0.0; }},
  {"BE", [](QxDwgStream& s) { s.writeExtrusion({0.0, 0.6, 0.8}); },
   [](QxDwgStream& s) {
     const QxGeVector3d v = s.readExtrusion();
     return v.x == 0.0 && v.y == 0.6 && v.z == 0.8;
   }},
  {"BE_standard", [](QxDwgStream& s) { s.writeExtrusion({0.0, 0.0, 1.0}); },
   [](QxDwgStream& s) {
     const QxGeVector3d v = s.readExtrusion();
     return v.x == 0.0 && v.y == 0.0 && v.z == 1.0;
   }},
  {"H", [](QxDwgStream& s) { s.writeDbHandle(QxDbHandle(0xABCDEF)); },
   [](QxDwgStream& s) { return s.readDbHandle() == QxDbHandle(0xABCDEF); }},
  {"H_code", [](QxDwgStream& s) { s.writeDbHandleWithCode(12, QxDbHandle(0x42)); },
   [](QxDwgStream& s) {
     QxDbHandle h;
     return s.readDbHandleWithCode(h) == 0xC1 && h == QxDbHandle(0x42);
   }},
  {"TV", [](QxDwgStream& s) { s.writeString(QxString(u"Layer 7")); },
   [](QxDwgStream& s) { return voText(s.readString()) == u"Layer 7"; }},
  {"bytes", [](QxDwgStream& s) { s.writeBytes("\x01\xFF\x80", 3); },
   [](QxDwgStream& s) {
     char out[3];
     s.readBytes(out, 3);
     return std::memcmp(out, "\x01\xFF\x80", 3) == 0;
   }},
  {"line", [](QxDwgStream& s) { s.writeLinePoints({1.0, 2.0, 3.0}, {1.0, 5.0, 3.5}); },
   [](QxDwgStream& s) {
     QxGePoint3d a, b;
     s.readLinePoints(a, b);
     return samePoint(a, {1.0, 2.0, 3.0}) && samePoint(b, {1.0, 5.0, 3.5});
   }},
  {"line_flat", [](QxDwgStream& s) { s.writeLinePoints({1.0, 2.0, 0.0}, {-4.0, 2.0, 0.0}); },
   [](QxDwgStream& s) {
     QxGePoint3d a, b;
     s.readLinePoints(a, b);
     return samePoint(a, {1.0, 2.0, 0.0}) && samePoint(b, {-4.0, 2.0, 0.0});
   }},
};

INSTANTIATE_TEST_SUITE_P(Codes, DwgStreamRoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---- what the codes read ---------------------------------------------------

// A value read from given bits.
double readDoubleFrom(const std::string& bits)
{
  QxBitBuffer b = voBitsFromText(bits);
  QxDwgStream in;
  in.attachBitBuffer(&b);
  return in.readDouble();
}

TEST(DwgStreamReading, DoublesThatAreNoFiniteNumbersReadAsZero)
{
  EXPECT_TRUE(std::signbit(readDoubleFrom("10")) == false);
  const double specials[] = {-0.0, std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};
  for (double x : specials) {
    const double read = readDoubleFrom("00" + rawDoubleBits(x));
    EXPECT_EQ(read, 0.0) << x;
    EXPECT_FALSE(std::signbit(read)) << x;
  }
  // A written -0.0 reads back as +0.0.
  QxBitBuffer b = voWrittenBits([](QxDwgStream& s) { s.writeDouble(-0.0); });
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_FALSE(std::signbit(in.readDouble()));
}

TEST(DwgStreamReading, CodeThreeOfBitLongAndBitDoubleIsImproperlyRead)
{
  for (auto read : {+[](QxDwgStream& s) { s.readInt32(); }, +[](QxDwgStream& s) { s.readDouble(); }}) {
    QxBitBuffer b = voBitsFromText("11 00000000");
    QxDwgStream in;
    in.attachBitBuffer(&b);
    EXPECT_EQ(voThrownCode([&] { read(in); }), eDwgObjectImproperlyRead);
  }
  // Code 3 of a bit short is the value 256.
  QxBitBuffer b = voBitsFromText("11");
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(in.readInt16(), 256);
}

TEST(DwgStreamReading, HandleWithMoreThanEightBytesIsImproperlyRead)
{
  QxBitBuffer b = voBitsFromText("00001001" + std::string(72, '0'));
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(voThrownCode([&] { in.readDbHandle(); }), eDwgObjectImproperlyRead);
  // The reference code in the high bits is ignored by the plain read.
  QxBitBuffer coded = voBitsFromText("01010001 00010010");
  in.attachBitBuffer(&coded);
  EXPECT_EQ(in.readDbHandle(), QxDbHandle(0x12));
}

TEST(DwgStreamReading, PointsAreClampedScalesAreNot)
{
  QxBitBuffer b = voWrittenBits([](QxDwgStream& s) {
    s.writePoint3d({1e200, -1e200, 5.0});
    s.writeVector3d({1e200, 0.0, -1e200});
    s.writeScale3d({1e200, -1e200, 1.0});
  });
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_TRUE(samePoint(in.readPoint3d(), {1e100, -1e100, 5.0}));
  const QxGeVector3d v = in.readVector3d();
  EXPECT_EQ(v.x, 1e100);
  EXPECT_EQ(v.z, -1e100);
  const QxGeScale3d s = in.readScale3d();
  EXPECT_EQ(s.sx, 1e200);
  EXPECT_EQ(s.sy, -1e200);
}

TEST(DwgStreamReading, ExtrusionAlongZIsNormalisedToAUnitVector)
{
  QxBitBuffer b = voWrittenBits([](QxDwgStream& s) {
    // The long form with only z set, as a file may carry it.
    s.writeBool(false);
    s.writeVector3d({0.0, 0.0, 5.0});
    s.writeBool(false);
    s.writeVector3d({0.0, 0.0, 0.0});
  });
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(in.readExtrusion().z, 1.0);
  EXPECT_EQ(in.readExtrusion().z, -1.0);
}

TEST(DwgStreamReading, DoubleWithDefaultTakesTheFormsSizes)
{
  struct Case {
    double value;
    double fallback;
    std::uint64_t bits;
  };
  const Case cases[] = {
    {7.0, 7.0, 2},
    {std::nextafter(7.0, 8.0), 7.0, 34},
    {7.0 + 0.001, 7.0, 50},
    {-7.0, 7.0, 66},
  };
  for (const Case& c : cases) {
    const QxBitBuffer b = voWrittenBits([&](QxDwgStream& s) { s.writeDoubleWithDefault(c.value, c.fallback); });
    EXPECT_EQ(b.bitCount, c.bits) << c.value;
  }
}

TEST(DwgStreamReading, PatchedDefaultDoubleThatIsNoNumberReadsAsZero)
{
  // Code 1 over the default 1.0 with a zero low part stays 1.0; code 2
  // putting 0xFFFF into bits 32 to 47 of -NaN-like defaults reads as 0.
  QxBitBuffer one = voBitsFromText("01" + std::string(32, '0'));
  QxDwgStream in;
  in.attachBitBuffer(&one);
  EXPECT_EQ(in.readDoubleWithDefault(1.0), 1.0);
  QxBitBuffer two = voBitsFromText("10" + allOnes(16) + std::string(32, '0'));
  in.attachBitBuffer(&two);
  // Default 1.0 is 0x3FF0000000000000; patched: 0x3FF0FFFF00000000, a number.
  EXPECT_GT(in.readDoubleWithDefault(1.0), 1.0);
  in.attachBitBuffer(&two);
  // Default infinity keeps its exponent field 2047.
  EXPECT_EQ(in.readDoubleWithDefault(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(DwgStreamReading, BitLongLongCountSevenReadsEightBytes)
{
  QxBitBuffer b = voBitsFromText("111 00000001 00000000 00000000 00000000 00000000 00000000 00000000 00000010");
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(in.readInt64(), static_cast<std::int64_t>(0x0200000000000001ull));
  EXPECT_TRUE(in.atEndOfData());
}

} // namespace
