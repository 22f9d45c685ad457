// Paper-space viewport entities: defaults, setter rules, scales, frozen
// layers, on and off, DWG and DXF forms and the audit; counted id arrays
// read from DWG filers.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/entities/QxDbObjectIdArrayRead.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportImpl.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "geometry/QxGeExtents.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiDefaultGeometry.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class QxDbViewportTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    db_->initialize(0);
    // The paper-space block shows a layout.
    if (open<QxDbBlockTableRecord>(db_->getPaperSpaceId(), QxDb::kForRead)->layoutId().isNull()) {
      QxDbLayoutPtr layout = QxDbLayout::createObject();
      layout->setLayoutName(QxString(u"Sheet"));
      layout->addToLayoutDict(db_.get(), db_->getPaperSpaceId());
    }
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  // A viewport added to the paper-space block.
  QxDbObjectId addViewport(double frameHeight = 10.0)
  {
    QxDbViewportPtr viewport = QxDbViewport::createObject();
    viewport->setWidth(20.0);
    viewport->setHeight(frameHeight);
    return open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->addEntity(viewport.get());
  }

  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return open<QxDbSymbolTable>(db_->getLayerTableId())->add(layer.get());
  }

  static QxBinaryData writeDwg(int version, QxDbFilerType type, const std::function<void(QxDwgStream&)>& write)
  {
    QxBinaryData bytes;
    VoVersionedStream out(type, version);
    out.openWriteBuffer(bytes);
    write(out);
    out.closeWriteBuffer();
    return bytes;
  }

  static void readDwg(QxBinaryData& bytes, int version, QxDbFilerType type,
                      const std::function<void(QxDwgStream&)>& read)
  {
    VoVersionedStream in(type, version);
    in.attachForReading(&bytes);
    read(in);
  }

  std::string dxfText(const QxDbObject* object, int version)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    object->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes()) {
      if (ch != ' ' && ch != '\r')
        text += ch;
    }
    return text;
  }

  QxSmartPtr<QxDbDatabase> db_;
};

} // namespace

