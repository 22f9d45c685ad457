#include "runtime/text/QxPath.h"

#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), std::size_t(s.length()));
}

TEST(PathNormalize, FoldsCurrentAndParentSteps)
{
  const struct {
    const char16_t* in;
    const char16_t* out;
    bool folded;
  } cases[] = {
      {u"c:\\a\\b\\..\\c\\.\\d", u"c:\\a\\c\\d", true},
      {u"c:\\a\\.\\.\\.\\b", u"c:\\a\\b", true},
      {u"c:\\a\\b\\c\\..\\..\\d\\", u"c:\\a\\d\\", true},
      {u"c:\\a\\b\\..\\..\\..\\d", u"c:\\..\\d", false}, // one step too many
      {u"\\..\\a", u"\\..\\a", false},
      {u"a\\..\\b", u"a\\..\\b", false},
      {u"\\\\server\\share\\x\\..\\y", u"\\\\server\\share\\y", true},
      {u"/home/u/./a/../b/", u"/home/u/b/", true},
      {u"/home/u\\..\\v/./w", u"/home\\v/w", true}, // the separator behind ".." stays
      {u"c:\\a..\\b\\...\\c", u"c:\\a..\\b\\...\\c", true}, // dots inside names stay
      {u"c:\\a\\b\\..", u"c:\\a\\b\\..", true},              // no separator behind: not a step
      {u"", u"", true},
  };
  for (const auto& c : cases) {
    QxString path(c.in);
    SCOPED_TRACE(std::string(path.ansiText()));
    EXPECT_EQ(qxNormalizePath(path), c.folded);
    EXPECT_EQ(text(path), c.out);
  }
}

TEST(PathRelative, FromFolderToPath)
{
  const struct {
    const char16_t* from;
    const char16_t* to;
    const char16_t* relative;
  } cases[] = {
      {u"c:\\a\\b\\", u"c:\\a\\c\\", u"..\\c\\"},
      {u"c:\\a\\", u"c:\\a\\", u".\\"},
      {u"c:\\a\\", u"c:\\a\\b\\c", u".\\b\\c\\"},
      {u"c:\\a\\b\\d\\", u"c:\\a\\x\\", u"..\\..\\x\\"},
      {u"c:\\a\\bb\\dd", u"c:\\a\\x\\", u"..\\..\\x\\"},
      {u"c:\\a\\b", u"c:\\a\\x\\", u"..\\x\\"}, // a last one-letter folder counts too
      {u"c:\\a\\b\\", u"c:\\", u"..\\..\\"},
      {u"c:\\a\\b\\", u"c:\\a", u"..\\..\\a\\"},
      {u"c:\\A\\", u"c:\\a\\", u"..\\a\\"}, // case matters
      {u"/home/u/a/", u"/home/u/b/c/", u"../b/c/"},
      {u"/x/", u"/y/", u"../y/"},
  };
  for (const auto& c : cases) {
    QxString out(u"unchanged");
    SCOPED_TRACE(std::string(QxString(c.from).ansiText()) + " -> " + QxString(c.to).ansiText());
    EXPECT_TRUE(qxRelativePath(QxString(c.from), QxString(c.to), out));
    EXPECT_EQ(text(out), c.relative);
  }
}

TEST(PathRelative, NoCommonStart)
{
  const struct {
    const char16_t* from;
    const char16_t* to;
  } cases[] = {
      {u"c:\\x\\", u"d:\\x\\"}, {u"", u"c:\\"}, {u"c:\\", u""}, {u"c:", u"c:\\a\\"},
      {u"a/b/", u"c/b/"},
  };
  for (const auto& c : cases) {
    QxString out(u"unchanged");
    EXPECT_FALSE(qxRelativePath(QxString(c.from), QxString(c.to), out));
    EXPECT_EQ(text(out), u"unchanged");
  }
}

} // namespace
