// An object's extended data: replacing and reading it per application,
// its checks and size limit, the string layouts and the transformation of
// world-space values.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "dwg/core/QxXDataIterator.h"
#include "geometry/QxGeBasics.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/core/QxDbUndoTestSupport.h"

#include <string>
#include <vector>

namespace {

// Builds result-buffer chains item by item.
class Chain {
public:
  Chain& app(const char16_t* name) { return text(1001, name); }
  Chain& text(int code, const char16_t* value)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setString(QxString(value));
    return link(buffer);
  }
  Chain& int16(int code, std::int16_t value)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setInt16(value);
    return link(buffer);
  }
  Chain& real(int code, double value)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setDouble(value);
    return link(buffer);
  }
  Chain& binary(int code, const QxBinaryData& bytes)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setBinaryChunk(bytes);
    return link(buffer);
  }
  Chain& point(int code, const QxGePoint3d& value)
  {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
    buffer->setPoint3d(value);
    return link(buffer);
  }
  const QxResBuf* get() const { return head_.get(); }

private:
  Chain& link(const QxSmartPtr<QxResBuf>& buffer)
  {
    if (tail_)
      tail_ = tail_->setNext(buffer.get());
    else
      tail_ = (head_ = buffer).get();
    return *this;
  }
  QxSmartPtr<QxResBuf> head_;
  QxResBuf* tail_ = nullptr;
};

// A chain written out as "code:value" lines (values that are not text as
// numbers), for comparisons.
std::string describe(const QxResBuf* chain)
{
  std::string out;
  for (const QxResBuf* b = chain; b; b = b->next()) {
    out += std::to_string(b->restype()) + ":";
    switch (qxDxfCodeType(b->restype())) {
    case kDxfString:
    case kDxfLayerName:
    case kDxfHandle: {
      const std::u16string text = voText(b->getString());
      out += std::string(text.begin(), text.end());
      break;
    }
    case kDxfInt16:
      out += std::to_string(b->getInt16());
      break;
    case kDxfReal:
      out += std::to_string(b->getDouble());
      break;
    case kDxfPoint: {
      const QxGePoint3d& p = b->getPoint3d();
      out += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
      break;
    }
    default:
      break;
    }
    out += "\n";
  }
  return out;
}

class ObjectXDataTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxResBuf::rxInit();
    object = QxSmartPtr<QxTestObject>(new QxTestObject, kQxAttach);
  }
  void TearDown() override
  {
    object = nullptr;
    QxResBuf::rxUninit();
    QxDbObjectTest::TearDown();
  }

  std::string all() const { return describe(object->xData().get()); }
  std::string of(const char16_t* name) const { return describe(object->xData(QxString(name)).get()); }

  // A new object without an id, open for write.
  QxSmartPtr<QxTestObject> object;
};

TEST_F(ObjectXDataTest, ApplicationsAreReadBackEachHeadedByItsName)
{
  EXPECT_FALSE(object->xData());
  object->setXData(Chain().app(u"FIRST").text(1000, u"one").app(u"SECOND").int16(1070, 2).get());
  EXPECT_EQ(all(), "1001:FIRST\n1000:one\n1001:SECOND\n1070:2\n");
  EXPECT_EQ(of(u"SECOND"), "1001:SECOND\n1070:2\n");
  EXPECT_EQ(of(u"second"), "1001:SECOND\n1070:2\n");
  EXPECT_FALSE(object->xData(QxString(u"THIRD")));
  EXPECT_TRUE(object->isModified());
  EXPECT_TRUE(object->impl()->hasFlag(kQxObjXDataModified));
}

