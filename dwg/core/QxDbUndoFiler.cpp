#include "dwg/core/QxDbUndoFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoObjFiler.h"
#include "dwg/core/QxDbUndoSuspension.h"
#include "dwg/core/QxDbRawStreamFiler.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

QxDbUndoFiler::~QxDbUndoFiler() = default;

namespace {

std::atomic<bool> g_partialUndo{false};

class QxDbUndoFilerImpl : public QxRawStreamFiler<QxDbUndoFiler> {
public:
  QxDbUndoFilerImpl() = default;

  // ---- filer ----
  QxDbFilerType filerType() const override { return kQxUndoFiler; }
  QxDbDatabase* database() const override { return database_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = kQxDbFilerDefaultMaintenance;
    return kQxDbFilerDefaultVersion;
  }

  // ---- recorder ----
  void writePointerValue(const void* value) override { writeAddress(value); }
  void* readPointerValue() override { return readAddress(); }
  void writeClassDescriptor(const QxRxClass* rxClass) override { writeAddress(rxClass); }
  QxRxClass* readClassDescriptor() override { return static_cast<QxRxClass*>(readAddress()); }

  // No undo controller is present: there is never a previous block.
  bool loadPreviousBlock() override { return false; }

  void attachDatabase(QxDbDatabase* database) override
  {
    stream_ = QxMemoryStream::create(kQxUndoStreamPageSize);
    database_ = database;
    writeInt32(-1);
    trailerSize_ = static_cast<std::int32_t>(stream_->tell());
    stream_->rewind();
  }

  void startMark(std::int32_t mark) override
  {
    if (mark == 0) {
      // Without an undo controller the previous step is discarded, and
      // with it the snapshots its records stood for.
      stream_->rewind();
      stream_->truncate();
      lastRecord_ = -1;
      redo_ = nullptr;
      snapshots_.clear();
    }
    writeObjectRecord(database_, false);
    writeClassDescriptor(QxDbDatabase::desc());
    writeInt16(0);
    currentMark_ = mark;
    writeInt32(mark);
    started_ = true;
  }

  bool hasRecords() const override { return started_; }

  void writeObjectRecord(const QxDbObject* object, bool hasData) override
  {
    const auto position = static_cast<std::int64_t>(stream_->tell());
    writeInt32(static_cast<std::int32_t>(lastRecord_));
    lastRecord_ = position;
    QxDbObjectImpl* impl = object->impl();
    writeSoftPointerId(impl->objectId());
    writeBool(hasData);
    if (!hasData)
      return;
    if (!qxPartialUndoEnabled()) {
      qxDbUndoFileOut(object, this);
      return;
    }
    const bool restoring = impl->hasFlag(kQxObjModifiedByUndo);
    const std::int8_t base = impl->hasFlag(kQxObjDifferenceWritten) && !restoring ? kQxUndoSetsDifferenceFlag : 0;
    if (impl->hasFlag(kQxObjKeptAsSnapshots)) {
      const std::int32_t level = impl->snapshotLevel();
      writeInt8(static_cast<std::int8_t>(base | kQxUndoSnapshotMarker));
      writeInt32(level);
      QxDbUndoObjFilerPtr snapshot = qxDbCaptureObject(object, database_);
      keepSnapshot(impl->objectId(), level, snapshot.get());
      return;
    }
    writeInt8(base);
    qxDbUndoFileOut(object, this);
    if (!restoring)
      impl->setFlag(kQxObjDifferenceWritten, false);
  }

  QxDbUndoFiler* redoRecorder(bool create) override
  {
    if (!redo_ && create && recordingAllowed() && hasRecords())
      redo_ = qxCreateUndoRecorder(database_);
    return redo_.get();
  }
  void setRedoRecorder(QxDbUndoFiler* recorder) override { redo_ = recorder; }
  bool recordingAllowed() const
  {
    const QxDbDatabaseImpl* impl = QxDbDatabaseImpl::of(database_);
    return impl && impl->undoEnabled();
  }

