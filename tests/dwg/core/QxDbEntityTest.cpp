#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbEntitySubentPath.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectOverrule.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeExtents.h"
#include "geometry/QxGePlane.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/gi/QxGiTraits.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <optional>
#include <string>
#include <tuple>

namespace {

using Lines = std::vector<std::string>;

QxRxClass* g_testEntityClass = nullptr;

// An entity of the registered class "AcDbTestEntity" that can be copied.
class QxTestEntity : public QxDbEntity {
public:
  QxRxClass* classDescriptor() const override { return g_testEntityClass; }
  void copyContentsFrom(const QxRxObject* other) override
  {
    transformResult = static_cast<const QxTestEntity*>(other)->transformResult;
  }
  // The answer of the own transform when set, else the base's.
  std::optional<QxResult> transformResult;
  int transforms = 0;
  QxGeMatrix3d lastTransform;

protected:
  QxResult doTransformBy(const QxGeMatrix3d& xform) override
  {
    ++transforms;
    lastTransform = xform;
    return transformResult ? *transformResult : QxDbEntity::doTransformBy(xform);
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

// ---- overrulable operations ----

// What every logging overrule of the tests shares.
struct QxOverruleControl {
  bool applies = true;
  bool handOn = false;
  QxTestLog* log = nullptr;
};

// One logging overrule per kind: each operation notes its name and either
// answers a default value or hands the call on.
#define QX_ENTITY_KIND_BEGIN(Kind, chain)                                                          \
  class Logging##Kind : public QxDb##Kind##Overrule, public QxOverruleControl {                   \
  public:                                                                                          \
    bool isApplicable(const QxRxObject*) const override { return applies; }
#define QX_ENTITY_KIND_END(Kind)                                                                   \
  }                                                                                                \
  ;
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)                                \
  Result name(Cv QxDbEntity* entity, QX_ENTITY_UNPAREN Params) override                            \
  {                                                                                                \
    log->push_back("overrule " #name);                                                             \
    if (handOn)                                                                                    \
      return QxDb##Kind##Overrule::name(entity, QX_ENTITY_UNPAREN Args);                           \
    return Result();                                                                               \
  }
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)                                             \
  Result name(Cv QxDbEntity* entity) override                                                      \
  {                                                                                                \
    log->push_back("overrule " #name);                                                             \
    if (handOn)                                                                                    \
      return QxDb##Kind##Overrule::name(entity);                                                   \
    return Result();                                                                               \
  }
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

// An entity whose own operations note their names (their arguments go
// unused).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class LoggingEntity : public QxDbEntity {
public:
  explicit LoggingEntity(QxTestLog* log) : log_(log) {}
  QxRxClass* classDescriptor() const override { return g_testEntityClass; }

protected:
#define QX_ENTITY_KIND_BEGIN(Kind, chain)
#define QX_ENTITY_KIND_END(Kind)
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)                                \
  Result ownName Params Cv override                                                                \
  {                                                                                                \
    log_->push_back("own " #name);                                                                 \
    return Result();                                                                               \
  }
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)                                             \
  Result ownName() Cv override                                                                     \
  {                                                                                                \
    log_->push_back("own " #name);                                                                 \
    return Result();                                                                               \
  }
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

private:
  QxTestLog* log_;
};
#pragma GCC diagnostic pop

// Calls a public operation with a default value for every argument.
template <class R, class... P>
void callWithDefaults(QxDbEntity* entity, R (QxDbEntity::*operation)(P...))
{
  std::tuple<std::decay_t<P>...> arguments{};
  std::apply([&](auto&... values) { (entity->*operation)(values...); }, arguments);
}
template <class R, class... P>
void callWithDefaults(QxDbEntity* entity, R (QxDbEntity::*operation)(P...) const)
{
  std::tuple<std::decay_t<P>...> arguments{};
  std::apply([&](auto&... values) { (entity->*operation)(values...); }, arguments);
}

struct OperationRow {
  const char* name;
  QxOverruleControl* control;
  void (*call)(QxDbEntity*);
};

TEST_F(QxDbEntityTest, EveryOperationDispatchesThroughItsOverruleKind)
{
#define QX_ENTITY_KIND_BEGIN(Kind, chain)                                                          \
  QxStaticRxObject<Logging##Kind> overrule##Kind;                                                  \
  overrule##Kind.log = &log;                                                                       \
  ASSERT_EQ(QxRxOverrule::addOverrule(QxDbEntity::desc(), &overrule##Kind), eOk);
#define QX_ENTITY_KIND_END(Kind)
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

  const std::vector<OperationRow> rows = {
#define QX_ENTITY_KIND_BEGIN(Kind, chain)
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)                                \
  {#name, &overrule##Kind,                                                                         \
   [](QxDbEntity* e) { callWithDefaults(e, static_cast<Result(QxDbEntity::*) Params Cv>(&QxDbEntity::name)); }},
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)                                             \
  {#name, &overrule##Kind,                                                                         \
   [](QxDbEntity* e) { callWithDefaults(e, static_cast<Result (QxDbEntity::*)() Cv>(&QxDbEntity::name)); }},
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0
  };

  QxDbObjectPtr holder(new LoggingEntity(&log), kQxAttach);
  auto* entity = static_cast<QxDbEntity*>(holder.get());
  for (const OperationRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string own = std::string("own ") + row.name;
    const std::string overruled = std::string("overrule ") + row.name;
    const struct {
      bool overruling;
      bool applies;
      bool handOn;
      Lines expected;
    } cases[] = {
        {false, true, false, {own}},
        {true, true, false, {overruled}},
        {true, true, true, {overruled, own}},
        {true, false, false, {own}},
    };
    for (const auto& c : cases) {
      QxRxOverrule::setIsOverruling(c.overruling);
      row.control->applies = c.applies;
      row.control->handOn = c.handOn;
      log.clear();
      row.call(entity);
      EXPECT_EQ(log, c.expected);
    }
    row.control->applies = true;
    row.control->handOn = false;
  }
  QxRxOverrule::setIsOverruling(false);
  QxRxOverrule::removeAllOverrules();
}

// An overrule of the DGN grip kind shares the grip chain but is no entity
// overrule: entities pass it over.
class ForeignGripOverrule : public QxRxOverrule {
public:
  explicit ForeignGripOverrule(QxRxClass* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return class_; }
  bool isApplicable(const QxRxObject*) const override { return true; }

private:
  QxRxClass* class_;
};

TEST_F(QxDbEntityTest, OverrulesOfAnotherFamilyInTheSameChainArePassedOver)
{
  QxRxClass* dgnGrip = qxNewRxClass(QxString(u"QxDgGripOverrule"), QxRxOverrule::desc());
  QxStaticRxObject<ForeignGripOverrule> foreign(dgnGrip);
  ASSERT_EQ(QxRxOverrule::addOverrule(QxDbEntity::desc(), &foreign), eOk);
  QxRxOverrule::setIsOverruling(true);
  QxGePoint3dArray points;
  EXPECT_EQ(newEntity()->gripPoints(points), eNotImplementedYet);
  // An entity overrule behind it in the chain still gets the call.
  QxStaticRxObject<LoggingGrip> grip;
  grip.log = &log;
  ASSERT_EQ(QxRxOverrule::addOverrule(QxDbEntity::desc(), &grip, true), eOk);
  newEntity()->gripPoints(points);
  EXPECT_EQ(log, Lines{"overrule gripPoints"});
  QxRxOverrule::setIsOverruling(false);
  QxRxOverrule::removeAllOverrules();
  qxDeleteRxClass(dgnGrip);
}

TEST_F(QxDbEntityTest, OwnOperationsOfTheBase)
{
  QxTestEntity* entity = newEntity();
  QxGeMatrix3d rotation;
  rotation.setToRotation(0.5, QxGeVector3d(0, 0, 1));
  QxGeMatrix3d uniform;
  uniform.setToScaling(2.0);
  QxGeMatrix3d stretch;
  const double factors[3] = {1, 2, 1};
  stretch.setToScaling(factors);
  EXPECT_EQ(entity->transformBy(rotation), eNotApplicable);
  EXPECT_EQ(entity->transformBy(uniform), eNotApplicable);
  EXPECT_EQ(entity->transformBy(stretch), eCannotScaleNonUniformly);
  for (const QxGeMatrix3d* xform : {&rotation, &stretch}) {
    QxDbEntityPtr copy;
    EXPECT_EQ(entity->transformedCopy(*xform, copy), xform == &rotation ? eNotApplicable : eCannotScaleNonUniformly);
    EXPECT_FALSE(copy);
  }
  entity->transformResult = eOk;
  QxDbEntityPtr copy;
  EXPECT_EQ(entity->transformedCopy(rotation, copy), eOk);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), entity);
  entity->transformResult.reset();

  QxGeExtents3d extents;
  EXPECT_EQ(entity->geometricExtents(extents), eNullExtents);

  // Grips without an extension move the whole entity; stretch points do
  // not.
  QxGeIntArray indices;
  entity->transformResult = eOk;
  EXPECT_EQ(entity->moveGripPoints(indices, QxGeVector3d(1, 2, 3)), eInvalidInput);
  indices.append(0);
  EXPECT_EQ(entity->moveGripPoints(indices, QxGeVector3d(1, 2, 3)), eOk);
  EXPECT_EQ(entity->lastTransform.translation(), QxGeVector3d(1, 2, 3));
  const int transforms = entity->transforms;
  EXPECT_EQ(entity->moveStretchPoints(indices, QxGeVector3d(1, 0, 0)), eNotImplementedYet);
  EXPECT_EQ(entity->moveStretchPoints(QxGeIntArray(), QxGeVector3d(1, 0, 0)), eInvalidInput);
  EXPECT_EQ(entity->transforms, transforms);

  QxGePoint3dArray points;
  QxGeIntArray ids;
  const QxDbEntity* base = entity;
  EXPECT_EQ(base->gripPoints(points), eNotImplementedYet);
  EXPECT_EQ(base->stretchPoints(points), eNotImplementedYet);
  EXPECT_EQ(base->snapPoints(0, 0, QxGePoint3d(), QxGePoint3d(), QxGeMatrix3d(), points, ids), eNotImplementedYet);
  EXPECT_EQ(base->snapPoints(0, 0, QxGePoint3d(), QxGePoint3d(), QxGeMatrix3d(), points), eNotImplementedYet);
  EXPECT_EQ(base->intersectWith(entity, 0, QxGePlane(), points, 0, 0), eNotImplementedYet);
  EXPECT_EQ(base->intersectWith(entity, 0, points, 0, 0), eNotImplementedYet);
  EXPECT_TRUE(base->snapsToContent());
  EXPECT_FALSE(base->subentityEntity(QxDbFullSubentPath()));
  QxDbEntityPtrArray parts;
  EXPECT_EQ(base->explode(parts), eNotApplicable);
  QxGeMatrix3d matrix;
  matrix.setToScaling(3.0);
  EXPECT_EQ(base->subentityMatrix(matrix), eNotApplicable);
  EXPECT_EQ(matrix.entry[0][0], 1.0);
  EXPECT_TRUE(base->transformQueryA());
  EXPECT_FALSE(base->transformQueryB());
  EXPECT_EQ(base->reservedQuery(), 1);
  EXPECT_FALSE(base->isPlanar());
}

