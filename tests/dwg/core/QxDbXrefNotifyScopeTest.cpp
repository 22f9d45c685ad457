// The brackets of an external-reference resolution: every start is closed
// by exactly one end or abort, innermost first, also when an exception
// leaves the scopes; a veto ends the resolution.
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbXrefNotifyScope.h"
#include "dwg/core/QxEditor.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "tests/support/VoKitTestHelpers.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class BracketRecorder : public QxEditorReactor {
public:
  BracketRecorder(std::string who, Log* log) : who_(std::move(who)), log_(log) {}
  void xrefResolutionWillStart(QxDbDatabase*, bool* veto) override
  {
    note("resolve");
    if (vetoes)
      *veto = true;
  }
  void xrefResolutionEnded(QxDbDatabase*) override { note("resolveEnded"); }
  void xrefResolutionAborted(QxDbDatabase*) override { note("resolveAborted"); }
  void beginAttach(QxDbDatabase*, const QxString&, QxDbDatabase*) override { note("attach"); }
  void otherAttach(QxDbDatabase*, QxDbDatabase*) override { note("attachCompleting"); }
  void abortAttach(QxDbDatabase*) override { note("attachAborted"); }
  void endAttach(QxDbDatabase*) override { note("attachEnded"); }
  void beginDeepClone(QxDbDatabase*, QxDbIdMapping&) override
  {
    note("clone");
    if (onBeginClone)
      onBeginClone();
  }
  void abortDeepClone(QxDbIdMapping&) override
  {
    note("cloneAborted");
    if (throwsOnAbort)
      throw QxError(eOutOfMemory);
  }
  void endDeepClone(QxDbIdMapping&) override { note("cloneEnded"); }

  bool vetoes = false;
  bool throwsOnAbort = false;
  std::function<void()> onBeginClone;

private:
  void note(const char* what) { log_->push_back(who_.empty() ? what : who_ + ":" + what); }
  std::string who_;
  Log* log_;
};

// A plain event reactor: it hears the deep clone only.
class CloneListener : public QxRxEventReactor {
public:
  explicit CloneListener(Log* log) : log_(log) {}
  void beginDeepClone(QxDbDatabase*, QxDbIdMapping&) override { log_->push_back("plain:clone"); }
  void endDeepClone(QxDbIdMapping&) override { log_->push_back("plain:cloneEnded"); }

private:
  Log* log_;
};

class XrefScopeTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    service_ = qxRxEventImpl();
    ASSERT_TRUE(service_);
    recorder_ = QxRxObjectImpl<BracketRecorder>::createObject("", &log_);
    service_->addReactor(recorder_.get());
    db_ = QxDbDatabase::createObject();
    mapping_ = QxDbIdMapping::createObject();
  }
  void TearDown() override
  {
    mapping_ = nullptr;
    db_ = nullptr;
    service_->removeReactor(recorder_.get());
    recorder_ = nullptr;
    service_.release();
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  // One resolution whose work fails (throws) at `failAt`: 0 never, 1 in
  // the attach bracket, 2 in the deep clone.
  void resolve(int failAt)
  {
    QxXrefResolveScope resolution(db_.get());
    {
      QxXrefAttachScope attach(db_.get());
      attach.announceStart(QxString(u"ref.dwg"), db_.get());
      if (failAt == 1)
        throw QxError(eInvalidInput);
      {
        QxDeepCloneScope clone(db_.get(), *mapping_);
        if (failAt == 2)
          throw QxError(eInvalidInput);
        clone.complete();
      }
      attach.complete();
    }
    resolution.complete();
  }

  QxSmartPtr<QxRxSystemServices> services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxRxEventImpl> service_;
  QxSmartPtr<BracketRecorder> recorder_;
  QxSmartPtr<QxDbDatabase> db_;
  QxSmartPtr<QxDbIdMapping> mapping_;
  Log log_;
};

TEST_F(XrefScopeTest, EveryStartIsClosedInnermostFirst)
{
  struct Case {
    int failAt;
    Log expected;
  };
  const Case cases[] = {
      {0, {"resolve", "attach", "clone", "cloneEnded", "attachCompleting", "attachEnded", "resolveEnded"}},
      {2, {"resolve", "attach", "clone", "cloneAborted", "attachAborted", "resolveAborted"}},
      {1, {"resolve", "attach", "attachAborted", "resolveAborted"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    const int code = voThrownCode([&] { resolve(c.failAt); });
    EXPECT_EQ(code, c.failAt == 0 ? -1 : static_cast<int>(eInvalidInput)) << c.failAt;
    EXPECT_EQ(log_, c.expected) << c.failAt;
  }
}

TEST_F(XrefScopeTest, AFailingAbortAnnouncementDoesNotReplaceTheError)
{
  // The deep clone scope closes while the clone's error unwinds the stack;
  // its listener's own failure must neither end the process nor hide the
  // error, and the outer brackets still close.
  recorder_->throwsOnAbort = true;
  EXPECT_EQ(voThrownCode([&] { resolve(2); }), eInvalidInput);
  EXPECT_EQ(log_, (Log{"resolve", "attach", "clone", "cloneAborted", "attachAborted", "resolveAborted"}));
}

TEST_F(XrefScopeTest, AVetoEndsTheResolution)
{
  recorder_->vetoes = true;
  EXPECT_EQ(voThrownCode([&] { resolve(0); }), eVetoed);
  EXPECT_EQ(log_, (Log{"resolve", "resolveAborted"}));
}

TEST_F(XrefScopeTest, DeepCloneBracketsReachPlainReactorsAndSkipRemovedOnes)
{
  auto plain = QxRxObjectImpl<CloneListener, QxRxEventReactor>::createObject(&log_);
  auto second = QxRxObjectImpl<BracketRecorder>::createObject("second", &log_);
  service_->addReactor(plain.get());
  service_->addReactor(second.get());
  // The first reactor removes the second before its turn.
  recorder_->onBeginClone = [&] { service_->removeReactor(second.get()); };
  {
    QxDeepCloneScope clone(db_.get(), *mapping_);
    clone.complete();
  }
  EXPECT_EQ(log_, (Log{"clone", "plain:clone", "cloneEnded", "plain:cloneEnded"}));
  service_->removeReactor(plain.get());
}

} // namespace
