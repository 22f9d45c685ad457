// AC1024 to AC1032 drawings read through the database: the same sample
// saved by each generation gives the same tables, dictionaries, classes
// and header variables as its AC1018 copy; damaged copies fail cleanly.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDsFileController.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string narrow(const QxString& text)
{
  std::string out;
  for (int i = 0; i < text.length(); ++i)
    out.push_back(static_cast<char>(text[i] < 128 ? text[i] : '?'));
  return out;
}

// What a loaded drawing holds, as texts that compare across generations.
struct DrawingSummary {
  std::vector<std::string> tables[6];
  std::vector<std::string> rootKeys;
};

std::vector<std::string> recordNames(QxDbObjectId tableId)
{
  std::vector<std::string> names;
  QxDbObjectPtr object = tableId.openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return names;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbSymbolTableRecordPtr record = it->getRecord();
    names.push_back(record ? narrow(record->getName()) : std::string("<unread>"));
  }
  return names;
}

DrawingSummary summarize(QxDbDatabase* db)
{
  DrawingSummary s;
  const QxDbObjectId tables[6] = {db->getBlockTableId(), db->getLayerTableId(), db->getLinetypeTableId(),
                                  db->getTextStyleTableId(), db->getDimStyleTableId(), db->getRegAppTableId()};
  for (int i = 0; i < 6; ++i)
    s.tables[i] = recordNames(tables[i]);
  QxDbObjectPtr rootObject = db->getNamedObjectsDictionaryId().openObject();
  if (auto* root = dynamic_cast<QxDbDictionary*>(rootObject.get()))
    for (QxDbDictionaryIteratorPtr it = root->newIterator(); !it->done(); it->next())
      s.rootKeys.push_back(narrow(it->name()));
  return s;
}

class QxDwgR24FileLoaderTest : public VoDbIoModuleTest {
protected:
  int read(std::string& bytes, QxDbAuditInfo* audit = nullptr)
  {
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, audit, QxString(), false); });
  }

  static std::string sample(const char* name)
  {
    return votest::readFile(votest::testDataPath(std::string("acadsharp/") + name));
  }

};

const std::vector<std::string> kSampleLayers = {
    "0",           "Layer1",           "Layer_Off",       "Layer_Freeze",   "Layer_Lock",
    "Layer_NoPlot", "Layer_color_80",  "Layer_Lt_dash",   "Layer_lw_035",   "Layer_transp_70",
    "Layer_vp_freeze", "Layer_desc",   "Layer_true_color", "Layer_color_book", "Defpoints",
    "Layer2",      "Layer_lw_050",     "app_layer",       "color_125_33_79"};
const std::vector<std::string> kSampleLinetypes = {"ByBlock", "ByLayer", "Continuous", "ACAD_ISO02W100",
                                                    "GAS_LINE", "TRACKS", "ZIGZAG", "BATTING"};
const std::vector<std::string> kSampleDimStyles = {"Standard",         "Annotative",  "ISO-25",
                                                    "custom_dim_style", "Beschriftung", "custom_style_ltypes"};

bool contains(const std::vector<std::string>& names, const char* name)
{
  for (const std::string& n : names)
    if (n == name)
      return true;
  return false;
}

