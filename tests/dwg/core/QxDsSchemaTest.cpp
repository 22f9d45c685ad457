// Data-storage schemas and records: their DXF and binary forms, what they
// hand to the database, and the default schema set.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/core/QxFlatFiler.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string streamBytes(QxSmartPtr<QxStreamBuf> stream)
{
  if (!stream)
    return "<none>";
  std::string text(static_cast<std::size_t>(stream->length()), '\0');
  stream->rewind();
  if (!text.empty())
    stream->getBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  return text;
}

std::string binaryText(const QxDs::Item& item)
{
  const QxBinaryData* bytes = item.binary();
  return bytes && bytes->length() ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length())
                                  : std::string();
}

// The code lines of ASCII DXF text, in order.
std::vector<int> codesOf(const std::string& text)
{
  std::vector<int> codes;
  std::size_t at = 0;
  bool isCode = true;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (isCode)
      codes.push_back(std::stoi(line));
    isCode = !isCode;
    if (end == std::string::npos)
      break;
    at = end + 1;
  }
  return codes;
}

QxSmartPtr<QxDs::Record> solidRecord(std::uint64_t handle, const std::string& bytes)
{
  QxSmartPtr<QxDs::Record> record = QxDs::Record::createObject();
  record->schemaIndex = 1;
  record->items[0].name = QxString(u"AcDbDs::ID");
  record->items[0].type = QxDs::kHandle;
  record->items[0].setHandle(QxDbHandle(handle));
  record->items[1].name = QxString(u"ASM_Data");
  record->items[1].type = QxDs::kBinary;
  record->items[1].setBinary(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return record;
}

class QxDsSchemaTest : public VoStartedCoreTest {
protected:
  QxDs::DataStorage* storage(QxDbDatabase* db) { return qxDbDataStorage(db); }
};

} // namespace