TEST_F(QxDbViewportTest, DefaultsAndSetterRules)
{
  QxDbViewportPtr viewport = QxDbViewport::createObject();
  EXPECT_EQ(viewport->viewHeight(), -1.0);
  EXPECT_EQ(viewport->circleSides(), 100);
  EXPECT_EQ(viewport->snapIncrement().x, 0.5);
  EXPECT_EQ(viewport->gridIncrement().y, 0.0);
  EXPECT_EQ(viewport->status(), 0x88060u);
  EXPECT_TRUE(viewport->isUcsSavedWithViewport());
  EXPECT_TRUE(viewport->isFrontClipAtEyeOn());
  EXPECT_TRUE(viewport->isGridBoundToLimits());

  EXPECT_EQ(voThrownCode([&] { viewport->setWidth(0.0); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { viewport->setViewHeight(1e-60); }), eInvalidInput);
  EXPECT_EQ(viewport->width(), 0.0);
  EXPECT_EQ(viewport->viewHeight(), -1.0);
  viewport->setLensLength(-5.0);
  EXPECT_EQ(viewport->lensLength(), -5.0);
  viewport->setSnapIncrement(QxGeVector2d{1.0, 0.0});
  EXPECT_EQ(viewport->snapIncrement().x, 0.5) << "ignored";
  viewport->setRenderMode(9);
  EXPECT_EQ(viewport->renderMode(), 0);
  EXPECT_EQ(voThrownCode([&] {
              viewport->setUcs(QxGePoint3d{}, QxGeVector3d{1, 0, 0}, QxGeVector3d{1, 1, 0});
            }),
            eInvalidAxis);
  int type = -1;
  EXPECT_FALSE(viewport->isUcsOrthographic(type));
  EXPECT_EQ(type, 0);
  viewport->setShadePlot(2);
  EXPECT_TRUE(viewport->hiddenLinesRemoved());
  viewport->setShadePlot(0);
  EXPECT_FALSE(viewport->hiddenLinesRemoved());
  viewport->setGridBoundToLimits(false);
  EXPECT_EQ(viewport->status() & QxDbViewport::kGridBeyondLimits, QxDbViewport::kGridBeyondLimits);
}

TEST_F(QxDbViewportTest, Scales)
{
  QxDbViewportPtr viewport = QxDbViewport::createObject();
  struct Case {
    double frame;
    double view;
    double custom;
  };
  const Case cases[] = {
      {0.0, 5.0, 0.0}, {2.0, 0.0, 1e300}, {-2.0, 0.0, -1e300}, {10.0, -4.0, -2.5}, {1e300, 1e-300, 1e300},
  };
  for (const Case& c : cases) {
    viewport->viewportImpl()->frameHeight = c.frame;
    viewport->viewportImpl()->viewHeight = c.view;
    EXPECT_EQ(viewport->customScale(), c.custom) << c.frame << " / " << c.view;
  }
  viewport->setHeight(10.0);
  viewport->setViewHeight(20.0);
  EXPECT_EQ(viewport->standardScale(), 3);
  viewport->setViewHeight(25.0);
  EXPECT_EQ(viewport->standardScale(), 1);
  viewport->setViewHeight(10.0 * 12);
  EXPECT_EQ(viewport->standardScale(), 30) << "1 inch per foot";
  viewport->setStandardScale(22);
  EXPECT_EQ(viewport->viewHeight(), 1920.0);
  EXPECT_EQ(voThrownCode([&] { viewport->setStandardScale(35); }), eInvalidInput);
  EXPECT_EQ(viewport->setCustomScale(0.5), 20.0);
  EXPECT_EQ(voThrownCode([&] { viewport->setCustomScale(0.0); }), eInvalidInput);
  EXPECT_EQ(viewport->viewHeight(), 20.0);
}

TEST_F(QxDbViewportTest, FrozenLayersNumbersAndOnOff)
{
  const QxDbObjectId a = addLayer(u"A");
  const QxDbObjectId b = addLayer(u"B");
  const QxDbObjectId overall = addViewport();
  const QxDbObjectId second = addViewport();
  QxDbViewportPtr viewport = open<QxDbViewport>(second);
  QxArray<QxDbObjectId> ids;
  ids.append(a);
  ids.append(b);
  ids.append(a);
  viewport->freezeLayersInViewport(ids);
  viewport->freezeLayersInViewport(ids);
  QxArray<QxDbObjectId> frozen;
  viewport->getFrozenLayerList(frozen);
  EXPECT_EQ(frozen.length(), 2u);
  EXPECT_TRUE(viewport->isLayerFrozenInViewport(b));

  EXPECT_EQ(open<QxDbViewport>(overall, QxDb::kForRead)->number(), 1);
  EXPECT_TRUE(open<QxDbViewport>(overall, QxDb::kForRead)->isOverallPaperSpaceViewport());
  EXPECT_EQ(viewport->number(), 2);
  EXPECT_TRUE(viewport->isOn());
  viewport->setOff();
  EXPECT_EQ(viewport->number(), -1);
  EXPECT_FALSE(viewport->isOn());
  viewport = nullptr;
  viewport = open<QxDbViewport>(second);
  viewport->setOff();
  EXPECT_FALSE(viewport->isModified()) << "already off: nothing recorded";
  viewport->setOn();
  EXPECT_TRUE(viewport->isOn());
}

TEST_F(QxDbViewportTest, DwgFormsByVersionAndFiler)
{
  const QxDbObjectId live = addLayer(u"Live");
  const QxDbObjectId gone = addLayer(u"Gone");
  const QxDbObjectId id = addViewport();
  QxDbViewportPtr viewport = open<QxDbViewport>(id);
  viewport->setSnapAngle(0.5);
  viewport->setViewHeight(7.0);
  QxArray<QxDbObjectId> layers;
  layers.append(live);
  layers.append(gone);
  viewport->freezeLayersInViewport(layers);
  open<QxDbObject>(gone)->erase();
  viewport->viewportImpl()->vxTableRecordId = db_->getRegAppAcadId();

  struct Case {
    int version;
    QxDbFilerType type;
    double viewHeight;
    double snapAngle;
    std::uint32_t layers;
  };
  const Case cases[] = {
      {21, kQxFileFiler, -1.0, 0.0, 0}, // frame and VX record only
      {26, kQxFileFiler, 7.0, 0.0, 1},  // no snap angle
      {27, kQxFileFiler, 7.0, 0.5, 1},  // the erased layer is left out
      {33, kQxUndoFiler, 7.0, 0.5, 2},  // in-memory copies keep it
  };
  for (const Case& c : cases) {
    QxBinaryData bytes = writeDwg(c.version, c.type, [&](QxDwgStream& out) { viewport->dwgOutFields(&out); });
    QxDbViewportPtr copy = QxDbViewport::createObject();
    open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->addEntity(copy.get());
    readDwg(bytes, c.version, c.type, [&](QxDwgStream& in) { ASSERT_EQ(copy->dwgInFields(&in), eOk); });
    EXPECT_EQ(copy->width(), 20.0) << c.version;
    EXPECT_EQ(copy->viewHeight(), c.viewHeight) << c.version;
    EXPECT_EQ(copy->snapAngle(), c.snapAngle) << c.version;
    EXPECT_EQ(copy->viewportImpl()->frozenLayers.length(), c.layers) << c.version;
    if (c.version == 21)
      EXPECT_EQ(copy->viewportImpl()->vxTableRecordId, db_->getRegAppAcadId()) << "paper space keeps its VX record";
  }
}

TEST_F(QxDbViewportTest, DxfForms)
{
  const QxDbObjectId layer = addLayer(u"Frozen");
  addViewport();
  const QxDbObjectId id = addViewport();
  QxDbViewportPtr viewport = open<QxDbViewport>(id);
  QxArray<QxDbObjectId> layers;
  layers.append(layer);
  viewport->freezeLayersInViewport(layers);
  const std::string r2000 = dxfText(viewport.get(), 23);
  EXPECT_NE(r2000.find("AcDbViewport\n10\n"), std::string::npos) << r2000;
  EXPECT_NE(r2000.find("\n341\n"), std::string::npos) << r2000;
  EXPECT_NE(r2000.find("\n69\n2\n"), std::string::npos) << r2000;
  EXPECT_NE(dxfText(viewport.get(), 25).find("\n331\n"), std::string::npos);
  viewport->setOff();
  EXPECT_NE(dxfText(viewport.get(), 33).find("\n69\n-1\n"), std::string::npos) << "off viewports are numbered -1";
  EXPECT_TRUE(dxfText(viewport.get(), 13).empty());

  for (const int status : {0, 1}) {
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    rig.load("100\nAcDbViewport\n10\n1\n20\n2\n30\n0\n40\n5\n41\n6\n68\n" + std::to_string(status) +
             "\n69\n2\n90\n557152\n331\n" + std::string(layer.handle().toHexString().ansiText()) + "\n341\n0\n0\nEOF\n");
    QxDbViewportPtr read = QxDbViewport::createObject();
    open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->addEntity(read.get());
    ASSERT_EQ(read->dxfInFields(rig.filer.get()), eOk);
    EXPECT_EQ(read->width(), 5.0);
    EXPECT_EQ(read->centerPoint().y, 2.0);
    EXPECT_EQ(read->isLayerFrozenInViewport(layer), true);
    EXPECT_EQ((read->status() & QxDbViewport::kOff) != 0, status == 0) << status;
  }
}

TEST_F(QxDbViewportTest, AuditReportsAndRepairs)
{
  db_->setMEASUREMENT(1);
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxDbViewportPtr viewport = QxDbViewport::createObject();
    open<QxDbBlockTableRecord>(db_->getModelSpaceId())->addEntity(viewport.get());
    viewport->viewportImpl()->snapIncrement = QxGeVector2d{0.0, 0.0};
    viewport->viewportImpl()->ucsYAxis = QxGeVector3d{0, 0, 0};
    VoFindingLog log(fix);
    viewport->audit(&log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Width (0)|Not >0|Set to 1", "Height (0)|Not >0|Set to 1",
                                                    "Snap X increment 0|Not >0|Set to 10",
                                                    "Snap Y increment 0|Not >0|Set to 10", "Viewport saved UCS|Invalid|"}));
    EXPECT_EQ(log.numErrorsFound(), 5);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 5 : 0);
    EXPECT_EQ(viewport->snapIncrement().x, fix ? 10.0 : 0.0);
    EXPECT_EQ(viewport->width(), fix ? 1.0 : 0.0);
    EXPECT_EQ(viewport->viewportImpl()->ucsYAxis.length(), fix ? 1.0 : 0.0);
  }
}

