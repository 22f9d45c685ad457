// The filer controller base around a load: file classes and their
// application modules, the progress meter, the recompose set, the load
// state and the end of a partial load.
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxDbAppInfo.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxModule.h"

#include <string>
#include <vector>

namespace {

class Controller : public QxDbFilerController {
public:
  using QxDbFilerController::setDwgVersion;
};

QxSmartPtr<Controller> newController() { return QxRxObjectImpl<Controller, QxDbFilerController>::createObject(); }

// A meter that writes down what it is told.
class LogMeter : public QxDbHostProgressMeter {
public:
  explicit LogMeter(std::vector<std::string>& log) : log_(log) {}
  ~LogMeter() override { log_.push_back("deleted"); }
  void start(const QxString& text) override { log_.push_back("start " + std::string(text.ansiText())); }
  void stop() override { log_.push_back("stop"); }
  void meterProgress() override { log_.push_back("step"); }
  void setLimit(int max) override { log_.push_back("limit " + std::to_string(max)); }

private:
  std::vector<std::string>& log_;
};

class MeterHostServices : public QxDbHostAppServices2 {
public:
  std::vector<std::string> log;
  bool givesMeters = true;
  QxDbHostProgressMeter* newProgressMeter() override { return givesMeters ? new LogMeter(log) : nullptr; }
  void releaseProgressMeter(QxDbHostProgressMeter* meter) override
  {
    log.push_back("released");
    delete meter;
  }
};
using MeterHost = QxStaticRxObject<MeterHostServices>;

class QxDbFilerControllerTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    db_->dbImpl()->hostServices = &host_;
    controller_ = newController();
    controller_->attachDatabase(db_.get());
  }
  void TearDown() override
  {
    controller_ = nullptr;
    db_->dbImpl()->hostServices = nullptr;
    VoBareDrawingTest::TearDown();
  }

  QxDbObjectId addXrecord(const char16_t* key, QxResBuf* chain)
  {
    QxDbXrecordPtr record = QxDbXrecord::createObject();
    QxDbDictionaryPtr root = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    const QxDbObjectId id = root->setAt(QxString(key), record.get());
    if (chain)
      record->setFromRbChain(chain, db_.get());
    return id;
  }
  QxDbObjectId addPlainObject()
  {
    QxDbXrecordPtr object = QxDbXrecord::createObject();
    return db_->addObject(object.get());
  }
  QxDbDictionaryPtr root() { return open<QxDbDictionary>(db_->getNamedObjectsDictionaryId()); }

  MeterHost host_;
  QxSmartPtr<Controller> controller_;
};

} // namespace

