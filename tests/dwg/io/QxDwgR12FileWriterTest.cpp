// Release 12 drawings written by the writer and read back by the loader:
// header variables, tables, blocks with inserts, viewports and extended
// data; the file's sentinels and CRCs; and the writer's errors.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/core/QxDbViewParameters.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/entities/QxDbViewTableRecord.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR12Layout.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/io/QxDwgR12TestImage.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace QxDwgR12;

namespace {

std::uint16_t u16(const std::string& bytes, std::size_t at)
{
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}
std::uint32_t u32(const std::string& bytes, std::size_t at) { return u16(bytes, at) | std::uint32_t{u16(bytes, at + 2)} << 16; }

class QxDwgR12FileWriterTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    back_ = nullptr;
    if (db_)
      db_->dbImpl()->hostServices = nullptr;
    VoDbIoModuleTest::TearDown();
  }

  // A new drawing with the default contents.
  static QxSmartPtr<QxDbDatabase> newDrawing()
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->initialize(0);
    return db;
  }

  // `db` written through the module as an "AC1009" file; the result code
  // (-1 when none) goes to `code`.
  static std::string write(QxDbDatabase* db, int* code = nullptr, std::int32_t fileType = 0, std::int32_t version = 16)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    const int result = voThrownCode([&] { db->writeFile(out.get(), fileType, version, false, 16); });
    if (code)
      *code = result;
    else
      EXPECT_EQ(result, -1);
    std::string bytes(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    if (!bytes.empty())
      out->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
  }

  // Reads `bytes` into back_; the result code (-1 when none).
  int readBack(const std::string& bytes)
  {
    bytes_ = bytes;
    back_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    return voThrownCode([&] { back_->readFile(stream.get(), false, nullptr, QxString(), false); });
  }

  template <class T> static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  static QxDbObjectId recordId(QxDbObjectId tableId, const char16_t* name)
  {
    QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(tableId);
    return table ? table->getAt(QxString(name)) : QxDbObjectId();
  }

  static QxDbObjectId addRecord(QxDbObjectId tableId, QxDbSymbolTableRecord* record)
  {
    QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(tableId, QxDb::kForWrite);
    return table->add(record);
  }

  static std::vector<QxDbObjectId> entitiesOf(QxDbObjectId blockId)
  {
    std::vector<QxDbObjectId> ids;
    if (QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId))
      for (const QxDbObjectId& id : block->entityIds())
        ids.push_back(id);
    return ids;
  }

  // A new, empty block named `name` in db_.
  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(name));
    return addRecord(db_->getBlockTableId(), block.get());
  }

  static QxDbObjectId addEntity(QxDbObjectId blockId, QxDbEntity* entity)
  {
    QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
    return block->addEntity(entity);
  }

  QxDbHeaderVars& backHeader() { return back_->dbImpl()->header; }

  // A drawing with something in every table: layer WALL (off, colour 3,
  // linetype DASHED), a text style, a view, a UCS, an application, a
  // dimension style, the block DOOR with an insert of NOB inside, and in
  // model space an insert of DOOR carrying extended data.
  void buildDrawing()
  {
    db_ = newDrawing();
    QxDbHeaderVars& h = db_->dbImpl()->header;
    h.m_LTSCALE = 2.5;
    h.m_INSBASE = QxGePoint3d(1.0, 2.0, 3.0);
    h.m_ORTHOMODE = true;
    h.m_TEXTSIZE = 0.375;
    h.m_CECOLOR.setColorIndex(5);
    h.m_TDUCREATE.setJulian(2450000, 1234);
    h.m_USERI3 = 42;
    h.m_PLIMMAX = QxGePoint2d(420.0, 297.0);
    h.dimVars.m_DIMSCALE = 4.0;
    h.dimVars.m_DIMPOST = QxString(u"mm");
    h.dimVars.m_DIMTAD = 1;
    h.dimVars.m_DIMCLRD.setColorIndex(2);

    QxDbLinetypeTableRecordPtr dashed = QxDbLinetypeTableRecord::createObject();
    dashed->setName(QxString(u"DASHED"));
    dashed_ = addRecord(db_->getLinetypeTableId(), dashed.get());
    dashed->setComments(QxString(u"Dashed __ __"));
    dashed->setNumDashes(2);
    dashed->setDashLengthAt(0, 0.5);
    dashed->setDashLengthAt(1, -0.25);
    dashed->setPatternLength(0.75);
    dashed = nullptr;

    QxDbLayerTableRecordPtr wall = QxDbLayerTableRecord::createObject();
    wall->setName(QxString(u"WALL"));
    wall_ = addRecord(db_->getLayerTableId(), wall.get());
    wall->setColorIndex(3);
    wall->setIsOff(true);
    wall->setLinetypeObjectId(dashed_);
    wall = nullptr;
    h.m_CLAYER = wall_;
    h.m_CELTYPE = dashed_;

    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(u"NOTES"));
    addRecord(db_->getTextStyleTableId(), style.get());
    style->setFileName(QxString(u"romans"));
    style->setXScale(0.8);
    style->setTextSize(2.5);
    style = nullptr;

    QxDbViewTableRecordPtr view = QxDbViewTableRecord::createObject();
    view->setName(QxString(u"FRONT"));
    addRecord(db_->getViewTableId(), view.get());
    view->setHeight(12.0);
    view->setWidth(18.0);
    view->setCenterPoint(QxGePoint2d(4.0, 5.0));
    view = nullptr;

    QxDbUCSTableRecordPtr ucs = QxDbUCSTableRecord::createObject();
    ucs->setName(QxString(u"TILTED"));
    ucs_ = addRecord(db_->getUCSTableId(), ucs.get());
    QxDbUcsAxes axes;
    axes.origin = QxGePoint3d(1.0, 1.0, 0.0);
    axes.xAxis = QxGeVector3d(0.0, 1.0, 0.0);
    axes.yAxis = QxGeVector3d(-1.0, 0.0, 0.0);
    ucs->setAxes(axes);
    ucs = nullptr;
    h.m_UCSNAME = ucs_;

    db_->addRegAppIfMissing(QxString(u"MYAPP"));

    QxDbDimStyleTableRecordPtr dimStyle = QxDbDimStyleTableRecord::createObject();
    dimStyle->setName(QxString(u"ARCH"));
    addRecord(db_->getDimStyleTableId(), dimStyle.get());
    QxDbDimVars vars = dimStyle->dimVars();
    vars.m_DIMASZ = 0.125;
    vars.m_DIMSE1 = true;
    vars.m_DIMZIN = 3;
    vars.m_DIMAPOST = QxString(u"in");
    vars.m_DIMCLRT.setColorIndex(4);
    vars.m_DIMGAP = 0.05;
    dimStyle->setDimVars(vars);
    dimStyle = nullptr;

    nob_ = addBlock(u"NOB");
    QxDbBlockTableRecordPtr door = QxDbBlockTableRecord::createObject();
    door->setName(QxString(u"DOOR"));
    door_ = addRecord(db_->getBlockTableId(), door.get());
    door->setOrigin(QxGePoint3d(1.0, 2.0, 3.0));
    door = nullptr;

    QxDbBlockReferencePtr inner = QxDbBlockReference::createObject();
    inner->setBlockTableRecord(nob_);
    inner->setPosition(QxGePoint3d(0.5, 0.5, 0.0));
    addEntity(door_, inner.get());
    inner = nullptr;

    QxDbBlockReferencePtr outer = QxDbBlockReference::createObject();
    outer->setBlockTableRecord(door_);
    outer->setPosition(QxGePoint3d(5.0, 6.0, 7.0));
    outer->setScaleFactors(QxGeScale3d(2.0, 3.0, 4.0));
    outer->setRotation(0.5);
    outer_ = addEntity(db_->getModelSpaceId(), outer.get());
    outer->setLayer(wall_);
    outer->setColorIndex(1);
    QxSmartPtr<QxResBuf> app = QxResBuf::newRb(1001);
    app->setString(QxString(u"MYAPP"));
    QxSmartPtr<QxResBuf> text = QxResBuf::newRb(1000);
    text->setString(QxString(u"hinge left"));
    QxSmartPtr<QxResBuf> number = QxResBuf::newRb(1070);
    number->setInt16(42);
    QxSmartPtr<QxResBuf> layer = QxResBuf::newRb(1003);
    layer->setString(QxString(u"WALL"));
    app->setNext(text.get());
    text->setNext(number.get());
    number->setNext(layer.get());
    outer->setXData(app.get());
    outerHandle_ = outer->handle().value();
  }

  std::string bytes_;
  QxSmartPtr<QxDbDatabase> back_;
  QxDbObjectId wall_, dashed_, ucs_, nob_, door_, outer_;
  std::uint64_t outerHandle_ = 0;
};