TEST_F(QxDbViewportTest, IdArraysReadFromDwgFilers)
{
  const QxDbObjectId a = db_->getRegAppAcadId();
  auto write = [&](QxDbFilerType type, const std::vector<QxDbObjectId>& ids) {
    return writeDwg(33, type, [&](QxDwgStream& out) {
      out.writeInt32(static_cast<std::int32_t>(ids.size()));
      for (const QxDbObjectId& id : ids)
        out.writeHardPointerId(id);
    });
  };
  struct Case {
    QxDbFilerType type;
    bool dropDuplicates;
    std::uint32_t length;
  };
  const Case cases[] = {{kQxFileFiler, false, 2}, {kQxFileFiler, true, 1}, {kQxCopyFiler, false, 3},
                        {kQxCopyFiler, true, 3}};
  for (const Case& c : cases) {
    QxBinaryData bytes = write(c.type, {a, QxDbObjectId(), a});
    QxArray<QxDbObjectId> ids;
    ids.append(a);
    readDwg(bytes, 33, c.type, [&](QxDwgStream& in) { qxReadHardPointerIdArray(&in, ids, c.dropDuplicates); });
    EXPECT_EQ(ids.length(), c.length) << c.type << c.dropDuplicates;
  }
  QxBinaryData empty = write(kQxFileFiler, {});
  QxArray<QxDbObjectId> none;
  none.append(a);
  readDwg(empty, 33, kQxFileFiler, [&](QxDwgStream& in) { qxReadSoftPointerIdArray(&in, none, false); });
  EXPECT_TRUE(none.isEmpty());

  // More ids than one round of 65535.
  QxBinaryData many = write(kQxFileFiler, std::vector<QxDbObjectId>(70000, a));
  QxArray<QxDbObjectId> read;
  readDwg(many, 33, kQxFileFiler, [&](QxDwgStream& in) { qxReadHardPointerIdArray(&in, read, false); });
  EXPECT_EQ(read.length(), 70000u);

  // A count beyond the data fails in the filer.
  QxBinaryData damaged = writeDwg(33, kQxFileFiler, [&](QxDwgStream& out) { out.writeInt32(1000000); });
  QxArray<QxDbObjectId> partial;
  EXPECT_NE(voThrownCode([&] {
              readDwg(damaged, 33, kQxFileFiler, [&](QxDwgStream& in) { qxReadHardPointerIdArray(&in, partial, false); });
            }),
            0);
}

