#include "runtime/io/QxMemoryStreamImpl.h"

#include "runtime/text/QxString.h"
#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

QxMemoryStreamImpl& impl(const QxMemoryStreamPtr& s)
{
  return static_cast<QxMemoryStreamImpl&>(*s);
}

std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed = 1)
{
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<std::uint8_t>((i * 131 + seed * 7) >> 1);
  return v;
}

TEST(QxMemoryStream, NewStreamIsEmptyAndReadsNothing)
{
  auto s = QxMemoryStream::create();
  EXPECT_EQ(s->pageDataSize(), 8192u);
  EXPECT_EQ(s->length(), 0u);
  EXPECT_EQ(s->tell(), 0u);
  EXPECT_TRUE(s->isEof());
  EXPECT_EQ(impl(s).pageCount(), 0u);
  EXPECT_EQ(qxThrownCode([&] { s->getByte(); }), eEndOfFile);
  std::uint8_t b;
  EXPECT_EQ(qxThrownCode([&] { s->getBytes(&b, 1); }), eEndOfFile);
  s->getBytes(&b, 0);
  EXPECT_EQ(s->seek(0, SeekFromEnd), 0u);
  EXPECT_EQ(s->shareMode(), 0u);
}

TEST(QxMemoryStream, FullPageIsFollowedBySecondPageOnlyWhenNeeded)
{
  auto s = QxMemoryStream::create();
  const auto data = pattern(8192);
  s->putBytes(data.data(), 8192);
  EXPECT_EQ(impl(s).pageCount(), 1u);
  EXPECT_EQ(s->tell(), 8192u);
  EXPECT_EQ(s->length(), 8192u);
  s->putByte(0xAB);
  EXPECT_EQ(impl(s).pageCount(), 2u);
  EXPECT_EQ(s->length(), 8193u);
  s->rewind();
  std::vector<std::uint8_t> back(8192);
  s->getBytes(back.data(), 8192);
  EXPECT_EQ(back, data);
  EXPECT_EQ(s->getByte(), 0xAB);
  EXPECT_TRUE(s->isEof());
}

TEST(QxMemoryStream, ShortReadThrowsAndKeepsPosition)
{
  auto s = QxMemoryStream::create(4);
  const auto data = pattern(20);
  s->putBytes(data.data(), 20);
  s->seek(15, SeekFromStart);
  std::uint8_t buf[10] = {};
  EXPECT_EQ(qxThrownCode([&] { s->getBytes(buf, 10); }), eEndOfFile);
  EXPECT_EQ(s->tell(), 15u);
  s->getBytes(buf, 5);
  EXPECT_EQ(0, std::memcmp(buf, data.data() + 15, 5));
  EXPECT_EQ(qxThrownCode([&] { s->getByte(); }), eEndOfFile);
  EXPECT_EQ(s->tell(), 20u);
}

struct SeekCase {
  std::int64_t offset;
  QxFilerSeekType origin;
  std::int64_t expected; // -1: throws eEndOfFile, -2: throws eInvalidInput
};

TEST(QxMemoryStream, SeekTargetsAndFailures)
{
  const SeekCase cases[] = {
      {0, SeekFromEnd, 100},     {-1, SeekFromEnd, 99},     {1, SeekFromEnd, -1},
      {0, SeekFromStart, 0},     {100, SeekFromStart, 100}, {101, SeekFromStart, -1},
      {-1, SeekFromStart, -1},   {10, SeekFromCurrent, 50}, {-40, SeekFromCurrent, 0},
      {-41, SeekFromCurrent, -1}, {60, SeekFromCurrent, 100}, {61, SeekFromCurrent, -1},
      {0, SeekFromCurrent, 40},  {-100, SeekFromEnd, 0},    {5, QxFilerSeekType(3), -2},
  };
  const auto data = pattern(100);
  for (std::uint32_t pageSize : {7u, 8192u}) {
    for (const auto& c : cases) {
      auto s = QxMemoryStream::create(pageSize);
      s->putBytes(data.data(), 100);
      s->seek(40, SeekFromStart);
      const int code = qxThrownCode([&] {
        const std::uint64_t at = s->seek(c.offset, c.origin);
        EXPECT_EQ(static_cast<std::int64_t>(at), c.expected) << c.offset << " " << c.origin;
      });
      if (c.expected >= 0) {
        EXPECT_EQ(code, -1);
        // The stream reads the byte at the new position.
        if (c.expected < 100) {
          EXPECT_EQ(s->getByte(), data[c.expected]) << c.offset << " " << c.origin;
        }
      } else {
        EXPECT_EQ(code, c.expected == -1 ? eEndOfFile : eInvalidInput) << c.offset << " " << c.origin;
        EXPECT_EQ(s->tell(), 40u);
        EXPECT_EQ(s->getByte(), data[40]);
      }
    }
  }
}