TEST_F(QxDwgR12FileWriterTest, HeaderVariablesRoundTrip)
{
  buildDrawing();
  ASSERT_EQ(readBack(write(db_.get())), -1);
  EXPECT_EQ(back_->dbImpl()->fileVersion, 16);
  EXPECT_DOUBLE_EQ(backHeader().m_LTSCALE, 2.5);
  EXPECT_EQ(backHeader().m_INSBASE, QxGePoint3d(1.0, 2.0, 3.0));
  EXPECT_TRUE(backHeader().m_ORTHOMODE);
  EXPECT_DOUBLE_EQ(backHeader().m_TEXTSIZE, 0.375);
  EXPECT_EQ(backHeader().m_CECOLOR.colorIndex(), 5);
  EXPECT_EQ(backHeader().m_TDUCREATE.julianDay(), 2450000u);
  EXPECT_EQ(backHeader().m_TDUCREATE.msecsPastMidnight(), 1234u);
  EXPECT_EQ(backHeader().m_USERI3, 42);
  EXPECT_EQ(backHeader().m_PLIMMAX, QxGePoint2d(420.0, 297.0));
  EXPECT_DOUBLE_EQ(backHeader().dimVars.m_DIMSCALE, 4.0);
  EXPECT_EQ(backHeader().dimVars.m_DIMPOST, QxString(u"mm"));
  EXPECT_EQ(backHeader().dimVars.m_DIMTAD, 1);
  EXPECT_EQ(backHeader().dimVars.m_DIMCLRD.colorIndex(), 2);
  // Index variables come back as the records of the same names.
  EXPECT_EQ(backHeader().m_CLAYER, recordId(back_->getLayerTableId(), u"WALL"));
  EXPECT_EQ(backHeader().m_CELTYPE, recordId(back_->getLinetypeTableId(), u"DASHED"));
  EXPECT_EQ(backHeader().m_UCSNAME, recordId(back_->getUCSTableId(), u"TILTED"));
  EXPECT_TRUE(backHeader().m_PUCSNAME.isNull());
  // The handle seed is at least the database's next handle.
  const std::uint64_t seed = u32(bytes_, 0x4ee) | std::uint64_t{u32(bytes_, 0x4f2)} << 32;
  EXPECT_GE(seed, db_->handseed().value());
}

