#include "runtime/text/QxGuid.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::uint8_t kData4[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

QxGuidBytes sample()
{
  return QxGuidBytes(0x12345678u, 0x9ABC, 0xDEF0, kData4);
}

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<std::size_t>(s.length()));
}

} // namespace

TEST(QxGuidBytes, PartsAreStoredLittleEndianThenInOrder)
{
  const std::uint8_t expected[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                                     0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  QxGuidBytes g = sample();
  EXPECT_EQ(std::memcmp(g.bytes(), expected, 16), 0);
  EXPECT_EQ(g.data1(), 0x12345678u);
  EXPECT_EQ(g.data2(), 0x9ABC);
  EXPECT_EQ(g.data3(), 0xDEF0);
  EXPECT_EQ(std::memcmp(g.data4(), kData4, 8), 0);
  EXPECT_EQ(sizeof(QxGuidBytes), 16u);
}

TEST(QxGuidBytes, TextForms)
{
  const std::u16string forms[] = {
      u"123456789abcdef00123456789abcdef",
      u"12345678-9abc-def0-0123-456789abcdef",
      u"{12345678-9abc-def0-0123-456789abcdef}",
      u"(12345678-9abc-def0-0123-456789abcdef)",
      u"{12345678,9abc,def0,{01,23,45,67,89,ab,cd,ef}}",
  };
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(text(sample().toString(i)), forms[i]) << i;

  const std::uint8_t small[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(text(QxGuidBytes(1, 2, 3, small).toString(1)), u"00000001-0002-0003-0001-020304050607");
  EXPECT_EQ(text(QxGuidBytes().toString(2)), u"{00000000-0000-0000-0000-000000000000}");

  for (int bad : {-1, 5, 100}) {
    try {
      sample().toString(bad);
      ADD_FAILURE() << bad;
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eNotHandled);
    }
  }
}

TEST(QxGuidBytes, ParsesTheFormsItWrites)
{
  const char* texts[] = {
      "123456789abcdef00123456789abcdef",
      "12345678-9abc-def0-0123-456789abcdef",
      "{12345678-9abc-def0-0123-456789abcdef}",
      "(12345678-9abc-def0-0123-456789abcdef)",
      "12345678-9ABC-DEF0-0123-456789ABCDEF",
      "{12345678-9ABC-DEF0-0123-456789ABCDEF}",
      "(12345678-9Abc-dEf0-0123-456789aBcDeF)",
  };
  for (const char* t : texts)
    EXPECT_EQ(QxGuidBytes::fromString(t), sample()) << t;

  // Form 4 keeps its commas: only the first part reads back.
  QxGuidBytes g = QxGuidBytes::fromString("{12345678,9abc,def0,{01,23,45,67,89,ab,cd,ef}}");
  EXPECT_EQ(g.data1(), 0x12345678u);
  EXPECT_EQ(g.data2(), 0);
  EXPECT_EQ(std::memcmp(g.data4(), QxGuidBytes().data4(), 8), 0);
}

TEST(QxGuidBytes, UnreadablePartsGiveZerosFromThereOn)
{
  struct Case {
    const char* text;
    std::uint32_t data1;
    std::uint16_t data2, data3;
    std::uint8_t first4;
  };
  const Case cases[] = {
      {"12345678-zzzz-def0-0123-456789abcdef", 0x12345678u, 0, 0, 0},
      {"12345678-9abc-def0-01", 0x12345678u, 0x9abc, 0xdef0, 0x01},
      {"not a guid", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {nullptr, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    QxGuidBytes g = QxGuidBytes::fromString(c.text);
    EXPECT_EQ(g.data1(), c.data1) << (c.text ? c.text : "null");
    EXPECT_EQ(g.data2(), c.data2);
    EXPECT_EQ(g.data3(), c.data3);
    EXPECT_EQ(g.data4()[0], c.first4);
    for (int i = 1; i < 8; ++i)
      EXPECT_EQ(g.data4()[i], 0);
  }
}

TEST(QxGuidBytes, EqualityAndOrderFollowTheStoredBytes)
{
  EXPECT_TRUE(kQxNullGuid.isNull());
  EXPECT_EQ(kQxNullGuid, QxGuidBytes());
  EXPECT_FALSE(sample().isNull());
  EXPECT_NE(sample(), kQxNullGuid);

  // data1 = 0x100 stores 00 01 ..., data1 = 0xFF stores FF 00 ...: by bytes,
  // 0x100 orders first.
  const std::uint8_t z[8] = {};
  QxGuidBytes a(0x100, 0, 0, z), b(0xFF, 0, 0, z);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(a < a);
  const std::uint8_t high[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_TRUE(QxGuidBytes(0, 0, 0, z) < QxGuidBytes(0, 0, 0, high));
}
