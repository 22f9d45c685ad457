// QxDbBlockTableRecord: a block definition. It holds the ordered ids of its
// entities, the block's origin, flags and comments, its layout and, for an
// external reference, the path and the attached database. The name shown
// and looked up is the full name; an anonymous block's full name is its
// base name ("*U") followed by its number.
#pragma once

#include "dwg/core/QxDbSymbolTableRecord.h"

class QxDbBlockBegin;
class QxDbBlockEnd;
class QxDbBlockTable;
class QxDbObjectIterator;
class QxDbSortentsTable;
class QxDbBlockTableRecordImpl;
class QxDbEntity;
class QxGePoint3d;
template <class T, class A> class QxArray;
template <class T> struct QxObjectsAllocator;

using QxDbBlockTableRecordPtr = QxSmartPtr<class QxDbBlockTableRecord>;

class QxDbBlockTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 49 ("AcDbBlockTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  // A new record through the registered class; the "is not loaded" error
  // when it is not registered.
  static QxDbBlockTableRecordPtr createObject();

  QxDbBlockTableRecord();
  ~QxDbBlockTableRecord() override;

  // The full name.
  QxString getName() const override;
  // Escapes decoded and characters checked as for every record, a leading
  // "*" allowed; then the anonymous flag follows the name: a two-character
  // "*" name makes the block anonymous, the space names and names without
  // "*" do not, and any other "*" name is refused (eInvalidBlockName)
  // unless undo is being played back. In a block table an anonymous name
  // takes the record's number there.
  void setName(const QxString& name) override;

  // Appends an entity owned by this block to the block's database and to
  // its entity list; eNotInDatabase for a block outside a database,
  // eIllegalEntityType for an object a block may not hold.
  QxDbObjectId addEntity(QxDbEntity* entity);
  // The block begin and block end entities, opened in `mode`; a missing
  // one is made for a block in a database (the record is upgraded to write
  // for it; no undo is recorded); null for a block outside a database.
  QxSmartPtr<QxDbBlockBegin> openBlockBegin(QxDb::OpenMode mode);
  QxSmartPtr<QxDbBlockEnd> openBlockEnd(QxDb::OpenMode mode);

  // The ids of the block's entities in order.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> entityIds() const;

  bool isAnonymous() const;
  bool hasAttributeDefinitions() const;
  bool isFromXref() const;
  bool isFromOverlayReference() const;
  bool isLayout() const;
  QxDbObjectId layoutId() const;
  void setLayoutId(QxDbObjectId id);
  QxGePoint3d origin() const;
  void setOrigin(const QxGePoint3d& origin);
  QxString comments() const;
  void setComments(const QxString& text);
  std::int16_t blockInsertUnits() const;
  void setBlockInsertUnits(std::int16_t units);
  std::uint8_t blockScaling() const;
  void setBlockScaling(std::uint8_t scaling);
  bool isExplodable() const;
  bool isUnloaded() const;
  void setUnloaded(bool unloaded);

  // The path of an external reference; a new path clears the file-not-found
  // state.
  QxString xrefPathName() const;
  void setXrefPathName(const QxString& path);
  // The attached database of an external reference (a counted reference is
  // held). Attaching takes the origin (INSBASE) and insert units (INSUNITS)
  // of the database and marks the reference resolved; null detaches it.
  // Requires the record open, not for write.
  QxDbDatabase* xrefDatabase() const;
  void setXrefDatabase(QxDbDatabase* database);
  // 0 not an external reference, 1 resolved, 2 unloaded, 3 unreferenced,
  // 4 file not found, 5 unresolved.
  int xrefStatus() const;

  // The full name of an anonymous block becomes its base name followed by
  // `number`, or by its position in `table` (the owner when null) for -1.
  // The space records keep their names.
  void assignAnonymousNumber(QxDbBlockTable* table, int number);

  // The ids of the entities in list order (without erased ones when
  // `skipErased`); an attached external reference gives those of its
  // drawing's model space.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> iterationIds(bool skipErased = true) const;
  // An iterator over the entities (those of an attached external
  // reference's model space for such a block), at the first or the last.
  // `sorted` walks the draw order of the block's draw-order table when it
  // has one (brought up to date first), else list order; it never creates
  // the table.
  QxSmartPtr<QxDbObjectIterator> newIterator(bool atBeginning = true, bool skipErased = true,
                                             bool sorted = false) const;
  // The block's draw-order table ("ACAD_SORTENTS" of its extension
  // dictionary) open for write, brought up to date when the entity set
  // changed; null when there is none and `create` is false. `create` makes
  // the extension dictionary and the table as needed (eNotInitializedYet
  // when the table class is not registered) and replaces an entry of
  // another class.
  QxSmartPtr<QxDbSortentsTable> getSortentsTable(bool create = false);

  // The union of the entities' extents relative to the origin;
  // eInvalidExtents for a block without extents and for a re-entrant call
  // (a block that holds a reference to itself), which does not recurse.
  QxResult geometricExtents(QxGeExtents3d& extents) const override;

  // The block references that insert this block (null and erased entries
  // passed over); unless `directOnly` followed by the references to every
  // block holding them, breadth first, each once. `forceValidity` needs a
  // database (eNoDatabase) and the record open for write.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> getBlockReferenceIds(bool directOnly = true,
                                                                             bool forceValidity = false) const;
  // Whether the list has entries (removed ones count until undone).
  bool hasBlockReferences() const;
  // Records of other tables that came from this external reference.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> dependentRecordIds() const;
  void appendDependentRecordId(QxDbObjectId id);
  void removeDependentRecordId(QxDbObjectId id);
  void clearDependentRecordIds();

  // Moves entities of other blocks of the same database to the end of
  // this block. Every id is checked first (eNotAnEntity, eNotOpenForWrite,
  // eNoDatabase, eWrongDatabase, eIllegalEntityType for viewports and block
  // markers, eNotInBlock); a failure moves nothing. eMustFirstAddBlockToDb
  // for a block outside a database.
  virtual QxResult takeEntities(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& entitiesToMove);
  // Plays back the block's own undo records (appends, block reference
  // list changes, full name); others go to the symbol table record.
  void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass) override;

  // The record's audit, then its block begin and end (made, unerased or
  // replaced), the attribute-definition flag (set right silently), a
  // "ACAD_SORTENTS" entry of another class (removed), the anonymous flag
  // against the name and the anonymous name itself.
  void audit(QxDbAuditInfo* auditInfo) override;

  // The block is drawable: itself.
