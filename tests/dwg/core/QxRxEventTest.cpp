#include "../../support/VoKitTestHelpers.h"
#include "QxDbObjectTestSupport.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::string narrow(const QxString& text)
{
  std::string out;
  for (char16_t c : voText(text))
    out += static_cast<char>(c);
  return out;
}

// An editor reactor that writes "who:what:name" for every notification it
// hears and may act in its system-variable notifications.
class RecordingReactor : public QxEditorReactor {
public:
  RecordingReactor(std::string who, Log* log) : who_(std::move(who)), log_(log) {}

  void databaseConstructed(QxDbDatabase*) override { log_->push_back(who_ + ":created"); }
  void databaseToBeDestroyed(QxDbDatabase*) override { log_->push_back(who_ + ":destroying"); }
  void sysVarWillChange(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back(who_ + ":will:" + narrow(name));
    if (onWill)
      onWill();
  }
  void sysVarChanged(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back(who_ + ":changed:" + narrow(name));
  }

  std::function<void()> onWill;

private:
  std::string who_;
  Log* log_;
};

// A reactor of database-level events only.
class PlainReactor : public QxRxEventReactor {
public:
  PlainReactor(std::string who, Log* log) : who_(std::move(who)), log_(log) {}
  void databaseConstructed(QxDbDatabase*) override { log_->push_back(who_ + ":created"); }
  void databaseToBeDestroyed(QxDbDatabase*) override { log_->push_back(who_ + ":destroying"); }

private:
  std::string who_;
  Log* log_;
};

QxSmartPtr<RecordingReactor> newRecorder(const char* who, Log* log)
{
  return QxRxObjectImpl<RecordingReactor>::createObject(who, log);
}

QxRxClass* registeredClass(const char16_t* name)
{
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  return classes ? static_cast<QxRxClass*>(classes->getAt(QxString(name)).get()) : nullptr;
}

// The DWG core module started inside a runtime that the test keeps.
class QxRxEventTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    service_ = qxRxEventImpl();
    ASSERT_TRUE(service_);
  }
  void TearDown() override
  {
    service_.release();
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  std::vector<QxRxEventReactor*> registered() const
  {
    std::vector<QxRxEventReactor*> out;
    const auto list = service_->reactors();
    for (std::uint32_t i = 0; i < list.length(); ++i)
      out.push_back(list.getAt(i).get());
    return out;
  }

  QxSmartPtr<QxRxSystemServices> services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxRxEventImpl> service_;
  Log log_;
};

TEST_F(QxRxEventTest, ModuleStartRegistersTheServiceAndStopRemovesIt)
{
  const char16_t* const classes[] = {u"QxRxEvent",     u"QxEditor",         u"QxRxEventImpl",
                                     u"QxEditorImpl",  u"QxRxEventReactor", u"QxEditorReactor"};
  for (const char16_t* name : classes)
    EXPECT_NE(registeredClass(name), nullptr) << narrow(QxString(name));
  EXPECT_TRUE(registeredClass(u"QxEditorImpl")->isDerivedFrom(QxEditor::desc()));
  EXPECT_TRUE(registeredClass(u"QxEditorReactor")->isDerivedFrom(QxRxEventReactor::desc()));

  // One object under both keys, of the creatable class.
  QxSmartPtr<QxRxEvent> event = qxRxEvent();
  QxSmartPtr<QxEditor> editor = qxEditor();
  ASSERT_TRUE(event);
  EXPECT_EQ(static_cast<QxRxObject*>(event.get()), static_cast<QxRxObject*>(editor.get()));
  EXPECT_EQ(qxSystemRegistry()->getAt(QxString(kQxEditorKey)).get(),
            qxSystemRegistry()->getAt(QxString(kQxRxEventKey)).get());
  EXPECT_EQ(event->classDescriptor(), QxEditorImpl::desc());
  EXPECT_EQ(static_cast<QxRxObject*>(service_.get()), static_cast<QxRxObject*>(event.get()));
  event.release();
  editor.release();
  service_.release();

  ASSERT_TRUE(qxRuntimeRoot()->unloadModule(QxString(kQxDbCoreModuleName)));
  EXPECT_FALSE(qxRxEvent());
  EXPECT_FALSE(qxEditor());
  EXPECT_FALSE(qxRxEventImpl());
  EXPECT_FALSE(qxSystemRegistry()->has(QxString(kQxEditorKey)));
  EXPECT_FALSE(qxSystemRegistry()->has(QxString(kQxRxEventKey)));
  for (const char16_t* name : classes)
    EXPECT_EQ(registeredClass(name), nullptr) << narrow(QxString(name));
}

