#include "driver/lib/VoFileStreams.h"

#include "driver/lib/VoText.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using votest::readFile;
using votest::TempDir;
using votest::writeFile;

namespace {

constexpr std::uint32_t kRead = kQxFileRead;
constexpr std::uint32_t kWrite = kQxFileWrite;
constexpr std::uint32_t kShare = kQxShareDenyNo;

QxString kitPath(const fs::path& p)
{
  return vo::FromUtf8(p.string());
}

std::string bytes(std::size_t count, char first = 'a')
{
  std::string s(count, '\0');
  for (std::size_t i = 0; i < count; ++i)
    s[i] = static_cast<char>(first + i % 26);
  return s;
}

std::uint64_t sizeOnDisk(const fs::path& p)
{
  return fs::file_size(p);
}

// The kit error a statement raises: its code and description.
template <class F>
std::pair<int, std::u16string> raised(F&& f)
{
  try {
    f();
  } catch (const QxError& e) {
    return {e.code(), voText(e.description())};
  }
  return {-1, u""};
}

bool contains(const std::u16string& text, const QxString& part)
{
  return text.find(voText(part)) != std::u16string::npos;
}

struct ReadFixture : ::testing::Test {
  TempDir dir;
  fs::path file = dir.path() / "data.bin";
  std::string content = bytes(100);
  QxSmartPtr<QxRdFileBuf> stream = QxRdFileBuf::create();

  void SetUp() override
  {
    writeFile(file, content);
    stream->open(kitPath(file), kQxShareDenyWrite, kRead, kQxOpenExisting);
  }
};

} // namespace

// ---- opening

TEST(VoFileStreams, OpenFailures)
{
  TempDir dir;
  const fs::path existing = dir.path() / "there.bin";
  writeFile(existing, "x");
  const fs::path missing = dir.path() / "missing.bin";
  const fs::path inMissingFolder = dir.path() / "nofolder" / "a.bin";
  struct Case {
    const char* what;
    bool write;
    fs::path path;
    std::uint32_t access;
    std::uint32_t creation;
    int code;
  };
  const Case cases[] = {
      {"read stream asked to write", false, inMissingFolder, kRead | kWrite, kQxOpenExisting, eCantOpenFile},
      {"read stream asked to write only", false, existing, kWrite, kQxOpenAlways, eCantOpenFile},
      {"write stream asked to read only", true, missing, kRead, kQxCreateAlways, eCantOpenFile},
      {"missing file", false, missing, kRead, kQxOpenExisting, eFileNotFound},
      {"missing folder", true, inMissingFolder, kWrite, kQxCreateAlways, eFileNotFound},
      {"missing file to truncate", true, missing, kWrite, kQxTruncateExisting, eFileNotFound},
      {"new file that exists", true, existing, kWrite, kQxCreateNew, eCantOpenFile},
      {"unknown creation code", true, missing, kWrite, 6, eCantOpenFile},
      {"creation code 0", false, existing, kRead, 0, eCantOpenFile},
      {"folder for reading", false, dir.path(), kRead, kQxOpenExisting, eFileAccessErr},
      {"folder for writing", true, dir.path(), kWrite, kQxOpenExisting, eFileAccessErr},
      {"emptying without write access", false, existing, kRead, kQxCreateAlways, eFileAccessErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxSmartPtr<QxBaseFileBuf> stream;
    if (c.write)
      stream = QxWrFileBuf::create();
    else
      stream = QxRdFileBuf::create();
    const auto [code, description] =
        raised([&] { stream->open(kitPath(c.path), kShare, c.access, c.creation); });
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(contains(description, kitPath(c.path))) << vo::ToUtf8(QxString(description.c_str()));
    EXPECT_FALSE(stream->isOpen());
  }
  // Nothing was created on the way.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(inMissingFolder.parent_path()));
  EXPECT_EQ(readFile(existing), "x");
  EXPECT_EQ(voThrownCode([] { QxRdFileBuf::create()->open(QxString(), kShare, kRead, kQxOpenExisting); }),
            eNoFileName);
}

TEST(VoFileStreams, DeniedAccessCarriesTheSystemText)
{
  TempDir dir;
  const fs::path locked = dir.path() / "locked.bin";
  writeFile(locked, "secret");
  ::chmod(locked.c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  // The code of the open's error, 0 when it carries no system text.
  const auto tryOpen = [&] {
    const auto [code, description] =
        raised([&] { QxRdFileBuf::create()->open(kitPath(locked), kShare, kRead, kQxOpenExisting); });
    return description.find(u"Permission denied") == std::u16string::npos ? 0 : code;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(tryOpen(), eFileAccessErr);
    return;
  }
  // Permission checks always pass for root: try as an unprivileged user.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(255);
    ::_exit(tryOpen());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 255)
    GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), eFileAccessErr);
}

