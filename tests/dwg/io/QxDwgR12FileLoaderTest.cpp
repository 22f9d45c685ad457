// Release 12 drawings composed in test code and read through the database
// and the input/output module: header variables, tables, entity records,
// sequences and jumps, and damaged images that must fail cleanly.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "geometry/QxGeScale3d.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/io/QxDwgR12TestImage.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace r12test;
using namespace QxDwgR12;

namespace {

class QxDwgR12FileLoaderTest : public VoDbIoModuleTest {
protected:
  // Reads `bytes` into a new database; the result code (-1 when none).
  int read(std::string bytes, QxDbHostAppServices* host = nullptr)
  {
    bytes_ = std::move(bytes);
    db_ = QxDbDatabase::createObject();
    if (host)
      db_->dbImpl()->hostServices = host;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); });
  }

  QxDbObjectId recordId(QxDbObjectId tableId, const char16_t* name)
  {
    QxDbObjectPtr object = tableId.openObject();
    auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
    return table ? table->getAt(QxString(name)) : QxDbObjectId();
  }

  template <class T> QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject();
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  std::vector<QxDbObjectId> entitiesOf(QxDbObjectId blockId)
  {
    std::vector<QxDbObjectId> ids;
    if (QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId))
      for (const QxDbObjectId& id : block->entityIds())
        ids.push_back(id);
    return ids;
  }

  QxDbHeaderVars& header() { return db_->dbImpl()->header; }

  // An insert of block `block` at (x, y), X scale 2, with a handle.
  static EntityRecord insert(int block, double x, double y, std::uint8_t handleByte = 0)
  {
    EntityRecord r;
    r.kind = 14;
    r.options = 0x01;
    r.flags = handleByte ? kHasHandle : 0;
    r.body = (handleByte ? rc(2) + rc(0x07) + rc(handleByte) : std::string()) + rs(block) + point2(x, y) + rd(2.0);
    return r;
  }

  // The tables and block of a small drawing: layers 0 and WALL, a dashed
  // linetype, a style and the block DOOR holding only its begin and end.
  static Image smallDrawing()
  {
    Image image;
    image.tables[kLAYER] = {{0, "0", rs(7) + rs(0x7fff) + rs(0)}, {0, "WALL", rs(-3) + rs(0) + rs(0)}};
    image.tables[kLTYPE] = {{0, "DASHED", fixedText("Dashed __ __", 48) + rc('A') + rc(2) + rd(9.0) + rd(0.5) + rd(-0.25)}};
    image.tables[kSTYLE] = {{0, "STANDARD", rd(0.0) + rd(1.0) + rd(0.0) + rc(0) + rd(0.2) + fixedText("txt", 64) + fixedText("", 64)}};
    image.tables[kBLOCK] = {{0, "DOOR", rl(0x40000000)}};
    EntityRecord begin;
    begin.kind = 12;
    begin.body = point2(1.0, 2.0);
    EntityRecord end;
    end.kind = 13;
    image.blocks = image.encode(begin) + image.encode(end);
    image.headerPatches[0x132] = rd(2.5);            // LTSCALE
    image.headerPatches[0x05e] = point3(1.0, 2.0, 3.0); // INSBASE
    image.headerPatches[0x14a] = rs(1);              // CLAYER: WALL
    image.headerPatches[0x31d] = rs(0);              // CELTYPE: DASHED
    return image;
  }

  std::string bytes_;
};