TEST_F(QxRxEventTest, LookUpRefusesAnEntryOfAnotherClass)
{
  // A database sits under "QxRxEvent": the look-up answers null, not a
  // wrongly typed pointer.
  QxSmartPtr<QxDbDatabase> database = QxDbDatabase::createObject();
  qxSystemRegistry()->putAt(QxString(kQxRxEventKey), database.get());
  EXPECT_FALSE(qxRxEvent());
  EXPECT_FALSE(qxRxEventImpl());
  EXPECT_TRUE(qxEditor()); // the other key still holds the service
  qxSystemRegistry()->remove(QxString(kQxRxEventKey));
  EXPECT_FALSE(qxRxEvent());
}

TEST_F(QxRxEventTest, ServiceAndReactorsAnswerTheirClassQueries)
{
  for (QxRxClass* asked : {QxRxEventImpl::desc(), QxEditor::desc(), QxRxEvent::desc(), QxEditorImpl::desc()}) {
    QxRxObjectPtr answer(service_->queryProtocol(asked), kQxAttach);
    EXPECT_EQ(answer.get(), static_cast<QxRxObject*>(service_.get()));
  }
  EXPECT_EQ(service_->queryProtocol(QxEditorReactor::desc()), nullptr);

  QxSmartPtr<RecordingReactor> editor = newRecorder("a", &log_);
  QxSmartPtr<QxRxEventReactor> plain = QxRxObjectImpl<PlainReactor>::createObject("p", &log_);
  for (QxRxClass* asked : {QxEditorReactor::desc(), QxRxEventReactor::desc()}) {
    QxRxObjectPtr answer(editor->queryProtocol(asked), kQxAttach);
    EXPECT_EQ(answer.get(), static_cast<QxRxObject*>(editor.get()));
  }
  EXPECT_EQ(plain->queryProtocol(QxEditorReactor::desc()), nullptr);
}

TEST_F(QxRxEventTest, ReactorsRegisterOnceAndAreHeldByReference)
{
  QxSmartPtr<RecordingReactor> a = newRecorder("a", &log_);
  QxSmartPtr<RecordingReactor> b = newRecorder("b", &log_);
  service_->addReactor(a.get());
  service_->addReactor(b.get());
  service_->addReactor(a.get()); // the same object again
  service_->addReactor(nullptr);
  EXPECT_EQ(registered(), (std::vector<QxRxEventReactor*>{a.get(), b.get()}));
  EXPECT_EQ(a->referenceCount(), 2);

  service_->removeReactor(a.get());
  EXPECT_EQ(registered(), (std::vector<QxRxEventReactor*>{b.get()}));
  EXPECT_EQ(a->referenceCount(), 1);
  service_->removeReactor(a.get()); // not registered: ignored
  service_->removeReactor(nullptr);
  EXPECT_EQ(registered(), (std::vector<QxRxEventReactor*>{b.get()}));

  // A reactor the service alone holds lives until it is removed.
  RecordingReactor* held = b.get();
  b.release();
  EXPECT_EQ(held->referenceCount(), 1);
  service_->fire_sysVarChanged(nullptr, QxString(u"ORTHOMODE"));
  EXPECT_EQ(log_, (Log{"b:changed:ORTHOMODE"}));
  service_->removeReactor(held);
  EXPECT_TRUE(registered().empty());
}

