// Transactions of a drawing database and its undo steps: nested
// transactions with their queue of changed objects, the transaction
// reactors, the flusher of transaction graphics, undo groups and marks,
// undo and redo.
#include "dwg/core/QxDbTransactionReactor.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDbUndoSuspension.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <exception>

// ---- transaction reactor class ------------------------------------------------

QX_DEFINE_RX_MEMBERS(QxDbTransactionReactor, QxRxObject)

QxDbTransactionReactor::~QxDbTransactionReactor() = default;
void QxDbTransactionReactor::onBeginning(QxDbDatabase*) {}
void QxDbTransactionReactor::onBegun(QxDbDatabase*) {}
void QxDbTransactionReactor::onCommitting(QxDbDatabase*) {}
void QxDbTransactionReactor::onCommitted(QxDbDatabase*) {}
void QxDbTransactionReactor::onRollingBack(QxDbDatabase*) {}
void QxDbTransactionReactor::onRolledBack(QxDbDatabase*) {}
void QxDbTransactionReactor::onOutermostCommit(QxDbDatabase*) {}
void QxDbTransactionReactor::objectIdsSwapped(const QxDbObject*, const QxDbObject*, QxDbDatabase*) {}

void qxDbTransactionReactorRegister() { QxDbTransactionReactor::rxInit(); }
void qxDbTransactionReactorUnregister() { QxDbTransactionReactor::rxUninit(); }

// ---- the flusher of transaction graphics ----------------------------------------

// Collects the objects opened for modify while a transaction runs, so that
// their pending open notifications can be run on request.
class QxTransChangesFlusher : public QxDbDatabaseReactor {
public:
  explicit QxTransChangesFlusher(QxDbDatabase* database) : database_(database) {}

  void onObjectOpenedForChange(const QxDbDatabase*, const QxDbObject* object) override
  {
    queue.push_front(const_cast<QxDbObject*>(object));
  }
  void onDatabaseDestroying(const QxDbDatabase*) override
  {
    database_->removeReactor(this);
    database_->dbImpl()->changesFlusher = nullptr;
    delete this;
  }

  std::deque<QxDbObject*> queue; // no references held

private:
  QxDbDatabase* database_;
};

namespace {

// Notifies a snapshot of the transaction reactors, skipping those removed
// meanwhile.
template <class Call> void notifyTransactionReactors(QxDbDatabase* database, Call call)
{
  QxDbDatabaseImpl* d = database->dbImpl();
  const std::vector<QxDbTransactionReactor*> snapshot = d->transactionReactors;
  for (QxDbTransactionReactor* reactor : snapshot) {
    const auto& live = d->transactionReactors;
    if (std::find(live.begin(), live.end(), reactor) != live.end())
      call(reactor);
  }
}

} // namespace

void qxDbNotifyObjectIdsSwapped(QxDbDatabase* database, const QxDbObject* object, const QxDbObject* otherObject)
{
  notifyTransactionReactors(database, [&](QxDbTransactionReactor* r) { r->objectIdsSwapped(object, otherObject, database); });
}

namespace {

void deleteFlusher(QxDbDatabase* database)
{
  QxDbDatabaseImpl* d = database->dbImpl();
  if (QxTransChangesFlusher* flusher = d->changesFlusher) {
    d->changesFlusher = nullptr;
    database->removeReactor(flusher);
    delete flusher;
  }
}

// Lowers an object's marks to level `level`; true when its transaction
// mark was already at or below it.
bool lowerMarks(QxDbDatabaseImpl* d, QxDbObject* object, std::int32_t level)
{
  QxDbObjectImpl* impl = object->impl();
  bool wasLower = true;
  if (static_cast<std::int32_t>(impl->transactionEpoch()) > level) {
    impl->setTransactionEpoch(static_cast<std::uint32_t>(level));
    wasLower = false;
  }
  if (static_cast<std::int32_t>(impl->undoEpoch()) > level) {
    if (d->undoRecorder && qxPartialUndoEnabled())
      d->undoRecorder->writePendingDifference(object);
    impl->setUndoEpoch(static_cast<std::uint32_t>(level));
  }
  return wasLower;
}

// Releases the queue from its oldest entry; objects still held elsewhere
// stay open for write.
void drainQueue(QxDbDatabase* database, bool lower)
{
  QxDbDatabaseImpl* d = database->dbImpl();
  while (!d->transactionQueue.empty()) {
    QxDbObject* object = d->transactionQueue.back();
    d->transactionQueue.pop_back();
    QxDbObjectImpl* impl = object->impl();
    if (impl->stub() && impl->hasFlag(kQxObjQueued)) {
      if (lower)
        lowerMarks(d, object, 0);
      if (impl->references() >= 3 && impl->hasFlag(kQxObjOpen))
        impl->setFlag(kQxObjOpenForWrite, true);
    }
    impl->setFlag(kQxObjQueued, false);
    object->releaseReference();
  }
  deleteFlusher(database);
}

} // namespace