TEST_F(QxDbViewportTest, CvportNumbersTheActiveViewportOfEitherSpace)
{
  auto getCvport = [&] { return qxDbGetSysVar(db_.get(), QxString(u"CVPORT"))->getInt16(); };
  // The error code of setting CVPORT, -1 when it is set.
  auto setCvport = [&](int value) {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5003);
    rb->setInt16(static_cast<std::int16_t>(value));
    return voThrownCode([&] { qxDbSetSysVar(db_.get(), QxString(u"CVPORT"), rb.get()); });
  };
  // Model space: "*Active" records by ascending handle from 2.
  std::vector<QxDbObjectId> records;
  for (int i = 0; i < 2; ++i) {
    QxDbViewportTableRecordPtr record = QxDbViewportTableRecord::createObject();
    record->setName(QxString(u"*Active"));
    records.push_back(open<QxDbViewportTable>(db_->getViewportTableId())->add(record.get()));
  }
  EXPECT_EQ(getCvport(), 2);
  EXPECT_EQ(setCvport(3), -1);
  EXPECT_EQ(open<QxDbViewportTable>(db_->getViewportTableId(), QxDb::kForRead)->getActiveViewportId(), records[0]);
  EXPECT_EQ(getCvport(), 3);
  EXPECT_EQ(setCvport(5), eInvalidIndex);
  EXPECT_EQ(setCvport(1), eInvalidInput);

  // Paper space: the layout's viewports by number.
  const QxDbObjectId overall = addViewport();
  const QxDbObjectId floating = addViewport();
  db_->dbImpl()->header.m_TILEMODE = false;
  EXPECT_EQ(getCvport(), 1);
  EXPECT_EQ(setCvport(2), -1);
  EXPECT_EQ(getCvport(), 2);
  open<QxDbViewport>(floating)->setOff();
  EXPECT_EQ(setCvport(1), -1);
  EXPECT_EQ(setCvport(2), eInvalidIndex) << "an off viewport has no number";
  EXPECT_NE(overall, floating);
}

