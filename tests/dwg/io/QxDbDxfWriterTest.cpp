// The DXF writer: which sections, tables and blocks each version gets, in
// both encodings; the CLASS records; the preview image; the OBJECTS section
// (each owned object once, even through an ownership cycle); the save
// dispatch; and files an independent reader (ezdxf) audits clean.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVersions[] = {16, 19, 21, 23, 25, 27, 29, 31, 33};

// One group as read back: its code, and its value as text (strings, names
// and handles), as a number (integers) or as a byte count (binary chunks).
struct Group {
  int code = 0;
  std::string text;
  std::int64_t number = 0;
};

// A handle as the files write it: upper-case hex digits.
std::string hexText(const QxDbHandle& handle)
{
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle.value()));
  return text;
}

// Reads every group of a written file with the kit's own filers.
std::vector<Group> groupsOf(const std::string& bytes, bool binary, int version)
{
  QxStaticRxObject<VoTestController> controller;
  controller.setVersion(version);
  std::size_t start = 0;
  std::unique_ptr<QxDbCommonDxfFilerImpl> filer;
  if (binary) {
    auto b = std::make_unique<QxDbBinaryDxfFilerImpl>();
    b->setCodeWidth(qxBinaryDxfCodeWidth(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    filer = std::move(b);
    start = kQxBinaryDxfSentinelLength;
  } else {
    filer = std::make_unique<QxDbAsciiDxfFilerImpl>();
  }
  QxStreamBufPtr stream = QxFlatMemStream::create(const_cast<char*>(bytes.data()), bytes.size());
  controller.setStream(stream.get());
  filer->setController(&controller);
  filer->seek(std::int64_t(start), kQxSeekFromStart);
  std::vector<Group> groups;
  for (;;) {
    Group g;
    g.code = filer->nextItem();
    switch (qxDxfCodeType(g.code)) {
    case kDxfName:
    case kDxfString:
    case kDxfLayerName:
      g.text = filer->readString().ansiText();
      break;
    case kDxfHandle:
    case kDxfObjectId:
    case kDxfSoftPointerId:
    case kDxfHardPointerId:
    case kDxfSoftOwnershipId:
    case kDxfHardOwnershipId:
      g.text = hexText(filer->readHandle());
      break;
    case kDxfBool:
    case kDxfInt8:
    case kDxfInt16:
    case kDxfInt32:
      g.number = filer->readInt32();
      break;
    case kDxfInt64:
      g.number = filer->readInt64();
      break;
    case kDxfBinaryChunk: {
      QxBinaryData chunk;
      filer->readBinaryChunk(chunk);
      g.number = chunk.length();
      break;
    }
    default:
      filer->readDouble();
      break;
    }
    groups.push_back(g);
    if (g.code == 0 && g.text == "EOF")
      break;
  }
  filer->setController(nullptr);
  return groups;
}

// The groups of one section, without its SECTION/name and ENDSEC groups;
// empty when the file has no such section.
std::vector<Group> sectionOf(const std::vector<Group>& groups, const std::string& name)
{
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].code == 0 && groups[i].text == "SECTION" && groups[i + 1].text == name) {
      std::vector<Group> out;
      for (std::size_t j = i + 2; j < groups.size() && !(groups[j].code == 0 && groups[j].text == "ENDSEC"); ++j)
        out.push_back(groups[j]);
      return out;
    }
  return {};
}

// The names of the file's sections in order.
std::vector<std::string> sectionNames(const std::vector<Group>& groups)
{
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].code == 0 && groups[i].text == "SECTION")
      names.push_back(groups[i + 1].text);
  return names;
}

std::vector<std::string> valuesOf(const std::vector<Group>& groups, int code)
{
  std::vector<std::string> out;
  for (const Group& g : groups)
    if (g.code == code)
      out.push_back(g.text);
  return out;
}

// The value of group `code` in each group-0 record named `type`.
std::vector<Group> fieldOfRecords(const std::vector<Group>& groups, const std::string& type, int code)
{
  std::vector<Group> out;
  bool inside = false;
  for (const Group& g : groups) {
    if (g.code == 0)
      inside = g.text == type;
    else if (inside && g.code == code)
      out.push_back(g);
  }
  return out;
}

class QxDbDxfWriterTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    if (db_)
      db_->dbImpl()->hostServices = nullptr;
    VoDbIoModuleTest::TearDown();
  }

  static QxSmartPtr<QxDbDatabase> newDrawing()
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->initialize(0);
    return db;
  }

  // `db` written through the module; the result code (-1 when none) goes
  // to `code`.
  static std::string write(QxDbDatabase* db, bool binary, int version, int* code = nullptr)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    const int result = voThrownCode([&] { db->writeFile(out.get(), binary ? 2 : 1, version, false, 16); });
    if (code)
      *code = result;
    else
      EXPECT_EQ(result, -1) << "version " << version << (binary ? " binary" : " ASCII");
    return voStreamBytes(out.get());
  }

  // `db` written by a writer made here, with a preview image.
  static std::string writeWithPreview(QxDbDatabase* db, int version, std::vector<std::uint8_t> preview)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    QxDbAsciiDxfFilerImpl filer;
    QxSmartPtr<QxDbDxfWriter> writer = QxDbDxfWriter::createObject();
    writer->setOutputVersion(version, 0);
    writer->setStream(out.get());
    writer->setFiler(&filer);
    writer->setPreviewImage(std::move(preview));
    writer->writeDatabase(db);
    writer->setFiler(nullptr);
    return voStreamBytes(out.get());
  }

  template <class T> static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  static QxDbObjectId addEntity(QxDbObjectId blockId, QxDbEntity* entity)
  {
    QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
    return block->addEntity(entity);
  }

  static QxDbObjectId addBlock(QxDbDatabase* db, const char16_t* name)
  {
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(name));
    QxSmartPtr<QxDbBlockTable> table = open<QxDbBlockTable>(db->getBlockTableId(), QxDb::kForWrite);
    return table->add(block.get());
  }

  static QxDbObjectId insert(QxDbObjectId into, QxDbObjectId block, double x)
  {
    QxDbBlockReferencePtr ref = QxDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    ref->setPosition(QxGePoint3d(x, 2.0, 0.0));
    return addEntity(into, ref.get());
  }

  // A layer WALL on linetype DASHED, the block DOOR holding an insert of
  // NOB, an insert of DOOR with extended data in model space and one in
  // paper space.
  void buildDrawing()
  {
    db_ = newDrawing();
    QxDbLinetypeTableRecordPtr dashed = QxDbLinetypeTableRecord::createObject();
    dashed->setName(QxString(u"DASHED"));
    QxDbObjectId dashedId;
    {
      QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(db_->getLinetypeTableId(), QxDb::kForWrite);
      dashedId = table->add(dashed.get());
    }
    dashed->setComments(QxString(u"Dashed __ __"));
    dashed->setNumDashes(2);
    dashed->setDashLengthAt(0, 0.5);
    dashed->setDashLengthAt(1, -0.25);
    dashed->setPatternLength(0.75);
    dashed = nullptr;
    QxDbLayerTableRecordPtr wall = QxDbLayerTableRecord::createObject();
    wall->setName(QxString(u"WALL"));
    {
      QxSmartPtr<QxDbSymbolTable> table = open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite);
      table->add(wall.get());
    }
    wall->setColorIndex(3);
    wall->setLinetypeObjectId(dashedId);
    wall = nullptr;
    db_->addRegAppIfMissing(QxString(u"MYAPP"));

    const QxDbObjectId nob = addBlock(db_.get(), u"NOB");
    const QxDbObjectId door = addBlock(db_.get(), u"DOOR");
    insert(door, nob, 0.5);
    const QxDbObjectId outer = insert(db_->getModelSpaceId(), door, 5.0);
    insert(db_->getPaperSpaceId(), door, 7.0);
    QxSmartPtr<QxDbEntity> entity = open<QxDbEntity>(outer, QxDb::kForWrite);
    QxSmartPtr<QxResBuf> app = QxResBuf::newRb(1001);
    app->setString(QxString(u"MYAPP"));
    QxSmartPtr<QxResBuf> text = QxResBuf::newRb(1000);
    text->setString(QxString(u"hinge left"));
    app->setNext(text.get());
    entity->setXData(app.get());
  }
};

