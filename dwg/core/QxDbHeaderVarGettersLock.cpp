// The lock that makes ANNOTATIVEDWG read-only by name. The registry entry
// is shared by every database of the process, so the variable stays
// read-only by name while any database holds a lock; the entry's setter is
// put back when the last locked database lets go.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"

#include <mutex>

namespace {

struct AnnotativeDwgLockState {
  std::mutex mutex;
  // Databases holding at least one lock.
  int lockedDatabases = 0;
  // The setter taken out of the entry by the first lock.
  QxSysVarSetFn savedSetter = nullptr;
};

AnnotativeDwgLockState& lockState()
{
  static AnnotativeDwgLockState state;
  return state;
}

const QxString& entryName()
{
  static const QxString name(u"ANNOTATIVEDWG");
  return name;
}

} // namespace

void QxDbDatabaseImpl::lockAnnotativeDwg()
{
  if (annotativeDwgLocks++ != 0)
    return;
  AnnotativeDwgLockState& state = lockState();
  std::lock_guard<std::mutex> hold(state.mutex);
  if (state.lockedDatabases++ != 0)
    return;
  if (QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(entryName())) {
    state.savedSetter = entry->setter;
    entry->setter = nullptr;
  }
}

void QxDbDatabaseImpl::unlockAnnotativeDwg()
{
  if (annotativeDwgLocks <= 0)
    return;
  if (--annotativeDwgLocks != 0)
    return;
  header.m_ANNOTATIVEDWG = 0;
  AnnotativeDwgLockState& state = lockState();
  std::lock_guard<std::mutex> hold(state.mutex);
  if (state.lockedDatabases <= 0 || --state.lockedDatabases != 0)
    return;
  if (QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(entryName())) {
    if (!entry->setter)
      entry->setter = state.savedSetter;
  }
  state.savedSetter = nullptr;
}
