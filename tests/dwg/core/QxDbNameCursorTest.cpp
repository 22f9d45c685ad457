#include "dwg/core/QxDbNameCursor.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(NameCursor, LegacyNames)
{
  const struct {
    const char16_t* name;
    const char16_t* legacy;
  } cases[] = {
      {u"*Model_Space", u"*MODEL_SPACE"},
      {u"my layer.1", u"MY_LAYER_1"},
      {u"A*B", u"A_B"},
      {u"xref|Layer", u"XREF|LAYER"},
      {u"$a-b", u"$A-B"},
      {u"", u""},
      {u"caf\u00e9", u"CAF\u00c9"},       // representable in code page 1252
      {u"\u0436\u0443\u043a", u"___"},    // not in code page 1252
  };
  for (const auto& c : cases) {
    const QxString name(c.name);
    QxDbNameCursor cursor(name, CP_ANSI_1252);
    EXPECT_EQ(voText(cursor.toLegacyName()), std::u16string(c.legacy)) << voText(name).size();
  }
}

TEST(NameCursor, ReadingCharacters)
{
  const QxString name(u"ab");
  QxDbNameCursor cursor(name, CP_ANSI_1252);
  EXPECT_EQ(cursor.current(), u'a');
  EXPECT_EQ(cursor.current(), u'a') << "held";
  EXPECT_EQ(cursor.next(), u'b');
  EXPECT_EQ(cursor.next(), 0);
  EXPECT_EQ(cursor.current(), 0);
  EXPECT_EQ(cursor.next(), 0) << "stays at the end";
}

TEST(NameCursor, CuttingAndSearching)
{
  const QxString name(u"0123456789");
  const QxDbNameCursor cursor(name, CP_ANSI_1252);
  EXPECT_EQ(voText(cursor.withSuffix(QxString(u"abc"))), u"0123456abc");
  EXPECT_EQ(voText(cursor.withSuffix(QxString(u"abcdefghijkl"))), u"abcdefghijkl");
  EXPECT_EQ(cursor.find(u'x'), -1);
  EXPECT_EQ(cursor.find(u'3'), 3);
  EXPECT_EQ(cursor.findOneOf(u"x9"), 9);
  EXPECT_EQ(voText(cursor.left(3)), u"012");
  EXPECT_EQ(voText(cursor.left(30)), u"0123456789");
  EXPECT_EQ(voText(cursor.right(2)), u"89");
  EXPECT_EQ(voText(cursor.replaced(u'1', u'x')), u"0x23456789");
  EXPECT_EQ(voText(cursor.appended(QxString(u"!"))), u"0123456789!");
  EXPECT_EQ(voText(QxDbNameCursor(QxString(u"abc\u00e9"), CP_ANSI_1252).upperCased()), u"ABC\u00c9");
}

TEST(NameCursor, LengthLimit)
{
  const QxString longest(u'a', 65534);
  EXPECT_EQ(voThrownCode([&] { QxDbNameCursor cursor(longest, CP_ANSI_1252); }), -1);
  const QxString tooLong(u'a', 65535);
  EXPECT_EQ(voThrownCode([&] { QxDbNameCursor cursor(tooLong, CP_ANSI_1252); }), eInvalidInput);
}

} // namespace
