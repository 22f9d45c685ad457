// The common entity data through the in-memory filers and through DWG
// files of every version (the bit stream keeps ids as in memory, so the
// round trips stay inside one database).
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>
#include <limits>
#include "runtime/gi/QxCmEntityColor.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

class FilingEntity : public QxDbEntity {
public:
  explicit FilingEntity(QxRxClass* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return class_; }

private:
  QxRxClass* class_;
};

class AuditController : public QxDbFilerController {
public:
  void addReference() override {}
  void releaseReference() override {}
};

// A bit stream of a chosen version and kind whose controller may carry an
// audit info.
class ControlledFiler : public QxDwgTestFiler {
public:
  using QxDwgTestFiler::QxDwgTestFiler;
  QxDbFilerController* controller() const override { return controller_; }
  QxDbFilerController* controller_ = nullptr;
};

class QxDbEntityFilingTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbEntity::rxInit();
    entityClass_ = newClass(u"AcDbFilingEntity", QxDbEntity::desc());
    QxDbDatabaseImpl* db = database_->dbImpl();
    db->idModelSpace = newRecord(u"AcDbBlockTableRecord", 0x1F);
    db->idPaperSpace = newRecord(u"AcDbBlockTableRecord", 0x1E);
    db->idLayerZero = newRecord(u"AcDbLayerTableRecord", 0x10);
    db->idLinetypeByLayer = newRecord(u"AcDbLinetypeTableRecord", 0x14);
    db->idLinetypeByBlock = newRecord(u"AcDbLinetypeTableRecord", 0x15);
    db->idLinetypeContinuous = newRecord(u"AcDbLinetypeTableRecord", 0x16);
  }
  void TearDown() override
  {
    held_.clear();
    QxDbObjectTest::TearDown();
    QxDbEntity::rxUninit();
  }

  QxDbObjectId newRecord(const char16_t* className, std::uint64_t handle)
  {
    QxRxObjectPtr known = qxClassDictionaryPointer()->getAt(QxString(className));
    auto* rxClass = dynamic_cast<QxRxClass*>(known.get());
    held_.push_back(QxDbObjectPtr(new QxTestObject(rxClass ? rxClass : newClass(className)), kQxAttach));
    makeResident(held_.back().get(), handle);
    return held_.back()->objectId();
  }
  FilingEntity* newEntity(std::uint64_t handle)
  {
    held_.push_back(QxDbObjectPtr(new FilingEntity(entityClass_), kQxAttach));
    auto* entity = static_cast<FilingEntity*>(held_.back().get());
    if (handle) {
      makeResident(entity, handle);
      entity->impl()->setOwnerId(database_->getModelSpaceId());
    }
    return entity;
  }
  // Writes `from` and reads it into `to` through a stream of `version`
  // and filer kind `type`.
  static void roundTrip(QxDbEntity* from, QxDbEntity* to, int version, QxDbFilerType type,
                        QxDbFilerController* controller = nullptr)
  {
    ControlledFiler out(version, type);
    out.open();
    from->dwgOutFields(&out);
    out.close();
    ControlledFiler in(version, type);
    in.controller_ = controller;
    in.openForReading(out.bits);
    ASSERT_EQ(to->dwgInFields(&in), eOk);
  }

  QxRxClass* entityClass_ = nullptr;
  std::vector<QxDbObjectPtr> held_;
};

// Properties set on every field of the record.
void setEverything(QxDbEntityImpl* record, QxDbObjectId layer, QxDbObjectId linetype, QxDbObjectId style)
{
  record->color = 0xC2FF8000u;
  record->transparency = 0x0200007Fu;
  record->linetypeScale = 2.5;
  record->layerIdField = layer;
  record->linetypeIdField = linetype;
  record->plotStyleNameType = QxDb::kPlotStyleNameById;
  record->plotStyleNameIdField = style;
  record->visualStyleId = style;
  record->faceStyleId = layer;
  record->edgeStyleId = linetype;
  record->materialIdField = style;
  record->setMaterialKind(3);
  record->entityFlags |= kQxEntInvisible | kQxEntNoCastShadows;
  record->lineWeightCode = 23;
  record->explicitFlags = kQxEntColorSet | kQxEntLineWeightSet;
}