// Sections, tables and blocks of every version in both encodings.
TEST_F(QxDbDxfWriterTest, EveryVersionHasItsSectionsTablesAndBlocks)
{
  buildDrawing();
  std::size_t blockRecords = 0;
  {
    QxSmartPtr<QxDbBlockTable> table = open<QxDbBlockTable>(db_->getBlockTableId());
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++blockRecords;
  }
  for (int version : kVersions)
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(qxDwgVersionName(version)) + (binary ? " binary" : " ASCII"));
      const std::string bytes = write(db_.get(), binary, version);
      ASSERT_FALSE(bytes.empty());
      EXPECT_EQ(bytes.compare(0, 18, "AutoCAD Binary DXF") == 0, binary);
      const std::vector<Group> groups = groupsOf(bytes, binary, version);
      ASSERT_FALSE(groups.empty());
      EXPECT_EQ(groups.back().text, "EOF");

      std::vector<std::string> expected = {"HEADER"};
      if (version > 16)
        expected.push_back("CLASSES");
      expected.insert(expected.end(), {"TABLES", "BLOCKS", "ENTITIES"});
      if (version >= 19)
        expected.push_back("OBJECTS");
      EXPECT_EQ(sectionNames(groups), expected);

      const std::vector<Group> header = sectionOf(groups, "HEADER");
      ASSERT_GE(header.size(), 2u);
      EXPECT_EQ(header[1].text, qxDwgVersionName(version));

      std::vector<std::string> tables;
      const std::vector<Group> tableGroups = sectionOf(groups, "TABLES");
      for (std::size_t i = 0; i + 1 < tableGroups.size(); ++i)
        if (tableGroups[i].code == 0 && tableGroups[i].text == "TABLE")
          tables.push_back(tableGroups[i + 1].text);
      std::vector<std::string> expectedTables = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE"};
      if (version >= 17)
        expectedTables.push_back("BLOCK_RECORD");
      EXPECT_EQ(tables, expectedTables);
      const std::vector<std::string> recordNames = valuesOf(tableGroups, 2);
      EXPECT_EQ(std::count(recordNames.begin(), recordNames.end(), "WALL"), 1);
      EXPECT_EQ(std::count(recordNames.begin(), recordNames.end(), "DASHED"), 1);

      // Every block record, the spaces included, as a BLOCK/ENDBLK pair;
      // DOOR holds its insert of NOB.
      const std::vector<Group> blocks = sectionOf(groups, "BLOCKS");
      std::vector<std::string> types = valuesOf(blocks, 0);
      EXPECT_EQ(std::count(types.begin(), types.end(), "BLOCK"), std::ptrdiff_t(blockRecords));
      EXPECT_EQ(std::count(types.begin(), types.end(), "ENDBLK"), std::ptrdiff_t(blockRecords));
      EXPECT_EQ(std::count(types.begin(), types.end(), "INSERT"), 1);

      // Model space first, then paper space.
      const std::vector<Group> entities = sectionOf(groups, "ENTITIES");
      EXPECT_EQ(valuesOf(entities, 0), (std::vector<std::string>{"INSERT", "INSERT"}));
      const std::vector<Group> names = fieldOfRecords(entities, "INSERT", 2);
      ASSERT_EQ(names.size(), 2u);
      EXPECT_EQ(names[0].text, "DOOR");
      EXPECT_EQ(fieldOfRecords(entities, "INSERT", 67).size(), 1u);
      EXPECT_EQ(valuesOf(entities, 1000), (std::vector<std::string>{"hinge left"}));

      // The named objects dictionary comes first in OBJECTS.
      if (version >= 19) {
        const std::vector<Group> objects = sectionOf(groups, "OBJECTS");
        ASSERT_FALSE(objects.empty());
        EXPECT_EQ(objects[0].text, "DICTIONARY");
        ASSERT_GE(objects.size(), 2u);
        EXPECT_EQ(objects[1].text, hexText(db_->getNamedObjectsDictionaryId().handle()));
      }
    }
}

// The preview image: 127-byte chunks and a last one with the rest; no
// section without bytes or before AC1015.
TEST_F(QxDbDxfWriterTest, PreviewImageGoesOutInChunksFromAc1015)
{
  db_ = newDrawing();
  struct Case {
    int version;
    std::size_t bytes;
    std::vector<std::int64_t> chunks;  // empty: no section
  } cases[] = {
      {23, 254, {127, 127}}, {23, 128, {127, 1}}, {33, 5, {5}}, {23, 0, {}}, {21, 254, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.bytes));
    std::vector<std::uint8_t> preview(c.bytes);
    for (std::size_t i = 0; i < preview.size(); ++i)
      preview[i] = std::uint8_t(i * 7);
    const std::vector<Group> groups = groupsOf(writeWithPreview(db_.get(), c.version, preview), false, c.version);
    const std::vector<Group> section = sectionOf(groups, "THUMBNAILIMAGE");
    if (c.chunks.empty()) {
      EXPECT_TRUE(section.empty());
      continue;
    }
    ASSERT_FALSE(section.empty());
    EXPECT_EQ(section[0].code, 90);
    EXPECT_EQ(section[0].number, std::int64_t(c.bytes));
    std::vector<std::int64_t> chunks;
    for (const Group& g : section)
      if (g.code == 310)
        chunks.push_back(g.number);
    EXPECT_EQ(chunks, c.chunks);
    // After OBJECTS, before EOF.
    EXPECT_EQ(sectionNames(groups).back(), "THUMBNAILIMAGE");
  }
}

