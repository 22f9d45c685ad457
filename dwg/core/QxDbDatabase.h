// A DWG drawing database: the thin public object over its implementation
// record. A database is created empty (no tables, dictionaries or records)
// and then either filled by a file loader or set up as a new drawing. It
// makes the id stubs of its objects, keeps them in its handle tree and
// hands out ids by handle.
#pragma once

#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbObject.h"

class QxCmColor;
class QxDbAnnotationScale;
class QxDbObjectContextManager;
class QxDbDatabaseImpl;
class QxDbDictionary;
class QxDbUnitsFormatterImpl;
class QxDbDatabaseReactor;
class QxDbDimStyleTableRecord;
class QxDbDictionaryVar;
class QxDbGraph;
class QxFileDependencyManager;
class QxStreamBuf;
struct QxSecurityParams;
class QxDbHostAppServices;
class QxDbTransactionReactor;
class QxDbUndoFiler;
class QxGePoint2d;
class QxGePoint3d;
class QxGeVector3d;
class QxString;
class QxTimeStamp;
namespace QxDb {
enum DuplicateRecordCloning : int;
}

// A database is a database object of its own: it has a record, an id stub
// (handle 0, flag 0x80000) and an open state, and belongs to itself.
class QxDbDatabase : public QxDbObject {
  // rxInit registers the class "QxDbDatabase" below the object class, with
  // createObject as its pseudo-constructor.
  QX_DECLARE_RX_MEMBERS(QxDbDatabase);

public:

  // A new empty database; the pointer holds the creator's reference.
  static QxSmartPtr<QxDbDatabase> createObject();

  ~QxDbDatabase() override;

  // The count lives in the record. The database's own stub holds one
  // reference for the database's whole life, so the release that leaves
  // only that one says farewell to the reactors and deletes the database.
  void addReference() override;
  void releaseReference() override;
  std::int32_t referenceCount() const override;

  QxDbDatabaseImpl* dbImpl() const { return dbImpl_; }

  // Adds `object` (open) to the database under `ownerId` and answers its
  // new id. `handle`, when given, asks for that handle (0: the next free
  // one) and receives the handle used. A null object gives the null id,
  // and so does an object already in this database; an object of another
  // database is refused with eWrongDatabase (40), a handle that a live
  // object holds with eDuplicateHandle (15); when the largest handle is
  // in use there is no next one (eNullHandle, 16).
  QxDbObjectId addObject(QxDbObject* object, QxDbObjectId ownerId = QxDbObjectId(), QxDbHandle* handle = nullptr);

  // The id of `handle`. An unknown handle gives the null id, unless
  // `createIfNotFound` asks for a new stub to be made for it. Handle 0
  // never has an id: the null id, or eInvalidInput when asked to create.
  QxDbObjectId getObjectId(QxDbHandle handle, bool createIfNotFound = false);
  // The next free handle: one past the largest handle in use.
  QxDbHandle handseed() const;

  // Reactors, in registration order (no duplicate check: a reactor added
  // twice hears everything twice).
  void addReactor(QxDbDatabaseReactor* reactor);
  void removeReactor(QxDbDatabaseReactor* reactor);

  // The threading mode: 0 normal, 1 shared reads while loading, 2
  // multi-threaded loading.
  int multiThreadedMode() const;
  void setMultiThreadedMode(int mode);

  QxDbHostAppServices* appServices() const;
  QxString getFilename() const;
  void setFilename(const QxString& name);

  // The ids of the root dictionaries, symbol tables and standard records
  // (null until the default objects are made or a file is read).
#define QX_DB_STANDARD_ID(Name) QxDbObjectId get##Name##Id() const;
#define QX_DB_CACHED_ID(Name)
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_CACHED_ID
#undef QX_DB_STANDARD_ID

  // The standard dictionaries of the named objects dictionary, cached. A
  // cache that is null or erased is looked up again under its key; with
  // `createIfNotFound` a missing entry is made (the color, layout,
  // material, plot settings, plot style name and visual style ones also
  // replace an erased entry). A database without a named objects
  // dictionary answers the cache as it is. Entries that open as another
  // class than a dictionary: QxError_NotThatKindOfClass.
  QxDbObjectId getColorDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getDetailViewStyleDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getGroupDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getLayoutDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getMLineStyleDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getMLeaderStyleDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getMaterialDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getPlotSettingsDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getPlotStyleNameDictionaryId(bool createIfNotFound = false) const;
  // An empty scale list is replaced by the default scales when asked to
  // create and nothing usable is cached.
  QxDbObjectId getScaleListDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getSectionViewStyleDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getTableStyleDictionaryId(bool createIfNotFound = false) const;
  QxDbObjectId getVisualStyleDictionaryId(bool createIfNotFound = false) const;
  // "ACAD_SECTION_MANAGER": not cached, never made.
  QxDbObjectId getSectionManagerId() const;

