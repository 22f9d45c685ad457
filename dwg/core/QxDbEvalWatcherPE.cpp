#include "dwg/core/QxDbEvalWatcherPE.h"

#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbEvalWatcherPE, QxRxObject)

namespace {

// The query hands over a reference.
QxSmartPtr<QxDbEvalWatcherPE> watcherProtocol(QxDbObject* watcher)
{
  if (!watcher || !QxDbEvalWatcherPE::desc())
    return QxSmartPtr<QxDbEvalWatcherPE>();
  return QxSmartPtr<QxDbEvalWatcherPE>(
      static_cast<QxDbEvalWatcherPE*>(watcher->queryProtocol(QxDbEvalWatcherPE::desc())), kQxAttach);
}

} // namespace

void qxNotifyEvalWatcherModified(QxDbObject* watcher, const QxDbObject* changed)
{
  if (QxSmartPtr<QxDbEvalWatcherPE> protocol = watcherProtocol(watcher))
    protocol->watchedObjectModified(watcher, changed);
}

void qxNotifyEvalWatcherErased(QxDbObject* watcher, bool value)
{
  if (QxSmartPtr<QxDbEvalWatcherPE> protocol = watcherProtocol(watcher))
    protocol->watchedObjectErased(watcher, value);
}
