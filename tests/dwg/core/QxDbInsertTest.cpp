// Insert of a block from another database: the new block with its base
// point, records merged by name, extension dictionary
// entries, refusals that leave the destination unchanged, and the order of
// the notifications.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxRxEventImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

// An entity class that can be made by its class, as clones are.
QxRxClass* g_entityClass = nullptr;

class InsertEntity : public QxDbEntity {
public:
  QxRxClass* classDescriptor() const override { return g_entityClass; }
  // A point that clones carry and transformations move.
  QxGePoint3d at{1, 1, 0};
  QxResult dwgInFields(QxDbDwgFiler* filer) override
  {
    const QxResult base = QxDbEntity::dwgInFields(filer);
    at = filer->readPoint3d();
    return base;
  }
  void dwgOutFields(QxDbDwgFiler* filer) const override
  {
    QxDbEntity::dwgOutFields(filer);
    filer->writePoint3d(at);
  }

protected:
  QxResult doTransformBy(const QxGeMatrix3d& xform) override
  {
    requireOpenForWrite();
    at.transformBy(xform);
    return eOk;
  }
};

QxRxObjectPtr newInsertEntity() { return QxRxObjectPtr(new InsertEntity, kQxAttach); }

class InsertNotes : public QxRxEventReactor {
public:
  explicit InsertNotes(std::vector<std::string>* log) : log_(log) {}
  void beginInsert(QxDbDatabase*, const QxString&, QxDbDatabase*) override { log_->push_back("beginInsert"); }
  void otherInsert(QxDbDatabase*, QxDbIdMapping&, QxDbDatabase*) override { log_->push_back("otherInsert"); }
  void abortInsert(QxDbDatabase*) override { log_->push_back("abortInsert"); }
  void endInsert(QxDbDatabase*) override { log_->push_back("endInsert"); }
  void beginDeepClone(QxDbDatabase*, QxDbIdMapping&) override { log_->push_back("beginDeepClone"); }
  void beginDeepCloneXlation(QxDbIdMapping&, QxResult*) override { log_->push_back("translation"); }
  void abortDeepClone(QxDbIdMapping&) override { log_->push_back("abortDeepClone"); }
  void endDeepClone(QxDbIdMapping&) override { log_->push_back("endDeepClone"); }

private:
  std::vector<std::string>* log_;
};

class InsertTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    g_entityClass = qxNewRxClass(QxString(u"VoInsertEntity"), QxDbEntity::desc(), newInsertEntity);
    dest_ = QxDbDatabase::createObject();
    source_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(dest_.get());
    qxDbCreateSymbolTables(source_.get());
  }

  void TearDown() override
  {
    // The entities go with their databases before their class does.
    dest_ = nullptr;
    source_ = nullptr;
    qxDeleteRxClass(g_entityClass);
    g_entityClass = nullptr;
    QxDbCloneTest::TearDown();
  }

  static QxDbSymbolTablePtr table(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbSymbolTablePtr(dynamic_cast<QxDbSymbolTable*>(object.get()));
  }
  static QxDbObjectId addLayer(QxDbDatabase* db, const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return table(db->getLayerTableId())->add(layer.get());
  }
  // A block of `db` named `name` holding `entities` plain entities on `layer`.
  static QxDbObjectId addBlock(QxDbDatabase* db, const char16_t* name, int entities, QxDbObjectId layer)
  {
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(name));
    block->setOrigin(QxGePoint3d(1, 2, 3));
    const QxDbObjectId id = table(db->getBlockTableId())->add(block.get());
    for (int i = 0; i < entities; ++i) {
      QxSmartPtr<QxDbEntity> entity(new InsertEntity, kQxAttach);
      if (!layer.isNull())
        entity->setLayer(layer);
      block->addEntity(entity.get());
    }
    return id;
  }
  static QxSmartPtr<QxDbBlockTableRecord> openBlock(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxSmartPtr<QxDbBlockTableRecord>(dynamic_cast<QxDbBlockTableRecord*>(object.get()));
  }
  static int blockCount(QxDbDatabase* db)
  {
    int n = 0;
    for (QxDbSymbolTableIteratorPtr it = table(db->getBlockTableId(), QxDb::kForRead)->newIterator(); !it->done();
         it->step())
      ++n;
    return n;
  }

  QxSmartPtr<QxDbDatabase> dest_;
  QxSmartPtr<QxDbDatabase> source_;
};

TEST_F(InsertTest, ANamedBlockArrivesWithItsBasePointAndMergedRecords)
{
  const QxDbObjectId sourceWalls = addLayer(source_.get(), u"Walls");
  addLayer(source_.get(), u"Doors");
  const QxDbObjectId walls = addLayer(dest_.get(), u"WALLS");
  addBlock(source_.get(), u"Door", 2, sourceWalls);

  const QxDbObjectId made = dest_.get()->insert(QxString(u"Door"), QxString(u"Door2"), source_.get());
  QxSmartPtr<QxDbBlockTableRecord> block = openBlock(made);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(voText(block->getName()), u"Door2");
  EXPECT_EQ(block->origin(), QxGePoint3d(1, 2, 3));
  // A record whose name the destination holds is not copied.
  QxDbSymbolTablePtr layers = table(dest_.get()->getLayerTableId(), QxDb::kForRead);
  EXPECT_EQ(layers->getAt(QxString(u"Walls")), walls);
}

