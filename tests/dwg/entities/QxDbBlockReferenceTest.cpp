// The block reference entity and the sequence end: insertion data, the
// block transform, owned attributes, registration in the block and the
// properties passed to the sequence end.
#include "tests/dwg/entities/QxDbBlockReferenceTestSupport.h"

#include "dwg/core/QxDbLayerTable.h"
#include "geometry/QxGeScale3d.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST_F(VoBlockReferenceTest, ANewReferenceHasTheDefaults)
{
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  EXPECT_TRUE(reference->position().isEqualTo(qxGeOrigin));
  const QxGeScale3d scale = reference->scaleFactors();
  EXPECT_EQ(scale.sx, 1.0);
  EXPECT_EQ(scale.sy, 1.0);
  EXPECT_EQ(scale.sz, 1.0);
  EXPECT_EQ(reference->rotation(), 0.0);
  EXPECT_TRUE(reference->normal().isEqualTo(qxGeZAxis));
  EXPECT_TRUE(reference->blockTableRecord().isNull());
  EXPECT_TRUE(reference->attributeIterator()->done());
  EXPECT_FALSE(reference->openSequenceEnd(QxDb::kForRead));
  EXPECT_EQ(voText(QxDbBlockReference::desc()->dxfName()), u"INSERT");
  EXPECT_EQ(voText(QxDbSequenceEnd::desc()->name()), u"AcDbSequenceEnd");
}

TEST_F(VoBlockReferenceTest, RotationIsNormalised)
{
  const struct {
    double set;
    double stored;
  } cases[] = {{-kPi / 2, 3 * kPi / 2}, {7.0, 7.0 - 2 * kPi}, {2 * kPi, 2 * kPi}, {2e15, 0.0}, {-2 * kPi, 2 * kPi}};
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  for (const auto& c : cases) {
    reference->setRotation(c.set);
    EXPECT_NEAR(reference->rotation(), c.stored, 1e-12) << c.set;
  }
}

TEST_F(VoBlockReferenceTest, ScaleFactorsAreCheckedAgainstTheBlock)
{
  open<QxDbBlockTableRecord>(door_, QxDb::kForWrite)->setBlockScaling(1);
  const QxDbObjectId free = addBlock(u"Free");
  const struct {
    QxDbObjectId block;
    QxGeScale3d scale;
    int thrown;
  } cases[] = {
      {door_, {2, -2, 2}, -1},
      {door_, {2, 3, 2}, eCannotScaleNonUniformly},
      {free, {2, 3, 2}, -1},
      {free, {0, 1, 1}, eInvalidInput},
      {free, {1, 1e-16, 1}, eInvalidInput},
      {free, {1, 1, 1e99}, eInvalidInput},
  };
  for (const auto& c : cases) {
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setBlockTableRecord(c.block);
    EXPECT_EQ(voThrownCode([&] { reference->setScaleFactors(c.scale); }), c.thrown)
        << c.scale.sx << " " << c.scale.sy << " " << c.scale.sz;
    if (c.thrown == -1)
      EXPECT_EQ(reference->scaleFactors().sy, c.scale.sy);
    else
      EXPECT_EQ(reference->scaleFactors().sy, 1.0);
  }
}

TEST_F(VoBlockReferenceTest, ANewNormalKeepsThePositionInItsPlane)
{
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setPosition({1, 2, 3});
  reference->setNormal({1, 0, 0});
  const QxGePoint3d expected = QxGeMatrix3d::planeToWorld(QxGeVector3d{1, 0, 0}) * QxGePoint3d{1, 2, 3};
  EXPECT_TRUE(reference->position().isEqualTo(expected));
  EXPECT_FALSE(reference->position().isEqualTo({1, 2, 3}));
  EXPECT_TRUE(reference->normal().isEqualTo({1, 0, 0}));
  // A zero normal changes nothing.
  reference->setNormal({0, 0, 0});
  EXPECT_TRUE(reference->normal().isEqualTo({1, 0, 0}));
  EXPECT_TRUE(reference->position().isEqualTo(expected));
}

