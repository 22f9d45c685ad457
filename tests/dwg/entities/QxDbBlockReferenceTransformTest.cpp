// Transformation and explode of block references, and the audit of their
// scale and block.
#include "tests/dwg/entities/QxDbBlockReferenceTestSupport.h"

#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAppendTransformed.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "geometry/QxGeScale3d.h"

#include <algorithm>

namespace {

using VoBlockReferenceTransformTest = VoBlockReferenceTest;

QxGeMatrix3d mirrorX()
{
  QxGeMatrix3d m;
  m.entry[0][0] = -1.0;
  return m;
}

TEST_F(VoBlockReferenceTransformTest, AMoveMovesTheReferenceAndItsAttributes)
{
  const QxDbObjectId id = addReference(door_, 1);
  {
    QxDbBlockReferencePtr reference = openReference(id, QxDb::kForWrite);
    reference->setRotation(0.3);
    ASSERT_EQ(reference->transformBy(QxGeMatrix3d::translationMatrix({5, 0, 0})), eOk);
  }
  QxDbBlockReferencePtr reference = openReference(id);
  EXPECT_TRUE(reference->position().isEqualTo({5, 0, 0}));
  EXPECT_NEAR(reference->rotation(), 0.3, 1e-12);
  EXPECT_EQ(reference->scaleFactors().sx, 1.0);
  EXPECT_TRUE(reference->normal().isEqualTo(qxGeZAxis));
  EXPECT_TRUE(open<VoPointEntity>(attributesOf(id).front())->at.isEqualTo({6, 0, 0}));
}

TEST_F(VoBlockReferenceTransformTest, MirroringNegatesTheXScale)
{
  const struct {
    double rotation;
    double sx;
    double rotationAfter;
    double sxAfter;
  } cases[] = {
      {0.0, 1.0, 0.0, -1.0},
      {0.0, -1.0, 0.0, 1.0},
      {3.14159265358979 / 2, 2.0, 3 * 3.14159265358979 / 2, -2.0},
  };
  for (const auto& c : cases) {
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setRotation(c.rotation);
    reference->setScaleFactors({c.sx, 1, 1});
    const QxGeMatrix3d before = reference->blockTransform();
    ASSERT_EQ(reference->transformBy(mirrorX()), eOk);
    EXPECT_NEAR(reference->rotation(), c.rotationAfter, 1e-9) << c.rotation << " " << c.sx;
    EXPECT_DOUBLE_EQ(reference->scaleFactors().sx, c.sxAfter);
    EXPECT_TRUE(reference->blockTransform().isEqualTo(mirrorX() * before));
  }
}

TEST_F(VoBlockReferenceTransformTest, NonUniformScalingIsRefused)
{
  const double factors[3] = {1.0, 2.0, 1.0};
  const QxGeMatrix3d stretch = QxGeMatrix3d::scaling(factors);
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setPosition({1, 1, 0});
  EXPECT_EQ(reference->transformBy(stretch), eCannotScaleNonUniformly);
  EXPECT_TRUE(reference->position().isEqualTo({1, 1, 0}));
  QxDbEntityPtr copy;
  EXPECT_EQ(reference->transformedCopy(stretch, copy), eCannotScaleNonUniformly);
  ASSERT_EQ(reference->transformedCopy(QxGeMatrix3d::scaling(3.0), copy), eOk);
  auto* scaled = dynamic_cast<QxDbBlockReference*>(copy.get());
  ASSERT_TRUE(scaled);
  EXPECT_TRUE(scaled->position().isEqualTo({3, 3, 0}));
  EXPECT_DOUBLE_EQ(scaled->scaleFactors().sy, 3.0);
}

TEST_F(VoBlockReferenceTransformTest, ATransformedCopyCarriesCopiesOfTheAttributes)
{
  const QxDbObjectId id = addReference(door_, 1);
  QxDbEntityPtr copy;
  ASSERT_EQ(openReference(id)->transformedCopy(QxGeMatrix3d::translationMatrix({0, 5, 0}), copy), eOk);
  auto* moved = dynamic_cast<QxDbBlockReference*>(copy.get());
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->isDatabaseResident());
  EXPECT_TRUE(moved->position().isEqualTo({0, 5, 0}));
  QxDbObjectIteratorPtr it = moved->attributeIterator();
  ASSERT_FALSE(it->done());
  QxSmartPtr<VoPointEntity> attribute(dynamic_cast<VoPointEntity*>(it->entity().get()));
  ASSERT_TRUE(attribute);
  EXPECT_TRUE(attribute->at.isEqualTo({1, 5, 0}));
  EXPECT_FALSE(attribute->isDatabaseResident());
  // The original keeps its attribute where it was.
  EXPECT_TRUE(open<VoPointEntity>(attributesOf(id).front())->at.isEqualTo({1, 0, 0}));
}

