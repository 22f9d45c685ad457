#include "runtime/core/QxEdCommand.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/core/QxRxInit.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::string text(const QxString& s)
{
  return s.ansiText();
}

// Logs every notification as "<event> <global name>".
class Listener : public QxEdCommandStackReactor {
public:
  explicit Listener(Log* log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
  void commandAdded(QxEdCommand* c) override { note("added", c); }
  void commandWillBeRemoved(QxEdCommand* c) override { note("removing", c); }
  void commandWillStart(QxEdCommand* c, QxEdCommandContext*) override { note("start", c); }
  void commandEnded(QxEdCommand* c, QxEdCommandContext*) override { note("ended", c); }
  void commandCancelled(QxEdCommand* c, QxEdCommandContext*) override { note("cancelled", c); }
  void commandFailed(QxEdCommand* c, QxEdCommandContext*) override
  {
    note("failed", c);
    if (onFailed)
      onFailed();
  }
  QxEdCommandPtr unknownCommand(const QxString& name, QxEdCommandContext*) override
  {
    log_->push_back(tag_ + "unknown " + text(name));
    return answer;
  }

  std::function<void()> onFailed;
  std::function<void()> onAdded;
  QxEdCommandPtr answer;

private:
  void note(const char* what, QxEdCommand* c)
  {
    log_->push_back(tag_ + what + " " + text(c->globalName()));
    if (std::string(what) == "added" && onAdded)
      onAdded();
  }
  Log* log_;
  std::string tag_;
};

// A module object for the module-being-started case.
class Module : public QxRxModule {
public:
  bool isLibraryModule() const override { return false; }
  void deleteModule() override {}
  void initApp() override {}
  void uninitApp() override {}
  QxString moduleName() const override { return QxString(u"m"); }
};

// What the running command does; set by each test.
std::function<void()> g_body;
int g_runs = 0;

void runBody(QxEdCommandContext*)
{
  ++g_runs;
  if (g_body)
    g_body();
}

// A command object of its own (not made by the stack).
class Direct : public QxEdCommand {
public:
  QxString groupName() const override { return QxString(u"T"); }
  QxString globalName() const override { return QxString(u"HELPED"); }
  void execute(QxEdCommandContext* context) override { runBody(context); }
};

// A command stack made through its class.
class CommandStack : public ::testing::Test {
protected:
  void SetUp() override
  {
    for (QxCoreClassId id : kClasses)
      qxRegisterCoreClass(id, qxCoreClassConstructor(id));
    stack = QxEdCommandStackPtr(QxEdCommandStack::desc()->create());
    g_body = nullptr;
    g_runs = 0;
  }

  void TearDown() override
  {
    stack.release();
    for (auto it = std::rbegin(kClasses); it != std::rend(kClasses); ++it)
      qxRemoveCoreClass(*it);
  }

  QxEdCommand* add(const char16_t* group, const char16_t* global, const char16_t* local = nullptr,
                   std::uint32_t flags = 0, QxEdCommandFunction f = runBody)
  {
    return stack->addCommand(QxString(group), QxString(global), QxString(local ? local : global), flags, f);
  }

  QxEdCommand* find(const char16_t* name, int flags = QxEdCommandStack::kGlobalNames, const char16_t* group = u"")
  {
    return stack->lookupCmd(QxString(name), flags, QxString(group)).get();
  }

  static std::vector<QxEdCommand*> walk(QxRxIteratorPtr it)
  {
    std::vector<QxEdCommand*> out;
    for (; !it->done(); it->next())
      out.push_back(static_cast<QxEdCommand*>(it->object().get()));
    return out;
  }

  static constexpr QxCoreClassId kClasses[] = {kQxCoreClass_QxEdCommand, kQxCoreClass_QxEdCommandStackReactor,
                                               kQxCoreClass_GroupHolder, kQxCoreClass_QxEdCommandStack};

  QxEdCommandStackPtr stack;
  Log log;
};

} // namespace

TEST_F(CommandStack, NamesAreUniqueInAGroupRegardlessOfCase)
{
  QxEdCommand* first = add(u"G", u"LINE", u"Linie");
  EXPECT_EQ(voThrownCode([&] { add(u"G", u"line", u"Other"); }), eDuplicateKey);
  EXPECT_EQ(voThrownCode([&] { add(u"G", u"CIRCLE", u"LINIE"); }), eDuplicateKey);
  EXPECT_EQ(walk(stack->newCommandIterator(QxString(u"G"))), std::vector<QxEdCommand*>{first});
  EXPECT_EQ(find(u"circle"), nullptr); // the refused command left no trace
  EXPECT_EQ(find(u"line"), first);
  // Another group takes the same names.
  QxEdCommand* second = add(u"H", u"line", u"linie");
  EXPECT_NE(second, nullptr);
  // Group names are case-sensitive.
  QxEdCommand* third = add(u"g", u"LINE");
  EXPECT_EQ(find(u"LINE", QxEdCommandStack::kGlobalNames, u"G"), first);
  EXPECT_EQ(find(u"LINE", QxEdCommandStack::kGlobalNames, u"g"), third);
  EXPECT_EQ(find(u"LINE", QxEdCommandStack::kGlobalNames, u"missing"), nullptr);
}