TEST_F(ObjectXDataTest, ReplacingKeepsTheOrderOfTheApplications)
{
  object->setXData(Chain().app(u"A").int16(1070, 1).app(u"B").int16(1070, 2).app(u"C").int16(1070, 3).get());

  // Another case of the name replaces the stored entry in place (under the
  // name as given now).
  object->setXData(Chain().app(u"b").text(1000, u"longer than before").get());
  EXPECT_EQ(all(), "1001:A\n1070:1\n1001:b\n1000:longer than before\n1001:C\n1070:3\n");

  // A name followed directly by the next name removes that application.
  object->setXData(Chain().app(u"B").app(u"D").int16(1070, 4).get());
  EXPECT_EQ(all(), "1001:A\n1070:1\n1001:C\n1070:3\n1001:D\n1070:4\n");

  // The later of two sections of one application wins.
  object->setXData(Chain().app(u"A").int16(1070, 10).app(u"A").int16(1070, 11).get());
  EXPECT_EQ(of(u"A"), "1001:A\n1070:11\n");

  // Removing every application leaves an empty buffer, not none.
  object->setXData(Chain().app(u"A").app(u"C").app(u"D").get());
  EXPECT_FALSE(object->xData());
  ASSERT_NE(object->impl()->xDataBuffer(), nullptr);
  EXPECT_TRUE(object->impl()->xDataBuffer()->bytes.isEmpty());
}

TEST_F(ObjectXDataTest, ChainsThatCannotBeStoredChangeNothing)
{
  object->setXData(Chain().app(u"KEEP").int16(1070, 1).get());
  const std::string before = all();

  EXPECT_EQ(voThrownCode([&] { object->setXData(Chain().text(1000, u"no app").get()); }), eInvalidResBuf);
  EXPECT_EQ(voThrownCode([&] { object->setXData(Chain().app(u"").int16(1070, 2).get()); }), eRegappIdNotFound);
  // The second application fails after the first went in: neither stays.
  EXPECT_EQ(voThrownCode([&] {
              object->setXData(Chain().app(u"KEEP").int16(1070, 5).app(u"BAD").text(5, u"x").get());
            }),
            eInvalidGroupCode);
  EXPECT_EQ(all(), before);
  object->setXData(nullptr);
  EXPECT_EQ(all(), before);
}

TEST_F(ObjectXDataTest, AnApplicationHoldsLessThan16384Bytes)
{
  // Binary chunks of 255 bytes take 257 bytes each.
  auto sized = [](std::uint32_t bytes) {
    Chain chain;
    chain.app(u"BIG");
    QxBinaryData full;
    full.resize(255);
    for (; bytes >= 257 + 2; bytes -= 257)
      chain.binary(1004, full);
    QxBinaryData rest;
    rest.resize(bytes - 2);
    return std::move(chain.binary(1004, rest));
  };
  object->setXData(Chain().app(u"SMALL").int16(1070, 1).get());
  object->setXData(sized(16383).get());
  const QxXDataBuffer::Entry last = [&] {
    QxXDataBuffer::Entry entry;
    EXPECT_TRUE(object->impl()->xDataBuffer()->findEntry(QxString(u"BIG"), entry));
    return entry;
  }();
  EXPECT_EQ(last.dataLength, 16383u);
  const std::string stored = all();

  // One byte more is refused, and everything stored stays.
  QxError error(eOk);
  try {
    object->setXData(sized(16384).get());
  } catch (const QxError& e) {
    error = e;
  }
  EXPECT_EQ(error.code(), eXdataSizeExceeded);
  EXPECT_EQ(all(), stored);
}

TEST_F(ObjectXDataTest, ObjectsOutsideADatabaseKeyTheirApplicationsByName)
{
  object->setXData(Chain().app(u"NAMED").int16(1070, 1).get());
  const QxXDataBuffer* buffer = object->impl()->xDataBuffer();
  EXPECT_FALSE(buffer->keyedById);
  EXPECT_FALSE(buffer->narrowStrings);
  const std::vector<std::uint8_t> expected{5, 0, 'N', 'A', 'M', 'E', 'D', 3, 0, 70, 1, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(buffer->bytes.begin(), buffer->bytes.end()), expected);
}

