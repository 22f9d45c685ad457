#include "runtime/core/QxRxDynamicLinker.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

TEST(QxModuleKey, KeyAndFileNameOfRequestedNames)
{
  struct Case {
    const char16_t* name;
    const char16_t* key;
    const char16_t* fileName;
    bool hadDirectory;
  };
  const Case cases[] = {
      {u"VN_Db", u"VN_Db.tx", u"VN_Db.tx", false},
      {u"VK_DbCore.dll", u"VK_DbCore.dll", u"VK_DbCore.dll", false},
      {u"WinBitmap.txv", u"WinBitmap.txv", u"WinBitmap.txv", false},
      {u"C:\\kit\\VN_Db", u"VN_Db.tx", u"C:\\kit\\VN_Db.tx", true},
      {u"lib.d/mod", u"mod.tx", u"lib.d/mod.tx", true},
      {u"a/b\\c.x", u"c.x", u"a/b\\c.x", true},
      {u"a\\b/c", u"c.tx", u"a\\b/c.tx", true},
      {u"dir/", u".tx", u"dir/.tx", true},
  };
  for (const Case& c : cases) {
    QxString key;
    QxString fileName;
    bool hadDirectory = !c.hadDirectory;
    qxModuleKeyAndFileName(QxString(c.name), key, fileName, &hadDirectory);
    EXPECT_EQ(key, QxString(c.key)) << qxTestText(QxString(c.name));
    EXPECT_EQ(fileName, QxString(c.fileName)) << qxTestText(QxString(c.name));
    EXPECT_EQ(hadDirectory, c.hadDirectory) << qxTestText(QxString(c.name));
  }
}

using QxDynamicLinker = QxRuntimeTest;

TEST_F(QxDynamicLinker, ANameAndItsTxFormLoadOneModuleOnce)
{
  QxRxModulePtr a = root().loadModule(QxString(u"VN_Db"), false);
  QxRxModulePtr b = root().loadModule(QxString(u"vn_db.tx"), false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->moduleName(), QxString(u"VN_Db.tx"));
  EXPECT_EQ(a->referenceCount(), 2);
  EXPECT_EQ(QxTestModuleLog::created, 1);
  EXPECT_EQ(QxTestModuleLog::events, Events{"init VN_Db.tx"});
  EXPECT_EQ(root().numModules(), 1);
  EXPECT_EQ(root().getModule(QxString(u"VN_DB")), a);
}

