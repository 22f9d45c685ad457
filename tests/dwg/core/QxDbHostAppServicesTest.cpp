#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostAppServicesPlatform.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/io/QxSystemServicesImpl.h"

#include "QxDbObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// System services that record every access test. Paths in `present` exist;
// with `useDisk` the real file system answers the others.
class RecordingServices : public RxSystemServicesImpl {
public:
  bool accessFile(const QxString& path, std::uint32_t access) override
  {
    const std::string name = qxOsText(path);
    tried.push_back(name);
    if (present.count(name))
      return true;
    return useDisk && RxSystemServicesImpl::accessFile(path, access);
  }
  QxResult getEnvVar(const QxString& name, QxString& value) override
  {
    if (name != QxString(u"ACAD"))
      return RxSystemServicesImpl::getEnvVar(name, value);
    if (!hasAcad)
      return eKeyNotFound;
    value = QxString(acad.c_str());
    return eOk;
  }

  std::vector<std::string> tried;
  std::set<std::string> present;
  bool useDisk = false;
  bool hasAcad = false;
  std::string acad;
};

// Host services that keep the warnings they are given.
class WarningServices : public QxDbHostAppServices2 {
public:
  using QxDbHostAppServices2::warning;
  void warning(const char* group, const QxString& message) override
  {
    warnings.push_back((group ? std::string(group) + ": " : std::string()) + qxOsText(message));
  }
  std::vector<std::string> warnings;
};

class HostServicesTest : public testing::Test {
protected:
  void SetUp() override
  {
    previous_ = qxSystemServices();
    qxSetSystemServices(&system);
  }
  void TearDown() override { qxSetSystemServices(previous_); }

  std::vector<std::string> find(const char* name, QxFindFileHint hint, const char* drawing = nullptr,
                                QxString* result = nullptr)
  {
    system.tried.clear();
    QxSmartPtr<QxDbDatabase> db;
    if (drawing) {
      db = QxDbDatabase::createObject();
      db->setFilename(QxString(drawing));
    }
    const QxString found = host.findFile(QxString(name), db.get(), hint);
    if (result)
      *result = found;
    return system.tried;
  }

  QxStaticRxObject<RecordingServices> system;
  QxStaticRxObject<WarningServices> host;

private:
  QxRxSystemServices* previous_ = nullptr;
};

std::vector<std::string> fontFolderCandidates(const std::string& fileName)
{
  std::vector<std::string> out;
  for (const std::string& folder : qxhostfiles::fontFolders())
    out.push_back(folder + "/" + fileName);
  return out;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The order of candidates for each kind of search; nothing exists.
TEST_F(HostServicesTest, FindFileTriesCandidatesInOrder)
{
  const std::string program = qxhostfiles::programFolder();
  ASSERT_FALSE(program.empty());
  system.hasAcad = true;
  system.acad = "C:\\a;C:\\b\\";

  struct Case {
    const char* what;
    const char* name;
    QxFindFileHint hint;
    const char* drawing;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"shape font: name, bare name, ACAD folders, drawing folder, program; no fonts folder", "romans",
       QxFindFileHint::kCompiledShapeFile, "/d/a.dwg",
       {"romans.shx", "romans.shx", "C:/a/romans.shx", "C:/b/romans.shx", "/d/romans.shx",
        program + "romans.shx"}},
      {"a TrueType name of kind 1 skips the drawing folder and keeps its name for the fonts folder",
       "fonts/Arial.TTF", QxFindFileHint::kFontFile, "/d/a.dwg",
       concat({"fonts/Arial.TTF", "Arial.TTF", "C:/a/Arial.TTF", "C:/b/Arial.TTF"},
              concat(fontFolderCandidates("Arial.TTF"), {program + "Arial.TTF"}))},
      {"three letters without extension", "txt", QxFindFileHint::kFontFile, "/d/a.dwg",
       concat({"txt", "txt", "C:/a/txt.shx", "C:/b/txt.shx", "/d/txt.shx"},
              concat(fontFolderCandidates("txt.shx.ttf"), {program + "txt.shx"}))},
      {"external reference relative to the drawing, never the program folder", "..\\x\\b",
       QxFindFileHint::kXRefDrawing, "C:\\d\\a.dwg",
       {"../x/b", "b", "C:/x/b", "C:/x/b.dwg", "C:/d/b", "C:/d/b.dwg"}},
      {"\"/\" and \"\\\" both separate; \".\" components go", "./img/./p.png",
       QxFindFileHint::kEmbeddedImageFile, "/d/e/a.dwg",
       {"./img/./p.png", "p.png", "/d/e/img/p.png", "/d/e/p.png"}},
      {"a drawing folder kind without a database goes to the program folder", "sub\\plan.dwg",
       QxFindFileHint::kDefault, nullptr, {"sub/plan.dwg", "plan.dwg", program + "plan.dwg"}},
      {"other files: program folder only", "acad.fmp", QxFindFileHint::kFontMapFile, "/d/a.dwg",
       {"acad.fmp", "acad.fmp", program + "acad.fmp"}},
      {"hatch patterns keep their extension", "acad.pat", QxFindFileHint::kPatternFile, nullptr,
       {"acad.pat", "acad.pat", "C:/a/acad.pat", "C:/b/acad.pat", program + "acad.pat"}},
  };
  for (const Case& c : cases) {
    QxString found;
    EXPECT_EQ(find(c.name, c.hint, c.drawing, &found), c.expected) << c.what;
    EXPECT_TRUE(found.isEmpty()) << c.what;
  }
}

