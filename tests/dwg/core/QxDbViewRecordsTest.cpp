// Named view and model-space viewport records and the viewport table:
// accessors and their rules, the UCS kept with a view, DWG and DXF forms,
// audits, tone operator xrecords and the round trip through older files.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordImpl.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "dwg/entities/QxDbViewTableRecord.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "runtime/gi/QxGiToneOperator.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class QxDbViewRecordsTest : public VoInitializedDrawingTest {
protected:
  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  QxDbViewTableRecordPtr addView(const char16_t* name)
  {
    QxDbViewTableRecordPtr view = QxDbViewTableRecord::createObject();
    view->setName(QxString(name));
    open<QxDbSymbolTable>(db_->getViewTableId())->add(view.get());
    return view;
  }
  QxDbViewportTableRecordPtr addViewport(const char16_t* name, QxGePoint2d lower = {0, 0}, QxGePoint2d upper = {1, 1})
  {
    QxDbViewportTableRecordPtr record = QxDbViewportTableRecord::createObject();
    record->setName(QxString(name));
    record->setLowerLeftCorner(lower);
    record->setUpperRightCorner(upper);
    open<QxDbViewportTable>(db_->getViewportTableId())->add(record.get());
    return record;
  }

  // Writes `from` to a DWG stream of `version` and reads it into `to`.
  static void dwgCopy(const QxDbObject* from, QxDbObject* to, int version)
  {
    QxBinaryData bytes;
    VoVersionedStream out(kQxFileFiler, version);
    out.openWriteBuffer(bytes);
    from->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxFileFiler, version);
    in.attachForReading(&bytes);
    ASSERT_EQ(to->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
  }

  // The DXF groups of a record as "code\nvalue\n" text without blanks.
  std::string dxfText(const QxDbObject* record, int version = 33, bool r12 = false)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    if (r12)
      record->dxfOutFields_R12(rig.filer.get());
    else
      record->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes()) {
      if (ch != ' ' && ch != '\r')
        text += ch;
    }
    return text;
  }

  // The codes and texts of an object's round-trip xrecord ("102:UCS" for
  // markers, the code alone otherwise); empty when there is none.
  static std::vector<std::string> roundTripItems(const QxDbObject* object)
  {
    std::vector<std::string> items;
    QxSmartPtr<QxDbDictionary> extension = open<QxDbDictionary>(object->extensionDictionary(), QxDb::kForRead);
    if (!extension)
      return items;
    QxDbObjectPtr entry = extension->getAt(QxString(u"ACAD_XREC_ROUNDTRIP"));
    auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
    if (!xrecord)
      return items;
    QxResBufPtr chain = xrecord->rbChain(object->database());
    for (const QxResBuf* item = chain.get(); item; item = item->next()) {
      std::string text = std::to_string(item->restype());
      if (item->restype() == 102)
        text += ":" + std::string(item->getString().ansiText());
      items.push_back(text);
    }
    return items;
  }
};

bool same(const QxGeVector3d& a, const QxGeVector3d& b)
{
  return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 && std::fabs(a.z - b.z) < 1e-12;
}

} // namespace

