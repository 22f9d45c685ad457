// The block table: space records in their own fields, anonymous names,
// lookups, iteration order and DWG filing.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDwgStream.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// Block records stand in as plain records of the block record class.
class StandInBlock : public QxDbSymbolTableRecord {
public:
  QxRxClass* classDescriptor() const override { return qxDbBuiltInClass(49); }
};

QxRxObjectPtr newBlockRecord() { return QxRxObjectPtr(new StandInBlock, kQxAttach); }

class QxDbBlockTableTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbBlockTable::rxInit();
    qxDbRegisterBuiltInClass(&classes_, 49, QxDbSymbolTableRecord::desc(), newBlockRecord,
                             QxString(u"AcDbBlockTableRecord"), QxString(u"BLOCK_RECORD"), 19, 0, 0, 387);
  }
  void unregisterMore() override
  {
    qxDbUnregisterBuiltInClass(&classes_, 49);
    QxDbBlockTable::rxUninit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    blocks_ = QxDbBlockTablePtr(static_cast<QxDbBlockTable*>(openTable(db_->getBlockTableId()).get()));
  }
  void TearDown() override
  {
    blocks_ = nullptr;
    QxDbSymbolTableTest::TearDown();
  }

  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbObjectPtr object = qxDbBuiltInClass(49)->create();
    auto* record = static_cast<QxDbSymbolTableRecord*>(object.get());
    record->recordImpl()->setNameRaw(QxString(name));
    return blocks_->add(record);
  }
  std::vector<std::string> walkBlocks(bool forward)
  {
    std::vector<std::string> names;
    QxDbSymbolTableIteratorPtr it = blocks_->newIterator(forward);
    for (; !it->done(); it->step(forward))
      names.push_back(nameOf(it->getRecordId()));
    return names;
  }

  QxDbBlockTablePtr blocks_;
};

} // namespace

TEST_F(QxDbBlockTableTest, SpacesLiveOutsideTheListAndComeFirst)
{
  ASSERT_TRUE(blocks_);
  EXPECT_EQ(db_->getBlockTableId().handle(), QxDbHandle(1)) << "the first table of a new drawing";
  EXPECT_EQ(voText(blocks_->tableImpl()->dxfTableName()), u"BLOCK_RECORD");
  const QxDbObjectId door = addBlock(u"Door");
  const QxDbObjectId paper = addBlock(u"*Paper_Space");
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId window = addBlock(u"Window");
  EXPECT_EQ(blocks_->getModelSpaceId(), model);
  EXPECT_EQ(blocks_->getPaperSpaceId(), paper);
  EXPECT_EQ(db_->getModelSpaceId(), model);
  EXPECT_EQ(blocks_->tableImpl()->items.length(), 2u) << "spaces are not listed";

  const std::vector<std::string> forward = {"*Model_Space", "*Paper_Space", "Door", "Window"};
  const std::vector<std::string> backward = {"Window", "Door", "*Paper_Space", "*Model_Space"};
  EXPECT_EQ(walkBlocks(true), forward);
  EXPECT_EQ(walkBlocks(false), backward);
  QxDbSymbolTableIteratorPtr it = blocks_->newIterator();
  EXPECT_TRUE(it->seek(window));
  EXPECT_EQ(it->getRecordId(), window);
  EXPECT_TRUE(it->seek(paper));
  EXPECT_EQ(it->getRecordId(), paper);

  EXPECT_EQ(blocks_->getAt(QxString(u"*MODEL_SPACE")), model);
  EXPECT_EQ(blocks_->getAt(QxString(u"door")), door);
  EXPECT_TRUE(blocks_->has(paper));
  EXPECT_TRUE(blocks_->has(QxString(u"*paper_space")));
  EXPECT_FALSE(blocks_->has(QxDbObjectId()));
  EXPECT_TRUE(blocks_->getAt(QxString(u"*Paper_Space"), QxDb::kForRead));

  // A second paper space block is listed; re-adding a listed record is refused.
  const QxDbObjectId second = addBlock(u"*Paper_Space");
  EXPECT_EQ(blocks_->tableImpl()->items.length(), 3u);
  QxDbSymbolTableRecordPtr record = openRecord(door);
  try {
    blocks_->add(record.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDuplicateRecordName);
  }

  // The second paper space block becomes current; the first is listed.
  blocks_->setPaperSpaceRecord(second);
  EXPECT_EQ(blocks_->getPaperSpaceId(), second);
  EXPECT_TRUE(blocks_->has(paper));
  EXPECT_EQ(voThrownCode([&] { blocks_->setPaperSpaceRecord(model); }), eInvalidDrawing);
}

TEST_F(QxDbBlockTableTest, AnonymousNamesAndRefusedRecords)
{
  const QxDbObjectId u = addBlock(u"*U");
  const QxDbObjectId xref = addBlock(u"*X|Walls");
  EXPECT_EQ(openRecord(u)->recordImpl()->getFlags() & 1, 1);
  EXPECT_EQ(openRecord(xref)->recordImpl()->getFlags() & 1, 1);
  EXPECT_EQ(openRecord(addBlock(u"Plain"))->recordImpl()->getFlags() & 1, 0);

  QxDbRegAppTableRecordPtr app = newApp(u"App");
  EXPECT_EQ(voThrownCode([&] { blocks_->add(app.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { blocks_->add(nullptr); }), eInvalidInput);
}

TEST_F(QxDbBlockTableTest, DwgFilingKeepsTheSpaces)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId paper = addBlock(u"*Paper_Space");
  const QxDbObjectId door = addBlock(u"Door");
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  blocks_->dwgOutFields(&out);
  out.closeWriteBuffer();
  QxDwgStream in;
  in.attachForReading(&bytes);
  QxDbBlockTablePtr copy(new QxDbBlockTable, kQxAttach);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->getModelSpaceId(), model);
  EXPECT_EQ(copy->getPaperSpaceId(), paper);
  ASSERT_EQ(copy->tableImpl()->items.length(), 1u);
  EXPECT_EQ(copy->tableImpl()->items.getAt(0), door);
}
