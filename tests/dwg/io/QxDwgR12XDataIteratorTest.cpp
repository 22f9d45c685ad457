// The release 12 extended data layout: group sizes, applications and
// layers as table indices, short strings and control strings.
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxDwgR12XDataIterator.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/io/QxDwgIoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QxDwgR12XDataIteratorTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    layers_.ids = {stubFor(0x10), stubFor(0x11)};
    layers_.used = {0, 0};
    apps_.ids = {stubFor(0x20), stubFor(0x21)};
    apps_.names = {QxString(u"ACAD"), QxString(u"MYAPP")};
    apps_.used = {0, 0};
  }
  QxSmartPtr<QxXDataIterator> iterator() { return qxNewDwgR12XDataIterator(&block_, &layers_, &apps_, db_.get()); }

  QxBinaryData block_;
  QxDwgR12TableList layers_;
  QxDwgR12TableList apps_;
};

TEST_F(QxDwgR12XDataIteratorTest, WritesAndReadsEveryKindOfGroup)
{
  QxSmartPtr<QxXDataIterator> out = iterator();
  out->setString(1001, QxString(u"MYAPP"));
  out->next();
  out->setString(1002, QxString(u"{"));
  out->next();
  out->setString(1002, QxString(u"}"));
  out->next();
  out->setString(1000, QxString(std::string(300, 'x').c_str()));
  out->next();
  out->setHandle(1003, 0x11);
  out->next();
  out->setHandle(1003, 0x99); // not a listed layer: index 0
  out->next();
  out->setHandle(1005, 0x0102030405060708ull);
  out->next();
  out->setInt16(1070, 42);
  out->next();

  const std::uint8_t expectedHead[] = {1, 1, 0, 2, 0, 2, 1, 0, 255};
  ASSERT_GE(block_.length(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(block_[i], expectedHead[i]) << i;
  // Handles are stored most significant byte first.
  const int handleAt = 9 + 255 + 3 + 3;
  EXPECT_EQ(block_[handleAt], 5);
  EXPECT_EQ(block_[handleAt + 1], 0x01);
  EXPECT_EQ(block_[handleAt + 8], 0x08);

  QxSmartPtr<QxXDataIterator> in = iterator();
  EXPECT_EQ(voText(in->getString()), u"MYAPP");
  EXPECT_TRUE(apps_.used[1]);
  in->next();
  EXPECT_EQ(voText(in->getString()), u"{");
  in->next();
  EXPECT_EQ(voText(in->getString()), u"}");
  in->next();
  EXPECT_EQ(in->getString().length(), 255);
  in->next();
  EXPECT_EQ(in->getHandle(), 0x11u);
  EXPECT_TRUE(layers_.used[1]);
  in->next();
  EXPECT_EQ(in->getHandle(), 0x10u);
  in->next();
  EXPECT_EQ(in->getHandle(), 0x0102030405060708ull);
  in->next();
  EXPECT_EQ(in->getInt16(), 42);
  in->next();
  EXPECT_TRUE(in->atEnd());
}

TEST_F(QxDwgR12XDataIteratorTest, IndicesOutsideTheListsAndEmptyBlocks)
{
  // An application index beyond the list is refused; a layer index beyond
  // it reads as the null handle.
  const std::uint8_t bytes[] = {1, 7, 0, 3, 9, 0};
  block_.resize(sizeof bytes);
  std::copy(bytes, bytes + sizeof bytes, block_.data());
  QxSmartPtr<QxXDataIterator> in = iterator();
  EXPECT_EQ(voThrownCode([&] { in->getString(); }), eInvalidIndex);
  in->next();
  EXPECT_EQ(in->getHandle(), 0u);

  QxBinaryData empty;
  QxSmartPtr<QxXDataIterator> none = qxNewDwgR12XDataIterator(&empty, &layers_, &apps_, db_.get());
  EXPECT_TRUE(none->atEnd());
  auto codec = static_cast<QxDwgR12XDataIteratorImpl*>(none->codec());
  EXPECT_EQ(voThrownCode([&] { codec->getString(); }), eInvalidIndex);
}

TEST_F(QxDwgR12XDataIteratorTest, UnknownCodesHaveNoSize)
{
  const std::uint8_t bytes[] = {200, 0, 0};
  block_.resize(sizeof bytes);
  std::copy(bytes, bytes + sizeof bytes, block_.data());
  QxSmartPtr<QxXDataIterator> in = iterator();
  EXPECT_EQ(voThrownCode([&] { in->dataSize(); }), eInvalidGroupCode);
}

} // namespace
