#include "runtime/core/QxThreadsCounter.h"

#include "platform/QxPlatformThread.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"

#include <map>
#include <memory>
#include <utility>

void ThreadsCounterReactor::increase(std::uint32_t, const std::uint32_t*, std::uint32_t) {}
void ThreadsCounterReactor::decrease(std::uint32_t, const std::uint32_t*, std::uint32_t) {}
void ThreadsCounterReactor::startThreadFunc(std::uint32_t, std::uint32_t) {}
void ThreadsCounterReactor::stopThreadFunc(std::uint32_t, std::uint32_t) {}
ThreadsCounterReactor::~ThreadsCounterReactor() = default;

namespace {

// A counted hold on a reactor, for the snapshot taken before notifying.
class ReactorRef {
public:
  ReactorRef() = default;
  explicit ReactorRef(ThreadsCounterReactor* r) : reactor_(r)
  {
    if (reactor_)
      reactor_->addRef();
  }
  ReactorRef(const ReactorRef& o) : ReactorRef(o.reactor_) {}
  ReactorRef& operator=(const ReactorRef& o)
  {
    ReactorRef copy(o);
    std::swap(reactor_, copy.reactor_);
    return *this;
  }
  ~ReactorRef()
  {
    if (reactor_)
      reactor_->release();
  }
  ThreadsCounterReactor* get() const { return reactor_; }

private:
  ThreadsCounterReactor* reactor_ = nullptr;
};

struct ReactorNode {
  ThreadsCounterReactor* reactor;
  ReactorNode* next;
};

} // namespace

struct QxThreadsCounter::State {
  qxplatform::RecursiveMutex lock;
  ReactorNode* reactors = nullptr;
  std::unique_ptr<std::map<std::uint32_t, std::uint32_t>> attributes;

  // Copies the reactor list; called under the lock.
  QxArray<ReactorRef> snapshot() const
  {
    QxArray<ReactorRef> copy;
    for (const ReactorNode* n = reactors; n; n = n->next)
      copy.append(ReactorRef(n->reactor));
    return copy;
  }

  // A reactor of a snapshot is called only while it is still attached.
  bool attached(const ThreadsCounterReactor* reactor)
  {
    qxplatform::RecursiveLock hold(lock);
    for (const ReactorNode* n = reactors; n; n = n->next) {
      if (n->reactor == reactor)
        return true;
    }
    return false;
  }

  // Notifies the reactors that the calling worker thread starts or stops.
  void notifyCurrentThread(bool starting)
  {
    QxArray<ReactorRef> copy;
    const std::uint32_t id = qxplatform::currentThreadId();
    std::uint32_t found = 0;
    {
      qxplatform::RecursiveLock hold(lock);
      if (!reactors)
        return;
      if (!attributes)
        throw QxError(eNullPtr);
      auto it = attributes->find(id);
      if (it != attributes->end())
        found = it->second;
      copy = snapshot();
    }
    for (const ReactorRef& r : std::as_const(copy)) {
      if (!attached(r.get()))
        continue;
      if (starting)
        r.get()->startThreadFunc(id, found);
      else
        r.get()->stopThreadFunc(id, found);
    }
  }
};

QxThreadsCounter::QxThreadsCounter() : state_(new State) {}

QxThreadsCounter::~QxThreadsCounter()
{
  while (ReactorNode* n = state_->reactors) {
    state_->reactors = n->next;
    n->reactor->release();
    delete n;
  }
  delete state_;
}

bool QxThreadsCounter::addReactor(ThreadsCounterReactor* reactor)
{
  qxplatform::RecursiveLock hold(state_->lock);
  ReactorNode** link = &state_->reactors;
  for (; *link; link = &(*link)->next) {
    if ((*link)->reactor == reactor)
      return false;
  }
  *link = new ReactorNode{reactor, nullptr};
  reactor->addRef();
  return true;
}

bool QxThreadsCounter::removeReactor(ThreadsCounterReactor* reactor)
{
  ReactorNode* found = nullptr;
  {
    qxplatform::RecursiveLock hold(state_->lock);
    for (ReactorNode** link = &state_->reactors; *link; link = &(*link)->next) {
      if ((*link)->reactor == reactor) {
        found = *link;
        *link = found->next;
        break;
      }
    }
  }
  if (!found)
    return false;
  found->reactor->release();
  delete found;
  return true;
}

void QxThreadsCounter::increase(std::uint32_t count, const std::uint32_t* threadIds, std::uint32_t attributes)
{
  QxArray<ReactorRef> reactors;
  {
    qxplatform::RecursiveLock hold(state_->lock);
    if (count > 0 && !state_->attributes)
      state_->attributes = std::make_unique<std::map<std::uint32_t, std::uint32_t>>();
    for (std::uint32_t i = 0; i < count; ++i)
      (*state_->attributes)[threadIds[i]] = attributes;
    reactors = state_->snapshot();
  }
  for (const ReactorRef& r : std::as_const(reactors)) {
    if (state_->attached(r.get()))
      r.get()->increase(count, threadIds, attributes);
  }
}

void QxThreadsCounter::decrease(std::uint32_t count, const std::uint32_t* threadIds)
{
  QxArray<ReactorRef> reactors;
  std::uint32_t attributes = 0;
  {
    qxplatform::RecursiveLock hold(state_->lock);
    if (count > 0 && !state_->attributes)
      throw QxError(eNullPtr);
    for (std::uint32_t i = 0; i < count; ++i) {
      auto it = state_->attributes->find(threadIds[i]);
      if (it != state_->attributes->end()) {
        attributes = it->second;
        state_->attributes->erase(it);
      }
    }
    reactors = state_->snapshot();
  }
  for (const ReactorRef& r : std::as_const(reactors)) {
    if (state_->attached(r.get()))
      r.get()->decrease(count, threadIds, attributes);
  }
}

void QxThreadsCounter::startThread()
{
  state_->notifyCurrentThread(true);
}

void QxThreadsCounter::stopThread()
{
  state_->notifyCurrentThread(false);
}

void QxThreadsCounter::clearThreadAttributes()
{
  qxplatform::RecursiveLock hold(state_->lock);
  state_->attributes.reset();
}

bool QxThreadsCounter::executeMainThreadAction(QxMainThreadFunc func, void* argument, bool runHereWhenAlone)
{
  if (runHereWhenAlone && count() <= 1) {
    func(argument);
    return false;
  }
  if (executor_) {
    executor_->execute(func, argument);
    return true;
  }
  if (hook_) {
    hook_(func, argument);
    return true;
  }
  if (runHereWhenAlone)
    func(argument);
  return false;
}

QxThreadsCounter& qxThreadCountCell()
{
  static QxThreadsCounter counter;
  return counter;
}