  // Standard records, cached and looked up in their tables when the cache
  // is null or erased (a database without the table answers the cache).
  QxDbObjectId getLayerZeroId() const;
  // Layer "Defpoints", added to the layer table when missing and asked to.
  QxDbObjectId getLayerDefpointsId(bool createIfNotFound = false) const;
  // Each of the three refreshes the ByBlock and ByLayer caches from the
  // linetype table's slots.
  QxDbObjectId getLinetypeByBlockId() const;
  QxDbObjectId getLinetypeByLayerId() const;
  QxDbObjectId getLinetypeContinuousId() const;
  QxDbObjectId getRegAppAcadId() const;
  QxDbObjectId getModelSpaceId() const;
  // The block table's paper space record, not cached.
  QxDbObjectId getPaperSpaceId() const;
  // The standard materials; a null or erased cache completes the material
  // dictionary first.
  QxDbObjectId getMaterialGlobalId() const;
  QxDbObjectId getMaterialByLayerId() const;
  QxDbObjectId getMaterialByBlockId() const;
  // The first live record of the text style and dimension style tables;
  // null for an empty table.
  QxDbObjectId getFirstTextStyleId() const;
  QxDbObjectId getFirstDimStyleId() const;

  // -1 for a database not read from a file, 0 when a DWG loader read it,
  // 1 when the DXF loader did.
  std::int32_t sourceFileKind() const;
  // The DWG version of the file read (33 for a new database) and its
  // maintenance release (55).
  std::int32_t sourceFileVersion(std::int32_t* maintenance = nullptr) const;

  // Fills a fresh database (no tables yet) with the default contents of a
  // drawing in the measurement system (0 imperial, else metric): tables,
  // the named objects dictionary and its standard entries, the standard
  // records, the spaces, the dimension style, the default materials and
  // the dates; then undo is recorded. While a file is being loaded only
  // what the file does not bring itself is made (a DWG file brings the
  // standard records, the second paper space and the dimension style).
  void initialize(int measurement);

  // The classes the drawing records for its classes section. An object
  // made resident that is not of a built-in class enters its class, as a
  // proxy class describing it, into the class dictionary once per name
  // (eNoClassId for a proxy that keeps no class).
  void registerObjectClass(const QxDbObject* object);
  // A class the numbered class list holds moves to the end when asked
  // (taking the next number; the old item stays in place); one it does not
  // hold enters the class dictionary as a proxy class describing it.
  void addClass(QxRxClass* rxClass, bool moveToEnd);
  // The numbered class list is filled with copies of its first item up to
  // `number` (eInvalidIndex when empty), then a class it holds moves to the
  // end; a class it does not hold enters the class dictionary as it is.
  void setClassNumber(std::int32_t number, QxRxClass* rxClass);

  // The dimension style for a new dimension of `dimensionClass`: the child
  // of `parentId` named with the suffix of its kind ("$0" linear and arc,
  // "$2" angular, "$3" diametric, "$4" radial, "$6" ordinate, "$7" leader
  // and tolerance); null when there is none or the parent does not open.
  QxDbObjectId childDimStyleId(const QxRxClass* dimensionClass, QxDbObjectId parentId) const;
  // Chooses the style of a new dimension (the child of DIMSTYLE, else
  // DIMSTYLE) into `styleId` and fills `target` with the values that
  // apply: the child's where the current value equals the current style's,
  // else the current value.
  void prepareDimStyleData(const QxRxClass* dimensionClass, QxDbDimStyleTableRecord* target,
                           QxDbObjectId& styleId) const;
  // Copies the current dimension variables into `target` (open for write).
  void copyDimVarsTo(QxDbDimStyleTableRecord* target) const;

  // Adds a registered application record named `name` when the table has
  // none; true when one was added.
  bool addRegAppIfMissing(const QxString& name);

  // The object context manager, with the annotation scale collections
  // "ACDB_ANNOTATIONSCALES" and "ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"
  // bound to this database.
  QxSmartPtr<QxDbObjectContextManager> objectContextManager() const;
  // The current annotation scale (CANNOSCALE). When none is kept, the
  // scale list is loaded and the collection's current member, the scale
  // named by the "CANNOSCALE" variable, "1:1" or the first scale becomes
  // the current one; null when the drawing has no scales.
  QxSmartPtr<QxDbAnnotationScale> cannoscale() const;

