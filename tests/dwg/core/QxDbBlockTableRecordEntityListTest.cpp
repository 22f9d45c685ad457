// The entity list of block table records: pages, chains of older files,
// undo of the whole list, audit and copies.
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObjectReactor.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

#include <algorithm>

namespace {

class QxDbBlockTableRecordEntityListTest : public QxDbBlockTableRecordTest {
protected:
  QxDbObjectId newBlock(const char16_t* name)
  {
    const QxDbObjectId id = addBlock(name);
    return id;
  }
  static std::vector<QxDbObjectId> walk(QxDbBlockTableRecord* block)
  {
    std::vector<QxDbObjectId> ids;
    for (QxDbObjectIteratorPtr it = block->newIterator(true, false); !it->done(); it->step(true, false))
      ids.push_back(it->objectId());
    return ids;
  }
  static std::vector<QxDbObjectId> listed(QxDbBlockTableRecord* block)
  {
    std::vector<QxDbObjectId> ids;
    for (QxDbObjectId id : block->entityIds())
      ids.push_back(id);
    return ids;
  }
};

} // namespace

TEST_F(QxDbBlockTableRecordEntityListTest, PagesOfSixteen)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr block = openBlock(id);
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < 17; ++i)
    ids.push_back(block->addEntity(newEntity()));
  EXPECT_EQ(block->blockImpl()->pageCount(), 2);
  EXPECT_EQ(listed(block.get()), ids);
  EXPECT_EQ(walk(block.get()), ids);
  // Refusals leave the list as it was.
  EXPECT_THROW(block->addEntity(newEntity(u"AcDbAttribute")), QxError);
  EXPECT_EQ(block->entityIds().length(), 17);
}

TEST_F(QxDbBlockTableRecordEntityListTest, OlderFileChainIsResolvedOnFirstUse)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr block = openBlock(id);
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(block->addEntity(newEntity()));
  // What an R2000 file holds: the chain's ends, and each entity's links.
  auto link = [](QxDbObjectId entity, QxDbObjectId previous, QxDbObjectId next) {
    QxDbObjectPtr object = entity.openObject(QxDb::kForRead);
    QxDbEntityImpl::of(static_cast<QxDbEntity*>(object.get()))->setLinks(new QxDbEntityLinks{previous, next, 0});
  };
  link(ids[0], QxDbObjectId(), ids[2]);
  link(ids[2], ids[0], ids[1]);
  link(ids[1], ids[2], QxDbObjectId());
  VoVersionedStream stream(kQxFileFiler, 23);
  QxBinaryData bytes;
  stream.openWriteBuffer(bytes);
  stream.writeSoftPointerId(ids[0]);
  stream.writeSoftPointerId(ids[1]);
  stream.closeWriteBuffer();
  stream.attachForReading(&bytes);
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  b->QxEntityContainer::dwgInFields(&stream);
  EXPECT_TRUE(b->hasPendingChain());
  ASSERT_EQ(stream.announced.size(), 1u);
  EXPECT_EQ(stream.announced[0], std::make_pair(ids[0], kQxSoftOwnershipRef));
  // Walking follows the links while the chain is pending.
  EXPECT_EQ(walk(block.get()), (std::vector<QxDbObjectId>{ids[0], ids[2], ids[1]}));
  EXPECT_EQ(listed(block.get()), (std::vector<QxDbObjectId>{ids[0], ids[2], ids[1]}));
  EXPECT_FALSE(b->hasPendingChain());
}

TEST_F(QxDbBlockTableRecordEntityListTest, UndoOfTheWholeListRestoresItAndRecordsTheCurrentOne)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr block = openBlock(id);
  const QxDbObjectId first = block->addEntity(newEntity());
  const QxDbObjectId second = block->addEntity(newEntity());
  QxDbUndoFilerPtr record = qxCreateUndoRecorder(db_.get());
  record->writeInt16(kQxBlockUndoEntityList);
  record->writeInt32(3);
  for (QxDbObjectId entry : {second, QxDbObjectId(), first})
    record->writeHardOwnershipId(entry);
  record->seek(0, kQxSeekFromStart);
  block->applyPartialUndo(record.get(), QxDbBlockTableRecord::desc());
  EXPECT_EQ(listed(block.get()), (std::vector<QxDbObjectId>{second, QxDbObjectId(), first}));
  EXPECT_TRUE(block->blockImpl()->hasState(kQxBlockSortentsStale));
}