TEST_F(QxDwgR12FileWriterTest, EveryTableRoundTrips)
{
  buildDrawing();
  ASSERT_EQ(readBack(write(db_.get())), -1);

  QxDbLayerTableRecordPtr wall = open<QxDbLayerTableRecord>(recordId(back_->getLayerTableId(), u"WALL"));
  ASSERT_TRUE(wall);
  EXPECT_TRUE(wall->isOff());
  EXPECT_EQ(wall->colorIndex(), 3);
  EXPECT_EQ(wall->linetypeObjectId(), recordId(back_->getLinetypeTableId(), u"DASHED"));
  wall = nullptr;
  EXPECT_FALSE(recordId(back_->getLayerTableId(), u"0").isNull());

  QxDbLinetypeTableRecordPtr dashed = open<QxDbLinetypeTableRecord>(recordId(back_->getLinetypeTableId(), u"DASHED"));
  ASSERT_TRUE(dashed);
  EXPECT_EQ(dashed->comments(), QxString(u"Dashed __ __"));
  ASSERT_EQ(dashed->numDashes(), 2);
  EXPECT_DOUBLE_EQ(dashed->dashLengthAt(1), -0.25);
  EXPECT_DOUBLE_EQ(dashed->patternLength(), 0.75);
  dashed = nullptr;

  QxDbTextStyleTableRecordPtr style = open<QxDbTextStyleTableRecord>(recordId(back_->getTextStyleTableId(), u"NOTES"));
  ASSERT_TRUE(style);
  EXPECT_EQ(style->fileName(), QxString(u"romans"));
  EXPECT_DOUBLE_EQ(style->xScale(), 0.8);
  EXPECT_DOUBLE_EQ(style->textSize(), 2.5);
  style = nullptr;

  QxDbViewTableRecordPtr view = open<QxDbViewTableRecord>(recordId(back_->getViewTableId(), u"FRONT"));
  ASSERT_TRUE(view);
  EXPECT_DOUBLE_EQ(view->height(), 12.0);
  EXPECT_DOUBLE_EQ(view->width(), 18.0);
  EXPECT_EQ(view->centerPoint(), QxGePoint2d(4.0, 5.0));
  view = nullptr;

  QxDbUCSTableRecordPtr ucs = open<QxDbUCSTableRecord>(recordId(back_->getUCSTableId(), u"TILTED"));
  ASSERT_TRUE(ucs);
  EXPECT_EQ(ucs->axes().origin, QxGePoint3d(1.0, 1.0, 0.0));
  EXPECT_EQ(ucs->axes().xAxis, QxGeVector3d(0.0, 1.0, 0.0));
  ucs = nullptr;

  EXPECT_FALSE(recordId(back_->getRegAppTableId(), u"MYAPP").isNull());

  QxDbDimStyleTableRecordPtr arch = open<QxDbDimStyleTableRecord>(recordId(back_->getDimStyleTableId(), u"ARCH"));
  ASSERT_TRUE(arch);
  EXPECT_DOUBLE_EQ(arch->dimVars().m_DIMASZ, 0.125);
  EXPECT_TRUE(arch->dimVars().m_DIMSE1);
  EXPECT_EQ(arch->dimVars().m_DIMZIN, 3);
  EXPECT_EQ(arch->dimVars().m_DIMAPOST, QxString(u"in"));
  EXPECT_EQ(arch->dimVars().m_DIMCLRT.colorIndex(), 4);
  EXPECT_DOUBLE_EQ(arch->dimVars().m_DIMGAP, 0.05);
  arch = nullptr;

  // The spaces are not table records of the file, and the two special
  // linetypes are not either; the database still has them.
  EXPECT_FALSE(back_->getModelSpaceId().isNull());
  EXPECT_FALSE(back_->getLinetypeByLayerId().isNull());
  EXPECT_EQ(u16(bytes_, tableInfo(kBLOCK)->descriptorOffset), 45);
  EXPECT_EQ(u32(bytes_, tableInfo(kBLOCK)->descriptorOffset + 2), 2u);
}

