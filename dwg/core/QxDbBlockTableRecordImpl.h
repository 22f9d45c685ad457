// The implementation record of block table records. Internal to the DWG
// core. The record name of the symbol table record part is the full name
// (the block table's index key); the base name lives here.
#pragma once

#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/entities/QxEntityContainer.h"
#include "geometry/QxGeBasics.h"
#include "runtime/memory/QxArray.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxAuditInfo;
class QxDbAuditInfo;
class QxDbBlockTable;
class QxDbBlockTableRecord;
struct QxDbBlockChangeRecorder;
class QxDbDatabase;
class QxDbFiler;
class QxDbObjectIterator;
class QxDbSortentsTable;
class QxDbSymbolTable;

// Record flags of a block.
enum QxDbBlockRecordFlag : std::uint8_t {
  kQxBlockAnonymous = 0x01,
  kQxBlockHasAttributes = 0x02,
  kQxBlockFromXref = 0x04,
  kQxBlockXrefOverlaid = 0x08,
};

// Block state bits, kept in memory only.
enum QxDbBlockState : std::uint16_t {
  kQxBlockLongTransaction = 0x0001,
  kQxBlockUnloaded = 0x0002,
  kQxBlockXrefNotFound = 0x0004,
  kQxBlockNameWhole = 0x0008,
  kQxBlockReferencesChanged = 0x0010,
  kQxBlockDrawing = 0x0020,
  kQxBlockComputingExtents = 0x0040,
  kQxBlockSortentsStale = 0x0100,
};

// The kinds of a block record's partial undo records.
enum QxDbBlockUndoKind : std::int16_t {
  kQxBlockUndoFullName = 0,       // the former full name
  kQxBlockUndoAppend = 1,         // the former attribute-definition flag
  kQxBlockUndoUnappend = 2,       // the entity id taken off by undo
  kQxBlockUndoEntityList = 3,     // the entity list's own undo data
  kQxBlockUndoAddReference = 4,   // the appended block reference id
  kQxBlockUndoUnaddReference = 5, // the id taken off by undo
  kQxBlockUndoDropReference = 6,  // the removed id and its position
  kQxBlockUndoUndropReference = 7,
  // One record for a whole move of entities into this block: the former
  // attribute-definition flag, the count, then per entity its former
  // owner, its id and its former position among the owner's live entries.
  kQxBlockUndoEntityMove = 8,
  // Written by the replay of 8: the count and the moved ids in their
  // order; replaying it moves them in again.
  kQxBlockUndoEntityMoveBack = 9,
};

// The block flag word of the database.
inline constexpr std::uint32_t kQxDbIndexTracking = 0x2;
inline constexpr std::uint32_t kQxDbBlockListChanged = 0x4;
// An id stub the modified-entity logs pass over.
inline constexpr std::uint32_t kQxStubNotLogged = 0x200000;
// An id stub a file filer was told of a hard-pointer reference to.
inline constexpr std::uint32_t kQxStubReferencedMark = 0x40;

class QxDbBlockTableRecordImpl : public QxDbSymbolTableRecordImpl, public QxEntityContainer {
public:
  QxDbBlockTableRecordImpl();
  ~QxDbBlockTableRecordImpl() override;

  // The entity list (the record's container part), in pages of 16.
  QxEntityContainer* entityContainer() const override;
  QxDbObjectImpl* ownerImpl() const override;
  // Entities other than the block markers and the sub-entities of complex
  // entities.
  bool isValidSubentityClass(const QxRxClass* entityClass) const override;
  // The container's step, then a layout block outside a file read makes
  // the id the database's last appended entity; the draw order goes stale.
  QxDbObjectId prepareEntity(QxDbEntity* entity) override;
  // An older file's chain stays pending until the list is first used; the
  // filer is told of its first entity (soft ownership).
  void resolveEntityChain(QxDbDwgFiler* filer) override;
  // Undo snapshots of a block carry its entity list.
  bool undoCarriesList() const override { return true; }
  // The ids of the list in order, erased ones included (a pending chain
  // resolved first).
  QxArray<QxDbObjectId> entityArray();

  static QxDbBlockTableRecordImpl* of(const QxDbBlockTableRecord* record);

  void setModified(bool modified) override;
  // Logs a modified entity of the block while the database tracks indexes
  // and the block has an index and a log.
  void onSubObjectModified(QxDbObject* owner, const QxDbObject* subObject, QxDbObject* context) override;
  // An anonymous block that represents another block (its "AcDbBlockRepBTag"
  // data) answers for that block; every other block from its own XData.
  bool isAnnotative() const override;

  // Sets both names.
  void setNameRaw(const QxString& name) override;
  const QxString& fullName() const { return name(); }
  // DWG data carries the base name.
  QxString filedName() const override { return baseName_; }
  const QxString& baseName() const { return baseName_; }
  void setBaseName(const QxString& name) { baseName_ = name; }
  // The rename of a block: anonymous flag, table index and number.
  void setBlockName(const QxString& name);
  // The names of a file record: split into base and full name; an empty
  // name becomes "," when `tolerateEmpty`, else eEmptyRecordName.
  void setNameFromFile(const QxString& name, int version, bool tolerateEmpty);