TEST_F(QxDbBlockTableRecordEntityListTest, AuditNullsARepeatedEntry)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxDbObjectId entity;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    entity = block->addEntity(newEntity());
    block->blockImpl()->append(entity);
  }
  for (bool fix : {false, true}) {
    VoFindingLog log(fix);
    openBlock(id, fix ? QxDb::kForWrite : QxDb::kForRead)->audit(&log);
    const std::string expected =
        "Multiple entries of reference " + std::string(qxDbIdHandleText(entity).ansiText()) + "|Invalid|Removed";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), expected), log.lines.end()) << fix;
  }
  EXPECT_EQ(listed(openBlock(id, QxDb::kForRead).get()), (std::vector<QxDbObjectId>{entity, QxDbObjectId()}));
}

TEST_F(QxDbBlockTableRecordEntityListTest, CopiesCloneTheEntitiesAndTakeThemIntoTheDatabaseWithTheBlock)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxDbObjectId original;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    original = block->addEntity(newEntity(u"VoCopiedEntity"));
  }
  QxDbBlockTableRecordPtr copy = QxDbBlockTableRecord::createObject();
  QxRxClass* copied = qxDbRegisteredClass(QxString(u"VoCopiedEntity"));
  ASSERT_TRUE(copied);
  copied->setPseudoConstructor([]() {
    return QxRxObjectPtr(new VoClassedEntity(qxDbRegisteredClass(QxString(u"VoCopiedEntity"))), kQxAttach);
  });
  copy->copyFrom(openBlock(id, QxDb::kForRead).get());
  EXPECT_FALSE(copy->blockImpl()->isIdsMode());
  EXPECT_EQ(copy->blockImpl()->heldObjects().length(), 1);
  copy->setName(QxString(u"Door2"));
  blocks_ = QxDbBlockTablePtr(static_cast<QxDbBlockTable*>(openTable(db_->getBlockTableId()).get()));
  const QxDbObjectId copyId = blocks_->add(copy.get());
  const std::vector<QxDbObjectId> ids = listed(copy.get());
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], original);
  EXPECT_EQ(ids[0].objectClass(), copied);
  EXPECT_EQ(ids[0].stub()->owner, copyId.stub());
}

namespace {

class SubObjectLog : public QxDbObjectReactor {
public:
  void subObjModified(const QxDbObject* object, const QxDbObject* subObject) override
  {
    heard.push_back({object->objectId(), subObject->objectId()});
  }
  std::vector<std::pair<QxDbObjectId, QxDbObjectId>> heard;
};

} // namespace

TEST_F(QxDbBlockTableRecordEntityListTest, ReactorsOfTheBlockHearOfChangedEntities)
{
  const QxDbObjectId id = newBlock(u"Door");
  blocks_->close();
  QxStaticRxObject<SubObjectLog> log;
  QxDbObjectId entityId;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    entityId = block->addEntity(newEntity());
    block->addReactor(&log);
  }
  // The new entity's first close tells the block too.
  held_.clear();
  log.heard.clear();
  {
    QxDbObjectPtr entity = entityId.openObject(QxDb::kForWrite);
    static_cast<QxDbEntity*>(entity.get())->setColorIndex(3);
  }
  ASSERT_EQ(log.heard.size(), 1u);
  EXPECT_EQ(log.heard[0].first, id);
  EXPECT_EQ(log.heard[0].second, entityId);
  // An entity opened and closed unchanged tells nobody.
  entityId.openObject(QxDb::kForWrite);
  EXPECT_EQ(log.heard.size(), 1u);

  QxDbBlockTableRecordPtr block = openBlock(id);
  block->removeReactor(&log);
}
