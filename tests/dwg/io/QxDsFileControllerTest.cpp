// The data-storage reader over small stores built here from the store's
// layout: records inline and in blobs, kept in memory or left in the file,
// records of other schemas skipped, damaged positions refused.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/io/QxDsFileController.h"
#include "dwg/io/QxDsSegments.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/io/QxDwgIoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A store image: segments at multiples of 64, a segment index as the
// last segment.
class StoreImage {
public:
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(128, 0);
  std::vector<std::pair<std::int64_t, std::int32_t>> index{{0, 0}, {0, 0}};

  void put32(std::size_t at, std::int32_t value) { std::memcpy(&bytes[at], &value, 4); }
  void add32(std::int32_t value) { append(&value, 4); }
  void add64(std::int64_t value) { append(&value, 8); }
  void append(const void* data, std::size_t size)
  {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void addName(const char* name) { append(name, std::strlen(name) + 1); }

  // Starts a segment: its header space; returns its start.
  std::size_t begin(const char* name, std::int32_t number)
  {
    const std::size_t start = bytes.size();
    bytes.resize(start + 48, 'U');
    bytes[start] = 0xAC;
    bytes[start + 1] = 0xD5;
    std::memcpy(&bytes[start + 2], name, 6);
    put32(start + 8, number);
    if (static_cast<std::size_t>(number) >= index.size())
      index.resize(number + 1);
    index[number].first = static_cast<std::int64_t>(start);
    return start;
  }
  void padTo16(std::size_t start)
  {
    while ((bytes.size() - start) % 16)
      bytes.push_back('s');
  }
  void end(std::size_t start, std::int32_t offsetA = 0, std::int32_t offsetB = 0)
  {
    while ((bytes.size() - start) % 64)
      bytes.push_back('p');
    const auto size = static_cast<std::int32_t>(bytes.size() - start);
    put32(start + 16, size);
    put32(start + 32, offsetA);
    put32(start + 36, offsetB);
    for (auto& entry : index)
      if (entry.first == static_cast<std::int64_t>(start))
        entry.second = size;
  }
  std::string finish(std::int32_t schemaIndex, std::int32_t dataIndex)
  {
    const std::size_t start = begin("segidx", 1);
    for (const auto& entry : index) {
      add64(entry.first);
      add32(entry.second);
    }
    end(start);
    const std::int32_t header[14] = {0x6472616A, 128, 2, 2, 0, 1, static_cast<std::int32_t>(start), 0,
                                     static_cast<std::int32_t>(index.size()), schemaIndex, dataIndex, 0, 0,
                                     static_cast<std::int32_t>(bytes.size())};
    std::memcpy(bytes.data(), header, sizeof header);
    return std::string(bytes.begin(), bytes.end());
  }
};

// Schemas 0 thumbnail, 1 solid data, 2 something else; three records in
// one data segment: a solid blob (0x1A), a thumbnail inline (0x1B) and a
// record of schema 2 (0x1C). The blob lists its one piece `repeats` times.
std::string sampleStore(int repeats = 1)
{
  StoreImage image;
  std::size_t s = image.begin("schidx", 2);
  image.add32(3);
  image.add32(0);
  for (int k = 0; k < 3; ++k) {
    image.add32(k);
    image.add32(0);
    image.add32(0);
  }
  image.add64(0xAF10C);
  image.add32(0);
  image.add32(0);
  image.padTo16(s);
  const auto namesAt = static_cast<std::int32_t>((image.bytes.size() - s) / 16);
  image.add32(3);
  image.addName("AcDb_Thumbnail_Schema");
  image.addName("AcDb3DSolid_ASM_Data");
  image.addName("AcDbSomethingElse");
  image.end(s, namesAt);

  s = image.begin("datidx", 3);
  image.add32(4);
  image.add32(0);
  const std::int32_t entries[4][3] = {{4, 0, 1}, {4, 20, 0}, {4, 40, 2}, {0, 60, 1}};
  for (const auto& entry : entries)
    for (std::int32_t value : entry)
      image.add32(value);
  image.end(s);

  // The blob's piece goes first, so that the data segment can name it.
  const std::string solid = "solid-model bytes";
  s = image.begin("blob01", 5);
  image.add64(static_cast<std::int64_t>(solid.size()));
  image.add64(0);
  image.add32(0);
  image.add32(1);
  image.add64(static_cast<std::int64_t>(solid.size()));
  image.append(solid.data(), solid.size());
  image.end(s, 0, 0);
  image.put32(s + 12, 1);

  s = image.begin("_data_", 4);
  const std::size_t directory = image.bytes.size();
  image.bytes.resize(directory + 64, 'b');
  const std::size_t area = image.bytes.size();
  auto entryAt = [&](int i, std::int64_t handle, std::int32_t offset) {
    image.put32(directory + 20 * i, 20);
    image.put32(directory + 20 * i + 4, 1);
    std::memcpy(&image.bytes[directory + 20 * i + 8], &handle, 8);
    image.put32(directory + 20 * i + 16, offset);
  };
  entryAt(0, 0x1A, 0);
  image.add32(static_cast<std::int32_t>(0xBB106BB1u));
  image.add64(static_cast<std::int64_t>(solid.size()));
  image.add32(repeats);
  image.add32(8 + 32);
  image.add32(static_cast<std::int32_t>(solid.size()));
  image.add32(static_cast<std::int32_t>(solid.size()));
  image.add32(0);
  image.add32(0);
  for (int r = 0; r < repeats; ++r) {
    image.add32(5);
    image.add32(static_cast<std::int32_t>(solid.size()));
  }
  entryAt(1, 0x1B, static_cast<std::int32_t>(image.bytes.size() - area));
  image.add32(5);
  image.append("thumb", 5);
  entryAt(2, 0x1C, static_cast<std::int32_t>(image.bytes.size() - area));
  image.add32(3);
  image.append("odd", 3);
  image.end(s, 0, static_cast<std::int32_t>((area - s) / 16));
  return image.finish(2, 3);
}

class QxDsFileControllerTest : public VoDwgIoTest {
protected:
  int read(const std::string& store, std::size_t prefix = 0)
  {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
    const std::string bytes = std::string(prefix, 'x') + store;
    stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream->seek(static_cast<std::int64_t>(prefix), SeekFromStart);
    controller = QxDs::FileController::createObject();
    controller->setDatabase(db_.get());
    controller->setStream(stream.get());
    return voThrownCode([&] { controller->read(); });
  }
  QxDs::DataStorage* storage() { return qxDbDataStorage(db_.get()); }

