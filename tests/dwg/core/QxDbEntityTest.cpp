#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbEntitySubentPath.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>

namespace {

using Lines = std::vector<std::string>;

QxRxClass* g_testEntityClass = nullptr;

// An entity of the registered class "AcDbTestEntity" that can be copied.
class QxTestEntity : public QxDbEntity {
public:
  QxRxClass* classDescriptor() const override { return g_testEntityClass; }
  void copyContentsFrom(const QxRxObject*) override {}
  QxResult transformResult = eOk;
  mutable int transforms = 0;

protected:
  QxResult doTransformBy(const QxGeMatrix3d&) override
  {
    ++transforms;
    return transformResult;
  }
};

QxRxObjectPtr newTestEntity() { return QxRxObjectPtr(new QxTestEntity, kQxAttach); }

class QxDbEntityTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbDictionary::rxInit();
    QxDbEntity::rxInit();
    g_testEntityClass = qxNewRxClass(QxString(u"AcDbTestEntity"), QxDbEntity::desc(), newTestEntity);
  }
  void TearDown() override
  {
    held_.clear();
    qxDeleteRxClass(g_testEntityClass);
    g_testEntityClass = nullptr;
    QxDbEntity::rxUninit();
    QxDbDictionary::rxUninit();
    QxDbObjectTest::TearDown();
  }

  // A new entity, open for write and held to the end of the test.
  QxTestEntity* newEntity()
  {
    held_.push_back(QxDbObjectPtr(new QxTestEntity, kQxAttach));
    return static_cast<QxTestEntity*>(held_.back().get());
  }
  QxTestEntity* newResidentEntity(std::uint64_t handle)
  {
    QxTestEntity* entity = newEntity();
    makeResident(entity, handle);
    return entity;
  }
  // A resident object of a class registered under `className`.
  QxDbObjectId newRecord(const char16_t* className, std::uint64_t handle)
  {
    QxRxClass* rxClass = recordClass(className);
    held_.push_back(QxDbObjectPtr(new QxTestObject(rxClass), kQxAttach));
    makeResident(held_.back().get(), handle);
    return held_.back()->objectId();
  }
  QxRxClass* recordClass(const char16_t* className)
  {
    QxRxObjectPtr known = qxClassDictionaryPointer()->getAt(QxString(className));
    if (auto* rxClass = dynamic_cast<QxRxClass*>(known.get()))
      return rxClass;
    return newClass(className);
  }
  QxDbDatabaseImpl* dbImpl() { return database_->dbImpl(); }

  std::vector<QxDbObjectPtr> held_;
};

// ---- defaults ----

TEST_F(QxDbEntityTest, NewEntityDefaults)
{
  QxTestEntity* entity = newEntity();
  EXPECT_TRUE(entity->layerId().isNull());
  EXPECT_TRUE(entity->linetypeId().isNull());
  EXPECT_TRUE(entity->materialId().isNull());
  EXPECT_EQ(entity->lineWeight(), QxDb::kLnWtByLayer);
  EXPECT_EQ(entity->linetypeScale(), 1.0);
  EXPECT_EQ(entity->colorIndex(), 256);
  EXPECT_EQ(entity->entityColor().color(), 0xC0000000u);
  EXPECT_TRUE(entity->castShadows());
  EXPECT_TRUE(entity->receiveShadows());
  EXPECT_EQ(entity->visibility(), QxDb::kVisible);
  EXPECT_EQ(entity->transparency(), 0u);
  EXPECT_EQ(entity->plotStyleNameType(), QxDb::kPlotStyleNameByLayer);
  EXPECT_TRUE(entity->impl()->hasFlag(kQxEntGraphicsChanged));
  EXPECT_EQ(entity->entityImpl()->explicitFlags, 0);

  entity->impl()->setOpenMode(-1);
  EXPECT_EQ(voThrownCode([&] { entity->colorIndex(); }), eNotOpenForRead);
  EXPECT_EQ(voThrownCode([&] { entity->layerId(); }), eNotOpenForRead);
  entity->impl()->setOpenMode(QxDb::kForWrite);
}

TEST(QxDbEntityLineWeight, CodesAndValues)
{
  const struct {
    std::uint8_t code;
    int value;
  } reads[] = {{0, 0}, {1, 5}, {23, 211}, {24, 0}, {27, 0}, {28, -1}, {29, -1}, {30, -2}, {31, -3}, {32, -1}, {255, -1}};
  for (const auto& row : reads)
    EXPECT_EQ(qxDbLineWeightFromCode(row.code), row.value) << int(row.code);

  const struct {
    int value;
    std::uint8_t code;
  } writes[] = {{0, 0}, {211, 23}, {-1, 29}, {-2, 30}, {-3, 31}, {7, 255}, {1000, 255}};
  for (const auto& row : writes)
    EXPECT_EQ(qxDbLineWeightCode(row.value), row.code) << row.value;
}

