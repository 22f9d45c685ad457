// Whole DXF files read through the database and the input/output module:
// the ezdxf fixtures in both encodings, files without a header, unknown
// versions, duplicate handles and damaged files.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class QxDbDxfLoaderTest : public VoDbIoModuleTest {
protected:
  // Reads `bytes` into a new database; the result code (-1: no error).
  int read(std::string bytes, QxDbAuditInfo* audit = nullptr)
  {
    bytes_ = std::move(bytes);
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = host_;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    try {
      db_->readFile(stream.get(), false, audit, QxString(), false);
    } catch (const QxError& error) {
      lastError_ = error.description().ansiText();
      return error.code();
    }
    return -1;
  }

  static std::string fixture(const std::string& name) { return votest::readFile(votest::testDataPath("dxf/" + name)); }

  bool hasLayer(const char16_t* name)
  {
    QxDbObjectPtr layers = db_->getLayerTableId().openObject();
    auto* table = dynamic_cast<QxDbLayerTable*>(layers.get());
    return table && table->has(QxString(name));
  }

  std::string bytes_;
  std::string lastError_;
  QxDbHostAppServices* host_ = nullptr;
};

TEST_F(QxDbDxfLoaderTest, EzdxfFixturesLoadInBothEncodings)
{
  struct Case {
    const char* file;
    int version;
  };
  const Case cases[] = {{"r12_ascii.dxf", 16},  {"r12_binary.dxf", 16},  {"r2000_ascii.dxf", 23},
                        {"r2000_binary.dxf", 23}, {"r2018_ascii.dxf", 33}, {"r2018_binary.dxf", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(read(fixture(c.file)), -1) << lastError_;
    EXPECT_EQ(db_->dbImpl()->fileVersion, c.version);
    EXPECT_DOUBLE_EQ(db_->getLTSCALE(), 2.5);
    EXPECT_TRUE(hasLayer(u"Walls"));
    EXPECT_TRUE(hasLayer(u"Notes"));
    QxDbObjectPtr blocks = db_->getBlockTableId().openObject();
    auto* table = dynamic_cast<QxDbBlockTable*>(blocks.get());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->has(QxString(u"MARK")));
    EXPECT_FALSE(db_->getModelSpaceId().isNull());
  }
}

TEST_F(QxDbDxfLoaderTest, VersionsComeFromTheHeader)
{
  // No HEADER section: release 12.
  EXPECT_EQ(read("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"), -1);
  EXPECT_EQ(db_->dbImpl()->fileVersion, 16);
  EXPECT_FALSE(db_->getBlockTableId().isNull());
  EXPECT_EQ(read("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1099\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"),
            eInvalidFileVersion);
  // A file that stops before EOF.
  EXPECT_EQ(read("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"), eEndOfFile);
}

} // namespace

namespace {

TEST_F(QxDbDxfLoaderTest, SampleDrawingsLoad)
{
  struct Case {
    const char* file;
    int version;
    int layers;
  };
  // Every layer record of the file arrives.
  const Case cases[] = {{"sample_AC1009_ascii.dxf", 16, 21}, {"sample_AC1009_binary.dxf", 16, 21},
                        {"sample_AC1015_ascii.dxf", 23, 21}, {"sample_AC1015_binary.dxf", 23, 21},
                        {"sample_AC1032_ascii.dxf", 33, 19}, {"sample_AC1032_binary.dxf", 33, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(read(votest::readFile(votest::testDataPath(std::string("acadsharp/") + c.file))), -1) << lastError_;
    EXPECT_EQ(db_->dbImpl()->fileVersion, c.version);
    EXPECT_FALSE(db_->getModelSpaceId().isNull());
    QxDbObjectPtr layers = db_->getLayerTableId().openObject();
    auto* table = dynamic_cast<QxDbSymbolTable*>(layers.get());
    ASSERT_NE(table, nullptr);
    int count = 0;
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++count;
    EXPECT_EQ(count, c.layers);
  }
}

} // namespace

namespace {

const std::string kHeader2000 = voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}});

