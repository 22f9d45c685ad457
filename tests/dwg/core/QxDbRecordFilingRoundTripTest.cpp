// Symbol table records written to a DWG bit stream and to ASCII DXF of
// each file version and read back: what each version keeps of a record.
#include "dwg/core/QxDbAbstractViewTable.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLayerTableImpl.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbViewParameters.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

constexpr int kDwgVersions[] = {21, 22, 23, 25, 26, 27, 29, 31, 33};
constexpr int kDxfVersions[] = {16, 21, 23, 25, 27, 29, 33}; // 16: the R12 form

class RecordFilingRoundTripTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbDictionary::rxInit();
    QxDbTextStyleTable::rxInit();
    QxDbLinetypeTable::rxInit();
    QxDbAbstractViewTable::rxInit();
    QxDbUCSTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbUCSTable::rxUninit();
    QxDbAbstractViewTable::rxUninit();
    QxDbLinetypeTable::rxUninit();
    QxDbTextStyleTable::rxUninit();
    QxDbDictionary::rxUninit();
    QxResBuf::rxUninit();
  }

  // `record` through a file bit stream of `version` into `copy`; the
  // reader must take exactly what the writer wrote.
  void dwgCopy(QxDbSymbolTableRecord* record, QxDbSymbolTableRecord* copy, int version)
  {
    QxBinaryData bytes;
    VoVersionedStream out(kQxFileFiler, version);
    out.openWriteBuffer(bytes);
    record->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxFileFiler, version);
    in.attachForReading(&bytes);
    copy->recordImpl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
  }
  // `record` through ASCII DXF of `version` (the R12 form for 16) into
  // `copy`.
  void dxfCopy(QxDbSymbolTableRecord* record, QxDbSymbolTableRecord* copy, int version)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    if (version <= 16)
      record->dxfOutFields_R12(rig.filer.get());
    else
      record->dxfOutFields(rig.filer.get());
    rig.load(rig.bytes() + "  0\r\nEOF\r\n");
    copy->recordImpl()->setDatabase(db_.get());
    EXPECT_EQ(version <= 16 ? copy->dxfInFields_R12(rig.filer.get()) : copy->dxfInFields(rig.filer.get()), eOk);
  }
  // Both copies of every version, each checked by `check` (version, DXF?).
  template <class Make, class Check> void roundTrip(QxDbSymbolTableRecord* record, Make make, Check check)
  {
    for (int version : kDwgVersions) {
      SCOPED_TRACE(testing::Message() << "DWG " << version);
      auto copy = make();
      dwgCopy(record, copy.get(), version);
      check(copy.get(), version, false);
    }
    for (int version : kDxfVersions) {
      SCOPED_TRACE(testing::Message() << "DXF " << version);
      auto copy = make();
      dxfCopy(record, copy.get(), version);
      check(copy.get(), version, true);
    }
  }
  QxDbObjectId idOf(std::uint64_t handle) { return db_->getObjectId(QxDbHandle(handle), true); }
};

} // namespace

TEST_F(RecordFilingRoundTripTest, TextStyles)
{
  QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
  style->setName(QxString(u"Notes"));
  style->setFileName(QxString(u"romans.shx"));
  style->setBigFontFileName(QxString(u"gbcbig.shx"));
  style->setTextSize(2.5);
  style->setXScale(0.75);
  style->setObliqueAngle(0.25);
  style->setBackward(true);
  style->setVertical(true);
  style->setPriorSize(3.5);
  roundTrip(
      style.get(), [] { return QxDbTextStyleTableRecord::createObject(); },
      [](QxDbTextStyleTableRecord* copy, int, bool) {
        EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "Notes");
        EXPECT_EQ(std::string(copy->fileName().ansiText()), "romans.shx");
        EXPECT_EQ(std::string(copy->bigFontFileName().ansiText()), "gbcbig.shx");
        EXPECT_DOUBLE_EQ(copy->textSize(), 2.5);
        EXPECT_DOUBLE_EQ(copy->xScale(), 0.75);
        EXPECT_NEAR(copy->obliqueAngle(), 0.25, 1e-12);
        EXPECT_TRUE(copy->isBackward());
        EXPECT_FALSE(copy->isUpsideDown());
        EXPECT_TRUE(copy->isVertical());
        EXPECT_DOUBLE_EQ(copy->priorSize(), 3.5);
      });
}

