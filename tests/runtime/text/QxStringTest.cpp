#include "runtime/text/QxString.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const QxCodePage kAnsi1252 = CP_ANSI_1252;
const QxCodePage kUtf8 = CP_UTF_8;

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<size_t>(s.length()));
}

int32_t countOf(const QxString& s)
{
  return s.record()->refCount.load();
}

// Literals are built before any dynamic initialiser runs.
constinit QxLiteralString kGreeting(u"hello");
const QxLiteralString kNullLiteral(nullptr);

} // namespace

TEST(QxString, EmptyFormsShareTheEmptyRecord)
{
  const QxString a;
  const QxString b(static_cast<const char16_t*>(nullptr));
  const QxString c(u"");
  const QxString d(u"abc", 0);
  const QxString e(u'x', -3);
  const QxString f(static_cast<const char*>(nullptr), kAnsi1252);
  for (const QxString* s : {&a, &b, &c, &d, &e, &f}) {
    EXPECT_EQ(s->record(), QxString::emptyRecord());
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(s->c_str()[0], 0);
  }
  QxString copy(a);
  copy = b;
  EXPECT_EQ(countOf(copy), -1);
}

TEST(QxString, ConstructionFromTextCountAndFill)
{
  EXPECT_EQ(text(QxString(u"abc")), u"abc");
  const char16_t unterminated[] = {u'x', u'y', u'z'};
  EXPECT_EQ(text(QxString(unterminated, 2)), u"xy");
  EXPECT_EQ(text(QxString(u'-', 3)), u"---");
  try {
    QxString bad(u"abc", -1);
    FAIL() << "a negative count must throw";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(QxString, CopiesShareUntilWritten)
{
  QxString a(u"shared");
  QxString b(a);
  EXPECT_EQ(a.record(), b.record());
  EXPECT_EQ(countOf(a), 2);
  b.setAt(0, u'S');
  EXPECT_NE(a.record(), b.record());
  EXPECT_EQ(text(a), u"shared");
  EXPECT_EQ(text(b), u"Shared");
  EXPECT_EQ(countOf(a), 1);

  QxString c;
  c = a;
  EXPECT_EQ(c.record(), a.record());
  QxString moved(std::move(c));
  EXPECT_EQ(moved.record(), a.record());
  EXPECT_EQ(c.record(), QxString::emptyRecord());
}

TEST(QxString, LiteralsAreCopiedAndNeverFreed)
{
  EXPECT_EQ(countOf(kGreeting), -2);
  EXPECT_EQ(kGreeting.length(), 5);
  EXPECT_EQ(kNullLiteral.length(), 0);
  QxString copy(kGreeting);
  EXPECT_NE(copy.record(), kGreeting.record());
  copy.setAt(0, u'j');
  EXPECT_EQ(text(copy), u"jello");
  EXPECT_EQ(text(kGreeting), u"hello");

  QxString assigned;
  assigned = kGreeting;
  EXPECT_NE(assigned.record(), kGreeting.record());
  EXPECT_EQ(text(assigned), u"hello");

  // Changing a literal gives it a record of its own; the text stays.
  static const char16_t constant[] = u"const";
  QxLiteralString literal(constant);
  literal.appendChar(u'!');
  EXPECT_EQ(text(literal), u"const!");
  EXPECT_EQ(std::u16string(constant), u"const");
  // Re-pointing a literal at other text copies nothing.
  QxLiteralString repointed(constant);
  repointed.assignWide(u"other");
  EXPECT_EQ(countOf(repointed), -2);
  EXPECT_EQ(text(repointed), u"other");
  // Assigning one literal to another points it at the other's text.
  repointed = kGreeting;
  EXPECT_EQ(countOf(repointed), -2);
  EXPECT_EQ(repointed.c_str(), kGreeting.c_str());
}

TEST(QxString, LockedRecordsAreNeverShared)
{
  QxString s(u"abc");
  char16_t* buffer = s.lockBuffer();
  EXPECT_EQ(countOf(s), -1);
  QxString copy(s);
  EXPECT_NE(copy.record(), s.record());
  buffer[0] = u'X';
  EXPECT_EQ(text(copy), u"abc");
  EXPECT_EQ(text(s), u"Xbc");
  QxString assigned(u"zz");
  assigned = s;
  EXPECT_NE(assigned.record(), s.record());
  EXPECT_EQ(text(assigned), u"Xbc");
  s.unlockBuffer();
  EXPECT_EQ(countOf(s), 1);
}

TEST(QxString, NarrowTextIsConvertedOnFirstRead)
{
  const char bytes[] = "caf\xE9";
  QxString s(bytes, kAnsi1252);
  EXPECT_FALSE(s.isEmpty());
  EXPECT_EQ(s.record()->length, 0);
  EXPECT_EQ(s.record()->buffer, nullptr);
  EXPECT_EQ(text(s), u"caf\u00E9");
  EXPECT_EQ(s.record()->length, 4);
  // The narrow text comes back as given, without conversion.
  EXPECT_EQ(s.ansiText(), s.record()->narrow);
  EXPECT_STREQ(s.ansiText(), bytes);
  EXPECT_EQ(s.ansiLength(), 4);
  // Any change drops the narrow copy.
  s.appendChar(u'!');
  EXPECT_EQ(s.record()->narrow, nullptr);
  EXPECT_STREQ(s.ansiText(), "caf\xE9!");
}

TEST(QxString, NarrowCodePagesAndCaching)
{
  QxString utf8("\xE2\x82\xAC 5", kUtf8);
  EXPECT_EQ(text(utf8), u"\u20AC 5");
  QxString counted("abcdef", 3, kAnsi1252);
  EXPECT_EQ(text(counted), u"abc");

  QxString wide(u"\u20AC\u0100");
  const char* ansi = wide.ansiText();
  EXPECT_STREQ(ansi, "\x80\\U+0100");
  EXPECT_EQ(wide.ansiText(), ansi);
  EXPECT_EQ(wide.ansiLength(), 8);
  EXPECT_STREQ(QxString().ansiText(), "");
  EXPECT_EQ(QxString().ansiLength(), 0);

  QxString assigned;
  assigned.assignAnsi("plain");
  EXPECT_EQ(text(assigned), u"plain");
  assigned.appendAnsi(" \xE9");
  EXPECT_EQ(text(assigned), u"plain \u00E9");
}

TEST(QxString, AppendingAndConcatenation)
{
  QxString s(u"ab");
  QxString other(s);
  s.appendWide(u"cd");
  EXPECT_EQ(text(s), u"abcd");
  EXPECT_EQ(text(other), u"ab");
  s.appendChar(0);
  EXPECT_EQ(s.length(), 4);
  s += u'e';
  s += QxString(u"f");
  s.appendWide(nullptr);
  EXPECT_EQ(text(s), u"abcdef");
  s.append(s);
  EXPECT_EQ(text(s), u"abcdefabcdef");

  EXPECT_EQ(text(QxString(u"x") + QxString(u"y")), u"xy");
  EXPECT_EQ(text(QxString(u"x") + u"yz"), u"xyz");
  EXPECT_EQ(text(u"wx" + QxString(u"y")), u"wxy");
  EXPECT_EQ(text(QxString(u"x") + u'!'), u"x!");
  EXPECT_EQ((QxString() + u"").record(), QxString::emptyRecord());

  // Appending grows in place when the buffer has room.
  QxString reserved;
  reserved.getBuffer(10);
  const char16_t* before = reserved.c_str();
  reserved.appendWide(u"12345");
  EXPECT_EQ(reserved.c_str(), before);
  EXPECT_EQ(text(reserved), u"12345");
}

TEST(QxString, Searching)
{
  const QxString s(u"abcabc");
  EXPECT_EQ(s.find(u'c'), 2);
  EXPECT_EQ(s.find(u'z'), -1);
  EXPECT_EQ(QxString().find(u'a'), -1);
  EXPECT_EQ(s.findFrom(u'a', 1), 3);
  EXPECT_EQ(s.findFrom(u'a', -5), 0);
  EXPECT_EQ(s.findFrom(u'a', 6), -1);
  EXPECT_EQ(s.findText(u"ca"), 2);
  EXPECT_EQ(s.findText(u""), 0);
  EXPECT_EQ(s.findText(u"cb"), -1);
  EXPECT_EQ(s.findTextFrom(u"bc", 2), 4);
  EXPECT_EQ(s.findTextFrom(u"", 6), 6);
  EXPECT_EQ(s.findTextFrom(u"a", 7), -1);
  EXPECT_EQ(s.findOneOf(u"xc"), 2);
  EXPECT_EQ(s.findOneOf(u"xy"), -1);
  EXPECT_EQ(s.reverseFind(u'a'), 3);
  EXPECT_EQ(s.reverseFind(u'z'), -1);
  EXPECT_EQ(s.reverseFindFrom(u'a', 2), 0);
  EXPECT_EQ(s.reverseFindFrom(u'a', -1), -1);
  EXPECT_EQ(s.reverseFindFrom(u'c', 100), 5);
}

TEST(QxString, Substrings)
{
  const QxString s(u"abcdef");
  struct Case {
    const char* name;
    QxString result;
    std::u16string expected;
  } cases[] = {
      {"left 2", s.left(2), u"ab"},
      {"left -1", s.left(-1), u""},
      {"left 99", s.left(99), u"abcdef"},
      {"right 2", s.right(2), u"ef"},
      {"right -1", s.right(-1), u""},
      {"right 6", s.right(6), u"abcdef"},
      {"mid 2", s.mid(2), u"cdef"},
      {"mid -3", s.mid(-3), u"abcdef"},
      {"midCount 1 2", s.midCount(1, 2), u"bc"},
      {"midCount 4 99", s.midCount(4, 99), u"ef"},
      {"midCount 7 1", s.midCount(7, 1), u""},
      {"midCount 2 -1", s.midCount(2, -1), u""},
      {"spanExcluding", s.spanExcluding(u"dc"), u"ab"},
      {"spanExcluding none", s.spanExcluding(u"xyz"), u"abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.result), c.expected);
  }
  // Whole-string results share the record.
  EXPECT_EQ(s.left(6).record(), s.record());
  EXPECT_EQ(s.midCount(-1, 100).record(), s.record());
  EXPECT_EQ(s.midCount(9, 1).record(), QxString::emptyRecord());
}

TEST(QxString, InsertDeleteAndRemove)
{
  QxString s(u"bd");
  EXPECT_EQ(s.insertChar(1, u'c'), 3);
  EXPECT_EQ(s.insertChar(-4, u'a'), 4);
  EXPECT_EQ(s.insertChar(99, u'e'), 5);
  EXPECT_EQ(text(s), u"abcde");
  EXPECT_EQ(s.insertText(2, u"XY"), 7);
  EXPECT_EQ(s.insertText(2, nullptr), 7);
  EXPECT_EQ(text(s), u"abXYcde");
  EXPECT_EQ(s.deleteChars(2, 2), 5);
  EXPECT_EQ(s.deleteChars(3, 100), 3);
  EXPECT_EQ(s.deleteChars(5, 1), 3);
  EXPECT_EQ(s.deleteChars(0, 0), 3);
  EXPECT_EQ(text(s), u"abc");

  QxString r(u"a.b.c");
  QxString shared(r);
  EXPECT_EQ(r.removeChar(u'.'), 2);
  EXPECT_EQ(text(r), u"abc");
  EXPECT_EQ(text(shared), u"a.b.c");
  EXPECT_EQ(r.removeChar(u'.'), 0);
  EXPECT_EQ(shared.replaceChar(u'.', u'/'), 2);
  EXPECT_EQ(text(shared), u"a/b/c");
  EXPECT_EQ(shared.replaceChar(u'x', u'x'), 0);

  QxString emptyInsert;
  EXPECT_EQ(emptyInsert.insertChar(0, u'z'), 1);
  EXPECT_EQ(text(emptyInsert), u"z");

  EXPECT_THROW(s.setAt(3, u'x'), QxError_InvalidIndex);
  EXPECT_THROW(QxString().setAt(0, u'x'), QxError_InvalidIndex);
}

TEST(QxString, ReplaceText)
{
  struct Case {
    std::u16string start;
    const char16_t* oldText;
    const char16_t* newText;
    int count;
    std::u16string expected;
  } cases[] = {
      {u"abab", u"ab", u"xyz", 2, u"xyzxyz"},
      {u"aaaa", u"aa", u"b", 2, u"bb"},
      {u"one two", u"two", nullptr, 1, u"one "},
      {u"abc", u"", u"x", 0, u"abc"},
      {u"abc", nullptr, u"x", 0, u"abc"},
      {u"abc", u"z", u"x", 0, u"abc"},
      {u"a-b-c", u"-", u"--", 2, u"a--b--c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start.begin(), c.start.end()));
    QxString s(c.start.c_str());
    QxString sharer(s);
    EXPECT_EQ(s.replaceText(c.oldText, c.newText), c.count);
    EXPECT_EQ(text(s), c.expected);
    EXPECT_EQ(text(sharer), c.start);
  }
  // Text behind an embedded zero is replaced as well.
  const char16_t withZero[] = {u'a', u'b', 0, u'a', u'b'};
  QxString z(withZero, 5);
  EXPECT_EQ(z.replaceText(u"ab", u"c"), 2);
  EXPECT_EQ(z.length(), 3);
  EXPECT_EQ(std::u16string(z.c_str(), 3), std::u16string(u"c\0c", 3));
}

TEST(QxString, Trimming)
{
  struct Case {
    const char* name;
    std::u16string start;
    QxString& (*op)(QxString&);
    std::u16string expected;
  } cases[] = {
      {"trimLeft", u" \t\n\u3000ab ", [](QxString& s) -> QxString& { return s.trimLeft(); }, u"ab "},
      {"trimRight", u" ab \u00A0\r\n", [](QxString& s) -> QxString& { return s.trimRight(); }, u" ab"},
      {"trimLeftChar", u"xxaxx", [](QxString& s) -> QxString& { return s.trimLeftChar(u'x'); }, u"axx"},
      {"trimRightChar", u"xxaxx", [](QxString& s) -> QxString& { return s.trimRightChar(u'x'); }, u"xxa"},
      {"trimLeftChars", u"xyzaxy", [](QxString& s) -> QxString& { return s.trimLeftChars(u"zyx"); }, u"axy"},
      {"trimRightChars", u"xyzaxy", [](QxString& s) -> QxString& { return s.trimRightChars(u"yx"); }, u"xyza"},
      {"trimRightChars empty set", u"xx", [](QxString& s) -> QxString& { return s.trimRightChars(u""); }, u"xx"},
      {"trimLeftChars null set", u"xx", [](QxString& s) -> QxString& { return s.trimLeftChars(nullptr); }, u"xx"},
      {"all blank", u"   ", [](QxString& s) -> QxString& { return s.trimLeft(); }, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxString s(c.start.c_str());
    QxString sharer(s);
    EXPECT_EQ(text(c.op(s)), c.expected);
    EXPECT_EQ(text(sharer), c.start);
  }
  // Nothing to trim: the record stays shared.
  QxString s(u"ab");
  QxString sharer(s);
  s.trimLeft().trimRight();
  EXPECT_EQ(s.record(), sharer.record());
}

TEST(QxString, CaseConversionAndComparison)
{
  QxString s(u"Stra\u00DFe \u00E9t\u00C9 \u0434\u0416");
  QxString upper(s);
  upper.makeUpper();
  EXPECT_EQ(text(upper), u"STRA\u00DFE \u00C9T\u00C9 \u0414\u0416");
  QxString lower(s);
  lower.makeLower();
  EXPECT_EQ(text(lower), u"stra\u00DFe \u00E9t\u00E9 \u0434\u0436");

  struct Case {
    const char16_t* a;
    const char16_t* b;
    int compare;
    int noCase;
  } cases[] = {
      {u"ABC", u"abc", -1, 0},
      {u"abc", u"abd", -1, -1},
      {u"abd", u"ABC", 1, 1},
      {u"ab", u"abc", -1, -1},
      {u"", u"", 0, 0},
      {u"\u00C9", u"\u00E9", -1, 0},
      {u"\uFFFF", u"a", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::u16string(c.a).size());
    EXPECT_EQ(QxString(c.a).compare(QxString(c.b)), c.compare);
    EXPECT_EQ(QxString(c.a).compare(c.b), c.compare);
    EXPECT_EQ(QxString(c.a).compareNoCase(QxString(c.b)), c.noCase);
    EXPECT_EQ(QxString(c.a).compareNoCase(c.b), c.noCase);
  }
  EXPECT_TRUE(QxString(u"a") == u"a");
  EXPECT_TRUE(QxString(u"a") < QxString(u"b"));
  EXPECT_EQ(QxString(u"abc").compareAnsi("abc"), 0);
  EXPECT_EQ(QxString(u"\u00E9").compareAnsi("e"), 1);
  EXPECT_EQ(QxString(u"a").compareAnsi("b"), -1);
}

TEST(QxString, MakeEmptyAndRelease)
{
  QxString s(u"abc");
  QxString sharer(s);
  s.makeEmpty();
  EXPECT_EQ(s.record(), QxString::emptyRecord());
  EXPECT_EQ(text(sharer), u"abc");
  sharer.release();
  EXPECT_EQ(sharer.record(), QxString::emptyRecord());

  QxLiteralString literal(u"lit");
  QxStringRecord* own = literal.record();
  literal.release();
  EXPECT_EQ(literal.record(), own);
  literal.makeEmpty();
  EXPECT_EQ(literal.record(), own);
  EXPECT_EQ(literal.length(), 0);

  QxString locked(u"abc");
  locked.lockBuffer();
  locked.makeEmpty();
  EXPECT_EQ(locked.record(), QxString::emptyRecord());
}

TEST(QxString, Assignment)
{
  QxString s;
  s = u"wide";
  EXPECT_EQ(text(s), u"wide");
  s.assignCopy(2, u"xyz");
  EXPECT_EQ(text(s), u"xy");
  s = u'c';
  EXPECT_EQ(text(s), u"c");
  s.assignWide(nullptr);
  EXPECT_EQ(s.record(), QxString::emptyRecord());
  EXPECT_THROW(s.assignCopy(-1, u"a"), QxError);

  // Assigning part of the string to itself.
  QxString self(u"abcdef");
  self.assignWide(self.c_str() + 2);
  EXPECT_EQ(text(self), u"cdef");

  QxAnsiString narrow("n\xE9", kAnsi1252);
  QxString fromNarrow;
  fromNarrow.assignAnsiString(narrow);
  EXPECT_EQ(fromNarrow.record()->narrow, narrow.c_str());
  EXPECT_EQ(text(fromNarrow), u"n\u00E9");

  // A locked destination takes a narrow-only source as a narrow copy.
  QxString lockedDest(u"x");
  lockedDest.lockBuffer();
  QxString narrowOnly("abc", kAnsi1252);
  lockedDest = narrowOnly;
  EXPECT_NE(lockedDest.record(), narrowOnly.record());
  EXPECT_EQ(text(lockedDest), u"abc");
}

TEST(QxString, BufferAccess)
{
  QxString s;
  char16_t* buffer = s.getBuffer(10);
  buffer[0] = u'a';
  buffer[1] = u'b';
  buffer[2] = u'c';
  buffer[3] = 0;
  s.releaseBuffer();
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s.record()->allocated, 10);
  s.releaseBuffer(2);
  EXPECT_EQ(text(s), u"ab");

  QxString sharer(s);
  char16_t* own = s.getBuffer(1);
  EXPECT_NE(own, sharer.c_str());
  EXPECT_EQ(text(s), u"ab");

  buffer = s.getBufferSetLength(4);
  buffer[2] = u'c';
  buffer[3] = u'd';
  EXPECT_EQ(text(s), u"abcd");

  // A literal's buffer request copies its text; the literal keeps its own.
  static const char16_t constant[] = u"lit";
  QxLiteralString literal(constant);
  char16_t* copy = literal.getBuffer(0);
  EXPECT_NE(copy, constant);
  copy[0] = u'L';
  EXPECT_EQ(text(literal), u"Lit");
  EXPECT_EQ(std::u16string(constant), u"lit");

  QxString emptyLocked;
  emptyLocked.lockBuffer();
  EXPECT_EQ(countOf(emptyLocked), -1);
  emptyLocked.unlockBuffer();
  emptyLocked.appendChar(u'a');
  EXPECT_EQ(text(emptyLocked), u"a");
}

TEST(QxString, AllocData)
{
  EXPECT_EQ(QxString::allocData(0), QxString::emptyRecord());
  try {
    QxString::allocData(-1);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  QxStringRecord* r = QxString::allocData(0, true);
  EXPECT_NE(r, QxString::emptyRecord());
  EXPECT_EQ(r->refCount.load(), 1);
  EXPECT_EQ(QxString::releaseRecord(r), 0);
}

TEST(QxString, SharedRecordsSurviveCopiesOnSeveralThreads)
{
  const QxString original(u"shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&original] {
      for (int i = 0; i < 2000; ++i) {
        QxString copy(original);
        QxString other;
        other = copy;
        if (i % 3 == 0)
          other.appendChar(u'!');
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(countOf(original), 1);
  EXPECT_EQ(text(original), u"shared between threads");
}