  // Purge: walks the drawing from the header down the ownership tree and
  // removes from `ids` every id something hard-references (array order
  // kept); what stays can be erased.
  void purgeIds(QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids);
  // The same for a graph of id nodes (QxDbObjectIdGraphNode): references
  // between nodes are edges, so nodes referenced from outside the graph,
  // and everything they reach, leave it; the nodes left can be erased.
  void purgeGraph(QxDbGraph& graph);
  // Adds to counts[i] the number of hard pointers and hard ownerships to
  // ids[i]; nothing for null `counts`, eInvalidIndex when it is shorter
  // than `ids`. Counters are never reset.
  void countHardReferences(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids,
                           QxArray<std::uint32_t, QxObjectsAllocator<std::uint32_t>>* counts);
  // The list of outside files the drawing depends on, with a reference.
  QxSmartPtr<QxFileDependencyManager> fileDependencyManager() const;

  // The number of ids the handle tree holds (progress meters size by it).
  std::uint32_t approxNumObjects() const;
  // The database's own progress meter: started with an empty message,
  // stopped, advanced a step. Each does nothing when it has none.
  void meterStart() const;
  void meterStop() const;
  void meterProgress() const;
  // The dictionary "ACAD_DATALINK" of the named objects dictionary opened
  // in `mode`. Missing: for write it is made, entered and returned open
  // for write; otherwise null and nothing is made.
  QxSmartPtr<QxDbDictionary> getDataLinkDictionary(QxDb::OpenMode mode);
  // The id under "ACAD_DATALINK"; null when absent.
  QxDbObjectId getDataLinkDictionaryId() const;

  // Services forwarded to the library modules. The audit of the drawing
  // runs the entity module's audit of every object, then prints the totals
  // (objects audited; errors found and fixed) through `auditInfo`
  // (eNullObjectPointer without one). The header alone is audited by the
  // object audit (QxDbObject::audit).
  void audit(QxDbAuditInfo* auditInfo) override;
  // Reading and writing a drawing through the input/output module, which
  // is loaded on demand (its loader's error when it is not there).
  void readFile(QxStreamBuf* input, bool partialLoad, QxDbAuditInfo* auditInfo, const QxString& password,
                bool flag);
  // `fileType` 0 DWG, 1 DXF.
  void writeFile(QxStreamBuf* output, std::int32_t fileType, std::int32_t version, bool preview,
                 std::int32_t dxfPrecision);
  // Lets the file controller that read the database complete its work
  // and let go of the input; nothing when none is kept.
  void finishLoading();
  // Loads the linetypes of the ".lin" file `fileName` whose names match
  // the wildcard `pattern` ("*" loads all). `duplicates`: 1 keeps an
  // existing record of the name, 2 overwrites it. `encoding` is the file's
  // text-encoding code (1 ANSI, 11 UTF-8, 21 and 22 UTF-16LE, 23 UTF-16BE,
  // 31 and 32 UTF-32LE, 33 UTF-32BE; others: detected). eUndefinedLineType
  // when nothing matching loads or a matching definition is refused;
  // QxError_FileNotFound when the file does not open.
  void loadLineTypeFile(const QxString& pattern, const QxString& fileName, int duplicates, int encoding = 0);
  // The current multileader and table styles, after the entity module made
  // sure the "Standard" style exists.
  QxDbObjectId getMLeaderStyle();
  QxDbObjectId getTableStyle();
  // The variable `name` of "AcDbVariableDictionary" opened in `mode`. For
  // write a missing dictionary or variable is made; for read null.
  QxSmartPtr<QxDbDictionaryVar> getDictionaryVar(const QxString& name, QxDb::OpenMode mode);
  // The "ACAD_IMAGE_DICT" entry of the named objects dictionary; null when
  // absent.
  QxDbObjectId getImageDictionaryId() const;
  // The origin of the orthographic UCS of `view` (1 top, 2 bottom, 3
  // front, 4 back, 5 left, 6 right) in model space or paper space;
  // eInvalidInput for any other view.
  QxGePoint3d orthoUcsOrigin(int view) const;
  QxGePoint3d paperOrthoUcsOrigin(int view) const;
  // The security parameters as the loader stored them; true when they ask
  // for protection (flags set and a password given).
  bool securityParams(QxSecurityParams& params) const;
  void setSecurityParams(const QxSecurityParams& params);
  // The block of the host drawing through which this database is attached
  // as an external reference; null otherwise.
  QxDbObjectId xrefBlockId() const;

