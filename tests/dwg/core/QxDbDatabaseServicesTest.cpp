// The database services: the audit run and the file operations through
// their modules, linetype files, the default styles, the variable and image
// dictionaries, orthographic UCS origins and the security parameters.
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbIOModule.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSecurityParams.h"
#include "geometry/QxGeBasics.h"
#include "runtime/io/QxMemoryStream.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- modules standing in for the library modules ----

class AuditingModule : public QxDbEntitiesModule {
public:
  int audits = 0;
  int tableStyles = 0;
  int leaderStyles = 0;
  void explodeForSave(const QxDbEntity*, QxDbEntityPtrArray&) override {}
  void explodeWithDeviations(const QxDbEntity*, const double[5], QxDbEntityPtrArray&) override {}
  QxResult explodeGeometryOp(const QxDbEntity*, QxDbEntityPtrArray&) override { return eOk; }
  void initApp() override {}
  void uninitApp() override {}
  void auditDatabase(QxDbDatabase*, QxDbAuditInfo* info) override
  {
    ++audits;
    for (int i = 0; i < 7; ++i)
      info->objectAudited();
    info->errorsFound(3);
    info->errorsFixed(2);
  }
  void createDefaultTableStyle(QxDbDatabase*) override { ++tableStyles; }
  void createDefaultMLeaderStyle(QxDbDatabase*) override { ++leaderStyles; }
};

class RecordingIOModule : public QxDbIOModule {
public:
  std::vector<std::string> calls;
  void initApp() override {}
  void uninitApp() override {}
  void readFile(QxDbDatabase*, QxStreamBuf* input, bool partial, QxDbAuditInfo* audit, const QxString& password,
                bool flag) override
  {
    calls.push_back("read " + std::to_string(input != nullptr) + std::to_string(partial) +
                    std::to_string(audit != nullptr) + " " + password.ansiText() + " " + std::to_string(flag));
  }
  void writeFile(QxDbDatabase*, QxStreamBuf*, std::int32_t type, std::int32_t version, bool preview,
                 std::int32_t precision) override
  {
    calls.push_back("write " + std::to_string(type) + " " + std::to_string(version) + " " +
                    std::to_string(preview) + " " + std::to_string(precision));
  }
};

// A module of no interest to the database, under a name it asks for.
class PlainModule : public QxRxModule {
public:
  void initApp() override {}
  void uninitApp() override {}
};

class PrintLog : public QxDbAuditInfo {
public:
  void printInfo(const QxString& text) override { lines.push_back(text.ansiText()); }
  std::vector<std::string> lines;
};

class ServicesTest : public VoBareDrawingTest {
protected:
  template <class Module> Module* install(const char16_t* name)
  {
    auto* module = new QxRxStaticModule<Module>(QxString(name));
    qxRuntimeRoot()->addModule(module, true);
    return module;
  }
};

} // namespace

// ---- audit and files ----

TEST_F(ServicesTest, AuditRunsTheEntityModuleAndPrintsTheTotals)
{
  EXPECT_EQ(voThrownCode([&] { db_->audit(nullptr); }), eNullObjectPointer);
  PrintLog log;
  // Without the entity module: the loader's error.
  EXPECT_EQ(voThrownCode([&] { db_->audit(&log); }), eFileNotFound);

  AuditingModule* module = install<AuditingModule>(kQxDbEntitiesModuleName);
  db_->audit(&log);
  EXPECT_EQ(module->audits, 1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"7 objects audited", "Total errors found during audit 3, fixed 2"}));
}

