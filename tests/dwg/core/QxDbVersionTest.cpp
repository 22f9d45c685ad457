#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbLibraryInfo.h"
#include "dwg/core/QxDbVersion.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

namespace {

// Names read from files and the numbers they give.
struct ReadCase {
  const char* name;
  int number;
};

const ReadCase kReadCases[] = {
    {"AC1.2", 0},     {"AC1.40", 0},    {"AC1.50", 0},  {"AC2.10", 5},  {"AC2.21", 6},  {"AC2.22", 7},
    {"AC1001", 8},    {"AC1002", 9},    {"AC1003", 10}, {"AC1004", 11}, {"AC1005", 12}, {"AC1006", 13},
    {"AC1007", 14},   {"AC1008", 15},   {"AC1009", 16}, {"AC1010", 17}, {"AC1011", 18}, {"AC1012", 19},
    {"AC1013", 20},   {"AC1014", 21},   {"AC1500", 22}, {"AC1015", 23}, {"AC402b", 25}, {"AC1018", 25},
    {"AC701a", 26},   {"AC1021", 27},   {"AC1024", 29}, {"AC1027", 31}, {"AC1032", 33},
    // Not in the table: case matters, the name must end where the
    // table's does, and numbers only written are not read.
    {"ac1015", kQxDwgVersionUnknown}, {"AC1015x", kQxDwgVersionUnknown}, {"AC101", kQxDwgVersionUnknown},
    {"", kQxDwgVersionUnknown},       {"AC1019", kQxDwgVersionUnknown},  {"AC1.4", kQxDwgVersionUnknown},
};

TEST(QxDbVersion, NamesReadAsTheirNumbers)
{
  for (const ReadCase& c : kReadCases)
    EXPECT_EQ(qxDwgVersionFromName(c.name), c.number) << c.name;
  EXPECT_EQ(qxDwgVersionFromName(nullptr), kQxDwgVersionUnknown);
}

// Every number from -1 to 34 and the name written for it.
TEST(QxDbVersion, NumbersWriteTheirNames)
{
  const char* const written[] = {
      "",       "",       "",       "",       "",       "",       "",       "",       "",
      "AC1002", "AC1003", "AC1004", "",       "AC1006", "",       "",       "AC1009", "",
      "",       "AC1012", "AC1013", "AC1014", "AC1500", "AC1015", "AC1018", "AC1018", "AC701a",
      "AC1021", "",       "AC1024", "",       "AC1027", "",       "AC1032",
  };
  static_assert(sizeof(written) / sizeof(written[0]) == 34);
  for (int number = 0; number < 34; ++number)
    EXPECT_STREQ(qxDwgVersionName(number), written[number]) << number;
  for (int number : {-1, 34, kQxDwgVersionUnknown})
    EXPECT_STREQ(qxDwgVersionName(number), "") << number;
}

// A written name reads back as its number, except 24, which shares its
// name with 25.
TEST(QxDbVersion, WrittenNamesReadBack)
{
  for (int number = 9; number <= 33; ++number) {
    const char* name = qxDwgVersionName(number);
    if (*name) {
      EXPECT_EQ(qxDwgVersionFromName(name), number == 24 ? 25 : number) << name;
    }
  }
}

TEST(QxDbLibraryInfo, IdentifiesTheKit)
{
  QxDbLibraryInfo* info = qxdbGetLibraryInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, qxdbGetLibraryInfo());
  EXPECT_EQ(voText(info->libName()), u"TSN SDK");
  EXPECT_EQ(voText(info->libVersion()), u"23.02");
  EXPECT_EQ(voText(info->libVersion()), u"23.02");
  EXPECT_EQ(voText(info->companyName()), u"Tessaron");
  EXPECT_FALSE(info->legalNotice().isEmpty());
  EXPECT_EQ(voText(info->buildComments()), u"TSN SDK 23.2.0.0");
}

} // namespace