  // The file version pair the drawing carries (version code, maintenance
  // release). Recorded for undo (the old pair, in 16 bits each) when undo
  // is recorded; stored in full either way. eNotOpenForWrite.
  void setFileVersion(std::int32_t version, std::int32_t maintenance);
  // Undo records of a switch of the current layout: the layout that was
  // current and the block of the new one. recordLayoutChange writes the
  // before (true) or after (false) record of a change with the old and
  // new layout ids. Nothing is written while undo is not recorded.
  void recordLayoutSwitch(QxDbObjectId first, QxDbObjectId second);
  int recordLayoutChange(bool before, QxDbObjectId first, QxDbObjectId second);

  // The obsolete dimension variables, derived from the ones they stand
  // for: DIMFIT from DIMATFIT and DIMTMOVE, DIMUNIT from DIMLUNIT and
  // DIMFRAC.
  int getDIMFIT() const;
  int getDIMUNIT() const;

  // The database's own units formatter, bound to it for its whole life.
  QxDbUnitsFormatterImpl& unitsFormatter();

  // The header variables and the dimension variables, one getter each
  // (getANGBASE ... getCENTERMARKEXE, then getDIMADEC ... getDIMALTMZS).
  // Getters check nothing and never notify.
#define QX_HEADER_VAR(Name, Type, ...) virtual QX_HDR_CPP_##Type get##Name() const;
#define QX_DIM_VAR(Name, Type, ...) virtual QX_HDR_CPP_##Type get##Name() const;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR

  // Clones the objects of `ids` (of this database) under `ownerId` (of
  // this database) in one clone run on `mapping`, a standard mapping, then
  // translates their references unless `deferTranslation` asks to wait for
  // a later call. eOwnerNotSet, eWrongDatabase; ids that do not open are
  // skipped. The run is one transaction of the destination, rolled back
  // when anything throws.
  void deepCloneObjects(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids, QxDbObjectId ownerId, QxDbIdMapping& mapping,
                        bool deferTranslation = false);
  // Copies the block `sourceBlockName` of `source` (never changed) into
  // this database as the new block `destinationBlockName`, with the
  // records, dictionaries, blocks, layer states and groups it needs, in one
  // transaction; answers the new block's id. eNoDatabase without a source,
  // eInvalidBlockName for a name the source lacks, eSelfReference when the
  // new name belongs to another block of the source. A failure keeps
  // nothing of the insert.
  QxDbObjectId insert(const QxString& sourceBlockName, const QxString& destinationBlockName, QxDbDatabase* source);
  // The same into the owner's database, which may be another one; symbol
  // records whose names exist there follow `duplicates` (1, 2, 4 or 5;
  // eInvalidInput otherwise). An empty set on a fresh mapping does nothing.
  void wblockCloneObjects(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids, QxDbObjectId ownerId, QxDbIdMapping& mapping,
                          QxDb::DuplicateRecordCloning duplicates, bool deferTranslation = false);