protected:
  // Registers a path not registered yet; a modified block outside a file
  // read gets its missing block begin and end; the draw-order mark goes.
  void doClose() override;
  // Erasing drops the path's file dependency entry, unerasing adds it.
  QxResult doErase(bool erasing) override;
  // The path's entry goes; a block replacement takes the reference list.
  void doTransferIdentityTo(QxDbObject* replacement) override;
  // Overlaid references met while binding map to one "*U" placeholder of
  // the destination; an external reference whose name the destination
  // holds maps to that block; otherwise the object's clone, detached from
  // any external database, with the full name when the whole block table
  // is cloned.
  QxDbObjectPtr doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;

public:
  QxGiDrawable* asDrawable() override;
  // The record's copy, then the entity list.
  void copyFrom(const QxRxObject* source) override;

  // The record's data after the symbol table record's: full name (not
  // for file, id translation and clone filers), flags, block begin, the
  // entity list (an external reference carries its state for copies), block
  // end, origin, xref path; from version 22 the reference and dependent
  // record lists, layout, comments and preview; from version 26 insert
  // units, explodable and scaling.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The "AcDbBlockTableRecord" groups from DXF version 22 on: layout,
  // preview, the "{BLKREFS" list (written only while the block has
  // references; read back for its dependent records) and from version 26
  // insert units, explodable and scaling. Group 2 sets both names.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbBlockTableRecordImpl* blockImpl() const;

protected:
  QxString dxfSubclassName() const override;
  bool writesDxfFlags() const override;
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
  // Draws the entities in order (attribute definitions only of resident
  // blocks); a block being drawn already draws nothing (a block that
  // holds a reference to itself); stops when the context aborts. True.
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override;
};

// Adds `referenceId` to the block's reference list without undo when it is
// not listed yet (true); an erased block drops the reference instead
// (false); false for null ids and objects that are no blocks.
bool qxDbAddBlockReference(QxDbObjectId blockId, QxDbObjectId referenceId);
// Removes a reference with undo: its entry becomes null in place.
void qxDbRemoveBlockReference(QxDbObjectId blockId, QxDbObjectId referenceId);
void qxDbDropBlockReference(QxDbBlockTableRecord* block, QxDbObjectId referenceId);
// Appends a reference with undo (also when listed already).
bool qxDbRecordBlockReference(QxDbBlockTableRecord* block, QxDbObjectId referenceId);

// Splits `name` into its base name (left in `name`) and keeps the whole in
// `full`: "*U12" gives "*U", "*Paper_Space3" "*Paper_Space". False when a
// "*" name of version 17 or later does not split (the name stays whole).
bool qxDbSplitBlockName(QxString& name, QxString& full, int version);
// "*Model_Space" ("$MODEL_SPACE" below version 17), the whole name, case
// ignored.
bool qxDbIsModelSpaceName(const QxString& name, int version);
// "*Paper_Space" ("$PAPER_SPACE" below version 17), the whole name, case
// ignored.
bool qxDbIsPaperSpaceName(const QxString& name, int version);