TEST_F(CommandStack, NewestOrPromotedGroupAnswersFirst)
{
  QxEdCommand* a = add(u"A", u"MOVE");
  QxEdCommand* b = add(u"B", u"MOVE");
  EXPECT_EQ(find(u"MOVE"), b);
  EXPECT_EQ(stack->setFirstGroup(QxString(u"A")), eOk);
  EXPECT_EQ(find(u"MOVE"), a);
  EXPECT_EQ(stack->setFirstGroup(QxString(u"Z")), eKeyNotFound);
  EXPECT_EQ(find(u"MOVE"), a);
  // The group iterator follows the list.
  QxRxIteratorPtr groups = stack->newGroupIterator();
  std::vector<QxRxObject*> dictionaries;
  for (; !groups->done(); groups->next())
    dictionaries.push_back(groups->object().get());
  ASSERT_EQ(dictionaries.size(), 2u);
  EXPECT_EQ(static_cast<QxRxDictionary*>(dictionaries[0])->getAt(QxString(u"move")).get(), a);
  EXPECT_EQ(static_cast<QxRxDictionary*>(dictionaries[1])->getAt(QxString(u"move")).get(), b);
  EXPECT_THROW(groups->object(), QxError);
}

TEST_F(CommandStack, FallbackCommandOnlyWhenNoOtherGroupHasTheName)
{
  QxEdCommand* plain = add(u"Old", u"PLOT");
  QxEdCommand* fallback = add(u"New", u"PLOT", nullptr, QxEdCommand::kFallback);
  QxEdCommand* alone = add(u"New", u"EXPORT", nullptr, QxEdCommand::kFallback);
  EXPECT_EQ(find(u"PLOT"), plain);
  EXPECT_EQ(find(u"EXPORT"), alone);
  EXPECT_EQ(find(u"PLOT", QxEdCommandStack::kGlobalNames, u"New"), fallback);
}

TEST_F(CommandStack, LookupFlags)
{
  QxEdCommand* byGlobal = add(u"G", u"ZOOM", u"Z1");
  QxEdCommand* byLocal = add(u"G", u"Z2", u"ZOOM");
  struct Case {
    int flags;
    QxEdCommand* expected;
  };
  const Case cases[] = {
      {QxEdCommandStack::kGlobalNames | QxEdCommandStack::kLocalNames, byLocal},
      {QxEdCommandStack::kGlobalNames, byGlobal},
      {QxEdCommandStack::kLocalNames, byLocal},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find(u"zoom", c.flags), c.expected) << c.flags;
    EXPECT_EQ(find(u"zoom", c.flags, u"G"), c.expected) << c.flags;
  }
  // Marked commands are skipped on request.
  byLocal->markCommand(true);
  EXPECT_EQ(byLocal->flags(), QxEdCommand::kMarked);
  EXPECT_EQ(find(u"zoom", 3 | QxEdCommandStack::kSkipMarked), nullptr);
  EXPECT_EQ(find(u"zoom", 3), byLocal);
  byLocal->markCommand(false);
  EXPECT_EQ(find(u"zoom", 3 | QxEdCommandStack::kSkipMarked), byLocal);
}

TEST_F(CommandStack, CommandsKeepTheirNamesFlagsAndModule)
{
  QxEdCommand* c = add(u"G", u"GLOBAL", u"local", 0x1001);
  EXPECT_EQ(text(c->groupName()), "G");
  EXPECT_EQ(text(c->globalName()), "GLOBAL");
  EXPECT_EQ(text(c->localName()), "local");
  EXPECT_EQ(c->flags(), 0x1001u);
  EXPECT_EQ(c->module(), nullptr);
  EXPECT_EQ(c->referenceCount(), 2); // both name dictionaries

  QxRxStaticModule<Module> module(QxString(u"m"));
  qxSetCurrentlyStartingModule(&module);
  QxEdCommand* during = add(u"G", u"DURING");
  qxSetCurrentlyStartingModule(nullptr);
  EXPECT_EQ(during->module(), &module);
  EXPECT_EQ(module.referenceCount(), 0); // commands do not lock their module

  // A command without a function answers 4 when run.
  QxEdCommand* empty = add(u"G", u"EMPTY", nullptr, 0, nullptr);
  EXPECT_EQ(voThrownCode([&] { empty->execute(nullptr); }), eNotApplicable);
}