TEST_F(QxDbEntityFilingTest, CopyFilersCarryEveryField)
{
  const QxDbObjectId layer = newRecord(u"AcDbLayerTableRecord", 0x30);
  const QxDbObjectId linetype = newRecord(u"AcDbLinetypeTableRecord", 0x31);
  const QxDbObjectId style = newRecord(u"AcDbThing", 0x32);
  FilingEntity* from = newEntity(0x40);
  setEverything(from->entityImpl(), layer, linetype, style);
  from->entityImpl()->graphicsData.append(7);
  from->entityImpl()->graphicsData.append(9);
  FilingEntity* to = newEntity(0);
  roundTrip(from, to, 33, kQxCopyFiler);
  const QxDbEntityImpl* a = from->entityImpl();
  const QxDbEntityImpl* b = to->entityImpl();
  EXPECT_EQ(b->color, a->color);
  EXPECT_EQ(b->transparency, a->transparency);
  EXPECT_EQ(b->linetypeScale, 2.5);
  EXPECT_EQ(b->layerIdField, layer);
  EXPECT_EQ(b->linetypeIdField, linetype);
  EXPECT_EQ(b->plotStyleNameType, QxDb::kPlotStyleNameById);
  EXPECT_EQ(b->plotStyleNameIdField, style);
  EXPECT_EQ(b->visualStyleId, style);
  EXPECT_EQ(b->faceStyleId, layer);
  EXPECT_EQ(b->edgeStyleId, linetype);
  EXPECT_EQ(b->materialIdField, style);
  EXPECT_EQ(b->entityFlags, a->entityFlags & 0x1F);
  EXPECT_EQ(b->lineWeightCode, 23);
  EXPECT_EQ(b->explicitFlags, a->explicitFlags);
  ASSERT_EQ(b->graphicsData.length(), 2u);
  EXPECT_EQ(b->graphicsData[1], 9);
}

TEST_F(QxDbEntityFilingTest, FilesOfEveryVersion)
{
  const QxDbObjectId layer = newRecord(u"AcDbLayerTableRecord", 0x30);
  const QxDbObjectId linetype = newRecord(u"AcDbLinetypeTableRecord", 0x31);
  const QxDbObjectId style = newRecord(u"AcDbThing", 0x32);
  for (const int version : {16, 21, 22, 23, 25, 27, 29, 31, 33}) {
    SCOPED_TRACE(version);
    FilingEntity* from = newEntity(0x100 + version * 4);
    setEverything(from->entityImpl(), layer, linetype, style);
    FilingEntity* to = newEntity(0x101 + version * 4);
    roundTrip(from, to, version, kQxFileFiler);
    const QxDbEntityImpl* b = to->entityImpl();
    EXPECT_EQ(to->ownerId(), database_->getModelSpaceId());
    EXPECT_EQ(b->explicitFlags, kQxEntAllPropertiesSet);
    EXPECT_EQ(b->layerIdField, layer);
    EXPECT_EQ(b->linetypeIdField, linetype);
    EXPECT_EQ(b->linetypeScale, 2.5);
    EXPECT_TRUE(b->entityFlags & kQxEntInvisible);
    // True colours and transparency from R2004 on; the nearest index before.
    EXPECT_EQ(b->color, version > 23 ? 0xC2FF8000u : 0xC3000000u + std::uint32_t(QxCmEntityColor::lookUpACI(255, 128, 0)));
    EXPECT_EQ(b->transparency, version > 23 ? 0x0200007Fu : 0u);
    EXPECT_EQ(b->lineWeightCode, version > 21 ? 23 : 29);
    EXPECT_EQ(b->plotStyleNameType, version > 21 ? QxDb::kPlotStyleNameById : 0);
    EXPECT_EQ(b->plotStyleNameIdField, version > 21 ? style : QxDbObjectId());
    EXPECT_EQ(b->materialIdField, version > 25 ? style : QxDbObjectId());
    EXPECT_EQ(b->visualStyleId, version > 27 ? style : QxDbObjectId());
    EXPECT_EQ((b->entityFlags & kQxEntNoCastShadows) != 0, version > 25);
  }
}

TEST_F(QxDbEntityFilingTest, StandardLinetypesTravelAsFlags)
{
  for (const QxDbObjectId linetype : {database_->getLinetypeByBlockId(), database_->getLinetypeContinuousId(),
                                      database_->getLinetypeByLayerId()}) {
    FilingEntity* from = newEntity(0x200 + linetype.handle().value() * 2);
    from->entityImpl()->linetypeIdField = linetype;
    FilingEntity* to = newEntity(0x201 + linetype.handle().value() * 2);
    roundTrip(from, to, 33, kQxFileFiler);
    EXPECT_EQ(to->entityImpl()->linetypeIdField, linetype);
  }
}