TEST_F(QxRxEventTest, NotificationsReachReactorsInRegistrationOrder)
{
  QxSmartPtr<RecordingReactor> a = newRecorder("a", &log_);
  QxSmartPtr<QxRxEventReactor> p = QxRxObjectImpl<PlainReactor>::createObject("p", &log_);
  QxSmartPtr<RecordingReactor> b = newRecorder("b", &log_);
  for (QxRxEventReactor* r : {static_cast<QxRxEventReactor*>(a.get()), p.get(), static_cast<QxRxEventReactor*>(b.get())})
    service_->addReactor(r);

  // The database notifications go to every reactor, the system-variable
  // ones to the editor reactors only.
  struct Case {
    const char* what;
    std::function<void(QxRxEventImpl*)> fire;
    Log expected;
  };
  const Case cases[] = {
      {"created", [](QxRxEventImpl* s) { s->fire_databaseConstructed(nullptr); }, {"a:created", "p:created", "b:created"}},
      {"destroying",
       [](QxRxEventImpl* s) { s->fire_databaseToBeDestroyed(nullptr); },
       {"a:destroying", "p:destroying", "b:destroying"}},
      {"will change",
       [](QxRxEventImpl* s) { s->fire_sysVarWillChange(nullptr, QxString(u"LTSCALE")); },
       {"a:will:LTSCALE", "b:will:LTSCALE"}},
      {"changed",
       [](QxRxEventImpl* s) { s->fire_sysVarChanged(nullptr, QxString(u"*USERS1")); },
       {"a:changed:*USERS1", "b:changed:*USERS1"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    c.fire(service_.get());
    EXPECT_EQ(log_, c.expected) << c.what;
  }
}

// The database's last release tells the event reactors first, then its
// own reactors, once: a reference taken and dropped during the event does
// not start a second farewell.
TEST_F(QxRxEventTest, DatabaseReleaseTellsEventReactorsBeforeItsOwn)
{
  struct Farewell : QxDbDatabaseReactor {
    Log* log = nullptr;
    void onDatabaseDestroying(const QxDbDatabase*) override { log->push_back("own:farewell"); }
  };
  struct Holder : QxRxEventReactor {
    Log* log = nullptr;
    const QxDbDatabase* expected = nullptr;
    void databaseToBeDestroyed(QxDbDatabase* database) override
    {
      log->push_back(database == expected ? "event:destroying" : "event:other database");
      QxSmartPtr<QxDbDatabase> again(database); // taken and dropped
    }
  };
  QxSmartPtr<Holder> events = QxRxObjectImpl<Holder>::createObject();
  Farewell own;
  events->log = own.log = &log_;
  service_->addReactor(events.get());

  QxSmartPtr<QxDbDatabase> database = QxDbDatabase::createObject();
  events->expected = database.get();
  database->addReactor(&own);
  database.release();
  EXPECT_EQ(log_, (Log{"event:destroying", "own:farewell"}));
  service_->removeReactor(events.get());
}

TEST_F(QxRxEventTest, ReactorsThrowingAtADatabasesReleaseAreReportedAndItIsDeleted)
{
  struct ThrowingFarewell : QxDbDatabaseReactor {
    Log* log = nullptr;
    void onDatabaseDestroying(const QxDbDatabase*) override
    {
      log->push_back("own:throws");
      throw QxError(eInvalidInput);
    }
  };
  struct LaterFarewell : QxDbDatabaseReactor {
    Log* log = nullptr;
    void onDatabaseDestroying(const QxDbDatabase*) override { log->push_back("own:later"); }
  };
  struct ThrowingEvent : QxRxEventReactor {
    Log* log = nullptr;
    void databaseToBeDestroyed(QxDbDatabase*) override
    {
      log->push_back("event:throws");
      throw QxError(eInvalidInput);
    }
  };
  QxSmartPtr<ThrowingEvent> events = QxRxObjectImpl<ThrowingEvent>::createObject();
  ThrowingFarewell first;
  LaterFarewell second;
  events->log = first.log = second.log = &log_;
  service_->addReactor(events.get());

  QxReportedFailures reports;
  QxSmartPtr<QxDbDatabase> database = QxDbDatabase::createObject();
  database->addReactor(&first);
  database->addReactor(&second);
  EXPECT_NO_THROW(database.release());
  EXPECT_EQ(log_, (Log{"event:throws", "own:throws", "own:later"}));
  EXPECT_EQ(reports.count(), 2);
  service_->removeReactor(events.get());
}

TEST_F(QxRxEventTest, ChangesDuringAFanOutFollowTheSnapshotRule)
{
  QxSmartPtr<RecordingReactor> a = newRecorder("a", &log_);
  QxSmartPtr<RecordingReactor> b = newRecorder("b", &log_);
  QxSmartPtr<RecordingReactor> c = newRecorder("c", &log_);
  QxSmartPtr<RecordingReactor> late = newRecorder("late", &log_);
  for (RecordingReactor* r : {a.get(), b.get(), c.get()})
    service_->addReactor(r);

  // a removes itself, b removes c before c's turn and adds a newcomer.
  a->onWill = [&] { service_->removeReactor(a.get()); };
  b->onWill = [&] {
    service_->removeReactor(c.get());
    service_->addReactor(late.get());
  };
  service_->fire_sysVarWillChange(nullptr, QxString(u"CLAYER"));
  EXPECT_EQ(log_, (Log{"a:will:CLAYER", "b:will:CLAYER"}));
  // The snapshot still held a; the removal released it once the fan-out
  // was over.
  EXPECT_EQ(a->referenceCount(), 1);
  EXPECT_EQ(c->referenceCount(), 1);

  log_.clear();
  b->onWill = nullptr;
  service_->fire_sysVarChanged(nullptr, QxString(u"CLAYER"));
  EXPECT_EQ(log_, (Log{"b:changed:CLAYER", "late:changed:CLAYER"}));
}

TEST_F(QxRxEventTest, ReactorExceptionEndsTheFanOutAndReleasesTheLock)
{
  QxSmartPtr<RecordingReactor> a = newRecorder("a", &log_);
  QxSmartPtr<RecordingReactor> b = newRecorder("b", &log_);
  service_->addReactor(a.get());
  service_->addReactor(b.get());
  a->onWill = [] { throw QxError(eInvalidInput); };
  EXPECT_EQ(voThrownCode([&] { service_->fire_sysVarWillChange(nullptr, QxString(u"ANGBASE")); }), eInvalidInput);
  EXPECT_EQ(log_, (Log{"a:will:ANGBASE"}));
  EXPECT_EQ(a->referenceCount(), 2); // the service's own, the snapshot's gone

  // Another thread can change the list: the lock was left.
  QxSmartPtr<RecordingReactor> c = newRecorder("c", &log_);
  std::thread other([&] { service_->addReactor(c.get()); });
  other.join();
  EXPECT_EQ(registered().size(), 3u);
}

TEST_F(QxRxEventTest, FanOutsForOtherNotificationsPassTheirArguments)
{
  struct Counter : QxEditorReactor {
    int resolved = 0;
    void xrefResolutionWillStart(QxDbDatabase*, bool* veto) override
    {
      ++resolved;
      *veto = true;
    }
  };
  QxSmartPtr<Counter> editor = QxRxObjectImpl<Counter>::createObject();
  QxSmartPtr<QxRxEventReactor> plain = QxRxObjectImpl<PlainReactor>::createObject("p", &log_);
  service_->addReactor(plain.get());
  service_->addReactor(editor.get());
  bool veto = false;
  service_->fireToEditors([](QxEditorReactor* r, void* v) { r->xrefResolutionWillStart(nullptr, static_cast<bool*>(v)); },
                          &veto);
  EXPECT_TRUE(veto);
  EXPECT_EQ(editor->resolved, 1);
  int reached = 0;
  service_->fireToAll([](QxRxEventReactor*, void* n) { ++*static_cast<int*>(n); }, &reached);
  EXPECT_EQ(reached, 2);
}

} // namespace
