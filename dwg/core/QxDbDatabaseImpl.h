// The implementation record of a DWG database: everything the database
// knows. Internal to the DWG core; users go through QxDbDatabase.
#pragma once

#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSecurityParams.h"
#include "dwg/core/QxDgMutexPool.h"
#include "dwg/core/QxThumbnailImage.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QxDbDatabase;
class QxDbDatabaseReactor;
class QxDbFilerController;
class QxDbHostAppServices;
class QxDbHostProgressMeter;
class QxDbTransactionReactor;
class QxDbUndoFiler;
class QxDwgR18FileInfo;
class QxHandleTree;
class QxTraceStorage;
class QxTransChangesFlusher;
namespace QxDs {
class DataStorage;
}

// The object part (reference count, own stub, open state) is the base.
class QxDbDatabaseImpl : public QxDbObjectImpl {
public:
  QxDbDatabaseImpl();
  ~QxDbDatabaseImpl() override;
  QxDbDatabaseImpl(const QxDbDatabaseImpl&) = delete;
  QxDbDatabaseImpl& operator=(const QxDbDatabaseImpl&) = delete;

  static QxDbDatabaseImpl* of(const QxDbDatabase* database);

  // The header audit of the database (qxDbAuditHeader).
  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;

  // Frees every stub of the handle tree and the database's own stub
  // (whose reference to the database is the one being given up).
  void releaseStubs();

  // Nothing is recorded for undo until a drawing is set up or loaded.
  std::atomic<std::int32_t> undoDisableCount{0};
  std::uint32_t undoFlags = 0x2;
  // Undo is recorded: not disabled, and the database not marked no-undo.
  bool undoEnabled() const { return undoDisableCount.load() == 0 && !hasFlag(kQxObjNoUndo); }

  // Transactions: the depth (0 outside any), the objects changed in them
  // (newest first, one reference each), the flusher of their graphics and
  // the transaction reactors (not reference counted).
  std::deque<QxDbObject*> transactionQueue;
  QxTransChangesFlusher* changesFlusher = nullptr;
  std::vector<QxDbTransactionReactor*> transactionReactors;
  // The undo recorder, made on first need while undo is enabled.
  QxSmartPtr<QxDbUndoFiler> undoRecorder;
  // The long transaction in progress (null when none).
  QxDbObjectId longTransactionId;

  // The class dictionary: the classes of the drawing's objects by name
  // (case ignored), each normally a proxy class describing the class for
  // the classes section.
  QxRxDictionaryPtr classes;
  // The numbered class list of the classes section (position + 500 is the
  // class number).
  QxDbDwgClassList classList;
  // Set whenever the class dictionary gains a class of a resident object.
  bool classListChanged = false;

  QxDbHostAppServices* hostServices = nullptr;
  // The units formatter bound to the database (made on first use).
  QxRxObjectPtr unitsFormatter;
  // The attached reactors in attach order, duplicates allowed, no
  // references held. Changed only through the array's copy-on-write
  // operations, so a notification's snapshot keeps its entries.
  QxArray<QxDbDatabaseReactor*> reactors;
  QxMutex reactorLock;

  // Header-variable notifications to the attached reactors (each reactor
  // still attached at its turn, in attach order; QxDbDatabaseNotify.cpp):
  // the generic pair with the upper-case name, and one pair per variable
  // of QxDbHeaderVarNotifiers.def.
  void notifyHeaderVarChanging(QxDbDatabase* database, const QxString& name);
  void notifyHeaderVarChanged(QxDbDatabase* database, const QxString& name);
#define QX_HEADER_VAR_NOTIFIER(Name)                                                               \
  void notify##Name##Changing(QxDbDatabase* database);                                             \
  void notify##Name##Changed(QxDbDatabase* database);
#include "dwg/core/QxDbHeaderVarNotifiers.def"
#undef QX_HEADER_VAR_NOTIFIER

  std::unique_ptr<QxHandleTree> handleTree;

// The header variables with the dimension-variable block.
  QxDbHeaderVars header;
  // Resets the header and dimension variables to the defaults of one
  // measurement: 0 imperial, any other value metric.
  void setHeaderDefaults(int measurement) { header.setDefaults(measurement); }

#define QX_DB_STANDARD_ID(Name) QxDbObjectId id##Name;
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_STANDARD_ID

