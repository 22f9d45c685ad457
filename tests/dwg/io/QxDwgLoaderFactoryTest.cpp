#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// A loader that notes what it is asked to do, named after the class it
// was made for.
class RecordingLoader : public QxDwgFileController {
public:
  explicit RecordingLoader(std::u16string name) : name(std::move(name)) {}
  void setPassword(const QxString& password) override { g_log.push_back("password " + std::string(password.ansiText())); }
  void startDbLoading(QxDbDatabase* database) override
  {
    g_log.push_back("start v" + std::to_string(dwgVersion()) + (auditInfo() ? " audit" : "") +
                    (partialLoad() ? " partial" : ""));
    QxDwgFileController::startDbLoading(database);
  }
  void endDbLoading() override { g_log.push_back("end"); }
  void finishLoading(QxDbDatabase* database) override
  {
    g_log.push_back("finish");
    QxDwgFileController::finishLoading(database);
  }
  std::u16string name;
};

template <const char16_t* Name>
QxRxObjectPtr makeLoader()
{
  return QxRxObjectImpl<RecordingLoader, QxRxObject>::createObject(Name);
}

constexpr char16_t kR24[] = u"QxDwgR24FileLoader";
constexpr char16_t kR21[] = u"QxDwgR21FileLoader";
constexpr char16_t kR18[] = u"QxDwgR18FileLoader";
constexpr char16_t kR15[] = u"QxDwgFileLoader";
constexpr char16_t kR15Recover[] = u"QxDwgRecover";
constexpr char16_t kR12[] = u"QxDwgR12Loader";
constexpr char16_t kR12Recover[] = u"QxDwgR12Recover";