TEST_F(QxDwgR12FileWriterTest, BlocksInsertsAndExtendedDataRoundTrip)
{
  buildDrawing();
  ASSERT_EQ(readBack(write(db_.get())), -1);
  const QxDbObjectId door = recordId(back_->getBlockTableId(), u"DOOR");
  const QxDbObjectId nob = recordId(back_->getBlockTableId(), u"NOB");
  ASSERT_FALSE(door.isNull());
  ASSERT_FALSE(nob.isNull());
  QxDbBlockTableRecordPtr block = open<QxDbBlockTableRecord>(door);
  EXPECT_EQ(block->origin(), QxGePoint3d(1.0, 2.0, 3.0));
  block = nullptr;

  const std::vector<QxDbObjectId> inside = entitiesOf(door);
  ASSERT_EQ(inside.size(), 1u);
  QxDbBlockReferencePtr inner = open<QxDbBlockReference>(inside[0]);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->blockTableRecord(), nob);
  EXPECT_EQ(inner->position(), QxGePoint3d(0.5, 0.5, 0.0));
  inner = nullptr;

  const std::vector<QxDbObjectId> model = entitiesOf(back_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].handle().value(), outerHandle_);
  QxDbBlockReferencePtr outer = open<QxDbBlockReference>(model[0]);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->blockTableRecord(), door);
  EXPECT_EQ(outer->position(), QxGePoint3d(5.0, 6.0, 7.0));
  EXPECT_EQ(outer->scaleFactors().sx, 2.0);
  EXPECT_EQ(outer->scaleFactors().sy, 3.0);
  EXPECT_EQ(outer->scaleFactors().sz, 4.0);
  EXPECT_DOUBLE_EQ(outer->rotation(), 0.5);
  EXPECT_EQ(outer->layerId(), recordId(back_->getLayerTableId(), u"WALL"));
  EXPECT_EQ(outer->colorIndex(), 1);

  QxSmartPtr<QxResBuf> xdata = outer->xData(QxString(u"MYAPP"));
  ASSERT_TRUE(xdata);
  const QxResBuf* rb = xdata.get();
  EXPECT_EQ(rb->restype(), 1001);
  rb = rb->next();
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->restype(), 1000);
  EXPECT_EQ(rb->getString(), QxString(u"hinge left"));
  rb = rb->next();
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->restype(), 1070);
  EXPECT_EQ(rb->getInt16(), 42);
  rb = rb->next();
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->restype(), 1003);
  // Layers travel as their table index and come back by name.
  EXPECT_EQ(rb->getString(), QxString(u"WALL"));
}

