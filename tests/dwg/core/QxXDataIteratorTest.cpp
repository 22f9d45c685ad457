// The XData iterator: item layouts of both string codecs, result buffers
// in and out, typed access, resizing in place, DXF items and the errors of
// damaged blocks.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataIterator.h"
#include "geometry/QxGeBasics.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const QxBinaryData& block) { return Bytes(block.begin(), block.end()); }

QxBinaryData blockOf(const Bytes& bytes)
{
  QxBinaryData block;
  block.resize(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty())
    std::memcpy(block.data(), bytes.data(), bytes.size());
  return block;
}

Bytes doubleBytes(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Bytes out;
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return out;
}

class XDataIteratorTest : public testing::Test {
protected:
  void SetUp() override { QxResBuf::rxInit(); }
  void TearDown() override { QxResBuf::rxUninit(); }

  static QxSmartPtr<QxResBuf> rb(int code)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    return buffer;
  }
  static QxSmartPtr<QxResBuf> text(int code, const char16_t* value)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setString(QxString(value));
    return buffer;
  }
  // The block one buffer makes in the chosen layout.
  static Bytes written(const QxResBuf* buffer, bool narrow)
  {
    QxBinaryData block;
    qxNewXDataIteratorForBytes(&block, narrow)->setFromResbuf(buffer);
    return bytesOf(block);
  }
};

TEST_F(XDataIteratorTest, StringsTakeTheLayoutOfTheirCodec)
{
  QxSmartPtr<QxResBuf> abc = text(1000, u"abc");
  EXPECT_EQ(written(abc.get(), true), (Bytes{0, 3, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(written(abc.get(), false), (Bytes{0, 3, 0, 'a', 0, 'b', 0, 'c', 0}));
  EXPECT_EQ(written(text(1001, u"").get(), false), (Bytes{1, 0, 0}));

  for (bool narrow : {true, false}) {
    QxBinaryData block;
    QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, narrow);
    it->setFromResbuf(abc.get());
    it->setFromResbuf(text(1000, u"").get());
    it->restart();
    EXPECT_EQ(voText(it->getCurResbuf()->getString()), u"abc");
    EXPECT_EQ(voText(it->getCurResbuf()->getString()), u"");
    EXPECT_TRUE(it->atEnd());
  }
}

TEST_F(XDataIteratorTest, ControlStringsAreOneByte)
{
  EXPECT_EQ(written(text(1002, u"{").get(), true), (Bytes{2, 0}));
  EXPECT_EQ(written(text(1002, u"}").get(), false), (Bytes{2, 1}));
  for (std::uint8_t stored : {0, 1, 7, 255}) {
    QxBinaryData block = blockOf({2, stored});
    EXPECT_EQ(voText(qxNewXDataIteratorForBytes(&block, false)->getCurResbuf()->getString()),
              stored ? u"}" : u"{");
  }
}

TEST_F(XDataIteratorTest, HandlesAreStoredMostSignificantByteFirst)
{
  QxSmartPtr<QxResBuf> handle = text(1005, u"1A5");
  const Bytes expected{5, 0, 0, 0, 0, 0, 0, 0x01, 0xA5};
  EXPECT_EQ(written(handle.get(), true), expected);
  QxBinaryData block = blockOf(expected);
  QxSmartPtr<QxResBuf> back = qxNewXDataIteratorForBytes(&block, true)->getCurResbuf();
  EXPECT_EQ(back->restype(), 1005);
  EXPECT_EQ(voText(back->getString()), u"1A5");
}

TEST_F(XDataIteratorTest, EveryValueTypeSurvivesBothCodecs)
{
  QxSmartPtr<QxResBuf> point = rb(1011);
  point->setPoint3d({1.5, -2, 3e10});
  QxSmartPtr<QxResBuf> real = rb(1040);
  real->setDouble(-0.125);
  QxSmartPtr<QxResBuf> scale = rb(1042);
  scale->setDouble(4);
  QxSmartPtr<QxResBuf> small = rb(1070);
  small->setInt16(-2);
  QxSmartPtr<QxResBuf> large = rb(1071);
  large->setInt32(-70000);
  QxBinaryData chunkBytes = blockOf({0, 1, 0xFF});
  QxSmartPtr<QxResBuf> chunk = rb(1004);
  chunk->setBinaryChunk(chunkBytes);
  const QxResBuf* chain[] = {point.get(), real.get(), scale.get(), small.get(), large.get(), chunk.get()};

  for (bool narrow : {true, false}) {
    QxBinaryData block;
    QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, narrow);
    for (const QxResBuf* buffer : chain)
      it->setFromResbuf(buffer);
    EXPECT_EQ(block.length(), 25u + 9 + 9 + 3 + 5 + 5);
    it->restart();
    QxSmartPtr<QxResBuf> p = it->getCurResbuf();
    EXPECT_EQ(p->restype(), 1011);
    EXPECT_DOUBLE_EQ(p->getPoint3d().x, 1.5);
    EXPECT_DOUBLE_EQ(p->getPoint3d().y, -2);
    EXPECT_DOUBLE_EQ(p->getPoint3d().z, 3e10);
    EXPECT_DOUBLE_EQ(it->getCurResbuf()->getDouble(), -0.125);
    EXPECT_DOUBLE_EQ(it->getCurResbuf()->getDouble(), 4);
    EXPECT_EQ(it->getCurResbuf()->getInt16(), -2);
    EXPECT_EQ(it->getCurResbuf()->getInt32(), -70000);
    EXPECT_EQ(bytesOf(it->getCurResbuf()->getBinaryChunk()), (Bytes{0, 1, 0xFF}));
    EXPECT_TRUE(it->atEnd());
  }
}

TEST_F(XDataIteratorTest, DoublesWithoutANormalExponentReadAsZero)
{
  const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
  for (double stored : cases) {
    Bytes bytes{40};
    const Bytes value = doubleBytes(stored);
    bytes.insert(bytes.end(), value.begin(), value.end());
    QxBinaryData block = blockOf(bytes);
    QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, true);
    EXPECT_EQ(it->getDouble(), 0.0) << stored;
    EXPECT_EQ(it->getCurResbuf()->getDouble(), 0.0) << stored;
  }
}

