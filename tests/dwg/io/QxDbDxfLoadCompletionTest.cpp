// What a DXF load does around and after the sections: the event reactors
// and the progress meter of a load (and of a write), the "*Active"
// viewport made from the header's view values, and the records that
// depend on an external reference finding its block.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// One log of what a load or write tells: the event reactors' notes and the
// progress meters' starts and stops (steps are counted apart).
class EventLog : public QxDbHostAppServices2 {
public:
  std::vector<std::string> log;
  int steps = 0;

  class Meter : public QxDbHostProgressMeter {
  public:
    explicit Meter(EventLog& host) : host_(host) {}
    void start(const QxString& text) override { host_.log.push_back(std::string("start ") + text.ansiText()); }
    void stop() override { host_.log.push_back("stop"); }
    void meterProgress() override { ++host_.steps; }

  private:
    EventLog& host_;
  };
  QxDbHostProgressMeter* newProgressMeter() override { return new Meter(*this); }
};

class EventListener : public QxRxEventReactor {
public:
  std::vector<std::string>* log = nullptr;
  void beginDxfIn(QxDbDatabase*) override { log->push_back("beginDxfIn"); }
  void abortDxfIn(QxDbDatabase*) override { log->push_back("abortDxfIn"); }
  void dxfInComplete(QxDbDatabase*) override { log->push_back("dxfInComplete"); }
  void beginDxfOut(QxDbDatabase*) override { log->push_back("beginDxfOut"); }
  void abortDxfOut(QxDbDatabase*) override { log->push_back("abortDxfOut"); }
  void dxfOutComplete(QxDbDatabase*) override { log->push_back("dxfOutComplete"); }
};

class QxDbDxfLoadCompletionTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    if (db_)
      db_->dbImpl()->hostServices = nullptr;
    VoDbIoModuleTest::TearDown();
  }

  // Reads `bytes` into a new database; the result code (-1: no error).
  int read(std::string bytes, QxDbHostAppServices* host = nullptr)
  {
    bytes_ = std::move(bytes);
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = host;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); });
  }

  static std::string fixture(const std::string& name) { return votest::readFile(votest::testDataPath("dxf/" + name)); }

  template <class T> static QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  // The records of the viewport table named "*Active".
  std::vector<QxDbViewportTableRecordPtr> activeViewports()
  {
    std::vector<QxDbViewportTableRecordPtr> found;
    QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(db_->getViewportTableId());
    if (!table)
      return found;
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
      QxDbViewportTableRecordPtr record = open<QxDbViewportTableRecord>(it->getRecordId());
      if (record && record->getName().compareNoCase(u"*Active") == 0)
        found.push_back(record);
    }
    return found;
  }

  QxDbObjectId recordOf(QxDbObjectId tableId, const char16_t* name)
  {
    QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(tableId);
    return table ? table->getAt(QxString(name)) : QxDbObjectId();
  }

  // For every layout: its name, whether its block names it back, and the
  // number of each viewport of the block by handle.
  std::map<std::string, std::pair<bool, std::map<std::string, int>>> layoutViewports()
  {
    std::map<std::string, std::pair<bool, std::map<std::string, int>>> found;
    QxSmartPtr<QxDbDictionary> layouts = open<QxDbDictionary>(db_->getLayoutDictionaryId());
    if (!layouts)
      return found;
    for (QxDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done(); it->next()) {
      QxSmartPtr<QxDbLayout> layout = open<QxDbLayout>(it->objectId());
      QxSmartPtr<QxDbBlockTableRecord> block = layout ? open<QxDbBlockTableRecord>(layout->getBlockTableRecordId()) : nullptr;
      if (!block)
        continue;
      auto& entry = found[it->name().ansiText()];
      entry.first = block->layoutId() == it->objectId();
      for (QxSmartPtr<QxDbObjectIterator> entities = block->newIterator(); !entities->done(); entities->step())
        if (QxSmartPtr<QxDbViewport> viewport = open<QxDbViewport>(entities->objectId()))
          entry.second[viewport->objectId().handle().toHexString().ansiText()] = viewport->number();
    }
    return found;
  }

  std::string bytes_;
};