TEST_F(QxDbViewportTest, FrameExtentsAndTransformation)
{
  QxDbViewportPtr viewport = open<QxDbViewport>(addViewport());
  viewport->setCenterPoint(QxGePoint3d{5.0, 5.0, 3.0});
  viewport->setWidth(4.0);
  viewport->setHeight(2.0);
  viewport->setViewHeight(7.0);
  QxGeExtents3d extents;
  ASSERT_EQ(viewport->geometricExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), (QxGePoint3d{3.0, 4.0, 3.0}));
  EXPECT_EQ(extents.maxPoint(), (QxGePoint3d{7.0, 6.0, 3.0}));

  QxGeMatrix3d twice = QxGeMatrix3d::scaling(2.0, QxGePoint3d{0.0, 0.0, 0.0});
  ASSERT_EQ(viewport->transformBy(twice), eOk);
  EXPECT_DOUBLE_EQ(viewport->width(), 8.0);
  EXPECT_DOUBLE_EQ(viewport->height(), 4.0);
  EXPECT_EQ(viewport->centerPoint(), (QxGePoint3d{10.0, 10.0, 6.0}));
  EXPECT_DOUBLE_EQ(viewport->viewHeight(), 7.0) << "the view through the frame stays";

  // A matrix that flattens the frame changes nothing.
  QxGeMatrix3d flatten;
  flatten.entry[0][0] = 0.0;
  EXPECT_EQ(viewport->transformBy(flatten), eInvalidInput);
  EXPECT_DOUBLE_EQ(viewport->width(), 8.0);
  QxGeMatrix3d stretch;
  stretch.entry[0][0] = 3.0;
  QxDbEntityPtr copy;
  EXPECT_EQ(viewport->transformedCopy(stretch, copy), eCannotScaleNonUniformly);
}

TEST_F(QxDbViewportTest, DatabaseDefaultsFollowMeasurement)
{
  for (int measurement : {0, 1}) {
    db_->setMEASUREMENT(measurement);
    QxDbViewportPtr viewport = QxDbViewport::createObject();
    viewport->setDatabaseDefaults(db_.get());
    const double step = measurement ? 10.0 : 0.5;
    EXPECT_EQ(viewport->snapIncrement(), (QxGeVector2d{step, step})) << measurement;
    EXPECT_EQ(viewport->gridIncrement(), (QxGeVector2d{step, step})) << measurement;
    QxDbDictionaryPtr styles = open<QxDbDictionary>(db_->getVisualStyleDictionaryId(), QxDb::kForRead);
    EXPECT_EQ(viewport->visualStyleId(), styles->getIdAt(QxString(u"2dWireframe")));
  }
  QxDbViewportPtr loose = QxDbViewport::createObject();
  EXPECT_EQ(voThrownCode([&] { loose->setDatabaseDefaults(nullptr); }), eNoDatabase);
}

TEST_F(QxDbViewportTest, ShadePlotWireframeTest)
{
  QxDbViewportPtr viewport = open<QxDbViewport>(addViewport());
  // Without a shade plot object the render mode decides.
  viewport->setRenderMode(1);
  EXPECT_TRUE(viewport->isShadePlotWireframe());
  viewport->setRenderMode(2);
  EXPECT_TRUE(viewport->isShadePlotRaster());

  QxDbDictionaryPtr styles = open<QxDbDictionary>(db_->getVisualStyleDictionaryId(), QxDb::kForRead);
  struct Case {
    const char16_t* style;
    bool wireframe;
  };
  const Case cases[] = {{u"2dWireframe", true}, {u"Wireframe", true}, {u"Realistic", false}, {u"Conceptual", false}};
  for (const Case& c : cases) {
    viewport->setShadePlot(5, styles->getIdAt(QxString(c.style)));
    EXPECT_EQ(viewport->isShadePlotWireframe(), c.wireframe) << (&c - cases);
  }
  // A custom style with unlit faces and isoline edges plots as wireframe.
  QxDbVisualStylePtr custom = QxDbVisualStyle::createObject();
  ASSERT_EQ(custom->setTrait(0, std::int32_t(0)), eOk);
  const QxDbObjectId customId = db_->addObject(custom.get(), db_->getVisualStyleDictionaryId());
  custom = nullptr;
  viewport->setShadePlot(5, customId);
  EXPECT_TRUE(viewport->isShadePlotWireframe());
  // Any other object is refused.
  viewport->setShadePlot(5, db_->getLayerZeroId());
  EXPECT_EQ(voThrownCode([&] { viewport->isShadePlotWireframe(); }), eNotThatKindOfClass);
}

