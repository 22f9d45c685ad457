// The THUMBNAILIMAGE and ACDSDATA sections of DXF: read into the database's
// thumbnail and data storage, written back for the versions that have
// them, carried from DWG samples to DXF and back, byte-stable across
// generations, and refused cleanly when damaged.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDxfDataSections.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string group(int code, const std::string& value)
{
  return std::to_string(code) + "\r\n" + value + "\r\n";
}

std::string hex(const Bytes& bytes, std::size_t from, std::size_t count)
{
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t k = from; k < from + count && k < bytes.size(); ++k) {
    text += kDigits[bytes[k] >> 4];
    text += kDigits[bytes[k] & 15];
  }
  return text;
}

// 310 groups of at most 127 bytes.
std::string chunks(const Bytes& bytes)
{
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 127)
    text += group(310, hex(bytes, at, 127));
  return text;
}

Bytes pattern(std::size_t count, std::uint8_t seed)
{
  Bytes bytes(count);
  for (std::size_t k = 0; k < count; ++k)
    bytes[k] = static_cast<std::uint8_t>(seed + k * 7);
  return bytes;
}

Bytes bytesOf(const QxBinaryData& data)
{
  return Bytes(data.begin(), data.end());
}

Bytes streamBytes(QxStreamBuf* stream)
{
  Bytes bytes;
  if (!stream)
    return bytes;
  stream->rewind();
  bytes.resize(static_cast<std::size_t>(stream->length()));
  if (!bytes.empty())
    stream->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

const std::string kHeader = group(0, "SECTION") + group(2, "HEADER") + group(9, "$ACADVER") + group(1, "AC1032") +
                            group(0, "ENDSEC");

const Bytes kBitmap = pattern(300, 0x28);
const Bytes kSolid = pattern(200, 3);
const Bytes kRecordThumbnail = pattern(40, 9);

std::string thumbnailSection(const Bytes& bytes, const std::string& count)
{
  return group(0, "SECTION") + group(2, "THUMBNAILIMAGE") + group(90, count) + chunks(bytes) + group(0, "ENDSEC");
}

std::string schema(int number, const char* name, const char* dataName)
{
  return group(0, "ACDSSCHEMA") + group(90, std::to_string(number)) + group(1, name) + group(2, "AcDbDs::ID") +
         group(280, "10") + group(91, "8") + group(2, dataName) + group(280, "15") + group(91, "0") +
         group(101, "ACDSRECORD") + group(95, "0") + group(90, "2") + group(2, "AcDbDs::TreatedAsObjectData") +
         group(280, "1") + group(291, "1");
}

std::string record(int number, const char* handle, const char* dataName, const Bytes& bytes, const std::string& count)
{
  return group(0, "ACDSRECORD") + group(90, std::to_string(number)) + group(2, "AcDbDs::ID") + group(280, "10") +
         group(320, handle) + group(2, dataName) + group(280, "15") + group(94, count) + chunks(bytes);
}

std::string storageSection(const std::string& records)
{
  return group(0, "SECTION") + group(2, "ACDSDATA") + group(70, "2") + group(71, "2") + records + group(0, "ENDSEC");
}

// A small drawing with both sections; the counts of group 90 and 94 do
// not match the bytes (readers go by the chunks).
std::string handMade()
{
  return kHeader + thumbnailSection(kBitmap, "999999") +
         storageSection(schema(0, "AcDb_Thumbnail_Schema", "Thumbnail_Data") +
                        schema(1, "AcDb3DSolid_ASM_Data", "ASM_Data") +
                        record(1, "1F", "ASM_Data", kSolid, "5") +
                        record(0, "22", "Thumbnail_Data", kRecordThumbnail, "40")) +
         group(0, "EOF");
}

// Every entry of one storage slot: handle to bytes.
std::map<std::uint64_t, Bytes> entries(QxDbDatabase* db, std::uint32_t slot)
{
  std::map<std::uint64_t, Bytes> found;
  for (const auto& [handle, locator] : qxDbDataStorage(db)->entries(slot))
    found[handle.value()] = streamBytes(locator->data().get());
  return found;
}

std::vector<std::string> schemaNames(QxDbDatabase* db)
{
  std::vector<std::string> names;
  for (const auto& schema : qxDbDataStorage(db)->schemas())
    names.push_back(schema->name.ansiText());
  return names;
}

class QxDxfDataSectionsTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    other_ = nullptr;
    VoDbIoModuleTest::TearDown();
  }

  // Reads `bytes` (kept alive: stored data may still point into them)
  // into a new database; the result code, -1 when none.
  int read(const std::string& bytes, QxDbAuditInfo* audit = nullptr)
  {
    kept_.push_back(bytes);
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(kept_.back().data(), kept_.back().size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, audit, QxString(), false); });
  }

  static std::string write(QxDbDatabase* db, bool binary, int version)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    EXPECT_EQ(voThrownCode([&] { db->writeFile(out.get(), binary ? 2 : 1, version, false, 16); }), -1);
    std::string bytes(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    if (!bytes.empty())
      out->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
  }

  static std::string sample(const char* name)
  {
    return votest::readFile(votest::testDataPath(std::string("acadsharp/") + name));
  }

  // Writes the loaded drawing as DXF, reads that back and checks that the
  // thumbnail and the storage's records arrived unchanged; then the second
  // generation is written and must equal the first.
  void expectCarriedThroughDxf(bool binary, int version)
  {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    const QxThumbnailImage thumbnail = db_->dbImpl()->thumbnail;
    const auto solids = entries(db_.get(), QxDs::kSolidDataSlot);
    const auto thumbnails = entries(db_.get(), QxDs::kThumbnailSlot);
    const std::string first = write(db_.get(), binary, version);
    other_ = db_;
    ASSERT_EQ(read(first), -1);
    const Bytes expected = qxDxfThumbnailBytes(thumbnail);
    EXPECT_EQ(qxDxfThumbnailBytes(db_->dbImpl()->thumbnail), expected);
    EXPECT_EQ(entries(db_.get(), QxDs::kSolidDataSlot), solids);
    EXPECT_EQ(entries(db_.get(), QxDs::kThumbnailSlot), thumbnails);
    // These sections come last: from the first of them to the end, the
    // second generation is the first one's bytes.
    const std::string second = write(db_.get(), binary, version);
    EXPECT_FALSE(tailOf(first).empty());
    EXPECT_EQ(tailOf(first).size(), tailOf(second).size());
    EXPECT_EQ(firstDifference(tailOf(first), tailOf(second)), std::string::npos);
  }

  static std::string tailOf(const std::string& file)
  {
    std::size_t at = file.find("THUMBNAILIMAGE");
    if (at == std::string::npos)
      at = file.find("ACDSDATA");
    return at == std::string::npos ? std::string() : file.substr(at);
  }

  // Where two texts first differ; npos when they do not.
  static std::size_t firstDifference(const std::string& a, const std::string& b)
  {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k)
      if (a[k] != b[k])
        return k;
    return a.size() == b.size() ? std::string::npos : common;
  }

  std::deque<std::string> kept_;
  QxSmartPtr<QxDbDatabase> other_;
};

