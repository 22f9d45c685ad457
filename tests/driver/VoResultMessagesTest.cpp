#include "driver/lib/VoResultMessages.h"

#include "runtime/core/QxResult.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

using namespace vo;

TEST(VoResultMessages, TextsOfCodesAsTheTableHoldsThem)
{
  struct Case {
    std::uint32_t code;
    std::u16string text;
  };
  const Case cases[] = {
      {0, u"No error"},
      {45, u"End of oject"},
      // Texts keep their trailing blanks.
      {345, u"DirectoryFull              "},
      {366, u"HttpProxyAuthorizationRequired "},
      {392, u"UserCancelledTransfer          "},
      {393, u"Valid URL"},
      {448, u"Hidden Layer not allowed"},
      {450, u"Invalid database type"},
      // Without arguments a format comes back unfilled.
      {504, u"%d objects audited"},
      {852, u"Error unloading module \"%ls\"\nQxError: %ls"},
      {903, u"null object id(s) found"},
      // Codes without a text.
      {449, u"Unknown message (code: 449)"},
      {904, u"Unknown message (code: 904)"},
      {100000, u"Unknown message (code: 100000)"},
      {0xFFFFFFFFu, u"Unknown message (code: -1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(voText(ResultMessageText(c.code)), c.text);
  }
}

TEST(VoResultMessages, TableTextIsTheKitsOwn)
{
  EXPECT_EQ(ResultMessageCount, std::uint32_t(kQxResultTableSize));
  for (std::uint32_t code = 0; code < ResultMessageCount + 2; ++code)
    EXPECT_EQ(ResultMessageTableText(code), code < ResultMessageCount ? qxResultTableText(int(code)) : nullptr)
        << code;
  EXPECT_EQ(ResultMessageTableText(449), nullptr);
  EXPECT_EQ(ResultMessageTableText(0xFFFFFFFFu), nullptr);
}

TEST(VoResultMessages, ArgumentsFillTheFormats)
{
  EXPECT_EQ(voText(ResultMessageFormat(452, u"Acme CSP")),
            u"The cryptography service provider \"Acme CSP\" used to protect this drawing is not installed on "
            u"this computer");
  EXPECT_EQ(voText(ResultMessageFormat(505, 7, 3)), u"Total errors found during audit 7, fixed 3");
  EXPECT_EQ(voText(ResultMessageFormat(545, 0.5, 2.0)), u"Not 0.5..2");
  EXPECT_EQ(voText(ResultMessageFormat(562, 255u)), u"Set to 0xff");
  EXPECT_EQ(voText(ResultMessageFormat(761, 1.5)), u"Ratio 1.500000");
  EXPECT_EQ(voText(ResultMessageFormat(781, u"Header", 0x1A2Bu)), u"Header address 00001A2B");
  // In a wide format "%s" takes a wide text too.
  EXPECT_EQ(voText(ResultMessageFormat(871, u"plan.dwg")), u"Loading from plan.dwg ...");
  EXPECT_EQ(voText(ResultMessageFormat(890, u"no edges")), u"Modeling operation error:\nno edges");
}

TEST(VoResultMessages, UnknownCodesIgnoreTheirArguments)
{
  // The unknown message takes the code, never the caller's arguments.
  EXPECT_EQ(voText(ResultMessageFormat(904, u"text", 42)), u"Unknown message (code: 904)");
  EXPECT_EQ(voText(ResultMessageFormat(449, 1.5)), u"Unknown message (code: 449)");
}
