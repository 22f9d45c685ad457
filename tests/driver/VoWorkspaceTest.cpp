#include "driver/lib/VoWorkspace.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using namespace vo;
using votest::TempDir;
using votest::writeFile;

namespace {

struct Outcome {
  bool result;
  std::string xrefPath;
  std::string printed;
};

Outcome readWorkspace(const std::string& contents, const std::string& server,
                      const std::string& xrefPath = "", bool verbose = false)
{
  TempDir dir;
  const auto file = dir.path() / "site.wks";
  writeFile(file, contents);
  ConversionParameters p;
  p.WorkspaceFile = FromUtf8(file.string());
  p.ServerPath = FromUtf8(server);
  p.XrefPath = FromUtf8(xrefPath);
  SetVerboseSwitch(verbose);
  testing::internal::CaptureStdout();
  const bool result = ReadWorkspaceFile(p);
  Outcome outcome{result, ToUtf8(p.XrefPath), testing::internal::GetCapturedStdout()};
  SetVerboseSwitch(false);
  return outcome;
}

} // namespace

TEST(VoWorkspace, FoldersAreAppendedToTheReferencePath)
{
  struct Case {
    std::string contents, server, xrefPath, expected;
  };
  const Case cases[] = {
      {"MS_RFDIR > P:\\refs\\\n", "", "", ";P:\\refs\\"},
      {"MS_RFDIR > (your server path)\\dwg\\\n", "\\\\srv\\share", "", ";\\\\srv\\share\\dwg\\"},
      {"MS_RFDIR > (your server path)\\dwg\\", "/srv/share/", "X", "X;/srv/share/dwg\\"},
      {"  MS_RFDIR > A\\  \r\n\n\n   # MS_RFDIR > skipped\nnothing here\nMS_RFDIR > B\\\n", "", "", ";A\\;B\\"},
      {"Label MS_RFDIR > C:\\x\\\n", "", "", ";Label C:\\x\\"},
      {"MS_RFDIR >no blank\n", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const Outcome o = readWorkspace(c.contents, c.server, c.xrefPath);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.xrefPath, c.expected) << c.contents;
  }
}

TEST(VoWorkspace, MessagesAndFailures)
{
  const Outcome noServer = readWorkspace("MS_RFDIR > (your server path)\\dwg\\\nMS_RFDIR > D\\\n", "");
  EXPECT_TRUE(noServer.result);
  EXPECT_EQ(noServer.xrefPath, ";D\\");
  EXPECT_TRUE(noServer.printed == "Server Path Not Defined\n" || noServer.printed.empty()) << noServer.printed;

  const Outcome verbose = readWorkspace("MS_RFDIR > E\\\n", "", "", true);
  EXPECT_NE(verbose.printed.find("Add to XREF Path: E\\\n"), std::string::npos) << verbose.printed;

  ConversionParameters p;
  EXPECT_FALSE(ReadWorkspaceFile(p));
  TempDir dir;
  p.WorkspaceFile = FromUtf8((dir.path() / "missing.wks").string());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadWorkspaceFile(p));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error Opening Workspace File: " + (dir.path() / "missing.wks").string() + "\n");
  EXPECT_TRUE(p.XrefPath.isEmpty());
}