TEST_F(HostServicesTest, FindFileWithoutAcadOrWithEmptyEntries)
{
  const std::string program = qxhostfiles::programFolder();
  EXPECT_EQ(find("romans.shx", QxFindFileHint::kCompiledShapeFile),
            (std::vector<std::string>{"romans.shx", "romans.shx", program + "romans.shx"}));
  system.hasAcad = true;
  system.acad = "";
  EXPECT_EQ(find("romans.shx", QxFindFileHint::kCompiledShapeFile).size(), 3u);
  system.acad = "/f;;/g/";
  EXPECT_EQ(find("romans.shx", QxFindFileHint::kCompiledShapeFile),
            (std::vector<std::string>{"romans.shx", "romans.shx", "/f/romans.shx", "/romans.shx",
                                      "/g/romans.shx", program + "romans.shx"}));
}

TEST_F(HostServicesTest, FindFileStopsAtTheFirstCandidateFound)
{
  system.present = {"/d/b.dwg"};
  QxString found;
  find("..\\x\\b", QxFindFileHint::kXRefDrawing, "/d/a.dwg", &found);
  EXPECT_EQ(qxOsText(found), "/d/b.dwg");
  EXPECT_EQ(system.tried.back(), "/d/b.dwg");
}

// Real files: as written, in another case, through backslashes, in the
// program folder and in a fonts folder.
TEST_F(HostServicesTest, FindFileOnDisk)
{
  system.useDisk = true;
  const fs::path root = fs::temp_directory_path() / ("qx-hostsvc-" + std::to_string(::getpid()));
  fs::create_directories(root / "Plans" / "Xrefs");
  std::ofstream(root / "Plans" / "Xrefs" / "Site.DWG") << "x";
  std::ofstream(root / "Plans" / "Main.dwg") << "x";
  const std::string program = qxhostfiles::programFolder();
  const std::string programFile = "qx-hostsvc-" + std::to_string(::getpid()) + ".shx";
  std::ofstream(program + programFile) << "x";
  const std::string drawing = (root / "Plans" / "Main.dwg").string();
  // The current folder is searched too: stand where none of these files is.
  const fs::path savedFolder = fs::current_path();
  fs::current_path(root);

  struct Case {
    const char* what;
    std::string name;
    QxFindFileHint hint;
    std::string expected;
  };
  const std::string site = (root / "Plans" / "Xrefs" / "Site.DWG").string();
  const std::vector<Case> cases = {
      {"found as written", site, QxFindFileHint::kXRefDrawing, site},
      {"found in another case", (root / "plans" / "XREFS" / "site.dwg").string(), QxFindFileHint::kXRefDrawing, site},
      {"relative with backslashes, another case", "xrefs\\site.dwg", QxFindFileHint::kXRefDrawing, site},
      {"relative, the .dwg retry found in another case", "Xrefs\\Site", QxFindFileHint::kXRefDrawing, site},
      {"program folder", programFile, QxFindFileHint::kFontFile, program + programFile},
      {"missing", "nothing-here.shx", QxFindFileHint::kFontFile, ""},
  };
  for (const Case& c : cases) {
    QxString found;
    find(c.name.c_str(), c.hint, drawing.c_str(), &found);
    EXPECT_EQ(qxOsText(found), c.expected) << c.what;
  }
  // The ".dwg" retry as written.
  std::ofstream(root / "Plans" / "Xrefs" / "Gate.dwg") << "x";
  QxString found;
  find("Xrefs\\Gate", QxFindFileHint::kXRefDrawing, drawing.c_str(), &found);
  EXPECT_EQ(qxOsText(found), (root / "Plans" / "Xrefs" / "Gate.dwg").string());

  fs::current_path(savedFolder);
  fs::remove(program + programFile);
  fs::remove_all(root);
}

