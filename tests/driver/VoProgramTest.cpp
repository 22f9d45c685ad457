#include "driver/lib/VoProgram.h"

#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using namespace vo;

TEST(VoProgram, LogFileNames)
{
  struct Case {
    const char* given;
    const char* output;
    const char* input;
    const char* log;
  };
  const Case cases[] = {
      {"", "out.svg", "in.dwg", "out.log"},
      {"", "out", "in.dwg", "out.log"},
      {"", "C:\\a.b\\out", "in.dwg", "C:\\a.b\\out.log"},
      {"", "/tmp/a.b/out", "in.dwg", "/tmp/a.b/out.log"},
      {"run.txt", "out.svg", "in.dwg", "run.log"},
      {"", "", "C:\\in\\plan.dwg", "C:\\in\\plan.log"},
      {"", "plan.svg.svg", "in.dwg", "plan.log.log"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToUtf8(LogFileNameFor(FromUtf8(c.given), FromUtf8(c.output), FromUtf8(c.input))), c.log)
        << c.output;
}

TEST(VoProgram, SameFile)
{
  votest::TempDir dir;
  votest::writeFile(dir.path() / "a.dxf", "x");
  const std::string a = (dir.path() / "a.dxf").string();
  const std::string other = (dir.path() / "b.dxf").string();
  std::string backslashed = a;
  for (char& ch : backslashed)
    if (ch == '/')
      ch = '\\';
  EXPECT_TRUE(SameFile(FromUtf8(a), FromUtf8(a)));
  EXPECT_TRUE(SameFile(FromUtf8(a), FromUtf8(backslashed)));
  EXPECT_TRUE(SameFile(FromUtf8(a), FromUtf8((dir.path() / "." / "a.dxf").string())));
  EXPECT_FALSE(SameFile(FromUtf8(a), FromUtf8(other)));
  EXPECT_TRUE(SameFile(FromUtf8(other), FromUtf8(other)));  // the same name, existing or not
  EXPECT_FALSE(SameFile(QxString(), QxString()));
}