TEST(QxDbFilerControllerNames, ApplicationModuleNameDropsQuotesBlanksAndTheBarTail)
{
  const struct {
    const char16_t* appName;
    const char16_t* module;
  } cases[] = {
      {u"\"AcMyApp |Autodesk product\"", u"AcMyApp"},
      {u"  \"Plain\"  ", u"\"Plain\""}, // blanks first: the quotes are not at the ends
      {u"\"\"Twice\"\"", u"Twice"},
      {u"NoBar", u"NoBar"},
      {u"|OnlyTail", u""},
      {u"", u""},
      {u" spaced name |x", u"spaced name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QxDbFilerController::applicationModuleName(QxString(c.appName)), QxString(c.module))
        << QxString(c.appName).ansiText();
}

TEST_F(QxDbFilerControllerTest, FileClassesAreAppendedOrPutAtTheirIndex)
{
  auto proxy = [](const char16_t* name) {
    QxSmartPtr<QxProxyClass> rxClass = QxProxyClass::createObject();
    rxClass->setClassName(QxString(name));
    return rxClass;
  };
  QxSmartPtr<QxProxyClass> first = proxy(u"AcDbFirst"), third = proxy(u"AcDbThird"), last = proxy(u"AcDbLast");
  controller_->registerFileClass(first.get(), -1);
  controller_->registerFileClass(third.get(), 3);
  controller_->registerFileClass(last.get(), -1);
  const QxDbDwgClassList& list = db_->dbImpl()->classList;
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list.at(0).rxClass.get(), first.get());
  EXPECT_EQ(list.at(3).rxClass.get(), third.get());
  EXPECT_EQ(list.at(4).rxClass.get(), last.get());
  EXPECT_FALSE(list.at(1).rxClass);
  EXPECT_EQ(list.find(QxString(u"AcDbThird")), 3);
  // Replacing a position moves the name.
  controller_->registerFileClass(proxy(u"AcDbOther").get(), 3);
  EXPECT_EQ(list.find(QxString(u"AcDbThird")), -1);
  EXPECT_EQ(list.find(QxString(u"AcDbOther")), 3);
}

namespace {

// The application module of a file class: loading it registers the class.
struct AppModule : QxRxModule {
  static inline int loads = 0;
  QxRxClass* made = nullptr;
  void initApp() override
  {
    ++loads;
    made = qxNewRxClass(QxString(u"AcMyThing"), QxRxObject::desc());
  }
  void uninitApp() override { qxDeleteRxClass(made); }
};
QxRxModule* createAppModule(const QxString& name) { return new QxRxStaticModule<AppModule>(name); }
const QxStaticModuleMapEntry kAppModules[] = {{u"MyApp", &createAppModule}, {nullptr, nullptr}};

} // namespace

TEST_F(QxDbFilerControllerTest, UnknownFileClassLoadsItsApplicationWhenDemandLoadAllows)
{
  const QxStaticModuleMapEntry* previousMap = qxStaticModuleMap();
  qxRegisterStaticModuleMap(kAppModules);
  AppModule::loads = 0;
  QxSmartPtr<QxProxyClass> described = QxProxyClass::createObject();
  described->setClassName(QxString(u"AcMyThing"));
  described->setAppName(QxString(u"\"MyApp |Something\""));
  described->setProxyFlags(0x401);

  // Demand loading off: the application is not loaded, the description kept.
  host_.setDEMANDLOAD(2);
  controller_->registerFileClass(described.get(), 0);
  EXPECT_EQ(AppModule::loads, 0);
  EXPECT_EQ(db_->dbImpl()->classList.at(0).rxClass.get(), described.get());

  // On: the application is loaded and the class it registers takes the place.
  host_.setDEMANDLOAD(1);
  controller_->registerFileClass(described.get(), 1);
  EXPECT_EQ(AppModule::loads, 1);
  QxRxObject* placed = db_->dbImpl()->classList.at(1).rxClass.get();
  EXPECT_NE(placed, described.get());
  EXPECT_EQ(static_cast<QxRxClass*>(placed)->name(), QxString(u"AcMyThing"));

  // A missing application is no error; the description stays.
  QxSmartPtr<QxProxyClass> orphan = QxProxyClass::createObject();
  orphan->setClassName(QxString(u"AcOrphan"));
  orphan->setAppName(QxString(u"NoSuchApp"));
  orphan->setProxyFlags(1);
  EXPECT_NO_THROW(controller_->registerFileClass(orphan.get(), 2));
  EXPECT_EQ(db_->dbImpl()->classList.at(2).rxClass.get(), orphan.get());
  qxRuntimeRoot()->unloadModule(QxString(u"MyApp"));
  qxRegisterStaticModuleMap(previousMap);
}

TEST_F(QxDbFilerControllerTest, ProgressMeterComesFromTheHostAndGoesBack)
{
  controller_->startProgress(db_.get(), QxString(u"Loading"));
  controller_->meterProgress();
  controller_->setProgressLimit(7);
  controller_->startProgress(db_.get(), QxString(u"Again")); // the same meter
  controller_->endProgress();
  controller_->endProgress(); // none kept: nothing
  const std::string limit = "limit " + std::to_string(db_->approxNumObjects());
  EXPECT_EQ(host_.log, (std::vector<std::string>{limit, "start Loading", "step", "limit 7", limit, "start Again",
                                                  "stop", "released", "deleted"}));

  // A host that gives no meter: no progress, no failure.
  host_.log.clear();
  host_.givesMeters = false;
  controller_->startProgress(db_.get(), QxString(u"Quiet"));
  controller_->meterProgress();
  controller_->endProgress();
  EXPECT_TRUE(host_.log.empty());

  // A meter still kept when the controller goes is stopped and handed back.
  host_.givesMeters = true;
  controller_->startProgress(db_.get(), QxString(u"Left"));
  controller_ = nullptr;
  EXPECT_EQ(host_.log.back(), "deleted");
}

TEST_F(QxDbFilerControllerTest, RecomposeDataKeepsLiveHandlesAndLeavesTheDictionary)
{
  const QxDbObjectId live = addPlainObject();
  const QxDbObjectId erased = addPlainObject();
  open<QxDbObject>(erased, QxDb::kForWrite)->erase(true);
  QxResBufPtr chain = QxResBuf::newRb(330);
  chain->setHandle(live.handle());
  QxResBufPtr second = QxResBuf::newRb(330);
  second->setHandle(erased.handle());
  QxResBufPtr third = QxResBuf::newRb(330);
  third->setHandle(QxDbHandle(0x7FFF0)); // absent
  QxResBufPtr other = QxResBuf::newRb(1);
  other->setString(QxString(u"ignored"));
  chain->setNext(second.get())->setNext(third.get())->setNext(other.get());
  const QxDbObjectId recordId = addXrecord(u"ACDB_RECOMPOSE_DATA", chain.get());

  QxDbFilerController::readRecomposeData(db_.get());
  EXPECT_TRUE(QxDbFilerController::isInRecomposeSet(db_.get(), live));
  EXPECT_FALSE(QxDbFilerController::isInRecomposeSet(db_.get(), erased));
  EXPECT_EQ(db_->dbImpl()->recomposeSet.size(), 1u);
  EXPECT_FALSE(root()->has(QxString(u"ACDB_RECOMPOSE_DATA")));
  EXPECT_TRUE(recordId.isErased());

  // Written back: one 330 per id; an empty set removes the record again.
  QxDbFilerController::writeRecomposeData(db_.get());
  const QxDbObjectId written = root()->getIdAt(QxString(u"ACDB_RECOMPOSE_DATA"));
  QxDbXrecordPtr record = open<QxDbXrecord>(written);
  ASSERT_TRUE(record);
  QxResBufPtr items = record->rbChain(db_.get());
  ASSERT_TRUE(items);
  EXPECT_EQ(items->restype(), 330);
  EXPECT_EQ(items->getHandle(), live.handle());
  EXPECT_FALSE(items->next());
  record = nullptr;
  db_->dbImpl()->recomposeSet.clear();
  QxDbFilerController::writeRecomposeData(db_.get());
  EXPECT_FALSE(root()->has(QxString(u"ACDB_RECOMPOSE_DATA")));
  EXPECT_TRUE(written.isErased());
}

TEST_F(QxDbFilerControllerTest, FinishingAPartialLoadDropsWhatItCannotComplete)
{
  addXrecord(u"AcDsDecomposeData", nullptr);
  const QxDbObjectId kept = addPlainObject();
  db_->dbImpl()->recomposeSet.insert(kept);
  qxDbDataStorage(db_.get());
  db_->dbImpl()->sourceFileKind = 0;
  controller_->setPartialLoad(true);
  db_->dbImpl()->fileController = controller_;
  db_->finishLoading();
  EXPECT_FALSE(root()->has(QxString(u"AcDsDecomposeData")));
  EXPECT_TRUE(db_->dbImpl()->recomposeSet.empty());
  EXPECT_FALSE(db_->dbImpl()->dataStorage);
  EXPECT_FALSE(db_->dbImpl()->isLoading);
  // The load state is recorded.
  EXPECT_EQ(db_->dbImpl()->loadedModelSpace, db_->getModelSpaceId());
  EXPECT_EQ(db_->dbImpl()->loadedHandseed, db_->handseed().value());
}

TEST_F(QxDbFilerControllerTest, FinishingAFullLoadReadsTheRecomposeDataAndClearsTheLoadMarks)
{
  const QxDbObjectId live = addPlainObject();
  QxResBufPtr chain = QxResBuf::newRb(330);
  chain->setHandle(live.handle());
  addXrecord(u"ACDB_RECOMPOSE_DATA", chain.get());
  addXrecord(u"AcDsDecomposeData", nullptr);
  live.stub()->setFlag(kQxStubLoaded | kQxStubHardReferenced);
  // A stub still queued keeps its loaded mark (it can be read again).
  const QxDbObjectId queued = addPlainObject();
  queued.stub()->setFlag(kQxStubLoaded | kQxStubQueued);
  db_->dbImpl()->sourceFileKind = 0;
  db_->dbImpl()->fileController = controller_;
  db_->finishLoading();
  EXPECT_TRUE(QxDbFilerController::isInRecomposeSet(db_.get(), live));
  EXPECT_TRUE(root()->has(QxString(u"AcDsDecomposeData")));
  EXPECT_FALSE(live.stub()->hasFlag(kQxStubLoaded | kQxStubHardReferenced));
  EXPECT_TRUE(queued.stub()->hasFlag(kQxStubLoaded));
  EXPECT_FALSE(queued.stub()->hasFlag(kQxStubQueued));
}

TEST(QxDbAppInfoTest, RecordNamesTheKitAndTheHostProduct)
{
  const QxDbAppInfo kit = qxMakeAppInfo(nullptr);
  EXPECT_EQ(kit.firstValue, 2);
  EXPECT_EQ(kit.secondValue, 3);
  EXPECT_EQ(kit.name, QxString(u"AppInfoDataList"));
  EXPECT_EQ(kit.applicationVersion, QxString(u"Velkan(R) 23.2.0.0"));
  EXPECT_EQ(kit.productInformation,
            QxString(u"<ProductInformation name =\"TSN SDK\" CompanyName = \"Tessaron\" build_version=\"0.0\" "
                     u"registry_version=\"23.2\" install_id_string=\"TSN\" registry_localeID=\"1033\"/>"));

  struct Host : QxDbHostAppServices2 {
    QxString productName() override { return QxString(u"Vo"); }
    QxString makerName() override { return QxString(u"Maker"); }
  };
  QxStaticRxObject<Host> host;
  const std::string hosted = qxMakeAppInfo(&host).productInformation.ansiText();
  EXPECT_NE(hosted.find("name =\"Vo\" CompanyName = \"Maker\""), std::string::npos) << hosted;
}