class VoExplodeTest : public VoBlockReferenceTest {
protected:
  // Explodes the reference `id` into a fresh block; the ids placed there.
  QxResult explode(QxDbObjectId id, std::vector<QxDbObjectId>& placed)
  {
    target_ = addBlock(u"Target");
    QxDbBlockTableRecordPtr target = open<QxDbBlockTableRecord>(target_, QxDb::kForWrite);
    QxArray<QxDbObjectId> ids;
    const QxResult result = openReference(id)->explodeToBlock(target.get(), &ids);
    placed.assign(ids.begin(), ids.end());
    return result;
  }
  std::vector<QxDbObjectId> targetEntities()
  {
    const QxArray<QxDbObjectId> ids = open<QxDbBlockTableRecord>(target_)->entityIds();
    return std::vector<QxDbObjectId>(ids.begin(), ids.end());
  }
  QxDbObjectId target_;
};

TEST_F(VoExplodeTest, AnIdentityExplodeClonesTheEntitiesUnchanged)
{
  const QxDbObjectId a = addMark(door_, {1, 0, 0});
  addMark(door_, {2, 0, 0});
  const QxDbObjectId id = addReference(door_);
  std::vector<QxDbObjectId> placed;
  ASSERT_EQ(explode(id, placed), eOk);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(targetEntities(), placed);
  EXPECT_NE(placed[0], a);
  for (QxDbObjectId clone : placed)
    EXPECT_EQ(clone.openObject()->ownerId(), target_);
  EXPECT_TRUE(open<VoPointEntity>(placed[1])->at.isEqualTo({2, 0, 0}));
  EXPECT_EQ(open<QxDbBlockTableRecord>(door_)->entityIds().length(), 2u);
}

TEST_F(VoExplodeTest, AUniformTransformMovesTheClones)
{
  addMark(door_, {1, 0, 0});
  const QxDbObjectId id = addReference(door_);
  {
    QxDbBlockReferencePtr reference = openReference(id, QxDb::kForWrite);
    reference->setPosition({10, 0, 0});
    reference->setScaleFactors({2, 2, 2});
  }
  std::vector<QxDbObjectId> placed;
  ASSERT_EQ(explode(id, placed), eOk);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(targetEntities(), placed);
  EXPECT_TRUE(open<VoPointEntity>(placed[0])->at.isEqualTo({12, 0, 0}));
  EXPECT_EQ(placed[0].openObject()->ownerId(), target_);
}

TEST_F(VoExplodeTest, WhatTakesNoNonUniformTransformGoesToAnAnonymousBlock)
{
  addMark(door_, {1, 1, 0});
  const QxDbObjectId stubborn = addMark(door_, {3, 1, 0});
  open<VoPointEntity>(stubborn, QxDb::kForWrite)->refusesTransforms = true;
  const QxDbObjectId id = addReference(door_);
  openReference(id, QxDb::kForWrite)->setScaleFactors({1, 2, 1});
  std::vector<QxDbObjectId> placed;
  ASSERT_EQ(explode(id, placed), eOk);
  ASSERT_EQ(targetEntities(), placed);
  ASSERT_EQ(placed.size(), 2u);
  // The copy of the first mark, then the reference to "*E" with the
  // stretch.
  EXPECT_TRUE(open<VoPointEntity>(placed[0])->at.isEqualTo({1, 2, 0}));
  QxDbBlockReferencePtr inserted = openReference(placed[1]);
  ASSERT_TRUE(inserted);
  EXPECT_DOUBLE_EQ(inserted->scaleFactors().sy, 2.0);
  QxDbBlockTableRecordPtr anonymous = open<QxDbBlockTableRecord>(inserted->blockTableRecord());
  ASSERT_TRUE(anonymous);
  EXPECT_TRUE(anonymous->isAnonymous());
  EXPECT_EQ(voText(anonymous->getName()).substr(0, 2), u"*E");
  ASSERT_EQ(anonymous->entityIds().length(), 1u);
  EXPECT_TRUE(open<VoPointEntity>(anonymous->entityIds()[0])->at.isEqualTo({3, 1, 0}));
}

TEST_F(VoExplodeTest, AnAnonymousBlockAloneIsStillInserted)
{
  const QxDbObjectId stubborn = addMark(door_, {3, 1, 0});
  open<VoPointEntity>(stubborn, QxDb::kForWrite)->refusesTransforms = true;
  const QxDbObjectId id = addReference(door_);
  openReference(id, QxDb::kForWrite)->setScaleFactors({1, 2, 1});
  std::vector<QxDbObjectId> placed;
  ASSERT_EQ(explode(id, placed), eOk);
  ASSERT_EQ(placed.size(), 1u);
  QxDbBlockReferencePtr inserted = openReference(placed[0]);
  ASSERT_TRUE(inserted);
  EXPECT_EQ(open<QxDbBlockTableRecord>(inserted->blockTableRecord())->entityIds().length(), 1u);
}