TEST_F(ServicesTest, ModulesOfAnotherClassAreRefused)
{
  install<PlainModule>(kQxDbEntitiesModuleName);
  install<PlainModule>(kQxDbIOModuleName);
  PrintLog log;
  EXPECT_EQ(voThrownCode([&] { db_->audit(&log); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { db_->getTableStyle(); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { db_->writeFile(nullptr, 0, 33, false, 16); }), eNotThatKindOfClass);
}

TEST_F(ServicesTest, FilesAreReadAndWrittenThroughTheIOModule)
{
  EXPECT_EQ(voThrownCode([&] { db_->writeFile(nullptr, 1, 33, false, 16); }), eFileNotFound);
  RecordingIOModule* module = install<RecordingIOModule>(kQxDbIOModuleName);
  QxMemoryStreamPtr stream = QxMemoryStream::create();
  PrintLog audit;
  db_->readFile(stream.get(), true, &audit, QxString(u"secret"), false);
  db_->writeFile(stream.get(), 1, 27, false, 16);
  EXPECT_EQ(module->calls, (std::vector<std::string>{"read 111 secret 0", "write 1 27 0 16"}));
}

TEST_F(ServicesTest, FinishLoadingHandsTheControllerItsLastStepOnce)
{
  struct Controller : QxDbFilerController {
    int finished = 0;
    void finishLoading(QxDbDatabase* database) override
    {
      ++finished;
      // A controller that asks again finds none.
      database->finishLoading();
    }
  };
  QxSmartPtr<Controller> controller(QxRxObjectImpl<Controller, QxDbFilerController>::createObject());
  db_->finishLoading(); // none kept: nothing
  db_->dbImpl()->fileController = controller;
  db_->finishLoading();
  db_->finishLoading();
  EXPECT_EQ(controller->finished, 1);
  EXPECT_FALSE(db_->dbImpl()->fileController);
}

// ---- styles and dictionaries ----

TEST_F(ServicesTest, CurrentStylesComeAfterTheModuleMadeTheStandardOnes)
{
  AuditingModule* module = install<AuditingModule>(kQxDbEntitiesModuleName);
  EXPECT_EQ(db_->getTableStyle(), db_->getCTABLESTYLE());
  EXPECT_EQ(db_->getMLeaderStyle(), db_->getCMLEADERSTYLE());
  EXPECT_EQ(module->tableStyles, 1);
  EXPECT_EQ(module->leaderStyles, 1);
}

TEST_F(ServicesTest, VariableDictionaryIsMadeOnlyForWrite)
{
  const QxString key(u"AcDbVariableDictionary");
  EXPECT_FALSE(db_->getDictionaryVar(QxString(u"MSLTSCALE"), QxDb::kForRead));
  EXPECT_TRUE(root()->getIdAt(key).isNull());

  QxSmartPtr<QxDbDictionaryVar> variable = db_->getDictionaryVar(QxString(u"MSLTSCALE"), QxDb::kForWrite);
  ASSERT_TRUE(variable);
  variable->setIntValue(1);
  variable = nullptr;
  EXPECT_FALSE(root()->getIdAt(key).isNull());
  variable = db_->getDictionaryVar(QxString(u"MSLTSCALE"), QxDb::kForRead);
  ASSERT_TRUE(variable);
  EXPECT_EQ(voText(variable->value()), u"1");
  EXPECT_FALSE(db_->getDictionaryVar(QxString(u"OTHER"), QxDb::kForRead));
}

TEST_F(ServicesTest, ImageDictionaryIsLookedUpNotMade)
{
  EXPECT_TRUE(db_->getImageDictionaryId().isNull());
  QxDbDictionaryPtr images = QxDbDictionary::createObject();
  const QxDbObjectId id = root(QxDb::kForWrite)->setAt(QxString(u"ACAD_IMAGE_DICT"), images.get());
  images = nullptr;
  EXPECT_EQ(db_->getImageDictionaryId(), id);
}

// ---- state of the record ----

TEST_F(ServicesTest, OrthographicOriginsByViewKind)
{
  struct Case {
    int view;
    void (QxDbDatabase::*setModel)(const QxGePoint3d&);
    void (QxDbDatabase::*setPaper)(const QxGePoint3d&);
  };
  const Case cases[] = {
      {1, &QxDbDatabase::setUCSORGTOP, &QxDbDatabase::setPUCSORGTOP},
      {2, &QxDbDatabase::setUCSORGBOTTOM, &QxDbDatabase::setPUCSORGBOTTOM},
      {3, &QxDbDatabase::setUCSORGFRONT, &QxDbDatabase::setPUCSORGFRONT},
      {4, &QxDbDatabase::setUCSORGBACK, &QxDbDatabase::setPUCSORGBACK},
      {5, &QxDbDatabase::setUCSORGLEFT, &QxDbDatabase::setPUCSORGLEFT},
      {6, &QxDbDatabase::setUCSORGRIGHT, &QxDbDatabase::setPUCSORGRIGHT},
  };
  for (const Case& c : cases) {
    (db_.get()->*c.setModel)(QxGePoint3d(c.view, 0, 0));
    (db_.get()->*c.setPaper)(QxGePoint3d(0, c.view, 0));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(db_->orthoUcsOrigin(c.view), QxGePoint3d(c.view, 0, 0));
    EXPECT_EQ(db_->paperOrthoUcsOrigin(c.view), QxGePoint3d(0, c.view, 0));
  }
  for (int view : {0, 7, -1}) {
    EXPECT_EQ(voThrownCode([&] { db_->orthoUcsOrigin(view); }), eInvalidInput);
    EXPECT_EQ(voThrownCode([&] { db_->paperOrthoUcsOrigin(view); }), eInvalidInput);
  }
}

TEST_F(ServicesTest, SecurityParamsAreCopiedAndAskForProtectionWithFlagsAndPassword)
{
  QxSecurityParams params;
  EXPECT_FALSE(db_->securityParams(params));
  params.flags = 1;
  params.password = QxString(u"pw");
  params.providerName = QxString(u"provider");
  params.keyLength = 40;
  params.timeServer = QxString(u"ts");
  db_->setSecurityParams(params);
  QxSecurityParams out;
  EXPECT_TRUE(db_->securityParams(out));
  EXPECT_EQ(voText(out.providerName), u"provider");
  EXPECT_EQ(out.keyLength, 40u);
  EXPECT_EQ(voText(out.timeServer), u"ts");

  params.password = QxString();
  db_->setSecurityParams(params);
  EXPECT_FALSE(db_->securityParams(out));
  params.password = QxString(u"pw");
  params.flags = 0;
  db_->setSecurityParams(params);
  EXPECT_FALSE(db_->securityParams(out));
}

TEST_F(ServicesTest, LinetypeDashCountShrinksAndGrowsWithEmptyDashes)
{
  QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
  record->setNumDashes(3);
  record->setDashLengthAt(0, 0.5);
  record->setDashLengthAt(1, -0.25);
  record->setTextAt(1, QxString(u"x"));
  record->setNumDashes(0);
  record->setNumDashes(2);
  ASSERT_EQ(record->numDashes(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(record->dashLengthAt(i), 0.0);
    EXPECT_TRUE(record->textAt(i).isEmpty());
  }
}

// ---- linetype files ----

namespace {

class LinetypeFileTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    dir_ = fs::temp_directory_path() / ("qx-lin-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override
  {
    fs::remove_all(dir_);
    VoBareDrawingTest::TearDown();
  }

  QxString write(const std::string& bytes, const char* name = "test.lin")
  {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return QxString(path.string().c_str());
  }

  // Runs the loader and answers the error code (-1 when none).
  int load(const std::string& bytes, const char16_t* pattern, int encoding = 0, int rule = 1)
  {
    const QxString file = write(bytes);
    return voThrownCode([&] { db_->loadLineTypeFile(QxString(pattern), file, rule, encoding); });
  }

  QxDbLinetypeTableRecordPtr linetype(const char16_t* name)
  {
    QxDbSymbolTablePtr table = open<QxDbSymbolTable>(db_->getLinetypeTableId());
    return open<QxDbLinetypeTableRecord>(table->getAt(QxString(name)));
  }

  std::vector<double> lengths(const char16_t* name)
  {
    std::vector<double> out;
    QxDbLinetypeTableRecordPtr record = linetype(name);
    for (int i = 0; record && i < record->numDashes(); ++i)
      out.push_back(record->dashLengthAt(i));
    return out;
  }

  fs::path dir_;
};

const std::string kFile = ";; a linetype file\n"
                          "\n"
                          "*DASHED,Dashed __ __ __ ;; the usual one\n"
                          "A,.5,-.25\n"
                          "   *HIDDEN,Hidden - - -, with a comma\n"
                          "   ;; a comment between header and pattern\n"
                          "A,.25,  ;; continued\n"
                          "  -.125,\n"
                          "  .5\n"
                          "*LONGDESC,0123456789012345678901234567890123456789012345678901234567890\n"
                          "A,1,-1\n";

} // namespace

TEST_F(LinetypeFileTest, HeadersGiveNameAndDescriptionWithoutComments)
{
  ASSERT_EQ(load(kFile, u"*"), -1);
  ASSERT_TRUE(linetype(u"DASHED"));
  EXPECT_EQ(voText(linetype(u"DASHED")->comments()), u"Dashed __ __ __");
  EXPECT_EQ(lengths(u"DASHED"), (std::vector<double>{0.5, -0.25}));
  // The description runs past further commas; the pattern over three lines.
  EXPECT_EQ(voText(linetype(u"HIDDEN")->comments()), u"Hidden - - -, with a comma");
  EXPECT_EQ(lengths(u"HIDDEN"), (std::vector<double>{0.25, -0.125, 0.5}));
  EXPECT_EQ(voText(linetype(u"LONGDESC")->comments()), u"01234567890123456789012345678901234567890123456");
}

TEST_F(LinetypeFileTest, PatternSelectsTheLinetypes)
{
  ASSERT_EQ(load(kFile, u"hid*,longdesc"), -1);
  EXPECT_FALSE(linetype(u"DASHED"));
  EXPECT_TRUE(linetype(u"HIDDEN"));
  EXPECT_TRUE(linetype(u"LONGDESC"));
}

TEST_F(LinetypeFileTest, DuplicateRuleKeepsOrReplaces)
{
  ASSERT_EQ(load("*DASHED,first\nA,1,-1\n", u"DASHED"), -1);
  ASSERT_EQ(load("*DASHED,second\nA,2,-2\n", u"DASHED", 0, 1), -1);
  EXPECT_EQ(lengths(u"DASHED"), (std::vector<double>{1, -1}));
  ASSERT_EQ(load("*DASHED,second\nA,2,-2\n", u"DASHED", 0, 2), -1);
  EXPECT_EQ(lengths(u"DASHED"), (std::vector<double>{2, -2}));
}

TEST_F(LinetypeFileTest, FilesThatLoadNothingAreUndefinedLinetypes)
{
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* pattern;
  };
  const Case cases[] = {
      {"no header matches", kFile, u"CENTER"},
      {"the matching definition is refused", "*BAD,refused\nX,not a pattern\n", u"*"},
      {"a header at the end without a pattern line", "*LAST,nothing follows\n;; only a comment\n", u"*"},
      {"an empty file", "", u"*"},
      {"bytes that are no text", std::string("\x01\x00\x00\x00\xff\xfe*\x00,\n\x80\x81", 13), u"*"},
      {"a header of a name only", "*\n", u"*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.bytes, c.pattern), eUndefinedLineType);
  }
  EXPECT_FALSE(linetype(u"BAD"));
}

TEST_F(LinetypeFileTest, EncodingCodesChooseTheReader)
{
  // UTF-16 little-endian, as code 21 says (the reader skips the mark).
  const std::u16string text = u"\ufeff*W\u00c4VE,wave\nA,.5,-.5\n";
  std::string bytes;
  for (char16_t ch : text) {
    bytes.push_back(static_cast<char>(ch & 0xFF));
    bytes.push_back(static_cast<char>(ch >> 8));
  }
  ASSERT_EQ(load(bytes, u"*", 21), -1);
  EXPECT_EQ(lengths(u"W\u00c4VE"), (std::vector<double>{0.5, -0.5}));
}

TEST_F(LinetypeFileTest, MissingFileIsTheFileError)
{
  EXPECT_EQ(voThrownCode([&] {
              db_->loadLineTypeFile(QxString(u"*"), QxString((dir_ / "none.lin").string().c_str()), 1);
            }),
            eFileNotFound);
}