TEST_F(QxDwgR12FileWriterTest, InsertsUnderATiltedExtrusionKeepTheirWorldPosition)
{
  db_ = newDrawing();
  door_ = addBlock(u"DOOR");
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setBlockTableRecord(door_);
  reference->setNormal(QxGeVector3d(1.0, 0.0, 0.0));
  reference->setPosition(QxGePoint3d(3.0, 4.0, 5.0));
  addEntity(db_->getModelSpaceId(), reference.get());
  reference = nullptr;
  ASSERT_EQ(readBack(write(db_.get())), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(back_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  QxDbBlockReferencePtr back = open<QxDbBlockReference>(model[0]);
  EXPECT_EQ(back->normal(), QxGeVector3d(1.0, 0.0, 0.0));
  EXPECT_NEAR(back->position().x, 3.0, 1e-12);
  EXPECT_NEAR(back->position().y, 4.0, 1e-12);
  EXPECT_NEAR(back->position().z, 5.0, 1e-12);
}

// The first record of the entity section, split into its fields.
struct Record {
  int kind = 0;
  std::uint8_t flags = 0;
  std::uint16_t length = 0;
  std::string bytes;
};

Record firstEntity(const std::string& file)
{
  const std::uint32_t start = u32(file, kEntitiesStartOffset);
  Record r;
  r.kind = static_cast<std::uint8_t>(file[start]);
  r.flags = static_cast<std::uint8_t>(file[start + 1]);
  r.length = u16(file, start + 2);
  r.bytes = file.substr(start, r.length);
  return r;
}

TEST_F(QxDwgR12FileWriterTest, EntityRecordsCarryOnlyWhatDiffersFromTheDefaults)
{
  struct Case {
    const char* what;
    std::int16_t color;
    bool paperSpace;
    std::uint8_t flags;
    std::string commonTail; // after layer and options
  } cases[] = {
      {"by layer", 256, false, kHasHandle, ""},
      {"by block", 0, false, kHasHandle | kHasColor, std::string(1, '\0')},
      {"paper space", 256, true, kHasHandle | kHasExtraFlags, std::string(1, '\x04')},
  };
  for (const Case& c : cases) {
    db_ = newDrawing();
    door_ = addBlock(u"DOOR");
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setBlockTableRecord(door_);
    reference->setPosition(QxGePoint3d(1.0, 2.0, 0.0));
    QxDbHandle handle(0x1a2);
    db_->addObject(reference.get(), QxDbObjectId(), &handle);
    addEntity(c.paperSpace ? db_->getPaperSpaceId() : db_->getModelSpaceId(), reference.get());
    reference->setColorIndex(c.color);
    reference = nullptr;
    const Record r = firstEntity(write(db_.get()));
    EXPECT_EQ(r.kind, 14) << c.what;
    EXPECT_EQ(r.flags, c.flags) << c.what;
    // Layer 0, options 0 (scale 1, rotation 0, default extrusion).
    EXPECT_EQ(u16(r.bytes, 4), 0) << c.what;
    EXPECT_EQ(u16(r.bytes, 6), 0) << c.what;
    const std::string tail = r.bytes.substr(8);
    // The handle is its significant bytes, most significant first.
    const std::string handleBytes = std::string("\x02\x01\xa2", 3);
    const std::string paperWord = c.paperSpace ? std::string("\x01\x00", 2) : std::string();
    const std::string body = r12test::rs(0) + r12test::point2(1.0, 2.0);
    EXPECT_EQ(tail, c.commonTail + handleBytes + paperWord + body + tail.substr(tail.size() - 2)) << c.what;
  }
}

TEST_F(QxDwgR12FileWriterTest, EveryWrittenRecordNameComesBack)
{
  buildDrawing();
  ASSERT_EQ(readBack(write(db_.get())), -1);
  // Names of every table but VX (whose records have none). The layouts'
  // blocks are not records of the file; the spaces come back as the
  // database's own.
  for (int table = 1; table <= kTableCount; ++table) {
    if (table == kVX)
      continue;
    QxDbObjectId ids[2];
    for (int side = 0; side < 2; ++side) {
      QxDbDatabase* db = side == 0 ? db_.get() : back_.get();
      switch (table) {
#define QX_DWG_R12_TABLE(Number, Name, TableIdName, ...) \
  case Number:                                           \
    ids[side] = db->get##TableIdName##Id();              \
    break;
#include "dwg/io/QxDwgR12Tables.def"
#undef QX_DWG_R12_TABLE
      }
    }
    QxSmartPtr<QxDbSymbolTable> written = open<QxDbSymbolTable>(ids[0]);
    QxSmartPtr<QxDbSymbolTable> read = open<QxDbSymbolTable>(ids[1]);
    ASSERT_TRUE(written && read) << table;
    for (QxDbSymbolTableIteratorPtr it = written->newIterator(); !it->done(); it->step()) {
      QxSmartPtr<QxDbSymbolTableRecord> record = open<QxDbSymbolTableRecord>(it->getRecordId());
      if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(record.get()); block && block->isLayout())
        continue;
      EXPECT_FALSE(read->getAt(record->getName()).isNull()) << tableInfo(table)->name << " " << record->getName().ansiText();
    }
  }
}

TEST_F(QxDwgR12FileWriterTest, AnInsertWithASequenceEndOpensASequence)
{
  db_ = newDrawing();
  door_ = addBlock(u"DOOR");
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setBlockTableRecord(door_);
  const QxDbObjectId referenceId = addEntity(db_->getModelSpaceId(), reference.get());
  QxDbSequenceEndPtr end = QxDbSequenceEnd::createObject();
  db_->addObject(end.get(), referenceId);
  static_cast<QxDbBlockReferenceImpl*>(reference->impl())->setSequenceEndId(end->objectId());
  end = nullptr;
  reference = nullptr;

  const std::string file = write(db_.get());
  const Record insert = firstEntity(file);
  EXPECT_EQ(insert.flags & kInsertHasAttributes, kInsertHasAttributes);
  // The sequence end follows and names the record that opened it.
  const std::uint32_t insertAt = u32(file, kEntitiesStartOffset);
  const std::uint32_t endAt = insertAt + insert.length;
  EXPECT_EQ(static_cast<std::uint8_t>(file[endAt]), 17);
  const std::uint16_t endLength = u16(file, endAt + 2);
  EXPECT_EQ(u32(file, endAt + endLength - 6), insertAt);

  ASSERT_EQ(readBack(file), -1);
  const std::vector<QxDbObjectId> model = entitiesOf(back_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  QxDbBlockReferencePtr back = open<QxDbBlockReference>(model[0]);
  EXPECT_TRUE(back->openSequenceEnd(QxDb::kForRead));
}

TEST_F(QxDwgR12FileWriterTest, SentinelsAndCrcsAreInPlace)
{
  buildDrawing();
  const std::string file = write(db_.get());
  ASSERT_GE(file.size(), static_cast<std::size_t>(kHeaderSize));
  EXPECT_EQ(file.substr(0, 6), "AC1009");
  EXPECT_EQ(u16(file, kReleaseCodeOffset), 205);
  EXPECT_EQ(u16(file, kHeaderCrcOffset), qxCrc16(0, file.data(), kHeaderCrcOffset) ^ kHeaderCrcMask);

  const std::uint32_t entities = u32(file, kEntitiesStartOffset);
  const std::uint32_t entitiesEnd = u32(file, kEntitiesStartOffset + 4);
  EXPECT_EQ(std::memcmp(file.data() + entities - 16, kEntitiesStartSentinel, 16), 0);
  EXPECT_EQ(std::memcmp(file.data() + entitiesEnd, kEntitiesEndSentinel, 32), 0);
  // Every entity record checks out with the record seed.
  for (std::uint32_t at = entities; at < entitiesEnd;) {
    const std::uint16_t length = u16(file, at + 2);
    ASSERT_GT(length, 6);
    EXPECT_EQ(qxCrc16(kEntityCrcSeed, file.data() + at, length), 0) << at;
    at += length;
  }
  // Each table's records follow its sentinel, each closed by its CRC.
  for (int table = 1; table <= kTableCount; ++table) {
    const TableInfo* info = tableInfo(table);
    const std::uint32_t address = u32(file, info->descriptorOffset + 6);
    EXPECT_EQ(std::memcmp(file.data() + address - 32, info->sentinel, 32), 0) << info->name;
    const std::uint32_t count = u32(file, info->descriptorOffset + 2);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = address + i * static_cast<std::size_t>(info->recordSize);
      EXPECT_EQ(u16(file, at + info->recordSize - 2), qxCrc16(0, file.data() + at, info->recordSize - 2) ^ info->crcMask)
          << info->name << " " << i;
    }
  }
  // The second header repeats the sections and the descriptors.
  const std::size_t second = file.find(std::string(reinterpret_cast<const char*>(kSecondHeaderSentinel), 64));
  ASSERT_NE(second, std::string::npos);
  const std::size_t s = second + 64;
  EXPECT_EQ(u32(file, s + 4), entities);
  EXPECT_EQ(u32(file, s + 8), entitiesEnd);
  EXPECT_EQ(u32(file, s + 12), u32(file, kEntitiesStartOffset + 8));
  EXPECT_EQ(u16(file, s + 30), kTableCount);
  for (int i = 0; i < kTableCount; ++i) {
    const std::size_t entry = s + 32 + i * 10;
    const TableInfo* info = tableInfo(secondHeaderTable(u16(file, entry)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->number, i + 1);
    EXPECT_EQ(u16(file, entry + 2), info->recordSize);
    EXPECT_EQ(u16(file, entry + 4), u32(file, info->descriptorOffset + 2));
    EXPECT_EQ(u32(file, entry + 6), u32(file, info->descriptorOffset + 6));
  }
  const std::size_t crcAt = s + 32 + kTableCount * 10 + 4;
  EXPECT_EQ(u16(file, crcAt), qxCrc16(0, file.data() + s, crcAt - s) ^ kSecondHeaderCrcMask);
  EXPECT_EQ(std::memcmp(file.data() + crcAt + 2, kSecondHeaderEndSentinel, 16), 0);
}

// An audit that counts the errors recovery reports.
class CountingAudit : public QxDbAuditInfo {
public:
  int errors = 0;
  using QxDbAuditInfo::printError;
  void printError(const QxString&, const QxString&, const QxString&, const QxString&) override { ++errors; }
};

TEST_F(QxDwgR12FileWriterTest, RecoveryFindsTheEntitiesThroughTheSecondHeader)
{
  buildDrawing();
  const std::string file = write(db_.get());
  // Intact: nothing to report. With the header's section addresses gone,
  // the second header still gives them.
  for (bool damaged : {false, true}) {
    std::string bytes = file;
    if (damaged)
      std::memset(bytes.data() + kEntitiesStartOffset, 0, 12);
    CountingAudit audit;
    back_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    ASSERT_EQ(voThrownCode([&] { back_->readFile(stream.get(), false, &audit, QxString(), false); }), -1) << damaged;
    if (!damaged)
      EXPECT_EQ(audit.errors, 0);
    const std::vector<QxDbObjectId> model = entitiesOf(back_->getModelSpaceId());
    ASSERT_EQ(model.size(), 1u) << damaged;
    EXPECT_EQ(model[0].handle().value(), outerHandle_) << damaged;
    back_ = nullptr;
  }
}

TEST_F(QxDwgR12FileWriterTest, LongTextsAreCutWithOneWarning)
{
  db_ = newDrawing();
  QxStaticRxObject<VoWarningLog> host;
  db_->dbImpl()->hostServices = &host;
  db_->dbImpl()->header.m_MENUNAME = QxString(u"abcdefghijklmnopqrst");
  db_->dbImpl()->header.dimVars.m_DIMPOST = QxString(u"0123456789abcdefXYZ");
  const std::string file = write(db_.get());
  // MENU: 15 characters, then the rest with zero padding.
  EXPECT_EQ(file.substr(0x194, 15), "abcdefghijklmno");
  EXPECT_EQ(file.substr(0x1fc, 45), std::string("pqrst") + std::string(40, '\0'));
  EXPECT_EQ(file.substr(0x3a5, 16), "0123456789abcdef");
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "String too long");
  db_->dbImpl()->hostServices = nullptr;
  ASSERT_EQ(readBack(file), -1);
  EXPECT_EQ(backHeader().m_MENUNAME, QxString(u"abcdefghijklmnopqrst"));
}

TEST_F(QxDwgR12FileWriterTest, RecordIndicesFailForRecordsNotWritten)
{
  buildDrawing();
  QxSmartPtr<QxDwgR12FileWriter> writer = QxDwgR12FileWriter::createObject();
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  writer->writeFile(out.get(), db_.get());
  EXPECT_EQ(writer->recordIndexOf(kLAYER, wall_), 1);
  struct Case {
    int table;
    QxDbObjectId id;
  } cases[] = {{kLAYER, QxDbObjectId()}, {kBLOCK, db_->getModelSpaceId()}, {kLTYPE, db_->getLinetypeByLayerId()},
               {kLAYER, dashed_}, {11, wall_}, {0, wall_}};
  for (const Case& c : cases)
    EXPECT_EQ(voThrownCode([&] { writer->recordIndexOf(c.table, c.id); }), eInvalidIndex) << c.table;
  writer->attachDatabase(nullptr);
}

TEST_F(QxDwgR12FileWriterTest, OtherVersionsAndTypesAreNotWritten)
{
  db_ = newDrawing();
  struct Case {
    std::int32_t fileType;
    std::int32_t version;
  } cases[] = {{0, 33}, {0, 15}, {3, 16}};
  for (const Case& c : cases) {
    int code = 0;
    write(db_.get(), &code, c.fileType, c.version);
    EXPECT_EQ(code, eNotImplementedYet) << c.fileType << " " << c.version;
  }
}

TEST_F(QxDwgR12FileWriterTest, ViewportsKeepTheirVxRecords)
{
  db_ = newDrawing();
  QxDbViewportPtr viewport = QxDbViewport::createObject();
  const QxDbObjectId viewportId = addEntity(db_->getPaperSpaceId(), viewport.get());
  viewport->setCenterPoint(QxGePoint3d(10.0, 20.0, 0.0));
  viewport->setWidth(30.0);
  viewport->setHeight(15.0);
  viewport = nullptr;
  QxSmartPtr<QxDbVXTableRecord> vx = qxDbCreateBuiltIn<QxDbVXTableRecord>(71, "AcDbVXTableRecord");
  addRecord(db_->getVXTableId(), vx.get());
  vx->setViewportId(viewportId);
  vx = nullptr;

  const std::string file = write(db_.get());
  ASSERT_EQ(readBack(file), -1);
  const std::vector<QxDbObjectId> paper = entitiesOf(back_->getPaperSpaceId());
  ASSERT_EQ(paper.size(), 1u);
  QxDbViewportPtr back = open<QxDbViewport>(paper[0]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->centerPoint(), QxGePoint3d(10.0, 20.0, 0.0));
  EXPECT_DOUBLE_EQ(back->width(), 30.0);
  EXPECT_DOUBLE_EQ(back->height(), 15.0);
  bool linked = false;
  QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(back_->getVXTableId());
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    if (QxSmartPtr<QxDbVXTableRecord> record = open<QxDbVXTableRecord>(it->getRecordId()))
      linked = linked || record->viewportId() == paper[0];
  EXPECT_TRUE(linked);
  // The first viewport written is the active one.
  EXPECT_EQ(u16(file, 0x635), 1);
}

TEST_F(QxDwgR12FileWriterTest, ALoadedImageWritesBackTheSame)
{
  using namespace r12test;
  Image image;
  image.tables[kLAYER] = {{0, "0", rs(7) + rs(0x7fff) + rs(0)}, {0, "WALL", rs(-3) + rs(0) + rs(0)}};
  image.tables[kLTYPE] = {{0, "DASHED", fixedText("Dashed", 48) + rc('A') + rc(2) + rd(9.0) + rd(0.5) + rd(-0.25)}};
  image.tables[kBLOCK] = {{0, "DOOR", rl(0x40000000)}};
  EntityRecord begin;
  begin.kind = 12;
  begin.body = point2(1.0, 2.0);
  EntityRecord end;
  end.kind = 13;
  image.blocks = image.encode(begin) + image.encode(end);
  EntityRecord insert;
  insert.kind = 14;
  insert.options = 0x01;
  insert.layer = 1;
  insert.flags = kHasHandle;
  insert.body = rc(2) + rc(0x07) + rc(0xa1) + rs(0) + point2(5.0, 6.0) + rd(2.0);
  image.entities = image.encode(insert);
  image.headerPatches[0x132] = rd(2.5);
  image.headerPatches[0x14a] = rs(1);
  const std::string original = image.build();

  db_ = QxDbDatabase::createObject();
  QxStreamBufPtr stream = QxFlatMemStream::create(const_cast<char*>(original.data()), original.size());
  ASSERT_EQ(voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); }), -1);
  ASSERT_EQ(readBack(write(db_.get())), -1);
  EXPECT_DOUBLE_EQ(backHeader().m_LTSCALE, 2.5);
  const QxDbObjectId wall = recordId(back_->getLayerTableId(), u"WALL");
  EXPECT_EQ(backHeader().m_CLAYER, wall);
  QxDbLinetypeTableRecordPtr dashed = open<QxDbLinetypeTableRecord>(recordId(back_->getLinetypeTableId(), u"DASHED"));
  ASSERT_TRUE(dashed);
  EXPECT_EQ(dashed->numDashes(), 2);
  dashed = nullptr;
  const QxDbObjectId door = recordId(back_->getBlockTableId(), u"DOOR");
  QxDbBlockTableRecordPtr block = open<QxDbBlockTableRecord>(door);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->origin(), QxGePoint3d(1.0, 2.0, 0.0));
  block = nullptr;
  const std::vector<QxDbObjectId> model = entitiesOf(back_->getModelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].handle().value(), 0x7a1u);
  QxDbBlockReferencePtr reference = open<QxDbBlockReference>(model[0]);
  EXPECT_EQ(reference->blockTableRecord(), door);
  EXPECT_EQ(reference->layerId(), wall);
  EXPECT_EQ(reference->position(), QxGePoint3d(5.0, 6.0, 0.0));
  EXPECT_DOUBLE_EQ(reference->scaleFactors().sx, 2.0);
}

} // namespace

