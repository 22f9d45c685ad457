#include "driver/lib/VoServices.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoWinOps.h"
#include "runtime/core/QxAssert.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace vo;
using votest::TempDir;
using votest::writeFile;

namespace {

std::string backslashed(std::string path)
{
  for (char& ch : path)
    if (ch == '/')
      ch = '\\';
  return path;
}

QxString kitText(const std::string& text)
{
  return QxString(text.c_str(), CP_UTF_8);
}

// Feeds bytes from a text and tells what was left unread.
struct ByteSource {
  std::string bytes;
  std::size_t at = 0;
  int operator()() { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1; }
  std::string rest() const { return bytes.substr(at); }
};

} // namespace

TEST(VoServices, MessagesComeFromTheResultTable)
{
  MyServices& services = Services();
  EXPECT_EQ(voText(services.formatMessage(903)), u"null object id(s) found");
  EXPECT_EQ(voText(services.formatMessage(904)), u"Unknown message (code: 904)");
  EXPECT_EQ(voText(services.formatMsg(51)), u"No filename");
}

TEST(VoServices, FileQueriesTakeDriverPaths)
{
  TempDir dir;
  const std::string file = (dir.path() / "plan.dwg").string();
  writeFile(file, "12345");
  MyServices& services = Services();

  constexpr std::int64_t kAnySize = -2; // a folder's size is the system's affair
  struct Case {
    std::string path;
    bool accessible;
    std::int64_t size;
  };
  const Case cases[] = {
      {file, true, 5},
      {backslashed(file), true, 5},
      {dir.path().string(), false, kAnySize},
      {(dir.path() / "missing.dwg").string(), false, -1},
      {"rx:" + file, false, -1},
  };
  for (const Case& c : cases) {
    const QxString path = kitText(c.path);
    EXPECT_EQ(services.accessFile(path, kQxFileRead), c.accessible) << c.path;
    if (c.size != kAnySize) {
      EXPECT_EQ(services.getFileSize(path), c.size) << c.path;
    }
  }
  EXPECT_GT(services.getFileMTime(kitText(backslashed(file))), 0);
  EXPECT_GE(services.getFileCTime(kitText(backslashed(file))), 0);
  EXPECT_EQ(services.getFileMTime(kitText(file + ".missing")), -1);
  EXPECT_EQ(services.getFileCTime(kitText(file + ".missing")), -1);
}

TEST(VoServices, CreateFile)
{
  TempDir dir;
  const std::string file = (dir.path() / "out.bin").string();
  MyServices& services = Services();
  EXPECT_EQ(voThrownCode([&] { services.createFile(QxString(), kQxFileRead, 0x20, 3); }), eNoFileName);
  {
    QxStreamBufPtr stream = services.createFile(kitText(backslashed(file)), kQxFileWrite, 0x10, 2);
    ASSERT_TRUE(stream.get());
    stream->putBytes("abc", 3);
  }
  QxStreamBufPtr stream = services.createFile(kitText(backslashed(file)), kQxFileRead, 0x20, 3);
  ASSERT_TRUE(stream.get());
  EXPECT_EQ(stream->length(), 3u);
  EXPECT_EQ(voThrownCode([&] { services.createFile(kitText(file + ".missing"), kQxFileRead, 0x20, 3); }),
            eFileNotFound);
  // Opening for writing an existing file as a new one is refused.
  EXPECT_NE(voThrownCode([&] { services.createFile(kitText(file), kQxFileWrite, 0x10, 1); }), -1);
}

TEST(VoServices, ReplyReading)
{
  struct Case {
    std::string input, reply, rest;
  };
  const Case cases[] = {
      // Nine characters are taken, one more is consumed, the rest stays.
      {"abcdefghijk\nnext", "abcdefghi", "k\nnext"},
      {"abcdefghi\nnext", "abcdefghi", "next"},
      {"pw\nnext", "pw", "next"},
      {"\nnext", "", "next"},
      {"", "", ""},
      {"tail", "tail", ""},
      // A character is what the reply counts, whatever its bytes.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9!", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "!"},
  };
  for (const Case& c : cases) {
    ByteSource source{c.input};
    const QxString reply = ReadReply([&source] { return source(); }, kPasswordLength);
    EXPECT_EQ(voText(reply), voText(kitText(c.reply))) << c.input;
    EXPECT_EQ(source.rest(), c.rest) << c.input;
  }
  EXPECT_EQ(voText(PasswordFromReply(u"secret\u00e9")), u"SECRET\u00c9");
}

