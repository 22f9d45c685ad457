// Round-trip items of entities saved to older versions, and explodes into
// blocks with and without the entity module.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <string>
#include <vector>

namespace {

// An entity that explodes into `parts` copies of itself.
class PartsEntity : public QxDbEntity {
public:
  int parts = 0;

protected:
  QxResult doExplode(QxDbEntityPtrArray& entities) const override
  {
    for (int i = 0; i < parts; ++i)
      entities.append(QxDbEntityPtr(new PartsEntity, kQxAttach));
    return parts ? eOk : eNotApplicable;
  }
};

class CountingHostServices : public QxDbHostAppServices2 {
public:
  using QxDbHostAppServices2::warning;
  int warnings = 0;
  void warning(const char*, const QxString&) override { ++warnings; }
};
using CountingHost = QxStaticRxObject<CountingHostServices>;

class QxDbEntityRoundTripTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbEntity::rxInit();
    QxDbBlockTableRecord::rxInit();
    QxResBuf::rxInit();
  }
  void unregisterMore() override
  {
    entity_ = nullptr;
    QxResBuf::rxUninit();
    QxDbBlockTableRecord::rxUninit();
    QxDbEntity::rxUninit();
  }

  PartsEntity* newEntity()
  {
    entity_ = QxSmartPtr<PartsEntity>(new PartsEntity, kQxAttach);
    db_->addObject(entity_.get(), db_->objectId());
    return entity_.get();
  }
  // The "ACAD" chain as "code:value" texts after the application name.
  std::vector<std::string> acadItems(QxDbEntity* entity)
  {
    std::vector<std::string> items;
    QxResBufPtr chain = entity->xData(QxString(u"ACAD"));
    for (QxResBuf* item = chain ? chain->next() : nullptr; item; item = item->next()) {
      std::string value;
      switch (item->restype()) {
      case 1070: value = std::to_string(item->getInt16()); break;
      case 1071: value = std::to_string(item->getInt32()); break;
      default: value = item->getString().ansiText(); break;
      }
      items.push_back(std::to_string(item->restype()) + ":" + value);
    }
    return items;
  }
  static QxResBufPtr chainOf(std::initializer_list<std::pair<int, const char16_t*>> items)
  {
    QxResBufPtr head, tail;
    for (const auto& [code, text] : items) {
      QxResBufPtr item = QxResBuf::newRb(code);
      if (code == 1070)
        item->setInt16(static_cast<std::int16_t>(std::stoi(QxString(text).ansiText())));
      else
        item->setString(QxString(text));
      if (tail)
        tail->setNext(item.get());
      else
        head = item;
      tail = item;
    }
    return head;
  }

  QxSmartPtr<PartsEntity> entity_;
};

