// DXF records of classes the kit lacks kept as proxies across a load and a
// save.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <map>
#include <string>
#include <vector>

namespace {

// What a proxy carries, as compared across a save and a reload.
struct ProxyImage {
  std::string className;
  std::uint64_t owner = 0;
  bool entity = false;
  bool dxfData = false;
  std::string groups; // the stored groups as DXF text
  bool operator==(const ProxyImage&) const = default;
};

// Reports each proxy lost, added or changed, with the text around the
// first difference of its groups.
void expectSameProxies(const std::map<std::uint64_t, ProxyImage>& actual,
                       const std::map<std::uint64_t, ProxyImage>& expected)
{
  for (const auto& [handle, image] : expected) {
    const auto found = actual.find(handle);
    if (found == actual.end()) {
      ADD_FAILURE() << "proxy " << std::hex << handle << " (" << image.className << ") lost";
      continue;
    }
    const ProxyImage& other = found->second;
    if (other == image)
      continue;
    const auto [x, y] = std::mismatch(image.groups.begin(), image.groups.end(), other.groups.begin(), other.groups.end());
    const std::size_t at = static_cast<std::size_t>(x - image.groups.begin());
    const std::size_t from = at > 80 ? at - 80 : 0;
    ADD_FAILURE() << "proxy " << std::hex << handle << " (" << image.className << ") differs: owner " << image.owner
                  << "/" << other.owner << ", class " << other.className << "\n--- expected:\n"
                  << image.groups.substr(from, 160) << "\n--- actual:\n" << other.groups.substr(from, 160);
  }
  for (const auto& [handle, image] : actual)
    if (!expected.count(handle))
      ADD_FAILURE() << "proxy " << std::hex << handle << " (" << image.className << ") added";
}

std::string textOf(const QxBinaryData& bytes)
{
  return bytes.length() ? std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()) : std::string();
}

class QxDbDxfProxyTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    if (db_)
      db_->dbImpl()->hostServices = nullptr;
    VoDbIoModuleTest::TearDown();
  }
  int read(std::string bytes)
  {
    bytes_ = std::move(bytes);
    log_.warnings.clear();
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = &log_;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); });
  }
  // The proxies of the drawing by handle.
  std::map<std::uint64_t, ProxyImage> proxies()
  {
    std::map<std::uint64_t, ProxyImage> found;
    for (QxDbObjectId id : proxyIds()) {
      QxDbObjectPtr object = id.openObject();
      const QxProxyStuff* stuff = qxProxyStuffOf(object.get());
      ProxyImage& image = found[id.handle().value()];
      image.className = stuff->source() ? std::string(stuff->source()->name().ansiText()) : std::string();
      image.owner = object->ownerId().handle().value();
      image.entity = dynamic_cast<QxDbEntity*>(object.get()) != nullptr;
      image.dxfData = stuff->isDxfData;
      image.groups = storedGroups(const_cast<QxProxyStuff*>(stuff));
    }
    return found;
  }
  // Whether every owner up the chain is an object of the drawing.
  static bool ownersArePresent(QxDbObjectId id)
  {
    for (int depth = 0; depth < 64 && !id.isNull(); ++depth) {
      QxDbObjectPtr object = id.openObject();
      if (!object)
        return false;
      id = object->ownerId();
    }
    return true;
  }
  // The groups a proxy keeps, replayed into ASCII DXF.
  std::string storedGroups(QxProxyStuff* stuff)
  {
    if (!stuff->isDxfData)
      return textOf(stuff->dataBits.bytes);
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    QxStaticRxObject<VoTestController> controller;
    controller.setVersion(33);
    controller.setStream(out.get());
    controller.attachDatabase(db_.get());
    QxDbAsciiDxfFilerImpl filer;
    filer.setController(&controller);
    QxStaticRxObject<QxProxy2OrigDxfFiler> reader;
    reader.openForReading(db_.get(), stuff);
    while (!reader.atEndOfObject())
      filer.copyItem(&reader);
    reader.finish();
    filer.setController(nullptr);
    controller.attachDatabase(nullptr);
    return voStreamBytes(out.get());
  }
  std::string write(bool binary, int version)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    EXPECT_EQ(voThrownCode([&] { db_->writeFile(out.get(), binary ? 2 : 1, version, false, 16); }), -1);
    return voStreamBytes(out.get());
  }

  std::string bytes_;
  QxStaticRxObject<VoWarningLog> log_;
};