TEST_F(CommandStack, RemovingTheLastCommandRemovesTheGroup)
{
  QxEdCommand* one = add(u"G", u"ONE");
  add(u"G", u"TWO");
  QxEdCommandPtr held(one);
  EXPECT_EQ(stack->removeCmd(one), eOk);
  EXPECT_EQ(held->referenceCount(), 1);
  EXPECT_EQ(find(u"ONE"), nullptr);
  EXPECT_EQ(stack->removeCmd(QxString(u"G"), QxString(u"ONE")), eInvalidInput);
  EXPECT_EQ(stack->removeCmd(QxString(u"X"), QxString(u"TWO")), eInvalidInput);
  EXPECT_EQ(stack->removeCmd(QxString(u"G"), QxString(u"two")), eOk);
  EXPECT_EQ(voThrownCode([&] { stack->newCommandIterator(QxString(u"G")); }), eInvalidKey);
  EXPECT_TRUE(stack->newGroupIterator()->done());
}

TEST_F(CommandStack, IteratorsFollowAdditionOrder)
{
  QxEdCommand* b1 = add(u"B", u"ZETA");
  QxEdCommand* b2 = add(u"B", u"ALPHA");
  QxEdCommand* a1 = add(u"A", u"MID");
  EXPECT_EQ(walk(stack->newCommandIterator(QxString(u"B"))), (std::vector<QxEdCommand*>{b1, b2}));
  // Groups in the order they were made, each in addition order.
  EXPECT_EQ(walk(stack->newCommandIterator()), (std::vector<QxEdCommand*>{b1, b2, a1}));
}

TEST_F(CommandStack, ReactorsHearEveryStep)
{
  auto listener = QxRxObjectImpl<Listener>::createObject(&log);
  stack->addReactor(listener.get());
  stack->addReactor(listener.get()); // no duplicates
  EXPECT_EQ(stack->reactors().length(), 1u);
  EXPECT_EQ(listener->referenceCount(), 2);

  add(u"G", u"RUN");
  add(u"G", u"OTHER");
  stack->executeCommand(QxString(u"run"), nullptr, QxEdCommandStack::kGlobalNames);
  EXPECT_EQ(g_runs, 1);
  stack->removeGroup(QxString(u"G"));
  EXPECT_EQ(log, (Log{"added RUN", "added OTHER", "start RUN", "ended RUN", "removing RUN", "removing OTHER"}));
  EXPECT_EQ(find(u"RUN"), nullptr);

  stack->removeReactor(listener.get());
  EXPECT_EQ(listener->referenceCount(), 1);
  EXPECT_EQ(stack->reactors().length(), 0u);
  stack->removeGroup(QxString(u"unknown"));
}

TEST_F(CommandStack, AReactorRemovedDuringANotificationIsNotCalled)
{
  auto first = QxRxObjectImpl<Listener>::createObject(&log, "1:");
  auto second = QxRxObjectImpl<Listener>::createObject(&log, "2:");
  auto late = QxRxObjectImpl<Listener>::createObject(&log, "3:");
  stack->addReactor(first.get());
  stack->addReactor(second.get());
  first->onAdded = [&] {
    stack->removeReactor(second.get());
    stack->addReactor(late.get()); // not in the snapshot of this round
  };
  add(u"G", u"X");
  EXPECT_EQ(log, Log{"1:added X"});
  first->onAdded = nullptr;
  log.clear();
  add(u"G", u"Y");
  EXPECT_EQ(log, (Log{"1:added Y", "3:added Y"}));
}

TEST_F(CommandStack, UnknownNamesAskTheReactors)
{
  auto silent = QxRxObjectImpl<Listener>::createObject(&log, "s:");
  auto helper = QxRxObjectImpl<Listener>::createObject(&log, "h:");
  auto never = QxRxObjectImpl<Listener>::createObject(&log, "n:");
  for (Listener* l : {silent.get(), helper.get(), never.get()})
    stack->addReactor(l);
  stack->executeCommand(QxString(u"NOPE"), nullptr, QxEdCommandStack::kGlobalNames);
  EXPECT_THROW(stack->executeCommand(QxString(u"NOPE"), nullptr, QxEdCommandStack::kGlobalNames |
                                                                      QxEdCommandStack::kThrowUnknown),
               QxEdUnknownCommand);
  EXPECT_EQ(g_runs, 0);

  // A command the reactor makes up, not in the stack.
  QxEdCommandPtr made = QxRxObjectImpl<Direct>::createObject();
  helper->answer = made;
  log.clear();
  stack->executeCommand(QxString(u"helped"), nullptr, QxEdCommandStack::kGlobalNames);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(log, (Log{"s:unknown helped", "h:unknown helped", "s:start HELPED", "h:start HELPED",
                      "n:start HELPED", "s:ended HELPED", "h:ended HELPED", "n:ended HELPED"}));
}

