// The R13 to R15 loader: modular chars, the file header with its CRC, and
// real AC1014 and AC1015 drawings with damaged copies of them.
#include "QxDwgIoTestSupport.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbIndex.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxObjLoadResolver.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

#include <string>
#include <vector>

namespace {

QxStreamBufPtr streamOver(std::string& bytes) { return QxFlatMemStream::create(bytes.data(), bytes.size()); }

std::string bytesText(const std::vector<int>& bytes)
{
  std::string text;
  for (int b : bytes)
    text.push_back(static_cast<char>(b));
  return text;
}

TEST(QxDwgModularChars, UnsignedSignedAndShortForms)
{
  struct Case {
    std::vector<int> bytes;
    bool isSigned;
    std::int64_t value; // ignored when `fails`
    bool fails;
  } cases[] = {
      {{0x05}, false, 5, false},
      {{0x81, 0x01}, false, 129, false},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, -1, false},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0, true},
      {{0x05}, true, 5, false},
      {{0x45}, true, -5, false},
      {{0x81, 0x41}, true, -129, false},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string bytes = bytesText(c.bytes);
    QxStreamBufPtr in = streamOver(bytes);
    int used = 0;
    if (c.fails) {
      EXPECT_EQ(voThrownCode([&] {
                  c.isSigned ? QxDwgFileLoader::readModularCharSigned(in.get())
                             : static_cast<std::int64_t>(QxDwgFileLoader::readModularChar(in.get()));
                }),
                eDwgNeedsRecovery);
      continue;
    }
    const std::int64_t value = c.isSigned ? QxDwgFileLoader::readModularCharSigned(in.get(), &used)
                                          : static_cast<std::int64_t>(QxDwgFileLoader::readModularChar(in.get(), &used));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(used, static_cast<int>(c.bytes.size()));
  }
  // A modular short stops after two words before R2010, five from it on.
  std::string words = bytesText({0x01, 0x80, 0x01, 0x80, 0x01, 0x00});
  QxStreamBufPtr in = streamOver(words);
  EXPECT_EQ(QxDwgFileLoader::readModularShort(in.get(), 2), 1u + (1u << 15));
  in->rewind();
  EXPECT_EQ(QxDwgFileLoader::readModularShort(in.get(), 5), 1u + (1u << 15) + (1ull << 30));
}

// A drawing read through a new loader, with the database attached.
class QxDwgFileLoaderTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    controller_.attachDatabase(nullptr);
  }
  void TearDown() override
  {
    if (loader_ && db_)
      db_->dbImpl()->fileController = nullptr;
    loader_ = nullptr;
    VoDwgIoTest::TearDown();
  }

  // Loads `bytes` as a file of `version`; the result code of the load.
  QxResult load(std::string& bytes, int version, QxAuditInfo* audit = nullptr)
  {
    stream_ = streamOver(bytes);
    loader_ = QxDwgFileLoader::createObject();
    loader_->setFileVersion(version);
    loader_->setStream(stream_.get());
    loader_->setAuditInfo(audit);
    try {
      loader_->startDbLoading(db_.get());
      loader_->endDbLoading();
    } catch (const QxError& error) {
      lastError_ = error.description();
      return error.code();
    }
    return eOk;
  }

  // A file header of `count` locator records (numbers 0 to count - 1)
  // with its CRC.
  static std::string fileHeader(int count)
  {
    std::string bytes = "AC1015";
    bytes += std::string(5, '\0');
    bytes += '\x0F';
    bytes += '\x01';
    bytes += std::string(4, '\0'); // preview offset
    bytes += '\x15';
    bytes += '\x00';
    bytes += std::string("\x1E\x00", 2);
    bytes += static_cast<char>(count);
    bytes += std::string(3, '\0');
    for (int i = 0; i < count; ++i) {
      bytes += static_cast<char>(i);
      bytes += std::string(8, static_cast<char>(0x10 + i));
    }
    const std::uint16_t masks[] = {0, 0, 0, 0xA598, 0x8101, 0x3CC4, 0x8461, 0};
    const std::uint16_t crc = qxCrc16(0, bytes.data(), bytes.size()) ^ masks[count];
    bytes += static_cast<char>(crc & 0xFF);
    bytes += static_cast<char>(crc >> 8);
    return bytes;
  }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  QxStreamBufPtr stream_;
  QxSmartPtr<QxDwgFileLoader> loader_;
  QxString lastError_;
};