// A grip extension registered on the entity class answers for every entity.
class CountingGrips : public QxDbGripPointsPE {
public:
  QxResult gripData(const QxDbEntity*, QxDbGripDataArray&, double, int, const QxGeVector3d&, int) override { return eOk; }
  QxResult gripPoints(const QxDbEntity*, QxGePoint3dArray& points) override
  {
    points.append(QxGePoint3d(1, 2, 3));
    return eOk;
  }
  QxResult moveGrips(QxDbEntity*, const QxDbGripDataArray&, const QxGeVector3d&, int) override { return eOk; }
  QxResult moveGripPoints(QxDbEntity*, const QxGeIntArray&, const QxGeVector3d&) override { return eInvalidIndex; }
  QxResult stretchPoints(const QxDbEntity*, QxGePoint3dArray&) override { return eOk; }
  QxResult moveStretchPoints(QxDbEntity*, const QxGeIntArray&, const QxGeVector3d&) override { return eOk; }
  QxResult snapPoints(const QxDbEntity*, int, std::int64_t, const QxGePoint3d&, const QxGePoint3d&,
                      const QxGeMatrix3d&, QxGePoint3dArray&, QxGeIntArray&) override
  {
    return eOk;
  }
  QxResult snapPoints(const QxDbEntity*, int, std::int64_t, const QxGePoint3d&, const QxGePoint3d&,
                      const QxGeMatrix3d&, QxGePoint3dArray&) override
  {
    return eOk;
  }
  QxResult subentityGripData(const QxDbEntity*, const QxDbFullSubentPath&, QxDbGripDataArray&, double, int,
                             const QxGeVector3d&, int) override
  {
    return eOk;
  }
  QxResult moveSubentityGrips(QxDbEntity*, const QxDbFullSubentPathArray&, const QxDbGripDataArray&,
                              const QxGeVector3d&, int) override
  {
    return eOk;
  }
};

