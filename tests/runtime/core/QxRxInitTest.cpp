#include "runtime/core/QxRxInit.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxCryptoServices.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

namespace {

using QxRuntimeStart = QxRuntimeStopTest;
using Services = QxRxObjectImpl<QxTestServices, QxRxSystemServices>;

void expectStopped()
{
  EXPECT_EQ(qxRuntimeRoot(), nullptr);
  EXPECT_EQ(qxSystemRegistry(), nullptr);
  EXPECT_EQ(qxSystemServices(), nullptr);
  EXPECT_FALSE(qxClassDictionary());
  EXPECT_FALSE(qxServiceDictionary());
  EXPECT_EQ(qxClassDictionaryPointer(), nullptr);
  EXPECT_TRUE(qxFontServicesKey().isEmpty());
  for (int id = 0; id < kQxCoreClassCount; ++id)
    EXPECT_EQ(qxCoreClassSlot(static_cast<QxCoreClassId>(id)), nullptr) << qxCoreClassInfo(QxCoreClassId(id)).name;
}

TEST_F(QxRuntimeStart, StartsStopsAndStartsAgain)
{
  expectStopped();
  auto services = Services::createObject();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(qxInitializeRuntime(services.get()));
    ASSERT_NE(qxRuntimeRoot(), nullptr);
    EXPECT_EQ(qxSystemServices(), services.get());
    EXPECT_EQ(services->referenceCount(), 2);
    ASSERT_TRUE(qxClassDictionary());
    EXPECT_EQ(qxClassDictionary().get(), qxClassDictionaryPointer());
    EXPECT_TRUE(qxServiceDictionary());
    EXPECT_EQ(qxFontServicesKey(), QxString(u"QxDbFontServices"));
    qxUninitializeRuntime();
    expectStopped();
    EXPECT_EQ(services->referenceCount(), 1);
  }
  EXPECT_EQ(voThrownCode([] { qxUninitializeRuntime(); }), eNotInitializedYet);
}

TEST_F(QxRuntimeStart, ASecondStartOnlyCounts)
{
  auto services = Services::createObject();
  auto other = Services::createObject();
  ASSERT_TRUE(qxInitializeRuntime(services.get()));
  QxRxDynamicLinker* root = qxRuntimeRoot();
  EXPECT_FALSE(qxInitializeRuntime(other.get()));
  EXPECT_EQ(qxRuntimeRoot(), root);
  EXPECT_EQ(qxSystemServices(), services.get());
  EXPECT_EQ(other->referenceCount(), 1);

  qxUninitializeRuntime();
  EXPECT_EQ(qxRuntimeRoot(), root);
  ASSERT_TRUE(qxClassDictionary());
  qxUninitializeRuntime();
  expectStopped();
}

TEST_F(QxRuntimeStart, NeedsServices)
{
  EXPECT_EQ(voThrownCode([] { qxInitializeRuntime(nullptr); }), eInvalidInput);
  expectStopped();
}

TEST_F(QxRuntimeStart, AccessorsWithoutRuntime)
{
  EXPECT_EQ(voThrownCode([] { qxCreateObject(QxString(u"QxCryptoServicesWinImpl")); }), eNotInitializedYet);
  EXPECT_EQ(voThrownCode([] { qxCreateDictionary(); }), eNotInitializedYet);
  EXPECT_EQ(qxLockedModulesText(), QxString());
  EXPECT_EQ(voThrownCode([] { qxLoadStaticModule(QxString(u"VN_Db"), nullptr); }), eNotInitializedYet);
}

TEST_F(QxRuntimeStart, AClassTheHostRegisteredStopsTheStartAndIsKept)
{
  QxCryptoServices::rxInit();
  auto services = Services::createObject();
  EXPECT_EQ(voThrownCode([&] { qxInitializeRuntime(services.get()); }), eExtendedError);
  EXPECT_EQ(qxRuntimeRoot(), nullptr);
  EXPECT_EQ(services->referenceCount(), 1);
  EXPECT_NE(QxCryptoServices::desc(), nullptr);
  EXPECT_EQ(QxRxClass::desc(), nullptr);
  QxCryptoServices::rxUninit();

  ASSERT_TRUE(qxInitializeRuntime(services.get()));
  qxUninitializeRuntime();
  expectStopped();
}

