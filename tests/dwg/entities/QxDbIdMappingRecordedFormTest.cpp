// The block an id mapping keeps travels by name in the mapping's recorded
// form and is looked up again in the destination's block table.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

class IdMappingRecordedFormTest : public VoLayoutTest {
protected:
  // Writes a mapping keeping `block` and reads it back into db_.
  QxDbObjectId roundTrip(QxDbObjectId block)
  {
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    {
      QxSmartPtr<QxDbIdMapping> mapping = qxDbNewIdMapping(QxDb::kCloneXrefBind);
      QxDbIdMappingImpl::cast(mapping.get())->xrefBlock = block;
      qxDbWriteIdMapping(mapping.get(), bytes.get());
    }
    bytes->seek(0, kQxSeekFromStart);
    QxSmartPtr<QxDbIdMapping> read;
    qxDbReadIdMapping(read, bytes.get(), db_.get());
    return read->xrefBlockId();
  }
};

TEST_F(IdMappingRecordedFormTest, TheKeptBlockIsFoundByName)
{
  EXPECT_EQ(roundTrip(db_->getModelSpaceId()), db_->getModelSpaceId());
  EXPECT_TRUE(roundTrip(QxDbObjectId()).isNull());
  // An id that opens to no block is recorded without name.
  EXPECT_TRUE(roundTrip(db_->getLayerTableId()).isNull());

  // A name the destination does not hold gives no block and no error.
  QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
  bytes->writeInt32(8);
  bytes->writeInt32(1);
  bytes->writeString(QxString(u"NoSuchBlock"));
  bytes->writeDbHandle(QxDbHandle());
  bytes->seek(0, kQxSeekFromStart);
  QxSmartPtr<QxDbIdMapping> read;
  qxDbReadIdMapping(read, bytes.get(), db_.get());
  EXPECT_TRUE(read->xrefBlockId().isNull());
}

} // namespace