TEST_F(QxDxfDataSectionsTest, HandMadeSectionsFillThumbnailAndStorage)
{
  ASSERT_EQ(read(handMade()), -1);
  const QxThumbnailImage& thumbnail = db_->dbImpl()->thumbnail;
  EXPECT_EQ(bytesOf(thumbnail.bmp), kBitmap);
  EXPECT_TRUE(thumbnail.png.isEmpty());
  EXPECT_EQ(schemaNames(db_.get()), (std::vector<std::string>{"AcDb_Thumbnail_Schema", "AcDb3DSolid_ASM_Data"}));
  EXPECT_EQ(qxDbDataStorage(db_.get())->schemaAt(1)->attributes.size(), 1u);
  EXPECT_EQ(entries(db_.get(), QxDs::kSolidDataSlot), (std::map<std::uint64_t, Bytes>{{0x1F, kSolid}}));
  EXPECT_EQ(entries(db_.get(), QxDs::kThumbnailSlot), (std::map<std::uint64_t, Bytes>{{0x22, kRecordThumbnail}}));
  for (bool binary : {false, true})
    expectCarriedThroughDxf(binary, 33);
}

TEST_F(QxDxfDataSectionsTest, PngSignatureChoosesTheImageForm)
{
  const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  struct Case {
    Bytes bytes;
    bool png;
  } cases[] = {{png, true},
               {Bytes(png.begin(), png.begin() + 8), true},
               {Bytes(png.begin(), png.begin() + 7), false},
               {Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0B}, false},
               {kBitmap, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.bytes, 0, 8));
    ASSERT_EQ(read(kHeader + thumbnailSection(c.bytes, "0") + group(0, "EOF")), -1);
    const QxThumbnailImage& thumbnail = db_->dbImpl()->thumbnail;
    EXPECT_EQ(bytesOf(thumbnail.png), c.png ? c.bytes : Bytes());
    EXPECT_EQ(bytesOf(thumbnail.bmp), c.png ? Bytes() : c.bytes);
  }
  // A section without bytes gives no image, and writes none back.
  ASSERT_EQ(read(kHeader + thumbnailSection(Bytes(), "0") + group(0, "EOF")), -1);
  EXPECT_TRUE(db_->dbImpl()->thumbnail.isEmpty());
  EXPECT_EQ(write(db_.get(), false, 33).find("THUMBNAILIMAGE"), std::string::npos);
}

