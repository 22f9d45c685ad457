#include "runtime/text/QxAnsiString.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string text(const QxAnsiString& s)
{
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// The shared empty record is the only one whose text address all empty
// strings have in common.
const char* emptyText()
{
  static const QxAnsiString empty;
  return empty.c_str();
}

} // namespace

TEST(QxAnsiString, EmptyFormsShareTheEmptyRecord)
{
  const QxAnsiString a;
  const QxAnsiString b(static_cast<const char*>(nullptr));
  const QxAnsiString c("");
  const QxAnsiString d("abc", 0);
  const QxAnsiString e('x', 0);
  const QxAnsiString f("", CP_ANSI_1251);
  for (const QxAnsiString* s : {&a, &b, &c, &d, &e, &f}) {
    EXPECT_EQ(s->c_str(), emptyText());
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(s->codePage(), CP_UNDEFINED);
  }
  // Giving the empty string a code page gives it a record of its own.
  QxAnsiString own;
  own.setCodePage(CP_ANSI_1251);
  EXPECT_NE(own.c_str(), emptyText());
  EXPECT_EQ(own.codePage(), CP_ANSI_1251);
  EXPECT_EQ(own.length(), 0);
  EXPECT_EQ(emptyText()[0], 0);
}

TEST(QxAnsiString, ConstructionAndSharing)
{
  QxAnsiString a("abc", CP_ANSI_1252);
  EXPECT_EQ(text(a), "abc");
  EXPECT_EQ(a.codePage(), CP_ANSI_1252);
  QxAnsiString b(a);
  EXPECT_EQ(a.c_str(), b.c_str());
  b.setAt(0, 'X');
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_EQ(text(a), "abc");
  EXPECT_EQ(text(b), "Xbc");
  EXPECT_EQ(b.codePage(), CP_ANSI_1252);

  EXPECT_EQ(text(QxAnsiString("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(text(QxAnsiString('z', 3)), "zzz");
  EXPECT_EQ(QxAnsiString("abc", 2, CP_ANSI_1251).codePage(), CP_ANSI_1251);

  // Setting the code page is seen by every sharer.
  QxAnsiString c(a);
  c.setCodePage(CP_ANSI_1250);
  EXPECT_EQ(a.codePage(), CP_ANSI_1250);

  // A locked source is copied (code page 0), not shared.
  QxAnsiString locked("locked", CP_ANSI_1252);
  locked.lockBuffer();
  QxAnsiString copy(locked);
  EXPECT_NE(copy.c_str(), locked.c_str());
  EXPECT_EQ(text(copy), "locked");
  EXPECT_EQ(copy.codePage(), CP_UNDEFINED);
  locked.unlockBuffer();
}

TEST(QxAnsiString, AssignmentKeepsOrDropsTheCodePage)
{
  QxAnsiString s("abcdef", CP_ANSI_1251);
  s.assignText("xy");  // in place: the code page stays
  EXPECT_EQ(text(s), "xy");
  EXPECT_EQ(s.codePage(), CP_ANSI_1251);
  s.assignText("longer than before");  // new record: code page 0
  EXPECT_EQ(s.codePage(), CP_UNDEFINED);
  s.assignChar('q');
  EXPECT_EQ(text(s), "q");
  s.assignCopy(0, "ignored");
  EXPECT_EQ(s.length(), 0);
  s = "self-assign";
  s.assignText(s.c_str() + 5);
  EXPECT_EQ(text(s), "assign");

  QxAnsiString shared("shared");
  QxAnsiString other;
  other = shared;
  EXPECT_EQ(other.c_str(), shared.c_str());

  // Locked destinations take a copy of the bytes.
  QxAnsiString locked("0123456789");
  char* buffer = locked.lockBuffer();
  locked = shared;
  EXPECT_EQ(locked.c_str(), buffer);
  EXPECT_EQ(text(locked), "shared");
  locked.unlockBuffer();
}

TEST(QxAnsiString, AppendingAndConcatenation)
{
  QxAnsiString s("ab", CP_ANSI_1251);
  s.appendChar('c');  // one byte keeps the code page
  EXPECT_EQ(text(s), "abc");
  EXPECT_EQ(s.codePage(), CP_ANSI_1251);
  s.appendText("de");  // growing through appendCount gives code page 0
  EXPECT_EQ(text(s), "abcde");
  EXPECT_EQ(s.codePage(), CP_UNDEFINED);
  s += QxAnsiString("f");
  s += 'g';
  s.appendText(nullptr);
  s.appendCount(0, "zz");
  EXPECT_EQ(text(s), "abcdefg");
  s.append(s);
  EXPECT_EQ(text(s), "abcdefgabcdefg");

  QxAnsiString shared("x");
  QxAnsiString sharer(shared);
  shared.appendChar('y');
  EXPECT_EQ(text(sharer), "x");

  EXPECT_EQ(text(QxAnsiString("a") + QxAnsiString("b")), "ab");
  EXPECT_EQ(text(QxAnsiString("a") + "bc"), "abc");
  EXPECT_EQ(text("ab" + QxAnsiString("c")), "abc");
  EXPECT_EQ(text(QxAnsiString("a") + '!'), "a!");
  EXPECT_EQ((QxAnsiString("a", CP_ANSI_1252) + "b").codePage(), CP_UNDEFINED);
  EXPECT_EQ((QxAnsiString() + "").c_str(), emptyText());
}

TEST(QxAnsiString, Searching)
{
  const QxAnsiString s("abcabc");
  EXPECT_EQ(s.find('b'), 1);
  EXPECT_EQ(s.find('z'), -1);
  EXPECT_EQ(QxAnsiString().find('a'), -1);
  EXPECT_EQ(QxAnsiString().findText(""), 0);
  EXPECT_EQ(s.findFrom('a', 1), 3);
  EXPECT_EQ(s.findFrom('a', -1), 0);
  EXPECT_EQ(s.findFrom('a', 6), -1);
  EXPECT_EQ(s.findText("ca"), 2);
  EXPECT_EQ(s.findTextFrom("bc", 2), 4);
  EXPECT_EQ(s.findTextFrom("", 6), 6);
  EXPECT_EQ(s.findTextFrom("a", 7), -1);
  EXPECT_EQ(s.reverseFind('a'), 3);
  EXPECT_EQ(s.reverseFind('z'), -1);
}

TEST(QxAnsiString, Substrings)
{
  const QxAnsiString s("abcdef", CP_ANSI_1253);
  struct Case {
    const char* name;
    QxAnsiString result;
    std::string expected;
  } cases[] = {
      {"left 2", s.left(2), "ab"},
      {"left -1", s.left(-1), ""},
      {"left 99", s.left(99), "abcdef"},
      {"right 3", s.right(3), "def"},
      {"right -2", s.right(-2), ""},
      {"mid 4", s.mid(4), "ef"},
      {"mid 9", s.mid(9), ""},
      {"midCount 1 3", s.midCount(1, 3), "bcd"},
      {"midCount -2 3", s.midCount(-2, 3), "abc"},
      {"midCount 3 99", s.midCount(3, 99), "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.result), c.expected);
    if (!c.expected.empty()) {
      EXPECT_EQ(c.result.codePage(), CP_ANSI_1253);
    }
  }
  EXPECT_EQ(s.left(6).c_str(), s.c_str());
  EXPECT_EQ(s.midCount(0, 6).c_str(), s.c_str());
}

TEST(QxAnsiString, Modifying)
{
  QxAnsiString s("bd", CP_ANSI_1251);
  EXPECT_EQ(s.insertChar(1, 'c'), 3);
  EXPECT_EQ(s.insertChar(-1, 'a'), 4);
  EXPECT_EQ(s.insertChar(10, 'e'), 5);
  EXPECT_EQ(text(s), "abcde");
  EXPECT_EQ(s.codePage(), CP_ANSI_1251);
  EXPECT_EQ(s.deleteChars(3, 100), 3);
  EXPECT_EQ(s.deleteChars(-5, 1), 2);
  EXPECT_EQ(s.deleteChars(2, 1), 2);
  EXPECT_EQ(text(s), "bc");

  QxAnsiString r("a.b.c");
  QxAnsiString sharer(r);
  EXPECT_EQ(r.removeChar('.'), 2);
  EXPECT_EQ(text(r), "abc");
  EXPECT_EQ(text(sharer), "a.b.c");
  EXPECT_EQ(sharer.replaceChar('.', '-'), 2);
  EXPECT_EQ(sharer.replaceChar('-', '-'), 0);
  EXPECT_EQ(text(sharer), "a-b-c");

  QxAnsiString t("abab", CP_ANSI_1252);
  EXPECT_EQ(t.replaceText("ab", "xyz"), 2);
  EXPECT_EQ(text(t), "xyzxyz");
  EXPECT_EQ(t.codePage(), CP_ANSI_1252);
  EXPECT_EQ(t.replaceText("", "q"), 0);
  EXPECT_EQ(t.replaceText("yz", nullptr), 2);
  EXPECT_EQ(text(t), "xx");

  QxAnsiString w(" \t a b \t ");
  w.trimLeft();
  EXPECT_EQ(text(w), "\t a b \t ");  // only spaces are trimmed
  w.trimRight();
  EXPECT_EQ(text(w), "\t a b \t");
  QxAnsiString z("1.500");
  z.trimRightChar('0');
  EXPECT_EQ(text(z), "1.5");

  QxAnsiString c("Mixed \xC9 Case");
  c.makeUpper();
  EXPECT_EQ(text(c), "MIXED \xC9 CASE");
  c.makeLower();
  EXPECT_EQ(text(c), "mixed \xC9 case");

  EXPECT_THROW(c.setAt(-1, 'x'), QxError_InvalidIndex);
  EXPECT_THROW(QxAnsiString().setAt(0, 'x'), QxError_InvalidIndex);

  QxAnsiString e("x");
  e.makeEmpty();
  EXPECT_EQ(e.c_str(), emptyText());
  QxAnsiString lockedEmpty("abc");
  char* buffer = lockedEmpty.lockBuffer();
  lockedEmpty.makeEmpty();
  EXPECT_EQ(lockedEmpty.c_str(), buffer);
  EXPECT_EQ(lockedEmpty.length(), 0);
  lockedEmpty.unlockBuffer();
}

TEST(QxAnsiString, BufferAccess)
{
  QxAnsiString s("ab", CP_ANSI_1251);
  char* buffer = s.getBuffer(10);
  std::strcpy(buffer, "abcdef");
  s.releaseBuffer();
  EXPECT_EQ(text(s), "abcdef");
  EXPECT_EQ(s.codePage(), CP_ANSI_1251);
  s.releaseBuffer(3);
  EXPECT_EQ(text(s), "abc");
  buffer = s.getBufferSetLength(4);
  buffer[3] = 'd';
  EXPECT_EQ(text(s), "abcd");
  EXPECT_EQ(s.codePage(), CP_UNDEFINED);

  QxAnsiString sharer(s);
  EXPECT_NE(s.getBuffer(0), sharer.c_str());
  EXPECT_EQ(text(sharer), "abcd");
}

TEST(QxAnsiString, FromWideStrings)
{
  // A wide string made from narrow text hands its narrow copy out when the
  // code pages allow it.
  QxString fromNarrow("caf\xE9", CP_ANSI_1252);
  const QxAnsiString same(fromNarrow, CP_ANSI_1252);
  EXPECT_EQ(same.c_str(), fromNarrow.record()->narrow);
  const QxAnsiString anyPage(fromNarrow, CP_UNDEFINED);
  EXPECT_EQ(anyPage.c_str(), fromNarrow.record()->narrow);
  const QxAnsiString converted(fromNarrow, CP_UTF_8);
  EXPECT_EQ(text(converted), "caf\xC3\xA9");
  EXPECT_EQ(converted.codePage(), CP_UTF_8);

  // A narrow copy without a code page is handed out for any code page.
  QxString undefinedPage(QxAnsiString("abc"));
  EXPECT_EQ(QxAnsiString(undefinedPage, CP_ANSI_1251).c_str(), undefinedPage.record()->narrow);

  const QxString wide(u"\u0416x");
  const QxAnsiString cyrillic(wide, CP_ANSI_1251);
  EXPECT_EQ(text(cyrillic), "\xC6x");
  EXPECT_EQ(cyrillic.codePage(), CP_ANSI_1251);
  EXPECT_EQ(text(QxAnsiString(wide, CP_ANSI_1252)), "\\U+0416x");

  QxAnsiString assigned("old text", CP_ANSI_1251);
  assigned.assignString(QxString(u"new"));  // changed in place: page stays
  EXPECT_EQ(text(assigned), "new");
  EXPECT_EQ(assigned.codePage(), CP_ANSI_1251);
  assigned.assignString(fromNarrow);
  EXPECT_EQ(assigned.c_str(), fromNarrow.record()->narrow);
}

TEST(QxAnsiString, Comparison)
{
  EXPECT_TRUE(QxAnsiString("abc") == QxAnsiString("abc"));
  EXPECT_FALSE(QxAnsiString("abc") == QxAnsiString("abd"));
  EXPECT_TRUE(QxAnsiString("abc") == "abc");
  EXPECT_TRUE(QxAnsiString() == nullptr);
}
