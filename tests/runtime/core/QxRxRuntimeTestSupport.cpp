#include "tests/runtime/core/QxRxRuntimeTestSupport.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

std::vector<std::string> QxTestModuleLog::events;
std::function<void()> qxTestProbeStop;
int QxTestModuleLog::created = 0;

void QxTestModuleLog::clear()
{
  events.clear();
  created = 0;
}

std::string qxTestText(const QxString& text)
{
  return qxOsText(text);
}

void QxTestServices::warning(const char*, const QxString& message)
{
  warnings.push_back(qxTestText(message));
}

namespace {

// Logs its start, stop and destruction under the name it was created with.
class LoggingModule : public QxRxModule {
public:
  ~LoggingModule() override { QxTestModuleLog::events.push_back("delete " + name_); }
  void initApp() override
  {
    name_ = qxTestText(moduleName());
    QxTestModuleLog::events.push_back("init " + name_);
    start();
  }
  void uninitApp() override
  {
    QxTestModuleLog::events.push_back("uninit " + name_);
    stop();
  }

protected:
  virtual void start() {}
  virtual void stop() {}

private:
  std::string name_ = "?";
};

struct FailingInit : LoggingModule {
  void start() override { throw QxError(eNotApplicable); }
};

struct FailingUninit : LoggingModule {
  void stop() override { throw QxError(eNotApplicable); }
};

QxRxClass* g_baseClass = nullptr;
QxRxClass* g_derivedClass = nullptr;
QxRxClass* g_nestedClass = nullptr;

struct BaseModule : LoggingModule {
  void start() override { g_baseClass = qxNewRxClass(QxString(u"QxTestModuleBase"), QxRxObject::desc()); }
  void stop() override
  {
    qxDeleteRxClass(g_baseClass);
    g_baseClass = nullptr;
  }
};

struct DerivedModule : LoggingModule {
  void start() override
  {
    if (!qxLoadStaticModule(QxString(u"BaseMod"), nullptr))
      throw QxError(eLoadFailed);
    g_derivedClass = qxNewRxClass(QxString(u"QxTestModuleDerived"), g_baseClass);
  }
  void stop() override
  {
    qxDeleteRxClass(g_derivedClass);
    g_derivedClass = nullptr;
  }
};

struct NestingModule : LoggingModule {
  void start() override
  {
    qxRuntimeRoot()->loadModule(QxString(u"Failing"), true);
    g_nestedClass = qxNewRxClass(QxString(u"QxTestModuleNested"), QxRxObject::desc());
  }
  void stop() override
  {
    qxDeleteRxClass(g_nestedClass);
    g_nestedClass = nullptr;
  }
};

struct ProbeModule : LoggingModule {
  void stop() override
  {
    if (qxTestProbeStop)
      qxTestProbeStop();
  }
};

template <class T>
QxRxModule* createCounted(const QxString& name)
{
  ++QxTestModuleLog::created;
  return new QxRxStaticModule<T>(name);
}

const QxStaticModuleMapEntry kMap[] = {
    {u"VN_Db", qxCreatePlainTestModule},
    {u"Failing", createCounted<FailingInit>},
    {u"UninitFails", createCounted<FailingUninit>},
    {u"BaseMod", createCounted<BaseModule>},
    {u"DerivedMod", createCounted<DerivedModule>},
    {u"Nesting", createCounted<NestingModule>},
    {u"Probe", createCounted<ProbeModule>},
    {nullptr, nullptr},
};

} // namespace

QxRxModule* qxCreatePlainTestModule(const QxString& name)
{
  return createCounted<LoggingModule>(name);
}

QxRxModule* qxCreateUnmappedTestModule(const QxString& name)
{
  QxTestModuleLog::events.push_back("create " + qxTestText(name));
  return createCounted<LoggingModule>(name);
}

const QxStaticModuleMapEntry* qxTestModuleMap()
{
  return kMap;
}

void QxRuntimeStopTest::TearDown()
{
  QxCodePageMap::init();
}

void QxRuntimeTest::SetUp()
{
  QxTestModuleLog::clear();
  qxRegisterStaticModuleMap(kMap);
  auto owned = QxRxObjectImpl<QxTestServices, QxRxSystemServices>::createObject();
  services = static_cast<QxTestServices*>(owned.get());
  ASSERT_TRUE(qxInitializeRuntime(owned.get()));
}

void QxRuntimeTest::TearDown()
{
  // Undo nested starts, then the last one; a test that left modules locked
  // fails here instead of leaving the runtime up for the next test.
  for (int tries = 0; qxRuntimeRoot() && tries < 100; ++tries) {
    try {
      qxUninitializeRuntime();
    } catch (const QxError& e) {
      ADD_FAILURE() << "runtime did not stop: " << qxTestText(e.description());
      break;
    }
  }
  qxRegisterStaticModuleMap(nullptr);
  qxTestProbeStop = nullptr;
  QxRuntimeStopTest::TearDown();
}

QxRxDynamicLinker& QxRuntimeTest::root()
{
  return *qxRuntimeRoot();
}