TEST_F(QxDbViewRecordsTest, AccessorRulesAndUcs)
{
  QxDbViewTableRecordPtr view = addView(u"Plan");
  view->setRenderMode(7);
  EXPECT_EQ(view->renderMode(), 0);
  view->setRenderMode(6);
  EXPECT_EQ(view->renderMode(), 6);
  view->setHeight(4.0);
  EXPECT_EQ(voThrownCode([&] { view->setHeight(-1.0); }), eInvalidInput);
  EXPECT_EQ(view->height(), 4.0);
  EXPECT_EQ(voThrownCode([&] { view->setWidth(-1.0); }), eInvalidInput);
  view->setHeight(0.0);
  view->setViewDirection(QxGeVector3d{0, 0, 5});
  EXPECT_EQ(view->viewDirection().z, 5.0) << "not normalised";

  // A named view keeps a UCS only once one is set.
  QxGePoint3d origin;
  QxGeVector3d x;
  QxGeVector3d y;
  int type = -1;
  EXPECT_EQ(voThrownCode([&] { view->ucs(origin, x, y); }), eBadUCS);
  EXPECT_TRUE(view->namedUcsId().isNull());
  EXPECT_FALSE(view->isUcsOrthographic(type));
  view->setUcs(QxGePoint3d{1, 2, 3}, QxGeVector3d{2, 0, 0}, QxGeVector3d{0, 3, 0});
  EXPECT_TRUE(view->isUcsAssociated());
  view->ucs(origin, x, y);
  EXPECT_EQ(origin.z, 3.0);
  EXPECT_TRUE(same(x, QxGeVector3d{1, 0, 0}));
  EXPECT_TRUE(same(y, QxGeVector3d{0, 1, 0}));
  for (const QxGeVector3d& bad : {QxGeVector3d{1, 1, 0}, QxGeVector3d{0, 0, 0}}) {
    EXPECT_EQ(voThrownCode([&] { view->setUcs(QxGePoint3d{9, 9, 9}, QxGeVector3d{1, 0, 0}, bad); }), eInvalidAxis);
    view->ucs(origin, x, y);
    EXPECT_EQ(origin.z, 3.0) << "unchanged";
  }

  // Orthographic UCS against the default (world) base.
  struct Case {
    int type;
    QxGeVector3d x;
    QxGeVector3d y;
  };
  const Case cases[] = {{1, {1, 0, 0}, {0, 1, 0}},  {2, {-1, 0, 0}, {0, 1, 0}}, {3, {1, 0, 0}, {0, 0, 1}},
                        {4, {-1, 0, 0}, {0, 0, 1}}, {5, {0, -1, 0}, {0, 0, 1}}, {6, {0, 1, 0}, {0, 0, 1}}};
  for (const Case& c : cases) {
    view->setUcs(c.type, nullptr);
    view->ucs(origin, x, y);
    EXPECT_TRUE(same(x, c.x) && same(y, c.y)) << c.type;
    EXPECT_TRUE(view->isUcsOrthographic(type)) << c.type;
    EXPECT_EQ(type, c.type);
  }
  for (int bad : {0, 7})
    EXPECT_EQ(voThrownCode([&] { view->setUcs(bad, nullptr); }), eInvalidInput) << bad;

  // A UCS record becomes the named UCS; another kind of record is refused.
  QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
  ucs->setName(QxString(u"Tilted"));
  QxDbUcsAxes axes;
  axes.origin = QxGePoint3d{5, 0, 0};
  axes.xAxis = QxGeVector3d{0, 1, 0};
  axes.yAxis = QxGeVector3d{-1, 0, 0};
  ucs->setAxes(axes);
  const QxDbObjectId ucsId = open<QxDbSymbolTable>(db_->getUCSTableId())->add(ucs.get());
  ucs = nullptr;
  view->setUcs(ucsId);
  EXPECT_EQ(view->namedUcsId(), ucsId);
  view->ucs(origin, x, y);
  EXPECT_TRUE(same(x, QxGeVector3d{0, 1, 0}));
  EXPECT_EQ(voThrownCode([&] { view->setUcs(db_->getRegAppAcadId()); }), eNotThatKindOfClass);

  // Viewport records always keep their UCS.
  QxDbViewportTableRecordPtr viewport = QxDbViewportTableRecord::createObject();
  EXPECT_NO_THROW(viewport->ucs(origin, x, y));
  EXPECT_EQ(voThrownCode([&] { viewport->setSun(nullptr); }), eNoDatabase);
}