TEST_F(QxDbEntityTest, GripExtensionTakesOverTheGripOperations)
{
  QxStaticRxObject<CountingGrips> grips;
  QxDbEntity::desc()->addProtocolExtension(QxDbGripPointsPE::desc(), &grips);
  QxTestEntity* entity = newEntity();
  QxGePoint3dArray points;
  EXPECT_EQ(entity->gripPoints(points), eOk);
  EXPECT_EQ(points.length(), 1u);
  QxGeIntArray indices;
  indices.append(0);
  EXPECT_EQ(entity->moveGripPoints(indices, QxGeVector3d(1, 0, 0)), eInvalidIndex);
  EXPECT_EQ(entity->transforms, 0);
  QxDbEntity::desc()->removeProtocolExtension(QxDbGripPointsPE::desc());
}

// Answers whether DGN line-style modifiers apply, counting the questions.
class LineStyleModifiers : public QxDbDgnLSModifiersPE {
public:
  bool hasModifiers(const QxDbEntity*, QxGiDrawableTraits*) override
  {
    ++questions;
    return answer;
  }
  bool answer = true;
  int questions = 0;
};

class SubEntityTraits : public QxGiSubEntityTraits {};

TEST_F(QxDbEntityTest, LineStyleModifierAnswerIsKeptUntilTheEntityChanges)
{
  qxRegisterCoreClass(kQxCoreClass_QxGiDrawableTraits, nullptr);
  qxRegisterCoreClass(kQxCoreClass_QxGiSubEntityTraits, nullptr);
  QxResBuf::rxInit();
  QxStaticRxObject<LineStyleModifiers> modifiers;
  QxDbEntity::desc()->addProtocolExtension(QxDbDgnLSModifiersPE::desc(), &modifiers);
  QxStaticRxObject<SubEntityTraits> traits;
  QxDbEntityImpl* record = nullptr;
  {
    QxTestEntity* entity = newEntity();
    record = entity->entityImpl();
    // Without XData the extension is not asked.
    entity->setAttributes(&traits);
    EXPECT_EQ(modifiers.questions, 0);
    EXPECT_EQ(record->entityFlags & (kQxEntLsModifiersEvaluated | kQxEntLsModifiersApply), kQxEntLsModifiersEvaluated);

    QxSmartPtr<QxResBuf> app = QxResBuf::newRb(1001);
    app->setString(QxString(u"DGNEC"));
    QxSmartPtr<QxResBuf> text = QxResBuf::newRb(1000);
    text->setString(QxString(u"x"));
    app->setNext(text.get());
    entity->setXData(app.get());
    record->setModified(true);
    entity->setAttributes(&traits);
    EXPECT_EQ(modifiers.questions, 1);
    EXPECT_TRUE(record->entityFlags & kQxEntLsModifiersApply);
    // A kept yes is asked again; a kept no is not.
    modifiers.answer = false;
    entity->setAttributes(&traits);
    EXPECT_EQ(modifiers.questions, 2);
    EXPECT_FALSE(record->entityFlags & kQxEntLsModifiersApply);
    entity->setAttributes(&traits);
    EXPECT_EQ(modifiers.questions, 2);
    // Traits without the sub-entity interface are told nothing.
    record->setModified(true);
    EXPECT_EQ(entity->setAttributes(nullptr), 1u);
    EXPECT_EQ(modifiers.questions, 2);
  }
  held_.clear();
  QxDbEntity::desc()->removeProtocolExtension(QxDbDgnLSModifiersPE::desc());
  QxResBuf::rxUninit();
  qxRemoveCoreClass(kQxCoreClass_QxGiSubEntityTraits);
  qxRemoveCoreClass(kQxCoreClass_QxGiDrawableTraits);
}