TEST_F(VoBlockReferenceTest, TheBlockTransformMovesTheBasePointToThePosition)
{
  open<QxDbBlockTableRecord>(door_, QxDb::kForWrite)->setOrigin({5, 5, 0});
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setBlockTableRecord(door_);
  EXPECT_TRUE(reference->blockTransform().isEqualTo(QxGeMatrix3d::translationMatrix({-5, -5, 0})));

  reference->setPosition({10, 0, 0});
  reference->setRotation(kPi / 2);
  reference->setScaleFactors({2, 2, 2});
  const QxGePoint3d base = reference->blockTransform() * QxGePoint3d{5, 5, 0};
  EXPECT_TRUE(base.isEqualTo({10, 0, 0}));
  const QxGePoint3d corner = reference->blockTransform() * QxGePoint3d{6, 5, 0};
  EXPECT_TRUE(corner.isEqualTo({10, 2, 0}));
}

TEST_F(VoBlockReferenceTest, ASetBlockTransformGivesTheTransformBack)
{
  open<QxDbBlockTableRecord>(door_, QxDb::kForWrite)->setOrigin({1, 2, 0});
  const double factors[3] = {-2.0, 3.0, 4.0};
  const QxGeMatrix3d transforms[] = {
      QxGeMatrix3d::translationMatrix({3, 4, 5}) * QxGeMatrix3d::rotation(0.7, {0, 0, 1}),
      QxGeMatrix3d::rotation(1.1, QxGeVector3d{1, 1, 1}.normal()) * QxGeMatrix3d::scaling(factors),
      QxGeMatrix3d::mirroring(QxGePoint3d{0, 0, 0}) * QxGeMatrix3d::scaling(2.0),
  };
  for (const QxGeMatrix3d& m : transforms) {
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setBlockTableRecord(door_);
    ASSERT_EQ(reference->setBlockTransform(m), eOk);
    EXPECT_TRUE(reference->blockTransform().isEqualTo(m));
    EXPECT_GE(reference->rotation(), 0.0);
    EXPECT_LT(reference->rotation(), 2 * kPi);
  }
  QxGeMatrix3d skewed;
  skewed.entry[0][1] = 0.5;
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  EXPECT_EQ(reference->setBlockTransform(skewed), eInvalidInput);
  QxGeMatrix3d flat;
  flat.entry[2][2] = 0.0;
  EXPECT_EQ(reference->setBlockTransform(flat), eInvalidInput);
  open<QxDbBlockTableRecord>(door_, QxDb::kForWrite)->setBlockScaling(1);
  reference->setBlockTableRecord(door_);
  EXPECT_EQ(reference->setBlockTransform(QxGeMatrix3d::scaling(factors)), eCannotScaleNonUniformly);
}

TEST_F(VoBlockReferenceTest, ClosingRegistersTheReferenceInItsBlockOnce)
{
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  const QxDbObjectId other = addBlock(u"Other");
  // Set outside the database: nothing is registered yet.
  reference->setBlockTableRecord(door_);
  const QxDbObjectId id = open<QxDbBlockTableRecord>(host_, QxDb::kForWrite)->addEntity(reference.get());
  reference = nullptr;
  EXPECT_EQ(open<QxDbBlockTableRecord>(door_)->getBlockReferenceIds().length(), 1u);
  openReference(id, QxDb::kForWrite)->setPosition({1, 1, 1});
  auto references = open<QxDbBlockTableRecord>(door_)->getBlockReferenceIds();
  ASSERT_EQ(references.length(), 1u);
  EXPECT_EQ(references[0], id);
  // Moving to another block moves the entry.
  openReference(id, QxDb::kForWrite)->setBlockTableRecord(other);
  EXPECT_EQ(open<QxDbBlockTableRecord>(door_)->getBlockReferenceIds().length(), 0u);
  EXPECT_EQ(open<QxDbBlockTableRecord>(other)->getBlockReferenceIds().length(), 1u);
}