  // The header-variable setters generated from the table
  // (QxDbHeaderVarSetters.def): the check (skipped while undo is replayed;
  // a refused value throws QxError_InvalidSysvarValue naming the
  // variable), an equal value ends the call, then the will-change
  // announcements (generic, the variable's own, the editors), the write
  // check, the undo record, the store and the changed announcements.
#define QX_HEADER_VAR_SETTER(Name, Type, ...) virtual void set##Name(const QX_HDR_CPP_##Type& value);
#include "dwg/core/QxDbHeaderVarSetters.def"
#undef QX_HEADER_VAR_SETTER
  // CANNOSCALE: in model space (TILEMODE on), or while a DWG file is
  // written, the database's own scale changes (assignCANNOSCALE). In a
  // layout the current floating viewport takes the scale instead; with
  // only the layout's paper-space viewport current the value is refused
  // (QxError_InvalidSysvarValue without bounds). Every scale and null is
  // accepted otherwise.
  virtual void setCANNOSCALE(const QxSmartPtr<QxDbAnnotationScale>& scale);
  // The store on the database's own scale: a scale of the current one's
  // name replaces it quietly; anything else is announced, recorded for
  // undo by the old scale's name and told to the annotation scale
  // reactor manager.
  void assignCANNOSCALE(QxDbAnnotationScale* scale);
  // The whole user coordinate system of model space (paper space): origin,
  // axes, name and orthographic view kind set together under one pair of
  // announcements named "UCS" ("PUCS") and one undo record. False, with
  // nothing announced, when all five values hold already (points and axes
  // within the default tolerance).
  bool setModelUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis,
                   const QxDbObjectId& name, std::int32_t orthoView);
  bool setPaperUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis,
                   const QxDbObjectId& name, std::int32_t orthoView);
  // TEXTSIZE (equal within 1e-10, above 0) also becomes the last height
  // used of the current text style; TEXTSTYLE (a record of the text style
  // table) brings that style's last height used into TEXTSIZE, quietly.
  virtual void setTEXTSIZE(const double& value);
  virtual void setTEXTSTYLE(const QxDbObjectId& value);
  // TILEMODE: makes the layout of model space (1) or of the paper-space
  // block (0) current; the layout switch stores and announces the value.
  virtual void setTILEMODE(const bool& value);
  // CMLEADERSTYLE (an entry of "ACAD_MLEADERSTYLE"): the store step
  // announces, records and stores even an equal id; the public setter then
  // brings MLEADERSCALE in line with the new style.
  virtual void setCMLEADERSTYLE(const QxDbObjectId& value);
  void assignCMLEADERSTYLE(const QxDbObjectId& value);

  // The dimension-variable setters (setDIMADEC ... setDIMALTMZS): the value
  // is checked (also while undo is replayed; a refused value throws
  // QxError_InvalidSysvarValue naming the variable in lower case), an equal
  // value ends the call, then the write check, the undo record, the
  // will-change announcements, the store and the changed announcements,
  // all naming the variable in upper case. Only that variable changes.
#define QX_DIM_VAR(Name, Type, ...) virtual void set##Name(const QX_HDR_CPP_##Type& value);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  // The obsolete DIMFIT (into DIMATFIT and DIMTMOVE) and DIMUNIT (into
  // DIMFRAC and DIMLUNIT), written directly: no check, announcement or
  // undo record.
  void applyLegacyDimfit(std::int32_t value);
  void applyLegacyDimunit(std::int32_t value);

  // Transactions. Changes made inside one are queued and recorded at its
  // level; commit keeps them (the outermost commit releases the queue),
  // rollback plays the level's undo records back. Commit and rollback do
  // nothing outside a transaction.
  void beginTransaction();
  void commitTransaction();
  void rollbackTransaction();
  // Runs the pending open notifications of the objects changed in the
  // transaction; false outside one.
  bool flushTransactionGraphics();
  std::int32_t transactionDepth() const;
  // No duplicate check, no reference taken; detaching removes the first
  // entry and ignores pointers not attached.
  void attachTransactionReactor(QxDbTransactionReactor* reactor);
  void detachTransactionReactor(QxDbTransactionReactor* reactor);

  // Undo. The recorder exists only while undo is enabled (the database's
  // undo-disable count 0 and recording not switched off for good).
  QxDbUndoFiler* undoRecorderFor(bool create);
  // Starts a new undo step (outside transactions only).
  void openUndoStep();
  void markUndoGroup(bool begin);
  void placeUndoMark();
  bool canUndo() const;
  std::int32_t undoMarkCount() const;
  // Undoes the last step, or redoes the last undone one; nothing inside a
  // transaction. Redo without anything to redo: eUndoOperationNotAvailable.
  void undoStep();
  void redoStep();
  void setPlaybackFlag(bool on);
  // The long transaction in progress; setting it records the previous one
  // for undo. No notification is sent.
  QxDbObjectId longTransactionId() const;
  void setLongTransactionId(QxDbObjectId id);
  // The bracket around a change of a system variable kept outside the
  // header: `flag` 1 before the first announcement (code 431), 0 after the
  // last (code 430), each with the name. eNotOpenForWrite unless the
  // database is open for write; nothing is recorded while undo is not.
  void recordSysVarUndoMarker(const QxString& name, int flag);
  // Database undo records (the database class, a code, the old value) go
  // to the database's reader; others to the object base.
  void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass) override;

  // The creation and last-update times (TDUCREATE, TDUUPDATE) in local
  // time; a time the conversion cannot take comes back as stored.
  QxTimeStamp getTDCREATE() const;
  QxTimeStamp getTDUPDATE() const;

  // The header variables are the database's object data: written through
  // any DWG filer in the header-section layout of the filer's version and
  // filer kind, and read back from it.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;

protected:
  QxDbDatabase();

private:
  QxDbDatabaseImpl* dbImpl_;
};