// The header's view values of the cases below.
const std::string kViewValues = voDxfGroups({{9, "$VIEWCTR"},   {10, "12.5"},  {20, "-3.25"},  {9, "$VIEWSIZE"}, {40, "42.0"},
                                             {9, "$VIEWDIR"},   {10, "1.0"},   {20, "-1.0"},   {30, "1.0"},
                                             {9, "$SNAPMODE"},  {70, "1"},     {9, "$SNAPUNIT"}, {10, "0.25"}, {20, "0.75"},
                                             {9, "$SNAPBASE"},  {10, "2.0"},   {20, "3.0"},    {9, "$SNAPANG"},  {50, "30.0"},
                                             {9, "$SNAPSTYLE"}, {70, "1"},     {9, "$SNAPISOPAIR"}, {70, "2"},
                                             {9, "$GRIDMODE"},  {70, "1"},     {9, "$GRIDUNIT"}, {10, "5.0"},  {20, "6.0"},
                                             {9, "$FASTZOOM"},  {70, "0"}});

std::string headerWith(const char* version, const std::string& variables)
{
  return voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}}) + variables + voDxfGroups({{0, "ENDSEC"}});
}

const std::string kEof = voDxfGroups({{0, "EOF"}});

TEST_F(QxDbDxfLoadCompletionTest, AMissingActiveViewportTakesTheHeadersViewValues)
{
  // Without a VPORT table, release 12 and newer; and with an empty one.
  const std::string emptyViewports =
      voDxfGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "VPORT"}, {70, "0"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
  const std::pair<const char*, std::string> cases[] = {
      {"AC1009 without tables", headerWith("AC1009", kViewValues) + kEof},
      {"AC1015 without tables", headerWith("AC1015", kViewValues) + kEof},
      {"AC1009 with an empty VPORT table", headerWith("AC1009", kViewValues) + emptyViewports + kEof},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(file), -1);
    const std::vector<QxDbViewportTableRecordPtr> active = activeViewports();
    ASSERT_EQ(active.size(), 1u);
    const QxDbViewportTableRecord* v = active[0].get();
    EXPECT_EQ(v->centerPoint().x, 12.5);
    EXPECT_EQ(v->centerPoint().y, -3.25);
    EXPECT_EQ(v->height(), 42.0);
    EXPECT_GT(v->width(), 0.0);
    EXPECT_EQ(v->viewDirection().x, 1.0);
    EXPECT_EQ(v->viewDirection().y, -1.0);
    EXPECT_EQ(v->viewDirection().z, 1.0);
    EXPECT_TRUE(v->isSnapOn());
    EXPECT_EQ(v->snapIncrement().x, 0.25);
    EXPECT_EQ(v->snapIncrement().y, 0.75);
    EXPECT_EQ(v->snapBase().x, 2.0);
    EXPECT_EQ(v->snapBase().y, 3.0);
    EXPECT_NEAR(v->snapAngle(), M_PI / 6.0, 1e-12);
    EXPECT_TRUE(v->isIsoSnapStyle());
    EXPECT_EQ(v->snapIsoPair(), 2);
    EXPECT_TRUE(v->isGridOn());
    EXPECT_EQ(v->gridIncrement().x, 5.0);
    EXPECT_EQ(v->gridIncrement().y, 6.0);
    EXPECT_FALSE(v->fastZoom());
  }
}

