#include "runtime/core/QxResult.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResultTable, KnownCodesHaveNamesAndTexts)
{
  struct Case {
    int code;
    const char* name;
    std::u16string text;
  } cases[] = {
      {0, "eOk", u"No error"},
      {5, "eInvalidInput", u"Invalid input"},
      {28, "eInvalidIndex", u"Invalid index"},
      {46, "eEndOfFile", u"Unexpected end of file"},
      {255, nullptr, u"Not initialized yet"},
      {313, nullptr, u"Extended error"},
      {345, "eInternetDirectoryFull", u"DirectoryFull              "},
      {500, nullptr, u"Layout%d"},
      {903, nullptr, u"null object id(s) found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_NE(qxResultTableText(c.code), nullptr);
    EXPECT_EQ(std::u16string(qxResultTableText(c.code)), c.text);
    if (c.name) {
      EXPECT_STREQ(qxResultName(c.code), c.name);
    }
  }
  EXPECT_EQ(eInvalidIndex, 28);
  EXPECT_EQ(eEndOfFile, 46);
}

TEST(ResultTable, CodesWithoutText)
{
  for (int code : {-1, 449, 904, 100000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(qxResultTableText(code), nullptr);
    EXPECT_EQ(qxResultName(code), nullptr);
  }
  EXPECT_EQ(qxResultName(500), nullptr);
}

TEST(ResultTable, EveryOtherCodeBelow904HasText)
{
  for (int code = 0; code < kQxResultTableSize; ++code) {
    if (code == 449)
      continue;
    EXPECT_NE(qxResultTableText(code), nullptr) << code;
    if (code < 500) {
      EXPECT_NE(qxResultName(code), nullptr) << code;
    }
  }
}

#include "runtime/core/QxError.h"

TEST(Error, CarriesItsCodeAndSharesItWithCopies)
{
  try {
    throw QxError_InvalidIndex();
  } catch (const QxError& e) {
    QxError copy = e;
    EXPECT_EQ(copy.code(), eInvalidIndex);
  }
  EXPECT_EQ(QxError_InvalidKey().code(), eInvalidKey);
  EXPECT_EQ(QxError(eOutOfMemory).code(), 9);
}