TEST_F(QxDbEntityTest, NullIdsReadAsTheDatabaseDefaults)
{
  const QxDbObjectId layerZero = newRecord(u"AcDbLayerTableRecord", 0x10);
  const QxDbObjectId byLayer = newRecord(u"AcDbLinetypeTableRecord", 0x11);
  const QxDbObjectId byBlockMaterial = newRecord(u"AcDbMaterial", 0x12);
  dbImpl()->idLayerZero = layerZero;
  dbImpl()->idLinetypeByLayer = byLayer;
  dbImpl()->idMaterialByBlock = byBlockMaterial;

  QxTestEntity* entity = newResidentEntity(0x20);
  EXPECT_EQ(entity->layerId(), layerZero);
  EXPECT_EQ(entity->linetypeId(), byLayer);
  EXPECT_EQ(entity->entityImpl()->layerIdField, layerZero);
  EXPECT_EQ(entity->entityImpl()->linetypeIdField, byLayer);

  entity->entityImpl()->setMaterialKind(1);
  EXPECT_EQ(entity->materialId(), byBlockMaterial);
  QxTestEntity* byId = newResidentEntity(0x21);
  byId->entityImpl()->setMaterialKind(3);
  EXPECT_TRUE(byId->materialId().isNull());

  // A default of another database is answered but not kept.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  const QxDbObjectId foreign = other->getObjectId(QxDbHandle(0x30), true);
  dbImpl()->idLayerZero = foreign;
  QxTestEntity* third = newResidentEntity(0x22);
  EXPECT_EQ(third->layerId(), foreign);
  EXPECT_TRUE(third->entityImpl()->layerIdField.isNull());
  dbImpl()->idLayerZero = QxDbObjectId();
}

TEST_F(QxDbEntityTest, SetModifiedCarriesTheGraphicsBitAndDropsCaches)
{
  QxTestEntity* entity = newEntity();
  QxDbEntityImpl* record = entity->entityImpl();
  record->entityFlags = 0xE0 | kQxEntInvisible;
  record->setModified(false);
  EXPECT_FALSE(record->hasFlag(kQxEntGraphicsChanged | kQxObjModified | kQxObjXDataModified));
  record->setModified(true);
  EXPECT_TRUE(record->hasFlag(kQxEntGraphicsChanged));
  EXPECT_TRUE(record->hasFlag(kQxObjModified));
  EXPECT_EQ(record->entityFlags, kQxEntInvisible);
}

TEST_F(QxDbEntityTest, ChainLinksAreHandedOverAndSwapped)
{
  QxTestEntity* first = newEntity();
  QxTestEntity* second = newEntity();
  EXPECT_TRUE(qxNextEntityId(first).isNull());
  EXPECT_TRUE(qxNextEntityId(nullptr).isNull());
  auto* links = new QxDbEntityLinks;
  links->next = QxDbObjectId(newStub(0x40));
  links->previous = QxDbObjectId(newStub(0x41));
  first->entityImpl()->setLinks(links);
  links->uses -= 1; // the creator lets go: the entity holds the only use
  EXPECT_FALSE(first->entityImpl()->mayBeDropped());
  EXPECT_EQ(qxNextEntityId(first), links->next);
  EXPECT_EQ(qxPreviousEntityId(first), links->previous);
  first->entityImpl()->swapLinks(second->entityImpl());
  EXPECT_TRUE(first->entityImpl()->mayBeDropped());
  EXPECT_EQ(qxNextEntityId(second), QxDbObjectId(newStub(0x40)));
  second->entityImpl()->moveLinksTo(first->entityImpl());
  EXPECT_TRUE(qxNextEntityId(second).isNull());
  EXPECT_FALSE(qxNextEntityId(first).isNull());
}

TEST_F(QxDbEntityTest, BlockIdPassesOverOwnersThatAreNoBlocks)
{
  const QxDbObjectId block = newRecord(u"AcDbBlockTableRecord", 0x10);
  const QxDbObjectId reference = newRecord(u"AcDbBlockReference", 0x11);
  reference.stub()->owner = block.stub();
  QxTestEntity* attribute = newResidentEntity(0x12);
  attribute->impl()->setOwnerId(reference);
  EXPECT_EQ(attribute->blockId(), block);
  EXPECT_TRUE(newEntity()->blockId().isNull());
}

// ---- run-time classes ----

TEST_F(QxDbEntityTest, ProtocolQuery)
{
  QxTestEntity* entity = newEntity();
  QxRxObjectPtr self(entity->queryProtocol(QxDbEntity::desc()), kQxAttach);
  EXPECT_EQ(self.get(), entity);
  EXPECT_EQ(entity->queryProtocol(nullptr), nullptr);
  EXPECT_EQ(entity->queryProtocol(QxDbGripPointsPE::desc()), nullptr);
  EXPECT_EQ(QxDbEntity::desc()->classVersion(), 19);

  // An extension on the entity class is found for every entity class.
  class Annotative : public QxDbAnnotativeObjectPE {};
  QxStaticRxObject<Annotative> extension;
  QxDbEntity::desc()->addProtocolExtension(QxDbAnnotativeObjectPE::desc(), &extension);
  QxRxObjectPtr found(entity->queryProtocol(QxDbAnnotativeObjectPE::desc()), kQxAttach);
  EXPECT_EQ(found.get(), &extension);
  QxDbEntity::desc()->removeProtocolExtension(QxDbAnnotativeObjectPE::desc());
}

TEST_F(QxDbEntityTest, ClassesRegisterOnceAndAgainAfterRemoval)
{
  EXPECT_EQ(voThrownCode([] { QxDbEntity::rxInit(); }), eExtendedError);
  QxDbEntity::rxUninit();
  EXPECT_EQ(QxDbGripOverrule::desc(), nullptr);
  EXPECT_EQ(voThrownCode([] { QxDbEntity::rxUninit(); }), eNotInitializedYet);
  QxDbEntity::rxInit();
  EXPECT_NE(QxDbVisibilityOverrule::desc(), nullptr);
  EXPECT_EQ(qxOverruleKind(QxDbGripOverrule::desc()), kQxGripOverruleKind);
  EXPECT_EQ(qxOverruleKind(QxDbGeometryOverrule::desc()), kQxGeometryOverruleKind);
}

} // namespace