TEST_F(RecordFilingRoundTripTest, Linetypes)
{
  const QxDbObjectId shapes = idOf(0x51);
  QxDbLinetypeTableRecordPtr linetype = QxDbLinetypeTableRecord::createObject();
  linetype->setName(QxString(u"Fence"));
  linetype->setComments(QxString(u"Fence ---x---x---"));
  linetype->setScaledToFit(true);
  linetype->setNumDashes(3);
  linetype->setDashLengthAt(0, 0.5);
  linetype->setDashLengthAt(1, -0.25);
  linetype->setShapeNumberAt(1, 132);
  linetype->setShapeStyleAt(1, shapes);
  linetype->setShapeScaleAt(1, 0.1);
  linetype->setShapeOffsetAt(1, QxGeVector2d(-0.1, -0.05));
  linetype->setDashLengthAt(2, -0.25);
  linetype->setPatternLength(1.0);
  roundTrip(
      linetype.get(), [] { return QxDbLinetypeTableRecord::createObject(); },
      [&](QxDbLinetypeTableRecord* copy, int version, bool dxf) {
        EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "Fence");
        EXPECT_EQ(std::string(copy->comments().ansiText()), "Fence ---x---x---");
        EXPECT_TRUE(copy->isScaledToFit());
        EXPECT_DOUBLE_EQ(copy->patternLength(), 1.0);
        ASSERT_EQ(copy->numDashes(), 3);
        EXPECT_DOUBLE_EQ(copy->dashLengthAt(0), 0.5);
        EXPECT_DOUBLE_EQ(copy->dashLengthAt(1), -0.25);
        // The R12 form keeps only the dash lengths.
        const bool complex = !(dxf && version <= 16);
        EXPECT_EQ(copy->shapeNumberAt(1), complex ? 132 : 0);
        EXPECT_EQ(copy->shapeStyleAt(1), complex ? shapes : QxDbObjectId());
        EXPECT_DOUBLE_EQ(copy->shapeScaleAt(1), complex ? 0.1 : 0.0);
        EXPECT_DOUBLE_EQ(copy->shapeOffsetAt(1).x, complex ? -0.1 : 0.0);
        EXPECT_DOUBLE_EQ(copy->shapeOffsetAt(1).y, complex ? -0.05 : 0.0);
      });
}

TEST_F(RecordFilingRoundTripTest, Ucs)
{
  const QxDbObjectId base = idOf(0x52);
  QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
  ucs->setName(QxString(u"Front"));
  QxDbUcsAxes axes;
  axes.origin = QxGePoint3d(1, 2, 3);
  axes.xAxis = QxGeVector3d(0, 1, 0);
  axes.yAxis = QxGeVector3d(0, 0, 1);
  ucs->setAxes(axes);
  ucs->setElevation(4.5);
  ucs->setOrthographicViewType(2);
  ucs->setBaseUcsId(base);
  ucs->setUcsBaseOrigin(3, QxGePoint3d(7, 8, 9));
  roundTrip(
      ucs.get(), [] { return QxDbUCSTableRecord::createObject(); },
      [&](QxDbUCSTableRecord* copy, int version, bool dxf) {
        EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "Front");
        EXPECT_EQ(copy->axes().origin, QxGePoint3d(1, 2, 3));
        EXPECT_EQ(copy->axes().xAxis, QxGeVector3d(0, 1, 0));
        EXPECT_EQ(copy->axes().yAxis, QxGeVector3d(0, 0, 1));
        // R14 DWG and the R12 form hold origin and axes only.
        const bool settings = dxf ? version > 16 : version >= 22;
        EXPECT_DOUBLE_EQ(copy->elevation(), settings ? 4.5 : 0.0);
        EXPECT_EQ(copy->orthographicViewType(), settings ? 2 : 0);
        EXPECT_EQ(copy->baseUcsId(), settings ? base : QxDbObjectId());
        EXPECT_EQ(copy->getUcsBaseOrigin(3), settings ? QxGePoint3d(7, 8, 9) : QxGePoint3d(1, 2, 3));
      });
}