TEST_F(QxDsSchemaTest, ItemValuesUseTheGroupCodesOfTheirColumn)
{
  // type, record code, schema code, value.
  const struct {
    std::uint8_t type;
    int dataCode;
    int schemaCode;
    std::int64_t value;
  } cases[] = {
      {QxDs::kBool, 291, 292, 1},           {QxDs::kInt8, 281, 283, -5},
      {QxDs::kInt16, 70, 72, -300},         {QxDs::kInt16Other, 70, 72, 1234},
      {QxDs::kInt32, 92, 97, -70000},       {QxDs::kInt64, 160, 162, 1LL << 40},
      {QxDs::kUInt8, 282, 284, 250},        {QxDs::kUInt16, 71, 73, 65000},
      {QxDs::kUInt32, 93, 98, 4000000000LL}, {QxDs::kHandle, 320, 163, 0x2AF},
      {QxDs::kReal, 41, 43, 3},             {QxDs::kDouble, 40, 42, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    for (int column = 0; column < 2; ++column) {
      VoDxfRig rig(false);
      QxDs::DataItem data;
      QxDs::SchemaItem schema;
      QxDs::Item& item = column == 0 ? static_cast<QxDs::Item&>(data) : static_cast<QxDs::Item&>(schema);
      item.name = QxString(u"value");
      item.type = c.type;
      item.setInteger(c.value);
      if (column == 0)
        data.dxfOut(rig.filer.get());
      else
        schema.dxfOut(rig.filer.get());
      const std::string text = rig.bytes();
      EXPECT_EQ(codesOf(text), (std::vector<int>{2, 280, column == 0 ? c.dataCode : c.schemaCode}));
      rig.load(text + "  0\nEND\n");
      QxDs::DataItem dataBack;
      QxDs::SchemaItem schemaBack;
      QxDs::Item& back = column == 0 ? static_cast<QxDs::Item&>(dataBack) : static_cast<QxDs::Item&>(schemaBack);
      if (column == 0)
        dataBack.dxfIn(rig.filer.get());
      else
        schemaBack.dxfIn(rig.filer.get());
      EXPECT_EQ(back.type, c.type);
      EXPECT_EQ(back.integer(), c.value);
      EXPECT_EQ(rig.filer->nextItem(), 0);
    }
  }
  // No value: types 13 and out of the table, and binary in a schema item.
  for (std::uint8_t type : {std::uint8_t{13}, std::uint8_t{40}}) {
    VoDxfRig rig(false);
    QxDs::DataItem item;
    item.type = type;
    item.dxfOut(rig.filer.get());
    EXPECT_EQ(codesOf(rig.bytes()), (std::vector<int>{2, 280}));
  }
  VoDxfRig rig(false);
  QxDs::SchemaItem binary;
  binary.type = QxDs::kRecordBinary;
  binary.setBinary("ab", 2);
  binary.dxfOut(rig.filer.get());
  EXPECT_EQ(codesOf(rig.bytes()), (std::vector<int>{2, 280}));
}

TEST_F(QxDsSchemaTest, RecordsCarryTheirBytesThroughDxfIntoTheStorage)
{
  // Several hundred bytes leave the ASCII filer as several 310 lines and
  // come back as one buffer.
  std::string bytes;
  for (int i = 0; i < 600; ++i)
    bytes.push_back(static_cast<char>(i * 7));
  VoDxfRig rig(false);
  solidRecord(0x4D, bytes)->dxfOut(rig.filer.get());
  const std::string text = rig.bytes();
  const std::vector<int> codes = codesOf(text);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 310), 5);
  EXPECT_EQ(codes.at(6), 94);
  rig.load(text + "  0\nACDSRECORD\n");
  QxSmartPtr<QxDs::Record> back = QxDs::Record::createObject();
  back->dxfIn(rig.filer.get());
  EXPECT_EQ(back->schemaIndex, 1);
  EXPECT_EQ(back->items[0].handle(), QxDbHandle(0x4D));
  EXPECT_EQ(binaryText(back->items[1]), bytes);
  EXPECT_EQ(rig.filer->nextItem(), 0);

  back->apply(rig.db.get());
  EXPECT_EQ(streamBytes(storage(rig.db.get())->take(QxDs::kSolidDataSlot, QxDbHandle(0x4D))), bytes);

  // Chunks written by hand, without the count group.
  rig.load("90\n0\n2\nAcDbDs::ID\n280\n10\n320\n1F\n2\nThumbnail_Data\n280\n15\n310\n4142\n310\n43\n"
           "0\nACDSRECORD\n");
  QxSmartPtr<QxDs::Record> thumb = QxDs::Record::createObject();
  thumb->dxfIn(rig.filer.get());
  thumb->apply(rig.db.get());
  EXPECT_EQ(streamBytes(storage(rig.db.get())->take(QxDs::kThumbnailSlot, QxDbHandle(0x1F))), "ABC");

  // A record of another data name adds nothing.
  QxSmartPtr<QxDs::Record> other = solidRecord(0x50, "x");
  other->items[1].name = QxString(u"Other_Data");
  other->apply(rig.db.get());
  EXPECT_FALSE(storage(rig.db.get())->has(QxDs::kSolidDataSlot, QxDbHandle(0x50)));
  EXPECT_FALSE(storage(rig.db.get())->has(QxDs::kThumbnailSlot, QxDbHandle(0x50)));

  // A record that does not start with its schema index is refused.
  rig.load("2\nAcDbDs::ID\n0\nEND\n");
  EXPECT_EQ(voThrownCode([&] { QxDs::Record::createObject()->dxfIn(rig.filer.get()); }), eInvalidGroupCode);
}