TEST_F(QxDbDxfLoadCompletionTest, AHeaderWithOneViewValueKeepsTheOtherDefaults)
{
  ASSERT_EQ(read(headerWith("AC1015", voDxfGroups({{9, "$SNAPMODE"}, {70, "1"}})) + kEof), -1);
  const std::vector<QxDbViewportTableRecordPtr> active = activeViewports();
  ASSERT_EQ(active.size(), 1u);
  const QxDbViewportTableRecord* v = active[0].get();
  QxDbViewportTableRecordPtr defaults = QxDbViewportTableRecord::createObject();
  defaults->resetToDefaults(db_->dbImpl()->header.m_MEASUREMENT != 0);
  EXPECT_TRUE(v->isSnapOn());
  EXPECT_EQ(v->centerPoint().x, defaults->centerPoint().x);
  EXPECT_EQ(v->centerPoint().y, defaults->centerPoint().y);
  EXPECT_EQ(v->height(), defaults->height());
  EXPECT_EQ(v->width(), defaults->width());
  EXPECT_EQ(v->snapIncrement().x, defaults->snapIncrement().x);
  EXPECT_EQ(v->snapBase().x, defaults->snapBase().x);
  EXPECT_EQ(v->snapBase().y, defaults->snapBase().y);
  EXPECT_EQ(v->snapAngle(), defaults->snapAngle());
  EXPECT_EQ(v->isIsoSnapStyle(), defaults->isIsoSnapStyle());
  EXPECT_EQ(v->isGridOn(), defaults->isGridOn());
  EXPECT_EQ(v->gridIncrement().x, defaults->gridIncrement().x);
  EXPECT_EQ(v->gridIncrement().y, defaults->gridIncrement().y);
  EXPECT_EQ(v->fastZoom(), defaults->fastZoom());
}

TEST_F(QxDbDxfLoadCompletionTest, ActiveViewportValuesThatMakeNoViewKeepTheDefaults)
{
  // No view values at all; a zero height and a zero direction; snap
  // spacing of zero and an isometric plane out of range.
  const std::string broken = voDxfGroups({{9, "$VIEWCTR"},    {10, "1.0"},  {20, "2.0"},  {9, "$VIEWSIZE"}, {40, "0.0"},
                                          {9, "$VIEWDIR"},    {10, "0.0"},  {20, "0.0"},  {30, "0.0"},
                                          {9, "$SNAPUNIT"},   {10, "0.0"},  {20, "1.0"},  {9, "$SNAPISOPAIR"}, {70, "7"}});
  for (const std::string& variables : {std::string(), broken}) {
    ASSERT_EQ(read(headerWith("AC1015", variables) + kEof), -1);
    const std::vector<QxDbViewportTableRecordPtr> active = activeViewports();
    ASSERT_EQ(active.size(), 1u);
    const QxDbViewportTableRecord* v = active[0].get();
    EXPECT_EQ(v->height(), 9.0);
    EXPECT_GT(v->width(), 0.0);
    EXPECT_EQ(v->viewDirection().z, 1.0);
    EXPECT_EQ(v->snapIncrement().x, 0.5);
    EXPECT_EQ(v->snapIsoPair(), 0);
    if (!variables.empty()) {
      EXPECT_EQ(v->centerPoint().x, 1.0);
      EXPECT_EQ(v->centerPoint().y, 2.0);
    }
  }
}

TEST_F(QxDbDxfLoadCompletionTest, AnActiveViewportOfTheFileStays)
{
  // The ezdxf drawings bring their "*Active" record; the header's values
  // add no second one.
  for (const char* file : {"r12_ascii.dxf", "r2000_binary.dxf", "r2018_ascii.dxf"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(read(fixture(file)), -1);
    EXPECT_EQ(activeViewports().size(), 1u);
  }
}

TEST_F(QxDbDxfLoadCompletionTest, ALoadTellsReactorsAndMeterInOrder)
{
  QxStaticRxObject<EventLog> host;
  QxStaticRxObject<EventListener> listener;
  listener.log = &host.log;
  QxSmartPtr<QxRxEvent> events = qxRxEvent();
  ASSERT_TRUE(events);
  events->addReactor(&listener);

  const std::string file = fixture("r2000_ascii.dxf");
  ASSERT_EQ(read(file, &host), -1);
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"beginDxfIn", "start Loading .dxf file...", "stop", "dxfInComplete"}));
  // Whole percent of the file, at most once each.
  EXPECT_GE(host.steps, 90);
  EXPECT_LE(host.steps, 100);

  // Failures: an unknown version before any object is read, a file cut
  // short.
  const std::pair<std::string, int> failures[] = {{headerWith("AC1099", "") + kEof, eInvalidFileVersion},
                                                  {file.substr(0, file.size() / 2), eEndOfFile}};
  for (const auto& [bytes, code] : failures) {
    host.log.clear();
    host.steps = 0;
    EXPECT_EQ(read(bytes, &host), code);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"beginDxfIn", "start Loading .dxf file...", "stop", "abortDxfIn"}));
    if (code == eInvalidFileVersion) {
      EXPECT_EQ(host.steps, 0);
    }
  }

  // A write tells of its output the same way.
  ASSERT_EQ(read(file, &host), -1);
  host.log.clear();
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  EXPECT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, db_->dbImpl()->fileVersion, false, 16); }), -1);
  ASSERT_EQ(host.log.size(), 4u);
  EXPECT_EQ(host.log[0], "beginDxfOut");
  EXPECT_EQ(host.log[1].rfind("start Saving to", 0), 0u);
  EXPECT_EQ(host.log[2], "stop");
  EXPECT_EQ(host.log[3], "dxfOutComplete");
  events->removeReactor(&listener);
}

