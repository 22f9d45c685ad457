#include "runtime/io/QxFileStream.h"

#include "runtime/io/QxMemoryStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kRead = kQxFileRead;
constexpr std::uint32_t kWrite = kQxFileWrite;

std::string bytesOf(std::size_t n)
{
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 7919) >> 3);
  return s;
}

class QxFileStreamTest : public testing::Test {
protected:
  QxString name(const std::string& file) const { return qxFromOsText(folder_.file(file)); }
  QxStreamBufPtr open(const std::string& file, std::uint32_t access, std::uint32_t creation,
                      std::uint32_t share = kQxShareDenyNo)
  {
    return services_.createFile(name(file), access, share, creation);
  }

  QxTempFolder folder_;
  QxStaticRxObject<RxSystemServicesImpl> services_;
};

TEST_F(QxFileStreamTest, BigBufferRoundTripInMixedChunks)
{
  const std::string data = bytesOf(1 << 20);
  {
    auto w = open("big.bin", kWrite, kQxCreateNew);
    std::size_t at = 0;
    std::uint32_t chunk = 1;
    while (at < data.size()) {
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(chunk, data.size() - at));
      if (n == 1)
        w->putByte(static_cast<std::uint8_t>(data[at]));
      else
        w->putBytes(data.data() + at, n);
      at += n;
      chunk = chunk * 3 % 200003 + 1; // small and larger-than-buffer writes
    }
    EXPECT_EQ(w->length(), data.size());
    EXPECT_EQ(w->tell(), data.size());
  }
  EXPECT_EQ(folder_.read("big.bin"), data);

  auto r = open("big.bin", kRead, kQxOpenExisting);
  EXPECT_EQ(r->length(), data.size());
  std::string back(data.size(), '\0');
  std::size_t at = 0;
  std::uint32_t chunk = 5;
  while (at < data.size()) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(chunk, data.size() - at));
    r->getBytes(back.data() + at, n);
    at += n;
    chunk = chunk * 5 % 150001 + 1;
  }
  EXPECT_EQ(back, data);
  EXPECT_TRUE(r->isEof());
}

TEST_F(QxFileStreamTest, ShortReadsAndSeeksPastTheEnd)
{
  folder_.write("short.bin", "0123456789");
  auto r = open("short.bin", kRead, kQxOpenExisting);
  EXPECT_EQ(r->seek(5, SeekFromStart), 5u);
  char buf[16] = {};
  EXPECT_EQ(qxThrownCode([&] { r->getBytes(buf, 10); }), eEndOfFile);
  EXPECT_EQ(r->tell(), 5u);
  r->getBytes(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "56789");
  EXPECT_TRUE(r->isEof());
  EXPECT_EQ(qxThrownCode([&] { r->getByte(); }), eEndOfFile);
  EXPECT_EQ(qxThrownCode([&] { r->seek(1, SeekFromEnd); }), eEndOfFile);
  EXPECT_EQ(qxThrownCode([&] { r->seek(-11, SeekFromEnd); }), eEndOfFile);
  EXPECT_EQ(qxThrownCode([&] { r->seek(0, QxFilerSeekType(3)); }), eInvalidInput);
  EXPECT_EQ(r->tell(), 10u);
  EXPECT_EQ(r->seek(-10, SeekFromEnd), 0u);
  EXPECT_EQ(r->getByte(), '0');
  EXPECT_EQ(r->seek(2, SeekFromCurrent), 3u);
  EXPECT_EQ(r->getByte(), '3');
  r->rewind();
  EXPECT_EQ(r->getByte(), '0');
}

TEST_F(QxFileStreamTest, WritingStreamReadsBackAndOverwrites)
{
  auto rw = open("rw.bin", kRead | kWrite, kQxCreateAlways);
  rw->putBytes("hello world", 11);
  rw->seek(6, SeekFromStart);
  rw->putBytes("WORLD", 5);
  rw->seek(0, SeekFromStart);
  char buf[11];
  rw->getBytes(buf, 11);
  EXPECT_EQ(std::string(buf, 11), "hello WORLD");
  // A write after reading from the cache must not be lost or reordered.
  rw->seek(0, SeekFromStart);
  rw->putByte('J');
  rw->seek(0, SeekFromStart);
  EXPECT_EQ(rw->getByte(), 'J');
  rw.release();
  EXPECT_EQ(folder_.read("rw.bin"), "Jello WORLD");
}

TEST_F(QxFileStreamTest, TruncateCutsTheFile)
{
  auto w = open("cut.bin", kWrite, kQxCreateAlways);
  w->putBytes(bytesOf(100).data(), 100);
  w->seek(40, SeekFromStart);
  w->truncate();
  EXPECT_EQ(w->length(), 40u);
  EXPECT_TRUE(w->isEof());
  w->putBytes("end", 3);
  w.release();
  EXPECT_EQ(folder_.read("cut.bin"), bytesOf(40) + "end");
}