TEST_F(QxDxfDataSectionsTest, VersionsWithoutTheSectionsLeaveThemOut)
{
  ASSERT_EQ(read(handMade()), -1);
  struct Case {
    int version;
    bool thumbnail;
    bool storage;
  } cases[] = {{16, false, false}, {21, false, false}, {23, true, false},
               {29, true, false},  {31, true, true},   {33, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string file = write(db_.get(), false, c.version);
    EXPECT_EQ(file.find("\nTHUMBNAILIMAGE\r\n") != std::string::npos, c.thumbnail);
    EXPECT_EQ(file.find("\nACDSDATA\r\n") != std::string::npos, c.storage);
  }
  // The storage keeps its records after a write.
  EXPECT_EQ(entries(db_.get(), QxDs::kSolidDataSlot).size(), 1u);
  // A drawing without stored records writes no ACDSDATA.
  ASSERT_EQ(read(kHeader + group(0, "EOF")), -1);
  EXPECT_EQ(write(db_.get(), false, 33).find("ACDSDATA"), std::string::npos);
}

TEST_F(QxDxfDataSectionsTest, DamagedSectionsFailCleanly)
{
  const std::string goodSchema = schema(1, "AcDb3DSolid_ASM_Data", "ASM_Data");
  const std::string goodRecord = record(1, "1F", "ASM_Data", kSolid, "200");
  // A record whose data item lacks its type group.
  const std::string badRecord = group(0, "ACDSRECORD") + group(90, "1") + group(2, "AcDbDs::ID") + group(280, "10") +
                                group(320, "2A") + group(2, "ASM_Data") + group(94, "3") + group(310, "010203");
  struct Case {
    const char* what;
    std::string file;
    int code;
  } cases[] = {
      {"no 70", kHeader + group(0, "SECTION") + group(2, "ACDSDATA") + group(71, "2") + group(0, "ENDSEC") +
                    group(0, "EOF"),
       eInvalidGroupCode},
      {"no 71", kHeader + group(0, "SECTION") + group(2, "ACDSDATA") + group(70, "2") + group(0, "ENDSEC") +
                    group(0, "EOF"),
       eInvalidGroupCode},
      {"unknown record", kHeader + storageSection(group(0, "ACDSTHING") + group(90, "1")) + group(0, "EOF"),
       eInvalidGroupCode},
      {"stray group", kHeader + storageSection(group(90, "1") + goodSchema) + group(0, "EOF"), eInvalidGroupCode},
      {"bad record", kHeader + storageSection(goodSchema + badRecord + goodRecord) + group(0, "EOF"),
       eInvalidGroupCode},
      {"ends in a record", kHeader + group(0, "SECTION") + group(2, "ACDSDATA") + group(70, "2") + group(71, "2") +
                               goodSchema + group(0, "ACDSRECORD") + group(90, "1") + group(2, "AcDbDs::ID"),
       eEndOfFile},
      {"ends in the thumbnail", kHeader + group(0, "SECTION") + group(2, "THUMBNAILIMAGE") + group(90, "300") +
                                    group(310, "0102"),
       eEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.file), c.code);
  }
  // Recovering, the bad record is left out and reported; the rest loads.
  QxDbAuditInfo audit;
  ASSERT_EQ(read(kHeader + storageSection(goodSchema + badRecord + goodRecord) + group(0, "EOF"), &audit), -1);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(entries(db_.get(), QxDs::kSolidDataSlot), (std::map<std::uint64_t, Bytes>{{0x1F, kSolid}}));
}

// The real drawing's ACDSDATA: six schemas, a thumbnail and three solids.
TEST_F(QxDxfDataSectionsTest, SampleDrawingStorageLoads)
{
  for (const char* name : {"sample_AC1032_ascii.dxf", "sample_AC1032_binary.dxf"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(sample(name)), -1);
    EXPECT_EQ(schemaNames(db_.get()).size(), 6u);
    const auto solids = entries(db_.get(), QxDs::kSolidDataSlot);
    ASSERT_EQ(solids.size(), 3u);
    EXPECT_EQ(solids.at(0xD65).size(), 7779u);
    EXPECT_EQ(solids.at(0xD69).size(), 2876u);
    const auto thumbnails = entries(db_.get(), QxDs::kThumbnailSlot);
    ASSERT_EQ(thumbnails.count(0x22), 1u);
    EXPECT_EQ(thumbnails.at(0x22).size(), 1413u);
    expectCarriedThroughDxf(std::string(name).find("binary") != std::string::npos, 33);
  }
}