  std::int32_t currentMark() const override { return currentMark_; }
  void setCurrentMark(std::int32_t mark) override
  {
    currentMark_ = mark;
    if (mark == 0) {
      started_ = false;
      controllerTag_ = 0;
    }
  }
  std::int32_t countUndoSteps() const override { return controllerTag_ == 3 ? 1 : 0; }

  void playBack(std::int32_t mark) override;

  // ---- partial undo ----
  void writeDifferenceRecord(const QxDbObject* object, std::int32_t level, QxDbUndoObjFiler* snapshot) override
  {
    const auto position = static_cast<std::int64_t>(stream_->tell());
    writeInt32(static_cast<std::int32_t>(lastRecord_));
    lastRecord_ = position;
    QxDbObjectImpl* impl = object->impl();
    writeSoftPointerId(impl->objectId());
    writeBool(true);
    writeInt8(kQxUndoDifference);
    writeInt32(level);
    QxDbDiffAlgoFiler diff(snapshot, this);
    qxDbUndoFileOut(object, &diff);
    diff.finish();
    if (!impl->hasFlag(kQxObjModifiedByUndo))
      impl->setFlag(kQxObjDifferenceWritten, true);
  }

  void keepSnapshot(const QxDbObjectId& id, std::int32_t level, QxDbUndoObjFiler* snapshot) override
  {
    std::vector<Kept>& list = snapshots_[id];
    if (list.empty() || list.back().level < level)
      list.push_back(Kept{level, QxDbUndoObjFilerPtr(snapshot)});
  }

  void flushSnapshotAtDepth(std::int32_t depth, const QxDbObject* object) override
  {
    QxDbObjectImpl* impl = object->impl();
    const QxDbObjectId id = impl->objectId();
    auto found = snapshots_.find(id);
    if (found != snapshots_.end() && !found->second.empty() && found->second.back().level == depth) {
      QxDbUndoObjFilerPtr snapshot = found->second.back().snapshot;
      writeDifferenceRecord(object, depth, snapshot.get());
      found->second.pop_back();
      writeFullRecordOf(object);
      settleSnapshotLevel(impl, id);
      return;
    }
    if (impl->hasFlag(kQxObjDifferenceWritten))
      writeFullRecordOf(object);
  }

  void writePendingDifference(const QxDbObject* object) override
  {
    QxDbObjectImpl* impl = object->impl();
    const QxDbObjectId id = impl->objectId();
    auto found = snapshots_.find(id);
    if (found == snapshots_.end() || found->second.empty() || found->second.back().level != impl->snapshotLevel())
      return;
    QxDbUndoObjFilerPtr snapshot = found->second.back().snapshot;
    writeDifferenceRecord(object, impl->snapshotLevel(), snapshot.get());
    found->second.pop_back();
    settleSnapshotLevel(impl, id);
  }

  void flushAllSnapshots() override
  {
    std::map<QxDbObjectId, std::vector<Kept>> all;
    all.swap(snapshots_);
    for (auto& [id, list] : all) {
      QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
      if (!object)
        continue;
      for (auto it = list.rbegin(); it != list.rend(); ++it)
        writeDifferenceRecord(object.get(), it->level, it->snapshot.get());
    }
  }

  void swapSnapshots(const QxDbObjectId& first, const QxDbObjectId& second) override
  {
    Kept a = takeNewest(first);
    Kept b = takeNewest(second);
    if (b.snapshot)
      keepSnapshot(first, b.level, b.snapshot.get());
    if (a.snapshot)
      keepSnapshot(second, a.level, a.snapshot.get());
  }

  std::uint32_t snapshotCount(const QxDbObjectId& id) const override
  {
    auto found = snapshots_.find(id);
    return found == snapshots_.end() ? 0u : static_cast<std::uint32_t>(found->second.size());
  }

private:
  struct Kept {
    std::int32_t level = -1;
    QxDbUndoObjFilerPtr snapshot;
  };