TEST_F(VoBlockReferenceTest, AttributesAreOwnedAndClosedByASequenceEnd)
{
  const QxDbObjectId id = addReference(door_, 2);
  const std::vector<QxDbObjectId> attributes = attributesOf(id);
  ASSERT_EQ(attributes.size(), 2u);
  for (QxDbObjectId attribute : attributes)
    EXPECT_EQ(attribute.openObject()->ownerId(), id);
  QxDbBlockReferencePtr reference = openReference(id);
  QxDbSequenceEndPtr end = reference->openSequenceEnd(QxDb::kForRead);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->ownerId(), id);
  // Without attributes no sequence end is made; only attributes are taken.
  const QxDbObjectId bare = addReference(door_);
  EXPECT_FALSE(openReference(bare)->openSequenceEnd(QxDb::kForRead));
  EXPECT_EQ(voThrownCode([&] { openReference(bare, QxDb::kForWrite)->appendAttribute(newPoint(g_voMarkClass).get()); }),
            eIllegalEntityType);
}

TEST_F(VoBlockReferenceTest, CopyingAReferenceCopiesItsAttributes)
{
  const QxDbObjectId id = addReference(door_, 2);
  openReference(id, QxDb::kForWrite)->setRotation(1.0);
  QxDbBlockReferencePtr copy = QxDbBlockReference::createObject();
  copy->copyFrom(openReference(id).get());
  EXPECT_DOUBLE_EQ(copy->rotation(), 1.0);
  EXPECT_EQ(copy->blockTableRecord(), door_);
  std::vector<QxGePoint3d> points;
  for (QxDbObjectIteratorPtr it = copy->attributeIterator(); !it->done(); it->step()) {
    QxSmartPtr<VoPointEntity> attribute(dynamic_cast<VoPointEntity*>(it->entity().get()));
    ASSERT_TRUE(attribute);
    EXPECT_FALSE(attribute->isDatabaseResident());
    points.push_back(attribute->at);
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(points[1].isEqualTo({2, 0, 0}));
  // The copy joins a database with its attributes.
  const QxDbObjectId copyId = open<QxDbBlockTableRecord>(host_, QxDb::kForWrite)->addEntity(copy.get());
  copy = nullptr;
  const std::vector<QxDbObjectId> copied = attributesOf(copyId);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].openObject()->ownerId(), copyId);
  EXPECT_TRUE(openReference(copyId)->openSequenceEnd(QxDb::kForRead));
  EXPECT_EQ(voThrownCode([&] { openReference(copyId, QxDb::kForWrite)->copyFrom(newPoint(g_voMarkClass).get()); }),
            eWrongObjectType);
}

TEST_F(VoBlockReferenceTest, OnlyTheLayerFamilyReachesTheSequenceEnd)
{
  const QxDbObjectId id = addReference(door_, 1);
  const QxDbObjectId attribute = attributesOf(id).front();
  QxDbLayerTableRecordPtr walls = QxDbLayerTableRecord::createObject();
  walls->setName(QxString(u"Walls"));
  const QxDbObjectId layer = open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite)->add(walls.get());
  walls = nullptr;
  {
    QxDbBlockReferencePtr reference = openReference(id, QxDb::kForWrite);
    reference->setColorIndex(3, true);
    reference->setLinetypeScale(4.0, true);
    reference->setLayer(layer, true);
  }
  QxDbBlockReferencePtr reference = openReference(id);
  QxDbSequenceEndPtr end = reference->openSequenceEnd(QxDb::kForRead);
  EXPECT_EQ(end->layerId(), layer);
  EXPECT_NE(end->colorIndex(), 3);
  EXPECT_EQ(end->linetypeScale(), 1.0);
  QxDbEntityPtr owned = open<QxDbEntity>(attribute);
  EXPECT_NE(owned->colorIndex(), 3);
  EXPECT_EQ(owned->linetypeScale(), 1.0);
  EXPECT_TRUE(owned->entityImpl()->layerIdField.isNull());
  end = nullptr;
  owned = nullptr;
  reference = nullptr;

  // The database defaults reach the sequence end too.
  {
    QxDbSequenceEndPtr writable = openReference(id)->openSequenceEnd(QxDb::kForWrite);
    writable->entityImpl()->layerIdField = QxDbObjectId();
  }
  db_->setCLAYER(layer);
  openReference(id, QxDb::kForWrite)->setDatabaseDefaults(nullptr, true);
  EXPECT_EQ(openReference(id)->openSequenceEnd(QxDb::kForRead)->entityImpl()->layerIdField, layer);
  EXPECT_TRUE(open<QxDbEntity>(attribute)->entityImpl()->layerIdField.isNull());
}

