// The default contents of a new drawing and of a drawing read from an R12
// DWG or DXF file: handles in creation order, standard records and
// dictionaries, current styles, measurement defaults and the dates.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

class DefaultContentsTest : public VoStartedCoreTest {
protected:
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  // A new database set up with `measurement`; `version` > 0 sets it up
  // as a loader of a file of that version does (DXF or DWG).
  void make(int measurement, int version = 0, bool dxf = false)
  {
    db_ = QxDbDatabase::createObject();
    if (version > 0) {
      db_->dbImpl()->isLoading = true;
      db_->dbImpl()->isReadingDxf = dxf;
      db_->dbImpl()->fileVersion = version;
    }
    db_->initialize(measurement);
  }

  template <class T>
  QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject();
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }
  QxDbObjectId find(QxDbObjectId tableId, const char16_t* name)
  {
    return open<QxDbSymbolTable>(tableId)->getAt(QxString(name));
  }
  bool hasEntry(const char16_t* key) { return open<QxDbDictionary>(db_->getNamedObjectsDictionaryId())->has(QxString(key)); }
  static std::uint64_t handleOf(QxDbObjectId id) { return id.handle().value(); }

  QxSmartPtr<QxDbDatabase> db_;
};

TEST_F(DefaultContentsTest, NewDrawingObjectsTakeTheirUsualHandles)
{
  make(0);
  struct Case {
    QxDbObjectId id;
    std::uint64_t handle;
  };
  const Case cases[] = {
      {db_->getBlockTableId(), 1},      {db_->getLayerTableId(), 2},      {db_->getTextStyleTableId(), 3},
      {db_->getLinetypeTableId(), 5},   {db_->getViewTableId(), 6},       {db_->getUCSTableId(), 7},
      {db_->getRegAppTableId(), 9},     {db_->getDimStyleTableId(), 0xA}, {db_->getVXTableId(), 0xB},
      {db_->getNamedObjectsDictionaryId(), 0xC},
      {db_->getGroupDictionaryId(), 0xD}, {db_->getPlotStyleNameDictionaryId(), 0xE},
      {db_->getLayerZeroId(), 0x10},    {db_->getFirstTextStyleId(), 0x11}, {db_->getRegAppAcadId(), 0x12},
      {db_->getLinetypeByBlockId(), 0x14}, {db_->getLinetypeByLayerId(), 0x15},
      {db_->getLinetypeContinuousId(), 0x16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handleOf(c.id), c.handle);
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(4)).isNull());
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(0x13)).isNull());
  // "Normal" sits in the plot style names and is layer 0's plot style.
  const QxDbObjectId normal = open<QxDbDictionary>(db_->getPlotStyleNameDictionaryId())->getIdAt(QxString(u"Normal"));
  EXPECT_EQ(handleOf(normal), 0xFu);
  EXPECT_EQ(open<QxDbLayerTableRecord>(db_->getLayerZeroId())->plotStyleNameId(), normal);
  // ... and their default entry.
  EXPECT_EQ(open<QxDbDictionaryWithDefault>(db_->getPlotStyleNameDictionaryId())->defaultId(), normal);
}