TEST_F(QxDwgR12FileLoaderTest, ReadsHeaderTablesAndEntities)
{
  Image image = smallDrawing();
  image.entities = image.encode(insert(0, 5.0, 6.0, 0xa1));
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_EQ(db_->dbImpl()->fileVersion, 16);
  EXPECT_DOUBLE_EQ(header().m_LTSCALE, 2.5);
  EXPECT_EQ(header().m_INSBASE, QxGePoint3d(1.0, 2.0, 3.0));
  EXPECT_EQ(header().m_TREEDEPTH, 3020);

  const QxDbObjectId wall = recordId(db_->getLayerTableId(), u"WALL");
  ASSERT_FALSE(wall.isNull());
  EXPECT_EQ(header().m_CLAYER, wall);
  QxDbLayerTableRecordPtr layer = open<QxDbLayerTableRecord>(wall);
  EXPECT_TRUE(layer->isOff());
  EXPECT_EQ(layer->colorIndex(), 3);
  layer = nullptr;

  const QxDbObjectId dashed = recordId(db_->getLinetypeTableId(), u"DASHED");
  ASSERT_FALSE(dashed.isNull());
  EXPECT_EQ(header().m_CELTYPE, dashed);
  QxDbLinetypeTableRecordPtr linetype = open<QxDbLinetypeTableRecord>(dashed);
  EXPECT_EQ(linetype->numDashes(), 2);
  // With dashes the pattern is their length, not the stored value.
  EXPECT_DOUBLE_EQ(linetype->patternLength(), 0.75);
  linetype = nullptr;
  // The standard records the file lacks are made.
  EXPECT_FALSE(recordId(db_->getLinetypeTableId(), u"Continuous").isNull());
  EXPECT_FALSE(recordId(db_->getViewportTableId(), u"*Active").isNull());

  const QxDbObjectId door = recordId(db_->getBlockTableId(), u"DOOR");
  ASSERT_FALSE(door.isNull());
  QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(door);
  EXPECT_EQ(block->origin(), QxGePoint3d(1.0, 2.0, 0.0));
  block = nullptr;

  const std::vector<QxDbObjectId> model = entitiesOf(db_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  QxDbBlockReferencePtr reference = open<QxDbBlockReference>(model[0]);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->blockTableRecord(), door);
  EXPECT_EQ(reference->position(), QxGePoint3d(5.0, 6.0, 0.0));
  EXPECT_DOUBLE_EQ(reference->scaleFactors().sx, 2.0);
  EXPECT_DOUBLE_EQ(reference->scaleFactors().sy, 1.0);
  EXPECT_EQ(model[0].handle().value(), 0x7a1u);
}

TEST_F(QxDwgR12FileLoaderTest, VersionStringsAreChecked)
{
  struct Case {
    const char* version;
    int code;
  } cases[] = {{"AC1012", eBadDwgFile}, {"AC2.10", eUnsupportedEarlyDwgVersion}, {"XY1009", eBadDwgFile}};
  for (const Case& c : cases) {
    std::string bytes = std::string(c.version) + std::string(64, '\0');
    QxSmartPtr<QxDwgR12Loader> loader = QxDwgR12Loader::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    loader->setStream(stream.get());
    db_ = QxDbDatabase::createObject();
    EXPECT_EQ(voThrownCode([&] { loader->startDbLoading(db_.get()); }), c.code) << c.version;
    loader->attachDatabase(nullptr);
  }
}

TEST_F(QxDwgR12FileLoaderTest, HeaderCrcIsCheckedForRelease205)
{
  Image image = smallDrawing();
  image.headerCrcDamage = 0x1234;
  EXPECT_EQ(read(image.build()), eDwgCRCError);
  // Other writers' headers are not checked; VISRETAIN then keeps its default.
  image.release = 204;
  image.headerPatches[0x6bb] = rs(0);
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_TRUE(header().m_VISRETAIN);
}

TEST_F(QxDwgR12FileLoaderTest, OlderVersionsStopEarlierInTheHeader)
{
  Image image = smallDrawing();
  image.version = "AC1006";
  image.versionCode = 13;
  image.release = 100;
  image.tables[kAPPID] = {{0, "MYAPP", ""}};
  image.headerPatches[0x156] = rc(0);  // PSLTSCALE 0, but not read either way
  image.headerPatches[0x158] = rs(7);  // TREEDEPTH, not kept before AC1009
  image.headerPatches[0x3d5] = rs(17); // SPLINESEGS (from AC1004)
  image.headerPatches[0x52c] = rs(0);
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_FALSE(header().m_PSLTSCALE);
  EXPECT_EQ(header().m_TREEDEPTH, 3020);
  EXPECT_EQ(header().m_SPLINESEGS, 17);
  // The application table is not described before AC1007.
  EXPECT_TRUE(recordId(db_->getRegAppTableId(), u"MYAPP").isNull());
  EXPECT_FALSE(recordId(db_->getLayerTableId(), u"WALL").isNull());
}

