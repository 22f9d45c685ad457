#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using votest::readFile;
using votest::runVo2023;
using votest::TempDir;
using votest::writeFile;

namespace fs = std::filesystem;

namespace {

// The asctime stamp of a log line is 24 characters and two blanks.
std::string withoutStamp(const std::string& line)
{
  return line.size() > 26 ? line.substr(26) : line;
}

bool endsWith(const std::string& text, const std::string& tail)
{
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(VoRunEndToEnd, MissingInputIsLoggedInTheOutputFolder)
{
  struct Case {
    std::vector<std::string> args;
    std::string log;  // where critical_errors.log lands
    std::string name;
  };
  const Case cases[] = {
      {{"missing.dwg", "out.svg"}, "critical_errors.log", "missing.dwg"},
      {{"missing.dwg"}, "critical_errors.log", "missing.dwg"},
      {{"missing.dwg", "sub/out.svg"}, "sub/critical_errors.log", "missing.dwg"},
      {{"\"missing.dwg\"", "out.svg", "-png"}, "critical_errors.log", "missing.dwg"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    const auto r = runVo2023(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 102) << c.args[0];  // -666
    EXPECT_EQ(r.out, "Input File Does Not Exist: " + c.name + "\n");
    ASSERT_EQ(r.files.size(), 1u);
    ASSERT_EQ(r.files.count(c.log), 1u) << c.log;
    EXPECT_EQ(withoutStamp(r.files.at(c.log)), "Input File Does Not Exist - " + c.name + "\n");
  }
}

TEST(VoRunEndToEnd, AnInputThatCannotBeLoadedFailsWithExit2)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "not a drawing");
  const auto r = runVo2023({"plan.dwg", "out.svg"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("File Not Successfully Imported: plan.dwg\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nElapsed Time: "), std::string::npos) << r.out;
  EXPECT_TRUE(endsWith(r.out, " seconds\n")) << r.out;
  EXPECT_EQ(r.out.find("Done."), std::string::npos);
  ASSERT_EQ(r.files.count("critical_errors.log"), 1u);
  EXPECT_EQ(withoutStamp(r.files.at("critical_errors.log")), "File Not Successfully Imported - plan.dwg\n");
  EXPECT_EQ(r.files.count("out.svg"), 0u);
}

TEST(VoRunEndToEnd, VerboseTracesTheArgumentsAndTheEnd)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  const auto r = runVo2023({"plan.dwg", "out.svg", "-VERBOSE"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Parameter #1: plan.dwg\nParameter #2: out.svg\nParameter #3: -VERBOSE\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Close GS Library\nClose VN Library\n"), std::string::npos);
  EXPECT_TRUE(endsWith(r.out, " seconds\n\nDone.\n\n")) << r.out;
}

TEST(VoRunEndToEnd, QuietLeavesOutTheBannerOnly)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  const auto loud = runVo2023({"plan.dwg", "out.svg"}, dir.path());
  const auto quiet = runVo2023({"plan.dwg", "out.svg", "-Q"}, dir.path());
  EXPECT_NE(loud.out.find("vo2023 64-bit  V23.02.77\n"), std::string::npos);
  EXPECT_EQ(quiet.out.find("vo2023 64-bit"), std::string::npos);
  EXPECT_NE(quiet.out.find("Elapsed Time: "), std::string::npos);
}

TEST(VoRunEndToEnd, TheOutputNeverOverwritesTheInput)
{
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{"plan.dxf", "-F=DXF"}, "plan.dxf"},
      {{"plan.dxf", "plan.dxf"}, "plan.dxf"},
      {{"plan.dxf", "./plan.dxf"}, ".\\plan.dxf"},
      {{"plan.dxf", "-O=sub/../plan.dxf"}, "sub\\..\\plan.dxf"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    writeFile(dir.path() / "plan.dxf", "the input");
    const auto r = runVo2023(c.args, dir.path());
    EXPECT_EQ(r.exitCode, 2) << c.args[1];
    EXPECT_EQ(r.out, "Input and Output Names must differ: " + c.named + "\n");
    EXPECT_TRUE(r.files.empty());
    EXPECT_EQ(readFile(dir.path() / "plan.dxf"), "the input");
  }
}

TEST(VoRunEndToEnd, OutputFolderThatIsAFile)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  writeFile(dir.path() / "afile", "");
  const auto r = runVo2023({"plan.dwg", "afile/out.svg"}, dir.path());
  EXPECT_EQ(r.exitCode, 101);  // -667
  EXPECT_NE(r.out.find("Output Directory Does Not Exist: afile\\\n"), std::string::npos) << r.out;
}