TEST_F(ObjectXDataTest, ConvertingTheStringLayoutKeepsEveryItem)
{
  object->setXData(Chain()
                       .app(u"APP")
                       .text(1000, u"plain text")
                       .text(1002, u"{")
                       .text(1003, u"0")
                       .text(1005, u"2A")
                       .real(1040, 1.25)
                       .app(u"OTHER")
                       .text(1000, u"")
                       .get());
  const std::string before = describe(object->impl()->getXData(QxString(), true).get());
  QxXDataBuffer* buffer = object->impl()->xDataBuffer();
  const std::uint32_t wide = buffer->bytes.length();

  buffer->convertFormat(true, nullptr);
  EXPECT_TRUE(buffer->narrowStrings);
  // "plain text" and the empty string: 2 bytes per character fewer, plus
  // the code-page byte, less the second length byte.
  EXPECT_EQ(buffer->bytes.length(), wide - 10 + 1 + 1);
  EXPECT_EQ(describe(object->impl()->getXData(QxString(), true).get()), before);

  buffer->convertFormat(false, nullptr);
  EXPECT_FALSE(buffer->narrowStrings);
  EXPECT_EQ(buffer->bytes.length(), wide);
  EXPECT_EQ(describe(object->impl()->getXData(QxString(), true).get()), before);
}

TEST_F(ObjectXDataTest, TransformMovesScalesAndTurnsTheWorldValues)
{
  const Chain chain = std::move(Chain()
                                    .app(u"GEO")
                                    .point(1010, {1, 1, 1})
                                    .point(1011, {1, 2, 3})
                                    .point(1012, {1, 0, 0})
                                    .point(1013, {0, 1, 0})
                                    .real(1040, 5)
                                    .real(1041, 1.5)
                                    .real(1042, 3));
  object->setXData(chain.get());

  QxGeMatrix3d scaleAndMove;
  scaleAndMove.setToScaling(2.0);
  scaleAndMove.setTranslation({10, 0, 0});
  object->xDataTransformBy(scaleAndMove);
  EXPECT_EQ(of(u"GEO"), "1001:GEO\n1010:1.000000,1.000000,1.000000\n1011:12.000000,4.000000,6.000000\n"
                        "1012:2.000000,0.000000,0.000000\n1013:0.000000,1.000000,0.000000\n1040:5.000000\n"
                        "1041:3.000000\n1042:6.000000\n");

  object->setXData(chain.get());
  QxGeMatrix3d mirror;
  mirror.entry[0][0] = -1;
  object->xDataTransformBy(mirror);
  EXPECT_EQ(of(u"GEO"), "1001:GEO\n1010:1.000000,1.000000,1.000000\n1011:-1.000000,2.000000,3.000000\n"
                        "1012:-1.000000,0.000000,0.000000\n1013:0.000000,1.000000,0.000000\n1040:5.000000\n"
                        "1041:-1.500000\n1042:-3.000000\n");

  object->setXData(chain.get());
  QxGeMatrix3d quarterTurn;
  quarterTurn.setToRotation(1.5707963267948966, {0, 0, 1});
  object->xDataTransformBy(quarterTurn);
  const std::string turned = of(u"GEO");
  EXPECT_NE(turned.find("1013:-1.000000,0.000000,0.000000\n"), std::string::npos) << turned;
  EXPECT_NE(turned.find("1041:1.500000\n"), std::string::npos) << turned;
}

TEST_F(ObjectXDataTest, OperationsNeedTheObjectOpen)
{
  QxSmartPtr<QxTestObject> resident(new QxTestObject, kQxAttach);
  makeResident(resident.get(), 0x40);
  resident->impl()->setOpenMode(-1);
  EXPECT_EQ(voThrownCode([&] { resident->xData(); }), eNotOpenForRead);
  EXPECT_EQ(voThrownCode([&] { resident->xDataTransformBy(QxGeMatrix3d()); }), eNotOpenForRead);
  EXPECT_EQ(voThrownCode([&] { resident->setXData(Chain().app(u"A").get()); }), eNotOpenForWrite);
}