TEST(VoFileStreams, PathsWithBackslashesAndNonAsciiNames)
{
  TempDir dir;
  const fs::path file = dir.path() / "Pl\xC3\xA4ne \xE5\x9B\xBE.dwg";
  writeFile(file, "abc");
  std::string windowsForm = file.string();
  std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
  auto stream = QxRdFileBuf::create();
  stream->open(vo::FromUtf8(windowsForm), kShare, kRead, kQxOpenExisting);
  EXPECT_EQ(stream->getByte(), 'a');
  EXPECT_EQ(voText(stream->fileName()), voText(vo::FromUtf8(windowsForm)));
}

// ---- reading a mapped file

TEST_F(ReadFixture, MappedReading)
{
  ASSERT_TRUE(stream->isMapped());
  EXPECT_EQ(stream->length(), 100u);
  EXPECT_EQ(stream->shareMode(), std::uint32_t(kQxShareDenyWrite));
  EXPECT_EQ(voText(stream->fileName()), voText(kitPath(file)));
  EXPECT_EQ(stream->getByte(), 'a');
  char buffer[30] = {};
  stream->getBytes(buffer, 30);
  EXPECT_EQ(std::string(buffer, 30), content.substr(1, 30));
  EXPECT_EQ(stream->tell(), 31u);
  EXPECT_FALSE(stream->isEof());
  // A read past the end raises and leaves the position.
  EXPECT_EQ(voThrownCode([&] { stream->getBytes(buffer, 70); }), eEndOfFile);
  EXPECT_EQ(stream->tell(), 31u);
  stream->getBytes(buffer, 0);
  stream->seek(0, SeekFromEnd);
  EXPECT_TRUE(stream->isEof());
  EXPECT_EQ(voThrownCode([&] { stream->getByte(); }), eEndOfFile);
  stream->rewind();
  EXPECT_EQ(stream->getByte(), 'a');
}

