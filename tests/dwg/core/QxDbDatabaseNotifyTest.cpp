#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbAnnotationScaleReactor.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string narrow(const QxString& text)
{
  std::string out;
  for (char16_t c : voText(text))
    out += static_cast<char>(c);
  return out;
}

// A database reactor that logs "<who> <what>" for the header-variable
// notifications of ANGBASE and DIMALTMZS, the generic ones and the
// farewell, and runs `action` after logging.
class LogReactor : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  LogReactor(std::string who, QxTestLog* log) : who_(std::move(who)), log_(log) {}
  std::function<void(const std::string& what)> action;
  const QxDbDatabase* lastDatabase = nullptr;

  void onHeaderVarChanging(const QxDbDatabase* db, const QxString& name) override
  {
    hear(db, "changing " + narrow(name));
  }
  void onHeaderVarChanged(const QxDbDatabase* db, const QxString& name) override
  {
    hear(db, "changed " + narrow(name));
  }
  void onANGBASEChanging(const QxDbDatabase* db) override { hear(db, "ANGBASE changing"); }
  void onANGBASEChanged(const QxDbDatabase* db) override { hear(db, "ANGBASE changed"); }
  void onDIMALTMZSChanged(const QxDbDatabase* db) override { hear(db, "DIMALTMZS changed"); }
  void onDatabaseDestroying(const QxDbDatabase* db) override { hear(db, "destroying"); }

private:
  void hear(const QxDbDatabase* db, const std::string& what)
  {
    lastDatabase = db;
    log_->push_back(who_ + " " + what);
    if (action)
      action(what);
  }
  std::string who_;
  QxTestLog* log_;
};

// One notifier under test and the word its reactors log.
struct Notifier {
  const char* label;
  void (*send)(QxDbDatabase* db);
  const char* heard;
};

const Notifier kNotifiers[] = {
    {"generic changing",
     [](QxDbDatabase* db) { db->dbImpl()->notifyHeaderVarChanging(db, QxString(u"ANGBASE")); }, "changing ANGBASE"},
    {"generic changed", [](QxDbDatabase* db) { db->dbImpl()->notifyHeaderVarChanged(db, QxString(u"ANGBASE")); },
     "changed ANGBASE"},
    {"ANGBASE changing", [](QxDbDatabase* db) { db->dbImpl()->notifyANGBASEChanging(db); }, "ANGBASE changing"},
    {"ANGBASE changed", [](QxDbDatabase* db) { db->dbImpl()->notifyANGBASEChanged(db); }, "ANGBASE changed"},
    {"DIMALTMZS changed", [](QxDbDatabase* db) { db->dbImpl()->notifyDIMALTMZSChanged(db); }, "DIMALTMZS changed"},
};

class DatabaseDispatchTest : public testing::TestWithParam<Notifier> {
protected:
  std::string heard(const char* who) const { return std::string(who) + " " + GetParam().heard; }
  void send() { GetParam().send(db_.get()); }

  // The reactors outlive the database, which tells them farewell.
  QxTestLog log_;
  LogReactor a_{"a", &log_};
  LogReactor b_{"b", &log_};
  LogReactor c_{"c", &log_};
  QxSmartPtr<QxDbDatabase> db_ = QxDbDatabase::createObject();
};

TEST_P(DatabaseDispatchTest, EmptyListCallsNothingAndLeavesTheSharedBufferAlone)
{
  const QxArray<QxDbDatabaseReactor*>& list = db_->dbImpl()->reactors;
  const std::int32_t before = qxEmptyArrayHeader.referenceCount.load();
  send();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(qxEmptyArrayHeader.referenceCount.load(), before);
}

TEST_P(DatabaseDispatchTest, ReactorsHearInAttachOrderOncePerEntry)
{
  db_->addReactor(&a_);
  db_->addReactor(&b_);
  db_->addReactor(&a_);
  send();
  EXPECT_EQ(log_, (QxTestLog{heard("a"), heard("b"), heard("a")}));
  EXPECT_EQ(a_.lastDatabase, db_.get());
}