namespace {

// Keeps the polygons drawn.
class PolygonRecorder : public QxStaticRxObject<QxGiWorldGeometry> {
public:
  void polyline(std::uint32_t, const QxGePoint3d*, const QxGeVector3d*, QxGsMarker) override {}
  void polygon(std::uint32_t count, const QxGePoint3d* points) override
  {
    polygons.emplace_back(points, points + count);
  }
  std::vector<std::vector<QxGePoint3d>> polygons;
};

class RecordingDraw : public QxStaticRxObject<QxGiWorldDraw> {
public:
  QxGiContext* context() const override { return nullptr; }
  QxGiWorldGeometry& geometry() const override { return recorder; }
  mutable PolygonRecorder recorder;
};

} // namespace

TEST_F(QxDbViewportTest, FrameIsDrawnExceptForTheOverallViewport)
{
  const QxDbObjectId firstId = addViewport();
  const QxDbObjectId secondId = addViewport();
  for (QxDbObjectId id : {firstId, secondId}) {
    QxDbViewportPtr viewport = open<QxDbViewport>(id);
    viewport->setCenterPoint(QxGePoint3d{5.0, 5.0, 3.0});
    viewport->setWidth(4.0);
    viewport->setHeight(2.0);
    RecordingDraw draw;
    EXPECT_TRUE(viewport->worldDraw(&draw));
    if (viewport->isOverallPaperSpaceViewport()) {
      EXPECT_TRUE(draw.recorder.polygons.empty());
      continue;
    }
    ASSERT_EQ(draw.recorder.polygons.size(), 1u);
    const std::vector<QxGePoint3d> expected = {
        {3.0, 4.0, 0.0}, {3.0, 6.0, 0.0}, {7.0, 6.0, 0.0}, {7.0, 4.0, 0.0}};
    EXPECT_EQ(draw.recorder.polygons[0], expected);
  }
}

TEST_F(QxDbViewportTest, ErasingTakesTheOverridesOffTheLayers)
{
  const QxDbObjectId viewportId = addViewport();
  const QxDbObjectId otherId = addViewport();
  const QxDbObjectId layerId = addLayer(u"Walls");
  {
    QxDbLayerTableRecordPtr layer = open<QxDbLayerTableRecord>(layerId);
    layer->createExtensionDictionary();
    QxResBufPtr open = QxResBuf::newRb(102);
    open->setString(QxString(u"{ADSK_LYR_LINEWT_OVERRIDE"));
    QxResBufPtr vp = QxResBuf::newRb(335);
    vp->setObjectId(viewportId);
    QxResBufPtr value = QxResBuf::newRb(90);
    value->setInt32(50);
    QxResBufPtr close = QxResBuf::newRb(102);
    close->setString(QxString(u"}"));
    open->setNext(vp.get());
    vp->setNext(value.get());
    value->setNext(close.get());
    layer->xrecordByName(QxString(u"ADSK_XREC_LAYER_LINEWT_OVR"))->setFromRbChain(open.get(), db_.get());
    ASSERT_TRUE(layer->hasOverrides(viewportId));
  }
  ASSERT_EQ(open<QxDbViewport>(otherId)->erase(), eOk);
  EXPECT_TRUE(open<QxDbLayerTableRecord>(layerId, QxDb::kForRead)->hasOverrides(viewportId)) << "another viewport";
  ASSERT_EQ(open<QxDbViewport>(viewportId)->erase(), eOk);
  QxDbLayerTableRecordPtr layer = open<QxDbLayerTableRecord>(layerId, QxDb::kForRead);
  EXPECT_FALSE(layer->hasOverrides(viewportId));
  EXPECT_TRUE(layer->extensionDictionary().isNull());
}