TEST_F(QxDynamicLinker, TheMapMatchIsExactTheLoadedLookupIsNot)
{
  EXPECT_FALSE(root().loadModule(QxString(u"vn_db"), true));
  EXPECT_EQ(QxTestModuleLog::created, 0);
  QxRxModulePtr loaded = root().loadModule(QxString(u"VN_Db.tx"), false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(root().loadModule(QxString(u"vn_db"), false), loaded);
}

TEST_F(QxDynamicLinker, UnknownAndEmptyNames)
{
  for (const char16_t* name : {u"NoSuchModule", u"", u"C:\\kit\\VN_Db"}) {
    EXPECT_FALSE(root().loadModule(QxString(name), true)) << qxTestText(QxString(name));
    EXPECT_EQ(voThrownCode([&] { root().loadModule(QxString(name), false); }), eFileNotFound)
        << qxTestText(QxString(name));
  }
  EXPECT_EQ(root().numModules(), 0);
  EXPECT_FALSE(root().getModule(QxString(u"NoSuchModule")));
  EXPECT_EQ(voThrownCode([&] { root().addModule(nullptr, true); }), eInvalidInput);
}

TEST_F(QxDynamicLinker, ALockedModuleUnloadsOnlyAfterItsPointerGoes)
{
  QxRxModulePtr held = root().loadModule(QxString(u"VN_Db"), false);
  EXPECT_FALSE(root().unloadModule(QxString(u"VN_Db")));
  EXPECT_EQ(root().numModules(), 1);
  held = nullptr;
  EXPECT_TRUE(root().unloadModule(QxString(u"VN_Db")));
  EXPECT_EQ(QxTestModuleLog::events, (Events{"init VN_Db.tx", "uninit VN_Db.tx", "delete VN_Db.tx"}));
  EXPECT_EQ(root().numModules(), 0);
  EXPECT_FALSE(root().unloadModule(QxString(u"VN_Db")));
}

TEST_F(QxDynamicLinker, AFailedStartIsRememberedForSilentLoads)
{
  EXPECT_EQ(voThrownCode([&] { root().loadModule(QxString(u"Failing"), false); }), eNotApplicable);
  EXPECT_EQ(QxTestModuleLog::events, (Events{"init Failing.tx", "delete Failing.tx"}));
  EXPECT_EQ(root().numModules(), 0);

  EXPECT_FALSE(root().loadModule(QxString(u"Failing"), true));
  EXPECT_EQ(QxTestModuleLog::created, 2);
  EXPECT_FALSE(root().loadModule(QxString(u"Failing"), true));
  EXPECT_FALSE(root().loadModule(QxString(u"failing.tx"), false)); // no new attempt, no error
  EXPECT_EQ(QxTestModuleLog::created, 2);
  EXPECT_FALSE(root().getModule(QxString(u"Failing")));

  // The remembered failure is an entry without a module until it is unloaded.
  QxString key;
  EXPECT_FALSE(root().moduleAt(0, key));
  EXPECT_EQ(key, QxString(u"Failing.tx"));
  EXPECT_TRUE(root().unloadModule(QxString(u"Failing")));
  EXPECT_EQ(root().numModules(), 0);
}

TEST_F(QxDynamicLinker, ModuleAtWalksKeysInOrder)
{
  QxRxModulePtr v = root().loadModule(QxString(u"VN_Db"), false);
  QxRxModulePtr b = root().loadModule(QxString(u"BaseMod"), false);
  QxString name(u"stale");
  EXPECT_EQ(root().moduleAt(0, name), b);
  EXPECT_EQ(name, QxString(u"BaseMod.tx"));
  EXPECT_EQ(root().moduleAt(1, name), v);
  EXPECT_EQ(name, QxString(u"VN_Db.tx"));
  for (int index : {2, -1}) {
    name = QxString(u"stale");
    EXPECT_FALSE(root().moduleAt(index, name));
    EXPECT_TRUE(name.isEmpty());
  }
}

// Records the notifications it hears as "<event> <name>".
class RecordingReactor : public QxRxDLinkerReactor {
public:
  void moduleWillLoad(const QxString& name) override { note("willLoad", name); }
  void moduleLoaded(QxRxModule* module) override { note("loaded", module->moduleName()); }
  void moduleLoadAborted(const QxString& name) override { note("loadAborted", name); }
  void moduleWillUnload(QxRxModule* module) override { note("willUnload", module->moduleName()); }
  void moduleUnloaded(const QxString& name) override { note("unloaded", name); }
  void moduleUnloadAborted(QxRxModule* module) override { note("unloadAborted", module->moduleName()); }

  Events heard;
  // Run after noting an event of that kind.
  std::string trigger;
  std::function<void()> action;

private:
  void note(const char* event, const QxString& name)
  {
    heard.push_back(std::string(event) + " " + qxTestText(name));
    if (action && trigger == event)
      action();
  }
};

using Reactor = QxRxObjectImpl<RecordingReactor, QxRxDLinkerReactor>;

TEST_F(QxDynamicLinker, ReactorsHearLoadsUnloadsAndFailures)
{
  auto reactor = Reactor::createObject();
  auto* r = static_cast<RecordingReactor*>(reactor.get());
  root().addReactor(reactor.get());
  root().addReactor(reactor.get()); // once only
  EXPECT_EQ(reactor->referenceCount(), 2);

  root().loadModule(QxString(u"VN_Db"), false);
  EXPECT_TRUE(root().unloadModule(QxString(u"VN_Db")));
  EXPECT_FALSE(root().loadModule(QxString(u"Failing"), true));
  root().loadModule(QxString(u"UninitFails"), false);
  EXPECT_TRUE(root().unloadModule(QxString(u"UninitFails")));
  EXPECT_EQ(r->heard, (Events{"willLoad VN_Db.tx", "loaded VN_Db.tx", "willUnload VN_Db.tx", "unloaded VN_Db.tx",
                              "willLoad Failing.tx", "loadAborted Failing.tx", "willLoad UninitFails.tx",
                              "loaded UninitFails.tx", "willUnload UninitFails.tx", "unloadAborted UninitFails.tx"}));

  root().removeReactor(reactor.get());
  EXPECT_EQ(reactor->referenceCount(), 1);
  root().loadModule(QxString(u"VN_Db"), false);
  EXPECT_EQ(r->heard.size(), 10u);
}

TEST_F(QxDynamicLinker, ReactorsMayDetachAndAttachWhileNotified)
{
  auto first = Reactor::createObject();
  auto second = Reactor::createObject();
  auto late = Reactor::createObject();
  auto* r1 = static_cast<RecordingReactor*>(first.get());
  auto* r2 = static_cast<RecordingReactor*>(second.get());
  auto* r3 = static_cast<RecordingReactor*>(late.get());
  root().addReactor(first.get());
  root().addReactor(second.get());

  // The first leaves when it hears "loaded" and brings in a late one, which
  // misses the notification in progress.
  r1->trigger = "loaded";
  r1->action = [&] {
    root().removeReactor(first.get());
    root().addReactor(late.get());
  };
  root().loadModule(QxString(u"VN_Db"), false);
  EXPECT_EQ(r1->heard, (Events{"willLoad VN_Db.tx", "loaded VN_Db.tx"}));
  EXPECT_EQ(r2->heard, (Events{"willLoad VN_Db.tx", "loaded VN_Db.tx"}));
  EXPECT_TRUE(r3->heard.empty());

  // The second removes the late one before its turn: it is not called.
  r2->trigger = "willUnload";
  r2->action = [&] { root().removeReactor(late.get()); };
  EXPECT_TRUE(root().unloadModule(QxString(u"VN_Db")));
  EXPECT_EQ(r2->heard.back(), "unloaded VN_Db.tx");
  EXPECT_TRUE(r3->heard.empty());
  EXPECT_EQ(r1->heard.size(), 2u);
  root().removeReactor(second.get());
}

TEST_F(QxDynamicLinker, AReactorFailingAfterTheStartAbortsTheLoad)
{
  auto reactor = Reactor::createObject();
  auto* r = static_cast<RecordingReactor*>(reactor.get());
  r->trigger = "loaded";
  r->action = [] { throw QxError(eInvalidInput); };
  root().addReactor(reactor.get());
  EXPECT_EQ(voThrownCode([&] { root().loadModule(QxString(u"VN_Db"), false); }), eInvalidInput);
  EXPECT_EQ(r->heard, (Events{"willLoad VN_Db.tx", "loaded VN_Db.tx", "loadAborted VN_Db.tx"}));
  // The deleted module is not left behind under its name.
  EXPECT_EQ(QxTestModuleLog::events, (Events{"init VN_Db.tx", "delete VN_Db.tx"}));
  EXPECT_EQ(root().numModules(), 0);
  EXPECT_FALSE(root().getModule(QxString(u"VN_Db")));
  root().removeReactor(reactor.get());
}

TEST_F(QxDynamicLinker, AFailedStopIsAWarningAndTheModuleStillGoes)
{
  root().loadModule(QxString(u"UninitFails"), false);
  EXPECT_TRUE(root().unloadModule(QxString(u"UninitFails")));
  EXPECT_EQ(QxTestModuleLog::events,
            (Events{"init UninitFails.tx", "uninit UninitFails.tx", "delete UninitFails.tx"}));
  EXPECT_EQ(services->warnings, (std::vector<std::string>{
                                    "Error unloading module \"UninitFails.tx\"\nQxError: Not applicable"}));
  EXPECT_EQ(root().numModules(), 0);
}

TEST_F(QxDynamicLinker, ModulesLockedByDerivedClassesUnloadInDependencyOrder)
{
  ASSERT_TRUE(root().loadModule(QxString(u"DerivedMod"), false));
  QxRxModulePtr base = root().getModule(QxString(u"BaseMod"));
  ASSERT_TRUE(base);
  EXPECT_EQ(base->referenceCount(), 2); // the derived class, and this pointer
  base = nullptr;
  EXPECT_FALSE(root().unloadModule(QxString(u"BaseMod")));

  EXPECT_TRUE(root().unloadUnreferenced());
  EXPECT_EQ(QxTestModuleLog::events, (Events{"init DerivedMod.tx", "init BaseMod.tx", "uninit DerivedMod.tx",
                                             "delete DerivedMod.tx", "uninit BaseMod.tx", "delete BaseMod.tx"}));
  EXPECT_EQ(root().numModules(), 0);
}

TEST_F(QxDynamicLinker, UnloadUnreferencedReportsModulesThatStay)
{
  QxRxModulePtr held = root().loadModule(QxString(u"VN_Db"), false);
  root().loadModule(QxString(u"BaseMod"), false);
  EXPECT_FALSE(root().loadModule(QxString(u"Failing"), true));
  EXPECT_FALSE(root().unloadUnreferenced());
  EXPECT_EQ(root().numModules(), 1);
  EXPECT_EQ(qxTestText(qxLockedModulesText()), "Locked modules:\nVN_Db.tx:1\n");
}

TEST_F(QxDynamicLinker, ClassesKnowTheModuleThatWasStarting)
{
  QxRxModulePtr nesting = root().loadModule(QxString(u"Nesting"), false);
  ASSERT_TRUE(nesting);
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  QxRxObjectPtr entry = classes->getAt(QxString(u"QxTestModuleNested"));
  ASSERT_TRUE(entry);
  // The nested load failed before the class was registered; the class still
  // belongs to the module whose start registered it.
  EXPECT_EQ(static_cast<QxRxClass*>(entry.get())->module(), nesting.get());
  EXPECT_EQ(qxCurrentlyStartingModule(), nullptr);
}

TEST_F(QxDynamicLinker, LoadStaticModule)
{
  // A creation function of the map loads the row's module.
  QxRxModule* mapped = qxLoadStaticModule(QxString(u"AnyName"), qxCreatePlainTestModule);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->moduleName(), QxString(u"VN_Db.tx"));
  EXPECT_EQ(mapped->referenceCount(), 0);

  // One that is not in the map creates the module itself, once.
  QxRxModule* own = qxLoadStaticModule(QxString(u"VK_DbCore.dll"), qxCreateUnmappedTestModule);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(qxLoadStaticModule(QxString(u"VK_DbCore.dll"), qxCreateUnmappedTestModule), own);
  EXPECT_EQ(root().getModule(QxString(u"vk_dbcore.dll")).get(), own);
  EXPECT_EQ(own->referenceCount(), 0);

  // Without a creation function only the map is asked.
  EXPECT_NE(qxLoadStaticModule(QxString(u"BaseMod"), nullptr), nullptr);
  EXPECT_EQ(qxLoadStaticModule(QxString(u"Elsewhere"), nullptr), nullptr);
  EXPECT_EQ(QxTestModuleLog::events,
            (Events{"init VN_Db.tx", "create VK_DbCore.dll", "init VK_DbCore.dll", "init BaseMod.tx"}));
}

TEST_F(QxDynamicLinker, LoadStaticModuleRespectsARememberedFailure)
{
  EXPECT_FALSE(root().loadModule(QxString(u"Failing"), true));
  QxTestModuleLog::clear();
  EXPECT_EQ(qxLoadStaticModule(QxString(u"Failing.tx"), qxCreateUnmappedTestModule), nullptr);
  // The module made for the name was never started, and it is not kept.
  EXPECT_EQ(QxTestModuleLog::events, (Events{"create Failing.tx", "delete ?"}));
}

TEST_F(QxDynamicLinker, LoadApplicationUsesTheModuleFileName)
{
  QxRxModulePtr module = root().loadApplication(QxString(u"  VN_Db "), false);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->moduleName(), QxString(u"VN_Db.tx"));
}

TEST_F(QxDynamicLinker, ServicesAndRegistryOfTheRoot)
{
  EXPECT_EQ(root().systemServices().get(), services);
  EXPECT_EQ(root().systemRegistry().get(), qxSystemRegistry());
}

} // namespace
