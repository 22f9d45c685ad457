// Whole drawings read through the database and the input/output module:
// the module picks the loader from the file's first bytes.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QxDbIOModuleReadTest : public VoDbIoModuleTest {
protected:
  // Reads `bytes` into a new database; the result code.
  int read(std::string& bytes, bool recovering = false)
  {
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    QxDbAuditInfo audit;
    return voThrownCode([&] { db_->readFile(stream.get(), false, recovering ? &audit : nullptr, QxString(), false); });
  }

  static std::string sample(const char* name) { return votest::readFile(votest::testDataPath(std::string("acadsharp/") + name)); }

};

TEST_F(QxDbIOModuleReadTest, ReadsARelease15Drawing)
{
  std::string file = sample("sample_AC1015.dwg");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(read(file), -1);
  EXPECT_EQ(db_->dbImpl()->fileVersion, 23);
  // A full load lets the loader go.
  EXPECT_FALSE(db_->dbImpl()->fileController);
  QxDbObjectPtr blocks = db_->getBlockTableId().openObject();
  auto* table = dynamic_cast<QxDbBlockTable*>(blocks.get());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->has(QxString(u"*Model_Space")));
  QxDbObjectPtr layers = db_->getLayerTableId().openObject();
  ASSERT_NE(dynamic_cast<QxDbLayerTable*>(layers.get()), nullptr);
}

TEST_F(QxDbIOModuleReadTest, ObjectsRunTheirPostLoadStepAndBlocksCompleteTheirLists)
{
  for (const char* name : {"sample_AC1014.dwg", "sample_AC1015.dwg", "sample_AC1018.dwg"}) {
    SCOPED_TRACE(name);
    std::string file = sample(name);
    ASSERT_EQ(read(file), -1);
    // Every object read ran its post-load step (the stub's decomposed mark).
    for (QxDbObjectId id : {db_->getLayerTableId(), db_->getModelSpaceId(), db_->getNamedObjectsDictionaryId()}) {
      ASSERT_TRUE(id.openObject());
      EXPECT_TRUE(id.stub()->hasFlag(kQxStubDecomposed));
    }
    // No block keeps an older file's entity chain pending after the load.
    QxDbObjectPtr blocks = db_->getBlockTableId().openObject();
    auto* table = dynamic_cast<QxDbBlockTable*>(blocks.get());
    ASSERT_NE(table, nullptr);
    int count = 0;
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
      QxDbObjectPtr object = it->getRecordId().openObject();
      auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get());
      ASSERT_NE(record, nullptr);
      EXPECT_FALSE(record->blockImpl()->hasPendingChain());
      ++count;
    }
    EXPECT_GE(count, 2);
  }
}

// Counts what a recovering read reports.
class CountingAudit : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxString&, const QxString&, const QxString&, const QxString&) override { ++errors; }
  void printInfo(const QxString& text) override { last = std::string(text.ansiText()); }
  int errors = 0;
  std::string last;
};

TEST_F(QxDbIOModuleReadTest, RecoveringReadsThroughTheRecoveryLoader)
{
  std::string file = sample("sample_AC1015.dwg");
  ASSERT_EQ(read(file, true), -1);
  QxDbObjectPtr blocks = db_->getBlockTableId().openObject();
  auto* table = dynamic_cast<QxDbBlockTable*>(blocks.get());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->has(QxString(u"*Model_Space")));

  // The host's recovering read of a file by name, with and without an
  // audit info of the caller's.
  QxStaticRxObject<QxDbHostAppServices> host;
  const QxString path(votest::testDataPath("acadsharp/sample_AC1015.dwg").string().c_str());
  CountingAudit audit;
  QxSmartPtr<QxDbDatabase> recovered = host.recoverDrawingFile(path, &audit);
  ASSERT_TRUE(recovered);
  EXPECT_TRUE(audit.fixErrors());
  EXPECT_EQ(audit.last, "Total errors found during recover: " + std::to_string(audit.errors) + ".");
  EXPECT_TRUE(host.recoverDrawingFile(path));
  recovered = nullptr;
  EXPECT_EQ(voThrownCode([&] { host.recoverDrawingFile(QxString(u"/nonexistent/drawing.dwg")); }), eFileNotFound);
}

// A host that writes down the progress texts shown.
class OpenedListener : public QxRxEventReactor {
public:
  std::vector<QxDbDatabase*> opened;
  void dwgFileOpened(QxDbDatabase* database, const QxString&) override { opened.push_back(database); }
};

TEST_F(QxDbIOModuleReadTest, ProgressTextsAndTheOpenedEvent)
{
  std::string file = sample("sample_AC1015.dwg");
  ASSERT_FALSE(file.empty());
  QxStaticRxObject<VoProgressLogHost> host;
  QxStaticRxObject<OpenedListener> listener;
  qxRxEvent()->addReactor(&listener);
  for (bool partial : {false, true}) {
    host.texts.clear();
    host.steps = 0;
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = &host;
    db_->setFilename(QxString(u"C:\\drawings\\plan.dwg"));
    QxStreamBufPtr stream = QxFlatMemStream::create(file.data(), file.size());
    ASSERT_EQ(voThrownCode([&] { db_->readFile(stream.get(), partial, nullptr, QxString(), false); }), -1);
    if (partial) {
      EXPECT_TRUE(host.texts.empty());
      EXPECT_EQ(host.steps, 0);
      db_->finishLoading();
    } else {
      EXPECT_EQ(host.texts, (std::vector<std::string>{"Loading Handles...", "Loading from plan.dwg ..."}));
      EXPECT_GT(host.steps, 0);
    }
    ASSERT_FALSE(listener.opened.empty());
    EXPECT_EQ(listener.opened.back(), db_.get());
    db_->dbImpl()->hostServices = nullptr;
  }
  EXPECT_EQ(listener.opened.size(), 2u);
  qxRxEvent()->removeReactor(&listener);
}

TEST_F(QxDbIOModuleReadTest, UnknownVersionsAndLoadersNotThere)
{
  std::string unknown = "AC1019" + std::string(30, '\0');
  EXPECT_EQ(read(unknown), eInvalidFileVersion);
  std::string shortFile = "AC10";
  EXPECT_EQ(read(shortFile), eInvalidFileVersion);
  // DXF goes to the DXF loader: a header without $ACADVER is release 12,
  // a file cut before EOF fails.
  std::string dxf = "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n";
  EXPECT_EQ(read(dxf), -1);
  EXPECT_EQ(db_->dbImpl()->fileVersion, 16);
  std::string cut = "  0\nSECTION\n  2\nHEADER\n";
  EXPECT_EQ(read(cut), eEndOfFile);
}

} // namespace