TEST_F(QxDbViewRecordsTest, DwgFormsByVersion)
{
  QxDbViewTableRecordPtr view = addView(u"Side");
  view->setRenderMode(3);
  view->setBrightness(0.5);
  view->setIsPaperspaceView(true);
  view->setIsCameraPlottable(true);
  struct Case {
    int version;
    bool associated;
    std::uint8_t renderMode;
    double brightness;
    bool cameraPlottable;
    double ucsOriginZ;
  };
  const Case cases[] = {
      {21, false, 0, 0.0, false, 0.0}, // AC1014: no render mode, no UCS steps
      {23, false, 3, 0.0, false, 0.0}, // AC1015, no UCS kept: only the flag
      {23, true, 3, 0.0, false, 7.0},  // AC1015 with a UCS
      {27, true, 3, 0.5, true, 7.0},   // AC1021: lighting and camera
  };
  for (const Case& c : cases) {
    if (c.associated)
      view->setUcs(QxGePoint3d{0, 0, 7}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
    else
      view->disassociateUcs();
    QxDbViewTableRecordPtr copy = QxDbViewTableRecord::createObject();
    dwgCopy(view.get(), copy.get(), c.version);
    EXPECT_EQ(voText(copy->getName()), u"Side");
    EXPECT_TRUE(copy->isPaperspaceView()) << c.version;
    EXPECT_EQ(copy->renderMode(), c.renderMode) << c.version;
    EXPECT_EQ(copy->brightness(), c.brightness) << c.version;
    EXPECT_TRUE(copy->defaultLightingOn()) << c.version;
    EXPECT_EQ(copy->defaultLightingType(), 1) << c.version;
    EXPECT_TRUE(copy->ambientLightColor().isByLayer()) << c.version;
    EXPECT_EQ(copy->isCameraPlottable(), c.cameraPlottable) << c.version;
    EXPECT_EQ(copy->isUcsAssociated(), c.associated && c.version > 21) << c.version;
    copy->disassociateUcs();
    copy->setUcs(QxGePoint3d{}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  }

  // Viewport records: AC701a files carry no snap angle or base.
  QxDbViewportTableRecordPtr viewport = addViewport(u"Vp", {0, 0}, {0.5, 0.5});
  viewport->setSnapAngle(0.25);
  viewport->setSnapBase(QxGePoint2d{3, 4});
  viewport->setGridAdaptive(false);
  viewport->setGridConfinedToLimits(true);
  for (int version : {21, 25, 26, 27}) {
    QxDbViewportTableRecordPtr copy = QxDbViewportTableRecord::createObject();
    copy->setSnapAngle(0.75);
    dwgCopy(viewport.get(), copy.get(), version);
    EXPECT_EQ(copy->upperRightCorner().x, 0.5) << version;
    EXPECT_EQ(copy->snapAngle(), version == 26 ? 0.75 : 0.25) << version;
    EXPECT_EQ(copy->gridDisplay(), version > 25 ? 0 : 3) << version;
  }
}

TEST_F(QxDbViewRecordsTest, AuditsReportAndRepairWhenFixing)
{
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxDbViewTableRecordPtr view = addView(fix ? u"Fixed" : u"Reported");
    view->setWidth(0.0);
    view->setViewDirection(QxGeVector3d{0, 0, 0.0005});
    view->setIsPaperspaceView(true);
    view->setLensLength(35.0);
    VoFindingLog log(fix);
    view->audit(&log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"View direction|Invalid|Set to (0 0 1)", "View width 0|Not >0|Set to 1",
                                                    "Lens length 35|Not 50|Set to 50"}));
    EXPECT_EQ(log.numErrorsFound(), 3);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 3 : 0);
    EXPECT_EQ(view->width(), fix ? 1.0 : 0.0);
    EXPECT_EQ(view->lensLength(), fix ? 50.0 : 35.0);
    EXPECT_EQ(view->viewDirection().z, fix ? 1.0 : 0.0005);
  }
  QxDbViewTableRecordPtr sound = addView(u"Sound");
  sound->setViewDirection(QxGeVector3d{0, 0, 0.002});
  VoFindingLog quiet(true);
  sound->audit(&quiet);
  EXPECT_TRUE(quiet.lines.empty());

  // Viewport records: spacing by MEASUREMENT, UCS axes.
  db_->setMEASUREMENT(1);
  QxDbViewportTableRecordPtr viewport = addViewport(u"Vp");
  viewport->setSnapIncrement(QxGeVector2d{0, 0});
  viewport->setUcs(QxGePoint3d{}, QxGeVector3d{1, 0, 0}, QxGeVector3d{0, 1, 0});
  viewport->viewImpl()->ucsXAxis = QxGeVector3d{2, 0, 0};
  VoFindingLog log(true);
  viewport->audit(&log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Snap X increment 0|Not >0|Set to 10", "Snap Y increment 0|Not >0|Set to 10",
                                                  "UCS X-Axis non-unit length||Resized"}));
  EXPECT_EQ(viewport->snapIncrement().x, 10.0);
  EXPECT_EQ(viewport->snapIncrement().y, 10.0);
  QxGePoint3d origin;
  QxGeVector3d x;
  QxGeVector3d y;
  viewport->ucs(origin, x, y);
  EXPECT_TRUE(same(x, QxGeVector3d{1, 0, 0}));
}