TEST_P(DatabaseDispatchTest, ChangesDuringTheWalkFollowTheSnapshot)
{
  struct Case {
    const char* name;
    // What reactor a does at its call, given the database and the others.
    std::function<void(QxDbDatabase*, LogReactor* a, LogReactor* b, LogReactor* c)> act;
    QxTestLog (*expected)(const std::function<std::string(const char*)>& h);
  };
  const Case cases[] = {
      {"a detaches b, listed after it",
       [](QxDbDatabase* db, LogReactor*, LogReactor* b, LogReactor*) { db->removeReactor(b); },
       [](const auto& h) { return QxTestLog{h("a"), h("c")}; }},
      {"a detaches itself",
       [](QxDbDatabase* db, LogReactor* a, LogReactor*, LogReactor*) { db->removeReactor(a); },
       [](const auto& h) { return QxTestLog{h("a"), h("b"), h("c")}; }},
      {"a detaches b and attaches it again",
       [](QxDbDatabase* db, LogReactor*, LogReactor* b, LogReactor*) {
         db->removeReactor(b);
         db->addReactor(b);
       },
       [](const auto& h) { return QxTestLog{h("a"), h("b"), h("c")}; }},
      {"a detaches c, whose only entry is last",
       [](QxDbDatabase* db, LogReactor*, LogReactor*, LogReactor* c) { db->removeReactor(c); },
       [](const auto& h) { return QxTestLog{h("a"), h("b")}; }},
  };
  const auto h = [this](const char* who) { return heard(who); };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    log_.clear();
    a_.action = [&, once = true](const std::string&) mutable {
      if (once)
        test.act(db.get(), &a_, &b_, &c_);
      once = false;
    };
    db->addReactor(&a_);
    db->addReactor(&b_);
    db->addReactor(&c_);
    GetParam().send(db.get());
    EXPECT_EQ(log_, test.expected(h));
    a_.action = nullptr;
    db->removeReactor(&a_);
    db->removeReactor(&b_);
    db->removeReactor(&c_);
  }
}

TEST_P(DatabaseDispatchTest, ReactorAttachedDuringTheWalkHearsTheNextNotification)
{
  a_.action = [this](const std::string&) {
    db_->addReactor(&c_);
    a_.action = nullptr;
  };
  db_->addReactor(&a_);
  db_->addReactor(&b_);
  send();
  EXPECT_EQ(log_, (QxTestLog{heard("a"), heard("b")}));
  log_.clear();
  send();
  EXPECT_EQ(log_, (QxTestLog{heard("a"), heard("b"), heard("c")}));
}

TEST_P(DatabaseDispatchTest, ThrowingReactorEndsTheWalkAndLeavesTheList)
{
  a_.action = [](const std::string&) { throw QxError(eInvalidInput); };
  db_->addReactor(&a_);
  db_->addReactor(&b_);
  const QxDbDatabaseReactor* const* buffer = db_->dbImpl()->reactors.data();
  EXPECT_EQ(voThrownCode([&] { send(); }), eInvalidInput);
  EXPECT_EQ(log_, (QxTestLog{heard("a")}));
  // Still the list's own buffer, no longer shared with a snapshot: a
  // change now writes in place.
  EXPECT_EQ(db_->dbImpl()->reactors.data(), buffer);
  db_->removeReactor(&b_);
  EXPECT_EQ(db_->dbImpl()->reactors.data(), buffer);
}

INSTANTIATE_TEST_SUITE_P(Notifiers, DatabaseDispatchTest, testing::ValuesIn(kNotifiers),
                         [](const testing::TestParamInfo<Notifier>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p)
                             name += (*p == ' ') ? '_' : *p;
                           return name;
                         });

// Every per-variable notifier calls its own operation and no other.
class EveryVariableReactor : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  QxTestLog heard;
#define QX_HEADER_VAR_NOTIFIER(Name)                                                               \
  void on##Name##Changing(const QxDbDatabase*) override { heard.push_back(#Name " changing"); }     \
  void on##Name##Changed(const QxDbDatabase*) override { heard.push_back(#Name " changed"); }
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER
};

TEST(QxDbHeaderVarNotifiers, EachNotifierCallsOnlyItsOwnOperation)
{
  using Notify = void (QxDbDatabaseImpl::*)(QxDbDatabase*);
  struct Pair {
    const char* name;
    Notify changing;
    Notify changed;
  };
  static const Pair kPairs[] = {
#define QX_HEADER_VAR_NOTIFIER(Name) {#Name, &QxDbDatabaseImpl::notify##Name##Changing, &QxDbDatabaseImpl::notify##Name##Changed},
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER
  };
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EveryVariableReactor reactor;
  db->addReactor(&reactor);
  QxDbDatabaseImpl* impl = db->dbImpl();
  for (const Pair& pair : kPairs) {
    reactor.heard.clear();
    (impl->*pair.changing)(db.get());
    (impl->*pair.changed)(db.get());
    const std::string name = pair.name;
    EXPECT_EQ(reactor.heard, (QxTestLog{name + " changing", name + " changed"}));
  }
  EXPECT_EQ(sizeof(kPairs) / sizeof(kPairs[0]), 310u);
  db->removeReactor(&reactor);
}