TEST_F(QxDbDxfLoadCompletionTest, DependentRecordsFindTheirExternalReference)
{
  // Block "XREF" is an external reference; layer and linetype records
  // flagged dependent (16) name it before their bar; "GONE|WALLS" names
  // a block the drawing does not have, "PLAIN" depends on nothing.
  const std::string file =
      headerWith("AC1009", "") +
      voDxfGroups({{0, "SECTION"}, {2, "TABLES"},
                   {0, "TABLE"},   {2, "LTYPE"},    {70, "1"},
                   {0, "LTYPE"},   {2, "XREF|DASHED"}, {70, "48"}, {3, "Dashed"}, {72, "65"}, {73, "0"}, {40, "0.0"},
                   {0, "ENDTAB"},
                   {0, "TABLE"},   {2, "LAYER"},    {70, "3"},
                   {0, "LAYER"},   {2, "XREF|WALLS"}, {70, "48"}, {62, "1"}, {6, "CONTINUOUS"},
                   {0, "LAYER"},   {2, "GONE|WALLS"}, {70, "16"}, {62, "2"}, {6, "CONTINUOUS"},
                   {0, "LAYER"},   {2, "PLAIN"},    {70, "0"},  {62, "3"}, {6, "CONTINUOUS"},
                   {0, "ENDTAB"},  {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "BLOCKS"},
                   {0, "BLOCK"},   {8, "0"},        {2, "XREF"}, {70, "4"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                   {3, "XREF"},    {1, "other.dwg"},
                   {0, "ENDBLK"},  {8, "0"},
                   {0, "ENDSEC"}}) +
      kEof;
  ASSERT_EQ(read(file), -1);
  const QxDbObjectId xref = recordOf(db_->getBlockTableId(), u"XREF");
  ASSERT_FALSE(xref.isNull());
  const struct {
    QxDbObjectId table;
    const char16_t* name;
    bool dependent;
    QxDbObjectId block;
  } cases[] = {
      {db_->getLayerTableId(), u"XREF|WALLS", true, xref},
      {db_->getLinetypeTableId(), u"XREF|DASHED", true, xref},
      {db_->getLayerTableId(), u"GONE|WALLS", true, QxDbObjectId()},
      {db_->getLayerTableId(), u"PLAIN", false, QxDbObjectId()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QxString(c.name).ansiText());
    QxSmartPtr<QxDbSymbolTableRecord> record = open<QxDbSymbolTableRecord>(recordOf(c.table, c.name));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->isDependent(), c.dependent);
    EXPECT_EQ(record->xrefBlockId(), c.block);
  }
}