TEST_F(QxDbViewRecordsTest, ToneOperatorParametersLiveInXrecords)
{
  QxDbViewTableRecordPtr view = addView(u"Lit");
  QxGiToneOperatorParameters plain;
  view->toneOperatorParameters(plain);
  EXPECT_EQ(plain.firstLevel(), 65.0);
  EXPECT_EQ(plain.secondLevel(), 50.0);
  EXPECT_EQ(plain.thirdLevel(), 1.0);
  EXPECT_EQ(plain.exteriorDaylight(), QxGiToneOperatorParameters::kDaylightAuto);
  EXPECT_EQ(plain.referenceColor(), QxCmEntityColor(255, 255, 255));

  QxGiPhotographicExposureParameters photo;
  photo.setSecondLevel(20.0);
  photo.setReferenceColor(QxCmEntityColor(10, 20, 30));
  photo.setFourthSwitch(true);
  photo.setExposure(12.0);
  photo.setWhiteBalance(5000.0);
  view->setToneOperatorParameters(photo);

  QxGiPhotographicExposureParameters back;
  view->toneOperatorParameters(back);
  EXPECT_EQ(back.exposure(), 12.0);
  EXPECT_EQ(back.whiteBalance(), 5000.0);
  EXPECT_EQ(back.secondLevel(), 20.0);
  EXPECT_EQ(back.referenceColor(), QxCmEntityColor(10, 20, 30));
  EXPECT_TRUE(back.fourthSwitch());
  QxGiToneOperatorParameters members;
  view->toneOperatorParameters(members);
  EXPECT_EQ(members.secondLevel(), 20.0);
  EXPECT_TRUE(members.fourthSwitch());
}