  // Set by the file loaders while they read into the database (and
  // whether the file is a DXF file); the default contents then leave out
  // what the file brings.
  bool isLoading = false;
  bool isReadingDxf = false;
  // The database's progress meter, owned by whoever gives it; none by
  // default.
  QxDbHostProgressMeter* progressMeter = nullptr;
  // How the database was read: -1 not from a file, 0 DWG, 1 DXF.
  std::int32_t sourceFileKind = -1;
  // Version of the file the database was read from.
  std::int32_t fileVersion = 33;
  std::int32_t fileMaintenanceVersion = 55;
  // Version set by the new-drawing setup.
  std::int32_t originalVersion = 33;
  std::int32_t originalMaintenanceVersion = 55;
  std::int32_t transactionDepth = 0;
  bool transactionEnded = true;
  // Read by the new-drawing setup; with it set, objects added to a drawing
  // read from a file of version 16 or lower keep their round-trip data
  // pending.
  bool newDrawingFlag = false;
  bool beingDestroyed = false;
  // While set, renaming a symbol table record stores the name without
  // touching its table's name index.
  bool renamesBypassTables = false;
  // Raised while associative arrays change their parameters: dependencies
  // ignore object modifications meanwhile.
  bool dependencyNotificationsOff = false;
  // Locks on ANNOTATIVEDWG, taken and released in pairs: while above zero the
  // variable cannot be set by name.
  std::int32_t annotativeDwgLocks = 0;
  void lockAnnotativeDwg();
  void unlockAnnotativeDwg();
  // Block bookkeeping: set while a file is read into the database (blocks
  // then skip their begin/end creation, the last-appended update and the
  // draw-order bookkeeping); an empty record name read from a file becomes
  // "," when tolerated; the block flag word (0x2 index tracking on, 0x4 set
  // before a block's partial undo record of a list change).
  bool readingFile = false;
  bool toleratesEmptyNames = false;
  // Large object data kept outside the object records (qxDbDataStorage),
  // made on first use.
  std::unique_ptr<QxDs::DataStorage> dataStorage;
  // The drawing's preview as the file read gave it (bitmap and/or PNG form),
  // handed to the next save.
  QxThumbnailImage thumbnail;
  // The bytes of the trace section of the file read, kept for its next save.
  QxSmartPtr<QxTraceStorage> traceStorage;
  // The page map, gaps and section dictionary of the paged file read (R18
  // layout), shared with its loader, kept for saving in place.
  std::shared_ptr<QxDwgR18FileInfo> fileInfo;
  // Raised by a save that stores layout previews as xrecords; cleared at
  // the start of every save.
  bool saveThumbnailXrecords = false;
  std::uint32_t blockFlags = 0;
  // The entity a layout block appended last (outside file reads).
  QxDbObjectId lastAppendedEntity;
  // The anonymous block that stands for overlaid references met while
  // binding; null until first needed.
  QxDbObjectId overlayPlaceholderBlock;
  // The QxFileDependencyManager of the drawing, made on first need.
  QxRxObjectPtr fileDependencyManager;

  // Values of the DWG header section that the database carries through
  // unchanged from the file read (new drawings: these defaults).
  double headerReals[4] = {412148564080.0, 1.0, 1.0, 1.0};
  QxString headerTexts[4] = {QxString(u"m"), QxString(), QxString(), QxString()};
  std::int32_t headerLongs[2] = {0, 0};
  std::int16_t headerR14Short = 0;
  QxDbObjectId currentVpEntHeaderId;
  QxDbObjectId extraDictionaryId;
  // The DIMBLK, DIMBLK1 and DIMBLK2 block names of a header up to R14,
  // where the blocks go by name; written back as read.
  QxString dimBlockNames[3];
  // The HANDSEED of the file read; the header written carries the larger
  // of it and the next free handle.
  std::uint64_t handseedFloor = 0;

  // USERS1 to USERS5 and BINDTYPE, kept outside the header variables.
  QxString userStrings[5];
  std::int16_t bindType = 0;
  // The object context manager with the two annotation scale
  // collections, made on first use (QxDbDatabase::objectContextManager).
  QxRxObjectPtr contextManager;
  // Keeps `scale` (may be null) as the current annotation scale
  // (CANNOSCALE) and makes the member of its name current in
  // "ACDB_ANNOTATIONSCALES" when there is one; no notification, no undo.
  void setCurrentAnnotationScale(QxRxObject* scale);
  // Raised by the DWG file writer for the whole write: CANNOSCALE then
  // sets the database's own scale whatever space is current.
  bool writingDwgFile = false;

  // The stored summary information (a QxDbDatabaseSummaryInfo), made on
  // the first store.
  QxRxObjectPtr summaryInfo;
  // Made with a student version of the host (STUDENTDRAWING).
  bool studentDrawing = false;

  QxString fileName;
  QxString secondName;
  // The controller that read the database, kept until the load is
  // finished (QxDbDatabase::finishLoading).
  QxSmartPtr<QxDbFilerController> fileController;
  QxSecurityParams securityParams;
  // The host drawing's block through which this database is attached as
  // an external reference.
  QxDbObjectId xrefBlockId;

  // Threading: 0 normal, 1 shared reads while loading, 2 multi-threaded
  // loading with the per-object locks of the pool.
  int multiThreadedMode = 0;
  QxDgMutexPool objectLocks;
  // Objects not in memory are loaded when opened (the loader sets this
  // when it leaves objects on file).
  bool loadsOnDemand = false;
  // The objects to recompose after loading, from and to the
  // "ACDB_RECOMPOSE_DATA" xrecord (QxDbFilerController).
  std::set<QxDbObjectId> recomposeSet;
  // Recorded when a load ends: model space's first entity, model space
  // and the handle seed.
  QxDbObjectId loadedFirstEntity;
  QxDbObjectId loadedModelSpace;
  std::uint64_t loadedHandseed = 0;
  // The writer's release number and text from the kit signature of the
  // file read; zeros and empty for files of other writers.
  std::uint8_t writerRelease[4] = {0, 0, 0, 0};
  QxString writerReleaseText;
  // Cleared for drawings written by writer releases 4.3.1 and 4.3.2.
  bool compatibilityFlag = true;
  // Running total of the counts of objects erased for good, kept while
  // `keepsKilledTotal` is set.
  bool keepsKilledTotal = false;
  std::uint64_t killedTotal = 0;
};
