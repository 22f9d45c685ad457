#include "driver/lib/VoFileSearch.h"

#include "driver/lib/VoProgram.h"

#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vo;
using votest::TempDir;
using votest::writeFile;

namespace {

std::vector<std::u16string> texts(const QxArray<QxString>& list)
{
  std::vector<std::u16string> out;
  for (const QxString& entry : list)
    out.push_back(voText(entry));
  return out;
}

// A standard search that records every candidate and finds only the
// names it was given.
struct RecordingSearch {
  std::vector<std::u16string> asked;
  std::set<std::u16string> present;

  FileSearch make()
  {
    return FileSearch([this](const QxString& candidate, QxDbDatabase*, int) {
      asked.push_back(voText(candidate));
      return present.count(voText(candidate)) ? candidate : QxString();
    });
  }
};

// Restores the process-wide search switches after a test.
struct VoFileSearchState : ::testing::Test {
  void TearDown() override
  {
    repositoryModeFlag = false;
    firstFontFolder().makeEmpty();
  }
};

} // namespace

TEST(VoFileSearch, JoinPath)
{
  struct Case {
    std::u16string folder, relative, joined;
  };
  const Case cases[] = {
      {u"C:\\a\\b\\", u"..\\x.dwg", u"C:\\a\\x.dwg"},
      {u"C:\\a\\b", u".\\x.dwg", u"C:\\a\\b\\x.dwg"},
      {u"C:\\a\\", u"\\x.dwg", u"C:\\a\\x.dwg"},
      {u"/srv/refs/", u"../x.dwg", u"/srv/x.dwg"},
      {u"/srv/refs", u"sub/x.dwg", u"/srv/refs\\sub/x.dwg"},
      {u"C:\\a", u"", u"C:\\a"},
      {u"", u"x.dwg", u"x.dwg"},
      // Climbing above the first folder leaves the relative part alone.
      {u"top", u"..\\x.dwg", u"x.dwg"},
  };
  for (const Case& c : cases) {
    QxString folder(c.folder.c_str());
    JoinPath(folder, QxString(c.relative.c_str()));
    EXPECT_EQ(voText(folder), c.joined) << std::string(c.folder.begin(), c.folder.end());
  }
}

TEST_F(VoFileSearchState, FolderListsAddSeparatorsAndSkipRepeats)
{
  FileSearch search;
  search.AddToXPath(u"C:\\Refs");
  search.AddToXPath(u"C:\\Refs\\");
  search.AddToXPath(u"/srv/refs/");
  search.AddToXPath(u"");
  // Linux names are case-sensitive: another case is another folder.
  search.AddToXPath(u"c:\\REFS\\");
  EXPECT_EQ(texts(search.xrefFolders()),
            (std::vector<std::u16string>{u"C:\\Refs\\", u"/srv/refs/", u"c:\\REFS\\"}));

  search.AddToFontPath(u"D:\\fonts/");
  search.AddToFontPath(u"D:\\fonts/\\");
  search.AddToFontPath(u"/usr/share/fonts");
  EXPECT_EQ(texts(search.fontFolders()),
            (std::vector<std::u16string>{u"D:\\fonts/\\", u"/usr/share/fonts\\"}));
  EXPECT_EQ(voText(firstFontFolder()), u"D:\\fonts/");
}

TEST_F(VoFileSearchState, SetListsSplitAtSemicolons)
{
  struct Case {
    std::u16string list;
    std::vector<std::u16string> folders;
  };
  const Case cases[] = {
      {u"a;b", {u"a\\", u"b\\"}},
      {u"a;", {u"a\\"}},
      {u";;a", {u"a\\"}},
      {u"a", {u"a\\"}},
      {u"", {}},
      {u"a;b;a\\", {u"a\\", u"b\\"}},
  };
  for (const Case& c : cases) {
    FileSearch search;
    search.SetXPath(u"old");
    search.SetXPath(QxString(c.list.c_str()));
    EXPECT_EQ(texts(search.xrefFolders()), c.folders);
    search.SetFontPath(u"old");
    search.SetFontPath(QxString(c.list.c_str()));
    EXPECT_EQ(texts(search.fontFolders()), c.folders);
  }
  FileSearch search;
  search.SetFontPath(u"first;second");
  EXPECT_EQ(voText(firstFontFolder()), u"first");
  search.SetFontPath(u"");
  EXPECT_EQ(voText(firstFontFolder()), u"");
}