void qxDbReleaseTransactions(QxDbDatabase* database)
{
  QxDbDatabaseImpl* d = database->dbImpl();
  while (!d->transactionQueue.empty()) {
    QxDbObject* object = d->transactionQueue.back();
    d->transactionQueue.pop_back();
    object->impl()->setFlag(kQxObjQueued, false);
    object->releaseReference();
  }
  deleteFlusher(database);
  d->undoRecorder = nullptr;
}

// ---- transactions ------------------------------------------------------------

void QxDbDatabase::beginTransaction()
{
  QxDbDatabaseImpl* d = dbImpl_;
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onBeginning(this); });
  ++d->transactionDepth;
  if (d->undoEnabled()) {
    if (!d->undoRecorder)
      d->undoRecorder = qxCreateUndoRecorder(this);
    d->undoRecorder->startMark(d->transactionDepth);
  }
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onBegun(this); });
}

void QxDbDatabase::commitTransaction()
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth <= 0)
    return;
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onCommitting(this); });
  if (d->transactionDepth == 1) {
    notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onOutermostCommit(this); });
    d->transactionEnded = true;
    drainQueue(this, true);
  } else {
    const std::int32_t level = d->transactionDepth - 1;
    for (QxDbObject* object : d->transactionQueue) {
      if (!object->impl()->stub())
        continue;
      if (lowerMarks(d, object, level))
        break;
    }
  }
  --d->transactionDepth;
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onCommitted(this); });
}

void QxDbDatabase::rollbackTransaction()
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth <= 0)
    return;
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onRollingBack(this); });
  std::exception_ptr failure;
  if (!d->transactionQueue.empty()) {
    if (d->undoEnabled() && d->undoRecorder) {
      const QxDbUndoFilerPtr recorder = d->undoRecorder;
      QxDbUndoSuspension quiet(d);
      try {
        recorder->playBack(d->transactionDepth);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // The level ends even when its playback failed.
    if (d->transactionDepth == 1) {
      d->transactionEnded = true;
      drainQueue(this, false);
    }
  }
  --d->transactionDepth;
  notifyTransactionReactors(this, [this](QxDbTransactionReactor* r) { r->onRolledBack(this); });
  if (failure)
    std::rethrow_exception(failure);
}

bool QxDbDatabase::flushTransactionGraphics()
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth <= 0)
    return false;
  if (!d->changesFlusher) {
    auto* flusher = new QxTransChangesFlusher(this);
    d->changesFlusher = flusher;
    addReactor(flusher);
    flusher->queue.assign(d->transactionQueue.begin(), d->transactionQueue.end());
  }
  std::deque<QxDbObject*>& queue = d->changesFlusher->queue;
  while (!queue.empty()) {
    QxDbObject* object = queue.back();
    queue.pop_back();
    QxDbObjectImpl* impl = object->requireOpenForRead();
    if (impl->hasFlag(kQxObjModified | kQxObjGraphicsModified))
      impl->setFlag(kQxObjOpenForWrite, true);
  }
  return true;
}

std::int32_t QxDbDatabase::transactionDepth() const { return dbImpl_->transactionDepth; }

void QxDbDatabase::attachTransactionReactor(QxDbTransactionReactor* reactor)
{
  dbImpl_->transactionReactors.push_back(reactor);
}

void QxDbDatabase::detachTransactionReactor(QxDbTransactionReactor* reactor)
{
  auto& list = dbImpl_->transactionReactors;
  auto found = std::find(list.begin(), list.end(), reactor);
  if (found != list.end())
    list.erase(found);
}