namespace {

// Real drawings of later releases saved as release 12 files: everything
// the kit can represent in such a file reads back.
class QxDwgR12FileWriterSampleTest : public QxDwgR12FileWriterTest, public testing::WithParamInterface<const char*> {};

TEST_P(QxDwgR12FileWriterSampleTest, SavesAsRelease12AndReadsBack)
{
  std::string original = votest::readFile(votest::testDataPath(std::string("acadsharp/") + GetParam()));
  ASSERT_FALSE(original.empty());
  db_ = QxDbDatabase::createObject();
  QxStreamBufPtr stream = QxFlatMemStream::create(original.data(), original.size());
  ASSERT_EQ(voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); }), -1);
  ASSERT_EQ(readBack(write(db_.get())), -1);
  // Every layer and every plain block comes back, and model space holds as
  // many inserts as before.
  for (QxDbObjectId (QxDbDatabase::*tableOf)() const : {&QxDbDatabase::getLayerTableId, &QxDbDatabase::getBlockTableId}) {
    QxSmartPtr<QxDbSymbolTable> written = open<QxDbSymbolTable>((db_.get()->*tableOf)());
    QxSmartPtr<QxDbSymbolTable> read = open<QxDbSymbolTable>((back_.get()->*tableOf)());
    for (QxDbSymbolTableIteratorPtr it = written->newIterator(); !it->done(); it->step()) {
      QxSmartPtr<QxDbSymbolTableRecord> record = open<QxDbSymbolTableRecord>(it->getRecordId());
      auto* block = dynamic_cast<QxDbBlockTableRecord*>(record.get());
      // Spaces, layouts and anonymous blocks do not keep their names.
      if (block && record->getName().c_str()[0] == u'*')
        continue;
      EXPECT_FALSE(read->getAt(record->getName()).isNull()) << record->getName().ansiText();
    }
  }
  auto insertsIn = [this](QxDbDatabase* db) {
    int count = 0;
    for (const QxDbObjectId& id : entitiesOf(db->getModelSpaceId()))
      count += open<QxDbBlockReference>(id) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(insertsIn(back_.get()), insertsIn(db_.get()));
}

INSTANTIATE_TEST_SUITE_P(Samples, QxDwgR12FileWriterSampleTest,
                         testing::Values("sample_AC1014.dwg", "sample_AC1018.dwg", "sample_AC1032.dwg"));

} // namespace