TEST_F(QxDwgR12FileLoaderTest, LinetypeSpecialValuesOfCeltype)
{
  struct Case {
    int value;
    bool byBlock;
  } cases[] = {{32766, true}, {32767, false}};
  for (const Case& c : cases) {
    Image image = smallDrawing();
    image.headerPatches[0x31d] = rs(c.value);
    ASSERT_EQ(read(image.build()), -1);
    EXPECT_EQ(header().m_CELTYPE, c.byBlock ? db_->getLinetypeByBlockId() : db_->getLinetypeByLayerId()) << c.value;
  }
}

TEST_F(QxDwgR12FileLoaderTest, UnreferencedRecordsGoAfterLoading)
{
  Image image = smallDrawing();
  image.headerPatches[0x14a] = rs(0);
  image.tables[kLAYER].push_back({0x80, "SPARE", rs(5) + rs(0x7fff) + rs(0)});
  image.tables[kLAYER].push_back({0x80, "USED", rs(5) + rs(0x7fff) + rs(0)});
  // A line marks its layer used even while lines are not built.
  EntityRecord onUsed;
  onUsed.kind = 1;
  onUsed.layer = 3;
  onUsed.body = point3(0, 0, 0) + point3(1, 1, 0);
  image.entities = image.encode(onUsed);
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_TRUE(recordId(db_->getLayerTableId(), u"SPARE").isNull());
  const QxDbObjectId used = recordId(db_->getLayerTableId(), u"USED");
  ASSERT_FALSE(used.isNull());
  // Flag bit 7 forces colour 7.
  EXPECT_EQ(open<QxDbLayerTableRecord>(used)->colorIndex(), 7);
}

TEST_F(QxDwgR12FileLoaderTest, DuplicateNamesAreMadeUnique)
{
  Image image = smallDrawing();
  image.tables[kLAYER].push_back({0, "WALL", rs(2) + rs(0x7fff) + rs(0)});
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_FALSE(recordId(db_->getLayerTableId(), u"WALL").isNull());
  EXPECT_FALSE(recordId(db_->getLayerTableId(), u"WALL_2").isNull());
}