TEST_F(VoFileSearchState, InitXrefPathAddsLocationsThenFoldersRelativeToThem)
{
  struct Case {
    const char* name;
    std::u16string pathParameter, current, input, program;
    std::vector<std::u16string> folders;
  };
  const Case cases[] = {
      {"locations only", u"", u"C:\\work\\job", u"D:\\in\\", u"E:\\bin\\conv.exe",
       {u"D:\\in\\", u"C:\\work\\", u"E:\\bin\\"}},
      {"parent-relative", u"..\\refs", u"C:\\work\\job", u"D:\\in\\", u"E:\\bin\\conv.exe",
       {u"..\\refs\\", u"D:\\in\\", u"C:\\work\\", u"E:\\bin\\", u"D:\\refs\\", u"C:\\refs\\",
        u"E:\\refs\\"}},
      {"dot-relative", u"./refs", u"/home/u/job", u"/data/in/", u"/opt/vo/bin/vo2023",
       {u"./refs\\", u"/data/in\\", u"/home/u\\", u"/opt/vo/bin\\", u"/data/in/refs\\",
        u"/home/u/refs\\", u"/opt/vo/bin/refs\\"}},
      {"plain relative", u"refs", u"/home/u/job", u"/data/in/", u"/opt/vo/bin/vo2023",
       {u"refs\\", u"/data/in\\", u"/home/u\\", u"/opt/vo/bin\\", u"/data/in/refs\\",
        u"/home/u/job\\refs\\", u"/opt/vo/bin\\refs\\"}},
      {"drive", u"X:\\refs", u"C:\\work\\job", u"D:\\in\\", u"",
       {u"X:\\refs\\", u"D:\\in\\", u"C:\\work\\"}},
      {"absolute Linux folder", u"/srv/refs", u"/home/u/job", u"/data/in/", u"vo2023",
       {u"/srv/refs\\", u"/data/in\\", u"/home/u\\"}},
      // Locations with no separator after their first character count as empty.
      {"top-level current folder", u"", u"/tmp", u"", u"vo2023", {}},
      {"nothing known", u"", u"", u"", u"", {}},
  };
  for (const Case& c : cases) {
    FileSearch search;
    if (!c.pathParameter.empty())
      search.SetXPath(QxString(c.pathParameter.c_str()));
    search.InitXrefPath(QxString(c.current.c_str()), QxString(c.input.c_str()),
                        QxString(c.program.c_str()));
    EXPECT_EQ(texts(search.xrefFolders()), c.folders) << c.name;
  }
}