TEST_F(HostServicesTest, FindFileInAFontsFolderOfFontconfig)
{
  const fs::path root = fs::temp_directory_path() / ("qx-fonts-" + std::to_string(::getpid()));
  fs::create_directories(root / "truetype");
  std::ofstream(root / "truetype" / "Gothic.ttf") << "x";
  std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << root.string()
                                     << "</dir><cachedir>" << (root / "cache").string()
                                     << "</cachedir></fontconfig>\n";
  const char* old = std::getenv("FONTCONFIG_FILE");
  const std::string saved = old ? old : "";
  ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);

  system.useDisk = true;
  QxString found;
  find("Gothic", QxFindFileHint::kTrueTypeFontFile, nullptr, &found);
  EXPECT_EQ(qxOsText(found), (root / "truetype" / "Gothic.ttf").string());
  // A TrueType name asked for as a shape font counts as TrueType.
  find("Gothic.ttf", QxFindFileHint::kCompiledShapeFile, nullptr, &found);
  EXPECT_EQ(qxOsText(found), (root / "truetype" / "Gothic.ttf").string());
  // A shape font never looks there.
  const std::vector<std::string> tried = find("Gothic", QxFindFileHint::kCompiledShapeFile, nullptr, &found);
  EXPECT_TRUE(found.isEmpty());
  for (const std::string& candidate : tried)
    EXPECT_EQ(candidate.find(root.string()), std::string::npos) << candidate;

  if (old)
    ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else
    ::unsetenv("FONTCONFIG_FILE");
  fs::remove_all(root);
}

TEST(HostFiles, FindIgnoringCase)
{
  const fs::path root = fs::temp_directory_path() / ("qx-case-" + std::to_string(::getpid()));
  fs::create_directories(root / "Aa");
  std::ofstream(root / "Aa" / "bB.txt") << "x";
  EXPECT_EQ(qxhostfiles::findIgnoringCase((root / "aA" / "BB.TXT").string()), (root / "Aa" / "bB.txt").string());
  EXPECT_EQ(qxhostfiles::findIgnoringCase((root / "Aa" / "bB.txt").string()), (root / "Aa" / "bB.txt").string());
  EXPECT_EQ(qxhostfiles::findIgnoringCase((root / "aA" / "missing").string()), "");
  EXPECT_EQ(qxhostfiles::findIgnoringCase(""), "");
  fs::remove_all(root);
}

TEST_F(HostServicesTest, NamesAndMessages)
{
  EXPECT_EQ(host.productName(), QxString(u"TSN SDK"));
  EXPECT_EQ(host.product(), QxString(u"TSN SDK"));
  EXPECT_EQ(host.makerName(), QxString(u"Tessaron"));
  EXPECT_EQ(host.kitVersionText(), QxString(u"23.02"));
  EXPECT_EQ(host.releaseMajorVersion(), 23);
  EXPECT_EQ(host.releaseMinorVersion(), 2);
  EXPECT_EQ(host.unsupportedFontName(), QxString(u"*unsupported*"));
  EXPECT_TRUE(host.fontMapFileName().isEmpty());

  EXPECT_EQ(host.resultCodeText(eOk), QxString(u"No error"));
  EXPECT_EQ(host.resultCodeText(eNotInitializedYet), QxString(u"Not initialized yet"));
  EXPECT_EQ(host.composeMessage(505, 7, 3), QxString(u"Total errors found during audit 7, fixed 3"));
  EXPECT_EQ(host.composeMessage(506, u"Layer"), QxString(u"Layer Dictionary"));
  EXPECT_EQ(host.composeMessage(5000), QxString(u"Unknown message (code: 5000)"));

  host.warning(eInvalidInput);
  host.warning("grp", eNotInitializedYet);
  host.warning(QxString(u"plain"));
  EXPECT_EQ(host.warnings,
            (std::vector<std::string>{"Invalid input", "grp: Not initialized yet", "plain"}));
}