TEST(QxDbHeaderVarNotifiers, ListKeepsTheVariableOrderWithoutTheUnannouncedOnes)
{
  std::vector<std::string> names;
#define QX_HEADER_VAR_NOTIFIER(Name) names.push_back(#Name);
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER
  ASSERT_EQ(names.size(), 310u);
  // Landmarks of the fixed order: the first, the last header variable, the
  // dimension block and the last.
  EXPECT_EQ(names[0], "ANGBASE");
  EXPECT_EQ(names[67], "TILEMODE");
  EXPECT_EQ(names[177], "3DDWFPREC");
  EXPECT_EQ(names[231], "CENTERMARKEXE");
  EXPECT_EQ(names[232], "DIMADEC");
  EXPECT_EQ(names[309], "DIMALTMZS");
  for (const char* absent : {"TDUCREATE", "UCSORG", "PUCSYDIR", "DWGCODEPAGE", "REQUIREDVERSIONS", "PSTYLEMODE"})
    EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
}

TEST(QxDbDatabaseReactors, ReactorOnTwoDatabasesHearsEachWithItsDatabase)
{
  QxTestLog log;
  LogReactor reactor("r", &log);
  QxSmartPtr<QxDbDatabase> first = QxDbDatabase::createObject();
  QxSmartPtr<QxDbDatabase> second = QxDbDatabase::createObject();
  first->addReactor(&reactor);
  second->addReactor(&reactor);
  second->dbImpl()->notifyANGBASEChanged(second.get());
  EXPECT_EQ(reactor.lastDatabase, second.get());
  first->dbImpl()->notifyHeaderVarChanging(first.get(), QxString(u"X"));
  EXPECT_EQ(reactor.lastDatabase, first.get());
  first.release();
  second.release();
  EXPECT_EQ(log, (QxTestLog{"r ANGBASE changed", "r changing X", "r destroying", "r destroying"}));
}

TEST(QxDbDatabaseReactors, DetachingAnUnknownReactorChangesNothing)
{
  QxTestLog log;
  LogReactor a("a", &log);
  LogReactor b("b", &log);
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  db->removeReactor(&a);
  db->addReactor(&a);
  db->removeReactor(&b);
  db->dbImpl()->notifyANGBASEChanging(db.get());
  EXPECT_EQ(log, (QxTestLog{"a ANGBASE changing"}));
  db->removeReactor(&a);
}

TEST(QxDbDatabaseReactors, ReactorWithoutOverridesIgnoresEverything)
{
  QxStaticRxObject<QxDbDatabaseReactor> silent;
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  db->addReactor(&silent);
  db->dbImpl()->notifyHeaderVarChanging(db.get(), QxString(u"ANGBASE"));
  db->dbImpl()->notify3DDWFPRECChanged(db.get());
  db->removeReactor(&silent);
}

// ---- with the DWG core module started -------------------------------------

using StartedCoreTest = VoStartedCoreTest;

TEST_F(StartedCoreTest, ReactorsReportTheDatabaseReactorClass)
{
  QxStaticRxObject<QxDbDatabaseReactor> reactor;
  ASSERT_NE(QxDbDatabaseReactor::desc(), nullptr);
  EXPECT_EQ(reactor.classDescriptor(), QxDbDatabaseReactor::desc());
  EXPECT_EQ(narrow(QxDbDatabaseReactor::desc()->name()), "QxDbDatabaseReactor");
  EXPECT_EQ(QxDbDatabaseReactor::desc()->parent(), QxRxObject::desc());
  EXPECT_EQ(narrow(QxDbAnnotationScaleReactor::desc()->name()), "QxDbAnnotationScaleReactor");
}

// An editor reactor logging its header-variable notifications.
class EditorLog : public QxEditorReactor {
public:
  explicit EditorLog(QxTestLog* log) : log_(log) {}
  void sysVarWillChange(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("editor changing " + narrow(name));
  }
  void sysVarChanged(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("editor changed " + narrow(name));
  }

private:
  QxTestLog* log_;
};

TEST_F(StartedCoreTest, EditorHalfReachesTheEditorReactors)
{
  QxTestLog log;
  QxSmartPtr<QxEditorReactor> editor = QxRxObjectImpl<EditorLog, QxEditorReactor>::createObject(&log);
  QxSmartPtr<QxRxEventImpl> service = qxRxEventImpl();
  service->addReactor(editor.get());
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  qxDbAnnounceHeaderVarToEditors(db.get(), QxString(u"ANGBASE"), false);
  qxDbAnnounceHeaderVarToEditors(db.get(), QxString(u"ANGBASE"), true);
  EXPECT_EQ(log, (QxTestLog{"editor changing ANGBASE", "editor changed ANGBASE"}));
  service->removeReactor(editor.get());
}

