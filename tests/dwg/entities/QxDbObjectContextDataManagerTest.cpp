// The context data manager: the sub-manager's entries and default, saving
// into and loading from the extension dictionary, and in-memory filing.
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbUndoObjFiler.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/entities/QxDbObjectContextDataImpl.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/entities/QxDbObjectContextTestSupport.h"

#include <memory>

namespace {

using QxDbObjectContextDataManagerTest = VoContextDrawingTest;

std::vector<double> positions(const QxDbContextDataSubManager& sub)
{
  std::vector<double> xs;
  for (int i = 0; i < sub.count(); ++i)
    xs.push_back(voBlkRefData(sub.entryAt(i).data)->position().x);
  return xs;
}

std::vector<bool> defaults(const QxDbContextDataSubManager& sub)
{
  std::vector<bool> flags;
  for (int i = 0; i < sub.count(); ++i)
    flags.push_back(sub.entryAt(i).data->isDefaultContextData());
  return flags;
}

TEST_F(QxDbObjectContextDataManagerTest, EntriesAndTheirDefault)
{
  QxDbContextDataSubManager sub{QxString(kQxAnnotationScalesCollection)};
  for (int i = 0; i < 3; ++i)
    sub.addContextData(newData(context(std::size_t(i)), i).get());
  sub.addContextData(nullptr);
  ASSERT_EQ(sub.count(), 3);
  EXPECT_EQ(sub.findIndex(context(1).uniqueIdentifier()), 1);
  EXPECT_EQ(sub.findIndex(QxDbObjectId()), -1);
  EXPECT_EQ(sub.defaultContextData(), nullptr);
  EXPECT_EQ(voThrownCode([&] { sub.entryAt(3); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { sub.addContextData(QxDbDictionary::createObject().get()); }), eNotThatKindOfClass);

  EXPECT_EQ(sub.setDefaultContext(&context(1)), eOk);
  EXPECT_EQ(defaults(sub), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(sub.setDefaultContext(&context(3)), eKeyNotFound);
  EXPECT_TRUE(sub.hasContextData(&context(2)));
  EXPECT_EQ(voBlkRefData(sub.getContextData(&context(2)))->position().x, 2.0);

  // Removing the default passes the flag to the first remaining entry.
  EXPECT_EQ(sub.removeContextData(&context(1)), eOk);
  EXPECT_EQ(positions(sub), (std::vector<double>{0, 2}));
  EXPECT_EQ(defaults(sub), (std::vector<bool>{true, false}));
  EXPECT_EQ(sub.removeContextData(&context(1)), eKeyNotFound);

  // Keeping only the default moves it to the front.
  sub.setDefaultContext(&context(2));
  sub.removeAllContextData(false);
  EXPECT_EQ(positions(sub), (std::vector<double>{2}));
  sub.entryAt(0).data->setIsDefaultContextData(false);
  sub.removeAllContextData(false);
  EXPECT_EQ(sub.count(), 0);

  QxDbObjectContextDataManager manager;
  EXPECT_EQ(manager.addSubManager(new QxDbContextDataSubManager(QxString(u"A"))), eOk);
  auto duplicate = std::make_unique<QxDbContextDataSubManager>(QxString(u"A"));
  EXPECT_EQ(manager.addSubManager(duplicate.get()), eDuplicateKey);
  EXPECT_NE(manager.subManager(QxString(u"A")), duplicate.get());
  EXPECT_EQ(manager.subManager(QxString(u"a")), nullptr);
}

TEST_F(QxDbObjectContextDataManagerTest, SaveAndLoadThroughTheExtensionDictionary)
{
  const QxDbObjectId entityId = addEntity();
  {
    QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(entityId, QxDb::kForWrite);
    QxDbObjectContextDataManager* manager = entity->manager();
    auto* sub = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
    ASSERT_EQ(manager->addSubManager(sub), eOk);
    sub->addContextData(newData(context(0), 10, true).get());
    sub->addContextData(newData(context(1), 20).get());
    ASSERT_EQ(qxDbSaveContextData(manager, entity.get()), eOk);
    EXPECT_FALSE(manager->dictionaryId().isNull());
    EXPECT_FALSE(sub->entryAt(1).storedId.isNull());
    const std::vector<QxDbObjectId> first = storedIds(entityId);
    ASSERT_EQ(first.size(), 2u);

    // A second save updates the stored objects in place.
    voBlkRefData(sub->entryAt(1).data)->setPosition(QxGePoint3d{25, 0, 0});
    ASSERT_EQ(qxDbSaveContextData(manager, entity.get()), eOk);
    EXPECT_EQ(storedIds(entityId), first);
    EXPECT_EQ(open<QxDbBlkRefObjectContextData>(first[1])->position().x, 25.0);
  }

  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(entityId, QxDb::kForWrite);
  QxDbObjectContextDataManager loaded;
  qxDbLoadContextData(&loaded, entity.get());
  QxDbContextDataSubManager* sub = loaded.subManager(QxString(kQxAnnotationScalesCollection));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(positions(*sub), (std::vector<double>{10, 25}));
  EXPECT_EQ(defaults(*sub), (std::vector<bool>{true, false}));
  EXPECT_EQ(sub->entryAt(0).storedId, storedIds(entityId)[0]);
  // The loaded entries are copies bound to the contexts.
  EXPECT_FALSE(sub->entryAt(0).data->isDatabaseResident());
  EXPECT_TRUE(sub->hasContextData(&context(1)));

  // Without sub-managers the save takes the manager's entry out.
  loaded.removeAllSubManagers();
  ASSERT_EQ(qxDbSaveContextData(&loaded, entity.get()), eOk);
  EXPECT_TRUE(loaded.dictionaryId().isNull());
  EXPECT_TRUE(storedIds(entityId).empty());
  EXPECT_TRUE(open<QxDbDictionary>(entity->extensionDictionary())->getIdAt(QxString(kQxContextDataManagerKey)).isNull());

  // An entity without extension data loads an empty manager.
  QxDbObjectContextDataManager empty;
  QxSmartPtr<VoAnnotativeEntity> fresh = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  qxDbLoadContextData(&empty, fresh.get());
  EXPECT_FALSE(empty.hasSubManagers());
  EXPECT_TRUE(empty.dictionaryId().isNull());

  QxSmartPtr<QxDbEntity> outside(new VoAnnotativeEntity, kQxAttach);
  EXPECT_EQ(qxDbSaveContextData(&empty, outside.get()), eNotInDatabase);
}

TEST_F(QxDbObjectContextDataManagerTest, SavingDropsAndLoadingSkips)
{
  const QxDbObjectId entityId = addEntity();
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(entityId, QxDb::kForWrite);
  QxDbObjectContextDataManager* manager = entity->manager();
  auto* sub = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
  manager->addSubManager(sub);
  for (std::size_t i = 0; i < 3; ++i)
    sub->addContextData(newData(context(i), double(i), i == 0).get());
  ASSERT_EQ(qxDbSaveContextData(manager, entity.get()), eOk);
  const std::vector<QxDbObjectId> stored = storedIds(entityId);
  ASSERT_EQ(stored.size(), 3u);

  // Removing a context erases its stored object at once.
  ASSERT_EQ(sub->removeContextData(&context(2)), eOk);
  EXPECT_TRUE(stored[2].isErased());
  ASSERT_EQ(qxDbSaveContextData(manager, entity.get()), eOk);
  EXPECT_EQ(storedIds(entityId), (std::vector<QxDbObjectId>{stored[0], stored[1]}));

  // Data whose scale has gone leaves the sub-dictionary when loaded, and is
  // not erased.
  ASSERT_EQ(open<QxDbScale>(context(1).uniqueIdentifier(), QxDb::kForWrite)->erase(), eOk);
  QxDbObjectContextDataManager loaded;
  qxDbLoadContextData(&loaded, entity.get());
  EXPECT_EQ(loaded.subManager(QxString(kQxAnnotationScalesCollection))->count(), 1);
  EXPECT_EQ(storedIds(entityId), (std::vector<QxDbObjectId>{stored[0]}));
  EXPECT_FALSE(stored[1].isErased());
}

TEST_F(QxDbObjectContextDataManagerTest, InMemoryFiling)
{
  QxDbObjectContextDataManager manager;
  auto* sub = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
  manager.addSubManager(sub);
  sub->addContextData(newData(context(0), 3, true).get());
  sub->addContextData(newData(context(1), 4).get());
  sub->setStoredId(0, db_->getLayerZeroId());
  sub->setDictionaryId(db_->getLayerTableId());
  manager.setDictionaryId(db_->getLinetypeTableId());

  for (QxDbFilerType type : {kQxCopyFiler, kQxUndoFiler}) {
    SCOPED_TRACE(type);
    QxBinaryData bytes;
    VoVersionedStream out(type, 33);
    out.openWriteBuffer(bytes);
    manager.dwgOutFields(&out);
    out.closeWriteBuffer();
    VoVersionedStream in(type, 33);
    in.attachForReading(&bytes);
    QxDbObjectContextDataManager read;
    read.dwgInFields(&in);
    QxDbContextDataSubManager* copy = read.subManager(QxString(kQxAnnotationScalesCollection));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(positions(*copy), (std::vector<double>{3, 4}));
    EXPECT_EQ(defaults(*copy), (std::vector<bool>{true, false}));
    EXPECT_EQ(copy->entryAt(1).data->scaleId(), context(1).uniqueIdentifier());
    // A copy forgets the stored ids, so that its first save makes its own
    // objects.
    const bool keepsIds = type != kQxCopyFiler;
    EXPECT_EQ(copy->entryAt(0).storedId, keepsIds ? db_->getLayerZeroId() : QxDbObjectId());
    EXPECT_EQ(copy->dictionaryId(), keepsIds ? db_->getLayerTableId() : QxDbObjectId());
    EXPECT_EQ(read.dictionaryId(), keepsIds ? db_->getLinetypeTableId() : QxDbObjectId());
  }
}

TEST_F(QxDbObjectContextDataManagerTest, StandInForAnUnknownCollectionKeepsTheScaleData)
{
  // A collection the drawing lacks is written as an empty stand-in named
  // like the annotation scales; read back, before or after the real
  // scale data, it must not replace it.
  for (const char16_t* unknown : {u"AA_UNKNOWN", u"ZZ_UNKNOWN"}) {
    SCOPED_TRACE(voText(QxString(unknown)).size());
    QxDbObjectContextDataManager manager;
    auto* scaleData = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
    manager.addSubManager(scaleData);
    scaleData->addContextData(newData(context(0), 3, true).get());
    scaleData->addContextData(newData(context(1), 4).get());
    auto* other = new QxDbContextDataSubManager(QxString(unknown));
    manager.addSubManager(other);
    other->addContextData(newData(context(2), 9).get());

    // An undo snapshot knows the drawing.
    QxSmartPtr<QxDbUndoObjFiler> snapshot = QxDbUndoObjFiler::create(db_.get());
    manager.dwgOutFields(snapshot.get());
    snapshot->seek(0, kQxSeekFromStart);
    QxDbObjectContextDataManager read;
    read.dwgInFields(snapshot.get());

    EXPECT_EQ(read.subManagerCount(), 1);
    EXPECT_EQ(read.subManager(QxString(unknown)), nullptr);
    QxDbContextDataSubManager* scalesRead = read.subManager(QxString(kQxAnnotationScalesCollection));
    ASSERT_NE(scalesRead, nullptr);
    EXPECT_EQ(positions(*scalesRead), (std::vector<double>{3, 4}));
  }
}

} // namespace