// Objects of a database with its registered-application and layer tables.
class ResidentXDataTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
    QxResBuf::rxUninit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    object = QxSmartPtr<QxTestObject>(new QxTestObject, kQxAttach);
  }
  void TearDown() override
  {
    object = nullptr;
    QxDbSymbolTableTest::TearDown();
  }
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return openTable(db_->getLayerTableId())->add(layer.get());
  }
  void addToDatabase() { db_->addObject(object.get()); }
  std::string all() const { return describe(object->xData().get()); }

  QxSmartPtr<QxTestObject> object;
};

TEST_F(ResidentXDataTest, ApplicationsOfADatabaseObjectAreKeyedByTheirRecords)
{
  const QxDbObjectId app = add(u"MYAPP");
  addToDatabase();
  object->setXData(Chain().app(u"myapp").int16(1070, 3).get());
  const QxXDataBuffer* buffer = object->impl()->xDataBuffer();
  EXPECT_TRUE(buffer->keyedById);
  QxXDataBuffer::Entry entry;
  ASSERT_TRUE(buffer->entryAt(0, entry));
  EXPECT_EQ(buffer->applicationId(entry), app);
  // Read back under the record's name.
  EXPECT_EQ(all(), "1001:MYAPP\n1070:3\n");

  // An application the table does not have is refused; nothing changes.
  EXPECT_EQ(voThrownCode([&] { object->setXData(Chain().app(u"UNKNOWN").int16(1070, 1).get()); }),
            eRegappIdNotFound);
  EXPECT_EQ(all(), "1001:MYAPP\n1070:3\n");
}

TEST_F(ResidentXDataTest, TheKeyIsDecidedWhenTheBufferIsEmpty)
{
  add(u"APP");
  object->setXData(Chain().app(u"APP").int16(1070, 1).get());
  EXPECT_FALSE(object->impl()->xDataBuffer()->keyedById);

  // Still keyed by name while it holds data, also in the database.
  addToDatabase();
  object->setXData(Chain().app(u"APP").int16(1070, 2).get());
  EXPECT_FALSE(object->impl()->xDataBuffer()->keyedById);
  EXPECT_EQ(all(), "1001:APP\n1070:2\n");

  // Emptied and written again: keyed by id.
  object->setXData(Chain().app(u"APP").get());
  object->setXData(Chain().app(u"APP").int16(1070, 3).get());
  EXPECT_TRUE(object->impl()->xDataBuffer()->keyedById);
  EXPECT_EQ(all(), "1001:APP\n1070:3\n");
}

TEST_F(ResidentXDataTest, LayerItemsHoldTheLayersHandle)
{
  add(u"APP");
  const QxDbObjectId walls = addLayer(u"Walls");
  addToDatabase();
  object->setXData(Chain().app(u"APP").text(1003, u"WALLS").text(1003, u"Missing").get());
  // Names are looked up without regard to case; an unknown one keeps the
  // null handle and reads back empty.
  EXPECT_EQ(all(), "1001:APP\n1003:Walls\n1003:\n");
  const std::string handles = describe(object->impl()->getXData(QxString(), true).get());
  EXPECT_EQ(handles, "1001:APP\n1003:" + std::string(walls.handle().toHexString().ansiText()) + "\n1003:0\n");

  // Converting the string layout keeps the layer.
  object->impl()->xDataBuffer()->convertFormat(true, db_.get());
  EXPECT_EQ(all(), "1001:APP\n1003:Walls\n1003:\n");
}

