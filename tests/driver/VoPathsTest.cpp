#include "driver/lib/VoPaths.h"

#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vo;
using votest::readFile;
using votest::TempDir;
using votest::writeFile;

namespace {

std::string pathIn(const TempDir& dir, const std::string& name)
{
  return (dir.path() / name).string();
}

// The path written with backslashes, as the driver's parser hands it on.
std::string backslashed(std::string path)
{
  for (char& ch : path)
    if (ch == '/')
      ch = '\\';
  return path;
}

} // namespace

TEST(VoPaths, LastSeparator)
{
  const std::pair<std::u16string, int> cases[] = {
      {u"C:\\dwg/plan.dwg", 6}, {u"C:/dwg\\plan.dwg", 6}, {u"abc\\U+0041", -1},
      {u"a\\b\\U+0041", 1},      {u"plan.dwg", -1},        {u"", -1},
      {u"\\", 0},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(LastSeparator(QxString(path.c_str())), expected);
    EXPECT_EQ(LastSeparator(std::string(path.begin(), path.end())), expected);
  }
}

TEST(VoPaths, SplitPathKitForm)
{
  struct Case {
    std::u16string path, folder, name, extension;
    bool dot;
  };
  const Case cases[] = {
      {u"C:\\dwg\\plan.rev.dwg", u"C:\\dwg\\", u"plan.rev", u"dwg", true},
      {u"plan", u"", u"plan", u"", false},
      {u"/tmp/x/", u"/tmp/x/", u"", u"", false},
      {u"C:\\my.dir\\plan", u"C:\\my.dir\\", u"plan", u"", false},
      // The backslashes of text escapes do not split the path.
      {u"C:\\a\\pl\\U+00E9n.dwg", u"C:\\a\\", u"pl\\U+00E9n", u"dwg", true},
      {u"d\\M+8140x.dxf", u"", u"d\\M+8140x", u"dxf", true},
      {u".hidden", u"", u"", u"hidden", true},
  };
  for (const Case& c : cases) {
    QxString folder(u"x"), name(u"x"), extension(u"x");
    EXPECT_EQ(SplitPath(QxString(c.path.c_str()), folder, name, extension), c.dot);
    EXPECT_EQ(voText(folder), c.folder);
    EXPECT_EQ(voText(name), c.name);
    EXPECT_EQ(voText(extension), c.extension);
  }
}

TEST(VoPaths, SplitPathNarrowForm)
{
  struct Case {
    std::string path, folder, name, extension;
    bool dot;
  };
  const Case cases[] = {
      {"C:\\dwg/plan.rev.dwg", "C:\\dwg/", "plan.rev", "dwg", true},
      {"out\\", "out\\", "", "", false},
      {"out/", "out/", "", "", false},
      {"plan", "", "plan", "", false},
      {"plan.", "", "plan", "", true},
  };
  for (const Case& c : cases) {
    std::string folder = "x", name = "x", extension = "x";
    EXPECT_EQ(SplitPath(c.path, folder, name, extension), c.dot) << c.path;
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(extension, c.extension);
  }
}

TEST(VoPaths, ExtensionsAndBaseNames)
{
  const std::pair<std::u16string, std::u16string> extensions[] = {
      {u"plan.dwg\"", u"dwg"}, {u"plan.jpeg", u"jpeg"}, {u"plan.backup", u""},
      {u"abc", u"abc"},        {u"plan.", u""},         {u"abcdef", u""},
  };
  for (const auto& [path, expected] : extensions)
    EXPECT_EQ(voText(FileExtension(QxString(path.c_str()))), expected);

  const std::pair<std::string, std::string> lower[] = {
      {"C:\\Out\\Plan.SVG", ".svg"}, {"C:\\my.dir\\plan", ".dir\\plan"}, {"plan", ""}};
  for (const auto& [path, expected] : lower)
    EXPECT_EQ(LowerExtension(path), expected);

  const std::pair<std::u16string, std::u16string> bases[] = {
      {u"C:\\dwg\\plan.dwg", u"plan"}, {u"C:/dwg/plan.jpeg", u"plan"}, {u"plan.dwg", u"plan"},
      {u"C:\\dwg\\plan.backup", u""},  {u"C:\\dwg\\plan", u""},         {u"\\plan.dwg", u"\\plan"},
  };
  for (const auto& [path, expected] : bases)
    EXPECT_EQ(voText(BaseName(QxString(path.c_str()))), expected);
}

TEST(VoPaths, ExistenceAndReports)
{
  TempDir dir;
  const std::string file = pathIn(dir, "a.txt");
  writeFile(file, "x");
  struct Case {
    std::string path;
    bool exists;
    const char* report;
  };
  const Case cases[] = {
      {file, true, " is a file"},
      {backslashed(file), true, " is a file"},
      {dir.path().string(), true, " is a directory"},
      {pathIn(dir, "missing.dwg"), false, " does not exist"},
      {"", false, " does not exist"},
  };
  for (const Case& c : cases) {
    std::string found = "stale";
    EXPECT_EQ(FileExists(c.path, found), c.exists) << c.path;
    EXPECT_EQ(found, c.exists ? c.path : "");
    EXPECT_EQ(ReportFile(c.path, false), c.exists);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReportFile(c.path, true), c.exists);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FileName \"" + c.path + "\"" + c.report + "\n");
  }
}

