// Block reference lists, moving entities between blocks and the block's
// partial undo records.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

namespace {

class QxDbBlockTableRecordUndoTest : public QxDbBlockTableRecordTest {
protected:
  void SetUp() override
  {
    QxDbBlockTableRecordTest::SetUp();
    db_->dbImpl()->undoDisableCount.store(0);
  }
  // A reference entity owned by `owner`, listed by `block`.
  QxDbObjectId addReference(QxDbObjectId owner, QxDbObjectId block)
  {
    const QxDbObjectId id = openBlock(owner)->addEntity(newEntity(u"AcDbBlockReference"));
    EXPECT_TRUE(qxDbAddBlockReference(block, id));
    return id;
  }
  std::vector<QxDbObjectId> references(QxDbObjectId block, bool directOnly = true)
  {
    const auto ids = openBlock(block, QxDb::kForRead)->getBlockReferenceIds(directOnly);
    return std::vector<QxDbObjectId>(ids.begin(), ids.end());
  }
  std::vector<QxDbObjectId> listed(QxDbObjectId block)
  {
    const auto& ids = openBlock(block, QxDb::kForRead, true)->blockImpl()->blockReferences;
    return std::vector<QxDbObjectId>(ids.begin(), ids.end());
  }
};

} // namespace

TEST_F(QxDbBlockTableRecordUndoTest, NestedReferencesFollowTheBlocksHoldingThem)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId a = addBlock(u"A");
  const QxDbObjectId b = addBlock(u"B");
  blocks_->close();
  const QxDbObjectId r1 = addReference(a, b);
  const QxDbObjectId r2 = addReference(model, a);
  EXPECT_EQ(references(b), (std::vector<QxDbObjectId>{r1}));
  EXPECT_EQ(references(b, false), (std::vector<QxDbObjectId>{r1, r2}));
  // Listing again changes nothing; an erased block drops the reference.
  EXPECT_TRUE(qxDbAddBlockReference(b, r1));
  EXPECT_EQ(listed(b).size(), 1u);
  openBlock(a)->erase();
  EXPECT_FALSE(qxDbAddBlockReference(a, r2));
  EXPECT_EQ(listed(a), (std::vector<QxDbObjectId>{QxDbObjectId()}));
  EXPECT_TRUE(openBlock(a, QxDb::kForRead, true)->hasBlockReferences()); // the null entry counts
  // Forcing validity needs a database.
  QxDbBlockTableRecordPtr loose = QxDbBlockTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { loose->getBlockReferenceIds(true, true); }), eNoDatabase);
}

TEST_F(QxDbBlockTableRecordUndoTest, UndoPutsARemovedReferenceBackInPlace)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId b = addBlock(u"B");
  blocks_->close();
  const QxDbObjectId r1 = addReference(model, b);
  const QxDbObjectId r2 = addReference(model, b);
  db_->openUndoStep();
  qxDbRemoveBlockReference(b, r1);
  EXPECT_EQ(listed(b), (std::vector<QxDbObjectId>{QxDbObjectId(), r2}));
  EXPECT_EQ(references(b), (std::vector<QxDbObjectId>{r2}));
  db_->undoStep();
  EXPECT_EQ(listed(b), (std::vector<QxDbObjectId>{r1, r2}));
  db_->redoStep();
  EXPECT_EQ(listed(b), (std::vector<QxDbObjectId>{QxDbObjectId(), r2}));
  // A removal played back where the place is taken again appends.
  QxDbBlockTableRecordPtr block = openBlock(b);
  auto replayRemoval = [&](std::int32_t position) {
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    bytes->writeInt16(kQxBlockUndoDropReference);
    bytes->writeSoftPointerId(r1);
    bytes->writeInt32(position);
    bytes->seek(0, kQxSeekFromStart);
    block->applyPartialUndo(bytes.get(), QxDbBlockTableRecord::desc());
  };
  replayRemoval(1);
  EXPECT_EQ(listed(b), (std::vector<QxDbObjectId>{QxDbObjectId(), r2, r1}));
  replayRemoval(0);
  EXPECT_EQ(listed(b), (std::vector<QxDbObjectId>{r1, r2, r1}));
}

TEST_F(QxDbBlockTableRecordUndoTest, UndoOfAnAppendTakesTheEntityOff)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  const QxDbObjectId first = openBlock(id)->addEntity(newEntity());
  db_->openUndoStep();
  const QxDbObjectId definition = openBlock(id)->addEntity(newEntity(u"AcDbAttributeDefinition"));
  EXPECT_TRUE(openBlock(id, QxDb::kForRead)->hasAttributeDefinitions());
  db_->undoStep();
  {
    QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
    const auto ids = block->entityIds();
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], first);
    EXPECT_FALSE(block->hasAttributeDefinitions());
  }
  db_->redoStep();
  QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
  ASSERT_EQ(block->entityIds().length(), 2);
  EXPECT_EQ(block->entityIds()[1], definition);
  EXPECT_TRUE(block->hasAttributeDefinitions());
}