TEST_F(RecordFilingRoundTripTest, RegisteredApplications)
{
  QxDbRegAppTableRecordPtr app = newApp(u"VO_APP");
  app->recordImpl()->setFlags(kQxSymReferenced);
  roundTrip(
      app.get(), [] { return QxDbRegAppTableRecord::createObject(); },
      [](QxDbRegAppTableRecord* copy, int version, bool dxf) {
        EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "VO_APP");
        // The referenced bit lives in DWG files up to AC1018 only.
        EXPECT_EQ(copy->recordImpl()->getFlags(), !dxf && version <= 25 ? kQxSymReferenced : 0);
      });
}

TEST_F(RecordFilingRoundTripTest, ViewportEntityHeaders)
{
  const QxDbObjectId viewport = idOf(0x53);
  const QxDbObjectId next = idOf(0x54);
  QxDbVXTableRecordPtr header = QxDbVXTable::createRecord();
  header->setName(QxString(u"1"));
  header->setViewportId(viewport);
  header->setNextId(next);
  header->setIsOn(true);
  // The headers exist for files up to AC1015.
  for (int version : {21, 22, 23}) {
    SCOPED_TRACE(version);
    QxDbVXTableRecordPtr copy = QxDbVXTable::createRecord();
    dwgCopy(header.get(), copy.get(), version);
    EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "1");
    EXPECT_TRUE(copy->isOn());
    EXPECT_EQ(copy->viewportId(), viewport);
    EXPECT_EQ(copy->nextId(), next);
  }
  for (int version : {21, 23}) {
    SCOPED_TRACE(version);
    QxDbVXTableRecordPtr copy = QxDbVXTable::createRecord();
    dxfCopy(header.get(), copy.get(), version);
    // DXF readers take the name and the flags only.
    EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "1");
    EXPECT_TRUE(copy->isOn());
    EXPECT_TRUE(copy->viewportId().isNull());
  }
}

TEST_F(RecordFilingRoundTripTest, Layers)
{
  QxDbLayerTable::rxInit();
  {
    QxDbLinetypeTableRecordPtr dashed = QxDbLinetypeTableRecord::createObject();
    dashed->setName(QxString(u"Dashed"));
    const QxDbObjectId dashedId = openTable(db_->getLinetypeTableId())->add(dashed.get());
    dashed = nullptr;
    const QxDbObjectId plotStyle = idOf(0x55);
    const QxDbObjectId material = idOf(0x56);
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(u"Walls"));
    layer->layerImpl()->setDatabase(db_.get());
    layer->setColorIndex(5);
    layer->setIsOff(true);
    layer->setIsFrozen(true);
    layer->setIsLocked(true);
    layer->setLinetypeObjectId(dashedId);
    layer->setLineWeight(35);
    layer->setIsPlottable(false);
    layer->setPlotStyleName(plotStyle);
    layer->setMaterialId(material);
    roundTrip(
        layer.get(), [] { return QxDbLayerTableRecord::createObject(); },
        [&](QxDbLayerTableRecord* copy, int version, bool dxf) {
          EXPECT_EQ(std::string(copy->recordImpl()->name().ansiText()), "Walls");
          EXPECT_EQ(copy->colorIndex(), 5);
          EXPECT_TRUE(copy->isOff());
          EXPECT_TRUE(copy->isFrozen());
          EXPECT_TRUE(copy->isLocked());
          EXPECT_EQ(copy->layerImpl()->linetypeId, dashedId);
          // AC1500 brought lineweight, plottable bit and plot style, AC701a
          // the material.
          const bool r2000 = version >= 22 && !(dxf && version <= 16);
          EXPECT_EQ(copy->lineWeight(), r2000 ? 35 : -3);
          EXPECT_EQ(copy->isPlottable(), !r2000);
          EXPECT_EQ(copy->layerImpl()->plotStyleId, r2000 ? plotStyle : QxDbObjectId());
          EXPECT_EQ(copy->layerImpl()->materialIdField, version >= 26 ? material : QxDbObjectId());
        });
  }
  QxDbLayerTable::rxUninit();
}