class QxDwgLoaderFactoryTest : public testing::Test {
protected:
  void SetUp() override
  {
    services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    module_ = static_cast<QxDbIOModule*>(qxDbIOModuleCreate(QxString(kQxDbIOModuleName)));
    module_->initApp();
    g_log.clear();
  }
  void TearDown() override
  {
    for (const char16_t* name : registered_)
      qxDeleteRxClass(static_cast<QxRxClass*>(qxClassDictionary()->getAt(QxString(name)).get()));
    module_->uninitApp();
    module_->deleteModule();
    qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  void registerAll()
  {
    add<kR24>();
    add<kR21>();
    add<kR18>();
    add<kR15>();
    add<kR15Recover>();
    add<kR12>();
    add<kR12Recover>();
  }
  template <const char16_t* Name>
  void add()
  {
    qxNewRxClass(QxString(Name), QxDwgFileController::desc(), &makeLoader<Name>);
    registered_.push_back(Name);
  }

  // A stream over `text` padded to 24 bytes with zeros (kept in `bytes_`).
  QxStreamBufPtr streamOf(const char* text, std::size_t size = 24)
  {
    bytes_.assign(size, 0);
    std::memcpy(bytes_.data(), text, std::min(size, std::strlen(text)));
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    stream->seek(static_cast<std::int64_t>(size / 2), SeekFromStart);
    return stream;
  }

  QxSmartPtr<QxRxSystemServices> services_;
  QxDbIOModule* module_ = nullptr;
  std::vector<const char16_t*> registered_;
  std::vector<char> bytes_;
};

TEST_F(QxDwgLoaderFactoryTest, VersionRangesPickTheLoaderClass)
{
  registerAll();
  struct Case {
    const char* name;
    const char16_t* plain;
    const char16_t* recovering;
  };
  const Case cases[] = {
      {"AC1.2", kR12, kR12Recover},   {"AC2.10", kR12, kR12Recover},   {"AC1009", kR12, kR12Recover},
      {"AC1010", kR15, kR15Recover},  {"AC1014", kR15, kR15Recover},   {"AC1500", kR15, kR15Recover},
      {"AC1015", kR15, kR15Recover},  {"AC1018", kR18, kR18},          {"AC402b", kR18, kR18},
      {"AC701a", kR21, kR21},         {"AC1021", kR21, kR21},          {"AC1024", kR24, kR24},
      {"AC1027", kR24, kR24},         {"AC1032", kR24, kR24},
  };
  for (const Case& c : cases) {
    for (bool recovering : {false, true}) {
      QxStreamBufPtr stream = streamOf(c.name);
      QxSmartPtr<QxDbFilerController> loader = qxDwgLoaderFactory(stream.get(), recovering);
      auto* recording = dynamic_cast<RecordingLoader*>(loader.get());
      ASSERT_NE(recording, nullptr) << c.name;
      EXPECT_EQ(recording->name, recovering ? c.recovering : c.plain) << c.name;
      EXPECT_EQ(loader->dwgVersion(), qxDwgVersionFromName(c.name)) << c.name;
      EXPECT_EQ(loader->stream(), stream.get());
      EXPECT_EQ(stream->tell(), 0u) << "rewound";
    }
  }
  // No version string gives 24 or 28, but the ranges cover them.
  EXPECT_EQ(std::u16string(qxDwgLoaderClassName(24, false)), kR18);
  EXPECT_EQ(std::u16string(qxDwgLoaderClassName(28, true)), kR24);
}

TEST_F(QxDwgLoaderFactoryTest, UnknownVersionsAndMissingLoaders)
{
  registerAll();
  for (const char* text : {"AC1019", "AC1016", "AC", "ACxxxx"})
    EXPECT_EQ(voThrownCode([&] { qxDwgLoaderFactory(streamOf(text).get(), false); }), eInvalidFileVersion) << text;
  // Two bytes only.
  EXPECT_EQ(voThrownCode([&] { qxDwgLoaderFactory(streamOf("AC", 2).get(), false); }), eInvalidFileVersion);
  // Anything else is DXF, read by the DXF loader.
  for (const char* text : {"  0\nSECTION\n", ""}) {
    QxSmartPtr<QxDbFilerController> loader = qxDwgLoaderFactory(streamOf(text).get(), false);
    ASSERT_TRUE(loader) << text;
    EXPECT_EQ(voText(loader->classDescriptor()->name()), u"QxDbDxfLoader") << text;
  }
  EXPECT_EQ(voThrownCode([] { qxDwgLoaderFactory(nullptr, false); }), eInvalidInput);
}

TEST_F(QxDwgLoaderFactoryTest, UnregisteredLoaderIsUnknownFileType)
{
  add<kR15>();
  // The module's own loader of AC1032, taken out of the dictionary for a
  // moment.
  QxRxObjectPtr r24 = qxClassDictionary()->remove(QxString(kR24));
  EXPECT_EQ(voThrownCode([&] { qxDwgLoaderFactory(streamOf("AC1032").get(), false); }), eUnknownFileType);
  if (r24)
    qxClassDictionary()->putAt(QxString(kR24), r24.get());
  // The module's own recovering class, taken out of the dictionary for a
  // moment.
  QxRxObjectPtr recovering = qxClassDictionary()->remove(QxString(kR15Recover));
  EXPECT_EQ(voThrownCode([&] { qxDwgLoaderFactory(streamOf("AC1015").get(), true); }), eUnknownFileType);
  if (recovering)
    qxClassDictionary()->putAt(QxString(kR15Recover), recovering.get());
  EXPECT_NO_THROW(qxDwgLoaderFactory(streamOf("AC1015").get(), false));
}

TEST(QxDrawingStreamKind, FirstBytesTellTheKind)
{
  struct Case {
    const char* bytes;
    QxDrawingStreamKind kind;
  };
  const Case cases[] = {
      {"AC1032", QxDrawingStreamKind::Dwg},
      {"AutoCAD Binary DXF\r\n\x1a", QxDrawingStreamKind::BinaryDxf},
      {"AUTOCAD BINARY dxf", QxDrawingStreamKind::BinaryDxf},
      {"AutoCAD Binary DX", QxDrawingStreamKind::AsciiDxf},
      {"ac1032", QxDrawingStreamKind::AsciiDxf},
      {"  0\nSECTION", QxDrawingStreamKind::AsciiDxf},
      {"", QxDrawingStreamKind::AsciiDxf},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qxDrawingStreamKind(c.bytes, std::strlen(c.bytes)), c.kind) << c.bytes;
}

TEST_F(QxDwgLoaderFactoryTest, ModuleDrivesTheLoader)
{
  registerAll();
  QxSmartPtr<QxDbDatabase> database = QxDbDatabase::createObject();
  module_->readFile(database.get(), streamOf("AC1018").get(), false, nullptr, QxString(u"pw"), false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"password pw", "start v25", "end", "finish"}));

  // A partial load keeps the loader until the database lets it go; no
  // password given, none handed on.
  g_log.clear();
  QxSmartPtr<QxDbDatabase> partial = QxDbDatabase::createObject();
  QxDbAuditInfo audit;
  module_->readFile(partial.get(), streamOf("AC1015").get(), true, &audit, QxString(), false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"start v23 audit partial", "end"}));
  partial->finishLoading();
  EXPECT_EQ(g_log.back(), "finish");

  EXPECT_EQ(voThrownCode([&] { module_->readFile(nullptr, streamOf("AC1018").get(), false, nullptr, QxString(), false); }),
            eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { module_->writeFile(database.get(), nullptr, 0, 33, false, 16); }), eNotImplementedYet);
}

} // namespace