TEST_F(QxDbEntityFilingTest, ChainLinksOfOldFilesGoOutOnce)
{
  FilingEntity* from = newEntity(0x51);
  from->entityImpl()->setLinks(new QxDbEntityLinks{database_->getObjectId(QxDbHandle(0x50), true),
                                                   database_->getObjectId(QxDbHandle(0x52), true), 0});
  FilingEntity* to = newEntity(0x61);
  database_->getObjectId(QxDbHandle(0x60), true);
  database_->getObjectId(QxDbHandle(0x62), true);
  roundTrip(from, to, 23, kQxFileFiler);
  EXPECT_TRUE(from->entityImpl()->mayBeDropped());
  // Neighbouring handles go out as one bit: the reader takes the
  // neighbours of its own handle.
  EXPECT_EQ(qxPreviousEntityId(to).handle().value(), 0x60u);
  EXPECT_EQ(qxNextEntityId(to).handle().value(), 0x62u);
}

TEST_F(QxDbEntityFilingTest, BadReferencesAreReportedToTheRecoveringAudit)
{
  FilingEntity* from = newEntity(0x70);
  from->entityImpl()->linetypeIdField = database_->getObjectId(QxDbHandle(0x99), true);
  database_->dbImpl()->idLayerZero = QxDbObjectId();
  FilingEntity* to = newEntity(0x71);
  QxWarningCapture capture;
  AuditController controller;
  QxRecordingAuditInfo audit(true);
  controller.setAuditInfo(&audit);
  roundTrip(from, to, 33, kQxFileFiler, &controller);
  EXPECT_EQ(audit.lines, (Lines{"AcDbFilingEntity(71) | Layer Id (0) | Invalid | Set to default Layer \"0\"",
                                "AcDbFilingEntity(71) | LineType Id (99) | Invalid | Set to default LineType \"ByLayer\""}));
  EXPECT_EQ(audit.numErrorsFixed(), 2);
  EXPECT_EQ(to->entityImpl()->linetypeIdField, database_->getLinetypeByLayerId());
}

TEST_F(QxDbEntityFilingTest, DxfGroupsGoOutAndComeBack)
{
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    FilingEntity* from = newEntity(binary ? 0x81 : 0x80);
    QxDbEntityImpl* a = from->entityImpl();
    a->color = 0xC2FF8000u;
    a->transparency = 0x0200007Fu;
    a->linetypeScale = 2.5;
    a->entityFlags |= kQxEntInvisible | kQxEntNoReceiveShadows;
    a->lineWeightCode = 23;
    a->plotStyleNameType = QxDb::kPlotStyleNameByBlock;
    a->graphicsData.append(1);
    from->impl()->setOwnerId(database_->getPaperSpaceId());

    VoDxfRig rig(binary);
    rig.controller.attachDatabase(database_);
    from->dxfOutFields(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    rig.load(rig.bytes());

    FilingEntity* to = newEntity(binary ? 0x91 : 0x90);
    to->entityImpl()->graphicsData.append(5);
    ASSERT_EQ(to->dxfInFields(rig.filer.get()), eOk);
    const QxDbEntityImpl* b = to->entityImpl();
    EXPECT_EQ(b->color, 0xC2FF8000u);
    EXPECT_EQ(b->transparency, 0x0200007Fu);
    EXPECT_EQ(b->linetypeScale, 2.5);
    EXPECT_EQ(b->entityFlags & 0x1F, kQxEntInvisible | kQxEntNoReceiveShadows);
    EXPECT_EQ(b->lineWeightCode, 23);
    EXPECT_EQ(b->plotStyleNameType, QxDb::kPlotStyleNameByBlock);
    EXPECT_EQ(b->explicitFlags, kQxEntAllPropertiesSet);
    EXPECT_EQ(to->ownerId(), database_->getPaperSpaceId());
    // Graphics data travels in DXF only as proxy graphics.
    EXPECT_TRUE(b->graphicsData.isEmpty());
  }
}