TEST_F(QxFileStreamTest, OperationsTheAccessDoesNotAllow)
{
  folder_.write("ro.bin", "abc");
  auto r = open("ro.bin", kRead, kQxOpenExisting);
  EXPECT_EQ(qxThrownCode([&] { r->putByte('x'); }), eNotOpenForWrite);
  EXPECT_EQ(qxThrownCode([&] { r->truncate(); }), eNotOpenForWrite);
  auto w = open("wo.bin", kWrite, kQxCreateNew);
  w->putBytes("abc", 3);
  w->rewind();
  EXPECT_EQ(qxThrownCode([&] { w->getByte(); }), eNotOpenForRead);
  r.release();
  EXPECT_EQ(folder_.read("ro.bin"), "abc");
}

TEST_F(QxFileStreamTest, OpenFailuresCarryTheirCodes)
{
  folder_.write("there.bin", "x");
  struct Case {
    const char* file;
    std::uint32_t access, creation;
    int code;
  };
  const Case cases[] = {
      {"missing.bin", kRead, kQxOpenExisting, eFileNotFound},
      {"missing.bin", kWrite, kQxTruncateExisting, eFileNotFound},
      {"no/folder/x.bin", kWrite, kQxCreateAlways, eFileNotFound},
      {"there.bin", kWrite, kQxCreateNew, eFileExists},
      {"", kRead, kQxOpenExisting, eCantOpenFile}, // the folder itself
      {"there.bin", kRead, 0, eCantOpenFile},
      {"there.bin", kRead, 6, eCantOpenFile},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxThrownCode([&] { open(c.file, c.access, c.creation); }), c.code) << c.file;
  // Names the system would read as another name are refused, not bent:
  // a lone surrogate, and a zero character inside the name.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  const char16_t zero[] = {u't', u'h', u'e', u'r', u'e', u'.', u'b', u'i', u'n', 0, u'z'};
  for (const QxString& odd : {name("") + lone, name("") + QxString(zero, 11)})
    EXPECT_EQ(qxThrownCode([&] { services_.createFile(odd, kWrite, kQxShareDenyNo, kQxCreateAlways); }),
              eCantOpenFile);
  EXPECT_EQ(folder_.read("there.bin"), "x");
  EXPECT_EQ(folder_.read("there.bin"), "x");

  // The file-not-found error names the file.
  try {
    open("missing.bin", kRead, kQxOpenExisting);
    ADD_FAILURE();
  } catch (const QxError_FileNotFound& e) {
    EXPECT_GE(e.description().findText(name("missing.bin").c_str()), 0);
  }
}

TEST_F(QxFileStreamTest, MissingNameIsRefused)
{
  for (const QxString& path : {QxString(), QxString(u"\0abc", 4)})
    EXPECT_EQ(qxThrownCode([&] { services_.createFile(path, kRead, kQxShareDenyNo, kQxOpenExisting); }),
              eNoFileName);
}

TEST_F(QxFileStreamTest, NonAsciiNamesAndShareMode)
{
  const std::string utf8 = "Zeichnung_\xC3\xA4\xC3\xB6\xC3\xBC_\xE5\x9B\xBE.dwg";
  const QxString wide(u"Zeichnung_\u00e4\u00f6\u00fc_\u56fe.dwg");
  const QxString path = qxFromOsText(folder_.path()) + wide;
  EXPECT_EQ(name(utf8), path);
  {
    auto w = services_.createFile(path, kWrite, kQxShareDenyWrite, kQxCreateNew);
    EXPECT_EQ(w->fileName(), path);
    EXPECT_EQ(w->shareMode(), kQxShareDenyWrite);
    w->putBytes("data", 4);
  }
  EXPECT_EQ(folder_.read(utf8), "data");
  auto r = services_.createFile(path, kRead, kQxShareDenyReadWrite, kQxOpenExisting);
  EXPECT_EQ(r->shareMode(), kQxShareDenyReadWrite);
  EXPECT_EQ(r->length(), 4u);
}

TEST_F(QxFileStreamTest, CopyBetweenFileAndMemory)
{
  const std::string data = bytesOf(10000);
  folder_.write("src.bin", data);
  auto r = open("src.bin", kRead, kQxOpenExisting);
  auto m = QxMemoryStream::create(256);
  r->copyDataTo(m.get(), 1000, 0);
  EXPECT_EQ(m->length(), 9000u);
  auto w = open("dst.bin", kWrite, kQxCreateNew);
  m->rewind();
  m->copyDataTo(w.get());
  w.release();
  EXPECT_EQ(folder_.read("dst.bin"), data.substr(1000));
}

TEST_F(QxFileStreamTest, WriteFailuresAreReportedNotLost)
{
  if (::access("/dev/full", W_OK) != 0)
    GTEST_SKIP() << "no /dev/full";
  const QxString full(u"/dev/full");
  // A write too big for the buffer fails at once.
  auto w = services_.createFile(full, kWrite, kQxShareDenyNo, kQxOpenExisting);
  const std::string big = bytesOf(200000);
  EXPECT_EQ(qxThrownCode([&] { w->putBytes(big.data(), static_cast<std::uint32_t>(big.size())); }),
            eFileWriteError);
  // Buffered bytes that cannot be written fail when the buffer is flushed
  // by a move elsewhere...
  w->putBytes("abc", 3);
  EXPECT_EQ(qxThrownCode([&] { w->truncate(); }), eFileWriteError);
  // ...and when the stream goes, the loss is reported without throwing.
  w->putBytes("abc", 3);
  testing::internal::CaptureStderr();
  w.release();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/full"), std::string::npos);
}

} // namespace