TEST_F(QxDbDxfLoadCompletionTest, AFreshDrawingGetsTheStandardContentsTheFileLacks)
{
  // A release 12 file without tables, and a newer one whose tables are a
  // layer table alone (no block table): what the file brings stays, the
  // standard records, dictionaries, spaces and layouts are added.
  const std::string layersOnly =
      headerWith("AC1015", "") +
      voDxfGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {100, "AcDbSymbolTable"},
                   {70, "1"},      {0, "LAYER"},  {5, "10"},    {330, "2"},  {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbLayerTableRecord"}, {2, "Walls"}, {70, "0"},   {62, "1"}, {6, "Continuous"},
                   {0, "ENDTAB"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}) +
      kEof;
  const std::pair<const char*, std::string> cases[] = {{"AC1009", headerWith("AC1009", "") + kEof},
                                                       {"AC1015", layersOnly}};
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(file), -1);
    // Complete enough to be written and read back.
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, db_->dbImpl()->fileVersion, false, 16); }), -1);
    std::string written(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    out->getBytes(written.data(), static_cast<std::uint32_t>(written.size()));
    ASSERT_EQ(read(written), -1);
    EXPECT_EQ(db_->sourceFileKind(), 1);
    for (const char16_t* linetype : {u"ByBlock", u"ByLayer", u"Continuous"})
      EXPECT_FALSE(recordOf(db_->getLinetypeTableId(), linetype).isNull()) << QxString(linetype).ansiText();
    EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"0").isNull());
    EXPECT_FALSE(recordOf(db_->getTextStyleTableId(), u"Standard").isNull());
    EXPECT_FALSE(recordOf(db_->getRegAppTableId(), u"ACAD").isNull());
    EXPECT_EQ(activeViewports().size(), 1u);
    EXPECT_FALSE(db_->getModelSpaceId().isNull());
    EXPECT_FALSE(db_->getPaperSpaceId().isNull());
    EXPECT_FALSE(db_->getGroupDictionaryId().isNull());
    EXPECT_FALSE(db_->getMLineStyleDictionaryId().isNull());
  }
  EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"Walls").isNull());
  QxSmartPtr<QxDbDictionary> layouts = open<QxDbDictionary>(db_->getLayoutDictionaryId());
  ASSERT_TRUE(layouts);
  EXPECT_EQ(layouts->numEntries(), 2u);
}

TEST_F(QxDbDxfLoadCompletionTest, ANewerFileWithBlocksButNoLayersGetsTheTablesItLacks)
{
  // The block table and its spaces alone; the inserts name layers the
  // file never defines, and blocks it defines or not.
  for (const char* version : {"AC1012", "AC1014", "AC1015", "AC1018", "AC1032"}) {
    SCOPED_TRACE(version);
    const std::string file =
        headerWith(version, "") +
        voDxfGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {100, "AcDbSymbolTable"},
                     {70, "3"},
                     {0, "BLOCK_RECORD"}, {5, "1F"}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                     {100, "AcDbBlockTableRecord"}, {2, "*Model_Space"},
                     {0, "BLOCK_RECORD"}, {5, "1B"}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                     {100, "AcDbBlockTableRecord"}, {2, "*Paper_Space"},
                     {0, "BLOCK_RECORD"}, {5, "30"}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                     {100, "AcDbBlockTableRecord"}, {2, "MARK"},
                     {0, "ENDTAB"}, {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "BLOCKS"},
                     {0, "BLOCK"}, {5, "31"}, {330, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"},
                     {2, "MARK"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, "MARK"},
                     {0, "INSERT"}, {5, "50"}, {330, "30"}, {100, "AcDbEntity"}, {8, "Inner"},
                     {100, "AcDbBlockReference"}, {2, "ELSEWHERE"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"},
                     {0, "ENDBLK"}, {5, "32"}, {330, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"},
                     {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "ENTITIES"},
                     {0, "INSERT"}, {5, "40"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "Walls"}, {6, "Dashed"},
                     {100, "AcDbBlockReference"}, {2, "MARK"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"},
                     {0, "ENDSEC"}}) +
        kEof;
    QxStaticRxObject<VoWarningLog> host;
    ASSERT_EQ(read(file, &host), -1);
    EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"0").isNull());
    EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"Walls").isNull());
    EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"Inner").isNull());
    for (const char16_t* linetype : {u"ByBlock", u"ByLayer", u"Continuous"})
      EXPECT_FALSE(recordOf(db_->getLinetypeTableId(), linetype).isNull()) << QxString(linetype).ansiText();
    EXPECT_FALSE(recordOf(db_->getTextStyleTableId(), u"Standard").isNull());
    EXPECT_FALSE(recordOf(db_->getRegAppTableId(), u"ACAD").isNull());
    EXPECT_FALSE(db_->getDimStyleTableId().isNull());
    EXPECT_FALSE(db_->getViewTableId().isNull());
    EXPECT_FALSE(db_->getUCSTableId().isNull());
    EXPECT_EQ(activeViewports().size(), 1u);
    EXPECT_EQ(db_->getModelSpaceId().handle().value(), 0x1Fu);
    // The insert is where the file put it, on its layer.
    QxSmartPtr<QxDbEntity> insert = open<QxDbEntity>(db_->getObjectId(QxDbHandle(0x40), false));
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->ownerId(), db_->getModelSpaceId());
    EXPECT_EQ(insert->layerId(), recordOf(db_->getLayerTableId(), u"Walls"));
    // Complete enough to be written and read back.
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, db_->dbImpl()->fileVersion, false, 16); }), -1);
    std::string written(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    out->getBytes(written.data(), static_cast<std::uint32_t>(written.size()));
    ASSERT_EQ(read(written), -1);
    EXPECT_FALSE(recordOf(db_->getLayerTableId(), u"Walls").isNull());
  }
}