TEST_F(QxDbDxfLoaderTest, HandlesReadTwiceOrTooLargeStaySound)
{
  // The second object under handle 7A keeps its own type and gets a new
  // handle.
  const std::string twice = kHeader2000 +
                            voDxfGroups({{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "7A"}, {0, "XRECORD"},
                                         {5, "7A"}, {100, "AcDbXrecord"}, {1, "kept"}, {0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_EQ(read(twice), -1) << lastError_;
  QxDbObjectPtr first = db_->getObjectId(QxDbHandle(0x7A)).openObject();
  ASSERT_TRUE(first);
  EXPECT_EQ(voText(first->classDescriptor()->name()), u"AcDbDictionary");
  int xrecords = 0;
  for (std::uint64_t h = 1; h < static_cast<std::uint64_t>(db_->handseed()); ++h) {
    QxDbObjectPtr object = db_->getObjectId(QxDbHandle(h)).openObject();
    if (object && voText(object->classDescriptor()->name()) == u"AcDbXrecord")
      ++xrecords;
  }
  EXPECT_EQ(xrecords, 1);

  // The first object of OBJECTS becomes the root dictionary only when it
  // is a dictionary.
  const std::string notFirst = kHeader2000 + voDxfGroups({{0, "SECTION"}, {2, "OBJECTS"}, {0, "XRECORD"}, {5, "7B"},
                                                          {100, "AcDbXrecord"}, {0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_EQ(read(notFirst), -1) << lastError_;
  QxDbObjectPtr root = db_->getNamedObjectsDictionaryId().openObject();
  ASSERT_TRUE(root);
  EXPECT_EQ(voText(root->classDescriptor()->name()), u"AcDbDictionary");

  // A handle seed at the top of the range is not used for new handles.
  const std::string top = voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"},
                                       {5, "FFFFFFFFFFFFFFFF"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"},
                                       {0, "DICTIONARY"}, {0, "DICTIONARY"}, {0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_EQ(read(top), -1) << lastError_;
  EXPECT_LT(static_cast<std::uint64_t>(db_->handseed()), 0x10000u);
}

// Release 12 files give no handles to tables and list APPID after the
// tables whose records may carry extended data. The standard objects made
// before the read take free handles below the file's seed, never one the
// file gives later, and the seed stays as the file has it; an application
// named before its APPID record is registered at once (the load failed
// with 126 "Invalid RegApp").
TEST_F(QxDbDxfLoaderTest, ReleaseTwelveHandlesAndEarlyApplications)
{
  const std::string file =
      voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$HANDSEED"}, {5, "100"},
                   {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"},
                   {5, "3"}, {2, "Walls"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}, {1001, "LATEAPP"}, {1000, "kept"},
                   {0, "ENDTAB"}, {0, "TABLE"}, {2, "APPID"}, {70, "3"}, {0, "APPID"}, {5, "4"}, {2, "ACAD"}, {70, "0"},
                   {0, "APPID"}, {5, "6"}, {2, "OTHER"}, {70, "0"}, {0, "APPID"}, {5, "5"}, {2, "LATEAPP"}, {70, "0"},
                   {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_EQ(read(file), -1) << lastError_;
  QxDbObjectPtr walls = db_->getObjectId(QxDbHandle(3)).openObject();
  ASSERT_TRUE(walls);
  EXPECT_TRUE(hasLayer(u"Walls"));
  EXPECT_EQ(voText(walls->classDescriptor()->name()), u"AcDbLayerTableRecord");
  QxSmartPtr<QxResBuf> xdata = walls->xData(QxString(u"LATEAPP"));
  ASSERT_TRUE(xdata && xdata->next());
  EXPECT_EQ(voText(xdata->next()->getString()), u"kept");
  EXPECT_EQ(db_->handseed().value(), 0x100u);
  QxDbObjectPtr apps = db_->getRegAppTableId().openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(apps.get());
  ASSERT_TRUE(table);
  // Once each, in the file's order: a record made before the table was
  // read takes the place of its namesake in the file.
  std::vector<std::u16string> names;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbObjectPtr record = it->getRecordId().openObject();
    if (auto* app = dynamic_cast<QxDbSymbolTableRecord*>(record.get()))
      names.push_back(voText(app->getName()));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"ACAD", u"OTHER", u"LATEAPP"}));
}

// Release 12 reads the pattern length of a linetype as the sum of its
// dashes: the AC1009 file says that sum, whatever length a newer file gave.
TEST_F(QxDbDxfLoaderTest, ReleaseTwelveOutputGivesThePatternLengthAsTheSumOfTheDashes)
{
  const std::string file =
      kHeader2000 + voDxfGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {5, "5"}, {100, "AcDbSymbolTable"},
                                 {70, "1"}, {0, "LTYPE"}, {5, "14"}, {100, "AcDbSymbolTableRecord"},
                                 {100, "AcDbLinetypeTableRecord"}, {2, "DASHED2"}, {70, "0"}, {3, "__ __"}, {72, "65"},
                                 {73, "2"}, {40, "0.7500000000000001"}, {49, "0.5"}, {74, "0"}, {49, "-0.25"}, {74, "0"},
                                 {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_EQ(read(file), -1) << lastError_;
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, 16, false, 16); }), -1);
  std::string text(static_cast<std::size_t>(out->length()), '\0');
  out->seek(0, SeekFromStart);
  out->getBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  const std::size_t at = text.find("DASHED2");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find(" 40\r\n0.75\r\n", at), std::string::npos) << text.substr(at, 200);
  EXPECT_EQ(text.find("0.7500000000000001", at), std::string::npos);
}

TEST_F(QxDbDxfLoaderTest, ObjectsWithoutAClassAreReadOver)
{
  const std::string file = kHeader2000 + voDxfGroups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "NOSUCHENTITY"}, {5, "90"},
                                                      {10, "1.0"}, {20, "2.0"}, {62, "1"}, {0, "ENDSEC"},
                                                      {0, "SECTION"}, {2, "EXTRA"}, {1, "anything"}, {0, "ENDSEC"},
                                                      {0, "EOF"}});
  ASSERT_EQ(read(file), -1) << lastError_;
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(0x90)).isNull());
  // A stray group that no entity leaves behind.
  const std::string stray = kHeader2000 + voDxfGroups({{0, "SECTION"}, {2, "ENTITIES"}, {10, "1.0"}, {0, "ENDSEC"},
                                                       {0, "EOF"}});
  EXPECT_EQ(read(stray), eInvalidGroupCode);
}

