// View and UCS tables, the view parameter block and UCS records.
#include "dwg/core/QxDbAbstractViewTable.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbViewParameters.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <cmath>

namespace {

class QxDbViewUcsTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    QxDbAbstractViewTable::rxInit();
    QxDbUCSTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbUCSTable::rxUninit();
    QxDbAbstractViewTable::rxUninit();
    QxDbDictionary::rxUninit();
  }

  template <class Write, class Read>
  std::uint64_t roundTrip(int version, Write write, Read read)
  {
    QxBinaryData bytes;
    VoVersionedStream out(kQxFileFiler, version);
    out.openWriteBuffer(bytes);
    write(out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxFileFiler, version);
    in.attachForReading(&bytes);
    read(in);
    EXPECT_EQ(in.tell(), written) << version;
    return written;
  }
};

bool same(const QxGeVector3d& a, const QxGeVector3d& b)
{
  return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 && std::fabs(a.z - b.z) < 1e-12;
}

} // namespace

TEST_F(QxDbViewUcsTest, TablesOfANewDatabaseTakeTheirOwnRecords)
{
  QxDbSymbolTablePtr views = openTable(db_->getViewTableId());
  QxDbSymbolTablePtr ucss = openTable(db_->getUCSTableId());
  ASSERT_TRUE(views && ucss);
  EXPECT_EQ(voText(views->classDescriptor()->name()), u"AcDbViewTable");
  EXPECT_EQ(voText(QxDbAbstractViewTable::desc()->name()), u"AcDbAbstractViewTable");
  EXPECT_EQ(voText(views->tableImpl()->dxfTableName()), u"VIEW");
  EXPECT_EQ(voText(ucss->tableImpl()->dxfTableName()), u"UCS");

  QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
  ucs->setName(QxString(u"Front"));
  EXPECT_EQ(voThrownCode([&] { views->add(ucs.get()); }), eNotThatKindOfClass) << "view records only";
  QxDbRegAppTableRecordPtr app = newApp(u"App");
  EXPECT_EQ(voThrownCode([&] { ucss->add(app.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(ucss->getAt(QxString(u"FRONT")), ucss->add(ucs.get()));
}

TEST_F(QxDbViewUcsTest, ViewParametersFileByVersion)
{
  QxDbViewParameters fresh;
  fresh.viewHeight = 7.0;
  fresh.init();
  EXPECT_EQ(fresh.viewHeight, 1.0);
  EXPECT_EQ(fresh.lensLength, 50.0);
  EXPECT_TRUE(same(fresh.viewDirection, QxGeVector3d{0, 0, 1}));
  EXPECT_TRUE(fresh.useDefaultLights);
  EXPECT_EQ(fresh.defaultLightingType, 1);
  EXPECT_EQ(fresh.viewMode, 16);

  QxDbViewParameters p;
  p.viewCenter = QxGePoint2d{3, 4};
  p.target = QxGePoint3d{1, 2, 3};
  p.viewDirection = QxGeVector3d{0, 1, 0};
  p.twistAngle = 0.5;
  p.lensLength = 35;
  p.frontClip = 1;
  p.backClip = -1;
  p.viewMode = 0x1f; // bit 8 is not filed here
  p.renderMode = 2;
  p.brightness = 0.25;
  p.sunId = db_->getRegAppAcadId();
  struct Case {
    int version;
    std::uint8_t viewMode;
    std::uint8_t renderMode;
    double brightness;
    bool sunFiled;
    bool sunAnnounced;
  };
  const Case cases[] = {
      {16, 0x17, 0, 0, false, false},   // AC1009
      {21, 0x17, 0, 0, false, true},    // AC1014: no render mode, the sun announced
      {23, 0x17, 2, 0, false, true},    // AC1015: render mode
      {27, 0x17, 2, 0.25, true, false}, // AC1021: everything
  };
  for (const Case& c : cases) {
    QxDbViewParameters read;
    read.renderMode = 5;
    std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>> announced;
    roundTrip(
        c.version,
        [&](VoVersionedStream& out) {
          p.dwgOutFields(&out);
          announced = out.announced;
        },
        [&](VoVersionedStream& in) { read.dwgInFields(&in); });
    EXPECT_EQ(read.target.z, 3.0) << c.version;
    EXPECT_EQ(read.viewCenter.y, 4.0) << c.version;
    EXPECT_EQ(read.lensLength, 35.0) << c.version;
    EXPECT_EQ(read.viewMode, c.viewMode) << c.version;
    EXPECT_EQ(read.renderMode, c.renderMode) << c.version;
    EXPECT_EQ(read.brightness, c.brightness) << c.version;
    EXPECT_EQ(read.sunId, c.sunFiled ? p.sunId : QxDbObjectId()) << c.version;
    EXPECT_EQ(announced.size(), c.sunAnnounced ? 1u : 0u) << c.version;
    if (c.sunAnnounced && !announced.empty()) {
      EXPECT_EQ(announced[0].first, p.sunId);
      EXPECT_EQ(announced[0].second, kQxHardOwnershipRef);
    }
  }
}

TEST_F(QxDbViewUcsTest, ViewParameterAuditReportsAndRepairs)
{
  for (bool fix : {false, true}) {
    QxDbViewParameters p;
    p.lensLength = 0;
    p.viewMode = 0x31;
    p.renderMode = 9;
    p.viewDirection = QxGeVector3d{0, 0, 0};
    p.twistAngle = 1e200;
    p.viewHeight = -2;
    VoFindingLog log(fix);
    EXPECT_EQ(p.audit(&log, nullptr), 6);
    const std::vector<std::string> expected = {
        "View height -2|Not >0|Set to 1",       "Lens length 0|Not >0|Set to 50",
        "View direction|Invalid|Set to (0 0 1)", "View mode 49|Invalid|Set to 0x11",
        "Render mode 9|Not 0..6|Set to 0",       "Twist angle 1e+200|Invalid|Set to 0",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(log.numErrorsFound(), 6);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 6 : 0);
    EXPECT_EQ(p.lensLength, fix ? 50.0 : 0.0);
    EXPECT_EQ(p.viewMode, fix ? 0x11 : 0x31);
    EXPECT_EQ(p.renderMode, fix ? 0 : 9);
    EXPECT_EQ(p.viewHeight, fix ? 1.0 : -2.0);
    EXPECT_EQ(p.twistAngle, fix ? 0.0 : 1e200);
    EXPECT_TRUE(same(p.viewDirection, fix ? QxGeVector3d{0, 0, 1} : QxGeVector3d{0, 0, 0}));
  }
  QxDbViewParameters sound;
  VoFindingLog log(true);
  EXPECT_EQ(sound.audit(&log, nullptr), 0);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(QxDbViewUcsTest, VisualStyleComesFromTheRenderMode)
{
  QxDbDictionaryPtr styles = QxDbDictionary::createObject();
  db_->dbImpl()->idVisualStyleDictionary = db_->addObject(styles.get());
  std::vector<QxDbObjectPtr> held;
  auto entry = [&](const char16_t* name) {
    held.push_back(QxDbObjectPtr(new QxTestObject, kQxAttach));
    return styles->setAt(QxString(name), held.back().get());
  };
  const QxDbObjectId hidden = entry(u"Hidden");
  const QxDbObjectId wire = entry(u"2dWireframe");
  QxDbUCSTableRecordPtr owner = QxDbUCSTableRecord::createObject();
  db_->addObject(owner.get());

  QxDbViewParameters old;
  old.renderMode = 2;
  old.visualStyleFromRenderMode(owner.get(), 21);
  EXPECT_EQ(old.visualStyleId, hidden);
  EXPECT_EQ(old.renderMode, 2);

  QxDbViewParameters missing;
  missing.renderMode = 3; // "Flat" is not in the dictionary
  missing.visualStyleFromRenderMode(owner.get(), 21);
  EXPECT_TRUE(missing.visualStyleId.isNull());

  QxDbViewParameters newer;
  newer.renderMode = 4;
  newer.visualStyleFromRenderMode(owner.get(), 27);
  EXPECT_EQ(newer.visualStyleId, wire);
  EXPECT_EQ(newer.renderMode, 0);

  // A visual style already set stays.
  newer.visualStyleId = hidden;
  newer.visualStyleFromRenderMode(owner.get(), 27);
  EXPECT_EQ(newer.visualStyleId, hidden);
}

TEST_F(QxDbViewUcsTest, UcsAxesAreNormalisedAndMadePerpendicular)
{
  struct Case {
    QxGeVector3d x, y;
    QxGeVector3d fixedX, fixedY;
    std::vector<std::string> findings;
  };
  const std::string xText = "UCS X-Axis non-unit length|Invalid|Normalized";
  const std::string yText = "UCS Y-Axis non-unit length|Invalid|Normalized";
  const std::string perpendicular = "Non-perpendicular UCS X and Y axes|Invalid|Repaired";
  const Case cases[] = {
      {{2, 0, 0}, {0, 3, 0}, {1, 0, 0}, {0, 1, 0}, {xText, yText}},
      {{1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {yText, perpendicular}},
      {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {xText, yText}},
      {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {perpendicular}},
      {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {}},
  };
  QxDbUCSTableRecordPtr record = QxDbUCSTableRecord::createObject();
  for (const Case& c : cases) {
    QxDbUcsAxes axes;
    axes.xAxis = c.x;
    axes.yAxis = c.y;
    VoFindingLog log(true);
    EXPECT_EQ(axes.check(&log, record.get()), c.findings.empty());
    EXPECT_EQ(log.lines, c.findings);
    EXPECT_TRUE(same(axes.xAxis, c.fixedX) && same(axes.yAxis, c.fixedY))
        << axes.yAxis.x << " " << axes.yAxis.y << " " << axes.yAxis.z;
  }
  // Without fixing the axes stay as they were.
  QxDbUcsAxes axes;
  axes.xAxis = QxGeVector3d{2, 0, 0};
  VoFindingLog log(false);
  EXPECT_FALSE(axes.check(&log, record.get()));
  EXPECT_TRUE(same(axes.xAxis, QxGeVector3d{2, 0, 0}));

  // The record's audit repairs its own axes.
  record->setName(QxString(u"Bent"));
  QxDbUcsAxes bent;
  bent.yAxis = QxGeVector3d{0, 5, 0};
  record->setAxes(bent);
  VoFindingLog fixing(true);
  record->audit(&fixing);
  EXPECT_TRUE(same(record->axes().yAxis, QxGeVector3d{0, 1, 0}));
  EXPECT_EQ(fixing.numErrorsFixed(), 1);
}

TEST_F(QxDbViewUcsTest, LoadingChecksUcsAxesUnlessAnAuditFollows)
{
  QxDbSymbolTablePtr table = openTable(db_->getUCSTableId());
  QxDbUcsAxes bent;
  bent.yAxis = QxGeVector3d{0, 5, 0};
  auto addBent = [&](const char16_t* name) {
    QxDbUCSTableRecordPtr record = QxDbUCSTableRecord::createObject();
    record->setName(QxString(name));
    record->setAxes(bent);
    const QxDbObjectId id = table->add(record.get());
    id.stub()->clearFlag(kQxStubDecomposed); // as if read from a file
    return id;
  };
  auto yAxisOf = [](QxDbObjectId id) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return static_cast<QxDbUCSTableRecord*>(object.get())->axes().yAxis;
  };
  // A recovering read leaves the axes to its audit.
  const QxDbObjectId audited = addBent(u"Audited");
  VoFindingLog log(true);
  QxDbSymbolTableImpl::of(table.get())->decomposeRoundTripData(table.get(), &log);
  EXPECT_TRUE(same(yAxisOf(audited), QxGeVector3d{0, 5, 0}));
  EXPECT_TRUE(log.lines.empty());
  // A plain load repairs them at once.
  const QxDbObjectId loaded = addBent(u"Loaded");
  QxDbSymbolTableImpl::of(table.get())->decomposeRoundTripData(table.get());
  EXPECT_TRUE(same(yAxisOf(loaded), QxGeVector3d{0, 1, 0}));
}

TEST_F(QxDbViewUcsTest, UcsRecordsFileTheirOrthographicSettingsFromAC1015)
{
  QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
  ucs->setName(QxString(u"Tilted"));
  QxDbUcsAxes axes;
  axes.origin = QxGePoint3d{1, 2, 3};
  axes.xAxis = QxGeVector3d{0, 1, 0};
  axes.yAxis = QxGeVector3d{-1, 0, 0};
  ucs->setAxes(axes);
  ucs->setElevation(4.5);
  ucs->setOrthographicViewType(2);
  ucs->setBaseUcsId(db_->getRegAppAcadId());
  ucs->setUcsBaseOrigin(1, QxGePoint3d{7, 8, 9});
  ucs->setUcsBaseOrigin(3, QxGePoint3d{0, 0, 1});
  ucs->setUcsBaseOrigin(1, QxGePoint3d{7, 8, 10});

  std::uint64_t sizes[2] = {};
  int i = 0;
  for (int version : {21, 23}) {
    QxDbUCSTableRecordPtr copy = QxDbUCSTableRecord::createObject();
    sizes[i++] = roundTrip(
        version, [&](VoVersionedStream& out) { ucs->dwgOutFields(&out); },
        [&](VoVersionedStream& in) { ASSERT_EQ(copy->dwgInFields(&in), eOk); });
    EXPECT_EQ(voText(copy->getName()), u"Tilted");
    EXPECT_EQ(copy->axes().origin.z, 3.0);
    EXPECT_TRUE(same(copy->axes().yAxis, QxGeVector3d{-1, 0, 0}));
    const bool full = version >= 23;
    EXPECT_EQ(copy->elevation(), full ? 4.5 : 0.0);
    EXPECT_EQ(copy->orthographicViewType(), full ? 2 : 0);
    EXPECT_EQ(copy->baseUcsId(), full ? db_->getRegAppAcadId() : QxDbObjectId());
    EXPECT_EQ(copy->getUcsBaseOrigin(1).z, full ? 10.0 : 3.0);
    EXPECT_EQ(copy->getUcsBaseOrigin(5).x, 1.0) << "no entry: the UCS origin";
  }
  EXPECT_LT(sizes[0], sizes[1]);

  // DXF: the base UCS only with an orthographic view type.
  auto groups = [&](const QxDbUCSTableRecord* record) {
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    record->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes()) {
      if (ch != ' ' && ch != '\r')
        text += ch;
    }
    return text;
  };
  std::string text = groups(ucs.get());
  EXPECT_NE(text.find("AcDbUCSTableRecord\n2\nTilted\n70\n0\n10\n1"), std::string::npos) << text;
  EXPECT_NE(text.find("\n79\n2\n146\n4.5\n346\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n71\n1\n13\n7"), std::string::npos) << text;
  ucs->setOrthographicViewType(0);
  EXPECT_EQ(groups(ucs.get()).find("\n346\n"), std::string::npos);
}

TEST_F(QxDbViewUcsTest, UcsDxfInput)
{
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  rig.load("100\nAcDbSymbolTableRecord\n100\nAcDbUCSTableRecord\n2\nSide\n70\n0\n10\n1\n20\n2\n30\n3\n"
           "11\n0\n21\n1\n31\n0\n12\n0\n22\n0\n32\n1\n79\n1\n146\n2.5\n71\n4\n13\n5\n23\n6\n33\n7\n0\nEOF\n");
  QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
  ASSERT_EQ(ucs->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(voText(ucs->getName()), u"Side");
  EXPECT_EQ(ucs->axes().origin.y, 2.0);
  EXPECT_TRUE(same(ucs->axes().xAxis, QxGeVector3d{0, 1, 0}));
  EXPECT_EQ(ucs->orthographicViewType(), 1);
  EXPECT_EQ(ucs->elevation(), 2.5);
  EXPECT_EQ(ucs->getUcsBaseOrigin(4).z, 7.0);

  rig.load("100\nAcDbSymbolTableRecord\n100\nAcDbUCSTableRecord\n2\nBad\n13\n5\n23\n6\n33\n7\n0\nEOF\n");
  QxDbUCSTableRecordPtr bad = QxDbUCSTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { bad->dxfInFields(rig.filer.get()); }), eInvalidIndex);

  // R12: coordinate by coordinate.
  rig.load("2\nOld\n70\n0\n10\n1\n20\n2\n30\n3\n11\n0\n21\n0\n31\n1\n12\n1\n22\n0\n32\n0\n0\nEOF\n");
  QxDbUCSTableRecordPtr old = QxDbUCSTableRecord::createObject();
  ASSERT_EQ(old->dxfInFields_R12(rig.filer.get()), eOk);
  EXPECT_EQ(voText(old->getName()), u"Old");
  EXPECT_EQ(old->axes().origin.z, 3.0);
  EXPECT_TRUE(same(old->axes().xAxis, QxGeVector3d{0, 0, 1}));
  EXPECT_TRUE(same(old->axes().yAxis, QxGeVector3d{1, 0, 0}));
}
