#include "driver/lib/VoHelp.h"

#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace vo;
using votest::runVo2023;
using votest::TempDir;

namespace {

std::vector<std::string> helpLines()
{
  testing::internal::CaptureStdout();
  PrintParameterHelp();
  std::istringstream text(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line)
{
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line)
      return i;
  return lines.size();
}

} // namespace

TEST(VoHelp, TableShape)
{
  ASSERT_GT(ParameterHelpRowCount, 0u);
  std::size_t titles = 0;
  for (std::size_t i = 0; i < ParameterHelpRowCount; ++i) {
    const ParameterHelpRow& row = ParameterHelpTable[i];
    EXPECT_EQ(std::string(row.flag).size(), 3u) << row.name;
    EXPECT_LT(std::string(row.name).size(), 19u) << row.name;
    if (row.name[0] == '\0') {
      ++titles;
      EXPECT_STREQ(row.flag, "   ");
    }
  }
  EXPECT_EQ(titles, 14u);
  EXPECT_STREQ(ParameterHelpTable[0].name, "");
  EXPECT_STREQ(ParameterHelpTable[ParameterHelpRowCount - 1].name, "Z");
}

TEST(VoHelp, RowsPrintInColumns)
{
  const std::vector<std::string> lines = helpLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(24, ' ') + "Parameters");
  EXPECT_EQ(lines[1], std::string(75, '='));
  const std::string pad24(24, ' ');
  const std::string expected[] = {
      "I" + std::string(18, ' ') + "   " + "  " + "Input File",
      "JPG" + std::string(16, ' ') + "*R   Alias for JPEG Output (-F=JPG)",
      "DENY=ED" + std::string(12, ' ') + "     Prevent PDF Editing",
      "VN=*LAYOUTSONLY*" + std::string(3, ' ') + "     Only convert all layouts (no paperspace view)",
      "AU[TOTRIM]" + std::string(9, ' ') + "*R   Trim Whitespace from Raster Image",
      "BW" + std::string(17, ' ') + "     Force to Black & White ",
      pad24 + "                  5:MM  6:CM  7:Metres)",
      pad24 + "For raster output, margin value is pixel width",
  };
  for (const std::string& line : expected)
    EXPECT_LT(indexOf(lines, line), lines.size()) << line;

  // A section title follows an empty line and is underlined to its length.
  const std::size_t title = indexOf(lines, pad24 + "Input/Output Parameters");
  ASSERT_LT(title + 1, lines.size());
  EXPECT_EQ(lines[title - 1], "");
  EXPECT_EQ(lines[title + 1], pad24 + std::string(23, '-'));

  // "5:MM" lines up under "1:Inch".
  const std::size_t units = indexOf(lines, pad24 + "                  5:MM  6:CM  7:Metres)");
  ASSERT_LT(units, lines.size());
  EXPECT_EQ(lines[units - 1].find("1:Inch"), lines[units].find("5:MM"));

  // Z ends the rows with two empty lines; the notices follow.
  const std::size_t z = indexOf(lines, "Z" + std::string(18, ' ') + "     Reset All Parameters");
  ASSERT_LT(z + 5, lines.size());
  EXPECT_EQ(lines[z + 1], "");
  EXPECT_EQ(lines[z + 2], "");
  EXPECT_EQ(lines[z + 3], "");
  EXPECT_EQ(lines[z + 4], std::string(28, ' ') + "License Notices");
  EXPECT_EQ(lines[z + 5], std::string(75, '='));
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[lines.size() - 2], std::string(75, '='));
}

TEST(VoHelp, EveryOptionRowIsPrintedOnce)
{
  const std::vector<std::string> lines = helpLines();
  std::size_t rows = 0;
  for (std::size_t i = 0; i < ParameterHelpRowCount; ++i) {
    const ParameterHelpRow& row = ParameterHelpTable[i];
    if (row.name[0] != '\0' && row.name[0] != ' ')
      ++rows;
  }
  std::size_t optionLines = 0;
  for (const std::string& line : lines)
    if (line.size() > 24 && line[0] != ' ' && line[19] != '=' && line.substr(22, 2) == "  ")
      ++optionLines;
  EXPECT_EQ(optionLines, rows);
}

TEST(VoHelp, HelpOptionsOnTheCommandLine)
{
  struct Case {
    std::vector<std::string> args;
    int helps;  // how many times the help is printed
    int exitCode;
  };
  const Case cases[] = {
      {{"-?"}, 1, 0},
      {{"-?", "-?"}, 2, 0},
      {{"-?", "\xE2\x80\x93?"}, 2, 0},  // an en dash works like "-"
      {{"-?", "/?"}, 1, 0},               // a bare "/" word is the value of the one before
      {{"/?"}, 0, 102},                   // as the first argument it names the input
  };
  testing::internal::CaptureStdout();
  PrintParameterHelp();
  const std::string help = testing::internal::GetCapturedStdout();
  for (const Case& c : cases) {
    TempDir dir;
    auto r = runVo2023(c.args, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    std::string expected;
    for (int i = 0; i < c.helps; ++i)
      expected += help;
    if (c.helps > 0) {
      EXPECT_EQ(r.out, expected);
      EXPECT_TRUE(r.files.empty());
    } else {
      EXPECT_EQ(r.out.find("License Notices"), std::string::npos);
    }
  }
}