TEST(VoRunEndToEnd, LogFileBesideAnOutputWithoutExtension)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  const auto r = runVo2023({"plan.dwg", "out", "-LOG"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.files.count("out"), 0u);
  ASSERT_EQ(r.files.count("out.log"), 1u);
  EXPECT_NE(r.files.at("out.log").find("File Not Successfully Imported: plan.dwg"), std::string::npos);
}

TEST(VoRunEndToEnd, FormatListAndHelp)
{
  TempDir dir;
  const auto list = runVo2023({"missing.dwg", "-F=?"}, dir.path());
  EXPECT_EQ(list.out.rfind("\n<<< Output Format List >>>\npdf - Acrobat PDF\n", 0), 0u) << list.out;
  EXPECT_EQ(list.exitCode, 102);
  const auto help = runVo2023({"-?"}, dir.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("F=?                     List Output Formats\n"), std::string::npos);
}

// Permission checks pass for root, so these run the program as the
// unprivileged user "nobody" when the tests run as root.
class VoRunPermissions : public testing::Test {
protected:
  void SetUp() override
  {
    if (::geteuid() != 0)
      return;
    if (::access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "running as root without setpriv: cannot drop privileges";
    wrapper_ = tools_.path() / "vo2023-as-nobody";
    writeFile(wrapper_, "#!/bin/sh\nexec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                            votest::vo2023Path().string() + "' \"$@\"\n");
    fs::permissions(wrapper_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(tools_.path(), fs::perms::all);
    const char* old = std::getenv("VO2023_BIN");
    saved_ = old ? old : "";
    hadBin_ = old != nullptr;
    ::setenv("VO2023_BIN", wrapper_.c_str(), 1);
  }
  void TearDown() override
  {
    if (wrapper_.empty())
      return;
    if (hadBin_)
      ::setenv("VO2023_BIN", saved_.c_str(), 1);
    else
      ::unsetenv("VO2023_BIN");
  }

  TempDir tools_;
  fs::path wrapper_;
  std::string saved_;
  bool hadBin_ = false;
};

TEST_F(VoRunPermissions, ReadOnlyOutputAndFolder)
{
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  writeFile(dir.path() / "plan.dwg", "x");
  writeFile(dir.path() / "locked.svg", "old");
  fs::permissions(dir.path() / "locked.svg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir.path() / "ro");
  fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  // An existing read-only output fails even when the input is missing.
  const auto locked = runVo2023({"missing.dwg", "locked.svg"}, dir.path());
  EXPECT_EQ(locked.exitCode, 100);  // -668
  EXPECT_EQ(locked.out,
            "Can not rewrite output file. Check if file is in use or directory permissions don't allow "
            "write: locked.svg\n");
  const auto folder = runVo2023({"plan.dwg", "ro/out.svg"}, dir.path());
  EXPECT_EQ(folder.exitCode, 99);  // -669
  EXPECT_EQ(folder.out, "Can not write to output directory. Check directory permissions: ro\n");
  EXPECT_EQ(readFile(dir.path() / "locked.svg"), "old");
}

TEST(VoRunEndToEnd, WorkspaceFileIsReadAfterThePathChecks)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  writeFile(dir.path() / "site.wks", "MS_RFDIR > (your server path)\\refs\\\n");
  const auto r = runVo2023({"plan.dwg", "out.svg", "-WKSP=site.wks", "-SPATH=/srv", "-VERBOSE"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("WorkspaceFile: site.wks\nAdd to XREF Path: \\srv\\refs\\\n"), std::string::npos) << r.out;
  // A missing input stops the run before the workspace file is read.
  const auto missing = runVo2023({"none.dwg", "out.svg", "-WKSP=site.wks", "-VERBOSE"}, dir.path());
  EXPECT_EQ(missing.out.find("WorkspaceFile"), std::string::npos);
}