TEST_F(VoBlockReferenceTest, ASequenceEndCannotBeErasedOnItsOwn)
{
  const QxDbObjectId id = addReference(door_, 1);
  QxDbSequenceEndPtr end = openReference(id)->openSequenceEnd(QxDb::kForWrite);
  EXPECT_EQ(end->erase(true), eCannotBeErasedByCaller);
  EXPECT_FALSE(end->isErased());
  EXPECT_EQ(end->erase(false), eOk);
  QxGeExtents3d extents;
  EXPECT_EQ(end->geometricExtents(extents), eInvalidExtents);
}

TEST_F(VoBlockReferenceTest, ExtentsAreTheBlockExtentsTransformed)
{
  addMark(door_, {1, 0, 0});
  addMark(door_, {2, 1, 0});
  const QxDbObjectId id = addReference(door_);
  {
    QxDbBlockReferencePtr reference = openReference(id, QxDb::kForWrite);
    reference->setPosition({10, 0, 0});
    reference->setScaleFactors({2, 2, 2});
  }
  QxGeExtents3d extents;
  ASSERT_EQ(openReference(id)->geometricExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({12, 0, 0}));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({14, 2, 0}));
}

} // namespace

#include "dwg/core/QxDbBaseBlockRefPE.h"
#include "runtime/core/QxRxDictionary.h"

namespace {

TEST_F(VoBlockReferenceTest, TheProtocolExtensionReadsReferencesAndWalksAttributes)
{
  const QxDbObjectId id = addReference(door_, 3);
  const std::vector<QxDbObjectId> attributes = attributesOf(id);
  open<QxDbEntity>(attributes[1], QxDb::kForWrite)->erase();
  openReference(id, QxDb::kForWrite)->setPosition({4, 0, 0});
  QxDbBlockReferencePtr reference = openReference(id);
  auto* extension = dynamic_cast<QxDbBaseBlockRefPE*>(reference->queryProtocol(QxDbBaseBlockRefPE::desc()));
  ASSERT_TRUE(extension);
  EXPECT_EQ(extension->blockId(reference.get()), door_);
  EXPECT_TRUE(extension->blockTransform(reference.get()).isEqualTo(QxGeMatrix3d::translationMatrix({4, 0, 0})));
  EXPECT_TRUE(extension->isPlainBlockReference(reference.get()));
  EXPECT_FALSE(extension->isMultipleInsert(reference.get()));
  EXPECT_TRUE(extension->isAttribute(open<QxDbEntity>(attributes[0]).get()));
  EXPECT_FALSE(extension->isAttribute(newPoint(g_voMarkClass).get()));
  EXPECT_EQ(voThrownCode([&] { extension->blockId(newPoint(g_voMarkClass).get()); }), eNotThatKindOfClass);

  // Without undo an erased attribute is gone from memory: its place is
  // still walked when erased entries are not skipped.
  for (bool skipErased : {true, false}) {
    std::vector<QxDbObjectId> walked;
    for (QxSmartPtr<QxRxIterator> it = extension->attributeIterator(reference.get(), skipErased); !it->done();
         it->next()) {
      auto* entity = dynamic_cast<QxDbObject*>(it->object().get());
      walked.push_back(entity ? entity->objectId() : QxDbObjectId());
    }
    EXPECT_EQ(walked.size(), skipErased ? 2u : 3u);
    EXPECT_EQ(walked.front(), attributes[0]);
    EXPECT_EQ(walked.back(), attributes[2]);
  }
}

} // namespace