TEST_F(QxDbEntityTest, VisibilityAndDrawingAttributes)
{
  QxTestEntity* entity = newEntity();
  EXPECT_EQ(entity->setAttributes(nullptr), 1u);
  EXPECT_EQ(entity->setVisibility(QxDb::kInvisible, false), eOk);
  EXPECT_EQ(entity->visibility(), QxDb::kInvisible);
  EXPECT_EQ(entity->setAttributes(nullptr), 17u);
  EXPECT_EQ(entity->setVisibility(QxDb::kVisible, false), eOk);
  // The second invisible bit hides the entity as well.
  entity->entityImpl()->explicitFlags |= kQxEntSecondInvisible;
  EXPECT_EQ(entity->visibility(), QxDb::kInvisible);
}

// ---- property setters ----

TEST_F(QxDbEntityTest, ColourIndexSetter)
{
  QxTestEntity* entity = newEntity();
  EXPECT_EQ(voThrownCode([&] { entity->setColorIndex(300); }), eInvalidInput);
  EXPECT_EQ(entity->colorIndex(), 256);
  EXPECT_EQ(entity->entityImpl()->explicitFlags, 0);
  const struct {
    std::int16_t index;
    std::uint32_t packed;
    bool set;
  } rows[] = {{0, 0xC1000000u, true}, {256, 0xC0000000u, true}, {257, 0xC8000000u, false}, {5, 0xC3000005u, true}};
  for (const auto& row : rows) {
    entity->entityImpl()->explicitFlags = 0;
    EXPECT_EQ(entity->setColorIndex(row.index), eOk);
    EXPECT_EQ(entity->entityImpl()->color, row.packed) << row.index;
    EXPECT_EQ((entity->entityImpl()->explicitFlags & kQxEntColorSet) != 0, row.set) << row.index;
  }
}