TEST_F(QxDbDxfLoadCompletionTest, AnEntityOwnedElsewhereGoesToModelSpaceWithAWarning)
{
  // The block reference of the ezdxf drawing names the block table as
  // its owner.
  std::string file = fixture("r2000_ascii.dxf");
  const std::string owned = "INSERT\n  5\n45\n330\n17\n";
  const std::size_t at = file.find(owned);
  ASSERT_NE(at, std::string::npos);
  file.replace(at, owned.size(), "INSERT\n  5\n45\n330\n1\n");
  QxStaticRxObject<VoWarningLog> host;
  ASSERT_EQ(read(file, &host), -1);
  const QxDbObjectId reference = db_->getObjectId(QxDbHandle(0x45), false);
  ASSERT_FALSE(reference.isNull());
  QxDbObjectPtr object = reference.openObject(QxDb::kForRead);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->ownerId(), db_->getModelSpaceId());
  EXPECT_NE(std::find(host.warnings.begin(), host.warnings.end(), "Invalid owner Object AcDbBlockReference(45)"),
            host.warnings.end());
}

TEST_F(QxDbDxfLoadCompletionTest, OwnerReferencesNameTheOwnerOfObjectsReadLater)
{
  // The root dictionary owns "MINE" and "THEIRS" through 350 groups; the
  // first xrecord has no owner group of its own, the second names
  // another owner, which stays.
  const std::string file =
      headerWith("AC1015", "") +
      voDxfGroups({{0, "SECTION"},   {2, "OBJECTS"},
                   {0, "DICTIONARY"}, {5, "C"},     {330, "0"}, {100, "AcDbDictionary"}, {281, "1"},
                   {3, "MINE"},      {350, "D"},    {3, "THEIRS"}, {350, "E"}, {3, "OTHER"}, {350, "F"},
                   {0, "XRECORD"},   {5, "D"},      {100, "AcDbXrecord"}, {280, "1"}, {1, "mine"},
                   {0, "XRECORD"},   {5, "E"},      {330, "F"}, {100, "AcDbXrecord"}, {280, "1"}, {1, "theirs"},
                   {0, "DICTIONARY"}, {5, "F"},     {330, "C"}, {100, "AcDbDictionary"}, {281, "1"},
                   {0, "ENDSEC"}}) +
      kEof;
  ASSERT_EQ(read(file), -1);
  const auto ownerOf = [&](std::uint64_t handle) {
    QxDbObjectPtr object = db_->getObjectId(QxDbHandle(handle), false).openObject(QxDb::kForRead);
    return object ? object->ownerId() : QxDbObjectId();
  };
  const QxDbObjectId root = db_->getObjectId(QxDbHandle(0xC), false);
  const QxDbObjectId other = db_->getObjectId(QxDbHandle(0xF), false);
  ASSERT_FALSE(root.isNull());
  EXPECT_EQ(ownerOf(0xD), root);
  EXPECT_EQ(ownerOf(0xE), other);
  EXPECT_EQ(ownerOf(0xF), root);
}

} // namespace

