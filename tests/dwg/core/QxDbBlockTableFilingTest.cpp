// The block table with real block records: its DXF reader, renumbering
// after a load, the R12 space names and its audit.
#include "dwg/core/QxDbBlockTableImpl.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbStub.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

namespace {

// Reads BLOCK_RECORD objects as new records of the database holding only
// their names (group 2).
class RecordReader : public VoDxfTestController {
public:
  QxSmartPtr<QxDbObject> readDxfObject(QxDbDxfFiler* filer) override
  {
    filer->nextItem();
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    database()->addObject(record.get());
    try {
      while (!filer->atEndOfObject()) {
        if (filer->nextItem() == 2)
          record->blockImpl()->setNameRaw(filer->readString());
      }
    } catch (const QxError& error) {
      if (error.code() != eEndOfFile) // the last record of a cut-off table
        throw;
    }
    return QxSmartPtr<QxDbObject>(record.get());
  }
};

class QxDbBlockTableFilingTest : public QxDbBlockTableRecordTest {
protected:
  // Reads `text` through the block table's DXF reader.
  QxResult readTable(const std::string& text, QxAuditInfo* log)
  {
    VoDxfRig rig(false, 33);
    RecordReader reader;
    reader.setDwgVersion(33, 0);
    reader.attachDatabase(db_.get());
    reader.setAuditInfo(log);
    rig.load(text);
    reader.setStream(rig.stream.get());
    rig.filer->setController(&reader);
    const QxResult result = blocks_->dxfIn(rig.filer.get());
    rig.filer->setController(&rig.controller);
    return result;
  }
  QxString nameOfBlock(QxDbObjectId id) { return openBlock(id, QxDb::kForRead, true)->getName(); }
};

} // namespace

TEST_F(QxDbBlockTableFilingTest, DxfReaderAddsRecordsAndReportsProblems)
{
  const QxDbObjectId door = addBlock(u"Door");
  VoFindingLog log(true);
  ASSERT_EQ(readTable("  0\nBLOCK_RECORD\n  2\n*Model_Space\n"
                      "  0\nBLOCK_RECORD\n  2\nWindow\n"
                      "  0\nBLOCK_RECORD\n  2\nDOOR\n"
                      "  0\nBLOCK_RECORD\n  2\n\n"
                      "  0\nBLOCK_RECORD\n  2\n*U7\n"
                      "  0\nENDTAB\n",
                      &log),
            eOk);
  // The space name fills the model space field; names read stay as read.
  EXPECT_FALSE(blocks_->getModelSpaceId().isNull());
  EXPECT_EQ(voText(nameOfBlock(blocks_->getModelSpaceId())), u"*Model_Space");
  EXPECT_FALSE(blocks_->getAt(QxString(u"Window")).isNull());
  const QxDbObjectId anonymous = blocks_->getAt(QxString(u"*U7"));
  ASSERT_FALSE(anonymous.isNull());
  EXPECT_EQ(voText(nameOfBlock(anonymous)), u"*U7");
  EXPECT_EQ(blocks_->getAt(QxString(u"Door")), door);
  EXPECT_FALSE(blocks_->getAt(QxString(u"$VK_AUDIT_GENERATED_0")).isNull());
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "Duplicate record name \"DOOR\"|Invalid|Ignored");
  EXPECT_EQ(log.lines[1], "Record name is empty|Invalid|$VK_AUDIT_GENERATED_0");

  // A table that ends without ENDTAB, at the end of the file or at a group
  // that starts no record, is a bad sequence.
  EXPECT_EQ(voThrownCode([&] { readTable(" 10\n1.0\n", nullptr); }), eBadDxfSequence);
  EXPECT_EQ(voThrownCode([&] { readTable("  0\nBLOCK_RECORD\n  2\nLast\n", nullptr); }),
            eBadDxfSequence);
}