TEST_F(CommandStack, FailuresReachTheReactorsAndTheCaller)
{
  auto listener = QxRxObjectImpl<Listener>::createObject(&log);
  stack->addReactor(listener.get());
  QxEdCommand* c = add(u"G", u"RUN");
  log.clear();

  struct Case {
    const char* name;
    std::function<void()> body;
    const char* event;
    QxResult code;
    const char* message;
  };
  const Case cases[] = {
      {"8-bit text", [] { throw "bad thing"; }, "failed RUN", eExtendedError, "bad thing"},
      {"wide text", [] { throw u"wide thing"; }, "failed RUN", eExtendedError, "wide thing"},
      {"kit string", [] { throw QxString(u"kit thing"); }, "failed RUN", eExtendedError, "kit thing"},
      {"index error", [] { throw QxError_InvalidIndex(); }, "failed RUN", eInvalidIndex, nullptr},
      {"cancel", [] { throw QxEdCancel(); }, "cancelled RUN", eUserBreak, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log.clear();
    g_body = k.body;
    try {
      stack->executeCommand(c, nullptr);
      ADD_FAILURE() << "nothing thrown";
    } catch (const QxEdCancel&) {
      EXPECT_EQ(k.code, eUserBreak);
    } catch (const QxError_InvalidIndex&) {
      ADD_FAILURE() << "the special kind was kept";
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), k.code);
      if (k.message) {
        EXPECT_EQ(text(e.description()), k.message);
      }
    }
    EXPECT_EQ(log, (Log{"start RUN", k.event}));
  }

  // Anything else passes on untouched; a kit error of the notification is
  // swallowed then.
  log.clear();
  g_body = [] { throw std::runtime_error("std"); };
  listener->onFailed = [] { throw QxError(eInvalidInput); };
  EXPECT_THROW(stack->executeCommand(c, nullptr), std::runtime_error);
  EXPECT_EQ(log, (Log{"start RUN", "failed RUN"}));
}

TEST_F(CommandStack, AFailingNotificationThrowsItsErrorOverTheFirst)
{
  auto listener = QxRxObjectImpl<Listener>::createObject(&log);
  stack->addReactor(listener.get());
  QxEdCommand* c = add(u"G", u"RUN");
  g_body = [] { throw QxError(eInvalidInput); };
  listener->onFailed = [] { throw QxError(eKeyNotFound); };
  try {
    stack->executeCommand(c, nullptr);
    FAIL() << "nothing thrown";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
    ASSERT_NE(e.context()->previousError(), nullptr);
    EXPECT_EQ(e.context()->previousError()->code(), eInvalidInput);
  }
}

TEST_F(CommandStack, ACommandMayRemoveItsGroupWhileItRuns)
{
  auto listener = QxRxObjectImpl<Listener>::createObject(&log);
  stack->addReactor(listener.get());
  QxEdCommand* c = add(u"G", u"SELF");
  g_body = [&] { stack->removeGroup(QxString(u"G")); };
  stack->executeCommand(c, nullptr); // the caller holds no reference
  // The stack let go of the command during the run; the end is still told.
  EXPECT_EQ(log, (Log{"added SELF", "start SELF", "removing SELF", "ended SELF"}));
  EXPECT_EQ(find(u"SELF"), nullptr);
}

namespace {

class RuntimeCommandStack : public QxRuntimeTest {};

} // namespace

TEST_F(RuntimeCommandStack, TheRuntimeKeepsOneStackInTheSystemRegistry)
{
  QxEdCommandStackPtr stack = qxCommandStack();
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack.get(), qxCommandStack().get());
  g_runs = 0;
  g_body = nullptr;
  stack->addCommand(QxString(u"EXPORTS"), QxString(u"PNGOUT"), QxString(u"PNGOUT"), 0, runBody);
  stack->executeCommand(QxString(u"pngout"), nullptr, QxEdCommandStack::kGlobalNames);
  EXPECT_EQ(g_runs, 1);
  stack.release();
  qxUninitializeRuntime();
  EXPECT_FALSE(qxCommandStack());
}