  // A full record of an object recorded by snapshots.
  void writeFullRecordOf(const QxDbObject* object)
  {
    QxDbObjectImpl* impl = object->impl();
    const bool kept = impl->hasFlag(kQxObjKeptAsSnapshots);
    impl->setFlag(kQxObjKeptAsSnapshots, false);
    try {
      writeObjectRecord(object, true);
    } catch (...) {
      impl->setFlag(kQxObjKeptAsSnapshots, kept);
      throw;
    }
    impl->setFlag(kQxObjKeptAsSnapshots, kept);
  }

  void settleSnapshotLevel(QxDbObjectImpl* impl, const QxDbObjectId& id)
  {
    auto found = snapshots_.find(id);
    if (found == snapshots_.end() || found->second.empty()) {
      impl->setSnapshotLevel(-1);
      if (found != snapshots_.end())
        snapshots_.erase(found);
      return;
    }
    impl->setSnapshotLevel(found->second.back().level);
  }

  Kept takeNewest(const QxDbObjectId& id)
  {
    Kept kept;
    auto found = snapshots_.find(id);
    if (found == snapshots_.end() || found->second.empty())
      return kept;
    kept = found->second.back();
    found->second.pop_back();
    if (found->second.empty())
      snapshots_.erase(found);
    return kept;
  }

  void restoreRecord(const QxDbObjectId& id, std::uint64_t end);
  void playBackSnapshotRecord(QxDbObject* object, bool isDifference);

  QxDbDatabase* database_ = nullptr;
  std::int32_t currentMark_ = 0;
  bool started_ = false;
  std::int32_t controllerTag_ = 0;
  std::int32_t trailerSize_ = 4;
  std::int64_t lastRecord_ = -1;
  bool recovering_ = false;
  QxDbUndoFilerPtr redo_;
  std::map<QxDbObjectId, std::vector<Kept>> snapshots_;
};

void QxDbUndoFilerImpl::playBack(std::int32_t mark)
{
  // A group end seen by an earlier playback must not hide the marks of
  // this one.
  QxDbDatabaseImpl* owner = QxDbDatabaseImpl::of(database_);
  if (owner)
    owner->undoFlags &= ~kQxDbUndoGroupEndSeen;
  currentMark_ = -1;
  std::uint64_t end = stream_->tell();
  std::int64_t here = 0;
  try {
    do {
      if (lastRecord_ < 0) {
        if (!loadPreviousBlock()) {
          started_ = false;
          stream_->rewind();
          stream_->truncate();
          return;
        }
        end = stream_->tell();
      }
      here = lastRecord_;
      stream_->seek(here, SeekFromStart);
      const std::int32_t previous = readInt32();
      // Links only ever point back; anything else is a damaged stream.
      if (previous >= here)
        throw QxError(eInvalidInput);
      lastRecord_ = previous;
      const QxDbObjectId id = readSoftPointerId();
      restoreRecord(id, end);
      // A record ends where the next newer one starts.
      end = static_cast<std::uint64_t>(here);
    } while (static_cast<std::uint32_t>(currentMark_) > static_cast<std::uint32_t>(mark));
  } catch (...) {
    // The changes this playback made are undone from the database's
    // current recorder before the error passes on.
    QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database_);
    QxDbUndoFiler* current = db ? db->undoRecorder.get() : nullptr;
    if (db && current && current != this && !recovering_) {
      recovering_ = true;
      try {
        QxDbUndoSuspension off(database_);
        current->playBack(db->transactionDepth);
      } catch (...) {
      }
      recovering_ = false;
    }
    throw;
  }
  stream_->seek(here, SeekFromStart);
  stream_->truncate();
  if (owner)
    owner->undoFlags &= ~kQxDbUndoGroupEndSeen;
}

