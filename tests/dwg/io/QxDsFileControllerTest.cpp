// The data-storage reader over small stores built here from the store's
// layout: records inline and in blobs, kept in memory or left in the file,
// records of other schemas skipped, damaged positions refused.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/io/QxDsFileController.h"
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

std::string bytesOf(QxSmartPtr<QxStreamBuf> stream)
{
  if (!stream)
    return "<none>";
  std::string text(static_cast<std::size_t>(stream->length()), '\0');
  stream->rewind();
  if (!text.empty())
    stream->getBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  return text;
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
  EXPECT_EQ(bytesOf(storage()->take(1, QxDbHandle(0x1A))), "solid-model bytes");
  EXPECT_EQ(bytesOf(storage()->take(0, QxDbHandle(0x1B))), "thumb");
  // The record of another schema is not kept.
  EXPECT_FALSE(storage()->has(0, QxDbHandle(0x1C)));
  EXPECT_FALSE(storage()->has(1, QxDbHandle(0x1C)));
}

TEST_F(QxDsFileControllerTest, OnDemandRecordsStayInTheFileAndReadAlike)
{
  db_->dbImpl()->loadsOnDemand = true;
  ASSERT_EQ(read(sampleStore()), -1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(bytesOf(storage()->take(1, QxDbHandle(0x1A))), "solid-model bytes");
    EXPECT_EQ(bytesOf(storage()->take(0, QxDbHandle(0x1B))), "thumb");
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
  EXPECT_EQ(bytesOf(storage()->take(1, QxDbHandle(0x1A))), "solid-model bytessolid-model bytes");
  // Every single byte flipped: an error or a load, never a crash.
  for (std::size_t at = 0; at < good.size(); at += 7) {
    std::string copy = good;
    copy[at] = static_cast<char>(copy[at] ^ 0xFF);
    db_->dbImpl()->dataStorage.reset();
    read(copy);
  }
}