TEST_F(XDataIteratorTest, CodesWithoutAValueTypeAreNotStoredAndEndTheIteration)
{
  QxBinaryData block;
  QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, false);
  it->setFromResbuf(rb(1006).get());
  EXPECT_TRUE(block.isEmpty());
  EXPECT_EQ(it->position(), 0u);

  // A stored 1006 (damaged data) gives a buffer without a value and ends
  // the walk; its size cannot be known.
  block = blockOf({6, 1, 2, 70, 1, 0});
  it = qxNewXDataIteratorForBytes(&block, false);
  EXPECT_EQ(voThrownCode([&] { it->dataSize(); }), eInvalidGroupCode);
  EXPECT_EQ(it->getCurResbuf()->restype(), 1006);
  EXPECT_TRUE(it->atEnd());
}

TEST_F(XDataIteratorTest, ReserveResizesTheCurrentItemInPlace)
{
  QxBinaryData block = blockOf({70, 1, 2, 71, 9, 9, 9, 9});
  QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, true);
  it->codec()->reserve(8);
  EXPECT_EQ(bytesOf(block), (Bytes{70, 1, 2, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 71, 9, 9, 9, 9}));
  // Rewriting the first item as a real and then as a 16-bit value keeps
  // its neighbour intact.
  it->setDouble(1040, 2.0);
  it->setInt16(1070, 7);
  EXPECT_EQ(bytesOf(block), (Bytes{70, 7, 0, 71, 9, 9, 9, 9}));
  it->next();
  EXPECT_EQ(it->getInt32(), 0x09090909);
  // At the end of the block an item is appended.
  it->next();
  it->setInt16(1070, 1);
  EXPECT_EQ(block.length(), 11u);
}

TEST_F(XDataIteratorTest, RemoveRangeCutsItemsOut)
{
  QxBinaryData block = blockOf({70, 1, 0, 70, 2, 0, 70, 3, 0});
  QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, true);
  it->setPosition(3);
  it->removeRange(3, 6);
  EXPECT_EQ(bytesOf(block), (Bytes{70, 1, 0, 70, 3, 0}));
  EXPECT_EQ(it->position(), 3u);
  EXPECT_EQ(it->getInt16(), 3);
  EXPECT_EQ(voThrownCode([&] { it->removeRange(4, 9); }), eInvalidIndex);
}

