#include "driver/lib/VoMessages.h"

#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>

using namespace vo;
using votest::readFile;
using votest::TempDir;

namespace {

// The printers keep process-wide switches; each test leaves them off.
class VoMessagesTest : public testing::Test {
protected:
  void TearDown() override
  {
    SetDebugSwitch(false);
    SetVerboseSwitch(false);
    CloseCriticalErrorsLog();
    SetLogFolder(QxString(u".\\"));
  }
};

// True when `line` is an asctime stamp ("Wed Dec 16 20:38:10 2026"
// without its newline), two blanks and `rest`.
bool isStampedLine(const std::string& line, const std::string& rest)
{
  if (line.size() != 26 + rest.size() || line.substr(24) != "  " + rest)
    return false;
  const std::string pattern = "Aaa Aaa _9 99:99:99 9999";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    const bool ok = pattern[i] == 'A' || pattern[i] == 'a' ? std::isalpha(ch) != 0
                    : pattern[i] == '9'                      ? std::isdigit(ch) != 0
                    : pattern[i] == '_'                      ? ch == ' ' || std::isdigit(ch)
                                                             : ch == static_cast<unsigned char>(pattern[i]);
    if (!ok)
      return false;
  }
  return true;
}

} // namespace

TEST_F(VoMessagesTest, ShowMessagePrintsEachLineOnceUnlessDebugging)
{
  EXPECT_EQ(voPrinted([] {
              ShowMessage("once-a");
              ShowMessage("once-a");
            }),
            "once-a\n");
  SetDebugSwitch(true);
  EXPECT_EQ(voPrinted([] {
              ShowMessage("once-b");
              ShowMessage("once-b");
            }),
            "once-b\nonce-b\n");
  // Lines shown while debugging were not recorded.
  SetDebugSwitch(false);
  EXPECT_EQ(voPrinted([] { ShowMessage("once-b"); }), "once-b\n");
  EXPECT_EQ(voPrinted([] { ShowMessage("once-b"); }), "");
}

TEST_F(VoMessagesTest, ValuesAreComposedAfterAColon)
{
  struct Case {
    std::function<void()> show;
    std::string line;
  };
  const Case cases[] = {
      {[] { ShowMessage("int", std::int32_t(-7)); }, "int: -7\n"},
      {[] { ShowMessage("int64", std::int64_t(12345678901LL)); }, "int64: 12345678901\n"},
      {[] { ShowMessage("double", 2.5); }, "double: 2.5\n"},
      {[] { ShowMessage("third", 1.0 / 3.0); }, "third: 0.333333\n"},
      {[] { ShowMessage("big", 1e20); }, "big: 1e+20\n"},
      {[] { ShowMessage("text", std::string("a b")); }, "text: a b\n"},
      {[] { ShowOnce("kit", QxString(u"caf\u00E9")); }, "kit: caf\xC3\xA9\n"},
      {[] { ShowOnce("ansi", QxAnsiString("plain")); }, "ansi: plain\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voPrinted(c.show), c.line);
}

TEST_F(VoMessagesTest, OncePrintersShareTheirRecord)
{
  EXPECT_EQ(voPrinted([] { ShowMessage("Output File", std::string("shared.svg")); }),
            "Output File: shared.svg\n");
  EXPECT_EQ(voPrinted([] { ShowOnce("Output File", QxString(u"shared.svg")); }), "");
  // ShowOnce ignores the debug switch.
  SetDebugSwitch(true);
  EXPECT_EQ(voPrinted([] {
              ShowOnce("debug-once", QxString(u"x"));
              ShowOnce("debug-once", QxString(u"x"));
            }),
            "debug-once: x\n");
}

TEST_F(VoMessagesTest, VerboseTracesNeedTheSwitchAndRepeat)
{
  EXPECT_EQ(voPrinted([] { ShowVerbose("trace"); }), "");
  SetVerboseSwitch(true);
  EXPECT_EQ(voPrinted([] {
              ShowVerbose("trace");
              ShowVerbose("trace");
              ShowVerbose("Parameter #", std::int32_t(2));
              ShowVerbose("s", std::string("t"));
              ShowVerbose("a", QxAnsiString("b"));
              ShowVerbose("q", QxString(u"r"));
            }),
            "trace\ntrace\nParameter #: 2\ns: t\na: b\nq: r\n");
  // Verbose lines are not recorded for the once-printers.
  EXPECT_EQ(voPrinted([] { ShowMessage("trace"); }), "trace\n");
}

TEST_F(VoMessagesTest, CriticalErrorsGoToTheLogAndTheConsole)
{
  TempDir dir;
  SetLogFolder(QxString((dir.path().string() + "/").c_str()));
  const std::string out = voPrinted([] {
    EXPECT_FALSE(LogCriticalError("Input File Does Not Exist", QxString(u"in.dwg")));
    EXPECT_FALSE(LogCriticalError("Two\nlines", QxAnsiString("")));
  });
  EXPECT_EQ(out, "Input File Does Not Exist: in.dwg\nTwo\nlines: \n");
  CloseCriticalErrorsLog();
  const std::string log = readFile(dir.path() / "critical_errors.log");
  std::istringstream lines(log);
  std::string first, second, more;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_TRUE(isStampedLine(first, "Input File Does Not Exist - in.dwg")) << first;
  EXPECT_TRUE(isStampedLine(second, "Twolines")) << second;
  EXPECT_FALSE(std::getline(lines, more));

  // A closed log is reopened for appending.
  voPrinted([] { LogCriticalError("Later", QxString(u"x")); });
  CloseCriticalErrorsLog();
  EXPECT_EQ(readFile(dir.path() / "critical_errors.log").substr(log.size()).find("  Later - x\n"), 24u);
}

TEST_F(VoMessagesTest, LogFolderIsWrittenWithEitherSeparator)
{
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  std::string folder = (dir.path() / "sub").string() + "/";
  for (char& ch : folder)
    if (ch == '/')
      ch = '\\';
  struct Case {
    std::string folder;
    std::filesystem::path log;
  };
  const Case cases[] = {
      {folder, dir.path() / "sub" / "critical_errors.log"},
      {(dir.path() / "sub").string() + "/", dir.path() / "sub" / "critical_errors.log"},
      // A folder text without its separator is cut after its last one.
      {(dir.path() / "sub").string(), dir.path() / "critical_errors.log"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(c.log);
    SetLogFolder(QxString(c.folder.c_str()));
    voPrinted([] { LogCriticalError("where", QxString(u"")); });
    CloseCriticalErrorsLog();
    EXPECT_TRUE(std::filesystem::exists(c.log)) << c.folder;
  }
}

TEST_F(VoMessagesTest, AnUnopenableLogSuppressesTheMessage)
{
  TempDir dir;
  const std::string folder = (dir.path() / "missing").string() + "/";
  SetLogFolder(QxString(folder.c_str()));
  std::string expectedPath = folder + "critical_errors.log";
  for (char& ch : expectedPath)
    if (ch == '/')
      ch = '\\';
  const std::string out = voPrinted([] {
    EXPECT_TRUE(LogCriticalError("Lost", QxString(u"in.dwg")));
    EXPECT_TRUE(LogCriticalError("Lost again", QxString(u"in.dwg")));
  });
  EXPECT_EQ(out, "Unable to open Critical Errors Log: " + expectedPath + "\n");
}
