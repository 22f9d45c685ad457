#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxCodePageChars.h"
#include "runtime/text/QxCodePageMap.h"

#include "platform/QxPlatformCodePage.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::u16string toWide(QxCodePage cp, const std::string& bytes)
{
  return qxCodePageToUtf16(cp, bytes.data(), bytes.size());
}

std::string toBytes(QxCodePage cp, const std::u16string& text)
{
  return qxUtf16ToCodePage(cp, text.data(), text.size());
}

std::u16string units(const QxString& s)
{
  return std::u16string(s.c_str(), std::size_t(s.length()));
}

QxString wide(const std::u16string& s)
{
  return QxString(s.data(), int(s.size()));
}

// System services whose system code page a test chooses.
struct ChosenCodePageServices : RxSystemServicesImpl {
  QxCodePage codePage = CP_ANSI_1252;
  QxCodePageId systemCodePage() override { return codePage; }
};

// Leaves the table as the program started with it.
class CodePageMap : public ::testing::Test {
protected:
  // Runs with system services whose system code page is the one given.
  void useSystemCodePage(QxCodePage codePage)
  {
    services_.codePage = codePage;
    qxSetSystemServices(&services_);
  }

  void TearDown() override
  {
    qxSetSystemServices(nullptr);
    QxCodePageMap::setCodePageFile(QxString());
    for (int id = 0; id < kQxCodePageRowCount; ++id)
      QxCodePageMap::setFileOffset(QxCodePage(id), 0);
    QxCodePageMap::clear();
    QxCodePageMap::init();
    qxplatform::setSystemAnsiCodePage(0);
  }

  QxStaticRxObject<ChosenCodePageServices> services_;
};

struct RoundTrip {
  QxCodePage codePage;
  std::u16string text;
  std::string bytes;
};

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTrip, TextConvertsToTheCodePageAndBack)
{
  const RoundTrip& c = GetParam();
  EXPECT_EQ(toBytes(c.codePage, c.text), c.bytes);
  EXPECT_EQ(toWide(c.codePage, c.bytes), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePageRoundTrip,
    ::testing::Values(
        RoundTrip{CP_ANSI_1252, u"Gr\u00FC\u00DFe \u20AC", "Gr\xFC\xDF" "e \x80"},
        RoundTrip{CP_ANSI_1251, u"\u041F\u0440\u0438", "\xCF\xF0\xE8"},
        RoundTrip{CP_ANSI_932, u"\u3042\u3000\uFF76A", "\x82\xA0\x81\x40\xB6" "A"},
        RoundTrip{CP_DOS932, u"\u3042", "\x82\xA0"},
        RoundTrip{CP_ANSI_936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        RoundTrip{CP_GB2312, u"\u4E2D", "\xD6\xD0"},
        RoundTrip{CP_ANSI_949, u"\uD55C\uAE00", "\xC7\xD1\xB1\xDB"},
        RoundTrip{CP_ANSI_950, u"\u4E2D", "\xA4\xA4"},
        RoundTrip{CP_BIG5, u"\u4E2D", "\xA4\xA4"},
        RoundTrip{CP_UTF_8, u"\u00E9\u4E2D\U0001F600", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        RoundTrip{CP_ISO8859_7, u"\u03A9", "\xD9"},
        RoundTrip{CP_DOS437, u"\u2591", "\xB0"},
        RoundTrip{CP_MAC_ROMAN, u"\u00C4", "\x80"},
        // Characters the code page cannot hold travel as escapes.
        RoundTrip{CP_ANSI_1252, u"x\u0416y", "x\\U+0416y"},
        RoundTrip{CP_ANSI_1252, u"\U0001F600", "\\U+D83D\\U+DE00"},
        RoundTrip{CP_ANSI_932, u"\u0416\u00E9", "\x84\x47\\U+00E9"},
        RoundTrip{CP_ASCII, u"\u00E9", "\xE9"},
        RoundTrip{CP_SYSTEM, u"\u00E9\u0416", "\xE9\\U+0416"}));

TEST(CodePageText, ConversionsStopAtTheCountOrAZero)
{
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_1252, "ab\0cd", 5), u"ab");
  EXPECT_EQ(qxCodePageToUtf16(CP_UTF_8, "ab\0cd", 5), u"ab");
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_1252, "abcd", 2), u"ab");
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_1252, nullptr, 4), u"");
  EXPECT_EQ(qxUtf16ToCodePage(CP_ANSI_1252, u"ab\0cd", 5), "ab");
  EXPECT_EQ(qxUtf16ToCodePage(CP_UTF_8, u"ab\0cd", 5), "ab");
  EXPECT_EQ(qxUtf16ToCodePage(CP_ANSI_1252, nullptr, 3), "");
  // A lead byte followed by the end of the count is not joined with what
  // lies beyond it.
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_932, "\x82\xA0", 1), u"\u201A");
}