  // Before a save to an older version: R12 saves (kinds 1 and 2) erase the
  // space records; the markers are made; versions 17 to 25 keep scaling
  // and explodable in the "Edit" xrecord and the insert units in
  // "DesignCenter Data" of named blocks; up to version 27 a named dynamic
  // block definition goes out as "*U" with its name in its true-name data.
  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  // After reading an older file (its version is the database's): markers
  // made, R12 names brought up to date, "ACAD_BLKREFS" and "ACAD_UNLOAD"
  // taken out (the latter unloads an xref), the "Edit" and "DesignCenter
  // Data" values read back, a layout id of another class dropped.
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo = nullptr) override;
  // After a file is read: an anonymous block with true-name data (see
  // composeRoundTripData) takes that name back unless `blocks` already
  // has it; a named dynamic block definition brings its true-name data up
  // to its name.
  void restoreDynamicBlockName(const QxDbSymbolTable* blocks);
  void writeEditXrecord(QxDbBlockTableRecord* record);
  void readEditXrecord(QxDbBlockTableRecord* record);
  std::int16_t readInsertUnitsXData() const;
  void writeInsertUnitsXData(QxDbBlockTableRecord* record);

  // The name check of "*" names: "*M..." and "*P..." other than the space
  // names become "*N", other names of three or more characters without a
  // bar third are cut to two (reported with message 670).
  void auditName(QxDbBlockTableRecord* record, QxDbAuditInfo* info);

  // A "*" name is reduced to its base name and numbered with `index`
  // (the record's item index in its table); other names stay.
  void renumber(int index);

  // Whether the entity list may hold `object`: entities other than the
  // begin and end markers and the sub-entities of complex entities.
  static bool canContain(const QxDbObject* object);

  bool hasFlag(std::uint8_t bit) const { return (getFlags() & bit) != 0; }
  void setFlag(std::uint8_t bit, bool on);
  bool hasState(std::uint16_t bit) const { return (blockState & bit) != 0; }
  void setState(std::uint16_t bit, bool on);

  // Brings the draw-order table in line with the entity list: the table's
  // stored sort handles updated and its sorted list emptied. Without a
  // table the one of "ACAD_SORTENTS" is taken, for a block in a database
  // that is not being read; nothing happens when there is none.
  void syncSortentsTable(QxDbSortentsTable* table);
  // The same for `table` when the entity set changed since the last one
  // (block state 0x0100, cleared here).
  void syncSortentsTableIfStale(QxDbSortentsTable* table);

  // Releases the held database and holds `database`.
  void holdXrefDatabase(QxDbDatabase* database);
  // Stores the path. With `immediate` the file dependency entry of the
  // old path goes and one for the new path (when not empty) comes, for a
  // record in a database; without, the path is only stored and counts as
  // registered.
  void registerXrefPath(const QxString& path, bool immediate);
  // The database's file dependency entry of the path under "Acad:XRef".
  void addPathDependency();
  void removePathDependency(const QxString& path);

  std::uint16_t blockState = kQxBlockNameWhole;
  QxDbObjectId layoutId;
  QxGePoint3d origin;
  QxString comments;
  QxArray<std::uint8_t> preview;
  QxArray<QxDbObjectId> blockReferences;
  QxDbObjectId blockBeginId;
  QxDbObjectId blockEndId;
  bool xrefPathRegistered = false;
  QxString xrefPath;
  QxString xrefFeature;
  QxArray<QxDbObjectId> dependentRecords;
  QxDbDatabase* xrefDatabase = nullptr;
  std::int16_t insertUnits = 0;
  std::uint8_t blockScaling = 0;
  bool explodable = true;
  // Bit 1 of the second flag word (DXF group 71 of BLOCK).
  bool secondFlagBit = false;
  // The entities changed since the block's indexes were brought up to
  // date (null: none kept; qxDbBlockChangeRecorder makes it).
  std::unique_ptr<QxDbBlockChangeRecorder> changeRecorder;
private:
  QxString baseName_;
};

// Reports a repair made while a file is read: to the filer's audit info
// (one error found and fixed) or, without one, as a host warning made of
// the object's description, ": ", the text and " - " with the default.
void qxDbReportReadRepair(QxDbFiler* filer, const QxDbObject* object, const QxString& text,
                          const QxString& validation, const QxString& defaultText);
// The same, except that the host warning carries the text alone.
void qxDbReportReadRepairBrief(QxDbFiler* filer, const QxDbObject* object, const QxString& text,
                               const QxString& validation, const QxString& defaultText);
// The block table of `db` opened in `mode`: the open error, or the
// wrong-class error for an object of another class.
QxSmartPtr<QxDbBlockTable> qxDbOpenBlockTable(QxDbDatabase* db, QxDb::OpenMode mode);
// The block table record of `id` opened in `mode`; null for the null id,
// an object that does not open or one of another class.
QxSmartPtr<QxDbBlockTableRecord> qxDbOpenBlock(QxDbObjectId id, QxDb::OpenMode mode, bool openErased = false);
// The version of the file the database was read from; 33 without a
// database.
int qxDbFileVersion(const QxDbDatabase* database);
// The iterator of a block in draw order: that of an attached external
// reference's model space, else one over the block's draw-order table
// (brought up to date first); null when the block has no table.
QxSmartPtr<QxDbObjectIterator> qxDbNewDrawOrderIterator(const QxDbBlockTableRecord* block, bool atBeginning,
                                                        bool skipErased);
// The name given to a block read without one ("$VK_AUDIT_GENERATED_0").
QxString qxDbGeneratedBlockName(const QxDbDatabase* db);