TEST_F(QxDwgFileLoaderTest, FileHeaderCrcUsesTheLocatorCountMask)
{
  for (int count : {3, 4, 5, 6, 7}) {
    SCOPED_TRACE(count);
    std::string bytes = fileHeader(count);
    stream_ = streamOver(bytes);
    loader_ = QxDwgFileLoader::createObject();
    loader_->setFileVersion(23);
    loader_->setStream(stream_.get());
    loader_->useCrcStream();
    EXPECT_EQ(voThrownCode([&] { loader_->readFileHeader(); }), -1);
    EXPECT_EQ(loader_->headerOffset, 0x10101010);
    int maintenance = 0;
    EXPECT_EQ(loader_->dwgVersion(&maintenance), 23);
    EXPECT_EQ(maintenance, 15);
  }
}

TEST_F(QxDwgFileLoaderTest, DamagedFileHeaders)
{
  std::string flipped = fileHeader(6);
  flipped[0x1A] ^= 0x01;
  EXPECT_EQ(load(flipped, 23), eDwgCRCError);
  std::string cut = fileHeader(6).substr(0, 0x30);
  EXPECT_NE(load(cut, 23), eOk);
  // A locator count far beyond the file.
  std::string huge = fileHeader(3);
  huge[0x18] = 0x40;
  EXPECT_EQ(load(huge, 23), eDwgNeedsRecovery);
}

TEST_F(QxDwgFileLoaderTest, OptionalSectionsKeepWhatTheyNeed)
{
  // Template data: the last int16 1 makes the drawing metric.
  for (int length : {2, 9}) {
    SCOPED_TRACE(length);
    std::string bytes(static_cast<std::size_t>(length - 2), '\x07');
    bytes += std::string("\x01\x00", 2);
    stream_ = streamOver(bytes);
    loader_ = QxDwgFileLoader::createObject();
    loader_->setStream(stream_.get());
    loader_->attachDatabase(db_.get());
    db_->dbImpl()->header.m_MEASUREMENT = 0;
    loader_->readTemplate();
    EXPECT_EQ(db_->dbImpl()->header.m_MEASUREMENT, 1);
    loader_->attachDatabase(nullptr);
  }
  // Free space: the objects offset; a pair count beyond the data is 169.
  std::string space(16, '\0');
  space += std::string("\x34\x12\x00\x00", 4);
  space += '\x01';
  space += std::string(8, '\0');
  stream_ = streamOver(space);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setStream(stream_.get());
  loader_->readObjFreeSpace();
  EXPECT_EQ(loader_->objectsOffset, 0x1234);
  space[20] = '\x09';
  stream_ = streamOver(space);
  loader_->setStream(stream_.get());
  EXPECT_EQ(voThrownCode([&] { loader_->readObjFreeSpace(); }), eDwgNeedsRecovery);
  // Auxiliary header of a 2010 file: save count and the handle seed value.
  std::string aux(3 + 2 + 2, '\0');
  aux += std::string("\x05\x00\x00\x00", 4);
  aux += std::string(3 * 4 + 2 + 2 + 2 + 2 + 6 * 2 + 5 * 4 + 2 * 8 + 4, '\0');
  aux += std::string("\x99\x00\x00\x00", 4);
  aux += std::string(2 * 2 + 8 * 4, '\0');
  stream_ = streamOver(aux);
  loader_->setFileVersion(29);
  loader_->setStream(stream_.get());
  loader_->readAuxHeader();
  EXPECT_EQ(loader_->auxSaveCount(), 5);
  EXPECT_EQ(loader_->auxHandseedValue(), 0x99);
}