TEST_F(QxRuntimeStart, AFailedStartAtAnyStepUndoesItself)
{
  // A class registered before the start, in each step of the start.
  const QxCoreClassId taken[] = {
      kQxCoreClass_QxRxModule,         kQxCoreClass_QxCryptoServicesWinImpl, kQxCoreClass_QxEdCommandStack,
      kQxCoreClass_QxGiFill,           kQxCoreClass_QxUnitsFormatter,        kQxCoreClass_QxRxAttribute,
      kQxCoreClass_QxRxCategory,
  };
  auto services = Services::createObject();
  for (QxCoreClassId id : taken) {
    const char* name = qxCoreClassInfo(id).name;
    qxRegisterCoreClass(id, nullptr);
    QxRxClass* hosts = qxCoreClassSlot(id);
    EXPECT_EQ(voThrownCode([&] { qxInitializeRuntime(services.get()); }), eExtendedError);
    EXPECT_EQ(qxRuntimeRoot(), nullptr) << name;
    EXPECT_EQ(services->referenceCount(), 1) << name;
    EXPECT_EQ(qxCoreClassSlot(id), hosts) << name;
    qxRemoveCoreClass(id);
    expectStopped();

    ASSERT_TRUE(qxInitializeRuntime(services.get())) << name;
    qxUninitializeRuntime();
    expectStopped();
  }
}

using QxRuntime = QxRuntimeTest;

TEST_F(QxRuntime, TheClassDictionaryHoldsEveryCoreClassButTheKernelOnes)
{
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  ASSERT_TRUE(classes);
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    const QxCoreClassInfo& info = qxCoreClassInfo(id);
    const bool kernel = info.group == QxCoreClassGroup::Kernel;
    QxRxClass* descriptor = qxCoreClassSlot(id);
    ASSERT_NE(descriptor, nullptr) << info.name;
    EXPECT_EQ(descriptor->name(), QxString(info.name));
    EXPECT_EQ(descriptor->parent(), qxCoreClassParent(id)) << info.name;
    EXPECT_EQ(descriptor->module(), nullptr) << info.name;
    QxRxObjectPtr entry = classes->getAt(QxString(info.name));
    if (kernel)
      EXPECT_FALSE(entry) << info.name;
    else
      EXPECT_EQ(entry.get(), descriptor) << info.name;
  }
  EXPECT_TRUE(classes->has(QxString(u"qxcryptoservices"))); // keys ignore case
  EXPECT_EQ(classes->numEntries(), static_cast<std::uint32_t>(kQxCoreClassCount - 7));
}

TEST_F(QxRuntime, RegistryAndServiceEntries)
{
  QxRxDictionary* registry = qxSystemRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_FALSE(registry->isCaseSensitive());
  EXPECT_EQ(registry->getAt(QxString(u"classdictionary")).get(), qxClassDictionary().get());
  EXPECT_EQ(registry->getAt(QxString(u"SERVICEDICTIONARY")).get(), qxServiceDictionary().get());
  EXPECT_FALSE(qxClassDictionary()->isCaseSensitive());
  EXPECT_FALSE(qxServiceDictionary()->isCaseSensitive());
  EXPECT_EQ(qxServiceDictionary()->getAt(QxString(u"QxCryptoServices")).get(), QxCryptoServicesWinImpl::desc());

  QxRxObjectPtr commands = registry->getAt(QxString(u"QXRX_REGISTERED_COMMANDS"));
  ASSERT_TRUE(commands);
  EXPECT_EQ(commands->classDescriptor(), qxCoreClassSlot(kQxCoreClass_QxEdCommandStack));
  QxRxObjectPtr factory = qxServiceDictionary()->getAt(QxString(u"ProtocolReactorManager"));
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->classDescriptor(), qxCoreClassSlot(kQxCoreClass_QxRxProtocolReactorManagerFactory));
  EXPECT_EQ(registry->numEntries(), 3u);
  EXPECT_EQ(qxServiceDictionary()->numEntries(), 2u);
}

