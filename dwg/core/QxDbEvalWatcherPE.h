// The protocol extension of objects that watch others (dimensions,
// leaders, tables, break data): what they do when a watched object
// changes or goes. The watchers' own classes attach it.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbObject;

class QxDbEvalWatcherPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbEvalWatcherPE);

public:
  virtual void watchedObjectModified(QxDbObject* watcher, const QxDbObject* changed) = 0;
  // `value` is what the erase notification handed on.
  virtual void watchedObjectErased(QxDbObject* watcher, bool value) = 0;
};

// Hand a change of a watched object on to the watcher's protocol
// extension; nothing for a watcher without one.
void qxNotifyEvalWatcherModified(QxDbObject* watcher, const QxDbObject* changed);
void qxNotifyEvalWatcherErased(QxDbObject* watcher, bool value);