TEST_F(QxDbEntityFilingTest, DxfDefaultsAreLeftOut)
{
  FilingEntity* entity = newEntity(0x80);
  // A colour of none goes to DXF as ByLayer, so it is left out too.
  entity->entityImpl()->color = 0xC8000000u;
  VoDxfRig rig(false);
  rig.controller.attachDatabase(database_);
  entity->dxfOutFields(rig.filer.get());
  std::string text = rig.bytes();
  for (const char* absent : {"\n 62\n", "\n 48\n", "370\n", "380\n", "284\n", "440\n", " 60\n", " 67\n"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  EXPECT_NE(text.find("AcDbEntity"), std::string::npos);

  rig.load("100\nAcDbEntity\n 62\n257\n  0\nEOF\n");
  ASSERT_EQ(entity->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(entity->entityImpl()->color, 0xC0000000u);
}

TEST_F(QxDbEntityFilingTest, NormalsAreMadeUnitVectors)
{
  QxWarningCapture capture;
  FilingEntity* entity = newEntity(0x2A);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double half = std::sqrt(0.5);
  const struct {
    QxGeVector3d in;
    QxGeVector3d out;
    const char* report;
  } rows[] = {
      {{0, 0, 1}, {0, 0, 1}, nullptr},
      {{0.6, 0.8, 0}, {0.6, 0.8, 0}, nullptr},
      {{0, 0, 2}, {0, 0, 1}, "AcDbFilingEntity(2A) | Normal direction (0 0 2) | Invalid | Normalized"},
      {{1e300, 1e300, 0}, {half, half, 0}, "AcDbFilingEntity(2A) | Normal direction (1e+300 1e+300 0) | Invalid | Normalized"},
      {{0, 0, 0}, {0, 0, 1}, "AcDbFilingEntity(2A) | Normal direction (0 0 0) | Invalid | Set to (0 0 1)"},
      {{1e-9, 0, 0}, {0, 0, 1}, "AcDbFilingEntity(2A) | Normal direction (1e-09 0 0) | Invalid | Set to (0 0 1)"},
      {{nan, 0, 1}, {0, 0, 1}, "AcDbFilingEntity(2A) | Normal direction (nan 0 1) | Invalid | Set to (0 0 1)"},
  };
  for (const auto& row : rows) {
    QxRecordingAuditInfo audit(true);
    const QxGeVector3d out = qxCheckNormal(row.in, &audit, entity->objectId());
    EXPECT_NEAR(out.x, row.out.x, 1e-12);
    EXPECT_NEAR(out.y, row.out.y, 1e-12);
    EXPECT_NEAR(out.z, row.out.z, 1e-12);
    EXPECT_EQ(audit.lines, row.report ? Lines{row.report} : Lines{});
    EXPECT_EQ(audit.numErrorsFixed(), row.report ? 1 : 0);
  }
  // Without an object or an audit the vector is only repaired.
  EXPECT_EQ(qxCheckNormal(QxGeVector3d(0, 0, 0), nullptr, QxDbObjectId()).z, 1.0);
  EXPECT_TRUE(capture.warnings().empty());
}

TEST_F(QxDbEntityFilingTest, R12GroupsOfEntitiesInsidePaperSpace)
{
  // An attribute of a block reference that lies in paper space.
  const QxDbObjectId reference = newRecord(u"AcDbBlockReference", 0x30);
  reference.stub()->owner = database_->getPaperSpaceId().stub();
  FilingEntity* entity = newEntity(0xA0);
  entity->impl()->setOwnerId(reference);
  entity->entityImpl()->color = 0xC3000005u;
  entity->entityImpl()->linetypeIdField = database_->getLinetypeByBlockId();

  VoDxfRig rig(false, 16);
  rig.controller.attachDatabase(database_);
  entity->dxfOutFields_R12(rig.filer.get());
  std::string text = rig.bytes();
  std::erase(text, '\r');
  EXPECT_EQ(text, "  5\nA0\n 67\n     1\n  8\n\n  6\nBYBLOCK\n 62\n     5\n");

  // Reading takes the groups up to the next entity; graphics chunks are
  // dropped.
  rig.load("  8\n\n 62\n3\n 60\n1\n310\n0102\n  0\nLINE\n");
  FilingEntity* read = newEntity(0xA1);
  ASSERT_EQ(read->dxfInFields_R12(rig.filer.get()), eOk);
  EXPECT_EQ(read->entityImpl()->color, 0xC3000003u);
  EXPECT_TRUE(read->entityImpl()->entityFlags & kQxEntInvisible);
  EXPECT_TRUE(read->entityImpl()->graphicsData.isEmpty());
  EXPECT_EQ(rig.filer->nextItem(), 0);
}

TEST_F(QxDbEntityFilingTest, R12FilesTakeOnlyBuiltInEntities)
{
  FilingEntity* entity = newEntity(0xB0);
  entity->impl()->setModified(false);
  VoDxfRig old(false, 16);
  old.controller.attachDatabase(database_);
  entity->dxfOut(old.filer.get());
  EXPECT_TRUE(old.bytes().empty());
  VoDxfRig current(false, 33);
  current.controller.attachDatabase(database_);
  entity->dxfOut(current.filer.get());
  EXPECT_NE(current.bytes().find("AcDbEntity"), std::string::npos);
}

TEST_F(QxDbEntityFilingTest, FileReadsStartInModelSpace)
{
  FilingEntity* entity = newEntity(0xB1);
  entity->impl()->setOwnerId(newRecord(u"AcDbBlockTableRecord", 0x33));
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(database_);
  rig.load("100\nAcDbEntity\n  8\n\n  0\nEOF\n");
  ASSERT_EQ(entity->dxfIn(rig.filer.get()), eOk);
  EXPECT_EQ(entity->ownerId(), database_->getModelSpaceId());
}

} // namespace