TEST_F(QxRuntime, ObjectsAreCreatedByClassName)
{
  QxRxObjectPtr crypto = qxCreateObject(QxString(u"QxCryptoServicesWinImpl"));
  ASSERT_TRUE(crypto);
  EXPECT_EQ(crypto->classDescriptor(), QxCryptoServicesWinImpl::desc());
  EXPECT_EQ(crypto->referenceCount(), 1);
  EXPECT_NE(qxCreateObject(QxString(u"qxcryptoserviceswinimpl")), crypto);

  EXPECT_FALSE(qxCreateObject(QxString(u"QxRxDictionary"))); // not in the class dictionary
  EXPECT_FALSE(qxCreateObject(QxString(u"NoSuchClass")));
  EXPECT_FALSE(qxCreateObject(QxString()));
  EXPECT_EQ(voThrownCode([] { qxCreateObject(QxString(u"QxCryptoServices")); }), eNotApplicable); // no creation function

  QxSmartPtr<QxRxDictionary> plain = qxCreateDictionary();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->isCaseSensitive());
  QxSmartPtr<QxRxDictionary> system = qxCreateSystemDictionary();
  EXPECT_FALSE(system->isCaseSensitive());
  EXPECT_NE(plain, system);
}

TEST_F(QxRuntime, ALockedModuleMakesTheStopThrowUntilItIsReleased)
{
  QxRxModulePtr held = root().loadModule(QxString(u"VN_Db"), false);
  root().loadModule(QxString(u"BaseMod"), false);
  QxRxModulePtr second = held;
  try {
    qxUninitializeRuntime();
    ADD_FAILURE() << "stopped with a locked module";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_EQ(qxTestText(e.description()), "Can't unload locked modules\nLocked modules:\nVN_Db.tx:2\n");
  }
  // Still up, with the unlocked module gone.
  ASSERT_NE(qxRuntimeRoot(), nullptr);
  EXPECT_TRUE(qxClassDictionary());
  EXPECT_EQ(root().numModules(), 1);

  held = nullptr;
  second = nullptr;
  qxUninitializeRuntime();
  expectStopped();
  EXPECT_EQ(QxTestModuleLog::events, (std::vector<std::string>{"init VN_Db.tx", "init BaseMod.tx", "uninit BaseMod.tx",
                                                                "delete BaseMod.tx", "uninit VN_Db.tx",
                                                                "delete VN_Db.tx"}));
}

TEST_F(QxRuntime, ModulesStopWhileTheRuntimesClassesAndServicesStillStand)
{
  ASSERT_TRUE(root().loadModule(QxString(u"Probe"), false));
  bool probed = false;
  qxTestProbeStop = [&] {
    probed = true;
    ASSERT_TRUE(qxClassDictionary());
    EXPECT_TRUE(qxClassDictionary()->has(QxString(u"QxRxCategory")));
    EXPECT_TRUE(qxClassDictionary()->has(QxString(u"QxCryptoServices")));
    EXPECT_TRUE(qxServiceDictionary()->has(QxString(u"ProtocolReactorManager")));
    EXPECT_TRUE(qxSystemRegistry()->has(QxString(u"QXRX_REGISTERED_COMMANDS")));
    EXPECT_NE(qxSystemServices(), nullptr);
  };
  qxUninitializeRuntime();
  EXPECT_TRUE(probed);
  expectStopped();
}

TEST_F(QxRuntime, ModuleClassesEnterTheClassDictionaryAndLeaveWithTheModule)
{
  ASSERT_TRUE(root().loadModule(QxString(u"DerivedMod"), false));
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  QxRxObjectPtr derived = qxClassDictionary()->getAt(QxString(u"QxTestModuleDerived"));
  ASSERT_TRUE(derived);
  EXPECT_EQ(static_cast<QxRxClass*>(derived.get())->module(), root().getModule(QxString(u"DerivedMod")).get());
  derived = nullptr;
  qxUninitializeRuntime();
  expectStopped();
  EXPECT_FALSE(classes->has(QxString(u"QxTestModuleDerived")));
  EXPECT_FALSE(classes->has(QxString(u"QxTestModuleBase")));
}

} // namespace
