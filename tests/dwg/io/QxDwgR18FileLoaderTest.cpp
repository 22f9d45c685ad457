// AC1018 drawings loaded section by section, and damaged copies.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "dwg/io/QxDwgR18FileLoader.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QxDwgR18FileLoaderTest : public VoDwgIoTest {
protected:
  void TearDown() override
  {
    if (loader_ && db_)
      db_->dbImpl()->fileController = nullptr;
    loader_ = nullptr;
    VoDwgIoTest::TearDown();
  }

  QxResult load(std::string& bytes, QxAuditInfo* audit = nullptr)
  {
    stream_ = QxFlatMemStream::create(bytes.data(), bytes.size());
    loader_ = QxDwgR18FileLoader::createObject();
    loader_->setFileVersion(25);
    loader_->setStream(stream_.get());
    loader_->setAuditInfo(audit);
    try {
      loader_->startDbLoading(db_.get());
      loader_->endDbLoading();
    } catch (const QxError& error) {
      return error.code();
    }
    return eOk;
  }

  QxStreamBufPtr stream_;
  QxSmartPtr<QxDwgR18FileLoader> loader_;
};

TEST_F(QxDwgR18FileLoaderTest, SampleLoadsTablesAndBlocks)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg"));
  ASSERT_EQ(load(file), eOk);
  EXPECT_EQ(db_->dbImpl()->fileVersion, 25);
  QxDbObjectPtr tableObject = db_->getBlockTableId().openObject(QxDb::kForRead);
  auto* blocks = dynamic_cast<QxDbBlockTable*>(tableObject.get());
  ASSERT_NE(blocks, nullptr);
  EXPECT_FALSE(blocks->getAt(QxString(u"*Model_Space")).isNull());
  QxDbObjectPtr layersObject = db_->getLayerTableId().openObject(QxDb::kForRead);
  auto* layers = dynamic_cast<QxDbLayerTable*>(layersObject.get());
  ASSERT_NE(layers, nullptr);
  EXPECT_FALSE(layers->getAt(QxString(u"0")).isNull());
  EXPECT_FALSE(db_->dbImpl()->classList.size() == 0);
}

} // namespace

#include "dwg/io/QxDwgR18PagedStream.h"
#include "tests/dwg/io/QxDwgR18TestImage.h"

#include <vector>

namespace {

// Keeps the action text of every reported item.
class RecordingAudit : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    problems.push_back(value);
    actions.push_back(defaultValue);
    QxDbAuditInfo::printError(name, value, validation, defaultValue);
  }
  std::vector<QxString> problems;
  std::vector<QxString> actions;
};

TEST_F(QxDwgR18FileLoaderTest, FactoryPicksTheLoaderForAC1018)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg"));
  QxStreamBufPtr in = QxFlatMemStream::create(file.data(), file.size());
  QxSmartPtr<QxDbFilerController> made = qxDwgLoaderFactory(in.get(), false);
  auto* loader = dynamic_cast<QxDwgR18FileLoader*>(made.get());
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->dwgVersion(), 25);
}

TEST_F(QxDwgR18FileLoaderTest, MissingRequiredSectionFails)
{
  r18test::Builder builder;
  std::string bytes = builder.build().bytes;
  EXPECT_EQ(load(bytes), eDwgNeedsRecovery);

  RecordingAudit audit;
  db_ = QxDbDatabase::createObject();
  EXPECT_EQ(load(bytes, &audit), eRecoveryFailed);
  ASSERT_EQ(audit.actions.size(), 1u);
  EXPECT_EQ(audit.actions.back(), QxString(u"Failed"));
  EXPECT_EQ(audit.problems.back(), QxString(u"File section \"AcDb:Handles\" has invalid data"));
  loader_->setAuditInfo(nullptr);
}

TEST_F(QxDwgR18FileLoaderTest, DamagedOptionalSectionIsRemovedInRecovery)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg"));
  // Find the auxiliary header's first page and spoil its data.
  {
    QxStreamBufPtr s = QxFlatMemStream::create(file.data(), file.size());
    QxDwgR18FileController probe;
    probe.setFileStream(s.get());
    probe.readHeaderBlock();
    probe.readPageMap();
    probe.readSectionMap();
    QxDwgR18FileSection* aux = probe.fileInfo().section("AcDb:AuxHeader");
    ASSERT_NE(aux, nullptr);
    file[static_cast<std::size_t>(probe.fileInfo().pageOffset(aux->pages().front().id) + 0x22)] ^= 0x5A;
  }
  EXPECT_EQ(load(file), eDwgNeedsRecovery);

  RecordingAudit audit;
  db_ = QxDbDatabase::createObject();
  ASSERT_EQ(load(file, &audit), eOk);
  ASSERT_FALSE(audit.actions.empty());
  EXPECT_EQ(audit.actions.front(), QxString(u"Removed"));
  EXPECT_EQ(audit.problems.front(), QxString(u"File section \"AcDb:AuxHeader\" has invalid data"));
  EXPECT_FALSE(db_->getBlockTableId().isNull());
  loader_->setAuditInfo(nullptr);
}