TEST(CodePageText, EscapesInBytesBecomeCharacters)
{
  struct Case {
    QxCodePage codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {CP_ANSI_1252, "\\U+0041", u"A"},
      {CP_ANSI_932, "\\U+0041", u"A"},
      // UTF-8 holds every character, so it has no escapes to decode.
      {CP_UTF_8, "\\U+0041", u"\\U+0041"},
      {CP_ANSI_1252, "\\u+00e9!", u"\u00E9!"},
      {CP_ANSI_1252, "\\U+00G1", u"\\U+00G1"},
      {CP_ANSI_1252, "\\U+004", u"\\U+004"},
      {CP_ANSI_1252, "\\M+18140", u"\u3000"},
      {CP_ANSI_1252, "\\m+5D6D0", u"\u4E2D"},
      {CP_ANSI_1252, "\\M+68140", u"\\M+68140"},
      {CP_ANSI_1252, "\\M+1814", u"\\M+1814"},
      // A code that does not convert stays as the escape.
      {CP_ANSI_1252, "\\M+18540", u"\\M+18540"},
      // So does one whose character is 0, which would cut the text short.
      {CP_ANSI_1252, "a\\M+100A0b", u"a\\M+100A0b"},
      {CP_ANSI_1252, "a\\b", u"a\\b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toWide(c.codePage, c.bytes), c.text) << c.bytes;
}

TEST(CodePageText, EscapesAreNotReadPastTheCount)
{
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_1252, "\\U+0041", 6), u"\\U+004");
  EXPECT_EQ(qxCodePageToUtf16(CP_ANSI_1252, "\\M+18140", 7), u"\\M+1814");
}

TEST(CodePageText, UnconvertibleDoubleByteCodesBecomeMultibyteEscapes)
{
  // 0x8540 is a lead and trail byte of Shift-JIS that maps to no character.
  const std::u16string text = toWide(CP_ANSI_932, "a\x85\x40z");
  EXPECT_EQ(text, u"a\\M+18540z");
  EXPECT_EQ(units(decodeEscapes(wide(text))), text);
  EXPECT_EQ(toWide(CP_JOHAB, "\x84\x40"), u"\\M+48440");
}

TEST(CodePageText, LoneLeadByteAtTheEndIsConvertedAlone)
{
  // Not joined with the terminator: read alone in the thread's ANSI code
  // page (1252), where 0xB0 is the degree sign.
  EXPECT_EQ(toWide(CP_ANSI_936, "A\xB0"), u"A\u00B0");
  // 0x81 has no character in 1252 and none alone in 936: its own value.
  EXPECT_EQ(toWide(CP_ANSI_936, "A\x81"), u"A\u0081");
}

TEST(CodePageText, BytesWithoutCharacterKeepTheirValue)
{
  EXPECT_EQ(toWide(CP_ANSI_1252, "\x81"), u"\u0081");
  // Converted by the row's own table where the platform has nothing.
  EXPECT_EQ(toWide(CP_ANSI_1252, "\x8D"), u"\u0164");
  EXPECT_EQ(toWide(CP_ISO8859_3, "\xA5"), u"\u00A5");
}

TEST_F(CodePageMap, InvalidUtf8IsReadInTheSystemCodePage)
{
  EXPECT_EQ(toWide(CP_UTF_8, "\xC3" "A"), u"\u00C3" "A");
  qxplatform::setSystemAnsiCodePage(1251);
  EXPECT_EQ(toWide(CP_UTF_8, "\xC3" "A"), u"\u0413" "A");

  useSystemCodePage(CP_ANSI_1253);
  EXPECT_EQ(toWide(CP_UTF_8, "\xC3" "A"), u"\u0393" "A");
  EXPECT_EQ(toWide(CP_UTF_8, "\xC3\xA9"), u"\u00E9");

  // Asked as the system code page, which is UTF-8: bytes one by one.
  useSystemCodePage(CP_UTF_8);
  EXPECT_EQ(toWide(CP_SYSTEM, "\xC3\xA9"), u"\u00E9");
  EXPECT_EQ(toWide(CP_SYSTEM, "\xC3" "A"), u"\u00C3" "A");
  EXPECT_EQ(toBytes(CP_SYSTEM, u"\u0416"), "\xD0\x96");
}

