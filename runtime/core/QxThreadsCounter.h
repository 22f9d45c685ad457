// The process-wide count of running kit threads, the reactors that hear
// about worker threads, and the routing of actions to the main thread.
// While the count is 1 much of the kit takes no locks.
#pragma once

#include <atomic>
#include <cstdint>

// Hears when worker threads are announced, started, stopped and withdrawn.
// Not a kit object: it counts its own references.
class ThreadsCounterReactor {
public:
  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual void increase(std::uint32_t count, const std::uint32_t* threadIds, std::uint32_t attributes);
  virtual void decrease(std::uint32_t count, const std::uint32_t* threadIds, std::uint32_t attributes);
  virtual void startThreadFunc(std::uint32_t threadId, std::uint32_t attributes);
  virtual void stopThreadFunc(std::uint32_t threadId, std::uint32_t attributes);
  virtual ~ThreadsCounterReactor();
};

using QxMainThreadFunc = void (*)(void* argument);
// Installed by a multi-threaded regeneration: runs `func` on the main thread.
using QxMainThreadHook = void (*)(QxMainThreadFunc func, void* argument);

// An object that runs a function on the main thread.
class QxMainThreadExecutor {
public:
  virtual void execute(QxMainThreadFunc func, void* argument) = 0;

protected:
  ~QxMainThreadExecutor() = default;
};

class QxThreadsCounter {
public:
  QxThreadsCounter();
  ~QxThreadsCounter();
  QxThreadsCounter(const QxThreadsCounter&) = delete;
  QxThreadsCounter& operator=(const QxThreadsCounter&) = delete;

  // 1 while only the main thread runs.
  std::int32_t count() const { return count_.fetch_add(0); }
  void raiseCount() { count_.fetch_add(1); }
  void lowerCount() { count_.fetch_sub(1); }
  bool multiThreaded() const { return count() > 1; }

  void setMainThreadHook(QxMainThreadHook hook) { hook_ = hook; }
  void setMainThreadExecutor(QxMainThreadExecutor* executor) { executor_ = executor; }

  // False when the reactor is already attached; otherwise appends it and
  // takes a reference.
  bool addReactor(ThreadsCounterReactor* reactor);
  // False when the reactor is not attached; otherwise drops it and its
  // reference.
  bool removeReactor(ThreadsCounterReactor* reactor);

  // Announces worker threads with their attributes.
  void increase(std::uint32_t count, const std::uint32_t* threadIds, std::uint32_t attributes);
  // Withdraws worker threads; throws 417 when none was ever announced.
  void decrease(std::uint32_t count, const std::uint32_t* threadIds);
  // Called on a worker thread when it starts and stops its work.
  void startThread();
  void stopThread();
  // Frees the table of thread attributes.
  void clearThreadAttributes();

  // Runs `func` on the main thread: here when alone and `runHereWhenAlone`
  // (false returned), else through the executor or the hook (true), else
  // here when `runHereWhenAlone` (false).
  bool executeMainThreadAction(QxMainThreadFunc func, void* argument, bool runHereWhenAlone);

private:
  struct State;
  mutable std::atomic<std::int32_t> count_{1};
  QxMainThreadHook hook_ = nullptr;
  QxMainThreadExecutor* executor_ = nullptr;
  State* state_;
};

// The process-wide counter.
QxThreadsCounter& qxThreadCountCell();

// True while more than one kit thread runs.
inline bool qxMultiThreaded()
{
  return qxThreadCountCell().multiThreaded();
}
