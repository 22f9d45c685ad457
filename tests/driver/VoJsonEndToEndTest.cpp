#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using votest::runVo2023;
using votest::TempDir;
using votest::writeFile;

TEST(VoJsonEndToEnd, TheDocumentSetsParametersInCommandLineOrder)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "not a drawing");
  writeFile(dir.path() / "params.json",
            "{\n  \"General\": {\n    \"InputFile\": \"missing.dwg\",\n    \"QUIET\": true\n  }\n}\n");

  // The document names the input; without it the run would load plan.dwg.
  auto r = runVo2023({"-JSON=params.json"}, dir.path());
  EXPECT_EQ(r.exitCode, 102) << r.out;  // -666
  EXPECT_EQ(r.out, "Input File Does Not Exist: missing.dwg\n");

  // A later input name on the command line wins over the document's.
  r = runVo2023({"-JSON=params.json", "-I=plan.dwg", "-O=out.svg"}, dir.path());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_EQ(r.out.find("vo2023 "), std::string::npos) << r.out;  // quiet

  // Inline text works as well as a file.
  r = runVo2023({"plan.dwg", "out.svg", "-JSON={\"General\":{\"Q\":false}}"}, dir.path());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("vo2023 "), std::string::npos) << r.out;
}

TEST(VoJsonEndToEnd, InlineTextKeepsItsSlashesAndInvalidTextIsReported)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "not a drawing");

  // A slash inside inline JSON stays a slash: as a backslash it would be an
  // escape and the document would be lost.
  auto r = runVo2023({"plan.dwg", "out.svg", "-JSON={\"General\":{\"InputFile\":\"sub/missing.dwg\"}}"}, dir.path());
  EXPECT_EQ(r.exitCode, 102) << r.out;  // -666: the document's input name was taken
  EXPECT_NE(r.out.find("Input File Does Not Exist: sub"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("missing.dwg"), std::string::npos) << r.out;

  // A document that does not parse is ignored, and the run says so.
  r = runVo2023({"plan.dwg", "out.svg", "-JSON={\"General\":"}, dir.path());
  EXPECT_EQ(r.exitCode, 2) << r.out;  // the run goes on with plan.dwg
  EXPECT_NE(r.out.find("Invalid JSON Parameters Ignored: "), std::string::npos) << r.out;
}
