#include "platform/QxPlatformFileHandle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using qxplatform::FileHandle;
using qxplatform::HandleOpenError;
using qxplatform::MappedView;

class PlatformFileHandle : public testing::Test {
protected:
  void SetUp() override
  {
    std::string pattern = std::string(::testing::TempDir()) + "qxhandleXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + name; }
  void put(const std::string& name, const std::string& bytes) const
  {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) const
  {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return ::access(path(name).c_str(), F_OK) == 0; }

  std::string dir_;
};

} // namespace

TEST_F(PlatformFileHandle, CreationCodes)
{
  struct Case {
    std::uint32_t creation;
    bool fileExists;
    HandleOpenError result;
    const char* contentAfter; // nullptr: no file afterwards
  };
  const Case cases[] = {
      {1, false, HandleOpenError::None, ""},       {1, true, HandleOpenError::Other, "old"},
      {2, false, HandleOpenError::None, ""},       {2, true, HandleOpenError::None, ""},
      {3, false, HandleOpenError::NotFound, nullptr}, {3, true, HandleOpenError::None, "old"},
      {4, false, HandleOpenError::None, ""},       {4, true, HandleOpenError::None, "old"},
      {5, false, HandleOpenError::NotFound, nullptr}, {5, true, HandleOpenError::None, ""},
      {0, true, HandleOpenError::Other, "old"},    {6, false, HandleOpenError::Other, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "creation " << c.creation << (c.fileExists ? " on a file" : ""));
    const std::string name = "f" + std::to_string(c.creation) + (c.fileExists ? "e" : "m");
    if (c.fileExists)
      put(name, "old");
    FileHandle file;
    std::string message;
    EXPECT_EQ(file.open(path(name), false, true, c.creation, message), c.result);
    EXPECT_EQ(file.isOpen(), c.result == HandleOpenError::None);
    EXPECT_EQ(message.empty(), c.result == HandleOpenError::None);
    file.close();
    EXPECT_EQ(exists(name), c.contentAfter != nullptr);
    if (c.contentAfter) {
      EXPECT_EQ(get(name), c.contentAfter);
    }
  }
}

TEST_F(PlatformFileHandle, FoldersAndEmptyingNeedTheRightAccess)
{
  put("a", "abc");
  FileHandle file;
  std::string message;
  EXPECT_EQ(file.open(dir_, true, false, 3, message), HandleOpenError::AccessDenied);
  EXPECT_FALSE(message.empty());
  // Emptying a file opened only for reading is refused and keeps it.
  EXPECT_EQ(file.open(path("a"), true, false, 2, message), HandleOpenError::AccessDenied);
  EXPECT_EQ(file.open(path("a"), true, false, 5, message), HandleOpenError::AccessDenied);
  EXPECT_EQ(get("a"), "abc");
}

TEST_F(PlatformFileHandle, PositionMovesWithReadsWritesAndSeeks)
{
  FileHandle file;
  std::string message;
  ASSERT_EQ(file.open(path("p"), true, true, 2, message), HandleOpenError::None);
  EXPECT_EQ(file.write("hello world", 11), 11);
  EXPECT_EQ(file.position(), 11);
  EXPECT_EQ(file.size(), 11);
  EXPECT_EQ(file.seek(-5, 2), 6);
  char buffer[16] = {};
  EXPECT_EQ(file.read(buffer, 16), 5); // stops at the end
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file.read(buffer, 1), 0);
  EXPECT_EQ(file.seek(-1, 0), -1);
  EXPECT_EQ(file.seek(0, 3), -1);
  EXPECT_EQ(file.position(), 11);
  EXPECT_EQ(file.seek(5, 0), 5);
  EXPECT_TRUE(file.truncateHere());
  EXPECT_EQ(file.size(), 5);
  EXPECT_TRUE(file.flush());
  EXPECT_TRUE(file.close());
  EXPECT_EQ(get("p"), "hello");
  // A closed handle answers failures.
  EXPECT_EQ(file.read(buffer, 1), -1);
  EXPECT_EQ(file.size(), -1);
  EXPECT_TRUE(file.close());
}

TEST_F(PlatformFileHandle, WholeFileMapping)
{
  put("m", "mapped bytes");
  put("empty", "");
  FileHandle file;
  std::string message;
  ASSERT_EQ(file.open(path("m"), true, false, 3, message), HandleOpenError::None);
  EXPECT_TRUE(file.mappable());
  MappedView view;
  ASSERT_TRUE(view.map(file, 12));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()), view.size()), "mapped bytes");
  view.unmap();
  EXPECT_EQ(view.data(), nullptr);
  EXPECT_EQ(view.size(), 0u);
  // Nothing to map in an empty file; devices are not plain files.
  ASSERT_EQ(file.open(path("empty"), true, false, 3, message), HandleOpenError::None);
  EXPECT_FALSE(view.map(file, 0));
  ASSERT_EQ(file.open("/dev/null", true, false, 3, message), HandleOpenError::None);
  EXPECT_FALSE(file.mappable());
  // Flushing a device is no failure.
  ASSERT_EQ(file.open("/dev/null", false, true, 3, message), HandleOpenError::None);
  EXPECT_TRUE(file.flush());
}