// CLASS records: a class the run time knows takes the registered class's
// names with 280 = 0; a class known only as a proxy keeps its own with
// 280 = 1 and its entity flag; bit 15 of the proxy flags goes from
// version 20 on; group 91 from version 24 on.
TEST_F(QxDbDxfWriterTest, ClassRecordsFollowTheClassMap)
{
  db_ = newDrawing();
  QxSmartPtr<QxProxyClass> known = QxProxyClass::createObject();
  known->setClassName(QxDbPlaceHolder::desc()->name());
  known->setDxfName(QxString(u"STALE"));
  QxSmartPtr<QxProxyClass> zombie = QxProxyClass::createObject();
  zombie->setClassName(QxString(u"VoTestZombie"));
  zombie->setDxfName(QxString(u"VOZOMBIE"));
  zombie->setAppName(QxString(u"VoApp"));
  zombie->setProxyFlags(0x8001);
  zombie->setItemClassId(498);
  zombie->setInstanceCount(7);
  QxDbDwgClassList& list = db_->dbImpl()->classList;
  list.append(known->name(), known.get());
  list.append(zombie->name(), zombie.get());

  for (int version : {19, 21, 23, 25, 33}) {
    SCOPED_TRACE(version);
    const std::vector<Group> classes = sectionOf(groupsOf(write(db_.get(), false, version), false, version), "CLASSES");
    EXPECT_EQ(valuesOf(classes, 0), (std::vector<std::string>{"CLASS", "CLASS"}));
    EXPECT_EQ(valuesOf(classes, 1),
              (std::vector<std::string>{QxDbPlaceHolder::desc()->dxfName().ansiText(), "VOZOMBIE"}));
    EXPECT_EQ(valuesOf(classes, 3)[1], "VoApp");
    const std::vector<Group> flags = fieldOfRecords(classes, "CLASS", 90);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[1].number, version >= 20 ? 0x0001 : 0x8001);
    const std::vector<Group> counts = fieldOfRecords(classes, "CLASS", 91);
    if (version >= 24) {
      ASSERT_EQ(counts.size(), 2u);
      EXPECT_EQ(counts[1].number, 7);
    } else {
      EXPECT_TRUE(counts.empty());
    }
    const std::vector<Group> zombies = fieldOfRecords(classes, "CLASS", 280);
    const std::vector<Group> entities = fieldOfRecords(classes, "CLASS", 281);
    ASSERT_EQ(zombies.size(), 2u);
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(zombies[0].number, 0);
    EXPECT_EQ(zombies[1].number, 1);
    EXPECT_EQ(entities[0].number, 0);
    EXPECT_EQ(entities[1].number, 1);
  }
  list = QxDbDwgClassList();
}

// An object referred to by two owners, and an ownership cycle back to the
// named objects dictionary: each object is written once and the section
// ends, without a warning.
TEST_F(QxDbDxfWriterTest, EachOwnedObjectIsWrittenOnceAndACycleEnds)
{
  db_ = newDrawing();
  QxStaticRxObject<VoWarningLog> host;
  db_->dbImpl()->hostServices = &host;
  const QxDbObjectId root = db_->getNamedObjectsDictionaryId();
  QxDbObjectId child;
  {
    QxSmartPtr<QxDbDictionary> nod = open<QxDbDictionary>(root, QxDb::kForWrite);
    QxSmartPtr<QxDbDictionary> dictionary = QxDbDictionary::createObject();
    child = nod->setAt(QxString(u"VO_CHILD"), dictionary.get());
  }
  {
    // The child owns a second dictionary, which refers back to the child
    // as an owned entry: an ownership cycle.
    QxSmartPtr<QxDbDictionary> dictionary = open<QxDbDictionary>(child, QxDb::kForWrite);
    QxSmartPtr<QxDbDictionary> grandChild = QxDbDictionary::createObject();
    const QxDbObjectId grandChildId = dictionary->setAt(QxString(u"VO_GRANDCHILD"), grandChild.get());
    grandChild = nullptr;
    dictionary = nullptr;
    QxSmartPtr<QxDbDictionary> back = open<QxDbDictionary>(grandChildId, QxDb::kForWrite);
    QxSmartPtr<QxDbDictionary> childObject = open<QxDbDictionary>(child, QxDb::kForWrite);
    back->setAt(QxString(u"VO_BACK"), childObject.get());
  }
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  QxDbAsciiDxfFilerImpl filer;
  QxSmartPtr<QxDbDxfWriter> writer = QxDbDxfWriter::createObject();
  writer->setOutputVersion(33, 0);
  writer->setStream(out.get());
  writer->setFiler(&filer);
  writer->writeDatabase(db_.get());
  writer->setFiler(nullptr);

  const std::vector<Group> objects = sectionOf(groupsOf(voStreamBytes(out.get()), false, 33), "OBJECTS");
  std::map<std::string, int> handles;
  bool atHandle = false;
  for (const Group& g : objects) {
    if (atHandle && g.code == 5)
      ++handles[g.text];
    atHandle = g.code == 0;
  }
  ASSERT_FALSE(handles.empty());
  for (const auto& [handle, count] : handles)
    EXPECT_EQ(count, 1) << handle;
  const std::string childHandle = hexText(child.handle());
  EXPECT_EQ(handles.count(childHandle), 1u);
  // The child is referred to as owned twice: from the root and from the
  // dictionary it owns.
  int ownerRefs = 0;
  for (const Group& g : objects)
    if ((g.code == 350 || g.code == 360) && g.text == childHandle)
      ++ownerRefs;
  EXPECT_EQ(ownerRefs, 2);
  EXPECT_TRUE(host.warnings.empty());
}