void qxApplyDatabaseModeBit(const QxDbModeBitRequest& request)
{
  if (!request.database)
    throw QxError(eNoDatabase);
  QxDbDatabaseImpl* d = request.database->dbImpl();
  if (((d->undoFlags & kQxDbUndoModeBit) != 0) == request.on)
    return;
  request.database->flushTransactionGraphics();
  if (request.on)
    d->undoFlags |= kQxDbUndoModeBit;
  else
    d->undoFlags &= ~kQxDbUndoModeBit;
}

// ---- undo steps ----------------------------------------------------------------

QxDbUndoFiler* QxDbDatabase::undoRecorderFor(bool create)
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (!d->undoEnabled())
    return nullptr;
  if (!d->undoRecorder && create)
    d->undoRecorder = qxCreateUndoRecorder(this);
  return d->undoRecorder.get();
}

void QxDbDatabase::openUndoStep()
{
  if (dbImpl_->transactionDepth > 0)
    return;
  if (QxDbUndoFiler* recorder = undoRecorderFor(true))
    recorder->startMark(0);
}

namespace {

// Records the database itself for a partial record and answers the
// recorder that takes the record's contents, or null.
QxDbUndoFiler* startDatabaseRecord(QxDbDatabase* database, std::int16_t code)
{
  database->requireOpenForWrite(false, true);
  return qxDbStartDatabaseUndoRecord(database, code);
}

} // namespace

void QxDbDatabase::markUndoGroup(bool begin)
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth > 0 && !(d->undoFlags & kQxDbUndoPlayback))
    return;
  if (begin && (d->undoFlags & kQxDbUndoGroupOpen))
    markUndoGroup(false);
  openUndoStep();
  if (startDatabaseRecord(this, begin ? kQxDbUndoGroupBegin : kQxDbUndoGroupEnd)) {
    if (begin)
      d->undoFlags |= kQxDbUndoGroupOpen;
    else
      d->undoFlags &= ~kQxDbUndoGroupOpen;
  }
}

void QxDbDatabase::placeUndoMark()
{
  openUndoStep();
  startDatabaseRecord(this, kQxDbUndoMarkPlaced);
}

bool QxDbDatabase::canUndo() const
{
  const QxDbDatabaseImpl* d = dbImpl_;
  return d->undoEnabled() && d->undoRecorder && d->undoRecorder->hasRecords();
}

std::int32_t QxDbDatabase::undoMarkCount() const
{
  const QxDbDatabaseImpl* d = dbImpl_;
  if (!d->undoEnabled() || !d->undoRecorder)
    return 0;
  return d->undoRecorder->countUndoSteps() + (d->undoRecorder->hasRecords() ? 1 : 0);
}

void QxDbDatabase::setPlaybackFlag(bool on)
{
  if (on)
    dbImpl_->undoFlags |= kQxDbUndoPlayback;
  else
    dbImpl_->undoFlags &= ~kQxDbUndoPlayback;
}

void QxDbDatabase::undoStep()
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth > 0 || !d->undoEnabled() || !d->undoRecorder)
    return;
  const QxDbUndoFilerPtr recorder = d->undoRecorder;
  if (!recorder->hasRecords())
    return;
  // What the playback changes is recorded in the redo recorder, which
  // records for the time of the undo.
  const QxDbUndoFilerPtr redo(recorder->redoRecorder(true));
  if (!redo)
    return;
  d->undoRecorder = redo;
  setPlaybackFlag(true);
  try {
    openUndoStep();
    beginTransaction();
    recorder->playBack(0);
    commitTransaction();
  } catch (...) {
    if (d->transactionDepth > 0)
      rollbackTransaction();
    setPlaybackFlag(false);
    d->undoRecorder = recorder;
    throw;
  }
  setPlaybackFlag(false);
  d->undoRecorder = recorder;
  recorder->setRedoRecorder(redo.get());
}

void QxDbDatabase::redoStep()
{
  QxDbDatabaseImpl* d = dbImpl_;
  if (d->transactionDepth > 0)
    return;
  const QxDbUndoFilerPtr recorder = d->undoRecorder;
  const QxDbUndoFilerPtr redo(recorder ? recorder->redoRecorder(false) : nullptr);
  if (!redo || !redo->hasRecords())
    throw QxError(eUndoOperationNotAvailable);
  // The redo is recorded in the undo recorder, so that it can be undone.
  setPlaybackFlag(true);
  try {
    openUndoStep();
    redo->playBack(0);
  } catch (...) {
    setPlaybackFlag(false);
    throw;
  }
  setPlaybackFlag(false);
}
