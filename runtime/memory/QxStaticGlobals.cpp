#include "runtime/memory/QxStaticGlobals.h"

#include "runtime/text/QxString.h"

#include <cstdlib>
#include <new>

constinit const QxLiteralString kQxEmptyString{u""};

int qxRegisterExit(QxExitRoutine routine)
{
  if (!routine)
    return -1;
  return std::atexit(routine) == 0 ? 0 : 1;
}

namespace {

// The per-thread list lives in the thread's own storage; its destructor runs
// the list when the thread ends, and for the main thread at process end,
// before the exit list.
thread_local QxThreadExitList t_exitList;

} // namespace

int qxRegisterThreadExit(QxExitRoutine routine)
{
  return t_exitList.append(routine);
}

QxThreadExitList::~QxThreadExitList()
{
  run();
}

int QxThreadExitList::append(QxExitRoutine routine)
{
  if (!routine)
    return -1;
  if (head_->used == kBlockSize) {
    Block* block = new (std::nothrow) Block{head_, 0, {}};
    if (!block)
      return -1;
    head_ = block;
  }
  head_->routines[head_->used++] = routine;
  return 0;
}

void QxThreadExitList::run()
{
  for (;;) {
    if (head_->used > 0) {
      // Take the routine off first: a routine that registers another one
      // finds a free slot and its newcomer runs next.
      QxExitRoutine routine = head_->routines[--head_->used];
      routine();
      continue;
    }
    if (head_ == &first_)
      return;
    Block* spent = head_;
    head_ = spent->next;
    delete spent;
  }
}

int QxThreadExitList::blockCount() const
{
  int n = 0;
  for (const Block* b = head_; b; b = b->next)
    ++n;
  return n;
}

int QxThreadExitList::size() const
{
  int n = 0;
  for (const Block* b = head_; b; b = b->next)
    n += b->used;
  return n;
}
