#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

namespace {

// What the module's start-up registers today: classes by name and the
// services by key.
const char16_t* const kModuleClasses[] = {
    u"AcDbObject",   u"QxDbObjectOverrule", u"QxDbObjectReactor",      u"QxDbPropertiesOverrule",
    u"AcDbDictionary", u"QxDbDictionaryIterator", u"QxDbFiler",          u"QxDbDxfFiler",
    u"AcDbXrecord", u"QxDbXrecordIterator", u"QxDbXrecDxfFiler",
    u"QxDbCommonDxfFilerImpl", u"QxDbAsciiDxfFilerImpl", u"QxDbBinaryDxfFilerImpl", u"QxDbDwgFiler",
    u"QxDbFilerController", u"QxDbDatabase", u"QxResBuf",
    u"QxDbIdMapping", u"QxDbIdMappingImpl", u"QxDbIdMappingIter", u"QxDbIdMappingIterImpl",
    u"QxXDataIterator",
    u"QxDbDeepCloneFiler", u"QxDbWblockCloneFiler", u"QxDbXlateFilerImpl"};

QxSmartPtr<QxRxSystemServices> newServices()
{
  return QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
}

QxRxClass* registeredClass(const char16_t* name)
{
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  return classes ? static_cast<QxRxClass*>(classes->getAt(QxString(name)).get()) : nullptr;
}

bool hasService(const char16_t* key)
{
  QxSmartPtr<QxRxDictionary> services = qxServiceDictionary();
  return services && services->getAt(QxString(key));
}

// Runs with the runtime started by the test; stops whatever is left.
class QxDbCoreModuleTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(qxInitializeRuntime(services_.get())); }
  void TearDown() override
  {
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    // Stopping the runtime empties the code-page map the other tests use.
    QxCodePageMap::init();
  }

  QxSmartPtr<QxRxSystemServices> services_ = newServices();
};

TEST_F(QxDbCoreModuleTest, StartRegistersTheCoreAndStopRemovesIt)
{
  QxRxModule* module = qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(voText(module->moduleName()), u"VK_DbCore.dll");
  EXPECT_EQ(qxDbCoreModulePointer(), static_cast<QxDbCoreModule*>(module));
  ASSERT_NE(qxDbBuiltInClassTable(), nullptr);
  for (const char16_t* name : kModuleClasses) {
    QxRxClass* c = registeredClass(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->module(), module);
  }
  EXPECT_TRUE(registeredClass(u"QxDbDwgFiler")->isDerivedFrom(QxDbFiler::desc()));
  EXPECT_TRUE(qxCreateObject(QxString(u"QxDbDatabase"))); // creatable by name
  EXPECT_TRUE(hasService(kQxAnnotationScaleReactorMgrKey));

  // A second start-up without shut-down fails at the first class and
  // leaves the first start-up's registrations alone.
  EXPECT_EQ(voThrownCode([&] { module->initApp(); }), eExtendedError);
  for (const char16_t* name : kModuleClasses)
    EXPECT_NE(registeredClass(name), nullptr);
  EXPECT_TRUE(hasService(kQxAnnotationScaleReactorMgrKey));
  EXPECT_EQ(qxDbCoreModulePointer(), static_cast<QxDbCoreModule*>(module));

  ASSERT_TRUE(qxRuntimeRoot()->unloadModule(QxString(kQxDbCoreModuleName)));
  for (const char16_t* name : kModuleClasses)
    EXPECT_EQ(registeredClass(name), nullptr);
  EXPECT_EQ(QxDbObject::desc(), nullptr);
  EXPECT_FALSE(hasService(kQxAnnotationScaleReactorMgrKey));
  EXPECT_EQ(qxDbCoreModulePointer(), nullptr);
  EXPECT_EQ(qxDbBuiltInClassTable(), nullptr);
}

// A step that fails at shut-down does not keep the others registered.
TEST_F(QxDbCoreModuleTest, StopRemovesTheRestPastAFailedStep)
{
  QxRxModule* module = qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate);
  ASSERT_NE(module, nullptr);
  QxDbDwgFiler::rxUninit(); // gone before the module stops
  EXPECT_EQ(voThrownCode([&] { module->uninitApp(); }), eNotInitializedYet);
  for (const char16_t* name : kModuleClasses)
    EXPECT_EQ(registeredClass(name), nullptr);
  EXPECT_FALSE(hasService(kQxAnnotationScaleReactorMgrKey));
  EXPECT_EQ(qxDbCoreModulePointer(), nullptr);
  module->initApp(); // for the runtime's own stop
}

