#include "runtime/io/QxStreamBuf.h"

#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A stream that implements nothing: every operation is the base body.
class BareStream : public QxStreamBuf {
};

// A stream that only seeks and moves blocks, over a string; the other
// operations come from the base.
class BlockStream : public QxStreamBuf {
public:
  explicit BlockStream(std::string data) : data_(std::move(data)) {}
  std::uint64_t length() override { return data_.size(); }
  std::uint64_t seek(std::int64_t offset, QxFilerSeekType origin) override
  {
    ++seeks;
    position_ = qxSeekTarget(offset, origin, position_, data_.size());
    return position_;
  }
  void getBytes(void* buffer, std::uint32_t count) override
  {
    if (count > data_.size() - position_)
      throw QxError(eEndOfFile);
    data_.copy(static_cast<char*>(buffer), count, position_);
    position_ += count;
  }
  void putBytes(const void* buffer, std::uint32_t count) override
  {
    data_.replace(position_, count, static_cast<const char*>(buffer), count);
    position_ += count;
  }

  std::string data_;
  std::size_t position_ = 0;
  int seeks = 0;
};

TEST(QxStreamBuf, BaseBodiesOfAStreamWithoutOperations)
{
  QxStaticRxObject<BareStream> s;
  std::uint8_t b = 0;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"length", [&] { s.length(); }},
      {"truncate", [&] { s.truncate(); }},
      {"seek", [&] { s.seek(0, SeekFromStart); }},
      {"tell", [&] { s.tell(); }},
      {"rewind", [&] { s.rewind(); }},
      {"isEof", [&] { s.isEof(); }},
      {"getByte", [&] { s.getByte(); }},
      {"getBytes", [&] { s.getBytes(&b, 1); }},
      {"putByte", [&] { s.putByte(1); }},
      {"putBytes", [&] { s.putBytes(&b, 1); }},
  };
  for (const auto& [name, call] : calls)
    EXPECT_EQ(qxThrownCode(call), eNotApplicable) << name;
  EXPECT_TRUE(s.fileName().isEmpty());
  EXPECT_EQ(s.shareMode(), 0u);
}

TEST(QxStreamBuf, BaseBodiesBuildOnSeekAndBlocks)
{
  QxStaticRxObject<BlockStream> s(std::string("abcdef"));
  EXPECT_EQ(s.getByte(), 'a');
  EXPECT_EQ(s.tell(), 1u);
  s.putByte('X');
  EXPECT_EQ(s.data_, "aXcdef");
  EXPECT_FALSE(s.isEof());
  s.seek(0, SeekFromEnd);
  EXPECT_TRUE(s.isEof());
  EXPECT_EQ(qxThrownCode([&] { s.getByte(); }), eEndOfFile);
  s.rewind();
  EXPECT_EQ(s.tell(), 0u);

  // copyDataTo: an explicit range seeks to its start first.
  auto target = QxMemoryStream::create();
  s.seeks = 0;
  s.copyDataTo(target.get(), 2, 5);
  EXPECT_GE(s.seeks, 1);
  EXPECT_EQ(target->length(), 3u);
  EXPECT_EQ(s.tell(), 5u);
  target->rewind();
  char got[3];
  target->getBytes(got, 3);
  EXPECT_EQ(std::string(got, 3), "cde");
}

TEST(QxStreamBuf, CopyOfABigStreamGoesThroughInPieces)
{
  std::string data(3 * 4096 + 17, '\0');
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 31);
  QxStaticRxObject<BlockStream> s(data);
  QxStaticRxObject<BlockStream> target(std::string{});
  s.copyDataTo(&target);
  EXPECT_EQ(target.data_, data);
  // A range that ends before it starts copies nothing.
  s.copyDataTo(&target, 10, 5);
  EXPECT_EQ(target.data_.size(), data.size());
  // A range past the end fails.
  EXPECT_EQ(qxThrownCode([&] { s.copyDataTo(&target, 1, data.size() + 1); }), eEndOfFile);
}

} // namespace