TEST_F(ReadFixture, MappedSeeks)
{
  ASSERT_TRUE(stream->isMapped());
  struct Case {
    std::int64_t offset;
    int origin;
    std::uint64_t from;
    int code;                // -1: no error
    std::uint64_t position;  // after the seek
  };
  const Case cases[] = {
      {10, 0, 50, -1, 10},   {-1, 0, 50, eFileInternalErr, 50},   {5, 1, 50, -1, 55},
      {-51, 1, 50, eFileInternalErr, 50}, {-50, 1, 50, -1, 0},  {-2, 2, 50, -1, 98},
      {-101, 2, 50, eFileInternalErr, 50}, {110, 0, 50, -1, 110}, {10, 2, 50, -1, 110},
      {7, 3, 50, -1, 50},    // an unknown origin leaves the position
      {INT64_MAX, 1, 50, eFileInternalErr, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from origin " << c.origin);
    stream->seek(static_cast<std::int64_t>(c.from), SeekFromStart);
    EXPECT_EQ(voThrownCode([&] { stream->seek(c.offset, static_cast<QxFilerSeekType>(c.origin)); }), c.code);
    EXPECT_EQ(stream->tell(), c.position);
  }
  // Past the end is taken; the next read fails.
  stream->seek(110, SeekFromStart);
  EXPECT_TRUE(stream->isEof());
  EXPECT_EQ(voThrownCode([&] { stream->getByte(); }), eEndOfFile);
  char buffer[1];
  EXPECT_EQ(voThrownCode([&] { stream->getBytes(buffer, 1); }), eEndOfFile);
}

TEST_F(ReadFixture, ReadStreamNeverWrites)
{
  ASSERT_TRUE(stream->isMapped());
  const char data[] = "zz";
  EXPECT_EQ(voThrownCode([&] { stream->putByte('z'); }), eFileWriteError);
  EXPECT_EQ(voThrownCode([&] { stream->putBytes(data, 2); }), eFileWriteError);
  EXPECT_EQ(voThrownCode([&] { stream->truncate(); }), eFileWriteError);
  stream->close();
  EXPECT_EQ(readFile(file), content);
}

TEST_F(ReadFixture, MappedCopyKeepsThePosition)
{
  ASSERT_TRUE(stream->isMapped());
  struct Case {
    std::uint64_t start, end;
    std::string copied;
  };
  stream->seek(90, SeekFromStart);
  const Case cases[] = {
      {0, 0, content.substr(90)},  // from the position to the end
      {5, 15, content.substr(5, 10)},
      {0, 100, content},
      {20, 20, ""},
      {30, 10, ""},  // a range that runs backwards copies nothing
      {5, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    auto target = QxMemoryStream::create();
    stream->copyDataTo(target.get(), c.start, c.end);
    EXPECT_EQ(target->length(), c.copied.size());
    std::string got(c.copied.size(), '\0');
    target->rewind();
    if (!got.empty())
      target->getBytes(got.data(), static_cast<std::uint32_t>(got.size()));
    EXPECT_EQ(got, c.copied);
    EXPECT_EQ(stream->tell(), 90u);
  }
  auto target = QxMemoryStream::create();
  EXPECT_EQ(voThrownCode([&] { stream->copyDataTo(target.get(), 50, 101); }), eEndOfFile);
  EXPECT_EQ(voThrownCode([&] { stream->copyDataTo(nullptr, 0, 10); }), eNullObjectPointer);
  EXPECT_EQ(target->length(), 0u);
}

TEST(VoFileStreams, FilesThatAreNotMappedAreReadThroughTheHandle)
{
  TempDir dir;
  // An empty file has nothing to map.
  const fs::path empty = dir.path() / "empty.bin";
  writeFile(empty, "");
  auto stream = QxRdFileBuf::create();
  stream->open(kitPath(empty), kShare, kRead, kQxOpenExisting);
  EXPECT_FALSE(stream->isMapped());
  EXPECT_TRUE(stream->isEof());
  EXPECT_EQ(voThrownCode([&] { stream->getByte(); }), eEndOfFile);
  // Opening with "open or create" makes the missing file.
  const fs::path created = dir.path() / "created.bin";
  stream->open(kitPath(created), kShare, kRead, kQxOpenAlways);
  EXPECT_TRUE(fs::exists(created));
  EXPECT_EQ(stream->length(), 0u);
  // A device is read through the handle.
  stream->open(QxString(u"/dev/zero"), kShare, kRead, kQxOpenExisting);
  EXPECT_FALSE(stream->isMapped());
  char buffer[16] = {1};
  stream->getBytes(buffer, 16);
  EXPECT_EQ(std::string(buffer, 16), std::string(16, '\0'));
  EXPECT_EQ(voThrownCode([&] { stream->putByte(1); }), eFileWriteError);
  stream->close();
  EXPECT_FALSE(stream->isOpen());
  EXPECT_TRUE(voText(stream->fileName()).empty());
  EXPECT_EQ(stream->shareMode(), 0u);
}

// ---- the unbuffered base

TEST(VoFileStreams, BaseStreamReadsAndWritesThroughTheHandle)
{
  TempDir dir;
  const fs::path file = dir.path() / "base.bin";
  QxBaseFileBuf stream;
  stream.open(kitPath(file), kShare, kRead | kWrite, kQxCreateAlways);
  const std::string data = bytes(50);
  stream.putBytes(data.data(), 50);
  stream.putByte('!');
  // Written at once: the file holds the bytes while the stream is open.
  EXPECT_EQ(sizeOnDisk(file), 51u);
  EXPECT_EQ(stream.tell(), 51u);
  EXPECT_EQ(stream.length(), 51u);
  EXPECT_TRUE(stream.isEof());
  EXPECT_EQ(voThrownCode([&] { stream.getByte(); }), eEndOfFile);
  EXPECT_EQ(stream.seek(-1, SeekFromCurrent), 50u);
  EXPECT_EQ(stream.getByte(), '!');
  EXPECT_EQ(voThrownCode([&] { stream.seek(-1, SeekFromStart); }), eFileInternalErr);
  EXPECT_EQ(stream.tell(), 51u);
  stream.seek(10, SeekFromStart);
  char buffer[45];
  EXPECT_EQ(voThrownCode([&] { stream.getBytes(buffer, 45); }), eEndOfFile);
  // Cut at the position.
  stream.seek(20, SeekFromStart);
  stream.truncate();
  EXPECT_EQ(stream.length(), 20u);
  // Copies move the position to the end of the range.
  auto target = QxMemoryStream::create();
  stream.copyDataTo(target.get(), 5, 15);
  EXPECT_EQ(target->length(), 10u);
  EXPECT_EQ(stream.tell(), 15u);
  EXPECT_EQ(voThrownCode([&] { stream.copyDataTo(target.get(), 10, 30); }), eEndOfFile);
  EXPECT_EQ(voThrownCode([&] { stream.copyDataTo(nullptr, 1, 2); }), eNullObjectPointer);
  stream.close();
  EXPECT_EQ(readFile(file), data.substr(0, 20));
}

// ---- writing

TEST(VoFileStreams, WriteBuffering)
{
  TempDir dir;
  const fs::path file = dir.path() / "out.bin";
  const std::string big = bytes(10000);
  {
    // A block bigger than the buffer passes straight through.
    auto stream = QxWrFileBuf::create();
    stream->open(kitPath(file), kShare, kWrite, kQxCreateAlways);
    stream->putBytes(big.data(), 10000);
    EXPECT_EQ(sizeOnDisk(file), 10000u);
  }
  {
    // 5000 and 5000: the first 5000 go out before the second are kept.
    auto stream = QxWrFileBuf::create();
    stream->open(kitPath(file), kShare, kWrite, kQxCreateAlways);
    stream->putBytes(big.data(), 5000);
    EXPECT_EQ(sizeOnDisk(file), 0u);
    stream->putBytes(big.data() + 5000, 5000);
    EXPECT_EQ(sizeOnDisk(file), 5000u);
    EXPECT_EQ(stream->tell(), 10000u);
    EXPECT_EQ(stream->length(), 10000u);
    stream->close();
    EXPECT_EQ(readFile(file), big);
  }
  {
    // Bytes one by one: the buffer goes out when it is full.
    auto stream = QxWrFileBuf::create();
    stream->open(kitPath(file), kShare, kWrite, kQxCreateAlways);
    for (std::uint32_t i = 0; i < QxWrFileBuf::kBufferSize; ++i)
      stream->putByte(static_cast<std::uint8_t>(big[i]));
    EXPECT_EQ(sizeOnDisk(file), 0u);
    stream->putByte('#');
    EXPECT_EQ(sizeOnDisk(file), 8192u);
    // A block that exactly fills the buffer is kept.
    stream->putBytes(big.data(), QxWrFileBuf::kBufferSize - 1);
    EXPECT_EQ(sizeOnDisk(file), 8192u);
    EXPECT_EQ(stream->tell(), 16384u);
  }
  EXPECT_EQ(readFile(file), big.substr(0, 8192) + "#" + big.substr(0, 8191));
}

TEST(VoFileStreams, WriteStreamPositionCountsBufferedBytes)
{
  TempDir dir;
  const fs::path file = dir.path() / "out.bin";
  auto stream = QxWrFileBuf::create();
  stream->open(kitPath(file), kShare, kRead | kWrite, kQxCreateNew);
  const std::string data = bytes(100);
  stream->putBytes(data.data(), 100);
  EXPECT_EQ(stream->tell(), 100u);
  EXPECT_EQ(stream->length(), 100u);
  EXPECT_TRUE(stream->isEof());
  EXPECT_EQ(sizeOnDisk(file), 0u);
  // A seek writes the buffer out first.
  EXPECT_EQ(stream->seek(10, SeekFromStart), 10u);
  EXPECT_EQ(sizeOnDisk(file), 100u);
  stream->putBytes("XY", 2);
  EXPECT_EQ(stream->tell(), 12u);
  EXPECT_EQ(stream->length(), 100u);
  // A read writes the buffer out and reads after it.
  EXPECT_EQ(stream->getByte(), data[12]);
  char buffer[3];
  stream->seek(9, SeekFromStart);
  stream->getBytes(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), data.substr(9, 1) + "XY");
  // Cutting with bytes in the buffer: they land after the cut.
  stream->seek(0, SeekFromEnd);
  stream->putBytes("tail", 4);
  stream->seek(50, SeekFromStart);
  stream->putBytes("end", 3);
  stream->truncate();
  stream->close();
  EXPECT_EQ(readFile(file), data.substr(0, 10) + "XY" + data.substr(12, 38) + "end");
}

TEST(VoFileStreams, ConstructedWriteStreamReplacesTheFile)
{
  TempDir dir;
  const fs::path file = dir.path() / "old.dwg";
  writeFile(file, bytes(500));
  {
    QxWrFileBuf stream(kitPath(file));
    EXPECT_EQ(sizeOnDisk(file), 0u);
    EXPECT_EQ(stream.shareMode(), std::uint32_t(kQxShareDenyNo));
    stream.putBytes("new", 3);
  }
  // The destructor wrote the buffer out.
  EXPECT_EQ(readFile(file), "new");
  EXPECT_EQ(voThrownCode([&] { QxWrFileBuf stream(kitPath(dir.path() / "no" / "x.dwg")); }), eFileNotFound);
}

TEST(VoFileStreams, WriteStreamOpensAgainAfterClose)
{
  TempDir dir;
  const fs::path first = dir.path() / "first.bin";
  const fs::path second = dir.path() / "second.bin";
  auto stream = QxWrFileBuf::create();
  stream->open(kitPath(first), kShare, kWrite, kQxCreateAlways);
  stream->putBytes("one", 3);
  // Opening another file closes the first and writes its buffer out.
  stream->open(kitPath(second), kShare, kWrite, kQxOpenAlways);
  EXPECT_EQ(readFile(first), "one");
  stream->putBytes("two", 3);
  stream->close();
  stream->close();
  EXPECT_EQ(readFile(second), "two");
  // Existing content is kept by "open existing" and emptied by "truncate".
  stream->open(kitPath(second), kShare, kWrite, kQxOpenExisting);
  stream->putByte('T');
  stream->close();
  EXPECT_EQ(readFile(second), "Two");
  stream->open(kitPath(second), kShare, kWrite, kQxTruncateExisting);
  stream->close();
  EXPECT_EQ(readFile(second), "");
}

TEST(VoFileStreams, DeleteOnClose)
{
  TempDir dir;
  const fs::path file = dir.path() / "scratch.tmp";
  auto stream = QxWrFileBuf::create();
  stream->open(kitPath(file), kShare, kWrite | kQxFileTemporary | kQxFileDeleteOnClose, kQxCreateAlways);
  stream->putBytes("scratch", 7);
  EXPECT_TRUE(fs::exists(file));
  stream->close();
  EXPECT_FALSE(fs::exists(file));
}

TEST(VoFileStreams, FailedWritesAreReportedOnce)
{
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  const QxString full(u"/dev/full");
  {
    // Buffered bytes that cannot be written fail the close.
    auto stream = QxWrFileBuf::create();
    stream->open(full, kShare, kWrite, kQxOpenExisting);
    stream->putBytes("abc", 3);
    EXPECT_EQ(voThrownCode([&] { stream->close(); }), eFileWriteError);
    EXPECT_FALSE(stream->isOpen());
  }
  {
    // A failed direct write marks the stream: closing does not try the
    // buffer again and reports nothing more.
    auto stream = QxWrFileBuf::create();
    stream->open(full, kShare, kWrite, kQxOpenExisting);
    const std::string big = bytes(9000);
    EXPECT_EQ(voThrownCode([&] { stream->putBytes(big.data(), 9000); }), eFileWriteError);
    stream->putBytes("abc", 3);
    EXPECT_EQ(voThrownCode([&] { stream->close(); }), -1);
  }
  {
    // The base stream fails at once.
    QxBaseFileBuf stream;
    stream.open(full, kShare, kWrite, kQxOpenExisting);
    EXPECT_EQ(voThrownCode([&] { stream.putByte('x'); }), eFileWriteError);
  }
}