TEST_F(QxDbViewRecordsTest, ViewDxfForms)
{
  QxDbViewTableRecordPtr view = addView(u"Sheet");
  view->setLensLength(35.0);
  std::string text = dxfText(view.get());
  EXPECT_NE(text.find("AcDbViewTableRecord\n2\nSheet\n70\n0\n40\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n42\n35.0"), std::string::npos) << "model space keeps its lens: " << text;
  EXPECT_NE(text.find("\n71\n0\n"), std::string::npos) << "front clip at eye is written inverted: " << text;
  view->setIsPaperspaceView(true);
  text = dxfText(view.get());
  EXPECT_NE(text.find("\n42\n50.0"), std::string::npos) << text;
  EXPECT_EQ(view->lensLength(), 35.0);
  EXPECT_EQ(dxfText(view.get(), 33, true).find("\n281\n"), std::string::npos);

  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  rig.load("100\nAcDbSymbolTableRecord\n100\nAcDbViewTableRecord\n2\nRead\n70\n1\n40\n3\n41\n4\n71\n0\n72\n1\n"
           "110\n1\n120\n2\n130\n3\n281\n9\n0\nEOF\n");
  QxDbViewTableRecordPtr read = QxDbViewTableRecord::createObject();
  ASSERT_EQ(read->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(voText(read->getName()), u"Read");
  EXPECT_TRUE(read->isPaperspaceView());
  EXPECT_EQ(read->width(), 4.0);
  EXPECT_TRUE(read->frontClipAtEye());
  EXPECT_TRUE(read->isUcsAssociated());
  EXPECT_EQ(read->renderMode(), 0);
  QxGePoint3d origin;
  QxGeVector3d x;
  QxGeVector3d y;
  read->ucs(origin, x, y);
  EXPECT_EQ(origin.y, 2.0);
}

TEST_F(QxDbViewRecordsTest, ViewRoundTripThroughOlderVersions)
{
  QxDbViewTableRecordPtr view = addView(u"Styled");
  const QxDbObjectId style = db_->getRegAppAcadId(); // any object stands in for a visual style
  view->setVisualStyleId(style);
  view->recordImpl()->composeRoundTripData(view.get(), 0, 25);
  EXPECT_EQ(roundTripItems(view.get()),
            (std::vector<std::string>{"102:CAMERAPLOTTABLE", "70", "102:VISUALSTYLE", "340"}));
  view->setVisualStyleId(QxDbObjectId());
  view->recordImpl()->decomposeRoundTripData(view.get());
  EXPECT_EQ(view->visualStyleId(), style);
  EXPECT_TRUE(view->extensionDictionary().isNull()) << "the emptied dictionary is released";

  // To AC1014 the UCS and render mode go too, with or without a UCS.
  view->setRenderMode(2);
  view->recordImpl()->composeRoundTripData(view.get(), 0, 21);
  EXPECT_EQ(roundTripItems(view.get()),
            (std::vector<std::string>{"102:CAMERAPLOTTABLE", "70", "102:VISUALSTYLE", "340", "102:UCS", "72", "10",
                                      "10", "10", "146", "79", "102:VIEW", "281"}));
  view->setRenderMode(0);
  view->recordImpl()->decomposeRoundTripData(view.get());
  EXPECT_EQ(view->renderMode(), 2);
  EXPECT_FALSE(view->isUcsAssociated());

  // Markers compare without case but must start with the upper-case letter.
  QxDbRbChainBuilder items;
  items.text(102, QxString(u"Visualstyle"));
  items.id(340, style);
  items.text(102, QxString(u"visualstyle"));
  items.id(340, style);
  qxDbAppendRoundTripItems(view.get(), items.head());
  view->setVisualStyleId(QxDbObjectId());
  view->recordImpl()->decomposeRoundTripData(view.get());
  EXPECT_EQ(view->visualStyleId(), style);
  EXPECT_EQ(roundTripItems(view.get()), (std::vector<std::string>{"102:visualstyle", "340"}));

  // Nothing for DXF saves or newer versions.
  QxDbViewTableRecordPtr other = addView(u"Other");
  other->recordImpl()->composeRoundTripData(other.get(), 1, 25);
  other->recordImpl()->composeRoundTripData(other.get(), 0, 27);
  EXPECT_TRUE(roundTripItems(other.get()).empty());
}

TEST_F(QxDbViewRecordsTest, ViewLayoutLink)
{
  QxDbViewTableRecordPtr view = addView(u"Linked");
  EXPECT_TRUE(view->layoutId().isNull());
  const QxDbObjectId layout = db_->getLayoutDictionaryId();
  view->setLayout(layout);
  EXPECT_EQ(view->layoutId(), layout);
  auto codes = [&] {
    QxSmartPtr<QxDbDictionary> extension = open<QxDbDictionary>(view->extensionDictionary(), QxDb::kForRead);
    QxDbObjectPtr entry = extension->getAt(QxString(u"ADSK_XREC_VTRVIEWINFO"));
    QxResBufPtr chain = dynamic_cast<QxDbXrecord*>(entry.get())->rbChain(db_.get());
    std::vector<int> list;
    for (const QxResBuf* item = chain.get(); item; item = item->next())
      list.push_back(item->restype());
    return list;
  };
  EXPECT_EQ(codes(), (std::vector<int>{290, 292, 330, 294}));
  view->setLayout(QxDbObjectId());
  EXPECT_EQ(codes(), (std::vector<int>{290, 292, 293, 294}));
  EXPECT_TRUE(view->layoutId().isNull());
}

TEST_F(QxDbViewRecordsTest, ViewportTableKeepsSharedNamesAndTheActiveRecord)
{
  QxDbViewportTablePtr table = open<QxDbViewportTable>(db_->getViewportTableId());
  ASSERT_TRUE(table);
  const QxDbObjectId standard = table->getActiveViewportId();
  ASSERT_FALSE(standard.isNull()) << "a new drawing has its *Active record";
  table = nullptr;
  const QxDbObjectId second = addViewport(u"*ACTIVE")->objectId();
  const QxDbObjectId third = addViewport(u"Other")->objectId();
  table = open<QxDbViewportTable>(db_->getViewportTableId());
  EXPECT_EQ(table->getActiveViewportId(), standard);
  QxDbSymbolTableImpl* t = table->tableImpl();
  EXPECT_EQ(t->items.getAt(t->items.length() - 2), second) << "item order keeps the new record last";
  EXPECT_EQ(t->items.getAt(t->sortedIndex.getAt(0)), second) << "the index lists it before its namesake";
  table->setActiveViewport(second);
  EXPECT_EQ(table->getActiveViewportId(), second);
  EXPECT_EQ(voThrownCode([&] { table->setActiveViewport(db_->getRegAppAcadId()); }), eKeyNotFound);
  EXPECT_NE(third, QxDbObjectId());

  QxDbViewportTableRecordPtr unnamed = QxDbViewportTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { table->add(unnamed.get()); }), eEmptyRecordName);
  QxDbViewTableRecordPtr view = QxDbViewTableRecord::createObject();
  view->setName(QxString(u"V"));
  EXPECT_EQ(voThrownCode([&] { table->add(view.get()); }), eNotThatKindOfClass);
}