TEST_F(QxDbEntityRoundTripTest, ComposedItemsByVersion)
{
  PartsEntity* entity = newEntity();
  entity->setLineWeight(35); // code 9
  QxCmColor orange;
  orange.setRGB(255, 128, 0);
  entity->setColor(orange);
  QxDbEntityImpl* record = entity->entityImpl();

  struct Row {
    int format;
    int version;
    std::vector<std::string> items;
  };
  const std::string packed = std::to_string(static_cast<std::int32_t>(orange.color()));
  // 16-bit items read back signed.
  const std::string flags =
      std::to_string(static_cast<std::int16_t>(0x9200 + QxCmEntityColor::lookUpACI(255, 128, 0)));
  const Row rows[] = {
      // Items composed later stand first.
      {0, 21, {"1000:RTTcAl", "1070:" + flags, "1071:" + packed, "1000:$$NoName$$", "1000:RTLwPs", "1070:137"}},
      {0, 23, {"1000:RTTcAl", "1070:" + flags, "1071:" + packed, "1000:$$NoName$$"}},
      {0, 25, {}},
      {1, 21, {}}, // DXF saves keep nothing
      {0, 16, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    entity->setXData(chainOf({{1001, u"ACAD"}}).get());
    record->composeRoundTripData(entity, row.format, row.version);
    EXPECT_EQ(acadItems(entity), row.items);
  }

  // The load takes them back.
  entity->setXData(chainOf({{1001, u"ACAD"}}).get());
  record->composeRoundTripData(entity, 0, 21);
  record->lineWeightCode = 29;
  record->color = 0xC3000000u | QxCmEntityColor::lookUpACI(255, 128, 0);
  record->decomposeRoundTripData(entity, 0, 21);
  EXPECT_EQ(entity->lineWeight(), 35);
  EXPECT_EQ(entity->color(), orange);
  EXPECT_FALSE(entity->xData(QxString(u"ACAD")));
}

TEST_F(QxDbEntityRoundTripTest, AColourChangedByAnOlderApplicationWins)
{
  PartsEntity* entity = newEntity();
  QxCmColor orange;
  orange.setRGB(255, 128, 0);
  entity->setColor(orange);
  entity->entityImpl()->composeRoundTripData(entity, 0, 23);
  entity->setColorIndex(5);
  entity->entityImpl()->decomposeRoundTripData(entity, 0, 23);
  EXPECT_EQ(entity->colorIndex(), 5);
  EXPECT_TRUE(acadItems(entity).empty()); // the item is used up all the same
}

TEST_F(QxDbEntityRoundTripTest, NothingIsKeptWithoutSaveRoundTrip)
{
  CountingHost host;
  host.setSAVEROUNDTRIP(false);
  db_->dbImpl()->hostServices = &host;
  PartsEntity* entity = newEntity();
  entity->setLineWeight(35);
  entity->entityImpl()->composeRoundTripData(entity, 0, 21);
  EXPECT_FALSE(entity->xData(QxString(u"ACAD")));
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(QxDbEntityRoundTripTest, BoundaryLinksAndMalformedItems)
{
  CountingHost host;
  db_->dbImpl()->hostServices = &host;
  PartsEntity* entity = newEntity();
  const QxDbObjectId a = add(u"A"), b = add(u"B"), c = add(u"C");
  auto bounds = [&](bool withHatch) {
    QxResBufPtr chain = chainOf({{1001, u"ACAD"}, {1000, u"ASC_BOUNDS"}, {1002, u"{"}});
    QxResBuf* tail = QxResBuf::last(chain.get());
    for (const QxDbObjectId& id : {a, b, c}) {
      QxResBufPtr handle = QxResBuf::newRb(1005);
      handle->setObjectId(id);
      tail->setNext(handle.get());
      tail = handle.get();
    }
    tail->setNext(chainOf({{1002, u"}"}}).get());
    if (withHatch)
      QxResBuf::last(chain.get())->setNext(chainOf({{1000, u"HATCH"}}).get());
    return chain;
  };

  entity->setXData(bounds(true).get());
  entity->entityImpl()->decomposeRoundTripData(entity, 0, 21);
  EXPECT_EQ(acadItems(entity).size(), 7u);
  EXPECT_FALSE(entity->hasPersistentReactor(a));

  entity->setXData(bounds(false).get());
  entity->entityImpl()->decomposeRoundTripData(entity, 0, 21);
  EXPECT_TRUE(acadItems(entity).empty());
  for (const QxDbObjectId& id : {a, b, c})
    EXPECT_TRUE(entity->hasPersistentReactor(id));

  // A material item with a 1070 value stays, with one warning; the item
  // after it is still taken.
  entity->setXData(chainOf({{1001, u"ACAD"}, {1000, u"RTMaterial"}, {1070, u"3"}, {1000, u"RTShadowFlags"}, {1070, u"2"}})
                       .get());
  entity->entityImpl()->decomposeRoundTripData(entity, 0, 21);
  EXPECT_EQ(acadItems(entity), (std::vector<std::string>{"1000:RTMaterial", "1070:3"}));
  EXPECT_EQ(host.warnings, 1);
  EXPECT_EQ(entity->entityImpl()->entityFlags & 3, 2);
  db_->dbImpl()->hostServices = nullptr;
}

// ---- explode ----

class FakeEntitiesModule : public QxDbEntitiesModule {
public:
  int parts = 0;
  std::vector<QxDbEntityPtr> made;
  void explodeForSave(const QxDbEntity*, QxDbEntityPtrArray& out) override { produce(out); }
  void explodeWithDeviations(const QxDbEntity*, const double[5], QxDbEntityPtrArray& out) override { produce(out); }
  QxResult explodeGeometryOp(const QxDbEntity*, QxDbEntityPtrArray& out) override
  {
    produce(out);
    return eOk;
  }
  void initApp() override {}
  void uninitApp() override {}

private:
  void produce(QxDbEntityPtrArray& out)
  {
    made.clear();
    for (int i = 0; i < parts; ++i) {
      made.push_back(QxDbEntityPtr(new PartsEntity, kQxAttach));
      out.append(made.back());
    }
  }
};

TEST_F(QxDbEntityRoundTripTest, ExplodeToBlockCopiesXDataAndDropsTheAnnotativeFlag)
{
  db_->addRegAppIfMissing(QxString(u"AcadAnnotative"));
  QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
  db_->addObject(block.get(), db_->objectId());
  PartsEntity* entity = newEntity();
  EXPECT_EQ(entity->explodeToBlock(block.get()), eNotApplicable);
  EXPECT_EQ(block->entityIds().length(), 0u);

  entity->parts = 2;
  entity->setXData(chainOf({{1001, u"AcadAnnotative"}, {1000, u"AnnotativeData"}, {1002, u"{"}, {1070, u"1"},
                            {1070, u"1"}, {1002, u"}"}, {1001, u"ACAD"}, {1000, u"KEEP"}})
                       .get());
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> ids;
  EXPECT_EQ(entity->explodeToBlock(block.get(), &ids), eOk);
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(block->entityIds().length(), 2u);
  for (std::uint32_t i = 0; i < ids.length(); ++i) {
    QxDbObjectPtr part = ids[i].openObjectOrThrow(QxDb::kForRead);
    QxResBufPtr annotative = part->xData(QxString(u"AcadAnnotative"));
    ASSERT_TRUE(annotative);
    EXPECT_EQ(annotative->next()->next()->next()->next()->getInt16(), 0);
    EXPECT_EQ(acadItems(static_cast<QxDbEntity*>(part.get())), std::vector<std::string>{"1000:KEEP"});
  }
  // The entity itself stays annotative.
  EXPECT_EQ(entity->xData(QxString(u"AcadAnnotative"))->next()->next()->next()->next()->getInt16(), 1);
}

// The entity module needs a running kit with the core module.
class QxDbEntityReplacementTest : public QxDbCloneTest {
protected:
  PartsEntity* newEntity()
  {
    entity_ = QxSmartPtr<PartsEntity>(new PartsEntity, kQxAttach);
    database_->addObject(entity_.get());
    return entity_.get();
  }
  void TearDown() override
  {
    entity_ = nullptr;
    QxDbCloneTest::TearDown();
  }
  QxSmartPtr<PartsEntity> entity_;
};

TEST_F(QxDbEntityReplacementTest, ReplacementByWhatTheEntityModuleDraws)
{
  QxDbEntityPtrArray none;
  EXPECT_EQ(newEntity()->explodeGeometry(none), eNotImplementedYet);

  QxSmartPtr<QxRxDynamicLinker> linker(qxRuntimeRoot());
  ASSERT_TRUE(linker);
  auto* module = new QxRxStaticModule<FakeEntitiesModule>(QxString(kQxDbEntitiesModuleName));
  linker->addModule(module, true);

  // One part not in the database: it is the replacement.
  module->parts = 1;
  QxDbObjectPtr replacement;
  qxReplaceByOlderForm(replacement, QxDbEntityPtr(newEntity()), 25, false);
  EXPECT_EQ(replacement.get(), module->made[0].get());

  // In place: the part takes the entity's id.
  const QxDbObjectId id = newEntity()->objectId();
  qxReplaceByOlderForm(replacement, entity_, 16, true);
  EXPECT_FALSE(replacement);
  EXPECT_EQ(id.openObject(QxDb::kForRead).get(), module->made[0].get());

  // Nothing drawn: the entity is erased.
  module->parts = 0;
  PartsEntity* empty = newEntity();
  qxReplaceByOlderForm(replacement, entity_, 25, false);
  EXPECT_TRUE(empty->objectId().isErased());

  // Several parts go into an anonymous block that a block reference with
  // the entity's properties inserts.
  module->parts = 2;
  EXPECT_EQ(voThrownCode([&] { qxReplaceByOlderForm(replacement, QxDbEntityPtr(newEntity()), 25, false); }),
            eNullObjectId);
  qxDbCreateSymbolTables(database_);
  newEntity()->setLinetypeScale(3.0);
  qxReplaceByOlderForm(replacement, entity_, 25, false);
  auto* reference = dynamic_cast<QxDbBlockReference*>(replacement.get());
  ASSERT_TRUE(reference);
  EXPECT_FALSE(reference->isDatabaseResident());
  EXPECT_EQ(reference->linetypeScale(), 3.0);
  QxDbObjectPtr blockObject = reference->blockTableRecord().openObject();
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_EQ(voText(block->getName()).substr(0, 2), u"*X");
  EXPECT_EQ(block->entityIds().length(), 2u);
  blockObject = nullptr;
  replacement = nullptr;

  // In place the reference takes the entity's id in its block.
  QxDbBlockTableRecordPtr owner = QxDbBlockTableRecord::createObject();
  owner->setName(QxString(u"Owner"));
  QxDbObjectPtr tableObject = database_->getBlockTableId().openObject(QxDb::kForWrite);
  const QxDbObjectId ownerId = dynamic_cast<QxDbSymbolTable*>(tableObject.get())->add(owner.get());
  tableObject = nullptr;
  const QxDbObjectId placed = owner->addEntity(QxDbEntityPtr(new PartsEntity, kQxAttach).get());
  owner = nullptr;
  qxReplaceByOlderForm(replacement, QxDbEntityPtr(dynamic_cast<QxDbEntity*>(placed.openObject(QxDb::kForWrite).get())),
                       25, true);
  EXPECT_FALSE(replacement);
  QxDbObjectPtr inPlace = placed.openObject();
  ASSERT_TRUE(dynamic_cast<QxDbBlockReference*>(inPlace.get()));
  EXPECT_EQ(inPlace->ownerId(), ownerId);
  module->made.clear();
  linker->unloadModule(QxString(kQxDbEntitiesModuleName));
}

} // namespace
