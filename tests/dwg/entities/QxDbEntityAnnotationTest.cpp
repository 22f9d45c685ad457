// The annotative side of entities: whether an entity is annotative, the
// context data that applies for the current scale, the default data
// normalised after a load, and the recomposition of decomposed entities.
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/entities/QxDbObjectContextTestSupport.h"

#include <initializer_list>

namespace {

class PlainEntity : public QxDbEntity {};

class QxDbEntityAnnotationTest : public VoContextDrawingTest {
protected:
  void TearDown() override
  {
    QxDbEntity::desc()->removeProtocolExtension(QxDbObjectContextInterface::desc());
    QxDbEntity::desc()->removeProtocolExtension(QxDbAnnotativeObjectPE::desc());
    VoContextDrawingTest::TearDown();
  }

  // An application's chain 1000 "AnnotativeData", 1002 "{", 1070 1,
  // 1070 `flag`, 1002 "}" set on `object`.
  void mark(QxDbObject* object, const char16_t* app, std::int16_t flag)
  {
    db_->addRegAppIfMissing(QxString(app));
    QxResBufPtr head = QxResBuf::newRb(1001);
    head->setString(QxString(app));
    QxResBuf* tail = head.get();
    auto add = [&](int code) {
      QxResBufPtr buffer = QxResBuf::newRb(code);
      tail = tail->setNext(buffer.get());
      return tail;
    };
    add(1000)->setString(QxString(u"AnnotativeData"));
    add(1002)->setString(QxString(u"{"));
    add(1070)->setInt16(1);
    add(1070)->setInt16(flag);
    add(1002)->setString(QxString(u"}"));
    object->setXData(head.get());
  }
  QxDbContextDataSubManager* addScales(VoAnnotativeEntity* entity)
  {
    auto* sub = new QxDbContextDataSubManager(QxString(kQxAnnotationScalesCollection));
    entity->manager()->addSubManager(sub);
    return sub;
  }
  const QxDbObjectContext& named(const char16_t* name) const
  {
    QxDbObjectContextPtr found = scales()->getContext(QxString(name));
    EXPECT_TRUE(found) << voText(QxString(name)).size();
    return *found;
  }
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite)->add(layer.get());
  }
  // A decomposition layer whose scale information names `scale` and the
  // former layer.
  QxDbObjectId addDecompositionLayer(const char16_t* name, const QxDbObjectContext* scale, QxDbObjectId former)
  {
    const QxDbObjectId id = addLayer(name);
    QxDbObjectPtr layer = open<QxDbObject>(id, QxDb::kForWrite);
    mark(layer.get(), u"AcadAnnotativeDecomposition", 1);
    if (!scale)
      return id;
    QxResBufPtr head = QxResBuf::newRb(70);
    head->setInt16(1);
    QxResBuf* tail = head.get();
    for (QxDbObjectId item : {scale->uniqueIdentifier(), former}) {
      QxResBufPtr buffer = QxResBuf::newRb(340);
      buffer->setObjectId(item);
      tail = tail->setNext(buffer.get());
    }
    QxResBufPtr last = QxResBuf::newRb(70);
    last->setInt16(-1);
    tail->setNext(last.get());
    layer->xrecordByName(QxString(u"ASDK_XREC_ANNO_SCALE_INFO"))->setFromRbChain(head.get(), db_.get());
    return id;
  }
  static std::vector<bool> defaults(const QxDbContextDataSubManager& sub)
  {
    std::vector<bool> flags;
    for (int i = 0; i < sub.count(); ++i)
      flags.push_back(sub.entryAt(i).data->isDefaultContextData());
    return flags;
  }
  using Applied = std::vector<std::pair<double, double>>;

  QxStaticRxObject<VoContextPE> protocol_;
  QxStaticRxObject<VoAnnotativeMarker> marker_;
};

TEST_F(QxDbEntityAnnotationTest, WhatCountsAsAnnotative)
{
  QxSmartPtr<QxDbEntity> plain(new PlainEntity, kQxAttach);
  EXPECT_EQ(plain->entityImpl()->contextDataManager, nullptr);
  EXPECT_EQ(plain->impl()->closeHelper(), nullptr);
  EXPECT_FALSE(plain->entityImpl()->isAnnotative());
  EXPECT_FALSE(plain->entityImpl()->currentContextData(plain.get()));

  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  EXPECT_EQ(entity->impl()->closeHelper(), entity->manager());
  mark(entity.get(), u"AcadAnnotative", 1);
  // The marking alone is not enough: the manager needs a collection.
  EXPECT_FALSE(entity->record()->isAnnotative());
  addScales(entity.get())->addContextData(newData(context(0), 1, true).get());
  EXPECT_TRUE(entity->record()->isAnnotative());
  mark(entity.get(), u"AcadAnnotative", 0);
  EXPECT_FALSE(entity->record()->isAnnotative());

  // A new manager replaces the old one.
  entity->record()->createContextDataManager();
  EXPECT_FALSE(entity->manager()->hasSubManagers());
}