  QxSmartPtr<QxDs::FileController> controller;
};

} // namespace

TEST_F(QxDsFileControllerTest, RecordsGoToTheSlotsOfTheirSchemas)
{
  ASSERT_EQ(read(sampleStore(), 37), -1);
  EXPECT_EQ(controller->schemaNames().at(1), QxString(u"AcDb3DSolid_ASM_Data"));
  EXPECT_EQ(voStreamBytes(storage()->take(1, QxDbHandle(0x1A)).get(), "<none>"), "solid-model bytes");
  EXPECT_EQ(voStreamBytes(storage()->take(0, QxDbHandle(0x1B)).get(), "<none>"), "thumb");
  // The record of another schema is not kept.
  EXPECT_FALSE(storage()->has(0, QxDbHandle(0x1C)));
  EXPECT_FALSE(storage()->has(1, QxDbHandle(0x1C)));
}

TEST_F(QxDsFileControllerTest, OnDemandRecordsStayInTheFileAndReadAlike)
{
  db_->dbImpl()->loadsOnDemand = true;
  ASSERT_EQ(read(sampleStore()), -1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(voStreamBytes(storage()->take(1, QxDbHandle(0x1A)).get(), "<none>"), "solid-model bytes");
    EXPECT_EQ(voStreamBytes(storage()->take(0, QxDbHandle(0x1B)).get(), "<none>"), "thumb");
  }
}