TEST_F(QxDbBlockTableFilingTest, RenumberingAfterLoadUsesItemIndexes)
{
  const QxDbObjectId door = addBlock(u"Door");
  const QxDbObjectId kept = addBlock(u"*U");
  const QxDbObjectId dropped = addBlock(u"*U");
  QxDbBlockTableImpl* t = QxDbBlockTableImpl::of(blocks_.get());
  for (QxDbObjectId id : {kept, dropped}) {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->setNameFromFile(QxString(u"*U77"), 33, false);
  }
  kept.stub()->setFlag(kQxStubReferencedMark);
  t->renumberRecords(false);
  EXPECT_EQ(voText(nameOfBlock(kept)), voText(QxString().format(u"*U%d", t->findIdIndex(kept))));
  EXPECT_EQ(voText(nameOfBlock(dropped)), voText(QxString().format(u"*U%d", t->findIdIndex(dropped))));
  EXPECT_EQ(voText(nameOfBlock(door)), u"Door");
  EXPECT_FALSE(t->sorted);
  // Unreferenced anonymous blocks go when asked.
  t->renumberRecords(true);
  EXPECT_FALSE(kept.isErased());
  EXPECT_TRUE(dropped.isErased());
  EXPECT_FALSE(door.isErased());
}

TEST_F(QxDbBlockTableFilingTest, R12DxfSaveGivesTheSpacesTheirOldNames)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId paper = addBlock(u"*Paper_Space");
  const QxDbObjectId old = addBlock(u"$MODEL_SPACE");
  QxDbBlockTableImpl* t = QxDbBlockTableImpl::of(blocks_.get());
  // DWG saves and newer versions leave the names alone.
  t->composeRoundTripData(blocks_.get(), 0, 16);
  t->composeRoundTripData(blocks_.get(), 1, 17);
  EXPECT_EQ(voText(nameOfBlock(model)), u"*Model_Space");
  t->composeRoundTripData(blocks_.get(), 1, 16);
  EXPECT_EQ(voText(nameOfBlock(model)), u"$MODEL_SPACE");
  EXPECT_EQ(voText(nameOfBlock(paper)), u"$PAPER_SPACE");
  EXPECT_TRUE(old.isErased());
  EXPECT_EQ(blocks_->getAt(QxString(u"$MODEL_SPACE")), model);
}

TEST_F(QxDbBlockTableFilingTest, AuditRemovesBadEntriesAndRepairsSpaces)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId door = addBlock(u"Door");
  QxDbBlockTableImpl* t = QxDbBlockTableImpl::of(blocks_.get());
  // The list also holds the model space record and an object that is no
  // block; the paper space record is missing; a reference list is stale.
  t->appendItem(model);
  QxDbObjectPtr stranger = QxDbXrecord::createObject();
  const QxDbObjectId strangerId = db_->addObject(stranger.get(), db_->getBlockTableId());
  stranger = nullptr;
  t->appendItem(strangerId);
  openBlock(door)->blockImpl()->blockReferences.append(model);
  {
    QxDbBlockTableRecordPtr space = openBlock(model);
    space->blockImpl()->setNameRaw(QxString(u"Model"));
  }
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    VoFindingLog log(fix);
    const std::uint32_t before = t->items.length();
    blocks_->audit(&log);
    auto reported = [&](const std::string& line) {
      return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    };
    EXPECT_TRUE(reported("Duplicate entry of \"*Model_Space\" in BlockRecord Table|Invalid|Removed"));
    EXPECT_TRUE(reported("Entry object AcDbXrecord(" + std::string(qxDbHandleText(strangerId.handle()).ansiText())
                             .substr(1) + "|Invalid|Removed"));
    EXPECT_TRUE(reported("\"*Model_Space\" record name \"Model\"|Invalid|Repaired"));
    EXPECT_TRUE(reported("BlockTableRecord *Paper_Space is missing|Invalid|Created"));
    EXPECT_EQ(t->items.length(), before);
    if (fix)
      break;
    EXPECT_TRUE(blocks_->getPaperSpaceId().isNull());
    EXPECT_EQ(openBlock(door, QxDb::kForRead)->blockImpl()->blockReferences.length(), 1);
  }
  EXPECT_EQ(t->items[t->items.length() - 1], QxDbObjectId());
  EXPECT_EQ(t->items[t->items.length() - 2], QxDbObjectId());
  EXPECT_EQ(voText(nameOfBlock(model)), u"*Model_Space");
  const QxDbObjectId paper = blocks_->getPaperSpaceId();
  ASSERT_FALSE(paper.isNull());
  EXPECT_EQ(voText(nameOfBlock(paper)), u"*Paper_Space");
  EXPECT_EQ(openBlock(paper, QxDb::kForRead)->ownerId(), db_->getBlockTableId());
  EXPECT_EQ(openBlock(door, QxDb::kForRead)->blockImpl()->blockReferences.length(), 0);
  // A sound table reports nothing more.
  VoFindingLog again(true);
  blocks_->audit(&again);
  EXPECT_EQ(again.numErrorsFound(), 0);
}
