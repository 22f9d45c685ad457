#include "driver/lib/VoOptions.h"

#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

using namespace vo;

TEST(VoOptions, ParseBoolOrNumber)
{
  struct Case {
    std::u16string text;
    std::u16string name;
    int number;  // the caller starts with 77 so that untouched numbers show
    std::u16string value;
  };
  const Case cases[] = {
      {u"DEBUG", u"DEBUG", 77, u""},
      {u"MA=1", u"MA", 1, u"1"},
      {u"X=on", u"X", 1, u""},
      {u"X=True", u"X", 1, u""},
      {u"X=off", u"X", 0, u""},
      {u"X=FALSE", u"X", 0, u""},
      {u"X=2.5", u"X", 0, u"2.5"},
      {u"X=-12", u"X", -12, u"-12"},
      {u"X=1-2", u"X", 1, u"1-2"},
      {u"X=-", u"X", 0, u"-"},
      {u"X=70000", u"X", 4464, u"70000"},
      {u"X=-70000", u"X", -4464, u"-70000"},
      {u"X=123456789012345678901234567890123456", u"X", -17728 /* low 16 bits of the value */,
       u"123456789012345678901234567890123456"},
      {u"X=abc", u"X", 77, u"abc"},
      {u"X=", u"X", 77, u""},
      {u"A=B=C", u"A", 77, u"B=C"},
      {u"=5", u"", 5, u"5"},
      {u"F=?", u"F", 77, u"?"},
  };
  for (const Case& c : cases) {
    QxString name(u"old"), value(u"old");
    std::int16_t number = 77;
    ParseBoolOrNumber(QxString(c.text.c_str()), name, number, value);
    EXPECT_EQ(voText(name), c.name) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(number, c.number) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(voText(value), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(VoOptions, SplitNameValueKeepsWordsThatReadAsSwitches)
{
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"LAY=On", u"On"}, {u"LAYOUT=False", u"False"}, {u"LAY", u""}, {u"LAY=a=b", u"a=b"}};
  for (const auto& [text, expected] : cases) {
    QxString name, value(u"stale");
    SplitNameValue(QxString(text.c_str()), name, value);
    EXPECT_EQ(voText(value), expected);
  }
}

TEST(VoOptions, VariablesAreFoundIgnoringCaseAndCopiedWithParagraphBreaks)
{
  EXPECT_FALSE(StoreVariable({"Day /n", "sysdate", "a/nb/Pc/Nd/pe", 2.0}));
  EXPECT_FALSE(StoreVariable({"", "UserName", "ann", 0.0}));

  Variable found;
  ASSERT_TRUE(LookupVariable("SYSDATE", found));
  EXPECT_EQ(found.name, "sysdate");
  EXPECT_EQ(found.prefix, "Day \\P");
  EXPECT_EQ(found.value, "a\\Pb\\Pc/Nd/pe");
  EXPECT_EQ(found.number, 2.0);

  // The stored entry keeps its text; a second lookup converts again.
  Variable again;
  ASSERT_TRUE(LookupVariable("sysdate", again));
  EXPECT_EQ(again.prefix, "Day \\P");

  // Storing under a known name replaces prefix, value and number.
  EXPECT_TRUE(StoreVariable({"", "SYSDATE", "today", 5.0}));
  ASSERT_TRUE(LookupVariable("SysDate", found));
  EXPECT_EQ(found.name, "sysdate");
  EXPECT_EQ(found.prefix, "");
  EXPECT_EQ(found.value, "today");
  EXPECT_EQ(found.number, 5.0);

  Variable untouched{"p", "n", "v", 3.0};
  EXPECT_FALSE(LookupVariable("missing", untouched));
  EXPECT_EQ(untouched.prefix, "p");
  EXPECT_EQ(untouched.name, "n");
  EXPECT_EQ(untouched.value, "v");
  EXPECT_EQ(untouched.number, 3.0);
}