TEST(VoPaths, CopyFileBinary)
{
  TempDir dir;
  const std::string source = pathIn(dir, "src.bin");
  const std::string bytes("a\0b\r\nc\xff", 7);
  writeFile(source, bytes);
  const std::string target = pathIn(dir, "copy.bin");
  writeFile(target, "older and longer contents");
  EXPECT_TRUE(CopyFileBinary(backslashed(source), backslashed(target)));
  EXPECT_EQ(readFile(target), bytes);

  // A source that cannot be read fails and creates nothing.
  const std::string nowhere = pathIn(dir, "never.bin");
  EXPECT_FALSE(CopyFileBinary(pathIn(dir, "missing.bin"), nowhere));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_FALSE(CopyFileBinary(dir.path().string(), nowhere));
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  // Copying a file onto itself keeps its bytes.
  EXPECT_TRUE(CopyFileBinary(source, source));
  EXPECT_EQ(readFile(source), bytes);

  // A destination that cannot be written fails.
  EXPECT_FALSE(CopyFileBinary(source, pathIn(dir, "no-such-folder/copy.bin")));
}

TEST(VoPaths, ReadWholeFile)
{
  TempDir dir;
  const std::string empty = pathIn(dir, "empty.txt");
  writeFile(empty, "");
  std::string text = "stale";
  EXPECT_EQ(ReadWholeFile(empty, text), 0);
  EXPECT_EQ(text, std::string(1, '\0'));

  text = "stale";
  EXPECT_EQ(ReadWholeFile(pathIn(dir, "missing.txt"), text), 0);
  EXPECT_EQ(text, "stale");
  EXPECT_EQ(ReadWholeFile(dir.path().string(), text), 0);
  EXPECT_EQ(text, "stale");

  // Line ends read as in text mode; the string keeps size + 1 characters.
  const std::string lines = pathIn(dir, "lines.json");
  writeFile(lines, "{\r\n\"a\": 1\r\n}\r");
  EXPECT_EQ(ReadWholeFile(backslashed(lines), text), 13);
  EXPECT_EQ(text, std::string("{\n\"a\": 1\n}\r\0\0\0", 14));
}

TEST(VoPaths, WindowsFontsFolderEndsInFontsFolder)
{
  const std::wstring folder = WindowsFontsFolder();
  ASSERT_GE(folder.size(), 7u);
  EXPECT_EQ(folder.substr(folder.size() - 7), L"\\fonts\\");
}

TEST(VoPaths, EncodeFileBase64)
{
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string fiftyFour(54, 'M');
  std::string line72;
  for (int i = 0; i < 18; ++i)
    line72 += "TU1N";  // "MMM"
  const Case cases[] = {
      {"", {}},
      {"M", {"TQ=="}},
      {"Ma", {"TWE="}},
      {"Man", {"TWFu"}},
      {fiftyFour, {line72}},
      {fiftyFour + "M", {line72, "TQ=="}},
  };
  for (const Case& c : cases) {
    const std::string file = pathIn(dir, "in.bin");
    writeFile(file, c.bytes);
    std::ostringstream out;
    Base64Target = &out;
    Base64LineBuffer = "left over";
    EXPECT_EQ(EncodeFileBase64(backslashed(file)), 0);
    std::string expected;
    for (const std::string& line : c.lines)
      expected += line + "\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_TRUE(Base64LineBuffer.empty());
  }
  Base64Target = nullptr;
}

TEST(VoPaths, EncodeFileBase64CarriesGroupsAcrossReadBlocks)
{
  // 1000 bytes are read in blocks that are not multiples of three; the
  // text must be the same as for one continuous encoding.
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 1000; ++i)
    bytes += char(i * 7 + 3);
  const std::string file = pathIn(dir, "big.bin");
  writeFile(file, bytes);
  std::ostringstream out;
  Base64Target = &out;
  ASSERT_EQ(EncodeFileBase64(file), 0);
  Base64Target = nullptr;

  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size())
      v |= static_cast<unsigned char>(bytes[i + 2]);
    encoded += alphabet[v >> 18 & 63];
    encoded += alphabet[v >> 12 & 63];
    encoded += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
    encoded += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
  }
  std::string expected;
  for (std::size_t i = 0; i < encoded.size(); i += 72)
    expected += encoded.substr(i, 72) + "\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(VoPaths, EncodeFileBase64ReportsFilesItCannotRead)
{
  TempDir dir;
  std::ostringstream out;
  Base64Target = &out;
  Base64LineBuffer = "kept";
  EXPECT_EQ(EncodeFileBase64(pathIn(dir, "missing.png")), 1);
  EXPECT_EQ(EncodeFileBase64(dir.path().string()), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Base64LineBuffer, "kept");
  Base64Target = nullptr;
  const std::string file = pathIn(dir, "a.bin");
  writeFile(file, "abc");
  EXPECT_EQ(EncodeFileBase64(file), 1);  // nowhere to write to
}

TEST(VoPaths, EncodeFileBase64ReportsReadFailuresInsteadOfEndingTheProgram)
{
  // Reading the process's own memory at address 0 fails with an I/O error.
  std::ostringstream out;
  Base64Target = &out;
  EXPECT_EQ(EncodeFileBase64("/proc/self/mem"), 2);
  Base64Target = nullptr;
}