TEST_F(QxDsSchemaTest, DefaultSchemasAndTheirDxfForm)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  const std::vector<QxDbHandle> ids = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105};
  QxDs::buildDefaultSchemas(db.get(), &ids);
  const auto& schemas = storage(db.get())->schemas();
  ASSERT_EQ(schemas.size(), 6u);
  const char16_t* names[] = {u"AcDb_Thumbnail_Schema",          u"AcDb3DSolid_ASM_Data",
                             u"AcDbDs::TreatedAsObjectDataSchema", u"AcDbDs::LegacySchema",
                             u"AcDbDs::IndexedPropertySchema",   u"AcDbDs::HandleAttributeSchema"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(schemas[k]->name, QxString(names[k]));
    EXPECT_EQ(storage(db.get())->schemaAt(k), schemas[k].get());
  }
  const QxDs::Schema& solid = *schemas[1];
  ASSERT_EQ(solid.properties.size(), 2u);
  EXPECT_EQ(solid.properties[1].item.name, QxString(u"ASM_Data"));
  EXPECT_EQ(solid.properties[1].type(), QxDs::kBinary);
  EXPECT_EQ(solid.indexValues, (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(schemas[0]->indexValues, (std::vector<std::int64_t>{4, 5}));
  ASSERT_EQ(solid.attributes.size(), 4u);
  EXPECT_FALSE(solid.attributes[0].namesProperty());
  EXPECT_EQ(solid.attributes[2].propertyName, QxString(u"AcDbDs::ID"));
  EXPECT_EQ(solid.attributes[3].objectReference, 0x105u);
  EXPECT_EQ(schemas[5]->properties[0].type(), QxDs::kUInt8);
  EXPECT_TRUE(schemas[5]->attributes.empty());

  // The DXF form reads back and ends at group 0, 100 or 1001, which stays.
  for (const char* end : {"0\nACDSSCHEMA\n", "100\nAcDbX\n", "1001\nACAD\n"}) {
    VoDxfRig rig(false);
    solid.dxfOut(rig.filer.get());
    rig.load(rig.bytes() + end);
    QxSmartPtr<QxDs::Schema> back = QxDs::Schema::createObject();
    ASSERT_EQ(voThrownCode([&] { back->dxfIn(rig.filer.get()); }), -1) << rig.bytes();
    EXPECT_EQ(back->index, 1);
    EXPECT_EQ(back->name, solid.name);
    ASSERT_EQ(back->properties.size(), 2u);
    EXPECT_EQ(back->properties[0].item.name, QxString(u"AcDbDs::ID"));
    EXPECT_EQ(back->properties[0].type(), QxDs::kHandle);
    ASSERT_EQ(back->attributes.size(), 4u);
    EXPECT_EQ(back->attributes[1].attributeSchema, 3);
    EXPECT_EQ(back->attributes[1].item.name, QxString(u"AcDbDs::Legacy"));
    EXPECT_EQ(back->attributes[1].item.integer(), 1);
    EXPECT_FALSE(back->attributes[1].namesProperty());
    EXPECT_EQ(back->attributes[3].propertyName, QxString(u"AcDbDs::ID"));
    EXPECT_EQ(back->attributes[3].item.type, QxDs::kUInt8);
    EXPECT_EQ(rig.filer->nextItem(), std::stoi(end));
  }

  // An attribute naming its property by index, and a property with a
  // default value and values of its own.
  QxSmartPtr<QxDs::Schema> custom = QxDs::Schema::createObject();
  custom->index = 9;
  custom->name = QxString(u"Custom");
  custom->properties.emplace_back();
  custom->properties[0].item.name = QxString(u"Width");
  custom->properties[0].item.type = QxDs::kInt32;
  custom->properties[0].item.setInteger(12);
  custom->properties[0].valueCount = 1;
  custom->attributes.emplace_back();
  custom->attributes[0].propertyIndex = 0;
  custom->attributes[0].attributeSchema = 4;
  custom->attributes[0].item.type = QxDs::kBool;
  custom->attributes[0].item.setBool(true);
  VoDxfRig rig(false);
  custom->dxfOut(rig.filer.get());
  const std::string text = rig.bytes();
  // The default value follows group 91 as its value group alone, as drawings write it.
  EXPECT_EQ(codesOf(text), (std::vector<int>{90, 1, 2, 280, 91, 97, 101, 95, 90, 2, 280, 291}));
  rig.load(text + "0\nEND\n");
  QxSmartPtr<QxDs::Schema> back = QxDs::Schema::createObject();
  back->dxfIn(rig.filer.get());
  EXPECT_EQ(back->properties.at(0).dxfBits, 9);
  EXPECT_EQ(back->properties[0].item.integer(), 12);
  EXPECT_EQ(back->attributes.at(0).propertyIndex, 0);
  // Bit 8 read from the file is written back though no binary values are known.
  VoDxfRig again(false);
  back->dxfOut(again.filer.get());
  EXPECT_EQ(again.bytes(), text);

  // A default value given as a whole item (name, type, value) reads too.
  VoDxfRig whole(false);
  whole.load("90\n9\n1\nCustom\n2\nWidth\n280\n5\n91\n1\n2\nWidth\n280\n5\n97\n12\n0\nEND\n");
  QxSmartPtr<QxDs::Schema> item = QxDs::Schema::createObject();
  ASSERT_EQ(voThrownCode([&] { item->dxfIn(whole.filer.get()); }), -1);
  ASSERT_EQ(item->properties.size(), 1u);
  EXPECT_EQ(item->properties[0].item.integer(), 12);
  EXPECT_EQ(whole.filer->nextItem(), 0);
}

TEST_F(QxDsSchemaTest, ApplyingASchemaOfATakenIndexReplacesItInTheMap)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  QxSmartPtr<QxDs::Schema> first = QxDs::Schema::createObject();
  QxSmartPtr<QxDs::Schema> second = QxDs::Schema::createObject();
  first->index = second->index = 3;
  first->apply(db.get());
  second->apply(db.get());
  EXPECT_EQ(storage(db.get())->schemaAt(3), second.get());
  EXPECT_EQ(storage(db.get())->schemas().size(), 2u);
  // The default set replaces whatever schemas were there; entries stay.
  storage(db.get())->putInMemory(1, QxDbHandle(7), QxSmartPtr<QxStreamBuf>(QxMemoryStream::create().get()));
  QxDs::buildDefaultSchemas(db.get());
  EXPECT_EQ(storage(db.get())->schemas().size(), 6u);
  EXPECT_EQ(storage(db.get())->schemaAt(3)->name, QxString(u"AcDbDs::LegacySchema"));
  EXPECT_TRUE(storage(db.get())->has(1, QxDbHandle(7)));
}