TEST_F(VoFileSearchState, FindFileCandidatesInOrder)
{
  struct Case {
    const char* name;
    std::u16string file;
    int hint;
    std::vector<std::u16string> asked;
  };
  const Case cases[] = {
      {"shape doubled extension", u"PLAN.shx.shx", 2,
       {u"PLAN.shx", u"PLAN.shx", u"f1\\PLAN.shx", u"f2\\PLAN.shx"}},
      {"TrueType gets its extension", u"arial", 3,
       {u"arial", u"arial.ttf", u"f1\\arial.ttf", u"f2\\arial.ttf"}},
      {"reference without extension", u"sub/ref", 0,
       {u"sub\\ref", u"ref", u"x1\\ref", u"x1\\ref", u"x1\\ref", u"x1\\ref.dwg", u"x1\\ref.dxf",
        u"x1\\ref.dgn", u"x2\\ref", u"x2\\ref", u"x2\\ref", u"x2\\ref.dwg", u"x2\\ref.dxf",
        u"x2\\ref.dgn", u"f1\\ref", u"f1\\ref.shx", u"f1\\ref.ttf"}},
      {"reference with extension", u"C:\\d\\ref.dwg", 0,
       {u"C:\\d\\ref.dwg", u"ref.dwg", u"x1\\ref.dwg", u"x1\\ref.dwg", u"x1\\ref.dwg",
        u"x2\\ref.dwg", u"x2\\ref.dwg", u"x2\\ref.dwg"}},
      {"font named without hint", u"romans.shx", 0,
       {u"romans.shx", u"romans.shx", u"f1\\romans.shx", u"f2\\romans.shx"}},
      {"relative name keeps its folder", u".\\sub\\img.png", 0,
       {u".\\sub\\img.png", u".\\sub\\img.png", u"x1\\sub\\img.png", u"x1\\sub\\img.png",
        u"x1\\sub\\img.png", u"x1\\sub\\img.png.dwg", u"x1\\sub\\img.png.dxf",
        u"x1\\sub\\img.png.dgn", u"x2\\sub\\img.png", u"x2\\sub\\img.png", u"x2\\sub\\img.png",
        u"x2\\sub\\img.png.dwg", u"x2\\sub\\img.png.dxf", u"x2\\sub\\img.png.dgn"}},
      {"lone extension", u".TTF", 3, {}},
      {"empty", u"", 0, {}},
  };
  for (const Case& c : cases) {
    RecordingSearch recorder;
    FileSearch search = recorder.make();
    search.SetXPath(u"x1;x2");
    search.SetFontPath(u"f1;f2");
    EXPECT_EQ(voText(search.findFile(QxString(c.file.c_str()), nullptr, c.hint)), u"") << c.name;
    EXPECT_EQ(recorder.asked, c.asked) << c.name;
  }
}

TEST_F(VoFileSearchState, FindFileReturnsTheFirstFound)
{
  struct Case {
    std::u16string file, present;
    int hint;
  };
  const Case cases[] = {
      {u"ref", u"x2\\ref.dxf", 0},
      {u"ref", u"x1\\ref", 0},
      {u"romans", u"f1\\romans.ttf", 0},
      {u"arial", u"f2\\arial.ttf", 3},
      {u"C:/d/plan.dwg", u"C:\\d\\plan.dwg", 0},
  };
  for (const Case& c : cases) {
    RecordingSearch recorder;
    recorder.present.insert(c.present);
    FileSearch search = recorder.make();
    search.SetXPath(u"x1;x2");
    search.SetFontPath(u"f1;f2");
    EXPECT_EQ(voText(search.findFile(QxString(c.file.c_str()), nullptr, c.hint)), c.present);
    EXPECT_EQ(recorder.asked.back(), c.present);
  }
}

TEST_F(VoFileSearchState, RepositoryModeSearchesOnlyTheBareName)
{
  repositoryModeFlag = true;
  RecordingSearch recorder;
  FileSearch search = recorder.make();
  search.SetXPath(u"x1");
  EXPECT_EQ(voText(search.findFile(u"C:\\d\\ref.dwg", nullptr, 0)), u"");
  EXPECT_EQ(recorder.asked,
            (std::vector<std::u16string>{u"ref.dwg", u"x1\\ref.dwg", u"x1\\ref.dwg", u"x1\\ref.dwg"}));
}