TEST_F(QxDwgFileLoaderTest, ObjectMapPagesPutLoadingRecordsOnStubs)
{
  // Ten bytes before the map; one page of three entries (handles 1, 3,
  // 0x83 at offsets 5, 4, 0x104), then the closing page of size 2.
  std::string bytes(10, '\0');
  const std::vector<int> page = {0x00, 0x02 + 8, 0x01, 0x05, 0x02, 0x41, 0x80, 0x01, 0x80, 0x02};
  bytes += bytesText(page);
  bytes += std::string("\xAA\xBB\x00\x02\xCC\xDD", 6);
  stream_ = streamOver(bytes);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setStream(stream_.get());
  loader_->attachDatabase(db_.get());
  loader_->objectMapOffset = 10;
  loader_->readObjectMap();
  struct Expected {
    std::uint64_t handle;
    std::int64_t offset;
  } expected[] = {{1, 5}, {3, 4}, {0x83, 0x104}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.handle);
    QxDbStub* stub = db_->getObjectId(QxDbHandle(e.handle)).stub();
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->hasFlag(kQxStubPlaceholder));
    auto* record = dynamic_cast<QxObjLoadResolver*>(stub->object);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->offset(), e.offset);
  }
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(2)).isNull());

  // A map whose first page is the closing one has no objects.
  std::string empty = std::string(10, '\0') + std::string("\x00\x02\x00\x00", 4);
  db_ = QxDbDatabase::createObject();
  stream_ = streamOver(empty);
  loader_->setStream(stream_.get());
  loader_->attachDatabase(db_.get());
  loader_->readObjectMap();
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(1)).isNull());

  // A page size below 2, a map past the file and a page cut short fail.
  for (const std::string& damaged : {std::string(10, '\0') + std::string("\x00\x01\x00\x00", 4),
                                     std::string(10, '\0') + std::string("\x00\x0A\x01\x05", 4),
                                     std::string(8, '\0')}) {
    std::string copy = damaged;
    stream_ = streamOver(copy);
    loader_->setStream(stream_.get());
    EXPECT_NE(voThrownCode([&] { loader_->readObjectMap(); }), -1);
  }
  loader_->attachDatabase(nullptr);
  loader_->setStream(nullptr);
  stream_ = nullptr;
}

class QxDwgSampleLoadTest : public QxDwgFileLoaderTest, public testing::WithParamInterface<const char*> {
protected:
  std::string sample() { return votest::readFile(votest::testDataPath(std::string("acadsharp/") + GetParam())); }
  int version() const { return std::string(GetParam()).find("AC1014") != std::string::npos ? 21 : 23; }
};

TEST_P(QxDwgSampleLoadTest, LoadsTablesDictionariesAndBlocks)
{
  std::string file = sample();
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(load(file, version()), eOk) << std::string(lastError_.ansiText());
  QxDbDatabaseImpl* impl = db_->dbImpl();
  EXPECT_EQ(impl->fileVersion, version());
  EXPECT_GT(impl->classList.size(), 0u);
  // The header named the tables and the root dictionary; they read.
  QxSmartPtr<QxDbBlockTable> blocks = open<QxDbBlockTable>(db_->getBlockTableId());
  ASSERT_TRUE(blocks);
  EXPECT_TRUE(blocks->has(QxString(u"*Model_Space")));
  QxSmartPtr<QxDbLayerTable> layers = open<QxDbLayerTable>(db_->getLayerTableId());
  ASSERT_TRUE(layers);
  EXPECT_TRUE(layers->has(QxString(u"0")));
  QxSmartPtr<QxDbDictionary> named = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId());
  ASSERT_TRUE(named);
  EXPECT_TRUE(named->has(QxString(u"ACAD_GROUP")));
  QxSmartPtr<QxDbBlockTableRecord> model = open<QxDbBlockTableRecord>(db_->getModelSpaceId());
  ASSERT_TRUE(model);
  EXPECT_FALSE(loader_->preview().isEmpty());
  // Every linetype record reads, dashes and all (their shape offsets are
  // raw doubles in the file: reading them as bit doubles ran off the record
  // and lost the complex linetypes).
  QxSmartPtr<QxDbLinetypeTable> linetypes = open<QxDbLinetypeTable>(db_->getLinetypeTableId());
  ASSERT_TRUE(linetypes);
  for (const char16_t* name : {u"ACAD_ISO02W100", u"GAS_LINE", u"TRACKS", u"ZIGZAG", u"BATTING"})
    EXPECT_TRUE(linetypes->has(QxString(name))) << std::string(QxString(name).ansiText());
  QxDbObjectId gasId = linetypes->getAt(QxString(u"GAS_LINE"));
  QxSmartPtr<QxDbLinetypeTableRecord> gas = open<QxDbLinetypeTableRecord>(gasId);
  ASSERT_TRUE(gas);
  ASSERT_EQ(gas->numDashes(), 3);
  EXPECT_DOUBLE_EQ(gas->dashLengthAt(1), -0.2);
  EXPECT_DOUBLE_EQ(gas->shapeOffsetAt(1).x, -0.1);
  EXPECT_DOUBLE_EQ(gas->shapeOffsetAt(1).y, -0.05);
  EXPECT_DOUBLE_EQ(gas->shapeScaleAt(1), 0.1);
  EXPECT_EQ(std::string(QxString(gas->textAt(1)).ansiText()), "GAS");
}