TEST_F(QxDwgR12FileLoaderTest, ErasedRecordsAndJumps)
{
  Image image = smallDrawing();
  EntityRecord erased = insert(0, 9.0, 9.0);
  erased.erased = true;
  // The list: an erased insert, an insert, a jump into the extra section,
  // where one more insert lies.
  image.extra = image.encode(insert(0, 3.0, 3.0));
  image.entities = image.encode(erased) + image.encode(insert(0, 1.0, 1.0)) + image.jump(0x80000000u);
  ASSERT_EQ(read(image.build()), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(db_->getModelSpaceId());
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(open<QxDbBlockReference>(model[1])->position(), QxGePoint3d(3.0, 3.0, 0.0));
}

TEST_F(QxDwgR12FileLoaderTest, AttributesFollowAnInsertUntilItsSequenceEnd)
{
  Image image = smallDrawing();
  EntityRecord withAttributes = insert(0, 1.0, 1.0);
  withAttributes.flags |= kInsertHasAttributes;
  EntityRecord attribute;
  attribute.kind = 16;
  attribute.body = point2(0, 0) + rd(1.0) + rs(1) + "A" + rs(3) + "TAG" + rc(0);
  EntityRecord seqend;
  seqend.kind = 17;
  seqend.body = rl(0);
  image.entities = image.encode(withAttributes) + image.encode(attribute) + image.encode(seqend) +
                   image.encode(insert(0, 2.0, 2.0));
  ASSERT_EQ(read(image.build()), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(db_->getModelSpaceId());
  ASSERT_EQ(model.size(), 2u);
  QxDbBlockReferencePtr first = open<QxDbBlockReference>(model[0]);
  EXPECT_TRUE(first->openSequenceEnd(QxDb::kForRead));
}

// A host that counts what its progress meters show.
class ProgressCountingServices : public QxDbHostAppServices2 {
public:
  std::vector<std::string> texts;
  int steps = 0;
  int stops = 0;
  class Meter : public QxDbHostProgressMeter {
  public:
    explicit Meter(ProgressCountingServices& host) : host_(host) {}
    void start(const QxString& text) override { host_.texts.push_back(text.ansiText()); }
    void stop() override { ++host_.stops; }
    void meterProgress() override { ++host_.steps; }

  private:
    ProgressCountingServices& host_;
  };
  QxDbHostProgressMeter* newProgressMeter() override { return new Meter(*this); }
};

TEST_F(QxDwgR12FileLoaderTest, TheLoadShowsItsProgress)
{
  Image image = smallDrawing();
  std::string entities;
  for (int i = 0; i < 40; ++i)
    entities += image.encode(insert(0, i, 0.0));
  image.entities = entities;
  QxStaticRxObject<ProgressCountingServices> host;
  ASSERT_EQ(read(image.build(), &host), -1);
  db_->dbImpl()->hostServices = nullptr;
  EXPECT_EQ(host.texts, std::vector<std::string>{"Loading .dwg file..."});
  EXPECT_GT(host.steps, 0);
  EXPECT_LE(host.steps, 101);
  EXPECT_EQ(host.stops, 1);
}

TEST_F(QxDwgR12FileLoaderTest, ExtendedDataCutInsideTheApplicationIndexIsRefused)
{
  // The block ends on the application's code byte, or one byte into its
  // index: nothing past the block is read and no data is attached.
  for (const std::string& cut : {rc(1), rc(1) + rc(1)}) {
    Image image = smallDrawing();
    image.tables[kAPPID] = {{0x80, "ACAD", ""}, {0x80, "MYAPP", ""}};
    EntityRecord tagged = insert(0, 1.0, 1.0);
    tagged.flags |= kHasExtraFlags;
    tagged.extraFlags = kHasXData;
    tagged.xdata = cut;
    image.entities = image.encode(tagged);
    if (read(image.build()) != -1)
      continue;
    for (const QxDbObjectId& id : entitiesOf(db_->getModelSpaceId()))
      EXPECT_FALSE(open<QxDbBlockReference>(id)->xData(QxString(u"MYAPP")));
  }
}

TEST_F(QxDwgR12FileLoaderTest, ExtendedDataGoesToTheEntityUnderItsApplication)
{
  Image image = smallDrawing();
  image.tables[kAPPID] = {{0x80, "ACAD", ""}, {0x80, "MYAPP", ""}, {0x80, "UNUSED", ""}};
  EntityRecord tagged = insert(0, 1.0, 1.0);
  tagged.flags |= kHasExtraFlags;
  tagged.extraFlags = kHasXData;
  tagged.xdata = rc(1) + rs(1) + rc(0) + rc(5) + "hello" + rc(70) + rs(42);
  // Data that does not start with an application is dropped.
  EntityRecord stray = insert(0, 2.0, 2.0);
  stray.flags |= kHasExtraFlags;
  stray.extraFlags = kHasXData;
  stray.xdata = rc(70) + rs(1);
  image.entities = image.encode(tagged) + image.encode(stray);
  ASSERT_EQ(read(image.build()), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(db_->getModelSpaceId());
  ASSERT_EQ(model.size(), 2u);
  QxDbBlockReferencePtr first = open<QxDbBlockReference>(model[0]);
  QxSmartPtr<QxResBuf> data = first->xData(QxString(u"MYAPP"));
  ASSERT_TRUE(data);
  EXPECT_EQ(voText(data->getString()), u"MYAPP");
  ASSERT_TRUE(data->next());
  EXPECT_EQ(voText(data->next()->getString()), u"hello");
  ASSERT_TRUE(data->next()->next());
  EXPECT_EQ(data->next()->next()->getInt16(), 42);
  EXPECT_FALSE(open<QxDbBlockReference>(model[1])->xData());
  // The application used keeps its record; the unused one goes.
  EXPECT_FALSE(recordId(db_->getRegAppTableId(), u"MYAPP").isNull());
  EXPECT_TRUE(recordId(db_->getRegAppTableId(), u"UNUSED").isNull());
}

TEST_F(QxDwgR12FileLoaderTest, TableRecordFields)
{
  Image image = smallDrawing();
  std::string fifteen;
  for (int i = 0; i < 15; ++i)
    fifteen += rd(0.1);
  image.tables[kLTYPE] = {{0, "LONG", fixedText("", 48) + rc('A') + rc(15) + rd(1.0) + fifteen},
                          {0, "EMPTY", fixedText("", 48) + rc('A') + rc(0) + rd(2.5)}};
  image.tables[kLAYER].push_back({0, "ZERO", rs(0) + rs(0x7fff) + rs(0)});
  image.tables[kLAYER].push_back({0, "BIG", rs(300) + rs(0x7fff) + rs(0)});
  // A shape file style has no big font field.
  image.tables[kSTYLE].push_back({1, "SHAPES", rd(0.0) + rd(1.0) + rd(0.0) + rc(0) + rd(0.2) + fixedText("ltypeshp", 64) + fixedText("big", 64)});
  std::string vport = point2(0, 0) + point2(1, 1) + point3(0, 0, 0) + point3(0, 0, 1) + rd(0) + rd(4.0) + point2(0, 0) +
                      rd(0.0) + rd(50) + rd(0) + rd(0) + rs(0) + rs(100) + rs(1) + rs(3) + rs(0) + rs(0) + rs(0) + rs(0) +
                      rd(0) + point2(0, 0) + point2(0.5, 0.5) + point2(1, 1);
  image.tables[kVPORT] = {{0, "*ACTIVE", vport}};
  ASSERT_EQ(read(image.build()), -1);

  QxDbLinetypeTableRecordPtr linetype = open<QxDbLinetypeTableRecord>(recordId(db_->getLinetypeTableId(), u"LONG"));
  EXPECT_EQ(linetype->numDashes(), 12);
  linetype = open<QxDbLinetypeTableRecord>(recordId(db_->getLinetypeTableId(), u"EMPTY"));
  EXPECT_DOUBLE_EQ(linetype->patternLength(), 2.5);
  linetype = nullptr;
  EXPECT_EQ(open<QxDbLayerTableRecord>(recordId(db_->getLayerTableId(), u"ZERO"))->colorIndex(), 7);
  EXPECT_EQ(open<QxDbLayerTableRecord>(recordId(db_->getLayerTableId(), u"BIG"))->colorIndex(), 7);
  // Shape files are listed without a name index.
  int shapeFiles = 0;
  QxDbObjectPtr styles = db_->getTextStyleTableId().openObject();
  for (QxSmartPtr<QxDbSymbolTableIterator> it = static_cast<QxDbSymbolTable*>(styles.get())->newIterator(); !it->done();
       it->step()) {
    QxDbTextStyleTableRecordPtr style = open<QxDbTextStyleTableRecord>(it->getRecordId());
    if (style && style->isShapeFile()) {
      ++shapeFiles;
      EXPECT_EQ(voText(style->fileName()), u"ltypeshp");
      EXPECT_TRUE(style->bigFontFileName().isEmpty());
    }
  }
  EXPECT_EQ(shapeFiles, 1);
  // A stored ratio of 0 gives a width equal to the height.
  QxSmartPtr<QxDbViewportTableRecord> active = open<QxDbViewportTableRecord>(recordId(db_->getViewportTableId(), u"*ACTIVE"));
  ASSERT_TRUE(active);
  EXPECT_DOUBLE_EQ(active->width(), 4.0);
}

TEST_F(QxDwgR12FileLoaderTest, ARelease10FileHasNoXrefIndexInRecordHeads)
{
  Image image = smallDrawing();
  image.version = "AC1006";
  image.versionCode = 13;
  image.release = 160;
  image.tables[kLAYER][1].fields = rs(4) + rs(0x7fff);
  ASSERT_EQ(read(image.build()), -1);
  EXPECT_EQ(open<QxDbLayerTableRecord>(recordId(db_->getLayerTableId(), u"WALL"))->colorIndex(), 4);
}

TEST_F(QxDwgR12FileLoaderTest, ViewportsFindTheirVxRecords)
{
  Image image = smallDrawing();
  EntityRecord viewport;
  viewport.kind = 24;
  viewport.flags = kHasExtraFlags;
  viewport.extraFlags = kHasPaperSpaceWord;
  viewport.body = rs(1) + point3(5, 5, 0) + rd(10.0) + rd(8.0) + rs(1);
  image.entities = image.encode(viewport);
  std::map<std::string, std::uint32_t> offsets;
  image.tables[kVX] = {{1, "", rl(0) + rs(0)}, {0, "", rl(0xffffffffu) + rs(0)}};
  image.build(&offsets);
  image.tables[kVX][0].fields = rl(offsets["entities"]) + rs(0);
  ASSERT_EQ(read(image.build()), -1);
  const std::vector<QxDbObjectId> paper = entitiesOf(db_->getPaperSpaceId());
  ASSERT_EQ(paper.size(), 1u);
  QxDbObjectPtr vxTable = db_->getVXTableId().openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(vxTable.get());
  ASSERT_TRUE(table);
  std::vector<QxDbObjectId> vxIds;
  for (QxSmartPtr<QxDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step())
    vxIds.push_back(it->getRecordId());
  vxTable = nullptr;
  ASSERT_EQ(vxIds.size(), 2u);
  QxSmartPtr<QxDbVXTableRecord> linked = open<QxDbVXTableRecord>(vxIds[0]);
  EXPECT_EQ(linked->viewportId(), paper[0]);
  EXPECT_EQ(voText(linked->getName()), u"1");
  EXPECT_TRUE(open<QxDbVXTableRecord>(vxIds[1])->viewportId().isNull());
}

TEST_F(QxDwgR12FileLoaderTest, DamagedRecordsFailWithTheirCodes)
{
  struct Case {
    const char* what;
    int kind;
    int lengthDelta;
    std::uint16_t crcDamage;
    int code;
  } cases[] = {
      {"illegal kind", 5, 0, 0, eIllegalEntityType},
      {"kind above 24", 30, 0, 0, eIllegalEntityType},
      {"length shorter than the fixed part", 14, -30, 0, eInvalidInput},
      {"body shorter than its fields", 14, -12, 0, eEndOfFile},
      {"record CRC", 14, 0, 0x0101, eDwgCRCError},
  };
  for (const Case& c : cases) {
    Image image = smallDrawing();
    EntityRecord r = insert(0, 1.0, 1.0);
    r.kind = c.kind;
    r.lengthDelta = c.lengthDelta;
    r.crcDamage = c.crcDamage;
    image.entities = image.encode(r);
    EXPECT_EQ(read(image.build()), c.code) << c.what;
  }
}

TEST_F(QxDwgR12FileLoaderTest, RecordIndexBeyondTheTableIsInvalid)
{
  Image image = smallDrawing();
  EntityRecord r = insert(0, 1.0, 1.0);
  r.layer = 9;
  image.entities = image.encode(r);
  EXPECT_EQ(read(image.build()), eInvalidIndex);
}

TEST_F(QxDwgR12FileLoaderTest, AnEmptyTableLendsTheDatabaseRecords)
{
  Image image = smallDrawing();
  image.tables[kLAYER].clear();
  image.headerPatches[0x14a] = rs(0);
  image.entities = image.encode(insert(0, 1.0, 1.0));
  ASSERT_EQ(read(image.build()), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(db_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
}

TEST_F(QxDwgR12FileLoaderTest, DamagedImagesFailCleanlyOrLoad)
{
  Image image = smallDrawing();
  EntityRecord withAttributes = insert(0, 1.0, 1.0, 0x33);
  withAttributes.flags |= kInsertHasAttributes;
  EntityRecord seqend;
  seqend.kind = 17;
  seqend.body = rl(0);
  image.extra = image.encode(insert(0, 3.0, 3.0));
  image.entities = image.encode(withAttributes) + image.encode(seqend) + image.jump(0x80000000u);
  const std::string good = image.build();
  ASSERT_EQ(read(good), -1);
  // Every cut and a flipped byte at many places: an error code or a
  // drawing, never a crash or a hang.
  for (std::size_t cut = 0; cut < good.size(); cut += 97)
    read(good.substr(0, cut));
  for (std::size_t at = 0; at < good.size(); at += 13) {
    std::string damaged = good;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
    read(damaged);
  }
}

} // namespace