TEST_F(QxDwgR18FileLoaderTest, DamagedCopiesNeverCrash)
{
  const std::string clean = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg"));
  // Flip bytes through the headers, the first pages and the maps.
  for (std::size_t at : {std::size_t(0x0D), std::size_t(0x90), std::size_t(0x120), std::size_t(0x400),
                         clean.size() / 2, clean.size() - 0x40}) {
    SCOPED_TRACE(at);
    std::string damaged = clean;
    damaged[at] ^= 0x21;
    db_ = QxDbDatabase::createObject();
    load(damaged);
    RecordingAudit audit;
    db_ = QxDbDatabase::createObject();
    load(damaged, &audit);
    loader_->setAuditInfo(nullptr);
  }
  std::string cut = clean.substr(0, clean.size() / 3);
  db_ = QxDbDatabase::createObject();
  EXPECT_NE(load(cut), eOk);
}

} // namespace

#include "dwg/core/QxTraceStorage.h"
#include "dwg/io/QxDwgR18FileInfo.h"
#include "runtime/io/QxMemoryStream.h"

namespace {

TEST_F(QxDwgR18FileLoaderTest, TheFileInformationStaysWithTheDatabase)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg"));
  ASSERT_EQ(load(file), eOk);
  std::shared_ptr<QxDwgR18FileInfo> info = db_->dbImpl()->fileInfo;
  ASSERT_TRUE(info);
  EXPECT_EQ(info.get(), &loader_->fileInfo());
  EXPECT_NE(info->section("AcDb:Header"), nullptr);
  // The sample has no trace section.
  EXPECT_FALSE(db_->dbImpl()->traceStorage);
  // A section nothing read while loading, once its loader is gone, fails
  // to read instead of reaching the loader.
  QxDwgR18FileSection* unread = info->section("AcDb:AppInfo");
  ASSERT_NE(unread, nullptr);
  db_->dbImpl()->fileController = nullptr;
  loader_ = nullptr;
  unread->rewind();
  EXPECT_EQ(voThrownCode([&] { unread->getByte(); }), eNotApplicable);
}

TEST_F(QxDwgR18FileLoaderTest, TraceBytesGoToTheDatabasesTraceStorage)
{
  loader_ = QxDwgR18FileLoader::createObject();
  loader_->attachDatabase(db_.get());
  auto readTrace = [&](const std::string& bytes) {
    QxSmartPtr<QxMemoryStream> in = QxMemoryStream::create();
    if (!bytes.empty())
      in->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    in->rewind();
    loader_->setStream(in.get());
    const int code = voThrownCode([&] { loader_->readTrace(); });
    loader_->setStream(nullptr);
    return code;
  };
  auto traced = [&] {
    const QxBinaryData& data = db_->dbImpl()->traceStorage->data();
    return data.length() ? std::string(reinterpret_cast<const char*>(data.data()), data.length()) : std::string();
  };
  std::string big(0x25000, 'x');
  big[0x24FFF] = 'y';
  ASSERT_EQ(readTrace(big), -1);
  QxTraceStorage* storage = db_->dbImpl()->traceStorage.get();
  ASSERT_NE(storage, nullptr);
  EXPECT_TRUE(traced() == big);
  // A second section replaces the bytes in the same storage.
  ASSERT_EQ(readTrace("trace"), -1);
  EXPECT_EQ(db_->dbImpl()->traceStorage.get(), storage);
  EXPECT_EQ(traced(), "trace");
  EXPECT_EQ(storage->position(), 0u);
  // Without the storage class no storage can be made.
  db_->dbImpl()->traceStorage = nullptr;
  QxTraceStorage::rxUninit();
  EXPECT_EQ(readTrace("trace"), eNotInitializedYet);
  QxTraceStorage::rxInit();
  loader_->attachDatabase(nullptr);
}

} // namespace