TEST_F(QxDbDxfProxyTest, SampleProxiesSurviveSavesInEveryForm)
{
  struct Case {
    const char* file;
    bool binary;
    int version;
    int otherVersion;
    std::size_t proxies;
  };
  const Case cases[] = {{"dxf/r2000_ascii.dxf", false, 23, 33, 1},
                        {"dxf/r2018_binary.dxf", true, 33, 25, 1},
                        {"acadsharp/sample_AC1015_ascii.dxf", false, 23, 27, 62},
                        {"acadsharp/sample_AC1015_binary.dxf", true, 23, 31, 62},
                        {"acadsharp/sample_AC1032_ascii.dxf", false, 33, 23, 68},
                        {"acadsharp/sample_AC1032_binary.dxf", true, 33, 29, 68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(read(votest::readFile(votest::testDataPath(c.file))), -1);
    const std::map<std::uint64_t, ProxyImage> first = proxies();
    EXPECT_EQ(first.size(), c.proxies);
    // Only names neither the kit nor the CLASSES section know are left out.
    for (const std::string& warning : log_.warnings)
      EXPECT_EQ(warning.find("MLEADERSTYLE"), std::string::npos) << warning;
    for (const auto& [handle, image] : first) {
      EXPECT_FALSE(image.className.empty()) << std::hex << handle;
      EXPECT_TRUE(image.dxfData);
      EXPECT_FALSE(image.groups.empty());
    }
    // Proxies owned (through extension dictionaries) by objects the kit
    // leaves out are not written.
    std::map<std::uint64_t, ProxyImage> kept;
    for (const auto& [handle, image] : first)
      if (ownersArePresent(db_->getObjectId(QxDbHandle(handle), false)))
        kept.emplace(handle, image);
    EXPECT_GT(kept.size(), first.size() / 2);
    for (int version : {c.version, c.otherVersion}) {
      SCOPED_TRACE(version);
      ASSERT_EQ(read(votest::readFile(votest::testDataPath(c.file))), -1);
      const std::string saved = write(c.binary, version);
      ASSERT_EQ(read(saved), -1);
      expectSameProxies(proxies(), kept);
    }
  }
}

void insertAfter(std::string& text, const std::string& mark, const std::string& what)
{
  const std::size_t at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << mark;
  text.insert(at + mark.size(), what);
}

// A drawing of ezdxf's with a custom entity class and a custom object
// class added: an entity with an extension dictionary, extended data and
// two objects it owns, one of them stored as a proxy record.
std::string withCustomClasses(const std::string& fixture, int version)
{
  std::string text = fixture;
  insertAfter(text, "CLASSES\n",
              voDxfGroups({{0, "CLASS"}, {1, "MYTHING"}, {2, "AcDbMyThing"}, {3, "MyApp"}, {90, "1"}, {91, "1"},
                           {280, "0"}, {281, "1"}, {0, "CLASS"}, {1, "MYDATA"}, {2, "AcDbMyData"}, {3, "MyApp"},
                           {90, "0"}, {91, "3"}, {280, "0"}, {281, "0"}}, "\n"));
  insertAfter(text, "ENTITIES\n",
              voDxfGroups({{0, "MYTHING"}, {5, "F1"}, {102, "{ACAD_XDICTIONARY"}, {360, "F2"}, {102, "}"}, {330, "17"},
                           {100, "AcDbEntity"}, {8, "Walls"}, {100, "AcDbMyThing"}, {10, "1.5"}, {20, "2.5"}, {30, "0.0"},
                           {1, "custom text"}, {360, "F3"}, {350, "F5"}, {1001, "ACAD"}, {1000, "note"}}, "\n"));
  // The proxy record's version groups differ by file version.
  const std::string version23 = voDxfGroups({{95, "23"}}, "\n");
  const std::string version33 = voDxfGroups({{71, "33"}, {97, "0"}}, "\n");
  const std::string objects =
      voDxfGroups({{0, "DICTIONARY"}, {5, "F2"}, {330, "F1"}, {100, "AcDbDictionary"}, {281, "1"}, {3, "MYENTRY"},
                   {360, "F4"}, {0, "MYDATA"}, {5, "F3"}, {102, "{ACAD_REACTORS"}, {330, "F1"}, {102, "}"}, {330, "F1"},
                   {100, "AcDbMyData"}, {90, "42"}, {340, "F1"}, {0, "MYDATA"}, {5, "F4"}, {330, "F2"},
                   {100, "AcDbMyData"}, {90, "7"}, {0, "ACAD_PROXY_OBJECT"}, {5, "F5"}, {330, "F1"},
                   {100, "AcDbProxyObject"}, {90, "499"}, {91, "501"}}, "\n") +
      (version >= 32 ? version33 : version23) +
      voDxfGroups({{70, "1"}, {100, "AcDbMyData"}, {90, "9"}, {1, "kept as a proxy record"}}, "\n");
  // Before the OBJECTS section's ENDSEC.
  const std::size_t section = text.find("OBJECTS\n");
  const std::size_t end = text.find("  0\nENDSEC\n", section);
  if (section != std::string::npos && end != std::string::npos)
    text.insert(end, objects);
  return text;
}

TEST_F(QxDbDxfProxyTest, CustomClassesLoadAsProxiesAndAreWrittenBack)
{
  struct Case {
    const char* fixture;
    int version;
    int otherVersion;
  };
  for (const Case& c : {Case{"dxf/r2000_ascii.dxf", 23, 33}, Case{"dxf/r2018_ascii.dxf", 33, 23}}) {
    SCOPED_TRACE(c.fixture);
    const std::string text = withCustomClasses(votest::readFile(votest::testDataPath(c.fixture)), c.version);
    ASSERT_EQ(read(text), -1);
    // The classes join the class list in the file's order.
    const QxDbDwgClassList& classes = db_->dbImpl()->classList;
    ASSERT_GE(classes.size(), 2u);
    EXPECT_EQ(voText(classes.at(0).name), u"AcDbMyThing");
    EXPECT_EQ(voText(classes.at(1).name), u"AcDbMyData");

    auto open = [&](std::uint64_t handle) { return db_->getObjectId(QxDbHandle(handle), false).openObject(); };
    QxDbObjectPtr thing = open(0xF1);
    auto* entity = dynamic_cast<QxDbProxyEntity*>(thing.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(voText(entity->sourceClassName()), u"AcDbMyThing");
    EXPECT_EQ(voText(entity->sourceDxfName()), u"MYTHING");
    EXPECT_EQ(entity->sourceProxyFlags(), 1);
    EXPECT_EQ(entity->ownerId(), db_->getModelSpaceId());
    EXPECT_EQ(entity->extensionDictionary().handle().value(), 0xF2u);
    EXPECT_EQ(voText(entity->layer()), u"Walls");
    QxSmartPtr<QxResBuf> xdata = entity->xData(QxString(u"ACAD"));
    ASSERT_NE(xdata, nullptr);
    ASSERT_NE(xdata->next(), nullptr);
    EXPECT_EQ(voText(xdata->next()->getString()), u"note");
    thing = nullptr;

    for (std::uint64_t handle : {0xF3u, 0xF4u, 0xF5u}) {
      SCOPED_TRACE(handle);
      QxDbObjectPtr data = open(handle);
      auto* object = dynamic_cast<QxDbProxyObject*>(data.get());
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(voText(object->sourceClassName()), u"AcDbMyData");
      EXPECT_EQ(object->ownerId().handle().value(), handle == 0xF4 ? 0xF2u : 0xF1u);
    }
    QxDbObjectPtr owned = open(0xF3);
    const auto reactors = owned->persistentReactors();
    ASSERT_EQ(reactors.length(), 1u);
    EXPECT_EQ(reactors[0].handle().value(), 0xF1u);
    owned = nullptr;

    const std::map<std::uint64_t, ProxyImage> first = proxies();
    // Release 14 and 13 files carry no format group in proxy records.
    for (int version : {c.version, c.otherVersion, 21, 19})
      for (bool binary : {false, true}) {
        SCOPED_TRACE(std::to_string(version) + (binary ? " binary" : " ASCII"));
        ASSERT_EQ(read(text), -1);
        const std::string saved = write(binary, version);
        // Same version: the records under their own names; another
        // version: proxy records.
        const bool asProxy = version != c.version;
        EXPECT_EQ(saved.find("ACAD_PROXY_ENTITY") != std::string::npos, asProxy);
        EXPECT_EQ(saved.find("ACAD_PROXY_OBJECT") != std::string::npos, asProxy);
        EXPECT_EQ(saved.find("MYTHING") != std::string::npos, true); // the CLASS record at least
        ASSERT_EQ(read(saved), -1);
        expectSameProxies(proxies(), first);
      }
  }
}

// Files holding proxies in both forms are read by ezdxf, whose audit finds
// no error. Skipped where python3 lacks ezdxf.
TEST_F(QxDbDxfProxyTest, EzdxfAuditsWrittenProxiesClean)
{
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
  votest::TempDir dir;
  std::string command = "/usr/bin/python3 '" + votest::testDataPath("dxf/audit_dxf.py").string() + "'";
  struct Case {
    const char* fixture;
    int version;
    bool binary;
  };
  const Case cases[] = {{"dxf/r2000_ascii.dxf", 23, false}, {"dxf/r2000_ascii.dxf", 33, true},
                        {"dxf/r2018_ascii.dxf", 33, false}, {"dxf/r2018_ascii.dxf", 23, false}};
  int n = 0;
  for (const Case& c : cases) {
    const bool r2000 = std::string(c.fixture).find("r2000") != std::string::npos;
    ASSERT_EQ(read(withCustomClasses(votest::readFile(votest::testDataPath(c.fixture)), r2000 ? 23 : 33)), -1);
    const auto path = dir.path() / ("proxies" + std::to_string(n++) + ".dxf");
    votest::writeFile(path, write(c.binary, c.version));
    command += " '" + path.string() + "'";
  }
  command += " > '" + (dir.path() / "audit.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << votest::readFile(dir.path() / "audit.log");
}

// An object class whose reading asks to be kept as a proxy.
QxRxClass* g_wantsProxyClass = nullptr;

class WantsProxy : public QxDbObject {
public:
  QxRxClass* classDescriptor() const override { return g_wantsProxyClass; }
  QxResult dxfInFields(QxDbDxfFiler* filer) override
  {
    const QxResult common = QxDbObject::dxfInFields(filer);
    return common == eOk ? eMakeMeProxy : common;
  }
};

TEST_F(QxDbDxfProxyTest, AnObjectAskingForAProxyGetsOne)
{
  const QxString dxfName(u"WANTSPROXY");
  g_wantsProxyClass = qxNewRxClass(QxString(u"AcDbWantsProxy"), QxDbObject::desc(),
                                   [] { return QxRxObjectPtr(new WantsProxy, kQxAttach); }, 0, 0, 0, &dxfName);
  std::string text = votest::readFile(votest::testDataPath("dxf/r2000_ascii.dxf"));
  const std::size_t section = text.find("OBJECTS\n");
  const std::size_t end = text.find("  0\nENDSEC\n", section);
  ASSERT_NE(end, std::string::npos);
  text.insert(end, voDxfGroups({{0, "WANTSPROXY"}, {5, "F7"}, {330, "A"}, {100, "AcDbWantsProxy"}, {1, "its own groups"}}, "\n"));
  const int result = read(text);
  QxDbObjectPtr object = db_->getObjectId(QxDbHandle(0xF7), false).openObject();
  auto* proxy = dynamic_cast<QxDbProxyObject*>(object.get());
  const bool isProxy = proxy != nullptr;
  const std::string className = proxy ? std::string(proxy->sourceClassName().ansiText()) : std::string();
  const std::uint64_t owner = object ? object->ownerId().handle().value() : 0;
  std::string groups = proxy ? storedGroups(qxProxyStuffOf(proxy)) : std::string();
  const std::vector<std::string> warnings = log_.warnings;
  object = nullptr;
  db_ = nullptr;
  qxDeleteRxClass(g_wantsProxyClass);
  g_wantsProxyClass = nullptr;
  ASSERT_EQ(result, -1);
  ASSERT_TRUE(isProxy);
  EXPECT_EQ(className, "AcDbWantsProxy");
  EXPECT_EQ(owner, 0xAu);
  EXPECT_NE(groups.find("its own groups"), std::string::npos) << groups;
  // The class itself wants the proxy: no restore is tried after the load.
  for (const std::string& warning : warnings)
    EXPECT_EQ(warning.find("AcDbWantsProxy"), std::string::npos) << warning;
}

// A proxy record's stated version tags the groups after it only when it
// names a release that has such groups; otherwise they keep the file's.
TEST_F(QxDbDxfProxyTest, AProxyRecordsStatedVersionIsBounded)
{
  struct Case {
    const char* stated;
    int kept;
  };
  for (const Case& c : {Case{"27", 27}, Case{"12", 33}, Case{"-5", 33}, Case{"400", 33}}) {
    SCOPED_TRACE(c.stated);
    std::string text = withCustomClasses(votest::readFile(votest::testDataPath("dxf/r2018_ascii.dxf")), 33);
    const std::string mark = voDxfGroups({{71, "33"}}, "\n");
    const std::size_t at = text.find(mark, text.find("ACAD_PROXY_OBJECT\n5\nF5\n"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, mark.size(), voDxfGroups({{71, c.stated}}, "\n"));
    ASSERT_EQ(read(text), -1);
    QxDbObjectPtr object = db_->getObjectId(QxDbHandle(0xF5), false).openObject();
    auto* proxy = dynamic_cast<QxDbProxyObject*>(object.get());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(qxProxyStuffOf(proxy)->sourceVersion, c.kept);
    EXPECT_NE(storedGroups(qxProxyStuffOf(proxy)).find("kept as a proxy record"), std::string::npos);
  }
}

// Written to a release 14 or 13 file, proxies of newer data go out as
// wrappers carrying their class and version in round-trip data; the
// drawing written keeps its proxies as they were, and the file read back
// gives them their class, version and groups again.
TEST_F(QxDbDxfProxyTest, NewerProxiesTravelAsWrappersThroughOlderFiles)
{
  const std::string text = withCustomClasses(votest::readFile(votest::testDataPath("dxf/r2018_ascii.dxf")), 33);
  // The extended data an object carries, one "code:value" item each.
  const auto xdataOf = [&](std::uint64_t handle) {
    std::string items;
    QxDbObjectPtr object = db_->getObjectId(QxDbHandle(handle), false).openObject();
    QxSmartPtr<QxResBuf> chain = object ? object->xData() : QxSmartPtr<QxResBuf>();
    for (const QxResBuf* item = chain.get(); item; item = item->next()) {
      items += std::to_string(item->restype()) + ":";
      if (item->restype() == 1000 || item->restype() == 1001)
        items += item->getString().ansiText();
      items += " ";
    }
    return items;
  };
  const auto sourceOf = [&](std::uint64_t handle) {
    QxDbObjectPtr object = db_->getObjectId(QxDbHandle(handle), false).openObject();
    const QxProxyStuff* stuff = qxProxyStuffOf(object.get());
    EXPECT_NE(stuff, nullptr) << std::hex << handle;
    return stuff ? std::to_string(stuff->sourceVersion) + " " +
                       (stuff->source() ? std::string(stuff->source()->name().ansiText()) : std::string()) +
                       (stuff->isWrapper ? " wrapper" : "")
                 : std::string();
  };
  for (int version : {21, 19})
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::to_string(version) + (binary ? " binary" : " ASCII"));
      ASSERT_EQ(read(text), -1);
      const std::map<std::uint64_t, ProxyImage> first = proxies();
      const std::string entityData = xdataOf(0xF1);
      EXPECT_EQ(sourceOf(0xF3), "33 AcDbMyData");
      const std::string saved = write(binary, version);
      EXPECT_NE(saved.find("AcadProxyRoundTripData"), std::string::npos);
      EXPECT_NE(saved.find("AcDbProxyObjectWrapper"), std::string::npos);
      // The drawing itself is as before the save.
      EXPECT_EQ(sourceOf(0xF3), "33 AcDbMyData");
      EXPECT_EQ(xdataOf(0xF1), entityData);
      EXPECT_EQ(xdataOf(0xF3), "");
      expectSameProxies(proxies(), first);

      ASSERT_EQ(read(saved), -1);
      EXPECT_EQ(sourceOf(0xF1), "33 AcDbMyThing");
      EXPECT_EQ(sourceOf(0xF3), "33 AcDbMyData");
      EXPECT_EQ(xdataOf(0xF1), entityData);
      EXPECT_EQ(xdataOf(0xF3), "");
      expectSameProxies(proxies(), first);
    }
}

// A save whose preparation fails part way leaves no proxy a wrapper: here
// the object proxy's extended data has no room left for the round-trip
// items, after the entity proxy has been prepared.
TEST_F(QxDbDxfProxyTest, FailedSavePreparationLeavesNoWrappers)
{
  ASSERT_EQ(read(withCustomClasses(votest::readFile(votest::testDataPath("dxf/r2018_ascii.dxf")), 33)), -1);
  const QxDbObjectId entityId = db_->getObjectId(QxDbHandle(0xF1), false);
  const QxDbObjectId objectId = db_->getObjectId(QxDbHandle(0xF3), false);
  ASSERT_LT(entityId.handle().value(), objectId.handle().value());
  {
    // Extended data filled up to the size limit, to the last few bytes.
    QxDbObjectPtr object = objectId.openObject(QxDb::kForWrite);
    ASSERT_TRUE(object);
    QxSmartPtr<QxResBuf> chain = QxResBuf::newRb(1001);
    chain->setString(QxString(u"ACAD"));
    QxResBuf* last = chain.get();
    for (std::size_t length = 250; length > 0;) {
      QxSmartPtr<QxResBuf> item = QxResBuf::newRb(1000);
      item->setString(QxString(std::u16string(length, u'x').c_str()));
      last->setNext(item.get());
      if (voThrownCode([&] { object->setXData(chain.get()); }) == -1) {
        last = item.get();
        continue;
      }
      last->setNext(nullptr);
      length /= 2;
    }
  }
  const auto acadItems = [&] {
    std::vector<int> codes;
    QxDbObjectPtr entity = entityId.openObject();
    QxSmartPtr<QxResBuf> chain = entity ? entity->xData(QxString(u"ACAD")) : QxSmartPtr<QxResBuf>();
    for (const QxResBuf* item = chain.get(); item; item = item->next())
      codes.push_back(item->restype());
    return codes;
  };
  const std::vector<int> entityItems = acadItems();
  const std::map<std::uint64_t, ProxyImage> first = proxies();
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  EXPECT_NE(voThrownCode([&] { db_->writeFile(out.get(), 1, 21, false, 16); }), -1);
  QxDbObjectPtr entity = entityId.openObject();
  const QxProxyStuff* stuff = qxProxyStuffOf(entity.get());
  ASSERT_NE(stuff, nullptr);
  EXPECT_FALSE(stuff->isWrapper);
  EXPECT_EQ(acadItems(), entityItems);
  expectSameProxies(proxies(), first);
}

} // namespace
