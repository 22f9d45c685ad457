#include "runtime/io/QxSystemServicesImpl.h"

#include "runtime/core/QxRxModule.h"

#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxGuid.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Services = QxStaticRxObject<RxSystemServicesImpl>;

TEST(QxSystemServices, MessagesOfTheTable)
{
  Services s;
  struct Case {
    int code;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u"No error"},
      {5, u"Invalid input"},
      {46, u"Unexpected end of file"},
      {466, u"Can not set environment variable"},
      {852, u"Error unloading module \"%ls\"\nQxError: %ls"}, // unformatted without arguments
      {449, u"Unknown message (code: 449)"},
      {904, u"Unknown message (code: 904)"},
      {-1, u"Unknown message (code: -1)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.formatMessage(c.code), QxString(c.text)) << c.code;
}

TEST(QxSystemServices, FormattedMessages)
{
  Services s;
  EXPECT_EQ(s.formatMsg(5), QxString(u"Invalid input"));
  EXPECT_EQ(s.formatMsg(852, u"VN_Db.tx", u"Not applicable"),
            QxString(u"Error unloading module \"VN_Db.tx\"\nQxError: Not applicable"));
  EXPECT_EQ(s.formatMsg(853, u"A", u"B"), QxString(u"Object of class A can't be cast to B."));
  EXPECT_EQ(s.formatMsg(2000, 7), QxString(u"Unknown message (code: 2000)"));
}

TEST(QxSystemServices, ModuleFileNames)
{
  Services s;
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"  VN_Db  ", u"VN_Db.tx"}, {u"ABC.TX", u"ABC.TX"},  {u"x.dll", u"x.dll.tx"}, {u".tx", u".tx.tx"},
      {u"\ta.Tx ", u"a.Tx"},       {u"a.txt", u"a.txt.tx"}, {u"", u".tx"},           {u"dir.tx/m", u"dir.tx/m.tx"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(s.moduleFileName(QxString(in)), QxString(out)) << QxString(in).ansiText();
}

TEST(QxSystemServices, GuidTexts)
{
  Services s;
  std::set<std::u16string> seen;
  for (int i = 0; i < 20; ++i) {
    const QxString braced = s.createGuidString();
    ASSERT_EQ(braced.length(), 38);
    EXPECT_EQ(braced.charAt(0), u'{');
    EXPECT_EQ(braced.charAt(37), u'}');
    const QxString plain = s.createGuidStringPlain();
    ASSERT_EQ(plain.length(), 36);
    for (int at : {8, 13, 18, 23})
      EXPECT_EQ(plain.charAt(at), u'-');
    seen.insert(braced.c_str());
    seen.insert(plain.c_str());
  }
  EXPECT_EQ(seen.size(), 40u);
}

// A services class whose GUIDs are fixed, to see what the defaults build
// from createGuid.
struct FixedGuidServices : RxSystemServicesImpl {
  QxGuidBytes createGuid() override
  {
    const std::uint8_t tail[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    return QxGuidBytes(0x01234567, 0x89ab, 0xcdef, tail);
  }
  QxString createGuidStringPlain() override { return QxString(u"fixed"); }
};

TEST(QxSystemServices, BracedGuidComesFromCreateGuid)
{
  QxStaticRxObject<FixedGuidServices> s;
  EXPECT_EQ(s.createGuidString(), QxString(u"{01234567-89ab-cdef-0011-223344556677}"));
}

TEST(QxSystemServices, RuntimeServicesAreUsedWhenSet)
{
  struct Reworded : FixedGuidServices {
    QxString formatMessage(int code, va_list*) override
    {
      return QxString(code == 28 ? u"message 28" : u"?");
    }
  };
  QxStaticRxObject<Reworded> s;
  QxRxSystemServices* const previous = qxSystemServices();
  qxSetSystemServices(&s);
  EXPECT_EQ(qxSystemServices(), &s);
  EXPECT_EQ(QxMemoryStream::create()->fileName(), QxString(u"MemoryStream_fixed.TMP"));
  EXPECT_EQ(qxFormatResultMessage(28), QxString(u"message 28"));
  qxSetSystemServices(nullptr);
  EXPECT_EQ(qxFormatResultMessage(28), QxString(u"Invalid index"));
  EXPECT_EQ(QxMemoryStream::create()->fileName().length(), 53);
  qxSetSystemServices(previous);
}

TEST(QxSystemServices, WarningMessageGoesToWarningWithoutGroup)
{
  struct Recorder : RxSystemServicesImpl {
    void warning(const char* group, const QxString& message) override
    {
      groupWasNull = group == nullptr;
      last = message;
    }
    bool groupWasNull = false;
    QxString last;
  };
  QxStaticRxObject<Recorder> s;
  s.warningMessage(QxString(u"careful"));
  EXPECT_TRUE(s.groupWasNull);
  EXPECT_EQ(s.last, QxString(u"careful"));
  Services plain;
  plain.warning("FNTSUBST", QxString(u"ignored"));
  EXPECT_EQ(plain.reservedQuery1(), 3);
  EXPECT_EQ(plain.reservedQuery2(), 3);
}

TEST(QxSystemServices, EnvironmentVariables)
{
  Services s;
  QxString value(u"untouched");
  EXPECT_EQ(s.getEnvVar(QxString(u"QX_SURELY_UNSET_VARIABLE"), value), eKeyNotFound);
  EXPECT_EQ(value, QxString(u"untouched"));
  EXPECT_EQ(s.setEnvVar(QxString(u"QX_SERVICES_VAR"), QxString(u"\u00e4\u56fe")), eOk);
  EXPECT_EQ(s.getEnvVar(QxString(u"QX_SERVICES_VAR"), value), eOk);
  EXPECT_EQ(value, QxString(u"\u00e4\u56fe"));
  ::unsetenv("QX_SERVICES_VAR");
  EXPECT_EQ(s.setEnvVar(QxString(u"A=B"), QxString(u"x")), eCantSetEnvVar);
  EXPECT_EQ(s.setEnvVar(QxString(), QxString(u"x")), eCantSetEnvVar);
  const char16_t lone[] = {u'Q', u'X', 0xDC00, 0};
  EXPECT_EQ(s.setEnvVar(QxString(lone), QxString(u"x")), eCantSetEnvVar);
  EXPECT_EQ(s.setEnvVar(QxString(u"QX_SERVICES_VAR"), QxString(lone)), eCantSetEnvVar);
  EXPECT_EQ(s.getEnvVar(QxString(lone), value), eKeyNotFound);
}

TEST(QxSystemServices, SystemCodePageFromTheAnsiCodePage)
{
  Services s;
  EXPECT_EQ(s.systemCodePage(), CP_ANSI_1252);
  const std::pair<unsigned, QxCodePageId> cases[] = {
      {874, CP_ANSI_874},   {932, CP_ANSI_932},   {936, CP_ANSI_936},      {949, CP_ANSI_949},
      {950, CP_ANSI_950},   {1200, QxCodePageId(43)}, {1250, CP_ANSI_1250}, {1251, CP_ANSI_1251},
      {1252, CP_ANSI_1252}, {1253, CP_ANSI_1253}, {1254, CP_ANSI_1254},    {1255, CP_ANSI_1255},
      {1256, CP_ANSI_1256}, {1257, CP_ANSI_1257}, {1258, CP_UNDEFINED},    {437, CP_UNDEFINED},
      {65001, CP_UNDEFINED},
  };
  for (const auto& [ansi, id] : cases)
    EXPECT_EQ(RxSystemServicesImpl::codePageOfAnsi(ansi), id) << ansi;
}

TEST(QxSystemServices, FileQueries)
{
  Services s;
  QxTempFolder folder;
  folder.write("f.txt", "12345");
  const QxString file = qxFromOsText(folder.file("f.txt"));
  const QxString missing = qxFromOsText(folder.file("missing"));
  const QxString dir = qxFromOsText(folder.path());

  EXPECT_EQ(s.getFileSize(file), 5);
  EXPECT_EQ(s.getFileSize(missing), -1);
  struct timeval tv[2] = {{1000000000, 0}, {1300000000, 0}};
  ASSERT_EQ(::utimes(folder.file("f.txt").c_str(), tv), 0);
  EXPECT_EQ(s.getFileMTime(file), 1300000000);
  EXPECT_GT(s.getFileCTime(file), 0);
  EXPECT_EQ(s.getFileMTime(missing), -1);
  EXPECT_EQ(s.getFileCTime(missing), -1);

  for (std::uint32_t access : {0u, 0x80000000u, 0x40000000u, 0xC0000000u}) {
    EXPECT_TRUE(s.accessFile(file, access)) << access;
    EXPECT_FALSE(s.accessFile(missing, access)) << access;
    EXPECT_FALSE(s.accessFile(dir, access)) << access;
  }
  EXPECT_FALSE(s.accessFile(QxString(u"rx:") + file, 0x80000000u));
  // A zero character inside a name does not cut it short to another file.
  const QxString cut = file + QxString(u"\0.bak", 5);
  EXPECT_FALSE(s.accessFile(cut, 0));
  EXPECT_EQ(s.getFileSize(cut), -1);
  EXPECT_EQ(s.getFileMTime(cut), -1);
  EXPECT_EQ(s.getFileCTime(cut), -1);
  if (::geteuid() != 0) {
    ::chmod(folder.file("f.txt").c_str(), 0444);
    EXPECT_TRUE(s.accessFile(file, 0x80000000u));
    EXPECT_FALSE(s.accessFile(file, 0x40000000u));
    EXPECT_FALSE(s.accessFile(file, 0xC0000000u));
  }
}

TEST(QxSystemServices, TempPathAndUserName)
{
  Services s;
  QxTempFolder folder;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", folder.path().c_str(), 1);
  EXPECT_EQ(s.getTempPath(), qxFromOsText(folder.path()));
  ::setenv("TMPDIR", folder.file("missing").c_str(), 1);
  EXPECT_TRUE(s.getTempPath().isEmpty());
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  const QxString temp = s.getTempPath();
  ASSERT_FALSE(temp.isEmpty());
  EXPECT_EQ(temp.charAt(temp.length() - 1), u'/');

  EXPECT_FALSE(s.getUserName(1).isEmpty());
  EXPECT_LT(s.getUserName(2).find(u','), 0);
}

TEST(QxSystemServices, InterfaceDefaults)
{
  struct Bare : QxRxSystemServices {
    std::int64_t getFileCTime(const QxString&) override { return 0; }
    std::int64_t getFileMTime(const QxString&) override { return 0; }
    std::int64_t getFileSize(const QxString&) override { return 0; }
    QxString formatMessage(int, va_list*) override { return QxString(); }
    QxCodePageId systemCodePage() override { return CP_UNDEFINED; }
    QxResult getEnvVar(const QxString&, QxString&) override { return eOk; }
    QxResult setEnvVar(const QxString&, const QxString&) override { return eOk; }
  };
  QxStaticRxObject<Bare> b;
  EXPECT_FALSE(b.createFile(QxString(u"/etc/hostname"), 0x80000000u, 0x40, 3));
  EXPECT_FALSE(b.accessFile(QxString(u"/etc/hostname"), 0x80000000u));
}

TEST(QxSystemServices, OsTextRoundTrip)
{
  const QxString text(u"a\u00e4\u56fe\U0001F600z");
  EXPECT_EQ(qxOsText(text), "a\xC3\xA4\xE5\x9B\xBE\xF0\x9F\x98\x80z");
  EXPECT_EQ(qxFromOsText(qxOsText(text)), text);
  EXPECT_TRUE(qxFromOsText("").isEmpty());
}

} // namespace

namespace {

class TestModule : public QxRxModule {
public:
  explicit TestModule(int* deleted) : deleted_(deleted) {}
  ~TestModule() override { ++*deleted_; }
  void initApp() override {}
  void uninitApp() override {}

private:
  int* deleted_;
};

int g_deleted = 0;
QxString g_lastRequest;

QxRxModule* createTestModule(const QxString& requested)
{
  g_lastRequest = requested;
  return new QxRxStaticModule<TestModule>(QxString(u"VN_Db"), &g_deleted);
}

QxRxModule* createNothing(const QxString&)
{
  return nullptr;
}

const QxStaticModuleMapEntry kTestMap[] = {
    {u"VN_Db", createTestModule},
    {u"Empty", createNothing},
    {u"VN_Db", createNothing}, // never reached: the first match decides
    {nullptr, nullptr},
};

// Registers the test map for one test and restores the previous one.
class StaticMapGuard {
public:
  StaticMapGuard() : previous_(qxStaticModuleMap()) { qxRegisterStaticModuleMap(kTestMap); }
  ~StaticMapGuard() { qxRegisterStaticModuleMap(previous_); }

private:
  const QxStaticModuleMapEntry* previous_;
};

TEST(QxSystemServices, ModulesFromTheStaticMap)
{
  StaticMapGuard guard;
  Services s;
  g_deleted = 0;
  for (const char16_t* name : {u"VN_Db", u"VN_Db.tx"}) {
    QxRxModule* m = s.loadModuleByName(QxString(name), false);
    ASSERT_NE(m, nullptr) << QxString(name).ansiText();
    EXPECT_EQ(g_lastRequest, QxString(name));
    EXPECT_EQ(m->moduleName(), QxString(u"VN_Db"));
    EXPECT_EQ(m->referenceCount(), 0);
    EXPECT_FALSE(m->isLibraryModule());
    m->addReference();
    m->releaseReference();
    EXPECT_EQ(m->referenceCount(), 0);
    s.releaseModule(m);
  }
  EXPECT_EQ(g_deleted, 2);
  s.releaseModule(nullptr);

  // The map match is exact; a creator that makes nothing counts as no match.
  for (const char16_t* name : {u"vn_db", u"VN_Db.TX", u"VN", u"Empty", u"Unknown"}) {
    EXPECT_EQ(s.loadModuleByName(QxString(name), true), nullptr) << QxString(name).ansiText();
    EXPECT_EQ(qxThrownCode([&] { s.loadModuleByName(QxString(name), false); }), eFileNotFound);
  }
}

TEST(QxSystemServices, NoStaticMapLoadsNothing)
{
  const QxStaticModuleMapEntry* previous = qxStaticModuleMap();
  qxRegisterStaticModuleMap(nullptr);
  Services s;
  EXPECT_EQ(s.loadModuleByName(QxString(u"VN_Db"), true), nullptr);
  EXPECT_EQ(qxThrownCode([&] { s.loadModuleByName(QxString(u"VN_Db"), false); }), eFileNotFound);
  qxRegisterStaticModuleMap(previous);
}

} // namespace