TEST_F(QxDsSchemaTest, DecomposedFormPutsPropertyAttributesAfterTheirProperty)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  const std::vector<QxDbHandle> ids = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105};
  QxDs::buildDefaultSchemas(db.get(), &ids);
  VoDxfRig rig(false);
  storage(db.get())->schemaAt(0)->writeDecomposed(rig.filer.get());
  const std::vector<int> codes = codesOf(rig.bytes());
  const std::vector<int> attribute = {102, 341, 2, 280, 291, 102};
  std::vector<int> expected = {1};
  for (int i = 0; i < 2; ++i)
    expected.insert(expected.end(), attribute.begin(), attribute.end());
  expected.insert(expected.end(), {2, 280, 91});                 // AcDbDs::ID
  expected.insert(expected.end(), attribute.begin(), attribute.end()); // its two attributes
  expected.insert(expected.end(), {102, 341, 2, 280, 102});
  expected.insert(expected.end(), {2, 280, 91}); // Thumbnail_Data
  EXPECT_EQ(codes, expected);
}

TEST_F(QxDsSchemaTest, BinaryPropertyForms)
{
  // flags, type, value size, extra word, value count: the bytes the
  // record takes.
  const struct {
    const char* name;
    std::int32_t flags;
    std::uint8_t type;
    std::int32_t valueSize;
    std::int32_t count;
    std::size_t bytes;
  } cases[] = {
      {"flags 4: no type, values of size 0", 4, 0, 0, 3, 4 + 4 + 2},
      {"type 14 carries its size", 0, QxDs::kRecordBinary, 5, 2, 4 + 4 + 4 + 4 + 2 + 10},
      {"type 6 values take 8 bytes", 0, QxDs::kInt64, 0, 2, 4 + 4 + 4 + 2 + 16},
      {"flags 1 keep a word", 1, QxDs::kInt16, 0, 1, 4 + 4 + 4 + 4 + 2 + 2},
      {"flags 8 keep a word", 8, QxDs::kBool, 0, 1, 4 + 4 + 4 + 4 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxDs::SchemaProperty property;
    property.flags = c.flags;
    property.item.type = c.type;
    property.valueSize = c.valueSize;
    property.nameIndex = 3;
    property.extra = 77;
    property.valueCount = c.count;
    for (int i = 0; i < c.count * property.sizeOfValues(); ++i)
      property.valueBytes.push_back(static_cast<std::uint8_t>(i + 1));
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
    QxFlatFiler filer;
    filer.attachStream(stream.get());
    property.write(&filer);
    EXPECT_EQ(stream->length(), c.bytes);
    stream->rewind();
    QxDs::SchemaProperty back;
    back.read(&filer);
    EXPECT_EQ(back.flags, c.flags);
    EXPECT_EQ(back.type(), c.type);
    EXPECT_EQ(back.nameIndex, 3);
    EXPECT_EQ(back.valueCount, c.count);
    EXPECT_EQ(back.valueBytes, property.valueBytes);
    EXPECT_EQ(back.extra, (c.flags == 1 || c.flags == 8) ? 77 : 0);
  }

  // Types past the table and counts past the stream are refused.
  auto readBack = [](std::vector<std::int32_t> words, std::int16_t count) {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
    for (std::int32_t word : words)
      stream->putBytes(&word, 4);
    stream->putBytes(&count, 2);
    stream->rewind();
    QxFlatFiler filer;
    filer.attachStream(stream.get());
    QxDs::SchemaProperty property;
    return voThrownCode([&] { property.read(&filer); });
  };
  EXPECT_EQ(readBack({0, 0, 16}, 0), eInvalidIndex);
  EXPECT_EQ(readBack({0, 0, QxDs::kRecordBinary, -1}, 0), eInvalidIndex);
  EXPECT_EQ(readBack({0, 0, QxDs::kInt64}, 100), eInvalidIndex);
  EXPECT_EQ(readBack({0, 0, QxDs::kInt64}, -1), eInvalidIndex);
  EXPECT_EQ(readBack({0, 0, QxDs::kBool}, 32000), -1);
}

TEST_F(QxDsSchemaTest, SchemaAndRecordClassesAreMadeByName)
{
  QxRxObjectPtr record = qxCreateObject(QxString(u"QxDs::Record"));
  ASSERT_NE(dynamic_cast<QxDs::Record*>(record.get()), nullptr);
  EXPECT_EQ(dynamic_cast<QxDs::Record*>(record.get())->items.size(), 2u);
  EXPECT_NE(dynamic_cast<QxDs::Schema*>(qxCreateObject(QxString(u"QxDs::Schema")).get()), nullptr);
  EXPECT_TRUE(QxDs::Schema::desc()->isDerivedFrom(QxDs::Object::desc()));
  EXPECT_EQ(voThrownCode([] { QxDs::Schema::rxInit(); }), eExtendedError);
  QxDs::Schema::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDs::Schema::rxUninit(); }), eNotInitializedYet);
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_EQ(voThrownCode([&] { QxDs::buildDefaultSchemas(db.get()); }), eNotInitializedYet);
  QxDs::Schema::rxInit();
}

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbXrecord.h"

