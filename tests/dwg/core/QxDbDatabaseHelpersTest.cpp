// Helper routines of the database layer on a started drawing: the
// anonymous "*U" block and result buffers filed on DWG streams.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbDatabaseHelpers.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <functional>

namespace {

class DatabaseHelpersTest : public VoLayoutTest {
protected:
  // Writes with `write` into a file stream of R2018 and reads it back with
  // `read`.
  void roundTrip(const std::function<void(QxDbDwgFiler*)>& write, const std::function<void(QxDbDwgFiler*)>& read)
  {
    QxBinaryData bytes;
    VoLayoutStream out(kQxFileFiler, 33);
    out.openWriteBuffer(bytes);
    write(&out);
    out.closeWriteBuffer();
    VoLayoutStream in(kQxFileFiler, 33);
    in.attachForReading(&bytes);
    read(&in);
  }
};

TEST_F(DatabaseHelpersTest, TheAnonymousBlockIsMadeOnceAndAgainAfterAnErase)
{
  const QxDbObjectId first = anonymousUBlockId(db_.get());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(anonymousUBlockId(db_.get()), first) << "cached";
  QxDbBlockTableRecordPtr block = open<QxDbBlockTableRecord>(first);
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_TRUE(voText(block->getName()).starts_with(u"*U"));
  block->upgradeOpen();
  block->erase();
  block = nullptr;
  const QxDbObjectId second = anonymousUBlockId(db_.get());
  EXPECT_NE(second, first) << "an erased block is replaced";
  EXPECT_FALSE(second.isErased());
  EXPECT_THROW(anonymousUBlockId(nullptr), QxError);
}

TEST_F(DatabaseHelpersTest, ResultBuffersKeepTheirValuesOnDwgStreams)
{
  QxResBufPtr color = QxResBuf::newRb(QxResBuf::kRtColor);
  QxCmColor red;
  red.setRGB(200, 10, 20);
  color->setColor(red);
  QxResBufPtr count = QxResBuf::newRb(70);
  count->setInt16(-7);
  QxResBufPtr text = QxResBuf::newRb(1);
  text->setString(QxString(u"note"));
  QxResBufPtr chunk = QxResBuf::newRb(310);
  QxBinaryData bytes;
  for (std::uint8_t b : {1, 2, 3})
    bytes.append(b);
  chunk->setBinaryChunk(bytes);

  const QxResBuf* written[] = {color.get(), count.get(), text.get(), chunk.get()};
  roundTrip(
      [&](QxDbDwgFiler* filer) {
        for (const QxResBuf* rb : written)
          qxDwgFilerWriteResBuf(filer, rb);
      },
      [&](QxDbDwgFiler* filer) {
        QxResBufPtr back = qxDwgFilerReadResBuf(filer);
        EXPECT_EQ(back->restype(), QxResBuf::kRtColor);
        EXPECT_EQ(back->getColor().red(), 200) << "the colour follows its code";
        back = qxDwgFilerReadResBuf(filer);
        EXPECT_EQ(back->getInt16(), -7);
        back = qxDwgFilerReadResBuf(filer);
        EXPECT_EQ(back->getString(), QxString(u"note"));
        back = qxDwgFilerReadResBuf(filer);
        EXPECT_EQ(back->getBinaryChunk().length(), 3u);
      });
}

TEST_F(DatabaseHelpersTest, DamagedResultBuffersAreRefused)
{
  // A code without a value outside -6..0 is no result buffer; one inside
  // that range is a buffer without value.
  roundTrip(
      [](QxDbDwgFiler* filer) {
        filer->writeInt16(-3);
        filer->writeInt16(5000);
      },
      [](QxDbDwgFiler* filer) {
        EXPECT_EQ(qxDwgFilerReadResBuf(filer)->restype(), -3);
        EXPECT_EQ(voThrownCode([&] { qxDwgFilerReadResBuf(filer); }), eInvalidGroupCode);
      });
  // A binary length far beyond the data fails at the end of the data.
  roundTrip(
      [](QxDbDwgFiler* filer) {
        filer->writeInt16(310);
        filer->writeInt32(0x7FFFFFFF);
        filer->writeInt32(0);
      },
      [](QxDbDwgFiler* filer) { EXPECT_THROW(qxDwgFilerReadResBuf(filer), QxError); });
}

} // namespace