// A start-up that fails part-way leaves nothing of its own behind.
TEST_F(QxDbCoreModuleTest, FailedStartUndoesWhatItRegistered)
{
  QxDbDwgFiler::rxInit(); // taken before the module comes to it
  EXPECT_EQ(voThrownCode([&] { qxDbCoreInitialize(services_.get()); }), eExtendedError);
  EXPECT_EQ(registeredClass(u"AcDbObject"), nullptr);
  EXPECT_EQ(registeredClass(u"QxDbObjectOverrule"), nullptr);
  EXPECT_EQ(registeredClass(u"QxDbFiler"), nullptr);
  EXPECT_NE(registeredClass(u"QxDbDwgFiler"), nullptr);
  EXPECT_FALSE(hasService(kQxAnnotationScaleReactorMgrKey));
  EXPECT_FALSE(qxRuntimeRoot()->getModule(QxString(kQxDbCoreModuleName)));
  EXPECT_EQ(qxDbCoreModulePointer(), nullptr);
  EXPECT_EQ(qxDbBuiltInClassTable(), nullptr);
  QxDbDwgFiler::rxUninit();

  // The failed call stopped the runtime start it made: one stop remains.
  qxUninitializeRuntime();
  EXPECT_EQ(qxRuntimeRoot(), nullptr);
}

TEST_F(QxDbCoreModuleTest, CoreStartsAndStopsInsideTheRuntime)
{
  qxUninitializeRuntime(); // the core starts the runtime itself
  ASSERT_EQ(qxRuntimeRoot(), nullptr);
  EXPECT_EQ(voThrownCode([] { qxDbCoreUninitialize(); }), eNotInitializedYet);

  qxDbCoreInitialize(services_.get());
  ASSERT_NE(qxRuntimeRoot(), nullptr);
  QxRxModulePtr module = qxRuntimeRoot()->getModule(QxString(kQxDbCoreModuleName));
  ASSERT_TRUE(module);
  EXPECT_EQ(module->referenceCount(), 2); // the core's lock and this one
  module.release();
  EXPECT_NE(registeredClass(u"AcDbObject"), nullptr);

  qxDbCoreUninitialize();
  EXPECT_EQ(qxRuntimeRoot(), nullptr);
  EXPECT_EQ(qxDbBuiltInClassTable(), nullptr);
  EXPECT_EQ(QxDbObject::desc(), nullptr);
  EXPECT_EQ(voThrownCode([] { qxDbCoreUninitialize(); }), eNotInitializedYet);
}

// The table of built-in classes, with a module object of its own and no
// start-up.
class QxDbBuiltInClassTest : public QxDbCoreModuleTest {
protected:
  void SetUp() override
  {
    QxDbCoreModuleTest::SetUp();
    module_ = qxDbCoreModuleCreate(QxString(kQxDbCoreModuleName));
  }
  void TearDown() override
  {
    module_->deleteModule();
    QxDbCoreModuleTest::TearDown();
  }

  QxDbDwgClassMap* map() const { return static_cast<QxDbCoreModule*>(module_)->classMap(); }
  void registerBlockRecord(unsigned number = 49)
  {
    qxDbRegisterBuiltInClass(map(), number, QxRxObject::desc(), &QxRxClass::pseudoConstructor,
                             QxString(u"AcDbBlockTableRecord"), QxString(u"BLOCK_RECORD"), 19, 0, 0, 387);
  }

  QxRxModule* module_ = nullptr;
};