TEST_F(QxDbBlockTableRecordUndoTest, TakeEntitiesChecksAllBeforeMoving)
{
  const QxDbObjectId from = addBlock(u"From");
  const QxDbObjectId to = addBlock(u"To");
  blocks_->close();
  std::vector<QxDbObjectId> ids;
  {
    QxDbBlockTableRecordPtr block = openBlock(from);
    for (int i = 0; i < 6; ++i)
      ids.push_back(block->addEntity(newEntity(i == 5 ? u"AcDbAttributeDefinition" : nullptr)));
  }
  const QxDbObjectId viewport = openBlock(from)->addEntity(newEntity(u"AcDbViewport"));
  // An entity of another database.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  QxDbObjectPtr stranger(newEntity());
  const QxDbObjectId strangerId = other->addObject(stranger.get());
  stranger = nullptr;
  QxDbBlockTableRecordPtr target = openBlock(to);
  struct Case {
    std::vector<QxDbObjectId> ids;
    QxResult expected;
  };
  const Case refused[] = {
      {{ids[3], strangerId}, eWrongDatabase},
      {{ids[3], viewport}, eIllegalEntityType},
      {{ids[3], from}, eNotAnEntity},
  };
  for (const Case& c : refused) {
    QxArray<QxDbObjectId> asked;
    for (QxDbObjectId id : c.ids)
      asked.append(id);
    EXPECT_EQ(target->takeEntities(asked), c.expected);
    EXPECT_EQ(openBlock(from, QxDb::kForRead)->entityIds().length(), 7);
  }
  QxDbBlockTableRecordPtr loose = QxDbBlockTableRecord::createObject();
  EXPECT_EQ(loose->takeEntities(QxArray<QxDbObjectId>()), eMustFirstAddBlockToDb);

  // Positions 3 and 5 of one owner, given in that order.
  QxArray<QxDbObjectId> moved;
  moved.append(ids[3]);
  moved.append(ids[5]);
  ASSERT_EQ(target->takeEntities(moved), eOk);
  EXPECT_EQ(target->entityIds()[0], ids[3]);
  EXPECT_EQ(target->entityIds()[1], ids[5]);
  EXPECT_TRUE(target->hasAttributeDefinitions());
  target->close();
  const auto left = openBlock(from, QxDb::kForRead)->entityIds();
  EXPECT_EQ(std::vector<QxDbObjectId>(left.begin(), left.end()),
            (std::vector<QxDbObjectId>{ids[0], ids[1], ids[2], ids[4], viewport}));
  EXPECT_EQ(ids[5].openObject(QxDb::kForRead)->ownerId(), to);
}

TEST_F(QxDbBlockTableRecordUndoTest, UndoOfTakeEntitiesPutsEveryEntityBackInItsPlace)
{
  const QxDbObjectId first = addBlock(u"First");
  const QxDbObjectId second = addBlock(u"Second");
  const QxDbObjectId to = addBlock(u"To");
  blocks_->close();
  std::vector<QxDbObjectId> a;
  std::vector<QxDbObjectId> b;
  {
    QxDbBlockTableRecordPtr block = openBlock(first);
    for (int i = 0; i < 5; ++i)
      a.push_back(block->addEntity(newEntity()));
  }
  b.push_back(openBlock(second)->addEntity(newEntity(u"AcDbAttributeDefinition")));
  b.push_back(openBlock(second)->addEntity(newEntity()));
  const QxDbObjectId kept = openBlock(to)->addEntity(newEntity());
  // An erased entry before the moved ones keeps its place through undo.
  a[0].openObject(QxDb::kForWrite)->erase();

  auto ids = [&](QxDbObjectId block) {
    const auto list = openBlock(block, QxDb::kForRead, true)->entityIds();
    return std::vector<QxDbObjectId>(list.begin(), list.end());
  };
  auto ownerOf = [](QxDbObjectId id) { return id.openObject(QxDb::kForRead)->ownerId(); };
  auto hasAttributes = [&] { return openBlock(to, QxDb::kForRead)->hasAttributeDefinitions(); };

  db_->openUndoStep();
  {
    QxArray<QxDbObjectId> moved;
    for (QxDbObjectId id : {a[3], b[0], a[1], a[4]})
      moved.append(id);
    ASSERT_EQ(openBlock(to)->takeEntities(moved), eOk);
  }
  const std::vector<QxDbObjectId> afterMove{kept, a[3], b[0], a[1], a[4]};
  EXPECT_EQ(ids(to), afterMove);
  EXPECT_TRUE(hasAttributes());

  db_->undoStep();
  EXPECT_EQ(ids(first), a);
  EXPECT_EQ(ids(second), b);
  EXPECT_EQ(ids(to), (std::vector<QxDbObjectId>{kept}));
  for (QxDbObjectId id : {a[1], a[3], a[4]})
    EXPECT_EQ(ownerOf(id), first);
  EXPECT_EQ(ownerOf(b[0]), second);
  EXPECT_FALSE(hasAttributes());

  db_->redoStep();
  EXPECT_EQ(ids(to), afterMove);
  EXPECT_EQ(ids(first), (std::vector<QxDbObjectId>{a[0], a[2]}));
  EXPECT_EQ(ids(second), (std::vector<QxDbObjectId>{b[1]}));
  EXPECT_EQ(ownerOf(a[3]), to);
  EXPECT_EQ(ownerOf(b[0]), to);
  EXPECT_TRUE(hasAttributes());
}
