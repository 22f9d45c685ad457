#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using votest::runVo2023;
using votest::TempDir;
using votest::writeFile;

namespace {

// Index of `text` in `out` at or after `from`; npos when missing.
std::size_t after(const std::string& out, const std::string& text, std::size_t from)
{
  return from == std::string::npos ? std::string::npos : out.find(text, from);
}

} // namespace

// The converter is set up from the parameters before it tries the input,
// inside a started kit that is stopped at the end.
TEST(VoConverterEndToEnd, SetUpTracesComeBeforeLoadingAndTheKitStops)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  const auto r = runVo2023({"plan.dwg", "out.png", "-VERBOSE", "-CTB=mono.ctb", "-DPI=150"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  std::size_t at = r.out.find("CTB File Name: mono.ctb\n");
  at = after(r.out, "Output Name: out.png\n", at);
  at = after(r.out, "DPI: 150\n", at);
  at = after(r.out, "File Not Successfully Imported: plan.dwg\n", at);
  at = after(r.out, "Close GS Library\nClose VN Library\n", at);
  at = after(r.out, "\nElapsed Time: ", at);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.signal, 0);
}

TEST(VoConverterEndToEnd, LogFileReceivesTheConverterOutputOnly)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  const auto r = runVo2023({"plan.dwg", "out.svg", "-LOG=run.txt", "-VERBOSE"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  ASSERT_EQ(r.files.count("run.log"), 1u);
  const std::string& log = r.files.at("run.log");
  // The log opens first, so the set-up's own traces are in it too.
  EXPECT_EQ(log.rfind("Output Name: out.svg\n", 0), 0u) << log;
  EXPECT_NE(log.find("File Not Successfully Imported: plan.dwg\n"), std::string::npos) << log;
  EXPECT_EQ(r.out.find("File Not Successfully Imported"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Output Name"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Close VN Library\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Elapsed Time: "), std::string::npos) << r.out;
}

// A log name that comes out as the input's name leaves the input alone.
TEST(VoConverterEndToEnd, TheLogNeverOverwritesTheInput)
{
  struct Case {
    std::vector<std::string> args;
  } const cases[] = {
      {{"plan.log", "plan.svg", "-LOG"}},
      {{"plan.log", "out.svg", "-LOG=plan.txt"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path() / "plan.log", "the drawing");
    const auto r = runVo2023(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 2) << c.args[2];
    EXPECT_EQ(r.files.count("plan.log"), 0u) << c.args[2];  // unchanged
    EXPECT_EQ(votest::readFile(dir.path() / "plan.log"), "the drawing");
    EXPECT_NE(r.out.find("Log File would overwrite the Input, not opened: plan.log\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("File Not Successfully Imported: plan.log\n"), std::string::npos) << r.out;
  }
}