TEST_F(QxDsFileControllerTest, DamagedPositionsAndCountsAreRefused)
{
  const std::string good = sampleStore();
  auto patched = [&](std::size_t at, std::int32_t value) {
    std::string copy = good;
    std::memcpy(&copy[at], &value, 4);
    return copy;
  };
  EXPECT_EQ(read(patched(24, 0x7FFFFFF0)), eInvalidIndex);  // segment index past the end
  EXPECT_EQ(read(patched(32, 0x10000000)), eInvalidIndex);  // more entries than bytes
  EXPECT_EQ(read(patched(36, 77)), eInvalidIndex);          // no such schema index segment
  EXPECT_EQ(read(patched(40, 0)), eInvalidIndex);           // entry 0 names no segment
  EXPECT_NE(read(good.substr(0, good.size() / 2)), -1);      // cut short
  // One stretch of the store named by more pieces than the store could
  // hold: refused before any copy is made.
  const std::string repeated = sampleStore(200);
  ASSERT_LT(repeated.size(), 200u * 17u);
  EXPECT_EQ(read(repeated), eInvalidIndex);
  db_->dbImpl()->dataStorage.reset();
  ASSERT_EQ(read(sampleStore(2)), -1);
  EXPECT_EQ(voStreamBytes(storage()->take(1, QxDbHandle(0x1A)).get(), "<none>"), "solid-model bytessolid-model bytes");
  // Every single byte flipped: an error or a load, never a crash.
  for (std::size_t at = 0; at < good.size(); at += 7) {
    std::string copy = good;
    copy[at] = static_cast<char>(copy[at] ^ 0xFF);
    db_->dbImpl()->dataStorage.reset();
    read(copy);
  }
}

// ---- writing ------------------------------------------------------------------

namespace {

std::int32_t int32At(const std::string& bytes, std::size_t at)
{
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::int64_t int64At(const std::string& bytes, std::size_t at)
{
  std::int64_t value = 0;
  std::memcpy(&value, bytes.data() + at, 8);
  return value;
}

QxSmartPtr<QxStreamBuf> streamOf(const std::string& bytes)
{
  QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
  if (!bytes.empty())
    stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream->rewind();
  return QxSmartPtr<QxStreamBuf>(stream.get());
}

std::string patternOf(std::size_t size, int seed)
{
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) >> 3);
  return bytes;
}

// The segments of a written store: {name, offset, size} by segment number.
struct SegmentEntry {
  std::string name;
  std::int64_t offset;
  std::int32_t size;
};

std::vector<SegmentEntry> segmentsOf(const std::string& store)
{
  std::vector<SegmentEntry> list;
  const std::int32_t indexAt = int32At(store, 24);
  const std::int32_t count = int32At(store, 32);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::size_t at = static_cast<std::size_t>(indexAt) + 48 + 12 * static_cast<std::size_t>(k);
    SegmentEntry entry{"", int64At(store, at), int32At(store, at + 8)};
    if (k > 0)
      entry.name = store.substr(static_cast<std::size_t>(entry.offset) + 2, 6);
    list.push_back(entry);
  }
  return list;
}

class QxDsFileWriteTest : public QxDsFileControllerTest {
protected:
  // Writes the database's storage after `prefix` bytes of a destination
  // stream; returns the store alone.
  std::string write(std::size_t prefix = 0)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    const std::string head(prefix, 'x');
    if (prefix)
      out->putBytes(head.data(), static_cast<std::uint32_t>(prefix));
    QxSmartPtr<QxDs::FileController> writer = QxDs::FileController::createObject();
    writer->setDatabase(db_.get());
    writer->setStream(out.get());
    writer->write();
    std::string all(static_cast<std::size_t>(out->length()), '\0');
    out->rewind();
    out->getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
    EXPECT_EQ(all.substr(0, prefix), head);
    return all.substr(prefix);
  }
  // Reads a store into a fresh database.
  QxSmartPtr<QxDbDatabase> readBack(const std::string& store)
  {
    QxSmartPtr<QxDbDatabase> fresh = QxDbDatabase::createObject();
    QxSmartPtr<QxDs::FileController> reader = QxDs::FileController::createObject();
    reader->setDatabase(fresh.get());
    reader->setStream(streamOf(store).get());
    reader->read();
    return fresh;
  }
  void put(std::uint32_t slot, std::uint64_t handle, const std::string& bytes)
  {
    storage()->putInMemory(slot, QxDbHandle(handle), streamOf(bytes));
  }
};

} // namespace