void QxDbUndoFilerImpl::restoreRecord(const QxDbObjectId& id, std::uint64_t end)
{
  // An object that was open for write before playback opened it keeps its
  // write access: its own close completes it.
  const QxDbStub* stub = qxDbStubResolve(id.stub());
  const auto* before = stub ? dynamic_cast<const QxDbObject*>(stub->object) : nullptr;
  const bool wasWriting = before && before->impl()->hasFlag(kQxObjOpenForWrite);
  QxDbObjectPtr object = id.openObject(QxDb::kForWrite, true);
  if (!object)
    return; // the record's contents are skipped
  QxDbObjectImpl* impl = object->impl();
  const bool isDatabase = object.get() == database_;
  const bool partial = qxPartialUndoEnabled();
  bool marked = !partial;
  const bool hasData = readBool();
  if (hasData) {
    std::int8_t kind = kQxUndoFullState;
    if (partial)
      kind = readInt8();
    const std::int8_t e = static_cast<std::int8_t>(kind & ~kQxUndoSetsDifferenceFlag);
    if (partial)
      marked = e != kQxUndoDifference;
    if (e == kQxUndoFullState) {
      // The state about to be replaced goes to the database's current
      // recorder, which is what redo plays back.
      object->requireOpenForWrite(true, true);
      impl->setFlag(kQxObjModifiedByUndo, true);
      qxDbUndoFileIn(object.get(), this);
    } else if (e == kQxUndoSnapshotMarker || e == kQxUndoDifference) {
      if (marked)
        impl->setFlag(kQxObjModifiedByUndo, true);
      playBackSnapshotRecord(object.get(), e == kQxUndoDifference);
    } else {
      throw QxError(eInvalidInput);
    }
    if (partial && e != kQxUndoDifference)
      impl->setFlag(kQxObjDifferenceWritten, (kind & kQxUndoSetsDifferenceFlag) != 0);
  } else if (stream_->tell() < end) {
    if (!isDatabase)
      impl->setFlag(kQxObjModifiedByUndo, true);
    QxRxClass* recordClass = readClassDescriptor();
    object->applyPartialUndo(this, recordClass);
  }
  if (isDatabase) {
    impl->setFlag(kQxObjModifiedByUndo, false);
    return;
  }
  if (marked && !wasWriting && impl->hasFlag(kQxObjOpenForWrite))
    object->close();
  impl->setFlag(kQxObjModifiedByUndo, false);
}

void QxDbUndoFilerImpl::playBackSnapshotRecord(QxDbObject* object, bool isDifference)
{
  const std::int32_t level = readInt32();
  const QxDbObjectId id = object->impl()->objectId();
  if (isDifference) {
    QxDbUndoObjFilerPtr current = qxDbCaptureObject(object, database_);
    qxDbApplyDifference(current.get(), this);
    keepSnapshot(id, level, current.get());
    return;
  }
  auto found = snapshots_.find(id);
  if (found == snapshots_.end())
    return;
  std::vector<Kept>& list = found->second;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->level != level)
      continue;
    QxDbUndoObjFilerPtr snapshot = it->snapshot;
    list.erase(std::next(it).base());
    if (list.empty())
      snapshots_.erase(found);
    snapshot->setCursor(0);
    qxDbUndoFileIn(object, snapshot.get());
    return;
  }
}

} // namespace

QxDbUndoFilerPtr qxCreateUndoRecorder(QxDbDatabase* database)
{
  QxDbUndoFilerPtr recorder = QxRxObjectImpl<QxDbUndoFilerImpl, QxDbUndoFiler>::createObject();
  recorder->attachDatabase(database);
  return recorder;
}

bool qxPartialUndoEnabled() { return g_partialUndo.load(); }

void qxSetPartialUndoEnabled(bool enabled) { g_partialUndo.store(enabled); }