TEST(VoServices, PasswordPromptDoesNotWaitWithoutATerminal)
{
  // Standard input from a file that would answer if it were read.
  TempDir dir;
  const std::string answer = (dir.path() / "answer.txt").string();
  writeFile(answer, "secret\n");
  const int saved = ::dup(STDIN_FILENO);
  const int file = ::open(answer.c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  ::dup2(file, STDIN_FILENO);
  ::close(file);

  QxString password(u"stale");
  testing::internal::CaptureStdout();
  const bool given = Services().PromptPassword(u"plan.dwg", password);
  const std::string printed = testing::internal::GetCapturedStdout();
  const off_t consumed = ::lseek(STDIN_FILENO, 0, SEEK_CUR);

  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_FALSE(given);
  EXPECT_TRUE(password.isEmpty());
  EXPECT_EQ(printed, "");
  EXPECT_EQ(consumed, 0);
}

TEST(VoServices, ProgressMeterStartIsPrintedUnlessQuiet)
{
  HostProgressMeter& meter = *Services().progressMeter();
  const bool savedQuiet = meter.quiet;
  meter.quiet = false;
  testing::internal::CaptureStdout();
  meter.start(u"Loading");
  meter.step();
  meter.setLimit(10);
  meter.stop();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "------- Started Loading\n");

  meter.quiet = true;
  testing::internal::CaptureStdout();
  meter.start(u"Loading");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  meter.quiet = savedQuiet;
}

TEST(VoServices, AssertCallbackPrintsOnlyWithTheDebugSwitch)
{
  const bool saved = DebugSwitch();
  SetDebugSwitch(false);
  testing::internal::CaptureStdout();
  AssertCallback("x > 0", "plan.cpp", 12);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  SetDebugSwitch(true);
  testing::internal::CaptureStdout();
  AssertCallback("x > 0", "plan.cpp", 12);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nAssertion Failed: x > 0\nfile: plan.cpp\nline: 12\n");
  SetDebugSwitch(saved);
}

TEST(VoServices, OneObjectThatIsNeverCounted)
{
  MyServices& services = Services();
  EXPECT_EQ(&services, &Services());
  services.addReference();
  services.releaseReference();
  EXPECT_EQ(services.referenceCount(), 1);
}

TEST(VoServices, FindFileUsesTheFolderLists)
{
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "refs");
  writeFile(dir.path() / "refs" / "xref.dwg", "x");
  FileSearch& search = Services().fileSearch();
  search.SetXPath(kitText((dir.path() / "refs").string()));
  const QxString found = Services().findFile(u"C:\\elsewhere\\xref", nullptr, 0);
  EXPECT_EQ(OsPath(found), (dir.path() / "refs" / "xref.dwg").string());
  search.SetXPath(QxString());
}

TEST(VoServices, KitStartRunsWithTheServicesObject)
{
  if (qxSystemServices())
    GTEST_SKIP() << "the runtime was started by another test";
  HostProgressMeter& meter = *Services().progressMeter();
  const bool savedQuiet = meter.quiet;
  meter.quiet = false;
  ASSERT_TRUE(StartKit());
  EXPECT_EQ(qxSystemServices(), static_cast<QxRxSystemServices*>(&Services()));
  EXPECT_TRUE(meter.quiet);
  // Kit messages are worded by the driver's services.
  EXPECT_EQ(voText(qxFormatResultMessage(904)), u"Unknown message (code: 904)");

  const bool savedDebug = DebugSwitch();
  SetDebugSwitch(true);
  testing::internal::CaptureStdout();
  qxAssert("ready", "kit.cpp", 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nAssertion Failed: ready\nfile: kit.cpp\nline: 7\n");
  SetDebugSwitch(savedDebug);

  StopKit();
  EXPECT_EQ(qxSystemServices(), nullptr);
  qxSetAssertHandler(nullptr);
  meter.quiet = savedQuiet;
}