TEST_F(QxDsFileWriteTest, AWrittenStoreReadsBackWithItsRecordsSchemasAndSearchData)
{
  const std::string small = "thumbnail bytes";
  const std::string limit = patternOf(0x40000, 1);
  const std::string oneBlob = patternOf(0x40001, 2);
  const std::string threeBlobs = patternOf(3 * 0xFFFB0 + 5, 3);
  put(0, 0x21, small);
  put(0, 0x22, "");
  put(1, 0x31, limit);
  put(1, 0x33, threeBlobs);
  put(1, 0x32, oneBlob);
  QxDs::SearchEntry search;
  search.schema = 1;
  search.ids = {5, 6};
  search.groups = {{{7, {8, 9}}}, {}};
  storage()->searchData().push_back(search);

  const std::string store = write(13);
  QxSmartPtr<QxDbDatabase> back = readBack(store);
  QxDs::DataStorage* read = qxDbDataStorage(back.get());
  EXPECT_EQ(voStreamBytes(read->take(0, QxDbHandle(0x21)).get(), "<none>"), small);
  EXPECT_EQ(voStreamBytes(read->take(0, QxDbHandle(0x22)).get(), "<none>"), "");
  EXPECT_EQ(voStreamBytes(read->take(1, QxDbHandle(0x31)).get(), "<none>"), limit);
  EXPECT_EQ(voStreamBytes(read->take(1, QxDbHandle(0x32)).get(), "<none>"), oneBlob);
  EXPECT_EQ(voStreamBytes(read->take(1, QxDbHandle(0x33)).get(), "<none>"), threeBlobs);
  // The six default schemas came along, their properties named.
  ASSERT_EQ(read->schemas().size(), 6u);
  EXPECT_EQ(read->schemaAt(1)->name, QxString(u"AcDb3DSolid_ASM_Data"));
  ASSERT_EQ(read->schemaAt(1)->properties.size(), 2u);
  EXPECT_EQ(read->schemaAt(1)->properties[1].item.name, QxString(u"ASM_Data"));
  EXPECT_EQ(read->schemaAt(0)->indexValues, (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(read->schemaAt(5)->properties[0].type(), QxDs::kUInt8);
  ASSERT_EQ(read->searchData().size(), 1u);
  EXPECT_EQ(read->searchData()[0].ids, search.ids);
  ASSERT_EQ(read->searchData()[0].groups.size(), 2u);
  EXPECT_EQ(read->searchData()[0].groups[0][0].key, 7);
  EXPECT_EQ(read->searchData()[0].groups[0][0].ids, (std::vector<std::int64_t>{8, 9}));
  // Writing what was read gives the same store.
  db_ = readBack(store);
  EXPECT_TRUE(write() == store);
}

TEST_F(QxDsFileWriteTest, TheStoreHasItsFixedLayout)
{
  put(1, 0x40, patternOf(0x40001, 4));
  put(1, 0x41, patternOf(3 * 0xFFFB0 + 5, 5));
  put(0, 0x50, "abc");
  const std::string store = write();
  const std::int32_t expectedHeader[] = {0x6472616A, 128, 2, 2, 0, 1};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(int32At(store, 4 * k), expectedHeader[k]) << k;
  EXPECT_EQ(int32At(store, 52), static_cast<std::int32_t>(store.size()));
  EXPECT_EQ(store.substr(56, 72), std::string(72, '\0'));

  const std::vector<SegmentEntry> segments = segmentsOf(store);
  // Blobs before the data segment of their slot; solid data first.
  std::vector<std::string> names;
  for (const SegmentEntry& entry : segments)
    names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "segidx", "blob01", "blob01", "blob01", "blob01", "_data_",
                                             "_data_", "datidx", "schdat", "schidx", "search"}));
  EXPECT_EQ(segments[0].offset, 0);
  EXPECT_EQ(segments[1].offset + segments[1].size, static_cast<std::int64_t>(store.size()));
  EXPECT_EQ(segments[1].size, (48 + 12 * 12 + 63) / 64 * 64);
  EXPECT_EQ(int32At(store, 36), 10); // schidx
  EXPECT_EQ(int32At(store, 40), 8);  // datidx
  EXPECT_EQ(int32At(store, 44), 11); // search
  for (std::size_t k = 1; k < segments.size(); ++k) {
    SCOPED_TRACE(k);
    const auto at = static_cast<std::size_t>(segments[k].offset);
    EXPECT_EQ(segments[k].size % 64, 0);
    EXPECT_EQ(static_cast<std::uint8_t>(store[at]), 0xAC);
    EXPECT_EQ(static_cast<std::uint8_t>(store[at + 1]), 0xD5);
    EXPECT_EQ(int32At(store, at + 8), static_cast<std::int32_t>(k));
    const bool blob = segments[k].name == "blob01";
    EXPECT_EQ(int32At(store, at + 12), blob ? 1 : 0);
    EXPECT_EQ(int32At(store, at + 16), blob ? 48 : segments[k].size);
    EXPECT_EQ(int32At(store, at + 24), 1);
    EXPECT_EQ(store.substr(at + 40, 8), "UUUUUUUU");
  }
  // The pieces: 0x40001 bytes in one, the larger data in three.
  const std::int64_t pieceSizes[] = {0x40001, 0xFFFB0, 0xFFFB0, 0xFFFB0 + 5};
  const std::int32_t pieceNumbers[] = {0, 0, 1, 2};
  for (int p = 0; p < 4; ++p) {
    const auto at = static_cast<std::size_t>(segments[2 + p].offset);
    EXPECT_EQ(int32At(store, at + 36), pieceNumbers[p]);
    EXPECT_EQ(int64At(store, at + 48 + 24), pieceSizes[p]);
    EXPECT_EQ(int32At(store, at + 48 + 16), pieceNumbers[p]);
  }
  // The thumbnail data segment: one record's directory takes 32 bytes,
  // the rest of it stays "b"; its record is inline.
  const auto data = static_cast<std::size_t>(segments[7].offset);
  EXPECT_EQ(int32At(store, data + 36), (48 + 32) / 16);
  EXPECT_EQ(int32At(store, data + 48), 20);
  EXPECT_EQ(int64At(store, data + 48 + 8), 0x50);
  EXPECT_EQ(store.substr(data + 48 + 20, 12), std::string(12, 'b'));
  EXPECT_EQ(int32At(store, data + 80), 3);
  EXPECT_EQ(store.substr(data + 84, 3), "abc");
  EXPECT_EQ(store.substr(data + 87, 64 - 87 % 64), std::string(64 - 87 % 64, 'p'));
  // The solid-model records are blob references.
  const auto solid = static_cast<std::size_t>(segments[6].offset);
  const std::size_t area = solid + 16 * static_cast<std::size_t>(int32At(store, solid + 36));
  EXPECT_EQ(static_cast<std::uint32_t>(int32At(store, area)), 0xBB106BB1u);
  const std::size_t second = area + static_cast<std::size_t>(int32At(store, solid + 48 + 20 + 16));
  EXPECT_EQ(int32At(store, second + 12), 3);
  EXPECT_EQ(int32At(store, second + 16), 8 * 3 + 32);
  EXPECT_EQ(int32At(store, second + 20), 0xFFFB0);
  EXPECT_EQ(int32At(store, second + 24), 0xFFFB0 + 5);
  EXPECT_EQ(int32At(store, second + 36), 3); // segment of the first piece
  // The data index: three entries, each {segment, directory position,
  // schema number}.
  const auto index = static_cast<std::size_t>(segments[8].offset);
  EXPECT_EQ(int32At(store, index + 48), 3);
  const std::int32_t entries[3][3] = {{6, 0, 1}, {6, 20, 1}, {7, 0, 0}};
  for (int e = 0; e < 3; ++e)
    for (int f = 0; f < 3; ++f)
      EXPECT_EQ(int32At(store, index + 56 + 12 * e + 4 * f), entries[e][f]) << e << f;
}

