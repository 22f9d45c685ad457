#include "runtime/io/QxFlatMemStream.h"

#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class QxFlatMemStreamTest : public testing::Test {
protected:
  void SetUp() override
  {
    for (int i = 0; i < 12; ++i)
      block_[i] = static_cast<std::uint8_t>(i + 1);
    // Bytes 10 and 11 lie outside the stream: they must never change.
    stream_ = QxFlatMemStream::create(block_, 10);
  }

  std::uint8_t block_[12];
  QxStreamBufPtr stream_;
};

TEST_F(QxFlatMemStreamTest, SeekWithinAndPastTheBlock)
{
  EXPECT_EQ(stream_->length(), 10u);
  EXPECT_EQ(qxThrownCode([&] { stream_->seek(-1, SeekFromCurrent); }), eEndOfFile);
  EXPECT_EQ(stream_->seek(10, SeekFromStart), 10u);
  EXPECT_TRUE(stream_->isEof());
  EXPECT_EQ(qxThrownCode([&] { stream_->seek(11, SeekFromStart); }), eEndOfFile);
  EXPECT_EQ(stream_->tell(), 10u);
  EXPECT_EQ(stream_->seek(-3, SeekFromEnd), 7u);
  EXPECT_EQ(stream_->seek(2, SeekFromCurrent), 9u);
  EXPECT_EQ(qxThrownCode([&] { stream_->seek(0, QxFilerSeekType(7)); }), eInvalidInput);
  stream_->rewind();
  EXPECT_EQ(stream_->tell(), 0u);
  EXPECT_FALSE(stream_->isEof());
}

TEST_F(QxFlatMemStreamTest, ReadsStopAtTheEnd)
{
  stream_->seek(8, SeekFromStart);
  std::uint8_t buf[3] = {0, 0, 0};
  EXPECT_EQ(qxThrownCode([&] { stream_->getBytes(buf, 3); }), eEndOfFile);
  EXPECT_EQ(stream_->tell(), 8u);
  EXPECT_EQ(buf[0], 0);
  stream_->getBytes(buf, 2);
  EXPECT_EQ(buf[0], 9);
  EXPECT_EQ(buf[1], 10);
  EXPECT_TRUE(stream_->isEof());
  EXPECT_EQ(qxThrownCode([&] { stream_->getByte(); }), eEndOfFile);
  stream_->getBytes(buf, 0);
}

TEST_F(QxFlatMemStreamTest, WritesStayInsideTheBlock)
{
  stream_->seek(8, SeekFromStart);
  EXPECT_EQ(qxThrownCode([&] { stream_->putBytes("abc", 3); }), eEndOfFile);
  EXPECT_EQ(stream_->tell(), 8u);
  EXPECT_EQ(block_[8], 9);
  stream_->putBytes("ab", 2);
  EXPECT_EQ(block_[8], 'a');
  EXPECT_EQ(block_[9], 'b');
  // The caller's block is bigger, but the stream ends at 10.
  EXPECT_EQ(qxThrownCode([&] { stream_->putByte('z'); }), eEndOfFile);
  EXPECT_EQ(block_[10], 11);
  EXPECT_EQ(block_[11], 12);
  stream_->seek(0, SeekFromStart);
  stream_->putByte('q');
  EXPECT_EQ(block_[0], 'q');
  EXPECT_EQ(stream_->length(), 10u);
}

TEST_F(QxFlatMemStreamTest, CopyDataTo)
{
  auto target = QxMemoryStream::create();
  stream_->seek(4, SeekFromStart);
  stream_->copyDataTo(target.get(), 0, 0);
  EXPECT_EQ(stream_->tell(), 10u);
  ASSERT_EQ(target->length(), 6u);
  std::uint8_t got[6];
  target->rewind();
  target->getBytes(got, 6);
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(got[5], 10);

  // An empty or inverted range copies nothing and keeps the position.
  stream_->seek(2, SeekFromStart);
  stream_->copyDataTo(target.get(), 5, 5);
  stream_->copyDataTo(target.get(), 6, 3);
  EXPECT_EQ(stream_->tell(), 2u);
  EXPECT_EQ(target->length(), 6u);
  // A range past the block fails before anything moves.
  EXPECT_EQ(qxThrownCode([&] { stream_->copyDataTo(target.get(), 3, 11); }), eEndOfFile);
  EXPECT_EQ(target->length(), 6u);
  EXPECT_EQ(stream_->tell(), 2u);
  stream_->copyDataTo(target.get(), 1, 3);
  EXPECT_EQ(target->length(), 8u);
  EXPECT_EQ(stream_->tell(), 3u);
}

TEST_F(QxFlatMemStreamTest, FixedAnswers)
{
  EXPECT_EQ(qxThrownCode([&] { stream_->truncate(); }), eNotApplicable);
  EXPECT_TRUE(stream_->fileName().isEmpty());
  EXPECT_EQ(stream_->shareMode(), 0u);
  auto& flat = static_cast<QxFlatMemStream&>(*stream_);
  EXPECT_EQ(flat.reservedFlags(), 0u);
  EXPECT_EQ(qxThrownCode([&] { flat.makeWritable(); }), eNotOpenForWrite);
}

TEST(QxFlatMemStream, StartPositionCountsIntoTheLength)
{
  std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  auto s = QxFlatMemStream::create(block, 5, 3);
  EXPECT_EQ(s->length(), 8u);
  EXPECT_EQ(s->tell(), 3u);
  EXPECT_EQ(s->getByte(), 4);
}

TEST(QxFlatMemStream, EmptyBlock)
{
  auto s = QxFlatMemStream::create(nullptr, 0);
  EXPECT_TRUE(s->isEof());
  EXPECT_EQ(qxThrownCode([&] { s->getByte(); }), eEndOfFile);
  EXPECT_EQ(qxThrownCode([&] { s->putByte(1); }), eEndOfFile);
  s->getBytes(nullptr, 0);
  s->putBytes(nullptr, 0);
  EXPECT_EQ(s->seek(0, SeekFromEnd), 0u);
}

} // namespace