TEST_F(VoExplodeTest, AnExplodeInPlaceFollowsTheDrawOrder)
{
  const QxDbObjectId a = addMark(door_, {1, 0, 0});
  const QxDbObjectId b = addMark(door_, {2, 0, 0});
  {
    QxDbBlockTableRecordPtr door = open<QxDbBlockTableRecord>(door_, QxDb::kForWrite);
    QxArray<QxDbObjectId> order;
    order.append(b);
    order.append(a);
    door->getSortentsTable(true)->reassignDrawOrder(order);
  }
  const QxDbObjectId id = addReference(door_);
  QxDbBlockTableRecordPtr host = open<QxDbBlockTableRecord>(host_, QxDb::kForWrite);
  QxArray<QxDbObjectId> inPlace;
  ASSERT_EQ(openReference(id)->explodeToBlock(host.get(), &inPlace), eOk);
  ASSERT_EQ(inPlace.length(), 2u);
  EXPECT_TRUE(open<VoPointEntity>(inPlace[0])->at.isEqualTo({2, 0, 0}));
  // Into another block the list order holds.
  std::vector<QxDbObjectId> placed;
  host = nullptr;
  ASSERT_EQ(explode(id, placed), eOk);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_TRUE(open<VoPointEntity>(placed[0])->at.isEqualTo({1, 0, 0}));
}

// Every way entities are cloned into a block lists each clone there once.
TEST_F(VoExplodeTest, ClonesAreListedOnceInTheirNewBlock)
{
  const QxDbObjectId a = addMark(door_, {1, 0, 0});
  const QxDbObjectId b = addMark(door_, {2, 0, 0});
  const QxDbObjectId reference = addReference(door_, 2);
  auto count = [](const std::vector<QxDbObjectId>& list, QxDbObjectId id) {
    return std::count(list.begin(), list.end(), id);
  };
  {
    SCOPED_TRACE("deep clone into a block");
    target_ = addBlock(u"Copies");
    QxArray<QxDbObjectId> ids;
    ids.append(a);
    ids.append(b);
    ids.append(reference);
    QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneObjects);
    db_->deepCloneObjects(ids, target_, mapping, false);
    const std::vector<QxDbObjectId> listed = targetEntities();
    ASSERT_EQ(listed.size(), 3u);
    for (std::size_t i = 0; i < ids.length(); ++i) {
      QxDbIdPair pair(ids[i], QxDbObjectId());
      ASSERT_TRUE(mapping.lookup(pair));
      EXPECT_EQ(listed[i], pair.value) << "the clones keep the order they were cloned in";
      EXPECT_EQ(pair.value.openObject()->ownerId(), target_);
    }
    // The attributes of the copied reference stay with it.
    EXPECT_EQ(attributesOf(listed[2]).size(), 2u);
  }
  {
    SCOPED_TRACE("deep clone into the source block itself");
    QxArray<QxDbObjectId> ids;
    ids.append(a);
    QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneObjects);
    db_->deepCloneObjects(ids, door_, mapping, false);
    QxDbIdPair pair(a, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(pair));
    const QxArray<QxDbObjectId> door = open<QxDbBlockTableRecord>(door_)->entityIds();
    const std::vector<QxDbObjectId> listed(door.begin(), door.end());
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(count(listed, pair.value), 1);
    EXPECT_EQ(listed.back(), pair.value);
  }
  {
    SCOPED_TRACE("exploded in place");
    QxDbBlockTableRecordPtr host = open<QxDbBlockTableRecord>(host_, QxDb::kForWrite);
    QxArray<QxDbObjectId> placed;
    ASSERT_EQ(openReference(reference)->explodeToBlock(host.get(), &placed), eOk);
    host = nullptr;
    const QxArray<QxDbObjectId> hosted = open<QxDbBlockTableRecord>(host_)->entityIds();
    const std::vector<QxDbObjectId> listed(hosted.begin(), hosted.end());
    ASSERT_EQ(placed.length(), 3u);
    EXPECT_EQ(listed.size(), 1u + placed.length());
    for (QxDbObjectId id : placed)
      EXPECT_EQ(count(listed, id), 1);
  }
}

