#include "driver/lib/VoText.h"

#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

using namespace vo;

TEST(VoText, Utf8RoundTripAndLenientDecoding)
{
  struct Case {
    std::u16string wide;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"plan", "plan"},
      {u"Caf\u00E9", "Caf\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a pair becomes one 4-byte sequence
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(QxString(c.wide.c_str())), c.utf8);
    EXPECT_EQ(voText(FromUtf8(c.utf8)), c.wide);
  }
  // A lone surrogate is written as three bytes of its own value.
  EXPECT_EQ(ToUtf8(QxString(u"a\xD800")), "a\xED\xA0\x80");
  // Bytes that start no sequence stand for themselves; a zero ends the text.
  EXPECT_EQ(voText(FromUtf8("\xE9")), u"\u00E9");
  EXPECT_EQ(voText(FromUtf8("A\xC3" "B")), u"A\u00C3B");
  EXPECT_EQ(voText(FromUtf8(std::string("ab\0cd", 5))), u"ab");
  std::string out = "old";
  ToUtf8(QxString(u"new"), out);
  EXPECT_EQ(out, "new");
}

TEST(VoText, EscapeNonAscii)
{
  struct Case {
    std::u16string text;
    const char* prefix;
    const char* suffix;
    std::string expected;
  };
  const Case cases[] = {
      {u"Caf\u00E9", "\\u", "", "Caf\\u00E9"},
      {u"Caf\u00E9", "&#x", ";", "Caf&#x00E9;"},
      {u"a\tb\n", "\\u", "", "a\\u0009b\\u000A"},
      {u"\U0001F600", "&#x", ";", "&#xD83D;&#xDE00;"},
      // Literal escapes become references only for the "&#x" prefix.
      {u"x\\u00e9y", "&#x", ";", "x&#x00e9;y"},
      {u"x\\u00e9y", "\\u", "", "x\\u00e9y"},
      {u"x\\U0041", "&#X", ";", "x&#X0041;"},
      {u"end\\Uab", "&#x", ";", "end\\Uab"},
      {u"\\U\\U12", "&#x", ";", "&#x\\U12;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EscapeNonAscii(QxString(c.text.c_str()), c.prefix, c.suffix), c.expected)
        << c.prefix;
}

TEST(VoText, DecodeUnicodeEscapes)
{
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"A\\u0042C", u"ABC"},
      {u"\\u0000X", u"X"},
      {u"ab\\u4", u"ab\u0004"},
      {u"\\u00e9t\\u00E9", u"\u00E9t\u00E9"},
      {u"no escape \\U0041", u"no escape \\U0041"},
      {u"\\u12G4x", u"\u0012x"},  // digits end early; six characters go all the same
      {u"\\u005Cu0041", u"A"},     // a decoded backslash starts a new escape
      {u"\\u", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(DecodeUnicodeEscapes(QxString(c.text.c_str()))), c.expected);
}

TEST(VoText, CaseAndFileNames)
{
  EXPECT_TRUE(EqualsNoCase("Layer", "LAYER"));
  EXPECT_FALSE(EqualsNoCase("Layer", "Layer "));
  EXPECT_TRUE(EqualsNoCase("", ""));
  std::string text = "MiXeD 1";
  ToLowerInPlace(text);
  EXPECT_EQ(text, "mixed 1");

  QxString name(u"plan{1}.png");
  EXPECT_TRUE(SanitizeFileName(name));
  EXPECT_EQ(voText(name), u"plan{1_.png");
  QxString plain(u"plan.png");
  EXPECT_FALSE(SanitizeFileName(plain));
  EXPECT_EQ(voText(plain), u"plan.png");
  QxString wide(u"a|b~\u00E9");
  EXPECT_TRUE(SanitizeFileName(wide));
  EXPECT_EQ(voText(wide), u"a_b__");
}

TEST(VoText, TrimAndReplace)
{
  std::string s = " \t\r\n a b \v\f";
  Trim(s);
  EXPECT_EQ(s, "a b");
  s = "  a  ";
  TrimLeft(s);
  EXPECT_EQ(s, "a  ");
  std::wstring w = L"\t x y \n";
  Trim(w);
  EXPECT_EQ(w, L"x y");
  s = " \t ";
  Trim(s);
  EXPECT_EQ(s, "");

  struct Case {
    std::string text, search, replacement, expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"a//b//", "//", "/", "a/b/"},
      {"abc", "", "x", "abc"},
      {"abc", "d", "x", "abc"},
      {"abab", "ab", "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.search, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(VoText, Splitting)
{
  struct Case {
    std::string text;
    std::vector<std::string> commas;
    std::vector<std::string> semicolons;
  };
  const Case cases[] = {
      {"", {""}, {""}},
      {"a", {"a"}, {"a"}},
      {"a,b", {"a", "b"}, {"a,b"}},
      {"a,", {"a", ""}, {"a,"}},
      {",", {"", ""}, {","}},
      {"a;b;", {"a;b;"}, {"a", "b", ""}},
      {";", {";"}, {"", ""}},
      {"a,,b;;c", {"a", "", "b;;c"}, {"a,,b", "", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commas{"kept"};
    SplitAtCommas(c.text, commas);
    commas.erase(commas.begin());
    EXPECT_EQ(commas, c.commas) << c.text;
    std::vector<std::string> pieces;
    EXPECT_EQ(SplitText(c.text, ";", pieces), int(c.semicolons.size()));
    EXPECT_EQ(pieces, c.semicolons) << c.text;

    // The kit form gives the same pieces, except none for an empty text.
    QxArray<QxString> kit;
    const int count = SplitText(FromUtf8(c.text), QxString(u";"), kit);
    const std::size_t expected = c.text.empty() ? 0 : c.semicolons.size();
    ASSERT_EQ(count, int(expected)) << c.text;
    ASSERT_EQ(kit.length(), expected);
    for (std::size_t i = 0; i < expected; ++i)
      EXPECT_EQ(ToUtf8(kit[std::uint32_t(i)]), c.semicolons[i]);
  }
}

TEST(VoText, ListsAndNumbers)
{
  const std::vector<std::string> list = {"Walls", "Doors"};
  EXPECT_TRUE(ListContains(list, "Doors"));
  EXPECT_FALSE(ListContains(list, "doors"));
  EXPECT_TRUE(ListContainsNoCase(list, "doors"));
  EXPECT_FALSE(ListContainsNoCase(list, "door"));
  EXPECT_FALSE(ListContainsNoCase({}, ""));

  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(-1234567), "-1234567");
  EXPECT_EQ(IntToString(9876543210LL), "9876543210");
  const std::pair<int, const char*> twoDigits[] = {{5, "05"}, {0, "00"}, {12, "12"}, {123, "123"}, {-5, "-5"}};
  for (const auto& [value, text] : twoDigits)
    EXPECT_EQ(TwoDigitText(value), text);
  EXPECT_EQ(std::string(IdAlphabet).size(), 36u);
}