TEST_F(StartedCoreTest, EditorHalfRefusesAServiceOfAnotherClass)
{
  // A plain event interface object under "QxRxEvent": found, but no
  // implementation of the service.
  class OtherEvent : public QxRxEvent {
  public:
    void addReactor(QxRxEventReactor*) override {}
    void removeReactor(QxRxEventReactor*) override {}
  };
  QxRxObjectPtr other = QxRxObjectImpl<OtherEvent, QxRxObject>::createObject();
  qxSystemRegistry()->putAt(QxString(kQxRxEventKey), other.get());
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_EQ(voThrownCode([&] { qxDbAnnounceHeaderVarToEditors(db.get(), QxString(u"ANGBASE"), false); }),
            eNotThatKindOfClass);
  // No service at all: nothing happens.
  qxSystemRegistry()->remove(QxString(kQxRxEventKey));
  qxDbAnnounceHeaderVarToEditors(db.get(), QxString(u"ANGBASE"), true);
}

// ---- annotation-scale broadcast ------------------------------------------

class ScaleLog : public QxStaticRxObject<QxDbAnnotationScaleReactor> {
public:
  ScaleLog(std::string who, QxTestLog* log) : who_(std::move(who)), log_(log) {}
  std::function<void()> action;
  void onAnnotationScaleChanged(QxDbDatabase*, QxDbViewport* viewport, QxDbAnnotationScale*,
                                bool noPreviousScale) override
  {
    log_->push_back(who_ + (viewport ? " viewport" : " database") + (noPreviousScale ? " first" : " again"));
    if (action)
      action();
  }

private:
  std::string who_;
  QxTestLog* log_;
};

TEST_F(StartedCoreTest, ScaleManagerLivesWhileTheModuleRuns)
{
  QxDbAnnotationScaleReactorMgr* manager = qxDbAnnotationScaleReactorMgr();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->reactors().isEmpty());
  // The broadcast of an empty list calls nothing and copies nothing.
  manager->notifyAnnotationScaleChanged(nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(manager->reactors().isEmpty());
  while (qxRuntimeRoot())
    qxUninitializeRuntime();
  EXPECT_EQ(qxDbAnnotationScaleReactorMgr(), nullptr);
}

TEST_F(StartedCoreTest, ScaleBroadcastFollowsTheSnapshotRules)
{
  QxDbAnnotationScaleReactorMgr* manager = qxDbAnnotationScaleReactorMgr();
  ASSERT_NE(manager, nullptr);
  QxTestLog log;
  ScaleLog a("a", &log);
  ScaleLog b("b", &log);
  ScaleLog c("c", &log);
  manager->addReactor(&a);
  manager->addReactor(&b);
  manager->addReactor(&a);
  // a's first call detaches b and attaches c.
  a.action = [&] {
    manager->removeReactor(&b);
    manager->addReactor(&c);
    a.action = nullptr;
  };
  auto* viewport = reinterpret_cast<QxDbViewport*>(&log);
  manager->notifyAnnotationScaleChanged(nullptr, viewport, nullptr, true);
  EXPECT_EQ(log, (QxTestLog{"a viewport first", "a viewport first"}));
  log.clear();
  manager->notifyAnnotationScaleChanged(nullptr, nullptr, nullptr, false);
  EXPECT_EQ(log, (QxTestLog{"a database again", "a database again", "c database again"}));
  manager->removeReactor(&a);
  manager->removeReactor(&a);
  manager->removeReactor(&c);
  EXPECT_TRUE(manager->reactors().isEmpty());
}

TEST_F(StartedCoreTest, ScaleBroadcastSwallowsKitErrorsOnly)
{
  QxDbAnnotationScaleReactorMgr* manager = qxDbAnnotationScaleReactorMgr();
  QxTestLog log;
  ScaleLog a("a", &log);
  ScaleLog b("b", &log);
  manager->addReactor(&a);
  manager->addReactor(&b);
  a.action = [] { throw QxError(eInvalidInput); };
  manager->notifyAnnotationScaleChanged(nullptr, nullptr, nullptr, false);
  EXPECT_EQ(log, (QxTestLog{"a database again"}));
  log.clear();
  a.action = [] { throw std::runtime_error("not a kit error"); };
  EXPECT_THROW(manager->notifyAnnotationScaleChanged(nullptr, nullptr, nullptr, false), std::runtime_error);
  EXPECT_EQ(log, (QxTestLog{"a database again"}));
  manager->removeReactor(&a);
  manager->removeReactor(&b);
}

} // namespace