TEST_F(DefaultContentsTest, NewDrawingHasItsStandardObjectsAndCurrentStyles)
{
  make(0);
  for (const char16_t* key : {u"ACAD_GROUP", u"ACAD_PLOTSTYLENAME", u"ACAD_MLINESTYLE", u"ACAD_PLOTSETTINGS",
                              u"ACAD_LAYOUT", u"ACAD_VISUALSTYLE", u"ACAD_MATERIAL", u"ACAD_SCALELIST"})
    EXPECT_TRUE(hasEntry(key)) << QxString(key).ansiText();
  EXPECT_FALSE(db_->getMaterialGlobalId().isNull());
  EXPECT_EQ(voText(open<QxDbLinetypeTableRecord>(db_->getLinetypeContinuousId())->comments()), u"Solid line");
  EXPECT_EQ(voText(open<QxDbTextStyleTableRecord>(db_->getFirstTextStyleId())->fileName()), u"txt");

  // Two paper spaces and model space.
  QxDbBlockTablePtr blocks = open<QxDbBlockTable>(db_->getBlockTableId());
  ASSERT_TRUE(blocks);
  EXPECT_FALSE(blocks->getModelSpaceId().isNull());
  EXPECT_FALSE(blocks->getPaperSpaceId().isNull());
  EXPECT_EQ(db_->getModelSpaceId(), blocks->getModelSpaceId());
  int records = 0;
  for (QxDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    ++records;
  EXPECT_EQ(records, 3);

  EXPECT_EQ(db_->getCLAYER(), db_->getLayerZeroId());
  EXPECT_EQ(db_->getTEXTSTYLE(), db_->getFirstTextStyleId());
  EXPECT_EQ(db_->getDIMTXSTY(), db_->getFirstTextStyleId());
  EXPECT_EQ(db_->getCELTYPE(), db_->getLinetypeByLayerId());
  EXPECT_EQ(db_->getDIMSTYLE(), db_->getFirstDimStyleId());
  EXPECT_EQ(open<QxDbDimStyleTableRecord>(db_->getDIMSTYLE())->dimVars().m_DIMTXSTY, db_->getFirstTextStyleId());

  // Dates: update one millisecond after creation; the timers at 1 ms.
  const QxTimeStamp created = db_->getTDUCREATE(), updated = db_->getTDUUPDATE();
  EXPECT_NE(created.julianDay(), 0u);
  EXPECT_EQ(updated.julianDay(), created.julianDay());
  EXPECT_EQ(updated.msecsPastMidnight(), created.msecsPastMidnight() + 1);
  for (const QxTimeStamp& timer : {db_->getTDINDWG(), db_->getTDUSRTIMER()}) {
    EXPECT_EQ(timer.julianDay(), 0u);
    EXPECT_EQ(timer.msecsPastMidnight(), 1u);
  }
  // Undo is recorded from now on.
  EXPECT_EQ(db_->dbImpl()->undoDisableCount.load(), 0);
}

TEST_F(DefaultContentsTest, MeasurementPicksStyleNamesAndSizes)
{
  struct Case {
    int measurement;
    const char16_t* dimStyle;
    double priorSize;
  };
  const Case cases[] = {{0, u"Standard", 0.2}, {1, u"ISO-25", 2.5}};
  for (const Case& c : cases) {
    make(c.measurement);
    EXPECT_EQ(voText(open<QxDbSymbolTableRecord>(db_->getDIMSTYLE())->getName()), c.dimStyle);
    EXPECT_DOUBLE_EQ(open<QxDbTextStyleTableRecord>(db_->getFirstTextStyleId())->priorSize(), c.priorSize);
    EXPECT_EQ(db_->getMEASUREMENT(), c.measurement);
  }
}

TEST_F(DefaultContentsTest, OldFilesGetOnlyWhatTheyDoNotBring)
{
  struct Case {
    bool dxf;
    bool standardRecords;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.dxf ? "DXF" : "DWG");
    make(0, 9, c.dxf);
    EXPECT_FALSE(db_->getNamedObjectsDictionaryId().isNull());
    for (const char16_t* key : {u"ACAD_GROUP", u"ACAD_PLOTSTYLENAME", u"ACAD_MLINESTYLE", u"ACAD_PLOTSETTINGS",
                                u"ACAD_LAYOUT"})
      EXPECT_TRUE(hasEntry(key));
    for (const char16_t* key : {u"ACAD_VISUALSTYLE", u"ACAD_MATERIAL", u"ACAD_SCALELIST"})
      EXPECT_FALSE(hasEntry(key));
    EXPECT_FALSE(db_->getLinetypeByBlockId().isNull());
    EXPECT_FALSE(db_->getLinetypeByLayerId().isNull());
    EXPECT_EQ(db_->getCELTYPE(), db_->getLinetypeByLayerId());
    // The spaces under their old names, no second paper space.
    EXPECT_FALSE(find(db_->getBlockTableId(), u"$MODEL_SPACE").isNull());
    EXPECT_FALSE(find(db_->getBlockTableId(), u"$PAPER_SPACE").isNull());
    EXPECT_TRUE(db_->getDIMSTYLE().isNull());
    EXPECT_TRUE(db_->getFirstDimStyleId().isNull());
    EXPECT_EQ(db_->getINSUNITS(), 0);

    EXPECT_EQ(db_->getLayerZeroId().isNull(), !c.standardRecords);
    EXPECT_EQ(db_->getLinetypeContinuousId().isNull(), !c.standardRecords);
    EXPECT_EQ(db_->getFirstTextStyleId().isNull(), !c.standardRecords);
    EXPECT_EQ(find(db_->getRegAppTableId(), u"ACAD").isNull(), !c.standardRecords);
    EXPECT_EQ(db_->getCLAYER(), db_->getLayerZeroId());
    EXPECT_EQ(db_->getTEXTSTYLE(), db_->getFirstTextStyleId());
    EXPECT_EQ(db_->getDIMTXSTY(), db_->getFirstTextStyleId());
  }
}

} // namespace
