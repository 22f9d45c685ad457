#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using votest::runVo2023;
using votest::TempDir;

TEST(VoUsage, TooFewArgumentsPrintUsageAndExit1)
{
  const std::vector<std::vector<std::string>> cases = {{}};
  for (const auto& args : cases) {
    TempDir dir;
    auto r = runVo2023(args, dir.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "usage: vo2023 <input file> <output file> <format> <parameters>\n");
    EXPECT_TRUE(r.files.empty());
  }
}