TEST(QxMemoryStream, TruncateKeepsCurrentPageAndCutsLength)
{
  auto s = QxMemoryStream::create(10);
  const auto data = pattern(35);
  s->putBytes(data.data(), 35);
  EXPECT_EQ(impl(s).pageCount(), 4u);
  s->seek(0, SeekFromStart);
  s->truncate();
  EXPECT_EQ(impl(s).pageCount(), 1u);
  EXPECT_EQ(s->length(), 0u);
  EXPECT_TRUE(s->isEof());

  // Growing again after a cut writes fresh pages correctly.
  s->putBytes(data.data(), 35);
  s->seek(23, SeekFromStart);
  s->truncate();
  EXPECT_EQ(s->length(), 23u);
  EXPECT_EQ(impl(s).pageCount(), 3u);
  s->putByte(0xEE);
  s->rewind();
  std::vector<std::uint8_t> back(24);
  s->getBytes(back.data(), 24);
  EXPECT_EQ(0, std::memcmp(back.data(), data.data(), 23));
  EXPECT_EQ(back[23], 0xEE);
}

TEST(QxMemoryStream, TruncateOnPageBoundaryKeepsFullPage)
{
  auto s = QxMemoryStream::create(10);
  const auto data = pattern(25);
  s->putBytes(data.data(), 25);
  s->seek(10, SeekFromStart);
  s->truncate();
  EXPECT_EQ(s->length(), 10u);
  s->seek(-1, SeekFromEnd);
  EXPECT_EQ(s->getByte(), data[9]);
}

TEST(QxMemoryStream, ReserveAddsPagesWithoutMovingPositionOrEnd)
{
  auto s = QxMemoryStream::create(10);
  s->reserve(25);
  EXPECT_EQ(impl(s).pageCount(), 3u);
  EXPECT_EQ(s->length(), 0u);
  EXPECT_EQ(s->tell(), 0u);
  s->reserve(5);
  EXPECT_EQ(impl(s).pageCount(), 3u);
  const auto data = pattern(12);
  s->putBytes(data.data(), 12);
  EXPECT_EQ(impl(s).pageCount(), 3u);
  EXPECT_EQ(s->length(), 12u);
}

TEST(QxMemoryStream, SeekToEndWithReservedPagesBehindIt)
{
  // The end lies on the second of four pages: seeking to it must land on
  // the page that holds it, not on the last reserved page.
  auto s = QxMemoryStream::create(10);
  const auto data = pattern(15);
  s->putBytes(data.data(), 15);
  s->reserve(40);
  s->seek(3, SeekFromStart);
  EXPECT_EQ(s->seek(0, SeekFromEnd), 15u);
  s->putBytes("xyz", 3);
  s->seek(-4, SeekFromCurrent);
  EXPECT_EQ(s->getByte(), data[14]);
  char back[3];
  s->getBytes(back, 3);
  EXPECT_EQ(std::string(back, 3), "xyz");
  // Truncating at a position before the reserved pages frees them.
  s->seek(5, SeekFromStart);
  s->truncate();
  EXPECT_EQ(impl(s).pageCount(), 1u);
}

TEST(QxMemoryStream, PageSizeRules)
{
  EXPECT_EQ(qxThrownCode([] { QxMemoryStream::create(0); }), eInvalidInput);
  auto s = QxMemoryStream::create(16);
  EXPECT_EQ(s->pageDataSize(), 16u);
  s->setPageDataSize(32);
  EXPECT_EQ(s->pageDataSize(), 32u);
  s->putByte(1);
  // Pages exist: their size can no longer change.
  EXPECT_EQ(qxThrownCode([&] { s->setPageDataSize(64); }), eNotApplicable);
  EXPECT_EQ(s->pageDataSize(), 32u);
  s->setPageDataSize(32);
}