TEST_F(QxDbEntityTest, DatabaseDefaults)
{
  QxTestEntity* entity = newEntity();
  EXPECT_EQ(voThrownCode([&] { entity->setDatabaseDefaults(); }), eNoDatabase);
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();

  QxDbHeaderVars& header = dbImpl()->header;
  QxCmColor red;
  red.setColorIndex(1);
  header.m_CECOLOR = red;
  header.m_CELTSCALE = 2.5;
  header.m_CELWEIGHT = 211;
  header.m_CEPSNTYPE = 2;
  header.m_CSHADOW = 3;
  header.m_CETRANSPARENCY = 0x02000040u;
  const QxDbObjectId layer = newRecord(u"AcDbLayerTableRecord", 0x10);
  header.m_CLAYER = layer;

  // 257 does not count as a set colour.
  entity->setColorIndex(257);
  entity->setLinetypeScale(0.5);
  entity->setVisibility(QxDb::kInvisible, false);
  entity->setDatabaseDefaults(database_);
  EXPECT_EQ(entity->database(), database_);
  EXPECT_EQ(entity->colorIndex(), 1);
  EXPECT_EQ(entity->linetypeScale(), 0.5);
  EXPECT_EQ(entity->lineWeight(), 211);
  EXPECT_EQ(entity->plotStyleNameType(), 2);
  EXPECT_EQ(entity->layerId(), layer);
  EXPECT_FALSE(entity->castShadows());
  EXPECT_FALSE(entity->receiveShadows());
  EXPECT_EQ(entity->transparency(), 0x02000040u);
  EXPECT_EQ(entity->visibility(), QxDb::kVisible);
  EXPECT_EQ(voThrownCode([&] { entity->setDatabaseDefaults(other.get()); }), eWrongDatabase);
}

TEST_F(QxDbEntityTest, PlotStyleNames)
{
  QxTestEntity* entity = newResidentEntity(0x20);
  // Colour-dependent plot styles refuse names.
  EXPECT_EQ(entity->setPlotStyleName(QxDb::kPlotStyleNameByBlock), ePlotStyleInColorDependentMode);
  dbImpl()->header.m_PSTYLEMODE = false;

  const QxDbObjectId kept(newStub(0x50));
  entity->setPlotStyleName(QxDb::kPlotStyleNameById, kept);
  EXPECT_EQ(entity->setPlotStyleName(QxDb::kPlotStyleNameByBlock, QxDbObjectId(newStub(0x51))), eOk);
  EXPECT_EQ(entity->entityImpl()->plotStyleNameIdField, kept);
  EXPECT_EQ(entity->plotStyleNameType(), QxDb::kPlotStyleNameByBlock);

  EXPECT_EQ(entity->setPlotStyleName(QxString(u"bylayer")), eOk);
  EXPECT_EQ(entity->plotStyleNameType(), QxDb::kPlotStyleNameByLayer);
  EXPECT_EQ(entity->setPlotStyleName(QxString(u"BYBLOCK")), eOk);
  EXPECT_EQ(entity->plotStyleNameType(), QxDb::kPlotStyleNameByBlock);

  // A named entry of the dictionary.
  QxDbDictionaryPtr names = QxDbDictionary::createObject();
  makeResident(names.get(), 0x60);
  dbImpl()->idPlotStyleNameDictionary = names->objectId();
  const QxDbObjectId style = names->setAt(QxString(u"Heavy"), newEntity());
  EXPECT_EQ(entity->setPlotStyleName(QxString(u"heavy")), eOk);
  EXPECT_EQ(entity->plotStyleNameType(), QxDb::kPlotStyleNameById);
  EXPECT_EQ(entity->entityImpl()->plotStyleNameIdField, style);
  // An unknown name needs the placeholder class.
  EXPECT_EQ(voThrownCode([&] { entity->setPlotStyleName(QxString(u"Light")); }), eExtendedError);

  QxTestEntity* loose = newEntity();
  EXPECT_EQ(voThrownCode([&] { loose->setPlotStyleName(QxString(u"ByLayer")); }), eNoDatabase);
  EXPECT_EQ(loose->setLayer(QxString(u"0")), eNoDatabase);
  EXPECT_EQ(voThrownCode([&] { loose->setLinetype(QxString(u"Continuous")); }), eNoDatabase);
  EXPECT_EQ(voThrownCode([&] { loose->setMaterial(QxString(u"Global")); }), eNoDatabase);

  EXPECT_EQ(qxPlotStyleNameText(nullptr, QxDbObjectId(), 1).isEmpty(), true);
  dbImpl()->header.m_PSTYLEMODE = true;
  const struct {
    std::int16_t index;
    const char16_t* text;
  } texts[] = {{0, u"ByBlock"}, {256, u"ByLayer"}, {300, u"ByLayer"}, {12, u"Color_12"}};
  for (const auto& row : texts)
    EXPECT_EQ(voText(qxPlotStyleNameText(database_, QxDbObjectId(), row.index)), row.text);
  dbImpl()->idPlotStyleNameDictionary = QxDbObjectId();
}