TEST(VoFileSearch, StandardFindFile)
{
  TempDir dir;
  writeFile(dir.path() / "plan.dwg", "x");
  std::filesystem::create_directories(dir.path() / "support");
  writeFile(dir.path() / "support" / "arial.ttf", "x");
  std::filesystem::create_directories(dir.path() / "folder.dwg");
  const std::string root = dir.path().string();
  const char* saved = std::getenv("ACAD");
  const std::string savedText = saved ? saved : "";
  setenv("ACAD", ("/nowhere:" + root + "/support").c_str(), 1);

  struct Case {
    std::string name;
    int hint;
    std::string found;
  };
  const Case cases[] = {
      {root + "/plan.dwg", 0, root + "/plan.dwg"},
      {root + "\\plan.dwg", 0, root + "/plan.dwg"},
      {"arial", 3, root + "/support/arial.ttf"},
      {"sub\\arial.ttf", 1, root + "/support/arial.ttf"},
      {"arial", 0, ""},
      {root + "/folder.dwg", 0, ""},
      {root + "/missing.dwg", 0, ""},
      {"", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voText(StandardFindFile(QxString(c.name.c_str(), CP_UTF_8), nullptr, c.hint)),
              voText(QxString(c.found.c_str(), CP_UTF_8)))
        << c.name;
  if (saved)
    setenv("ACAD", savedText.c_str(), 1);
  else
    unsetenv("ACAD");
}

TEST(VoFileSearch, DirectoryListing)
{
  TempDir dir;
  writeFile(dir.path() / "a.dwg", "x");
  std::filesystem::create_directories(dir.path() / "sub");
  const std::string root = dir.path().string();

  DirectoryHandlePtr handle = OpenDirectory(root.c_str());
  ASSERT_TRUE(handle);
  std::map<std::string, int> kinds;
  while (const DirectoryEntry* entry = ReadDirectory(handle.get())) {
    EXPECT_EQ(entry->nameLength, int(std::strlen(entry->name)));
    kinds[entry->name] = entry->kind;
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{".", DirectoryEntry::kFolder},
                                              {"..", DirectoryEntry::kFolder},
                                              {"a.dwg", DirectoryEntry::kFile},
                                              {"sub", DirectoryEntry::kFolder}}));
  EXPECT_EQ(ReadDirectory(handle.get()), nullptr);
  EXPECT_EQ(CloseDirectory(handle.get()), 0);
  errno = 0;
  EXPECT_EQ(CloseDirectory(handle.get()), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(CloseDirectory(nullptr), -1);

  // A listing closed before its end reads nothing more.
  DirectoryHandlePtr early = OpenDirectory((root + "\\sub").c_str());
  ASSERT_TRUE(early);
  EXPECT_EQ(CloseDirectory(early.get()), 0);
  EXPECT_EQ(ReadDirectory(early.get()), nullptr);

  struct Failure {
    std::string path;
    int error;
  };
  const Failure failures[] = {{"", ENOENT}, {root + "/missing", ENOENT}, {root + "/a.dwg", ENOTDIR}};
  for (const Failure& f : failures) {
    errno = 0;
    EXPECT_FALSE(OpenDirectory(f.path.c_str())) << f.path;
    EXPECT_EQ(errno, f.error) << f.path;
  }
}

TEST_F(VoFileSearchState, SetUpBeforeLoading)
{
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "job");
  const std::filesystem::path savedFolder = std::filesystem::current_path();
  const QxString savedProgram = programPath();
  std::filesystem::current_path(dir.path() / "job");
  programPath() = u"/opt/vo/bin/vo2023";

  FileSearch search;
  SetUpFileSearch(search, u"", u"F1;F2", true, u"/data/in/plan.dwg");
  const std::u16string parent = voText(QxString(dir.path().string().c_str(), CP_UTF_8)) + u"\\";
  EXPECT_EQ(texts(search.xrefFolders()), (std::vector<std::u16string>{u"/data/in\\", parent, u"/opt/vo/bin\\"}));
  EXPECT_EQ(texts(search.fontFolders()), (std::vector<std::u16string>{u"F1\\", u"F2\\"}));
  EXPECT_TRUE(repositoryModeFlag);

  // The reference folders of the parameters come first; the font folders
  // stay when no font path is given.
  SetUpFileSearch(search, u"refs", u"", false, u"plan.dwg");
  EXPECT_EQ(texts(search.xrefFolders()),
            (std::vector<std::u16string>{u"refs\\", parent, u"/opt/vo/bin\\",
                                         voText(QxString(dir.path().string().c_str(), CP_UTF_8)) + u"/job\\refs\\",
                                         u"/opt/vo/bin\\refs\\"}));
  EXPECT_EQ(texts(search.fontFolders()), (std::vector<std::u16string>{u"F1\\", u"F2\\"}));
  EXPECT_FALSE(repositoryModeFlag);

  std::filesystem::current_path(savedFolder);
  programPath() = savedProgram;
}