TEST_F(QxDbBuiltInClassTest, RegisteredClassIsFoundByNumberAndName)
{
  EXPECT_EQ(qxDbBuiltInClassTable(), map());
  EXPECT_EQ(qxDbBuiltInClass(49), nullptr);
  registerBlockRecord();
  QxRxClass* c = qxDbBuiltInClass(49);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(registeredClass(u"AcDbBlockTableRecord"), c);
  EXPECT_EQ(voText(c->name()), u"AcDbBlockTableRecord");
  EXPECT_EQ(voText(c->dxfName()), u"BLOCK_RECORD");
  EXPECT_EQ(voText(c->applicationName()), u"ObjectDBX Classes");
  std::uint16_t maintenance = 7;
  EXPECT_EQ(c->classVersion(&maintenance), 19);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(c->customFlags(), 387u);
  EXPECT_EQ(c->parent(), QxRxObject::desc());
  EXPECT_TRUE(c->create()); // through its pseudo-constructor
  EXPECT_EQ(c->referenceCount(), 1);
  EXPECT_EQ(qxDbDwgTypeNumber(map(), c), 49);
  EXPECT_TRUE(qxDbHasDwgTypeNumber(map(), c));
  EXPECT_EQ(qxDbDwgTypeClass(map(), 49), c);

  // Removal drops the class from the dictionary and its extensions.
  c->addProtocolExtension(QxRxObject::desc(), QxRxClass::desc());
  qxDbUnregisterBuiltInClass(map(), 49);
  EXPECT_EQ(qxDbBuiltInClass(49), nullptr);
  EXPECT_EQ(registeredClass(u"AcDbBlockTableRecord"), nullptr);
  EXPECT_EQ(c->protocolExtension(QxRxObject::desc()), nullptr);
  registerBlockRecord(); // the slot is free again
  EXPECT_EQ(qxDbBuiltInClass(49), c);
  qxDbUnregisterBuiltInClass(map(), 49);
}

TEST_F(QxDbBuiltInClassTest, RefusedCallsLeaveTheTableAlone)
{
  registerBlockRecord();
  struct Case {
    const char* what;
    void (*call)(QxDbDwgClassMap* map);
    int code;
  };
  const Case cases[] = {
      {"slot taken",
       [](QxDbDwgClassMap* m) {
         qxDbRegisterBuiltInClass(m, 49, nullptr, nullptr, QxString(u"Other"), QxString(u"OTHER"), 0, 0, 0, 0);
       },
       eDuplicateKey},
      {"register above 86",
       [](QxDbDwgClassMap* m) {
         qxDbRegisterBuiltInClass(m, 87, nullptr, nullptr, QxString(u"Other"), QxString(u"OTHER"), 0, 0, 0, 0);
       },
       eInvalidIndex},
      {"register without a table",
       [](QxDbDwgClassMap*) {
         qxDbRegisterBuiltInClass(nullptr, 1, nullptr, nullptr, QxString(u"Other"), QxString(), 0, 0, 0, 0);
       },
       eNotInitializedYet},
      {"unregister above 86", [](QxDbDwgClassMap* m) { qxDbUnregisterBuiltInClass(m, 87); }, eInvalidIndex},
      {"unregister a free slot", [](QxDbDwgClassMap* m) { qxDbUnregisterBuiltInClass(m, 48); }, eNotInitializedYet},
      {"look up above 86", [](QxDbDwgClassMap*) { qxDbBuiltInClass(87); }, eInvalidInput},
      {"type class from 83", [](QxDbDwgClassMap* m) { qxDbDwgTypeClass(m, 83); }, eInvalidInput},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voThrownCode([&] { c.call(map()); }), c.code) << c.what;
  EXPECT_EQ(registeredClass(u"Other"), nullptr);
  EXPECT_EQ(voText(qxDbBuiltInClass(49)->name()), u"AcDbBlockTableRecord");
  qxDbUnregisterBuiltInClass(map(), 49);
}

TEST_F(QxDbBuiltInClassTest, TypeNumbersAreThoseOfTheFixedTypes)
{
  // Entries 83 to 86 (proxies and abstract bases) have no type number.
  registerBlockRecord(84);
  QxRxClass* proxy = qxDbBuiltInClass(84);
  EXPECT_EQ(qxDbDwgTypeNumber(map(), proxy), 0);
  EXPECT_FALSE(qxDbHasDwgTypeNumber(map(), proxy));
  qxDbUnregisterBuiltInClass(map(), 84);
  EXPECT_EQ(qxDbDwgTypeNumber(map(), QxRxClass::desc()), 0);
  EXPECT_FALSE(qxDbHasDwgTypeNumber(map(), nullptr));
  // Free slots below 83 still have their entry.
  EXPECT_NE(qxDbDwgTypeClass(map(), 82), nullptr);
  EXPECT_EQ(qxDbDwgTypeNumber(map(), qxDbDwgTypeClass(map(), 82)), 82);
}

TEST_F(QxDbBuiltInClassTest, DestroyedModuleWithdrawsItsTable)
{
  registerBlockRecord();
  qxDbUnregisterBuiltInClass(map(), 49);
  module_->deleteModule();
  EXPECT_EQ(qxDbBuiltInClassTable(), nullptr);
  EXPECT_EQ(qxDbBuiltInClass(49), nullptr);
  module_ = qxDbCoreModuleCreate(QxString(kQxDbCoreModuleName)); // for the tear-down
}

} // namespace