TEST_F(QxDbDxfLoaderTest, ErrorsAfterTheHeaderNameTheirLine)
{
  QxStaticRxObject<VoWarningLog> host;
  host_ = &host;
  // Lines 1-14: the header with a variable the kit does not know, then
  // the stray group at lines 19-20.
  const std::string file =
      voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$NOSUCHVARIABLE"}, {70, "1"},
                   {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {10, "1.0"}, {0, "ENDSEC"}, {0, "EOF"}});
  EXPECT_EQ(read(file), eInvalidGroupCode);
  db_->dbImpl()->hostServices = nullptr;
  host_ = nullptr;
  ASSERT_FALSE(host.warnings.empty());
  EXPECT_EQ(host.warnings.back(), "Syntax error or premature end of file on line/offset 20.");
}

// Keeps the errors a recovering load reports, one "name|value|validation|
// default" line each.
class ErrorLog : public QxDbAuditInfo {
public:
  std::vector<std::string> errors;
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    errors.push_back(std::string(name.ansiText()) + "|" + value.ansiText() + "|" + validation.ansiText() + "|" +
                     defaultValue.ansiText());
  }
};

TEST_F(QxDbDxfLoaderTest, ObjectsWithInvalidDataAreNamedAndDropped)
{
  // The spatial index's binary data end in a group it does not take.
  const std::string file =
      kHeader2000 + voDxfGroups({{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"},
                                 {0, "SPATIAL_INDEX"}, {5, "1A"}, {330, "C"}, {100, "AcDbIndex"}, {40, "2451544.5"},
                                 {100, "AcDbSpatialIndex"}, {40, "0.0"}, {40, "0.0"}, {40, "0.0"}, {40, "1.0"},
                                 {40, "1.0"}, {40, "1.0"}, {90, "0"}, {90, "4"}, {62, "1"}, {0, "ENDSEC"}, {0, "EOF"}});
  const std::string message = "Object AcDbSpatialIndex(1A) has invalid data";
  for (const bool recovering : {false, true}) {
    SCOPED_TRACE(recovering ? "recovering" : "reading");
    QxStaticRxObject<VoWarningLog> host;
    ErrorLog audit;
    host_ = &host;
    ASSERT_EQ(read(file, recovering ? &audit : nullptr), -1) << lastError_;
    db_->dbImpl()->hostServices = nullptr;
    host_ = nullptr;
    const std::vector<std::string>& reports = recovering ? audit.errors : host.warnings;
    const std::string wanted = recovering ? "SPATIAL_INDEX|" + message + "|Invalid|Skip" : message;
    EXPECT_NE(std::find(reports.begin(), reports.end(), wanted), reports.end()) << ::testing::PrintToString(reports);
    if (recovering) {
      EXPECT_EQ(audit.numErrorsFound(), 1);
      EXPECT_EQ(audit.numErrorsFixed(), 1);
    }
    EXPECT_FALSE(db_->getObjectId(QxDbHandle(0x1A)).openObject());
  }
}

} // namespace