TEST(HostServices, WithoutSystemServices)
{
  QxRxSystemServices* previous = qxSystemServices();
  qxSetSystemServices(nullptr);
  QxStaticRxObject<QxDbHostAppServices2> host;
  QxString value;
  EXPECT_EQ(host.getEnvVar(QxString(u"ACAD"), value), eNullPtr);
  EXPECT_EQ(host.setEnvVar(QxString(u"ACAD"), value), eNullPtr);
  EXPECT_TRUE(host.findFile(QxString(u"romans.shx"), nullptr, QxFindFileHint::kFontFile).isEmpty());
  qxSetSystemServices(previous);
}

TEST(HostServices, ApplicationVariableDefaultsAndFonts)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  EXPECT_EQ(host.getFONTALT(), QxString(u"simplex.shx"));
  EXPECT_EQ(host.getTHUMBSIZE(), 3);
  EXPECT_EQ(host.getMtMode(), 1);

  struct Case {
    const char16_t* font;
    int kind;
    const char16_t* substitute;
  };
  const Case cases[] = {
      {u"GDT", 1, u""},           {u"gdt.SHX", 1, u""},   {u"gdt", 2, u"simplex.shx"},
      {u"romans", 1, u"simplex.shx"}, {u"arial", 3, u""}, {u"big", 4, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host.missingFontSubstitute(QxString(c.font), c.kind), QxString(c.substitute))
        << qxOsText(QxString(c.font)) << " " << c.kind;
  host.setFONTALT(QxString(u"txt.shx"));
  EXPECT_EQ(host.alternateFontName(), QxString(u"txt.shx"));
  EXPECT_EQ(host.missingFontSubstitute(QxString(u"romans"), 0), QxString(u"txt.shx"));
  EXPECT_TRUE(host.mappedFontName(QxString(u"romans"), 1).isEmpty());
}

// Every class that keeps round-trip data asks the database's host; without
// one the variable's default (on) holds.
TEST(HostServices, RoundTripSettingComesFromTheHost)
{
  EXPECT_TRUE(qxDbKeepsRoundTripData(nullptr));
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_TRUE(qxDbKeepsRoundTripData(db.get()));
  QxStaticRxObject<QxDbHostAppServices2> host;
  db->dbImpl()->hostServices = &host;
  EXPECT_TRUE(qxDbKeepsRoundTripData(db.get()));
  host.setSAVEROUNDTRIP(false);
  EXPECT_FALSE(qxDbKeepsRoundTripData(db.get()));
  db->dbImpl()->hostServices = nullptr;
}

TEST(HostServices, ThumbnailSize)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  const std::pair<short, int> cases[] = {{0, 64},     {1, 128},    {2, 256},  {3, 512},    {4, 1024},
                                         {5, 1440},   {6, 1600},   {7, 1920}, {8, 2560},   {9, 2560},
                                         {100, 2560}, {-1, 2560}};
  for (const auto& [thumbSize, pixels] : cases) {
    host.setTHUMBSIZE(thumbSize);
    int width = 0, height = 0;
    host.thumbnailBitmapSize(width, height);
    EXPECT_EQ(width, pixels) << thumbSize;
    EXPECT_EQ(height, pixels) << thumbSize;
  }
}

// The crop compares the width with the height: a wide rectangle loses
// columns, a tall one rows, and a square stays as it is.
TEST(HostServices, ThumbnailCropToCentredSquare)
{
  struct Case {
    QxThumbnailRect in;
    QxThumbnailRect out;
  };
  const Case cases[] = {
      {{0, 100, 300, 0}, {100, 100, 200, 0}},    // wide
      {{0, 300, 100, 0}, {0, 200, 100, 100}},    // tall
      {{0, 50, 50, 0}, {0, 50, 50, 0}},          // square
      {{100, 500, 400, 300}, {150, 500, 350, 300}}, // wide, away from the origin
      {{10, 400, 60, 100}, {10, 275, 60, 225}},  // tall, away from the origin
  };
  for (const Case& c : cases) {
    QxThumbnailRect r = c.in;
    qxCropToCentredSquare(r);
    EXPECT_EQ(r.x0, c.out.x0);
    EXPECT_EQ(r.y0, c.out.y0);
    EXPECT_EQ(r.x1, c.out.x1);
    EXPECT_EQ(r.y1, c.out.y1);
    EXPECT_EQ(r.x1 - r.x0, r.y0 - r.y1);
  }
}