TEST_F(XDataIteratorTest, DamagedOrMisusedBlocksFailWithTheirCodes)
{
  QxBinaryData empty;
  QxSmartPtr<QxXDataIterator> onEmpty = qxNewXDataIteratorForBytes(&empty, true);
  EXPECT_TRUE(onEmpty->atEnd());
  EXPECT_EQ(voThrownCode([&] { onEmpty->restype(); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { onEmpty->getString(); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { onEmpty->getHandle(); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { onEmpty->getInt16(); }), eInvalidGroupCode);

  struct Case {
    const char* what;
    Bytes block;
    bool narrow;
  };
  const Case truncated[] = {
      {"narrow string longer than the block", {0, 9, 0, 0, 'a'}, true},
      {"UTF-16 string longer than the block", {0, 2, 0, 'a', 0}, false},
      {"string without its length", {0, 1}, false},
      {"real cut short", {40, 0, 0, 0}, true},
      {"binary chunk longer than the block", {4, 5, 1, 2}, true},
  };
  for (const Case& c : truncated) {
    QxBinaryData block = blockOf(c.block);
    QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, c.narrow);
    EXPECT_EQ(voThrownCode([&] { it->getCurResbuf(); }), eInvalidGroupCode) << c.what;
  }

  QxBinaryData block = blockOf({70, 1, 0});
  QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, true);
  // Codes the code byte cannot hold: below 1000 and past 1255 (5001 would
  // come back as 1161).
  for (int code : {999, 10, 1256, 5001})
    EXPECT_EQ(voThrownCode([&] { it->setRestype(code); }), eInvalidGroupCode) << code;
  QxSmartPtr<QxResBuf> beyond = rb(5001);
  beyond->setDouble(1);
  EXPECT_EQ(voThrownCode([&] { it->setFromResbuf(beyond.get()); }), eInvalidGroupCode);

  QxBinaryData big;
  big.resize(256);
  QxSmartPtr<QxResBuf> chunk = rb(1004);
  chunk->setBinaryChunk(big);
  EXPECT_EQ(voThrownCode([&] { it->setFromResbuf(chunk.get()); }), eBinaryDataSizeExceeded);
  EXPECT_EQ(bytesOf(block), (Bytes{70, 1, 0}));

  // A layer item read with something that is not a database.
  QxBinaryData layer = blockOf({3, 0, 0, 0, 0, 0, 0, 0, 0x10});
  QxSmartPtr<QxResBuf> notADatabase = rb(1000);
  EXPECT_EQ(voThrownCode([&] { qxNewXDataIteratorForBytes(&layer, true)->getCurResbuf(notADatabase.get()); }),
            eNotThatKindOfClass);
}

TEST_F(XDataIteratorTest, LayerItemsWithoutALayerTable)
{
  QxBinaryData block = blockOf({3, 0, 0, 0, 0, 0, 0, 0, 0x10});
  // Without a database the name is empty; in handle mode the handle text.
  EXPECT_EQ(voText(qxNewXDataIteratorForBytes(&block, true)->getCurResbuf()->getString()), u"");
  EXPECT_EQ(voText(qxNewXDataIteratorForBytes(&block, true, true)->getCurResbuf()->getString()), u"10");
  // Storing a name no table knows stores the null handle.
  EXPECT_EQ(written(text(1003, u"WALLS").get(), true), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0}));
  QxBinaryData handles;
  qxNewXDataIteratorForBytes(&handles, false, true)->setFromResbuf(text(1003, u"2F").get());
  EXPECT_EQ(bytesOf(handles), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0x2F}));
}

TEST_F(XDataIteratorTest, ItemsGoToDxfAndComeBack)
{
  for (bool binary : {false, true}) {
    VoDxfRig rig(binary);
    QxBinaryData block;
    QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForBytes(&block, false);
    it->setFromResbuf(text(1000, u"note").get());
    it->setFromResbuf(text(1002, u"}").get());
    QxSmartPtr<QxResBuf> where = rb(1010);
    where->setPoint3d({1, 2, 3});
    it->setFromResbuf(where.get());
    QxSmartPtr<QxResBuf> count = rb(1071);
    count->setInt32(123456);
    it->setFromResbuf(count.get());
    it->setFromResbuf(text(1005, u"ABC").get());
    const Bytes original = bytesOf(block);

    it->restart();
    int written = 0;
    while (!it->atEnd()) {
      ASSERT_TRUE(it->writeItemToDxf(rig.filer.get()));
      ++written;
    }
    EXPECT_EQ(written, 5);
    rig.filer->writeString(0, QxString(u"ENDSEC"));
    rig.load(rig.bytes());

    QxBinaryData back;
    QxSmartPtr<QxXDataIterator> reader = qxNewXDataIteratorForBytes(&back, false);
    int read = 0;
    while (reader->readItemFromDxf(rig.filer.get()))
      ++read;
    EXPECT_EQ(read, 5) << binary;
    EXPECT_EQ(bytesOf(back), original) << binary;
    // The group below 1000 is left for the caller.
    EXPECT_EQ(rig.filer->nextItem(), 0);
  }
}

} // namespace