TEST_F(QxDsFileWriteTest, AnEmptyStorageStillWritesEverySegment)
{
  const std::string store = write();
  const std::vector<SegmentEntry> segments = segmentsOf(store);
  ASSERT_EQ(segments.size(), 8u);
  // A data segment without records reserves 16 "b" bytes and pads the
  // rest of its 64.
  const auto data = static_cast<std::size_t>(segments[2].offset);
  EXPECT_EQ(segments[2].name, "_data_");
  EXPECT_EQ(store.substr(data + 48, 16), std::string(16, 'b'));
  EXPECT_EQ(segments[2].size, 64);
  QxSmartPtr<QxDbDatabase> back = readBack(store);
  EXPECT_EQ(qxDbDataStorage(back.get())->schemas().size(), 6u);
}

TEST_F(QxDsFileWriteTest, SegmentCodecs)
{
  // A body ending on 64 gets no padding; one byte more gets 63.
  for (const auto& [body, size] : {std::pair<int, int>{16, 64}, {17, 128}}) {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
    QxDs::FileSegment segment("search", 4);
    segment.beginWrite(stream.get());
    for (int i = 0; i < body; ++i)
      stream->putByte('d');
    EXPECT_EQ(segment.writeHeader(stream.get()), size);
    EXPECT_EQ(stream->length(), static_cast<std::uint64_t>(size));
  }
  // Two schemas share a property name's entry; an index without schemas
  // is written whole and reads back empty.
  QxDs::buildDefaultSchemas(db_.get());
  QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
  QxDs::SchIdxSegment index;
  QxDs::SchDatSegment schemas;
  schemas.number = 2;
  schemas.schemas = {storage()->schemaAt(0), storage()->schemaAt(1)};
  schemas.keyRecords = {{11, 12, 99}};
  schemas.write(stream.get(), index);
  EXPECT_EQ(schemas.propertyNames.size(), 3u);
  ASSERT_EQ(index.keys.size(), 1u);
  EXPECT_EQ(index.keys[0].key, 99);
  stream->rewind();
  QxDs::SchDatSegment again;
  again.number = 2;
  again.read(stream.get(), index);
  ASSERT_EQ(again.schemas.size(), 2u);
  EXPECT_EQ(again.schemas[1]->properties[1].item.name, QxString(u"ASM_Data"));
  EXPECT_EQ(again.keyRecords, schemas.keyRecords);
  // An index naming one schema over and over is refused once the schemas
  // read would exceed the store.
  QxDs::SchIdxSegment repeated = index;
  repeated.entries.assign(1000, index.entries[1]);
  stream->rewind();
  QxDs::SchDatSegment amplified;
  amplified.number = 2;
  EXPECT_EQ(voThrownCode([&] { amplified.read(stream.get(), repeated); }), eInvalidIndex);

  QxSmartPtr<QxMemoryStream> empty = QxMemoryStream::create();
  QxDs::SchIdxSegment none;
  none.write(empty.get());
  EXPECT_EQ(empty->length(), 128u);
  empty->rewind();
  QxDs::SchIdxSegment noneBack;
  noneBack.read(empty.get());
  EXPECT_TRUE(noneBack.entries.empty());
  EXPECT_TRUE(noneBack.names.empty());
}

