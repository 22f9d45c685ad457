#include "platform/QxPlatformFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using qxplatform::File;
using qxplatform::FileCreation;
using qxplatform::FileOpenError;

// A fresh folder per test, removed with everything in it afterwards.
class PlatformFiles : public testing::Test {
protected:
  void SetUp() override
  {
    std::string pattern = std::string(::testing::TempDir()) + "qxfilesXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + name; }
  void writeText(const std::string& name, const std::string& text) const
  {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string readText(const std::string& name) const
  {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

struct CreationCase {
  FileCreation creation;
  bool exists;
  FileOpenError expected;
  std::int64_t sizeAfter; // -1: the file is not there afterwards
};

TEST_F(PlatformFiles, CreationDispositionsOnPresentAndMissingFiles)
{
  const CreationCase cases[] = {
      {FileCreation::CreateNew, false, FileOpenError::None, 0},
      {FileCreation::CreateNew, true, FileOpenError::Exists, 3},
      {FileCreation::CreateAlways, false, FileOpenError::None, 0},
      {FileCreation::CreateAlways, true, FileOpenError::None, 0},
      {FileCreation::OpenExisting, false, FileOpenError::NotFound, -1},
      {FileCreation::OpenExisting, true, FileOpenError::None, 3},
      {FileCreation::OpenAlways, false, FileOpenError::None, 0},
      {FileCreation::OpenAlways, true, FileOpenError::None, 3},
      {FileCreation::TruncateExisting, false, FileOpenError::NotFound, -1},
      {FileCreation::TruncateExisting, true, FileOpenError::None, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "case" + std::to_string(n++);
    if (c.exists)
      writeText(name, "abc");
    File f;
    EXPECT_EQ(f.open(path(name), false, true, c.creation), c.expected) << name;
    EXPECT_EQ(f.isOpen(), c.expected == FileOpenError::None) << name;
    f.close();
    EXPECT_EQ(qxplatform::fileSize(path(name)), c.sizeAfter) << name;
  }
}

TEST_F(PlatformFiles, TruncatingNeedsWriteAccess)
{
  writeText("t", "abc");
  File f;
  EXPECT_EQ(f.open(path("t"), true, false, FileCreation::CreateAlways), FileOpenError::AccessDenied);
  EXPECT_EQ(f.open(path("t"), true, false, FileCreation::TruncateExisting), FileOpenError::AccessDenied);
  EXPECT_EQ(readText("t"), "abc");
}

TEST_F(PlatformFiles, FolderAndMissingParentAreRefused)
{
  File f;
  EXPECT_EQ(f.open(dir_, true, false, FileCreation::OpenExisting), FileOpenError::IsDirectory);
  EXPECT_EQ(f.open(path("no/such/file"), false, true, FileCreation::CreateAlways), FileOpenError::NotFound);
  EXPECT_FALSE(f.isOpen());
}

TEST_F(PlatformFiles, PositionedReadsAndWrites)
{
  File f;
  ASSERT_EQ(f.open(path("rw"), true, true, FileCreation::CreateNew), FileOpenError::None);
  ASSERT_TRUE(f.writeAt(0, "hello world", 11));
  ASSERT_TRUE(f.writeAt(6, "WORLD", 5));
  EXPECT_EQ(f.size(), 11);
  char buf[32] = {};
  EXPECT_EQ(f.readAt(6, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "WORLD");
  // A read running over the end answers what is there; at the end, 0.
  EXPECT_EQ(f.readAt(8, buf, sizeof buf), 3);
  EXPECT_EQ(f.readAt(11, buf, sizeof buf), 0);
  EXPECT_EQ(f.readAt(100, buf, sizeof buf), 0);
  ASSERT_TRUE(f.resize(5));
  EXPECT_EQ(f.size(), 5);
  EXPECT_EQ(f.readAt(0, buf, sizeof buf), 5);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(readText("rw"), "hello");
  // A closed file reads and writes nothing.
  EXPECT_EQ(f.readAt(0, buf, 1), -1);
  EXPECT_FALSE(f.writeAt(0, "x", 1));
  EXPECT_EQ(f.size(), -1);
  EXPECT_FALSE(f.resize(0));
}

TEST_F(PlatformFiles, ReadOnlyDescriptorRefusesWrites)
{
  writeText("ro", "abc");
  File f;
  ASSERT_EQ(f.open(path("ro"), true, false, FileCreation::OpenExisting), FileOpenError::None);
  EXPECT_FALSE(f.writeAt(0, "x", 1));
  EXPECT_EQ(readText("ro"), "abc");
}

TEST_F(PlatformFiles, MovedFileKeepsOneDescriptor)
{
  File a;
  ASSERT_EQ(a.open(path("m"), false, true, FileCreation::CreateNew), FileOpenError::None);
  File b(std::move(a));
  EXPECT_FALSE(a.isOpen());
  EXPECT_TRUE(b.writeAt(0, "z", 1));
  File c;
  c = std::move(b);
  EXPECT_TRUE(c.isOpen());
  EXPECT_TRUE(c.close());
  EXPECT_EQ(readText("m"), "z");
}

TEST_F(PlatformFiles, NonAsciiNamesWorkThroughout)
{
  const std::string name = "Zeichnung_\xC3\xA4\xC3\xB6\xC3\xBC_\xE5\x9B\xBE.dwg";
  File f;
  ASSERT_EQ(f.open(path(name), false, true, FileCreation::CreateNew), FileOpenError::None);
  ASSERT_TRUE(f.writeAt(0, "12345", 5));
  f.close();
  EXPECT_EQ(readText(name), "12345");
  EXPECT_EQ(qxplatform::fileSize(path(name)), 5);
  EXPECT_TRUE(qxplatform::canAccessFile(path(name), true, false));
  EXPECT_GE(qxplatform::fileModificationTime(path(name)), 0);
}

TEST_F(PlatformFiles, AccessTests)
{
  writeText("a", "x");
  EXPECT_TRUE(qxplatform::canAccessFile(path("a"), true, false));
  EXPECT_TRUE(qxplatform::canAccessFile(path("a"), true, true));
  EXPECT_TRUE(qxplatform::canAccessFile(path("a"), false, false));
  EXPECT_FALSE(qxplatform::canAccessFile(path("missing"), true, false));
  // A folder is never an accessible file.
  EXPECT_FALSE(qxplatform::canAccessFile(dir_, true, false));
  EXPECT_TRUE(qxplatform::isDirectory(dir_));
  EXPECT_FALSE(qxplatform::isDirectory(path("a")));
  if (::geteuid() != 0) {
    ::chmod(path("a").c_str(), 0444);
    EXPECT_TRUE(qxplatform::canAccessFile(path("a"), true, false));
    EXPECT_FALSE(qxplatform::canAccessFile(path("a"), true, true));
  }
}

TEST_F(PlatformFiles, TimesAndSizes)
{
  writeText("s", std::string(1000, 'q'));
  EXPECT_EQ(qxplatform::fileSize(path("s")), 1000);
  struct timeval tv[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(::utimes(path("s").c_str(), tv), 0);
  EXPECT_EQ(qxplatform::fileModificationTime(path("s")), 1234567890);
  EXPECT_GT(qxplatform::fileCreationTime(path("s")), 1234567890);
  for (auto f : {qxplatform::fileSize, qxplatform::fileCreationTime, qxplatform::fileModificationTime})
    EXPECT_EQ(f(path("missing")), -1);
  EXPECT_EQ(qxplatform::fileSize(dir_), 0);
}

TEST(PlatformEnvironment, SetGetAndRefusedNames)
{
  std::string value = "untouched";
  EXPECT_FALSE(qxplatform::getEnv("QX_TEST_SURELY_UNSET_VARIABLE", value));
  EXPECT_EQ(value, "untouched");
  ASSERT_TRUE(qxplatform::setEnv("QX_TEST_VAR", "\xC3\xA4 b=c"));
  EXPECT_TRUE(qxplatform::getEnv("QX_TEST_VAR", value));
  EXPECT_EQ(value, "\xC3\xA4 b=c");
  ASSERT_TRUE(qxplatform::setEnv("QX_TEST_VAR", ""));
  EXPECT_TRUE(qxplatform::getEnv("QX_TEST_VAR", value));
  EXPECT_EQ(value, "");
  ::unsetenv("QX_TEST_VAR");
  for (const std::string& bad : {std::string(), std::string("A=B"), std::string("="), std::string("A\0B", 3)}) {
    EXPECT_FALSE(qxplatform::setEnv(bad, "x")) << bad;
    EXPECT_FALSE(qxplatform::getEnv(bad, value)) << bad;
  }
  EXPECT_FALSE(qxplatform::setEnv("QX_TEST_VAR", std::string("a\0b", 3)));
  EXPECT_FALSE(qxplatform::getEnv("QX_TEST_VAR", value));
}

// Restores TMPDIR after a test changes it.
class TempDirGuard {
public:
  TempDirGuard()
  {
    if (const char* t = std::getenv("TMPDIR")) {
      had_ = true;
      old_ = t;
    }
  }
  ~TempDirGuard()
  {
    if (had_)
      ::setenv("TMPDIR", old_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

private:
  bool had_ = false;
  std::string old_;
};

TEST_F(PlatformFiles, TempFolderFollowsTmpdir)
{
  TempDirGuard guard;
  std::string noSlash = dir_.substr(0, dir_.size() - 1);
  ::setenv("TMPDIR", noSlash.c_str(), 1);
  EXPECT_EQ(qxplatform::tempFolder(), dir_);
  ::setenv("TMPDIR", dir_.c_str(), 1);
  EXPECT_EQ(qxplatform::tempFolder(), dir_);
  ::setenv("TMPDIR", path("missing").c_str(), 1);
  EXPECT_EQ(qxplatform::tempFolder(), "");
  writeText("plain", "x");
  ::setenv("TMPDIR", path("plain").c_str(), 1);
  EXPECT_EQ(qxplatform::tempFolder(), "");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(qxplatform::tempFolder(), "/tmp/");
}

TEST(PlatformUser, LogonNameIsTheAccountName)
{
  std::string name = qxplatform::userLogonName();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name.find(','), std::string::npos);
  EXPECT_EQ(qxplatform::userDisplayName().find(','), std::string::npos);
}

TEST(PlatformGuid, RandomVersionFourAndDistinct)
{
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    auto g = qxplatform::createGuid();
    EXPECT_EQ(g.data3 >> 12, 4);
    EXPECT_EQ(g.data4[0] & 0xc0, 0x80);
    seen.insert(std::string(reinterpret_cast<const char*>(&g), sizeof g));
  }
  EXPECT_EQ(seen.size(), 100u);
}

} // namespace