TEST_F(QxDbEntityTest, SettersStoreAndAdoptTheDatabase)
{
  QxTestEntity* entity = newEntity();
  const QxDbObjectId style(newStub(0x70));
  EXPECT_EQ(entity->setVisualStyle(style, 3), eInvalidIndex);
  EXPECT_TRUE(entity->visualStyleId(0).isNull());
  EXPECT_EQ(entity->setVisualStyle(style, 2), eOk);
  EXPECT_EQ(entity->visualStyleId(2), style);

  // The first id brings its database along.
  const QxDbObjectId material(newStub(0x71));
  EXPECT_EQ(entity->setMaterial(material), eOk);
  EXPECT_EQ(entity->database(), database_);
  EXPECT_EQ(entity->entityImpl()->materialKind(), 3);
  EXPECT_EQ(entity->materialId(), material);
  EXPECT_EQ(entity->setMaterial(QxDbObjectId()), eOk);
  EXPECT_EQ(entity->entityImpl()->materialKind(), 0);

  EXPECT_EQ(entity->setLineWeight(7), eOk);
  EXPECT_EQ(entity->entityImpl()->lineWeightCode, 255);
  EXPECT_EQ(entity->lineWeight(), QxDb::kLnWtByLayer);
  EXPECT_EQ(entity->entityImpl()->explicitFlags, kQxEntLineWeightSet);

  QxTestEntity* copy = newEntity();
  entity->setCastShadows(false);
  entity->setLinetypeScale(3.0);
  copy->setPropertiesFrom(entity);
  EXPECT_FALSE(copy->castShadows());
  EXPECT_EQ(copy->linetypeScale(), 3.0);
  EXPECT_EQ(copy->database(), database_);
  EXPECT_TRUE(copy->entityImpl()->explicitFlags & kQxEntPlotStyleSet);

  entity->impl()->setOpenMode(-1);
  entity->impl()->setOpenMode(QxDb::kForRead);
  EXPECT_EQ(voThrownCode([&] { entity->setLinetypeScale(2.0); }), eNotOpenForWrite);
  entity->impl()->setOpenMode(-1);
  entity->impl()->setOpenMode(QxDb::kForWrite);
}

// ---- audit ----

class QxDbEntityAuditTest : public QxDbEntityTest {
protected:
  void SetUp() override
  {
    QxDbEntityTest::SetUp();
    dbImpl()->idLayerZero = newRecord(u"AcDbLayerTableRecord", 0x10);
    dbImpl()->idLinetypeByLayer = newRecord(u"AcDbLinetypeTableRecord", 0x11);
  }
  QxWarningCapture capture_;
};