TEST_F(QxDsFileWriteTest, DamagedSchemaAndSearchSegmentsAreRefused)
{
  put(0, 0x21, "thumb");
  storage()->searchData().push_back(QxDs::SearchEntry{1, {1, 2}, {}});
  const std::string good = write();
  const std::vector<SegmentEntry> segments = segmentsOf(good);
  auto patched = [&](std::size_t at, std::int32_t value) {
    std::string copy = good;
    std::memcpy(&copy[at], &value, 4);
    return copy;
  };
  const auto schdat = static_cast<std::size_t>(segments[5].offset);
  const auto schidx = static_cast<std::size_t>(segments[6].offset);
  const auto search = static_cast<std::size_t>(segments[7].offset);
  // A property's name index past the name table.
  EXPECT_EQ(read(patched(schdat + 48 + 2 + 8 * 2 + 2 + 4, 500)), eInvalidIndex);
  // A schema entry naming a segment that does not exist.
  EXPECT_EQ(read(patched(schidx + 48 + 8 + 4, 70)), eInvalidIndex);
  // More search ids than bytes.
  EXPECT_EQ(read(patched(search + 48 + 8, 0x10000000)), eInvalidIndex);
  EXPECT_EQ(read(good), -1);
  // Every 5th byte flipped: an error or a load, never a crash.
  for (std::size_t at = 0; at < good.size(); at += 5) {
    std::string copy = good;
    copy[at] = static_cast<char>(copy[at] ^ 0x5A);
    db_->dbImpl()->dataStorage.reset();
    read(copy);
  }
}
