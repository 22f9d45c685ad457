// The implementation record of a DWG database: everything the database
// knows. Internal to the DWG core; users go through QxDbDatabase.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxMutex.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QxDbDatabase;
class QxDbDatabaseReactor;
class QxDbHostAppServices;
class QxDgMutexPool;
class QxHandleTree;

class QxDbDatabaseImpl {
public:
  QxDbDatabaseImpl();
  ~QxDbDatabaseImpl();
  QxDbDatabaseImpl(const QxDbDatabaseImpl&) = delete;
  QxDbDatabaseImpl& operator=(const QxDbDatabaseImpl&) = delete;

  static QxDbDatabaseImpl* of(const QxDbDatabase* database);

  // The database's reference count (1 after construction).
  std::atomic<std::int32_t> referenceCount{1};
  // The database's own id stub and the database.
  QxDbStub* ownStub = nullptr;
  QxDbDatabase* database = nullptr;
  // Undo and transaction marks of the database object: not opened in any
  // transaction.
  std::int32_t undoMark = -1;
  std::int32_t transactionMark = -1;
  // Nothing is recorded for undo until a drawing is set up or loaded.
  std::atomic<std::int32_t> undoDisableCount{0};
  // Open-state flags of the database object: open for read and write,
  // already reported as modified.
  std::uint32_t objectFlags = 0x25208;
  std::uint32_t undoFlags = 0x2;

  QxDbHostAppServices* hostServices = nullptr;
  std::vector<QxDbDatabaseReactor*> reactors;
  QxMutex reactorLock;

  std::unique_ptr<QxHandleTree> handleTree;

#define QX_DB_STANDARD_ID(Name) QxDbObjectId id##Name;
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_STANDARD_ID

  // Version of the file the database was read from.
  std::int32_t fileVersion = 33;
  std::int32_t fileMaintenanceVersion = 55;
  // Version set by the new-drawing setup.
  std::int32_t originalVersion = 33;
  std::int32_t originalMaintenanceVersion = 55;
  std::int32_t transactionDepth = 0;
  bool transactionEnded = true;
  bool beingDestroyed = false;

  QxString fileName;
  QxString secondName;

  // Threading: 0 normal, 1 shared reads while loading, 2 multi-threaded
  // loading with the per-object locks of the pool.
  int multiThreadedMode = 0;
  std::unique_ptr<QxDgMutexPool> mutexPool;
  // Objects not in memory are loaded when opened (the loader sets this
  // when it leaves objects on file).
  bool loadsOnDemand = false;
  // Running total of the counts of objects erased for good, kept while
  // `keepsKilledTotal` is set.
  bool keepsKilledTotal = false;
  std::uint64_t killedTotal = 0;

  QxDgMutexPool& objectLocks();
};