TEST_P(QxDwgSampleLoadTest, HeaderOnly)
{
  std::string file = sample();
  stream_ = streamOver(file);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setFileVersion(version());
  loader_->setStream(stream_.get());
  QxSmartPtr<QxDbDatabase> header = loader_->loadHeaderOnly(nullptr);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->dbImpl()->fileVersion, version());
  // The same values as a whole load; without the object map no
  // references resolve.
  ASSERT_EQ(load(file, version()), eOk);
  EXPECT_FALSE(header->dbImpl()->header.m_MENUNAME.isEmpty());
  EXPECT_EQ(voText(header->dbImpl()->header.m_MENUNAME), voText(db_->dbImpl()->header.m_MENUNAME));
  EXPECT_EQ(header->dbImpl()->header.m_TEXTSIZE, db_->dbImpl()->header.m_TEXTSIZE);
  EXPECT_TRUE(header->getBlockTableId().isNull());
}

TEST_P(QxDwgSampleLoadTest, DamagedCopiesFailCleanly)
{
  const std::string file = sample();
  ASSERT_FALSE(file.empty());
  // Cut at several places, and single bytes flipped across the file: a
  // load either works or fails with a result code.
  for (std::size_t cut : {std::size_t(20), std::size_t(0x60), file.size() / 2, file.size() - 3}) {
    SCOPED_TRACE(cut);
    std::string bytes = file.substr(0, cut);
    db_ = QxDbDatabase::createObject();
    load(bytes, version());
  }
  for (std::size_t at = 0x1A; at < file.size(); at += file.size() / 23) {
    SCOPED_TRACE(at);
    std::string bytes = file;
    bytes[at] ^= 0x5A;
    db_ = QxDbDatabase::createObject();
    load(bytes, version());
    // Recovering the same copy also ends in a load or a result code.
    QxDbAuditInfo audit;
    db_ = QxDbDatabase::createObject();
    load(bytes, version(), &audit);
    loader_->setAuditInfo(nullptr);
  }
}

TEST_P(QxDwgSampleLoadTest, ObjectsAreReadWhenFirstOpened)
{
  std::string file = sample();
  stream_ = streamOver(file);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setFileVersion(version());
  loader_->setStream(stream_.get());
  ASSERT_EQ(voThrownCode([&] { loader_->startDbLoading(db_.get()); }), -1);
  // After the file-level half, the layer table waits in the file.
  QxDbStub* stub = db_->getLayerTableId().stub();
  ASSERT_NE(stub, nullptr);
  EXPECT_TRUE(stub->hasFlag(kQxStubPlaceholder));
  EXPECT_FALSE(stub->hasFlag(kQxStubLoaded));
  QxSmartPtr<QxDbLayerTable> layers = open<QxDbLayerTable>(db_->getLayerTableId());
  ASSERT_TRUE(layers);
  EXPECT_FALSE(stub->hasFlag(kQxStubPlaceholder | kQxStubBeingLoaded));
  // (A record's post-load step that changes it clears its owners' loaded
  // marks, as any change does.)
  EXPECT_TRUE(stub->hasFlag(kQxStubLoaded));
  EXPECT_TRUE(layers->has(QxString(u"0")));
}