TEST_F(QxDbViewRecordsTest, ViewportTableRoundTripKeyedByCorners)
{
  QxDbViewportTableRecordPtr first = addViewport(u"A", {0, 0}, {0.5, 1});
  EXPECT_EQ(std::string(qxViewportRoundTripKeyPrefix(first.get()).ansiText()), "VTR_0.000_0.000_0.500_1.000_");
  QxDbViewportTableRecordPtr twin = addViewport(u"B", {0, 0}, {0.5, 1});
  first->setBrightness(0.25);
  twin->setBrightness(0.75);
  first = nullptr;
  twin = nullptr;
  QxDbViewportTablePtr table = open<QxDbViewportTable>(db_->getViewportTableId());
  for (int version : {20, 27}) {
    table->tableImpl()->composeRoundTripData(table.get(), 0, version);
    EXPECT_TRUE(roundTripItems(table.get()).empty()) << version;
  }
  table->tableImpl()->composeRoundTripData(table.get(), 0, 23);
  const std::vector<std::string> items = roundTripItems(table.get());
  // The "*Active" record of the drawing and the first of the twins, each
  // with its visual style ("2dWireframe" of the built-in styles).
  ASSERT_EQ(items.size(), 28u);
  EXPECT_EQ(items[14], "102:VTR_0.000_0.000_0.500_1.000_VISUALSTYLE");
  EXPECT_EQ(items[16], "102:VTR_0.000_0.000_0.500_1.000_GRIDDISPLAY");
  EXPECT_EQ(items[26], "102:VTR_0.000_0.000_0.500_1.000_CONTRAST");

  std::vector<QxDbObjectId> ids;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    ids.push_back(it->getRecordId());
  ASSERT_EQ(ids.size(), 3u);
  for (QxDbObjectId id : ids)
    open<QxDbViewportTableRecord>(id)->setBrightness(0.5);
  table->tableImpl()->decomposeRoundTripData(table.get());
  EXPECT_EQ(open<QxDbViewportTableRecord>(ids[1])->brightness(), 0.25);
  EXPECT_EQ(open<QxDbViewportTableRecord>(ids[2])->brightness(), 0.5) << "its keys were consumed by its twin";
  EXPECT_TRUE(table->extensionDictionary().isNull());
}