TEST_F(QxDbEntityAuditTest, SoundEntityPasses)
{
  QxTestEntity* entity = newResidentEntity(0x20);
  for (const int type : {0, 1, 2})
    entity->entityImpl()->plotStyleNameType = std::int8_t(type);
  entity->entityImpl()->linetypeScale = 0.5;
  entity->entityImpl()->color = 0xC2FF0000u;
  QxRecordingAuditInfo info(true);
  entity->audit(&info);
  EXPECT_TRUE(info.lines.empty());
  EXPECT_EQ(info.numErrorsFound(), 0);
  EXPECT_EQ(entity->layerId(), dbImpl()->idLayerZero);
}

TEST_F(QxDbEntityAuditTest, FindingsAreReportedAndFixed)
{
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxTestEntity* entity = newResidentEntity(fix ? 0x30 : 0x20);
    QxDbEntityImpl* record = entity->entityImpl();
    record->linetypeScale = -1.0;
    record->color = 0xC300012Cu; // index 300
    record->layerIdField = dbImpl()->idLinetypeByLayer;
    QxRecordingAuditInfo info(fix);
    entity->audit(&info);
    const std::string name = fix ? "AcDbTestEntity(30)" : "AcDbTestEntity(20)";
    EXPECT_EQ(info.lines, (Lines{" | Color index 300 | Not 1..255, ByBlock, or ByLayer | Set to ByLayer",
                                 name + " | Color value |  | ",
                                 name + " | LinetypeScale - -1 | Not >0 | Set to 1",
                                 name + " | Layer Id (11) | Invalid | Set to default Layer \"0\""}));
    EXPECT_EQ(info.numErrorsFound(), 3);
    EXPECT_EQ(info.numErrorsFixed(), fix ? 3 : 0);
    EXPECT_EQ(record->linetypeScale, fix ? 1.0 : -1.0);
    EXPECT_EQ(record->color, fix ? 0xC0000000u : 0xC300012Cu);
    EXPECT_EQ(record->layerIdField, fix ? dbImpl()->idLayerZero : dbImpl()->idLinetypeByLayer);
  }
}

TEST_F(QxDbEntityAuditTest, LinetypePlotStyleAndMaterialReferences)
{
  QxTestEntity* entity = newResidentEntity(0x20);
  QxDbEntityImpl* record = entity->entityImpl();
  record->linetypeIdField = QxDbObjectId(newStub(0x40));
  record->plotStyleNameType = QxDb::kPlotStyleNameById;
  record->plotStyleNameIdField = dbImpl()->idLayerZero;
  record->materialIdField = newRecord(u"AcDbMaterial", 0x41);
  record->setMaterialKind(3);
  QxRecordingAuditInfo info(true);
  entity->audit(&info);
  EXPECT_EQ(info.lines, (Lines{"AcDbTestEntity(20) | PlotStyleName Id (10) | Invalid | Set to ByLayer",
                               "AcDbTestEntity(20) | LineType Id (40) | Invalid | Set to default LineType \"ByLayer\"",
                               "AcDbTestEntity(20) | Material Id (41) | Invalid | Set to ByLayer"}));
  EXPECT_EQ(info.numErrorsFound(), 3);
  EXPECT_EQ(record->plotStyleNameType, QxDb::kPlotStyleNameByLayer);
  EXPECT_TRUE(record->plotStyleNameIdField.isNull());
  EXPECT_EQ(record->linetypeIdField, dbImpl()->idLinetypeByLayer);
  EXPECT_EQ(record->materialKind(), 0);
}

TEST_F(QxDbEntityAuditTest, UnknownLinetypeNameWhileReading)
{
  QxTestEntity* entity = newResidentEntity(0x20);
  QxRecordingAuditInfo info(true);
  entity->entityImpl()->setLinetypeByNameForFiling(QxString(u"DASHED"), &info);
  EXPECT_EQ(entity->entityImpl()->linetypeIdField, dbImpl()->idLinetypeByLayer);
  EXPECT_EQ(info.lines,
            Lines{"AcDbTestEntity(20) | LineType name \"DASHED\" | Invalid | Set to default LineType \"ByLayer\""});
  EXPECT_EQ(info.numErrorsFound(), 1);
  EXPECT_EQ(info.numErrorsFixed(), 1);
  entity->entityImpl()->setLinetypeByNameForFiling(QxString(u"DASHED"), nullptr);
  EXPECT_EQ(voThrownCode([&] { newEntity()->entityImpl()->setLinetypeByNameForFiling(QxString(u"X"), &info); }),
            eNoDatabase);
}