// The dispatch: ASCII (1) and binary (2) DXF of any version with a name;
// others refused.
TEST_F(QxDbDxfWriterTest, TheModuleWritesDxfOfKnownVersionsOnly)
{
  db_ = newDrawing();
  struct Case {
    int fileType;
    int version;
    int code;
  } cases[] = {
      {1, 16, -1}, {2, 33, -1}, {1, 17, eInvalidFileVersion}, {2, 34, eInvalidFileVersion},
      {1, 0, eInvalidFileVersion}, {3, 33, eNotImplementedYet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileType) + " " + std::to_string(c.version));
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    const int code = voThrownCode([&] { db_->writeFile(out.get(), c.fileType, c.version, false, 16); });
    EXPECT_EQ(code, c.code);
    if (c.code != -1) {
      EXPECT_EQ(out->length(), 0u);
    }
  }
}

// A writer's errors reach the caller and the event reactors hear of the
// abort; a complete write reports its end.
class DxfOutListener : public QxRxEventReactor {
public:
  std::vector<std::string> events;
  void beginDxfOut(QxDbDatabase*) override { events.push_back("begin"); }
  void abortDxfOut(QxDbDatabase*) override { events.push_back("abort"); }
  void dxfOutComplete(QxDbDatabase*) override { events.push_back("complete"); }
};

TEST_F(QxDbDxfWriterTest, ReactorsHearOfTheEndOrTheAbort)
{
  db_ = newDrawing();
  QxStaticRxObject<DxfOutListener> listener;
  QxSmartPtr<QxRxEvent> event = qxRxEvent();
  ASSERT_TRUE(event);
  event->addReactor(&listener);
  write(db_.get(), false, 33);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "complete"}));
  listener.events.clear();

  // An object open for write cannot be written: the write fails and the
  // reactors hear of the abort.
  {
    QxSmartPtr<QxDbDictionary> layouts = open<QxDbDictionary>(db_->getLayoutDictionaryId(), QxDb::kForWrite);
    QxSmartPtr<QxDbDictionary> extra = QxDbDictionary::createObject();
    layouts->setAt(QxString(u"VO_EXTRA"), extra.get());
    int code = -1;
    write(db_.get(), false, 33, &code);
    EXPECT_NE(code, -1);
  }
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "abort"}));
  listener.events.clear();
  // Written again afterwards: the failed write left no marks behind.
  write(db_.get(), false, 33);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "complete"}));
  event->removeReactor(&listener);
}

// Files written for every version and encoding are read by ezdxf, whose
// audit finds no error. Skipped where python3 lacks ezdxf.
TEST_F(QxDbDxfWriterTest, EzdxfAuditsEveryVersionClean)
{
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  buildDrawing();
  votest::TempDir dir;
  std::string command = "/usr/bin/python3 '" + votest::testDataPath("dxf/audit_dxf.py").string() + "'";
  for (int version : kVersions)
    for (bool binary : {false, true}) {
      const auto path = dir.path() / (std::string(qxDwgVersionName(version)) + (binary ? "_binary.dxf" : "_ascii.dxf"));
      votest::writeFile(path, write(db_.get(), binary, version));
      command += " '" + path.string() + "'";
    }
  command += " > '" + (dir.path() / "audit.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << votest::readFile(dir.path() / "audit.log");
}

} // namespace