TEST_F(QxDbEntityAnnotationTest, CurrentContextDataFollowsTheCurrentScale)
{
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  VoAnnotativeImpl* record = entity->record();
  EXPECT_FALSE(record->currentContextData(entity.get()));
  QxDbContextDataSubManager* sub = addScales(entity.get());
  EXPECT_FALSE(record->currentContextData(entity.get()));
  sub->addContextData(newData(named(u"1:2"), 2).get());
  sub->addContextData(newData(named(u"1:5"), 5).get());

  ASSERT_EQ(scales()->setCurrentContext(&named(u"1:5")), eOk);
  EXPECT_EQ(voBlkRefData(record->currentContextData(entity.get()))->position().x, 5.0);

  // A current scale without data falls back to the default, and without a
  // default the first data becomes it.
  ASSERT_EQ(scales()->setCurrentContext(&named(u"1:10")), eOk);
  EXPECT_EQ(voBlkRefData(record->currentContextData(entity.get()))->position().x, 2.0);
  EXPECT_EQ(defaults(*sub), (std::vector<bool>{true, false}));
  sub->setDefaultContext(&named(u"1:5"));
  EXPECT_EQ(voBlkRefData(record->currentContextData(entity.get()))->position().x, 5.0);

  record->applyDefaultContextData(entity.get());
  EXPECT_EQ(record->applied, (Applied{{5, 5}}));
}

TEST_F(QxDbEntityAnnotationTest, NormalisingTheDefault)
{
  // Current annotation scale of the drawing: "1:1".
  ASSERT_EQ(voText(db_->cannoscale()->name()), u"1:1");
  struct Case {
    std::vector<std::pair<const char16_t*, bool>> data;  // scale, flagged default
    int mode;
    std::vector<bool> defaults;
    Applied applied;
  };
  const Case cases[] = {
      // Two flagged data of one scale: the first keeps the flag and is
      // taken up.
      {{{u"1:2", true}, {u"1:2", true}, {u"1:5", false}}, 0, {true, false, false}, {{0, 0}}},
      // No default: the first data becomes it; only mode 1 takes it up.
      {{{u"1:2", false}, {u"1:5", false}}, 0, {true, false}, {}},
      {{{u"1:2", false}, {u"1:5", false}}, 1, {true, false}, {{0, 0}}},
      // Flags of other scales go; one flagged data alone is not taken up.
      {{{u"1:5", false}, {u"1:2", true}, {u"1:10", true}}, 0, {false, true, false}, {}},
      // A non-annotative entity with data of the current scale takes that.
      {{{u"1:2", true}, {u"1:1", false}}, 0, {true, false}, {{1, 0}}},
  };
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    SCOPED_TRACE(row);
    const Case& c = cases[row];
    QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
    QxDbContextDataSubManager* sub = addScales(entity.get());
    for (std::size_t i = 0; i < c.data.size(); ++i)
      sub->addContextData(newData(named(c.data[i].first), double(i), c.data[i].second).get());
    entity->record()->normalizeDefaultContextData(entity.get(), c.mode, 33);
    EXPECT_EQ(defaults(*sub), c.defaults);
    EXPECT_EQ(entity->record()->applied, c.applied);
  }
}

TEST_F(QxDbEntityAnnotationTest, RecomposingADecomposedEntity)
{
  QxDbEntity::desc()->addProtocolExtension(QxDbObjectContextInterface::desc(), &protocol_);
  QxDbEntity::desc()->addProtocolExtension(QxDbAnnotativeObjectPE::desc(), &marker_);
  const QxDbObjectId former = addLayer(u"Notes");
  const QxDbObjectId decomposed = addDecompositionLayer(u"Notes_1-2", &named(u"1:2"), former);

  // On a plain layer nothing happens.
  QxSmartPtr<VoAnnotativeEntity> plain = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  plain->setLayer(former);
  plain->record()->recomposeAnnotative(plain.get(), false);
  EXPECT_FALSE(plain->manager()->hasSubManagers());
  EXPECT_TRUE(marker_.marked.empty());

  // Straight into the manager: the scale's data becomes the default, the
  // entity is marked annotative and goes back to its former layer.
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  entity->setLayer(decomposed);
  entity->record()->recomposeAnnotative(entity.get(), false);
  QxDbContextDataSubManager* sub = entity->manager()->subManager(QxString(kQxAnnotationScalesCollection));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->count(), 1);
  EXPECT_TRUE(sub->hasContextData(&named(u"1:2")));
  EXPECT_EQ(defaults(*sub), (std::vector<bool>{true}));
  ASSERT_EQ(protocol_.made.size(), 1u);
  EXPECT_EQ(protocol_.made[0].second, &named(u"1:2"));
  EXPECT_EQ(marker_.marked, (std::vector<std::pair<QxDbObject*, bool>>{{entity.get(), true}}));
  EXPECT_EQ(entity->layerId(), former);

  // An entity that has the scale already only moves.
  entity->setLayer(decomposed);
  entity->record()->recomposeAnnotative(entity.get(), true);
  EXPECT_EQ(sub->count(), 1);
  EXPECT_EQ(marker_.marked.size(), 1u);
  EXPECT_EQ(entity->layerId(), former);

  // Through the extension the manager is stored at once.
  QxSmartPtr<VoAnnotativeEntity> stored = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  stored->setLayer(decomposed);
  stored->record()->recomposeAnnotative(stored.get(), true);
  EXPECT_EQ(storedIds(stored->objectId()).size(), 1u);
  EXPECT_EQ(stored->layerId(), former);

  // Without the annotative protocol the recomposition fails.
  QxDbEntity::desc()->removeProtocolExtension(QxDbAnnotativeObjectPE::desc());
  QxSmartPtr<VoAnnotativeEntity> unmarked = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  unmarked->setLayer(decomposed);
  EXPECT_EQ(voThrownCode([&] { unmarked->record()->recomposeAnnotative(unmarked.get(), false); }),
            eNotThatKindOfClass);
}

