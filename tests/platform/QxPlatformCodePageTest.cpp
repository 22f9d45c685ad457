#include "platform/QxPlatformCodePage.h"

#include <gtest/gtest.h>

#include <string>

using namespace qxplatform;

namespace {

struct RoundTrip {
  unsigned codePage;
  std::u16string text;
  std::string bytes;
};

class PlatformCodePageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PlatformCodePageRoundTrip, BytesAndUtf16ConvertBothWays)
{
  const RoundTrip& c = GetParam();
  std::string bytes;
  bool usedDefault = true;
  ASSERT_TRUE(wideToMultiByte(c.codePage, c.text.data(), c.text.size(), bytes, &usedDefault));
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(bytes, c.bytes);
  std::u16string back;
  ASSERT_TRUE(multiByteToWide(c.codePage, bytes.data(), bytes.size(), back, true));
  EXPECT_EQ(back, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, PlatformCodePageRoundTrip,
    ::testing::Values(RoundTrip{1252, u"Gr\u00FC\u00DFe \u20AC", "Gr\xFC\xDF" "e \x80"},
                      RoundTrip{1251, u"\u0416x", "\xC6x"},
                      RoundTrip{932, u"\u3042\uFF76", "\x82\xA0\xB6"},
                      RoundTrip{936, u"\u4E2D", "\xD6\xD0"},
                      RoundTrip{949, u"\uD55C", "\xC7\xD1"},
                      RoundTrip{950, u"\u4E2D", "\xA4\xA4"},
                      RoundTrip{65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
                      RoundTrip{kAnsiCodePage, u"\u00E9", "\xE9"}));

TEST(PlatformCodePage, UnconvertibleCharactersBecomeQuestionMarks)
{
  // A surrogate pair the code page lacks is one character; a lone surrogate
  // is one as well.
  const std::u16string text = u"a\u0416\U0001F600b\xD800";
  std::string bytes;
  bool usedDefault = false;
  ASSERT_TRUE(wideToMultiByte(1252, text.data(), text.size(), bytes, &usedDefault));
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(bytes, "a??b?");
}

TEST(PlatformCodePage, InvalidBytesFailOnlyWhenAskedTo)
{
  const std::string bytes = "a\x81\x7F" "b";
  std::u16string out = u"kept";
  EXPECT_FALSE(multiByteToWide(936, bytes.data(), bytes.size(), out, true));
  EXPECT_EQ(out, u"kept");
  out.clear();
  EXPECT_TRUE(multiByteToWide(936, bytes.data(), bytes.size(), out, false));
  EXPECT_EQ(out.front(), u'a');
  EXPECT_EQ(out.back(), u'b');
  EXPECT_NE(out.find(u'?'), std::u16string::npos);

  // A lead byte cut off at the end is incomplete, hence invalid.
  EXPECT_FALSE(multiByteToWide(932, "\x82", 1, out, true));
  // Unassigned in 1252.
  EXPECT_FALSE(multiByteToWide(1252, "\x81", 1, out, true));
}

TEST(PlatformCodePage, UnknownCodePagesAreNotValid)
{
  for (unsigned cp : {0u, 1u, 3u, 437u, 932u, 1252u, 1361u, 10000u, 20127u, 20936u, 28591u,
                      65001u})
    EXPECT_TRUE(isValidCodePage(cp)) << cp;
  for (unsigned cp : {2u, 12345u, 65002u}) {
    EXPECT_FALSE(isValidCodePage(cp)) << cp;
    std::u16string out;
    EXPECT_FALSE(multiByteToWide(cp, "a", 1, out, false));
    std::string bytes;
    EXPECT_FALSE(wideToMultiByte(cp, u"a", 1, bytes, nullptr));
  }
}

TEST(PlatformCodePage, LeadBytes)
{
  struct Case {
    unsigned codePage;
    unsigned char byte;
    bool lead;
  } cases[] = {
      {932, 0x81, true},   {932, 0x9F, true},  {932, 0xA1, false}, {932, 0xE0, true},
      {932, 0xFC, true},   {932, 0xFD, false}, {936, 0x81, true},  {936, 0xFE, true},
      {949, 0x81, true},   {950, 0xA4, true},  {1252, 0x81, false}, {1252, 0xE0, false},
      {65001, 0xC3, false}, {932, 0x41, false}, {12345, 0x81, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isDbcsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " " << int(c.byte);
}

TEST(PlatformCodePage, SystemAnsiCodePageIs1252UnlessSet)
{
  EXPECT_EQ(systemAnsiCodePage(), 1252u);
  EXPECT_EQ(resolveCodePage(kAnsiCodePage), 1252u);
  EXPECT_EQ(resolveCodePage(kThreadAnsiCodePage), 1252u);
  EXPECT_EQ(resolveCodePage(kOemCodePage), 437u);
  EXPECT_EQ(resolveCodePage(932), 932u);

  setSystemAnsiCodePage(1251);
  EXPECT_EQ(resolveCodePage(kAnsiCodePage), 1251u);
  std::string bytes;
  ASSERT_TRUE(wideToMultiByte(kAnsiCodePage, u"\u0416", 1, bytes, nullptr));
  EXPECT_EQ(bytes, "\xC6");

  setSystemAnsiCodePage(12345); // not convertible: back to the default
  EXPECT_EQ(systemAnsiCodePage(), 1252u);
  setSystemAnsiCodePage(1251);
  setSystemAnsiCodePage(0);
  EXPECT_EQ(systemAnsiCodePage(), 1252u);
}

TEST(PlatformCodePage, FontLinkFindsTheCodePagesOfACharacter)
{
  FontLink link;
  const std::uint32_t cyrillic = link.codePagesOf(u'\u0416');
  auto has = [](std::uint32_t set, unsigned cp) {
    for (int bit = 0; bit < FontLink::kBitCount; ++bit)
      if ((set >> bit & 1) && FontLink::codePageOfBit(bit) == cp)
        return true;
    return false;
  };
  EXPECT_TRUE(has(cyrillic, 1251));
  EXPECT_FALSE(has(cyrillic, 1252));
  EXPECT_EQ(link.bestCodePage(cyrillic, 1252), 1251u);

  // Kana is in 932 only; the priority code page wins when it holds the
  // character.
  const std::uint32_t kana = link.codePagesOf(u'\u3042');
  EXPECT_TRUE(has(kana, 932));
  EXPECT_EQ(link.bestCodePage(kana, 1252), 932u);
  const std::uint32_t han = link.codePagesOf(u'\u4E2D');
  EXPECT_EQ(link.bestCodePage(han, 950), 950u);
  EXPECT_EQ(link.bestCodePage(han, 1252), 932u);

  EXPECT_EQ(link.codePagesOf(u'\u0531'), 0u);
  EXPECT_EQ(link.bestCodePage(0, 1252), 0u);
  EXPECT_EQ(FontLink::codePageOfBit(FontLink::kBitCount), 0u);
}

} // namespace