TEST_F(ResidentXDataTest, ClonesTranslateTheHandlesTheirXDataHolds)
{
  add(u"APP");
  const QxDbObjectId walls = addLayer(u"Walls");
  const QxDbObjectId source = add(u"SOURCE");
  const QxDbObjectId clone = add(u"CLONE");
  addToDatabase();
  const std::string sourceHandle = std::string(source.handle().toHexString().ansiText());
  const std::string cloneHandle = std::string(clone.handle().toHexString().ansiText());
  const std::string wallsHandle = std::string(walls.handle().toHexString().ansiText());
  auto store = [&] {
    object->setXData(Chain()
                         .app(u"APP")
                         .text(1005, source.handle().toHexString().c_str())
                         .text(1005, u"FFFF")
                         .text(1005, u"0")
                         .text(1003, u"Walls")
                         .get());
  };
  auto handles = [&] { return describe(object->impl()->getXData(QxString(), true).get()); };

  // A block clone in one database: mapped handles change, unmapped ones
  // stay, handles that lead nowhere become 0.
  store();
  {
    QxDbIdMappingImpl map(db_.get(), db_.get(), QxDb::kCloneBlock);
    map.assign(QxDbIdPair(source, clone, true));
    object->translateXDataIds(map);
  }
  EXPECT_EQ(handles(), "1001:APP\n1005:" + cloneHandle + "\n1005:0\n1005:0\n1003:" + wallsHandle + "\n");

  // A copy in one database keeps every handle that leads somewhere.
  store();
  {
    QxDbIdMappingImpl map(db_.get(), db_.get(), QxDb::kCloneCopy);
    map.assign(QxDbIdPair(source, clone, true));
    object->translateXDataIds(map);
  }
  EXPECT_EQ(handles(), "1001:APP\n1005:" + sourceHandle + "\n1005:0\n1005:0\n1003:" + wallsHandle + "\n");

  // Into another database an unmapped handle is dropped.
  store();
  {
    QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
    QxDbIdMappingImpl map(db_.get(), other.get(), QxDb::kCloneWblock);
    map.assign(QxDbIdPair(source, clone, true));
    object->translateXDataIds(map);
  }
  EXPECT_EQ(handles(), "1001:APP\n1005:" + cloneHandle + "\n1005:0\n1005:0\n1003:0\n");
}

// Undo of XData changes in a database that records undo.
class XDataUndoTest : public QxDbUndoTest {
protected:
  void SetUp() override
  {
    QxDbUndoTest::SetUp();
    qxDbPublishBuiltInClassTable(&classes_);
    QxDbSymbolTable::rxInit();
    QxDbSymbolTableRecord::rxInit();
    QxDbRegAppTable::rxInit();
    QxResBuf::rxInit();
    qxDbCreateSymbolTables(db_.get());
    db_->addRegAppIfMissing(QxString(u"APP"));
  }
  void TearDown() override
  {
    db_ = nullptr;
    QxResBuf::rxUninit();
    QxDbRegAppTable::rxUninit();
    QxDbSymbolTableRecord::rxUninit();
    QxDbSymbolTable::rxUninit();
    qxDbPublishBuiltInClassTable(nullptr);
    QxDbUndoTest::TearDown();
  }
  static std::string xDataOf(QxDbObjectId id) { return describe(open(id, QxDb::kForRead)->xData().get()); }

  QxDbDwgClassMap classes_;
};

TEST_F(XDataUndoTest, XDataChangesAreUndoneAndRedone)
{
  const QxDbObjectId a = add(1);
  open(a)->setXData(Chain().app(u"APP").int16(1070, 1).get());
  db_->openUndoStep();
  open(a)->setXData(Chain().app(u"APP").int16(1070, 2).get());
  EXPECT_EQ(xDataOf(a), "1001:APP\n1070:2\n");
  db_->undoStep();
  EXPECT_EQ(xDataOf(a), "1001:APP\n1070:1\n");
  db_->redoStep();
  EXPECT_EQ(xDataOf(a), "1001:APP\n1070:2\n");
}

} // namespace