TEST(QxMemoryStream, RandomOperationsMatchAPlainBuffer)
{
  for (std::uint32_t pageSize : {1u, 3u, 64u, 4096u}) {
    std::mt19937 rng(pageSize);
    auto s = QxMemoryStream::create(pageSize);
    std::vector<std::uint8_t> model;
    std::uint64_t pos = 0;
    for (int step = 0; step < 3000; ++step) {
      const int op = static_cast<int>(rng() % 6);
      if (op == 0 || op == 1) { // write
        const std::uint32_t n = rng() % (3 * pageSize + 5);
        auto bytes = pattern(n, static_cast<unsigned>(step));
        s->putBytes(bytes.data(), n);
        if (model.size() < pos + n)
          model.resize(pos + n);
        std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(pos));
        pos += n;
      } else if (op == 2) { // read
        const std::uint32_t n = rng() % (3 * pageSize + 5);
        std::vector<std::uint8_t> got(n + 1);
        if (pos + n > model.size()) {
          ASSERT_EQ(qxThrownCode([&] { s->getBytes(got.data(), n); }), eEndOfFile);
        } else {
          s->getBytes(got.data(), n);
          ASSERT_EQ(0, std::memcmp(got.data(), model.data() + pos, n)) << "step " << step;
          pos += n;
        }
      } else if (op == 3) { // seek
        const auto target = static_cast<std::int64_t>(rng() % (model.size() + 1));
        const auto origin = static_cast<QxFilerSeekType>(rng() % 3);
        const std::int64_t base = origin == SeekFromStart ? 0
                                  : origin == SeekFromCurrent ? static_cast<std::int64_t>(pos)
                                                              : static_cast<std::int64_t>(model.size());
        ASSERT_EQ(s->seek(target - base, origin), static_cast<std::uint64_t>(target));
        pos = static_cast<std::uint64_t>(target);
      } else if (op == 4) { // single bytes
        if (pos < model.size()) {
          ASSERT_EQ(s->getByte(), model[pos]);
          ++pos;
        } else {
          s->putByte(static_cast<std::uint8_t>(step));
          model.push_back(static_cast<std::uint8_t>(step));
          ++pos;
        }
      } else if (rng() % 8 == 0) { // occasional cut
        s->truncate();
        model.resize(pos);
      }
      ASSERT_EQ(s->tell(), pos);
      ASSERT_EQ(s->length(), model.size());
    }
    s->rewind();
    std::vector<std::uint8_t> all(model.size());
    if (!all.empty())
      s->getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
    EXPECT_EQ(all, model) << "page size " << pageSize;
  }
}

TEST(QxMemoryStream, CopyDataToRanges)
{
  const auto data = pattern(10000);
  auto source = QxMemoryStream::create(100);
  source->putBytes(data.data(), 10000);

  struct Case {
    std::uint64_t position, start, end, copiedFrom, copiedTo;
  };
  const Case cases[] = {
      {4000, 0, 0, 4000, 10000},   // the rest of the stream
      {0, 200, 200, 0, 0},         // nothing
      {0, 300, 0, 300, 10000},     // up to the end
      {0, 123, 9000, 123, 9000},   // a range across the buffer size
      {10000, 0, 0, 10000, 10000}, // at the end: nothing
  };
  for (const auto& c : cases) {
    auto target = QxMemoryStream::create();
    source->seek(static_cast<std::int64_t>(c.position), SeekFromStart);
    source->copyDataTo(target.get(), c.start, c.end);
    const std::uint64_t n = c.copiedTo - c.copiedFrom;
    ASSERT_EQ(target->length(), n) << c.start << ".." << c.end;
    std::vector<std::uint8_t> got(n);
    target->rewind();
    if (n)
      target->getBytes(got.data(), static_cast<std::uint32_t>(n));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + c.copiedFrom));
    if (n) {
      EXPECT_EQ(source->tell(), c.copiedTo);
    }
  }
  EXPECT_EQ(qxThrownCode([&] { source->copyDataTo(nullptr); }), eInvalidInput);
}

TEST(QxMemoryStream, FileNamesAreNewEachTime)
{
  auto s = QxMemoryStream::create();
  const QxString a = s->fileName();
  const QxString b = s->fileName();
  EXPECT_FALSE(a == b);
  for (const QxString& name : {a, b}) {
    ASSERT_EQ(name.length(), 13 + 36 + 4);
    EXPECT_EQ(name.left(13), QxString(u"MemoryStream_"));
    EXPECT_EQ(name.right(4), QxString(u".TMP"));
  }
}

TEST(QxMemoryStream, ClassesAnswerCasts)
{
  QxScopedClasses classes{QX_SCOPED_CLASS(QxStreamBuf), QX_SCOPED_CLASS(QxMemoryStream)};
  QxStreamBufPtr stream = QxMemoryStream::create();
  EXPECT_EQ(stream->classDescriptor(), QxMemoryStream::desc());
  EXPECT_TRUE(stream->classDescriptor()->isDerivedFrom(QxStreamBuf::desc()));
  QxSmartPtr<QxMemoryStream> memory(stream);
  EXPECT_EQ(memory.get(), stream.get());
  EXPECT_EQ(stream->referenceCount(), 2);
}

} // namespace