TEST(CodePageUtf8, ConvertsBothWays)
{
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u4E2D", "\xE4\xB8\xAD"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    QxCodePageMap::utf16ToUtf8(c.text.data(), c.text.size(), bytes);
    EXPECT_EQ(bytes, c.bytes);
    std::u16string text;
    EXPECT_TRUE(QxCodePageMap::utf8ToUtf16(c.bytes.data(), c.bytes.size(), text));
    EXPECT_EQ(text, c.text);
  }
  // A lone surrogate takes the three-byte form; 0 counts up to the end.
  std::string bytes;
  QxCodePageMap::utf16ToUtf8(u"\xDC00z", 0, bytes);
  EXPECT_EQ(bytes, "\xED\xB0\x80z");
}

TEST(CodePageUtf8, InvalidBytesAreKeptAndReported)
{
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xC3" "A", u"\u00C3" "A"},
      {"\x80", u"\u0080"},
      {"\xE4", u"\u00E4"},
      // Beyond U+10FFFF: the bytes are kept one by one.
      {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
  };
  for (const Case& c : cases) {
    std::u16string text;
    EXPECT_FALSE(QxCodePageMap::utf8ToUtf16(c.bytes.data(), c.bytes.size(), text)) << c.bytes;
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}

TEST(CodePageEscapes, ParseRecognisesOnlyWellFormedEscapes)
{
  std::uint16_t code = 0;
  QxCodePage cp = CP_UNDEFINED;
  EXPECT_TRUE(parseUnicodeEscape("\\U+00e9", code));
  EXPECT_EQ(code, 0xE9);
  EXPECT_TRUE(parseUnicodeEscape("\\u+FFFF", code));
  EXPECT_EQ(code, 0xFFFF);
  for (const char* bad : {"\\U+00G9", "\\U-0041", "U+0041", "\\U+004", "\\X+0041", "", "\\"})
    EXPECT_FALSE(parseUnicodeEscape(bad, code)) << bad;
  EXPECT_FALSE(parseUnicodeEscape(nullptr, code));

  struct Case {
    const char* text;
    QxCodePage codePage;
    std::uint16_t code;
  } good[] = {
      {"\\M+18140", CP_ANSI_932, 0x8140}, {"\\m+2a4a4", CP_ANSI_950, 0xA4A4},
      {"\\M+3B0A1", CP_ANSI_949, 0xB0A1}, {"\\M+48441", CP_ANSI_1361, 0x8441},
      {"\\M+5D6D0", CP_ANSI_936, 0xD6D0},
  };
  for (const Case& c : good) {
    ASSERT_TRUE(parseMultibyteEscape(c.text, code, cp)) << c.text;
    EXPECT_EQ(cp, c.codePage);
    EXPECT_EQ(code, c.code);
  }
  for (const char* bad : {"\\M+08140", "\\M+68140", "\\M+1814", "\\M+1814G", "\\M18140"})
    EXPECT_FALSE(parseMultibyteEscape(bad, code, cp)) << bad;
}

TEST(CodePageEscapes, DecodeEscapes)
{
  struct Case {
    std::u16string text;
    std::u16string decoded;
  } cases[] = {
      {u"\\U+0041", u"A"},
      {u"x\\U+0041 \\u+00e9", u"xA \u00E9"},
      // Only lower-case escapes: nothing to decode.
      {u"\\u+0041\\m+18140", u"\\u+0041\\m+18140"},
      {u"\\U+00G1", u"\\U+00G1"},
      {u"\\M+18140", u"\u3000"},
      {u"\\M+68140\\U+0041", u"\\M+68140A"},
      {u"a\\M+100A0b\\U+0041", u"a\\M+100A0bA"},
      {u"\\U+D83D\\U+DE00", u"\U0001F600"},
      {u"tail \\U+004", u"tail \\U+004"},
      {u"", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(units(decodeEscapes(wide(c.text))), c.decoded);
}

TEST(CodePageEscapes, DigitsAndTheirCodePages)
{
  for (int digit = 1; digit <= 5; ++digit)
    EXPECT_EQ(escapeDigit(codePageOfEscapeDigit(digit)), digit);
  EXPECT_EQ(codePageOfEscapeDigit(0), CP_UNDEFINED);
  EXPECT_EQ(codePageOfEscapeDigit(6), CP_UNDEFINED);
  EXPECT_EQ(escapeDigit(CP_ANSI_1252), 0);
}

TEST(CodePageRows, WindowsCodePages)
{
  struct Case {
    int id;
    unsigned number;
  } cases[] = {
      {CP_ANSI_1252, 1252}, {CP_ASCII, 3},         {CP_UNDEFINED, 3},     {CP_DOS932, 932},
      {CP_ANSI_932, 932},   {CP_BIG5, 950},        {CP_KSC5601, 949},     {CP_JOHAB, 1361},
      {CP_GB2312, 936},     {CP_UNDEFINED_43, 3},  {CP_UTF_8, 65001},     {CP_SYSTEM, 3},
      {100, 3},             {-1, 3},               {CP_MAC_ROMAN, 10000}, {CP_ISO8859_9, 28599},
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowsCodePage(QxCodePage(c.id)), c.number) << c.id;
}

TEST(CodePageRows, KitCodePages)
{
  struct Case {
    unsigned number;
    QxCodePage id;
  } cases[] = {
      {1252, CP_ANSI_1252}, {932, CP_ANSI_932}, {949, CP_ANSI_949}, {1361, CP_ANSI_1361},
      {10002, CP_BIG5},     {65001, CP_UTF_8},  {12345, CP_UNDEFINED}, {0, CP_UNDEFINED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kitCodePage(c.number), c.id) << c.number;
}

TEST(CodePageRows, CharsetsAndNames)
{
  struct Case {
    std::uint16_t charset;
    QxCodePage id;
  } cases[] = {
      {0, CP_ANSI_1252},   {2, CP_ANSI_1252},   {128, CP_ANSI_932},  {129, CP_ANSI_949},
      {134, CP_ANSI_936},  {136, CP_ANSI_950},  {161, CP_ANSI_1253}, {162, CP_ANSI_1254},
      {177, CP_ANSI_1255}, {178, CP_ANSI_1256}, {186, CP_ANSI_1257}, {204, CP_ANSI_1251},
      {222, CP_ANSI_874},  {238, CP_ANSI_1250}, {130, CP_UNDEFINED}, {1, CP_UNDEFINED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(codePageFromCharset(c.charset), c.id) << c.charset;

  EXPECT_EQ(units(QxCodePageMap::name(CP_ANSI_1252)), u"ansi_1252");
  EXPECT_EQ(units(QxCodePageMap::name(CP_UTF_8)), u"utf_8");
  EXPECT_EQ(units(QxCodePageMap::name(CP_UNDEFINED_43)), u"undefined");
  EXPECT_EQ(units(QxCodePageMap::name(CP_SYSTEM)), u"undefined");
}

TEST(CodePageChars, CharToUnicode)
{
  struct Case {
    std::uint16_t code;
    int id;
    QxResult result;
    char16_t ch;
  } cases[] = {
      {65, 12345, eOk, u'A'},
      {0x80, CP_ANSI_1252, eOk, u'\u20AC'},
      {0xC6, CP_ANSI_1251, eOk, u'\u0416'},
      {0x8140, CP_ANSI_932, eOk, u'\u3000'},
      {0x8140, CP_DOS932, eOk, u'\u3000'},
      {0xB6, CP_ANSI_932, eOk, u'\uFF76'},
      {0xA4A4, CP_BIG5, eOk, u'\u4E2D'},
      {0xD6D0, CP_GB2312, eOk, u'\u4E2D'},
      // The row's table where the platform has nothing.
      {0x8D, CP_ANSI_1252, eOk, u'\u0164'},
      {0x81, CP_ANSI_1252, eOk, 0},
      {0xA0, CP_ANSI_932, eOk, 0},
      {0xA5, CP_ISO8859_3, eOk, u'\u00A5'},
      // Neither the platform nor a loaded row.
      {0x8540, CP_ANSI_932, eCodepageNotFound, 0},
      {0x817F, CP_ANSI_936, eCodepageNotFound, 0},
      {0x81, CP_UTF_8, eCodepageNotFound, 0},
  };
  for (const Case& c : cases) {
    char16_t ch = 0xFFFF;
    EXPECT_EQ(charToUnicode(c.code, QxCodePage(c.id), ch), c.result) << c.code << " " << c.id;
    if (c.result == eOk) {
      EXPECT_EQ(ch, c.ch) << c.code << " " << c.id;
    }
  }
}

TEST_F(CodePageMap, UnicodeToCode)
{
  struct Case {
    char16_t unit;
    int id;
    bool fallback;
    QxResult result;
    std::uint16_t code;
  } cases[] = {
      {u'A', CP_ANSI_1252, false, eOk, 'A'},
      {u'\u20AC', CP_ANSI_1252, false, eOk, 0x80},
      {u'\u0164', CP_ANSI_1252, false, eOk, 0x8D}, // the row's own table
      {u'\u3000', CP_ANSI_932, false, eOk, 0x8140},
      {u'\u3000', CP_DOS932, false, eOk, 0x8140},
      {u'\uFF76', CP_ANSI_932, false, eOk, 0xB6},
      {u'\u0416', CP_ANSI_1252, false, eCodepageNotFound, 0},
      {u'\u0416', CP_ANSI_1252, true, eCodepageNotFound, 0},
      {u'\u00E9', CP_ANSI_1251, true, eOk, 0xE9}, // from the ANSI code page
      {u'\u00E9', CP_ASCII, false, eOk, 0xE9},
      {u'\u0531', CP_ANSI_936, false, eCodepageNotFound, 0},
  };
  for (const Case& c : cases) {
    std::uint16_t code = 0xFFFF;
    EXPECT_EQ(QxCodePageMap::unicodeToCode(c.unit, QxCodePage(c.id), code, c.fallback),
              c.result)
        << int(c.unit) << " " << c.id;
    if (c.result == eOk) {
      EXPECT_EQ(code, c.code) << int(c.unit) << " " << c.id;
    }
  }
  qxplatform::setSystemAnsiCodePage(1251);
  std::uint16_t code = 0;
  EXPECT_EQ(QxCodePageMap::unicodeToCode(u'\u0416', CP_ANSI_1252, code, true), eOk);
  EXPECT_EQ(code, 0xC6);
}

TEST(CodePageChars, UnicodeToCodeAnyPageFindsACodePageHoldingTheCharacter)
{
  struct Case {
    char16_t unit;
    int id;
    std::uint16_t code;
  } cases[] = {
      {u'\u0416', CP_ANSI_1252, 0xC6},   // 1251
      {u'\u3042', CP_ANSI_1252, 0x82A0}, // 932
      {u'\u4E2D', CP_ANSI_950, 0xA4A4},  // the code page asked for holds it
      {u'\u4E2D', CP_BIG5, 0xA4A4},
      {u'\u00E9', CP_ANSI_1252, 0xE9},
      {u'A', CP_ANSI_932, 'A'},
  };
  for (const Case& c : cases) {
    std::uint16_t code = 0;
    EXPECT_EQ(QxCodePageMap::unicodeToCodeAnyPage(c.unit, QxCodePage(c.id), code), eOk);
    EXPECT_EQ(code, c.code) << int(c.unit);
  }
  std::uint16_t code = 0;
  EXPECT_EQ(QxCodePageMap::unicodeToCodeAnyPage(u'\u0531', CP_ANSI_1252, code),
            eCodepageNotFound);
}

TEST(CodePageChars, LeadBytesAndSupport)
{
  EXPECT_TRUE(QxCodePageMap::isLeadByte(0x81, CP_ANSI_932));
  EXPECT_TRUE(QxCodePageMap::isLeadByte(0x81, CP_DOS932));
  EXPECT_FALSE(QxCodePageMap::isLeadByte(0xA1, CP_ANSI_932));
  EXPECT_TRUE(QxCodePageMap::isLeadByte(0xA4, CP_BIG5));
  EXPECT_TRUE(QxCodePageMap::isLeadByte(0x81, CP_ANSI_936));
  EXPECT_FALSE(QxCodePageMap::isLeadByte(0x81, CP_ANSI_1252));
  EXPECT_FALSE(QxCodePageMap::isLeadByte(0xC3, CP_UTF_8));
  EXPECT_FALSE(QxCodePageMap::isLeadByte(0x81, CP_SYSTEM));

  for (int id = 0; id <= CP_SYSTEM; ++id)
    EXPECT_TRUE(QxCodePageMap::isSupported(QxCodePage(id))) << id;
}

TEST_F(CodePageMap, SystemCodePageComesFromItsSource)
{
  EXPECT_EQ(toBytes(CP_SYSTEM, u"\u0416"), "\\U+0416");
  useSystemCodePage(CP_ANSI_1251);
  EXPECT_EQ(toBytes(CP_SYSTEM, u"\u0416"), "\xC6");
  EXPECT_EQ(toWide(CP_SYSTEM, "\xC6"), u"\u0416");
  useSystemCodePage(CP_ANSI_932);
  EXPECT_TRUE(QxCodePageMap::isLeadByte(0x81, CP_SYSTEM));
  EXPECT_EQ(toWide(CP_SYSTEM, "\x85\x40"), u"\\M+18540");
}

TEST_F(CodePageMap, FontNamesImplyCodePages)
{
  struct Case {
    std::u16string name;
    QxCodePage id;
  } cases[] = {
      {u"C:\\Fonts\\GBCBIG", CP_ANSI_936},   {u"/usr/share/fonts/chineset.shx", CP_ANSI_950},
      {u"whgtxt.shx", CP_ANSI_949},          {u"@extfont2.SHX", CP_ANSI_932},
      {u"txt.shx", CP_UNDEFINED},            {u"gbcbig.shp", CP_UNDEFINED},
      {u"dir.v2/gbcbig", CP_ANSI_936},       {u"", CP_UNDEFINED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QxCodePageMap::codePageFromFontName(wide(c.name)), c.id);
  EXPECT_EQ(bigFontDigit(QxString(u"GBCBIG.SHX")), 5);
  EXPECT_EQ(bigFontDigit(QxString(u"gbcbig")), -1);

  // Fonts added at run time come first; a digit of -1 ends their search.
  QxCodePageMap::addBigFont(QxString(u"mine.shx"), 4);
  QxCodePageMap::addBigFont(QxString(u"gbcbig.shx"), 2);
  EXPECT_EQ(QxCodePageMap::codePageFromFontName(QxString(u"MINE")), CP_ANSI_1361);
  EXPECT_EQ(bigFontDigit(QxString(u"gbcbig.shx")), 2);
  QxCodePageMap::addBigFont(QxString(u"stop.shx"), -1);
  QxCodePageMap::addBigFont(QxString(u"stop.shx"), 3);
  EXPECT_EQ(bigFontDigit(QxString(u"stop.shx")), -1);

  // Clearing the table forgets them.
  QxCodePageMap::clear();
  QxCodePageMap::init();
  EXPECT_EQ(bigFontDigit(QxString(u"mine.shx")), -1);
  EXPECT_EQ(bigFontDigit(QxString(u"gbcbig.shx")), 5);
}

TEST(CodePageFonts, RightToLeftCharsetsAndTextWeights)
{
  struct Case {
    char16_t ch;
    int charset;
  } cases[] = {{u'\u058F', 0}, {u'\u0590', 177}, {u'\u05FF', 177}, {u'\u0600', 178},
               {u'\u06FF', 178}, {u'\u0700', 0}, {u'A', 0}};
  for (const Case& c : cases)
    EXPECT_EQ(QxCodePageMap::rtlCharsetOf(c.ch), c.charset);

  EXPECT_EQ(QxCodePageMap::textWeight(QxString(u"AB")), 65.0 + 2 * 66.0);
  EXPECT_EQ(QxCodePageMap::textWeight(QxString(u"\uFFFF")), 65535.0);
  EXPECT_EQ(QxCodePageMap::textWeight(QxString()), 0.0);
  // Bytes count signed.
  EXPECT_EQ(QxCodePageMap::textWeightAnsi(QxAnsiString("A\xFF")), 65.0 - 2.0);
}

TEST_F(CodePageMap, ClearedTableAnswersSafelyUntilRebuilt)
{
  QxCodePageMap::clear();
  EXPECT_EQ(units(QxCodePageMap::name(CP_ANSI_1252)), u"");
  EXPECT_EQ(windowsCodePage(CP_ANSI_1252), 3u);
  char16_t ch = 0;
  EXPECT_EQ(charToUnicode(0x8D, CP_ANSI_1252, ch), eCodepageNotFound);
  std::uint16_t code = 0;
  EXPECT_EQ(QxCodePageMap::unicodeToCode(u'\u0416', CP_ANSI_1252, code, false),
            eCodepageNotFound);
  // The platform still converts through the ANSI code page.
  EXPECT_EQ(toWide(CP_ANSI_1252, "\xE9"), u"\u00E9");

  QxCodePageMap::init();
  EXPECT_EQ(windowsCodePage(CP_ANSI_1252), 1252u);
  QxCodePageMap::init(); // a second build changes nothing
  EXPECT_EQ(units(QxCodePageMap::name(CP_ANSI_1252)), u"ansi_1252");
}

TEST_F(CodePageMap, RowsLoadTheirCodePairsFromTheCodePageFile)
{
  // One pair for "ansi_936": the code 0x817F, which the platform rejects,
  // stands for U+0E01.
  const std::uint32_t offset = 40;
  std::string data(offset + 256, '\0');
  const unsigned char pairs[] = {1, 0, 0x7F, 0x81, 0x01, 0x0E};
  data.append(reinterpret_cast<const char*>(pairs), sizeof pairs);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx_codepage_pairs.bin";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);

  char16_t ch = 0;
  EXPECT_EQ(charToUnicode(0x817F, CP_ANSI_936, ch), eCodepageNotFound);
  QxCodePageMap::setFileOffset(CP_ANSI_936, offset);
  QxCodePageMap::setCodePageFile(QxString(path.c_str(), CP_UTF_8));
  EXPECT_EQ(charToUnicode(0x817F, CP_ANSI_936, ch), eCodepageNotFound); // no services
  QxCodePageMap::setCodePageFile(QxString());
  useSystemCodePage(CP_ANSI_1252);
  EXPECT_EQ(charToUnicode(0x817F, CP_ANSI_936, ch), eCodepageNotFound); // no file named

  QxCodePageMap::setCodePageFile(QxString(path.c_str(), CP_UTF_8));
  EXPECT_EQ(charToUnicode(0x817F, CP_ANSI_936, ch), eOk);
  EXPECT_EQ(ch, u'\u0E01');
  EXPECT_EQ(charToUnicode(0x81FF, CP_ANSI_936, ch), eCodepageNotFound);
  std::uint16_t code = 0;
  EXPECT_EQ(QxCodePageMap::unicodeToCode(u'\u0E01', CP_ANSI_936, code, false), eOk);
  EXPECT_EQ(code, 0x817F);
  EXPECT_EQ(toBytes(CP_ANSI_936, u"\u0E01"), "\x81\x7F");
  EXPECT_EQ(toWide(CP_ANSI_936, "\x81\x7F"), u"\u0E01");
  std::remove(path.c_str());
}

TEST_F(CodePageMap, ATruncatedCodePageFileLoadsNothing)
{
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx_codepage_short.bin";
  std::string data(8 + 256, '\0');
  data += "\x05";
  data += '\0'; // five pairs announced, none there
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  useSystemCodePage(CP_ANSI_1252);
  QxCodePageMap::setFileOffset(CP_ANSI_949, 8);
  char16_t ch = 0;
  QxCodePageMap::setCodePageFile(QxString((path + ".missing").c_str(), CP_UTF_8));
  EXPECT_EQ(charToUnicode(0x8140, CP_ANSI_949, ch), eCodepageNotFound);
  QxCodePageMap::setCodePageFile(QxString(path.c_str(), CP_UTF_8));
  EXPECT_EQ(charToUnicode(0x8140, CP_ANSI_949, ch), eCodepageNotFound);
  std::remove(path.c_str());
}

} // namespace

namespace {

TEST(CodePageThreads, ConversionsRunOnSeveralThreadsAtOnce)
{
  struct Case {
    QxCodePage codePage;
    std::u16string text;
  } cases[] = {
      {CP_ANSI_1252, u"Gr\u00FC\u00DFe \u20AC \u0416"},
      {CP_ANSI_932, u"\u3042\u3000\uFF76A"},
      {CP_ANSI_936, u"\u4E2D\u6587"},
      {CP_ANSI_1251, u"\u041F\u0440\u0438"},
  };
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&c, &failures] {
      for (int i = 0; i < 200; ++i) {
        const std::string bytes = toBytes(c.codePage, c.text);
        if (toWide(c.codePage, bytes) != c.text)
          ++failures;
      }
    });
  }
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(failures.load(), 0);
}

} // namespace