TEST_F(QxDbEntityAnnotationTest, ADecompositionLayerWithoutScaleComesBack)
{
  const QxDbObjectId layer = addDecompositionLayer(u"Lost", nullptr, QxDbObjectId());
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  entity->setLayer(layer);
  ASSERT_EQ(open<QxDbObject>(layer, QxDb::kForWrite)->erase(), eOk);
  entity->record()->recomposeAnnotative(entity.get(), false);
  EXPECT_FALSE(layer.isErased());
  EXPECT_EQ(entity->layerId(), layer);
  EXPECT_FALSE(entity->manager()->hasSubManagers());
}

TEST_F(QxDbEntityAnnotationTest, ContextDataIsStoredOnCloseAndBoundOnLoad)
{
  // Block references keep context data; plain entities do not.
  EXPECT_NE(QxDbBlockReference::createObject()->entityImpl()->contextDataManager, nullptr);

  const QxDbObjectId id = addEntity();
  {
    QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(id, QxDb::kForWrite);
    addScales(entity.get())->addContextData(newData(context(0), 4, true).get());
    entity->setColorIndex(3);
  }
  // Closed after a change, the entity stored its data.
  ASSERT_EQ(storedIds(id).size(), 1u);

  // Loading reads the stored data back into a fresh manager.
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(id, QxDb::kForWrite);
  entity->record()->createContextDataManager();
  entity->record()->decomposeRoundTripData(entity.get(), 0, 33);
  QxDbContextDataSubManager* sub = entity->manager()->subManager(QxString(kQxAnnotationScalesCollection));
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->count(), 1);
  EXPECT_EQ(sub->entryAt(0).storedId, storedIds(id)[0]);
  EXPECT_EQ(voBlkRefData(sub->entryAt(0).data)->position().x, 4.0);
}

TEST_F(QxDbEntityAnnotationTest, CopiesCarryTheContextData)
{
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  addScales(entity.get())->addContextData(newData(context(0), 5, true).get());
  ASSERT_EQ(qxDbSaveContextData(entity->manager(), entity.get()), eOk);

  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  entity->dwgOutFields(&out);
  out.closeWriteBuffer();
  // A plain entity reading it gets a manager of its own; the copy has no
  // stored objects yet.
  QxSmartPtr<QxDbEntity> copy(new PlainEntity, kQxAttach);
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  QxDbObjectContextDataManager* copied = copy->entityImpl()->contextDataManager;
  ASSERT_NE(copied, nullptr);
  QxDbContextDataSubManager* copiedSub = copied->subManager(QxString(kQxAnnotationScalesCollection));
  ASSERT_NE(copiedSub, nullptr);
  ASSERT_EQ(copiedSub->count(), 1);
  EXPECT_EQ(voBlkRefData(copiedSub->entryAt(0).data)->position().x, 5.0);
  EXPECT_TRUE(copiedSub->entryAt(0).storedId.isNull());
  EXPECT_TRUE(copied->dictionaryId().isNull());
}

TEST_F(QxDbEntityAnnotationTest, AReplacementStoresItsContextData)
{
  const QxDbObjectId id = addEntity();
  QxSmartPtr<VoAnnotativeEntity> replacement(new VoAnnotativeEntity, kQxAttach);
  addScales(replacement.get())->addContextData(newData(context(1), 7, true).get());
  {
    QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(id, QxDb::kForWrite);
    entity->createExtensionDictionary();
    entity->transferIdentityTo(replacement.get(), false, true);
  }
  replacement = nullptr;
  const std::vector<QxDbObjectId> stored = storedIds(id);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(open<QxDbBlkRefObjectContextData>(stored[0])->position().x, 7.0);
}

} // namespace