namespace {

class QxDsDecomposeTest : public VoInitializedDrawingTest {
protected:
  QxDbDictionary* open(QxDbObjectPtr& holder, const QxDbObjectId& id)
  {
    holder = id.openObject();
    return dynamic_cast<QxDbDictionary*>(holder.get());
  }
};

} // namespace

TEST_F(QxDsDecomposeTest, TheStoreGoesIntoSixXrecordsNamedFromTheTime)
{
  // Schemas the store held before give way to the default ones.
  QxSmartPtr<QxDs::Schema> mine = QxDs::Schema::createObject();
  mine->index = 0;
  mine->name = QxString(u"Mine");
  mine->apply(db_.get());
  QxDs::decomposeStore(db_.get(), 0x12345677);

  QxDbObjectPtr rootHolder;
  QxDbDictionary* root = open(rootHolder, db_->getNamedObjectsDictionaryId());
  ASSERT_NE(root, nullptr);
  QxDbObjectPtr topHolder;
  QxDbDictionary* top = open(topHolder, root->getIdAt(QxString(u"AcDsDecomposeData")));
  ASSERT_NE(top, nullptr);
  QxResBufPtr xdata = top->xData(QxString(u"ACAD"));
  ASSERT_TRUE(xdata);
  ASSERT_TRUE(xdata->next());
  EXPECT_EQ(xdata->next()->restype(), 1070);
  EXPECT_EQ(xdata->next()->getInt16(), 2);
  EXPECT_TRUE(top->has(QxString(u"AcDsRecords")));
  QxDbObjectPtr schemasHolder;
  QxDbDictionary* schemas = open(schemasHolder, top->getIdAt(QxString(u"AcDsSchemas")));
  ASSERT_NE(schemas, nullptr);
  ASSERT_EQ(schemas->numEntries(), 6u);

  const std::int64_t stamp = 0x12345677 & 0xFFFFF8;
  std::vector<QxDbObjectId> ids;
  for (int k = 0; k < 6; ++k) {
    const std::string name = std::to_string(stamp + 0x7FFFF000010LL + 0x10LL * k);
    ids.push_back(schemas->getIdAt(QxString(name.c_str())));
    ASSERT_FALSE(ids.back().isNull()) << name;
  }
  QxDs::DataStorage* store = qxDbDataStorage(db_.get());
  ASSERT_EQ(store->schemas().size(), 6u);
  EXPECT_EQ(store->schemaAt(0)->name, QxString(u"AcDb_Thumbnail_Schema"));
  // The attribute records point at the xrecords of their schemas.
  EXPECT_EQ(store->schemaAt(1)->attributes[0].objectReference, ids[2].handle().value());
  EXPECT_EQ(store->schemaAt(1)->attributes[3].objectReference, ids[5].handle().value());

  // Xrecord 1: the solid-model schema's name, its own attributes with the
  // reference to the xrecord of their schema, then the properties.
  QxDbObjectPtr xrecordHolder = ids[1].openObject();
  auto* xrecord = dynamic_cast<QxDbXrecord*>(xrecordHolder.get());
  ASSERT_NE(xrecord, nullptr);
  std::vector<int> codes;
  std::vector<QxResBufPtr> items;
  for (QxDbXrecordIteratorPtr it = xrecord->newIterator(); !it->done(); it->next()) {
    items.push_back(it->getCurResbuf());
    codes.push_back(it->restype());
  }
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(items[0]->getString(), QxString(u"AcDb3DSolid_ASM_Data"));
  EXPECT_EQ(items[1]->getString(), QxString(u"{ATTRRECORD"));
  EXPECT_EQ(codes[2], 341);
  EXPECT_EQ(items[2]->getHandle(), ids[2].handle());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 102), 8);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 91), 2);
  EXPECT_EQ(items.back()->restype(), 91);
}