TEST_F(QxDbViewRecordsTest, ViewportRecordDefaultsAndRules)
{
  QxDbViewportTableRecordPtr record = QxDbViewportTableRecord::createObject();
  EXPECT_EQ(record->height(), 9.0);
  EXPECT_EQ(record->width(), 17.756756755652958);
  EXPECT_EQ(record->centerPoint().x, 10.42990654205607);
  EXPECT_EQ(record->upperRightCorner().y, 1.0);
  EXPECT_EQ(record->snapIncrement().x, 0.5);
  EXPECT_EQ(record->circleSides(), 100);
  EXPECT_EQ(record->gridDisplay(), 3);
  EXPECT_EQ(record->gridMajor(), 5);
  EXPECT_TRUE(record->isUcsIconVisible() && record->isUcsIconAtUcsOrigin());
  EXPECT_TRUE(record->isGridSubdivisionRestricted());
  record->setGridConfinedToLimits(true);
  EXPECT_EQ(record->gridDisplay(), 2);
  record->setUpperRightCorner(QxGePoint2d{1.0, 1.0});
  EXPECT_EQ(voThrownCode([&] { record->setUpperRightCorner(QxGePoint2d{1.0000001, 0.5}); }), eInvalidInput);
  EXPECT_NO_THROW(record->setName(QxString(u"*Active")));
  EXPECT_EQ(voThrownCode([&] { record->setName(QxString(u"*Other")); }), eInvalidSymbolTableName);

  record->resetToDefaults(true);
  EXPECT_EQ(record->height(), 297.0);
  EXPECT_EQ(record->gridIncrement().x, 10.0);
  EXPECT_EQ(record->ambientLightColor().colorIndex(), 250);

  // The "*Active" record of a new metric drawing.
  QxSmartPtr<QxDbDatabase> metric = QxDbDatabase::createObject();
  metric->initialize(1);
  QxDbViewportTablePtr table = open<QxDbViewportTable>(metric->getViewportTableId(), QxDb::kForRead);
  QxDbViewportTableRecordPtr active = open<QxDbViewportTableRecord>(table->getActiveViewportId(), QxDb::kForRead);
  ASSERT_TRUE(active);
  EXPECT_EQ(active->height(), 297.0);
  EXPECT_EQ(active->snapIncrement().y, 10.0);
}

TEST_F(QxDbViewRecordsTest, ViewportRecordDxfForms)
{
  QxDbViewportTableRecordPtr record = addViewport(u"Vp");
  record->setUcsIconVisible(false);
  std::string text = dxfText(record.get());
  EXPECT_NE(text.find("AcDbViewportTableRecord\n2\nVp\n70\n0\n10\n0"), std::string::npos) << text;
  EXPECT_NE(text.find("\n74\n2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n60\n3\n61\n5\n"), std::string::npos) << text;
  EXPECT_EQ(dxfText(record.get(), 21).find("\n281\n"), std::string::npos);

  struct Case {
    const char* groups;
    double lowerX;
    double width;
  };
  const Case cases[] = {
      {"10\n0.5\n20\n0.5\n11\n0.5\n21\n1\n", 0.0, 17.756756755652958}, // corners out of order
      {"40\n10\n41\n2\n", 0.0, 20.0},                                    // width after the height
      {"41\n2\n40\n10\n", 0.0, 18.0},                                    // width before the height
      {"10\n0.25\n20\n0\n11\n1\n21\n1\n", 0.25, 17.756756755652958},
  };
  for (const Case& c : cases) {
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    rig.load(std::string("100\nAcDbSymbolTableRecord\n100\nAcDbViewportTableRecord\n2\nR\n") + c.groups + "0\nEOF\n");
    QxDbViewportTableRecordPtr read = QxDbViewportTableRecord::createObject();
    ASSERT_EQ(read->dxfInFields(rig.filer.get()), eOk) << c.groups;
    EXPECT_EQ(read->lowerLeftCorner().x, c.lowerX) << c.groups;
    EXPECT_EQ(read->upperRightCorner().y, 1.0) << c.groups;
    EXPECT_DOUBLE_EQ(read->width(), c.width) << c.groups;
  }

  // Group 74: three bits in the full form, two in R12.
  for (const bool r12 : {false, true}) {
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    rig.load(r12 ? "2\nR\n74\n7\n0\nEOF\n" : "100\nAcDbSymbolTableRecord\n100\nAcDbViewportTableRecord\n74\n7\n0\nEOF\n");
    QxDbViewportTableRecordPtr read = QxDbViewportTableRecord::createObject();
    ASSERT_EQ(r12 ? read->dxfInFields_R12(rig.filer.get()) : read->dxfInFields(rig.filer.get()), eOk);
    read->setName(QxString(u"R"));
    EXPECT_NE(dxfText(read.get()).find(r12 ? "\n74\n3\n" : "\n74\n7\n"), std::string::npos) << r12;
  }
}