TEST_P(QxDwgSampleLoadTest, EveryLayoutReads)
{
  // The layout limits are raw doubles in the file; reading them as bit
  // doubles ran off the record and every layout was left out.
  std::string file = sample();
  ASSERT_EQ(load(file, version()), eOk);
  QxSmartPtr<QxDbDictionary> layouts = open<QxDbDictionary>(db_->getLayoutDictionaryId());
  ASSERT_TRUE(layouts);
  std::map<std::string, int> tabs;
  for (QxDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done(); it->next()) {
    QxSmartPtr<QxDbLayout> layout = open<QxDbLayout>(it->objectId());
    ASSERT_TRUE(layout) << std::string(it->name().ansiText());
    std::string name(layout->getLayoutName().ansiText());
    for (char& c : name)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    tabs[name] = layout->getTabOrder();
  }
  EXPECT_EQ(tabs, (std::map<std::string, int>{{"LAYOUT1", 1}, {"LAYOUT2", 2}, {"MODEL", 0}, {"MYLAYOUT", 3}}));
}

TEST_P(QxDwgSampleLoadTest, IndexTrackingGivesModelSpaceItsChangeRecorder)
{
  for (bool tracking : {false, true}) {
    SCOPED_TRACE(tracking);
    db_ = QxDbDatabase::createObject();
    if (tracking)
      db_->dbImpl()->blockFlags |= kQxDbIndexTracking;
    std::string file = sample();
    ASSERT_EQ(load(file, version()), eOk);
    QxSmartPtr<QxDbBlockTableRecord> modelSpace = open<QxDbBlockTableRecord>(db_->getModelSpaceId());
    ASSERT_TRUE(modelSpace);
    EXPECT_EQ(qxDbBlockChangeRecorder(modelSpace->blockImpl(), false) != nullptr, tracking);
  }
}

TEST_P(QxDwgSampleLoadTest, RecoveryReportsDamagedObjects)
{
  std::string file = sample();
  // Damage the record of the layer table: its CRC no longer matches.
  stream_ = streamOver(file);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setFileVersion(version());
  loader_->setStream(stream_.get());
  loader_->startDbLoading(db_.get());
  auto* record = dynamic_cast<QxObjLoadResolver*>(db_->getLayerTableId().stub()->object);
  ASSERT_NE(record, nullptr);
  const std::int64_t at = record->offset();
  db_->dbImpl()->fileController = nullptr;
  std::string damaged = file;
  damaged[static_cast<std::size_t>(at) + 6] ^= 0x10;
  db_ = QxDbDatabase::createObject();
  EXPECT_EQ(load(damaged, version()), eOk);
  EXPECT_TRUE(open<QxDbLayerTable>(db_->getLayerTableId()) == nullptr);

  QxDbAuditInfo audit;
  db_ = QxDbDatabase::createObject();
  stream_ = streamOver(damaged);
  loader_ = QxDwgFileLoader::createObject();
  loader_->setFileVersion(version());
  loader_->setStream(stream_.get());
  loader_->setAuditInfo(&audit);
  ASSERT_EQ(voThrownCode([&] {
              loader_->startDbLoading(db_.get());
              loader_->endDbLoading();
            }),
            -1);
  EXPECT_GE(audit.numErrorsFound(), 1);
  EXPECT_TRUE(audit.fixErrors());
  loader_->setAuditInfo(nullptr);
}

TEST_F(QxDwgFileLoaderTest, LoadingRecordWithoutALoaderGivesNothing)
{
  const QxDbObjectId id = stubFor(0x77);
  QxRxObjectPtr record = QxObjLoadResolver::create(id.stub(), 0x100);
  qxDbStubSetObject(id.stub(), record.get());
  id.stub()->setFlag(kQxStubPlaceholder);
  QxDbObjectPtr object;
  EXPECT_NE(id.open(object, QxDb::kForRead), eOk);
  EXPECT_FALSE(object);
  EXPECT_EQ(id.stub()->object, record.get());
  EXPECT_TRUE(id.stub()->hasFlag(kQxStubPlaceholder));
}

INSTANTIATE_TEST_SUITE_P(Samples, QxDwgSampleLoadTest, testing::Values("sample_AC1015.dwg", "sample_AC1014.dwg"));

} // namespace