// DWG samples with a preview and a data store, saved as DXF and read back.
TEST_F(QxDxfDataSectionsTest, DwgPreviewAndStoreReachDxf)
{
  struct Case {
    const char* file;
    int version;
    bool png;
    std::size_t solids;
  } cases[] = {{"sample_AC1018.dwg", 25, false, 0}, {"sample_AC1032.dwg", 33, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(read(sample(c.file)), -1);
    const QxThumbnailImage& thumbnail = db_->dbImpl()->thumbnail;
    EXPECT_FALSE((c.png ? thumbnail.png : thumbnail.bmp).isEmpty());
    EXPECT_EQ(entries(db_.get(), QxDs::kSolidDataSlot).size(), c.solids);
    for (bool binary : {false, true}) {
      ASSERT_EQ(read(sample(c.file)), -1);
      expectCarriedThroughDxf(binary, c.version);
    }
  }
}

// ezdxf finds the written ACDSDATA records with their handles and sizes.
TEST_F(QxDxfDataSectionsTest, EzdxfReadsTheWrittenStorage)
{
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  ASSERT_EQ(read(sample("sample_AC1032.dwg")), -1);
  std::string expected;
  for (const auto& [slot, name] : {std::pair{QxDs::kSolidDataSlot, "ASM_Data"},
                                   std::pair{QxDs::kThumbnailSlot, "Thumbnail_Data"}})
    for (const auto& [handle, bytes] : entries(db_.get(), slot)) {
      char line[64];
      std::snprintf(line, sizeof line, "%llX %s %zu\n", static_cast<unsigned long long>(handle), name, bytes.size());
      expected += line;
    }
  votest::TempDir dir;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    const auto path = dir.path() / (binary ? "binary.dxf" : "ascii.dxf");
    votest::writeFile(path, write(db_.get(), binary, 33));
    const auto log = dir.path() / "records.txt";
    const std::string command = "/usr/bin/python3 '" + votest::testDataPath("dxf/acdsdata_records.py").string() +
                                "' '" + path.string() + "' > '" + log.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << votest::readFile(log);
    EXPECT_EQ(votest::readFile(log), expected);
  }
}

} // namespace

namespace {

// Only the preview, read from the end of a file without loading it.
TEST_F(QxDxfDataSectionsTest, ThumbnailAloneComesFromTheLastSection)
{
  const auto readThumbnail = [](std::string file) {
    QxSmartPtr<QxDbDxfLoader> loader = QxDbDxfLoader::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(file.data(), file.size());
    loader->setStream(stream.get());
    QxThumbnailImage image;
    loader->readThumbnail(image);
    return image;
  };
  // Comments make the files long enough to have a preview.
  const std::string padding = group(999, std::string(1100, 'x'));
  const std::string section = thumbnailSection(kBitmap, "300");
  const std::string entities = group(0, "SECTION") + group(2, "ENTITIES") + group(0, "ENDSEC");
  const std::string oldHeader = group(0, "SECTION") + group(2, "HEADER") + group(9, "$ACADVER") + group(1, "AC1014") +
                                group(0, "ENDSEC");
  struct Case {
    const char* what;
    std::string file;
    bool found;
  } cases[] = {
      {"last section", kHeader + padding + section + group(0, "EOF"), true},
      {"before the data storage", kHeader + padding + section + storageSection(schema(0, "S", "D")) + group(0, "EOF"),
       true},
      {"not last", kHeader + padding + section + entities + group(0, "EOF"), false},
      {"short file", kHeader + thumbnailSection(Bytes(3, 1), "3") + group(0, "EOF"), false},
      {"release 14", oldHeader + padding + section + group(0, "EOF"), false},
      {"no header", entities + padding + section + group(0, "EOF"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bytesOf(readThumbnail(c.file).bmp), c.found ? kBitmap : Bytes());
  }
  // Files this kit writes, in both encodings, with a data storage after
  // the preview.
  ASSERT_EQ(read(handMade()), -1);
  for (bool binary : {false, true})
    EXPECT_EQ(bytesOf(readThumbnail(write(db_.get(), binary, 33)).bmp), kBitmap) << binary;
}

} // namespace