// The same sample drawing saved by three generations: the values checked
// here are those its AC1018 copy (another file layout) loads with too.
TEST_F(QxDwgR24FileLoaderTest, SamplesOfEachGenerationLoad)
{
  struct Case {
    const char* file;
    int version;
  } cases[] = {{"sample_AC1024.dwg", 29}, {"sample_AC1027.dwg", 31}, {"sample_AC1032.dwg", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = sample(c.file);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(read(file), -1);
    QxDbDatabaseImpl* impl = db_->dbImpl();
    EXPECT_EQ(impl->fileVersion, c.version);
    EXPECT_FALSE(impl->fileController);
    const DrawingSummary s = summarize(db_.get());
    EXPECT_EQ(s.tables[0].size(), 27u);
    for (const char* block : {"*Model_Space", "*Paper_Space", "MyBlock", "my-dynamic-block", "_ArchTick"})
      EXPECT_TRUE(contains(s.tables[0], block)) << block;
    EXPECT_EQ(s.tables[1], kSampleLayers);
    EXPECT_EQ(s.tables[2], kSampleLinetypes);
    EXPECT_TRUE(contains(s.tables[3], "custom_text_style"));
    EXPECT_EQ(s.tables[4], kSampleDimStyles);
    EXPECT_TRUE(contains(s.tables[5], "MY_APP"));
    for (const char* key : {"ACAD_LAYOUT", "ACAD_GROUP", "ACAD_MLINESTYLE", "AcDbVariableDictionary"})
      EXPECT_TRUE(contains(s.rootKeys, key)) << key;
    const QxDbHeaderVars& h = impl->header;
    EXPECT_DOUBLE_EQ(h.m_LTSCALE, 1.0);
    EXPECT_DOUBLE_EQ(h.m_TEXTSIZE, 0.5);
    EXPECT_EQ(h.m_LUNITS, 2);
    EXPECT_EQ(h.m_LUPREC, 4);
    EXPECT_NEAR(h.m_EXTMAX.x, 1852.19, 0.01);
    EXPECT_NEAR(h.m_EXTMIN.y, -566.169, 0.001);
    EXPECT_EQ(impl->classList.size(), 50u);
    // Classes without an implementation keep the instance counts of their
    // records.
    int proxies = 0;
    int counted = 0;
    for (std::uint32_t i = 0; i < impl->classList.size(); ++i) {
      if (auto* proxy = dynamic_cast<QxProxyClass*>(impl->classList.at(i).rxClass.get())) {
        ++proxies;
        counted += proxy->instanceCount() > 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(proxies, 37);
    EXPECT_EQ(counted, 33);
  }
}

TEST_F(QxDwgR24FileLoaderTest, EmptyDrawingLoads)
{
  std::string file = sample("empty_AC1032.dwg");
  ASSERT_EQ(read(file), -1);
  const DrawingSummary s = summarize(db_.get());
  EXPECT_EQ(s.tables[0], (std::vector<std::string>{"*Model_Space", "*Paper_Space", "*Paper_Space0"}));
  EXPECT_EQ(s.tables[1], (std::vector<std::string>{"0"}));
  EXPECT_EQ(s.tables[2], (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"}));
  EXPECT_TRUE(contains(s.rootKeys, "ACAD_LAYOUT"));
  EXPECT_DOUBLE_EQ(db_->dbImpl()->header.m_TEXTSIZE, 0.2);
  EXPECT_EQ(db_->dbImpl()->classList.size(), 17u);
}

// Flipped bytes all over the file and cut copies, with and without
// recovery: a result code or a drawing, never a crash or a hang.
TEST_F(QxDwgR24FileLoaderTest, DamagedCopiesFailCleanlyOrLoad)
{
  for (const char* name : {"sample_AC1024.dwg", "empty_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    const std::string original = sample(name);
    const std::size_t size = original.size();
    std::vector<std::size_t> places = {0x0B, 0x0D, 0x13, 0x20, 0x80, 0x90, 0xD0, 0xEC, 0x100, 0x120};
    for (std::size_t at = 0x140; at < size; at += size / 23)
      places.push_back(at);
    for (std::size_t at : places) {
      SCOPED_TRACE(at);
      std::string damaged = original;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
      read(damaged);
      QxDbAuditInfo audit;
      read(damaged, &audit);
    }
    for (std::size_t keep : {std::size_t{0x20}, std::size_t{0x100}, size / 3}) {
      SCOPED_TRACE(keep);
      std::string cut = original.substr(0, keep);
      EXPECT_NE(read(cut), -1);
    }
    std::string shortened = original.substr(0, size - 40);
    read(shortened);
  }
}

} // namespace

#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/io/QxDwgR18FileInfo.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxDwgR24FileLoader.h"
#include "runtime/text/QxTimeStamp.h"

namespace {

// The loader driven directly, to reach what it keeps after a load.
class QxDwgR24LoaderDirectTest : public VoDwgIoTest {
protected:
  void TearDown() override
  {
    if (loader_ && db_)
      db_->dbImpl()->fileController = nullptr;
    loader_ = nullptr;
    VoDwgIoTest::TearDown();
  }

  QxSmartPtr<QxDwgR24FileLoader> open(std::string& bytes, int version)
  {
    stream_ = QxFlatMemStream::create(bytes.data(), bytes.size());
    loader_ = QxDwgR24FileLoader::createObject();
    loader_->setFileVersion(version);
    loader_->setStream(stream_.get());
    return loader_;
  }

  QxStreamBufPtr stream_;
  QxSmartPtr<QxDwgR24FileLoader> loader_;
};

// The optional sections of an AC1032 drawing: preview, summary
// information, and the single-piece entry points.
TEST_F(QxDwgR24LoaderDirectTest, OptionalSectionsAndEntryPoints)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1032.dwg"));
  open(file, 33);
  loader_->startDbLoading(db_.get());
  loader_->endDbLoading();
  EXPECT_EQ(loader_->preview().header.length(), 80u);
  EXPECT_EQ(loader_->preview().png.length(), 1413u);
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getLastSavedBy()), u"alber");

  const QxTimeStamp date = loader_->readSummaryDate();
  EXPECT_EQ(date.year(), 2025);
  EXPECT_EQ(date.julianDay(), 2461012u);
  // Not signed.
  EXPECT_EQ(loader_->checkSignature(), 1);
  QxBinaryData vba;
  EXPECT_NO_THROW(loader_->readVbaProject(0, vba));
  EXPECT_EQ(voThrownCode([&] { loader_->readVbaProject(4, vba); }), eDwgNeedsRecovery);

  // The records nothing reads while loading read their whole sections
  // (this drawing's application record ends after its comment).
  struct Case {
    const char* section;
    void (QxDwgR24FileLoader::*read)();
  } cases[] = {{"AcDb:AppInfo", &QxDwgR24FileLoader::readAppInfo},
               {"AcDb:AppInfoHistory", &QxDwgR24FileLoader::readAppHistory},
               {"AcDb:RevHistory", &QxDwgR24FileLoader::readRevisionHistory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    QxDwgR18FileSection* section = loader_->sectionStream(c.section);
    ASSERT_NE(section, nullptr);
    section->rewind();
    loader_->setStream(section);
    EXPECT_EQ(voThrownCode([&] { (loader_.get()->*c.read)(); }), -1);
    EXPECT_TRUE(section->isEof());
  }
  loader_->setStream(stream_.get());
}

// The data store of a real drawing: its schemas and records read, write
// into a new store and read back the same.
TEST_F(QxDwgR24LoaderDirectTest, TheDataStoreWritesBackWhatItRead)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1032.dwg"));
  open(file, 33);
  loader_->startDbLoading(db_.get());
  loader_->endDbLoading();
  QxDs::DataStorage* storage = qxDbDataStorage(db_.get());
  ASSERT_EQ(storage->schemas().size(), 6u);
  EXPECT_EQ(storage->schemaAt(5)->name, QxString(u"AcDb3DSolid_ASM_Data"));
  EXPECT_EQ(storage->schemaAt(5)->properties.at(1).item.name, QxString(u"ASM_Data"));
  EXPECT_EQ(storage->schemaAt(4)->properties.at(0).flags, 8);
  EXPECT_EQ(storage->searchData().size(), 2u);
  ASSERT_EQ(storage->entries(1).size(), 3u);
  ASSERT_EQ(storage->entries(0).size(), 5u);

  QxSmartPtr<QxMemoryStream> store = QxMemoryStream::create();
  QxSmartPtr<QxDs::FileController> writer = QxDs::FileController::createObject();
  writer->setDatabase(db_.get());
  writer->setStream(store.get());
  writer->write();
  store->rewind();
  QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
  QxSmartPtr<QxDs::FileController> reader = QxDs::FileController::createObject();
  reader->setDatabase(copy.get());
  reader->setStream(store.get());
  reader->read();
  QxDs::DataStorage* back = qxDbDataStorage(copy.get());
  ASSERT_EQ(back->schemas().size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(back->schemas()[k]->name, storage->schemas()[k]->name);
    EXPECT_EQ(back->schemas()[k]->index, storage->schemas()[k]->index);
    EXPECT_EQ(back->schemas()[k]->properties.size(), storage->schemas()[k]->properties.size());
  }
  EXPECT_EQ(back->searchData().size(), 2u);
  for (std::uint32_t slot : {0u, 1u}) {
    const auto before = storage->entries(slot);
    const auto after = back->entries(slot);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      const std::string a = voStreamBytes(before[i].second->data().get());
      EXPECT_FALSE(a.empty());
      EXPECT_TRUE(voStreamBytes(after[i].second->data().get()) == a) << slot << " " << i;
    }
  }
}

TEST_F(QxDwgR24LoaderDirectTest, HeaderVariablesAlone)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1027.dwg"));
  open(file, 31);
  QxSmartPtr<QxDbDatabase> db = loader_->loadHeaderOnly(nullptr);
  ASSERT_TRUE(db);
  EXPECT_DOUBLE_EQ(db->dbImpl()->header.m_TEXTSIZE, 0.5);
  EXPECT_NEAR(db->dbImpl()->header.m_EXTMAX.x, 1852.19, 0.01);
}

// The free-space record of these generations: a count kept for writers,
// an unused value, a date, then pairs.
TEST_F(QxDwgR24LoaderDirectTest, FreeSpaceRecord)
{
  struct Case {
    std::vector<std::uint8_t> bytes;
    int code; // -1: read
  } cases[] = {
      {{7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0}, -1},
      {{7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1,
        1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}, -1},
      // Two pairs announced, one there.
      {{7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2,
        1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}, eDwgNeedsRecovery},
  };
  for (Case& c : cases) {
    QxStreamBufPtr in = QxFlatMemStream::create(c.bytes.data(), c.bytes.size());
    loader_ = QxDwgR24FileLoader::createObject();
    loader_->setStream(in.get());
    EXPECT_EQ(voThrownCode([&] { loader_->readObjFreeSpace(); }), c.code);
    if (c.code == -1) {
      EXPECT_EQ(loader_->fileInfo().objectCount, 7);
      EXPECT_EQ(loader_->fileInfo().initialObjectCount, 7);
      EXPECT_TRUE(in->isEof());
    }
  }
}

} // namespace