TEST_F(VoExplodeTest, RefusedExplodes)
{
  addMark(door_);
  const QxDbObjectId id = addReference(door_);
  open<QxDbBlockTableRecord>(door_, QxDb::kForWrite)->blockImpl()->explodable = false;
  std::vector<QxDbObjectId> placed;
  EXPECT_EQ(explode(id, placed), eCannotExplodeEntity);
  QxDbEntityPtrArray parts;
  EXPECT_EQ(openReference(id)->explode(parts), eCannotExplodeEntity);
  EXPECT_EQ(voThrownCode([&] { openReference(id)->explodeToBlock(nullptr); }), eNullObjectPointer);

  QxDbBlockReferencePtr loose = QxDbBlockReference::createObject();
  EXPECT_EQ(loose->explodeToOwnerSpace(), eNotInDatabase);
  openReference(id, QxDb::kForWrite)->setScaleFactors({1, 2, 1});
  EXPECT_EQ(openReference(id)->explodeToOwnerSpace(), eNotApplicable);
}

// The findings of the block reference itself (the bare drawing has no
// layer and linetype for the entity's own checks).
std::vector<std::string> ownFindings(const VoRecordingAudit& audit)
{
  std::vector<std::string> own;
  for (const std::string& line : audit.lines) {
    if (line.rfind("Layer Id", 0) != 0 && line.rfind("LineType Id", 0) != 0)
      own.push_back(line);
  }
  return own;
}

TEST_F(VoBlockReferenceTransformTest, AuditRepairsTheScaleAndTheBlock)
{
  const QxDbObjectId erasedBlock = addBlock(u"Gone");
  const QxDbObjectId id = addReference(erasedBlock);
  open<QxDbBlockTableRecord>(erasedBlock, QxDb::kForWrite)->erase();
  openReference(id, QxDb::kForWrite)->blockRefImpl()->scale = QxGeScale3d{0, 1, 1};

  VoRecordingAudit report;
  openReference(id)->audit(&report);
  std::vector<std::string> lines = ownFindings(report);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Scale has zero component (0 1 1)|Scale must have no zero components|1.0");
  EXPECT_NE(lines[1].find(" is erased|Invalid|UnErased"), std::string::npos) << lines[1];
  EXPECT_TRUE(erasedBlock.isErased());

  VoRecordingAudit fixing;
  fixing.setFixErrors(true);
  openReference(id, QxDb::kForWrite)->audit(&fixing);
  EXPECT_FALSE(erasedBlock.isErased());
  EXPECT_EQ(openReference(id)->scaleFactors().sx, 1.0);
  EXPECT_EQ(fixing.numErrorsFixed(), fixing.numErrorsFound());
  VoRecordingAudit again;
  openReference(id)->audit(&again);
  EXPECT_TRUE(ownFindings(again).empty());
}

TEST_F(VoBlockReferenceTransformTest, AuditReplacesAMissingBlock)
{
  const QxDbObjectId dangling = db_->getObjectId(QxDbHandle(0x7777), true);
  const QxDbObjectId id = addReference(door_);
  openReference(id, QxDb::kForWrite)->blockRefImpl()->blockId = dangling;
  VoRecordingAudit fixing;
  fixing.setFixErrors(true);
  openReference(id, QxDb::kForWrite)->audit(&fixing);
  EXPECT_EQ(ownFindings(fixing), std::vector<std::string>{"BlockTableRecord (7777)|Invalid|Created"});
  QxDbBlockTableRecordPtr block = open<QxDbBlockTableRecord>(openReference(id)->blockTableRecord());
  ASSERT_TRUE(block);
  EXPECT_FALSE(block->getName().isEmpty());
}

// Keeps the host's warnings.
class VoWarningHost : public QxDbHostAppServices2 {
public:
  using QxDbHostAppServices2::warning;
  void warning(const char*, const QxString& message) override { warnings.push_back(message.ansiText()); }
  std::vector<std::string> warnings;
};

TEST_F(VoBlockReferenceTransformTest, ADecomposedCopyNeedsTheEntityModule)
{
  QxStaticRxObject<VoWarningHost> host;
  db_->dbImpl()->hostServices = &host;
  const QxDbObjectId id = addReference(door_);
  VoRecordingAudit plain;
  openReference(id)->audit(&plain);
  EXPECT_TRUE(host.warnings.empty());
  db_->addRegAppIfMissing(QxString(u"AcadAnnotativeDecomposition"));
  {
    QxResBufPtr chain = QxResBuf::newRb(1001);
    chain->setString(QxString(u"AcadAnnotativeDecomposition"));
    QxResBufPtr item = QxResBuf::newRb(1070);
    item->setInt16(1);
    chain->setNext(item.get());
    openReference(id, QxDb::kForWrite)->setXData(chain.get());
  }
  VoRecordingAudit decomposed;
  openReference(id)->audit(&decomposed);
  EXPECT_EQ(host.warnings, std::vector<std::string>{"VK_DbFull module was not found to compose annotative object"});
  db_->dbImpl()->hostServices = nullptr;
}

} // namespace