TEST_F(QxDbDxfLoadCompletionTest, LayoutsOfFilesBeforeAC1015FindTheirBlocksAndViewportsAgain)
{
  // Block records of those versions do not name their layout: the load
  // links each layout's block back to it, and the viewports of every
  // layout, the current one or another, keep their numbers.
  ASSERT_EQ(read(votest::readFile(votest::testDataPath("acadsharp/sample_AC1015_ascii.dxf"))), -1);
  const auto original = layoutViewports();
  ASSERT_GT(original.size(), 2u);
  std::size_t numbered = 0;
  for (const auto& [name, layout] : original)
    for (const auto& [handle, number] : layout.second)
      numbered += number > 0 ? 1 : 0;
  EXPECT_GT(numbered, 2u);
  for (int version : {19, 21}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(read(votest::readFile(votest::testDataPath("acadsharp/sample_AC1015_ascii.dxf"))), -1);
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, version, false, 16); }), -1);
    std::string written(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    out->getBytes(written.data(), static_cast<std::uint32_t>(written.size()));
    ASSERT_EQ(read(written), -1);
    const auto again = layoutViewports();
    EXPECT_EQ(again, original);
    for (const auto& [name, layout] : again)
      EXPECT_TRUE(layout.first) << name;
  }
}

// A release 13 or 14 file (hand-written: ezdxf writes neither) without
// layouts: it gets a paper-space layout whose viewports take the numbers
// of the file, and is written back unchanged in its own version.
TEST_F(QxDbDxfLoadCompletionTest, AFileBeforeAC1015WithoutLayoutsKeepsItsViewportNumbers)
{
  const auto viewport = [](const char* handle, const char* status, const char* number) {
    return voDxfGroups({{0, "VIEWPORT"}, {5, handle}, {330, "1B"}, {100, "AcDbEntity"}, {67, "1"}, {8, "0"},
                        {100, "AcDbViewport"}, {10, "5.0"}, {20, "4.0"}, {30, "0.0"}, {40, "10.0"}, {41, "8.0"},
                        {68, status}, {69, number}});
  };
  const auto block = [](const char* begin, const char* end, const char* owner, const char* name) {
    return voDxfGroups({{0, "BLOCK"}, {5, begin}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"},
                        {2, name}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, name}, {1, ""},
                        {0, "ENDBLK"}, {5, end}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}});
  };
  const std::string body =
      voDxfGroups({{9, "$HANDSEED"}, {5, "100"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"},
                   {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "1"},
                   {0, "LAYER"}, {5, "10"}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"},
                   {2, "0"}, {70, "0"}, {62, "7"}, {0, "ENDTAB"},
                   {0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "2"},
                   {0, "BLOCK_RECORD"}, {5, "1F"}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbBlockTableRecord"}, {2, "*Model_Space"},
                   {0, "BLOCK_RECORD"}, {5, "1B"}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbBlockTableRecord"}, {2, "*Paper_Space"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "BLOCKS"}}) +
      block("20", "21", "1F", "*Model_Space") + block("1C", "1D", "1B", "*Paper_Space") +
      voDxfGroups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + viewport("30", "1", "1") + viewport("31", "2", "2") +
      viewport("32", "0", "3") +
      voDxfGroups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {330, "0"},
                   {100, "AcDbDictionary"}, {0, "ENDSEC"}}) +
      kEof;
  for (const auto& [name, version] : {std::pair<const char*, int>{"AC1012", 19}, {"AC1014", 21}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, name}}) + body), -1);
    std::string previous;
    for (int generation = 1; generation <= 2; ++generation) {
      SCOPED_TRACE(generation);
      const auto layouts = layoutViewports();
      ASSERT_EQ(layouts.size(), 2u);
      for (const auto& [layout, entry] : layouts)
        EXPECT_TRUE(entry.first) << layout;
      const auto paper = layouts.find("Layout1");
      ASSERT_NE(paper, layouts.end());
      // The viewport switched off (68 0) is numbered -1 from then on.
      EXPECT_EQ(paper->second.second, (std::map<std::string, int>{{"30", 1}, {"31", 2}, {"32", -1}}));
      QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
      ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, version, false, 16); }), -1);
      std::string written(static_cast<std::size_t>(out->length()), '\0');
      out->seek(0, SeekFromStart);
      out->getBytes(written.data(), static_cast<std::uint32_t>(written.size()));
      if (generation == 2)
        EXPECT_TRUE(written == previous);
      previous = written;
      ASSERT_EQ(read(written), -1);
    }
  }
}