TEST_F(InsertTest, TheEntitiesArriveInTheNewBlock)
{
  addBlock(source_.get(), u"Door", 2, QxDbObjectId());
  const QxDbObjectId made = dest_.get()->insert(QxString(u"Door"), QxString(u"Door"), source_.get());
  const auto ids = openBlock(made)->entityIds();
  ASSERT_EQ(ids.length(), 2u);
  for (QxDbObjectId id : ids) {
    QxDbObjectPtr entity = id.openObject();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->ownerId(), made);
    EXPECT_EQ(entity->database(), dest_.get());
    EXPECT_EQ(dynamic_cast<InsertEntity*>(entity.get())->at, QxGePoint3d(1, 1, 0));
  }
}

TEST_F(InsertTest, TheDrawOrderComesAlong)
{
  const QxDbObjectId door = addBlock(source_.get(), u"Door", 3, QxDbObjectId());
  {
    QxDbObjectPtr object = door.openObject(QxDb::kForWrite);
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    const auto ids = block->entityIds();
    QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> swap;
    swap.append(ids[2]);
    swap.append(ids[0]);
    QxDbSortentsTablePtr sorted = block->getSortentsTable(true);
    ASSERT_TRUE(sorted);
    sorted->reassignDrawOrder(swap);
  }
  const QxDbObjectId made = dest_.get()->insert(QxString(u"Door"), QxString(u"Door"), source_.get());
  QxSmartPtr<QxDbBlockTableRecord> block = openBlock(made);
  const auto clones = block->entityIds();
  ASSERT_EQ(clones.length(), 3u);
  QxDbSortentsTablePtr sorted = block->getSortentsTable(false);
  ASSERT_TRUE(sorted) << "the inserted block has a draw order of its own";
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> order;
  sorted->drawOrderIds(order);
  ASSERT_EQ(order.length(), 3u);
  EXPECT_EQ(order[0], clones[2]);
  EXPECT_EQ(order[1], clones[1]);
  EXPECT_EQ(order[2], clones[0]);
}

TEST_F(InsertTest, TheModelSpaceMovesByItsInsertionBasePoint)
{
  addBlock(source_.get(), u"*Model_Space", 1, QxDbObjectId());
  source_->setINSBASE(QxGePoint3d(10, 20, 0));
  const QxDbObjectId made = dest_.get()->insert(QxString(u"*Model_Space"), QxString(u"Site"), source_.get());
  QxSmartPtr<QxDbBlockTableRecord> block = openBlock(made);
  EXPECT_EQ(block->origin(), QxGePoint3d(0, 0, 0));
  const auto ids = block->entityIds();
  ASSERT_EQ(ids.length(), 1u);
  QxDbObjectPtr entity = ids[0].openObject();
  EXPECT_EQ(entity->ownerId(), made);
  EXPECT_EQ(dynamic_cast<InsertEntity*>(entity.get())->at, QxGePoint3d(-9, -19, 0));
}

TEST_F(InsertTest, RefusalsLeaveTheDestinationUnchanged)
{
  addBlock(source_.get(), u"Door", 1, QxDbObjectId());
  addBlock(source_.get(), u"Window", 1, QxDbObjectId());
  const int before = blockCount(dest_.get());
  EXPECT_EQ(voThrownCode([&] { dest_.get()->insert(QxString(u"Door"), QxString(u"D"), nullptr); }), eNoDatabase);
  EXPECT_EQ(voThrownCode([&] { dest_.get()->insert(QxString(u"Gate"), QxString(u"D"), source_.get()); }),
            eInvalidBlockName);
  EXPECT_EQ(voThrownCode([&] { dest_.get()->insert(QxString(u"Door"), QxString(u"Window"), source_.get()); }),
            eSelfReference);
  EXPECT_EQ(blockCount(dest_.get()), before);
  EXPECT_EQ(dest_.get()->transactionDepth(), 0);
}

TEST_F(InsertTest, TheAssociativeNetworkStaysBehind)
{
  const QxDbObjectId door = addBlock(source_.get(), u"Door", 1, QxDbObjectId());
  {
    QxDbObjectPtr block = door.openObject(QxDb::kForWrite);
    QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(block.get());
    QxDbDictionaryPtr network = QxDbDictionary::createObject();
    QxDbDictionaryPtr kept = QxDbDictionary::createObject();
    extension->setAt(QxString(u"ACAD_ASSOCNETWORK"), network.get());
    extension->setAt(QxString(u"KEEP"), kept.get());
  }
  const QxDbObjectId made = dest_.get()->insert(QxString(u"Door"), QxString(u"Door"), source_.get());
  QxDbObjectPtr extensionObject = openBlock(made)->extensionDictionary().openObject();
  auto* extension = dynamic_cast<QxDbDictionary*>(extensionObject.get());
  ASSERT_NE(extension, nullptr);
  EXPECT_TRUE(extension->has(QxString(u"KEEP")));
  EXPECT_FALSE(extension->has(QxString(u"ACAD_ASSOCNETWORK")));
}

TEST_F(InsertTest, NotificationsBracketTheCloneRun)
{
  std::vector<std::string> log;
  auto notes = QxRxObjectImpl<InsertNotes, QxRxEventReactor>::createObject(&log);
  QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl();
  ASSERT_NE(events, nullptr);
  events->addReactor(notes.get());
  addBlock(source_.get(), u"Door", 1, QxDbObjectId());
  dest_.get()->insert(QxString(u"Door"), QxString(u"Door"), source_.get());
  EXPECT_EQ(log, (std::vector<std::string>{"beginInsert", "beginDeepClone", "otherInsert", "translation",
                                           "endDeepClone", "endInsert"}));
  log.clear();
  EXPECT_NE(voThrownCode([&] { dest_.get()->insert(QxString(u"Door"), QxString(u"Door"), source_.get()); }), -1);
  EXPECT_EQ(log.front(), "beginInsert");
  EXPECT_EQ(log.back(), "abortInsert");
  events->removeReactor(notes.get());
}

} // namespace