// A colour by index 300, as only a copy filer's R2004 read can make one.
QxCmColor indexColor300()
{
  QxDwgTestFiler out(33, kQxCopyFiler);
  out.open();
  out.writeInt16(0);
  out.writeInt32(std::int32_t(0xC300012Cu));
  out.writeUInt8(0);
  out.close();
  QxDwgTestFiler in(33, kQxCopyFiler);
  in.openForReading(out.bits);
  QxCmColor color;
  color.dwgInR2004(&in);
  return color;
}

TEST_F(QxDbEntityAuditTest, ColourIndexChecks)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxCmColor color = indexColor300();
    ASSERT_EQ(color.colorIndex(), 300);
    QxRecordingAuditInfo info(fix);
    EXPECT_FALSE(qxAuditColorIndex(color, &info, &host));
    EXPECT_EQ(info.lines, Lines{" | Color index 300 | Not 1..255, ByBlock, or ByLayer | Set to ByLayer"});
    EXPECT_EQ(info.numErrorsFound(), 1);
    EXPECT_EQ(info.numErrorsFixed(), fix ? 1 : 0);
    EXPECT_EQ(color.isByLayer(), fix);
  }
  // Without message services nothing is printed; valid colours pass.
  QxRecordingAuditInfo quiet(true);
  QxCmColor color = indexColor300();
  EXPECT_FALSE(qxAuditColorIndex(color, &quiet, nullptr));
  EXPECT_TRUE(quiet.lines.empty());
  QxCmColor trueColor;
  trueColor.setRGB(1, 2, 3);
  EXPECT_TRUE(qxAuditColorIndex(trueColor, &quiet, &host));
  EXPECT_EQ(quiet.numErrorsFound(), 1);

  // A bare index of a record, named by the record and the caller's text.
  QxTestEntity* entity = newResidentEntity(0x2A);
  std::int16_t index = 257;
  QxRecordingAuditInfo named(true);
  EXPECT_FALSE(qxAuditColorIndex(index, &named, &host, entity, 550, u"Layer"));
  EXPECT_EQ(index, 256);
  EXPECT_EQ(named.lines,
            Lines{"AcDbTestEntity(2A): Layer | Color index 257 | Not 1..255, ByBlock, or ByLayer | Set to ByLayer"});
  index = 256;
  EXPECT_TRUE(qxAuditColorIndex(index, &named, &host, entity));
  QxCmColor record = indexColor300();
  EXPECT_FALSE(qxAuditColorIndex(record, &named, &host, entity));
  EXPECT_TRUE(record.isByLayer());
}

// ---- properties operation and creation by class name ----

class LoggingProperties : public QxDbPropertiesOverrule {
public:
  bool isApplicable(const QxRxObject*) const override { return true; }
  void propertiesOperation(QxDbObject* subject) override
  {
    ++calls;
    QxDbPropertiesOverrule::propertiesOperation(subject);
  }
  int calls = 0;
};

class PropertiesEntity : public QxDbEntity {
public:
  QxRxClass* classDescriptor() const override { return g_testEntityClass; }
  int ownCalls = 0;

protected:
  void doPropertiesOperation() override { ++ownCalls; }
};

TEST_F(QxDbEntityTest, PropertiesOperationGoesThroughThePropertiesOverrules)
{
  QxStaticRxObject<LoggingProperties> overrule;
  ASSERT_EQ(QxRxOverrule::addOverrule(QxDbEntity::desc(), &overrule), eOk);
  QxSmartPtr<PropertiesEntity> entity(new PropertiesEntity, kQxAttach);
  entity->propertiesOperation();
  EXPECT_EQ(overrule.calls, 0);
  EXPECT_EQ(entity->ownCalls, 1);
  QxRxOverrule::setIsOverruling(true);
  entity->propertiesOperation();
  EXPECT_EQ(overrule.calls, 1);
  EXPECT_EQ(entity->ownCalls, 2);
  QxRxOverrule::setIsOverruling(false);
  QxRxOverrule::removeAllOverrules();
}

TEST_F(QxDbEntityTest, CreateObjectByClassName)
{
  const QxRxObjectPtr created = qxCreateObjectByClassName(QxString(u"AcDbTestEntity"), QxString());
  EXPECT_TRUE(dynamic_cast<QxTestEntity*>(created.get()));
  try {
    qxCreateObjectByClassName(QxString(u"AcDbNothing"), QxString());
    ADD_FAILURE();
  } catch (const QxError& error) {
    EXPECT_EQ(voText(error.description()), u"AcDbNothing class was not found");
  }
}

} // namespace