// Shared helpers made once, on first use, through their run-time classes.
class HostServicesSharedObjects : public QxDbObjectTest {};

int g_made = 0;
QxRxObjectPtr makeHelper()
{
  ++g_made;
  return QxRxObjectImpl<QxRxObject>::createObject();
}

TEST_F(HostServicesSharedObjects, CreatedOnceOnFirstUse)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  try {
    host.layoutManager();
    ADD_FAILURE() << "no layout manager class";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  EXPECT_EQ(host.plotSettingsValidator(), nullptr);

  g_made = 0;
  QxRxClass* managerClass = qxNewRxClass(QxString(u"QxDbLayoutManager"), QxRxObject::desc(), makeHelper);
  QxRxClass* validatorClass =
      qxNewRxClass(QxString(u"QxDbPlotSettingsValidatorImpl"), QxRxObject::desc(), makeHelper);
  {
    const QxRxObjectPtr first = host.layoutManager();
    const QxRxObjectPtr second = host.layoutManager();
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->referenceCount(), 3); // the services' and two callers'
    QxRxObject* validator = host.plotSettingsValidator();
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(host.plotSettingsValidator(), validator);
    EXPECT_EQ(validator->referenceCount(), 1);
    EXPECT_EQ(g_made, 2);
  }
  qxDeleteRxClass(validatorClass);
  qxDeleteRxClass(managerClass);
}

TEST_F(HostServicesSharedObjects, AuditNameAndObjectWarnings)
{
  QxRxSystemServices* previous = qxSystemServices();
  QxStaticRxObject<RxSystemServicesImpl> system;
  qxSetSystemServices(&system);
  QxStaticRxObject<WarningServices> host;

  QxRxClass* thing = newClass(u"AcDbThing");
  auto* object = new QxTestObject(thing, &log);
  makeResident(object, 0x2F);
  object->releaseReference();
  try {
    host.auditGeneratedName(object);
    ADD_FAILURE() << "a closed object has no audit name";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotOpenForRead);
  }
  ASSERT_EQ(QxDbObject::openThroughId(object, QxDb::kForRead), eOk);
  QxDbObjectPtr held(object, kQxAttach);
  EXPECT_EQ(host.auditGeneratedName(object), QxString(u"$VK_AUDIT_GENERATED_(2F)"));
  const QxDbObjectId id = object->objectId();
  held = nullptr; // closes

  host.warnAboutObject("audit", eInvalidInput, QxDbObjectId());
  host.warnAboutObject("audit", eInvalidInput, id);
  ASSERT_EQ(host.warnings.size(), 2u);
  EXPECT_EQ(host.warnings[0], "audit: Invalid input");
  EXPECT_EQ(host.warnings[1], "audit: Invalid input\nAcDbThing(2F)");
  qxSetSystemServices(previous);
}

TEST(HostServices, RunTimeClassesAndInterfaces)
{
  QxDbBaseHostAppServices::rxInit();
  QxDbHostAppServices::rxInit();
  QxDbHostAppServices2::rxInit();
  EXPECT_EQ(QxDbHostAppServices::desc()->name(), QxString(u"QxDbHostAppServices"));
  EXPECT_EQ(QxDbHostAppServices::desc()->parent(), QxDbBaseHostAppServices::desc());
  QxStaticRxObject<QxDbHostAppServices2> host;
  QxRxObject* asked = host.queryProtocol(QxDbHostAppServices::desc());
  EXPECT_EQ(asked, static_cast<QxRxObject*>(&host));
  try {
    QxDbHostAppServices::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  QxDbHostAppServices2::rxUninit();
  QxDbHostAppServices::rxUninit();
  QxDbBaseHostAppServices::rxUninit();
  try {
    QxDbHostAppServices::rxUninit();
    ADD_FAILURE() << "removed twice";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

} // namespace
