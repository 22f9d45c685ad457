// The base of every object of a DWG database: a thin handle over its
// implementation record. Public operations that overrules may take over
// dispatch to the first applicable overrule of the object's class, or to
// the object's own operation (prefix "do") when none applies.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxGiDrawable.h"

#include <cstdint>

class QxAuditInfo;
class QxDbAuditInfo;
class QxDbDictionary;
class QxDbDwgFiler;
class QxDbDxfFiler;
class QxDbFiler;
class QxDbIdMapping;
struct QxDbIdPair;
class QxDbObject;
class QxDbObjectImpl;
class QxDbObjectReactor;
class QxDbUndoFiler;
class QxDbXrecord;
class QxResBuf;
class QxString;
struct QxGeMatrix3d;
template <class T, class A> class QxArray;
template <class T> struct QxObjectsAllocator;

using QxDbObjectPtr = QxSmartPtr<QxDbObject>;

class QxDbObject : public QxGiDrawable {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers the classes of the object module ("AcDbObject",
  // "QxDbObjectOverrule", "QxDbObjectReactor", "QxDbPropertiesOverrule");
  // each throws eExtendedError when its class is registered already.
  static void rxInit();
  // Removes them again; eNotInitializedYet for a class that is missing.
  static void rxUninit();

  QxDbObject();
  ~QxDbObject() override;

  // Reference counting on the record. Releasing the second-to-last
  // reference of a resident object closes it (the id stub's reference
  // remains); releasing the last one deletes the object.
  void addReference() override;
  void releaseReference() override;
  std::int32_t referenceCount() const override;

  // 2: objects are not ordered.
  QxRxCompareResult compareWith(const QxRxObject* other) const override;

  // Drawable protocol.
  bool isPersistent() const override;
  QxDbStub* id() const override;
  void setGsNode(QxGsCache* gsNode) override;
  QxGsCache* gsNode() const override;

  // Identity and ownership.
  QxDbObjectId objectId() const;
  QxDbHandle handle() const;
  bool isDatabaseResident() const;
  QxDbObjectId ownerId() const;
  virtual void setOwnerId(QxDbObjectId owner);
  QxDbDatabase* database() const;
  QxDbObjectId extensionDictionary() const;

  // State queries. isErased, erasedStateChanged and isModified need the
  // object open; the others read the flags as they are.
  bool isErased() const;
  bool erasedStateChanged() const;
  bool isModified() const;
  bool isGraphicsModified() const;
  bool isAppendPending() const;
  bool isNoUndo() const;
  bool isModifiedByUndo() const;
  bool isWriteEnabled() const;
  bool isReadEnabled() const;
  bool isNotifyEnabled() const;
  bool isNotifying() const;
  bool stateFlagBit0() const;

  // The record when the object is open; throws eNotOpenForRead otherwise.
  QxDbObjectImpl* requireOpenForRead() const;
  // Throws eInvalidOpenState unless the object is open for notify.
  void requireOpenForNotify() const;
  // The write prologue of every modifying operation: throws
  // eNotOpenForWrite with the object's id unless the object is open for
  // write; marks a resident object modified when `notify` is set.
  void requireOpenForWrite(bool saveWholeState = true, bool notify = true) const;
  // Whether undo recording was suspended before; true suspends once more,
  // false resumes once.
  bool suspendUndoRecording(bool suspend);
  // Opens the object for write through its own id when it is open but not
  // for write.
  void upgradeOpen();

  // The version the object is filed in for a filer of `filerVersion`: the
  // class's own version when kQxObjClassVersion is set and the class is
  // newer; `maintenance` receives the filer's maintenance version unless
  // the class version is taken.
  int saveVersion(int filerVersion, int filerMaintenance, int* maintenance = nullptr) const;
  // The same for the version `filer` writes.
  int saveVersion(const QxDbFiler* filer, int* maintenance = nullptr) const;
  // The class whose DXF name is written for the object.
  QxRxClass* dxfClass() const;

  // Open, close and erase.
  // The object's side of an open through its id: the checks, the mode's
  // bits and the open hook. eOk leaves one reference more on the object.
  static QxResult openThroughId(QxDbObject* object, QxDb::OpenMode mode);
  // Runs the close hook and sends what the open period collected.
  void close();
  // Erases or unerases; eNoDatabase without an id.
  QxResult erase(bool erasing = true);
  void addPersistentReactor(QxDbObjectId reactorId);
  void addReactor(QxDbObjectReactor* reactor);
  QxDbObjectReactor* reactorOfClass(const QxRxClass* reactorClass) const;
  // Removes the first entry of `reactorId` from the persistent reactors;
  // false (and no change at all) when the id is not one of them. The
  // removal never marks the graphics changed.
  bool removePersistentReactor(QxDbObjectId reactorId);
  // Removes `reactor` from the transient reactors when it is there; no
  // write access is needed.
  void removeReactor(QxDbObjectReactor* reactor);
  bool hasPersistentReactor(QxDbObjectId reactorId) const;
  // The reactor lists, sharing the object's buffers: changing a copy
  // leaves the object's lists alone.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> persistentReactors() const;
  QxArray<QxDbObjectReactor*, QxObjectsAllocator<QxDbObjectReactor*>> transientReactors() const;
  // Called on the owner when a sub-object closes after a modification.
  virtual void subObjectModified(const QxDbObject* subObject);
  // Sends the notifications collected in the flags while the object was
  // open for write, in their fixed order (called at close): the append
  // notifications, graphics, undo playback, erase state, XData, modified,
  // the database's reactors, the owner, closing; then clears the flags.
  virtual void sendPendingNotifications();

  // Extended data. xData gives the XData of one application, headed by a
  // 1001 buffer with its name, or of all applications in stored order when
  // the name is empty; null when there is none. setXData replaces the XData
  // of every application the chain names (a 1001 buffer with nothing after
  // it removes the application's); the chain must start with a 1001
  // buffer (eInvalidResBuf), every application must be registered when the
  // object is in a database (eRegappIdNotFound) and hold less than 16384
  // bytes (eXdataSizeExceeded); a failure changes nothing.
  QxSmartPtr<QxResBuf> xData() const;
  QxSmartPtr<QxResBuf> xData(const QxString& appName) const;
  void setXData(const QxResBuf* chain);
  // Transforms the world positions (1011), displacements (1012) and
  // directions (1013, when the matrix rotates) of the XData and scales its
  // distances and scale factors (1041, 1042).
  void xDataTransformBy(const QxGeMatrix3d& matrix);
  // After a deep clone or wblock, on the clone: the application ids and
  // the handles of layer (1003) and handle (1005) items go through the id
  // map; a handle that leads nowhere in the source database becomes 0.
  void translateXDataIds(const QxDbIdMapping& idMap);

  // Clone entry points, through the object overrules.
  QxDbObjectPtr deepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary = true) const;
  QxDbObjectPtr wblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary = true) const;
  // Copies `source`, an object of this very class, into this object
  // through an in-memory copy filer. The copy keeps its own persistent
  // reactors and owner and takes everything else the source files; owned
  // objects are not taken over (their ids read back null). A source
  // without database gives none; this object takes the source's database
  // when it has none. eNullObjectPointer, eWrongObjectType,
  // eWrongDatabase; the source's reactors hear that it was copied.
  virtual void copyFrom(const QxRxObject* source);
  // copyFrom.
  void copyContentsFrom(const QxRxObject* other) override;
  // Empties the container of owned entities of the record, when it has
  // one (write access).
  void clearEntityContainer();
  // Gives a primary clone its owner: `owner` when it is resident, else the
  // clone's database object. Nothing unless `isPrimary`.
  void setCloneOwner(bool isPrimary, QxDbObject* clone, QxDbObject* owner) const;
  // Places this clone into `owner`, which must be a dictionary
  // (eInvalidOwnerObject otherwise), under the name its source had there;
  // an existing entry of that name takes the pair instead. Assigns the
  // pair.
  void addCloneToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap);
  // Adds a fresh clone to its new owner when the clones are translated;
  // may point the pair at another object. Base: a dictionary owner takes
  // the clone through addCloneToOwner; any other owner becomes the clone's
  // owner.
  virtual void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap);

  // Gives this resident object's id, reactors, graphics node and, when
  // asked, XData and extension dictionary to `replacement` (open, not
  // resident), which from then on is the object behind the id. What this
  // object owned loses its owner; what the replacement owns names it.
  // eNotOpenForRead, eIllegalReplacement.
  void transferIdentityTo(QxDbObject* replacement, bool transferXData, bool transferExtensionDictionary);
  // Exchanges the ids of this object and the object of `otherId` (same
  // database); the objects each one owns name its new id as owner.
  // eNoDatabase, eWrongDatabase, eNotOpenForRead.
  void swapIdWith(QxDbObjectId otherId, bool swapXData, bool swapExtensionDictionaries);

  // Extension dictionary. createExtensionDictionary gives the object one
  // when it has none and takes an erased one back into use, emptied
  // (eNoDatabase without an id). xrecordByName opens for write the xrecord
  // stored under `name` there, setting its merge style, or adds a new one
  // (which keeps its default merge style). releaseExtensionDictionary
  // erases an empty extension dictionary; false when one with entries
  // stays.
  void createExtensionDictionary();
  QxSmartPtr<QxDbXrecord> xrecordByName(const QxString& name, int mergeStyle = 1);
  bool releaseExtensionDictionary();

  // Fields kept under names of the object's choosing: in the "ACAD_FIELD"
  // dictionary of the extension dictionary for a resident object, in a
  // pending in-memory form otherwise (taken into the database form when
  // the object is added to a database). setField answers the field's id
  // (null while it has none) and replaces a field of the same name;
  // removeField answers the id removed (null when there was none).
  QxDbObjectId setField(const QxString& name, QxDbObject* field);
  QxDbObjectId removeField(const QxString& name);
  virtual QxResult removeFieldById(QxDbObjectId fieldId);
  QxDbObjectPtr getField(const QxString& name, QxDb::OpenMode mode = QxDb::kForRead) const;
  QxDbObjectId getFieldId(const QxString& name) const;
  QxSmartPtr<QxDbDictionary> getFieldDictionary(QxDb::OpenMode mode = QxDb::kForRead) const;
  QxDbObjectId fieldDictionaryId() const;
  bool hasFields() const;

  // The post-load step the loaders run on every object they read (format
  // 0 DWG, the file's version code, the recovery's audit info or null):
  // the record's decomposeRoundTripData, once for the id (the stub's
  // decomposed mark).
  virtual void decomposeRoundTripDataOnce(int format, int version, QxAuditInfo* auditInfo = nullptr);

  // Through the properties overrules; the base answers eNotImplementedYet.
  QxResult propertiesQuery(QxRxObject* query) const;

  // Filing entries. dwgIn and dwgOut file the common data, the class's
  // fields and then the extended data in the form the filer type takes;
  // dxfIn and dxfOut an object's DXF groups with its extended data.
  QxResult dwgIn(QxDbDwgFiler* filer);
  void dwgOut(QxDbDwgFiler* filer) const;
  virtual QxResult dxfIn(QxDbDxfFiler* filer);
  virtual void dxfOut(QxDbDxfFiler* filer) const;
  // The persistent reactors, the extension dictionary and, from AC1027,
  // the DS-data flag: the common data after the owner (entities file their
  // owner their own way).
  void readReactorsAndXDictionary(QxDbDwgFiler* filer);
  void writeReactorsAndXDictionary(QxDbDwgFiler* filer) const;
  // The extended data in DWG form: per application its length, id and
  // items, then a 0 length.
  void readXDataDwg(QxDbDwgFiler* filer);
  void writeXDataDwg(QxDbDwgFiler* filer) const;
  // The extended data groups (1001 to 1071) up to the end of the object;
  // `replace` empties the stored XData first.
  void readXDataDxf(QxDbDxfFiler* filer, bool replace);

  // Filing of the common object data: owner, reactors, extension
  // dictionary (DWG); handle, reactors, extension dictionary and owner
  // groups (DXF).
  virtual void audit(QxDbAuditInfo* auditInfo);
  virtual QxResult dwgInFields(QxDbDwgFiler* filer);
  virtual void dwgOutFields(QxDbDwgFiler* filer) const;
  virtual QxResult dxfInFields(QxDbDxfFiler* filer);
  virtual void dxfOutFields(QxDbDxfFiler* filer) const;
  // eNotApplicable.
  virtual QxResult dxfInFields_R12(QxDbDxfFiler* filer);
  virtual void dxfOutFields_R12(QxDbDxfFiler* filer) const;
  // 1 in the base.
  virtual int mergeStyle() const;
  virtual void applyUndoRecord(QxDbDwgFiler* filer, std::int16_t opcode);
  // Plays back one undo record the object wrote itself, of `recordClass`
  // (read by the undo recorder). The base takes the records of the object
  // class (anything else is eNotThatKindOfClass) and hands their opcode to
  // applyUndoRecord.
  virtual void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass);
  // The database's undo recorder while it records this object: null
  // without a database, with undo off for the object or suspended.
  // eNotOpenForWrite unless open for write.
  QxDbUndoFiler* undoFilerIfRecording() const;
  // Writes the head of an object-class undo record with `opcode` to the
  // recorder (when it records this object); `startRecord` first writes
  // the recorder's start-of-record for the object. Answers the recorder,
  // null when nothing is recorded.
  QxDbUndoFiler* startUndoRecord(std::int16_t opcode, bool startRecord = false) const;
  // Null in the base; an entity answers itself.
  virtual QxGiDrawable* asDrawable();

  // Receivers of the notifications of objects this one is a persistent
  // reactor of; empty.
  virtual void onCopied(const QxDbObject* object, const QxDbObject* copy);
  virtual void onErased(const QxDbObject* object, bool erasing);
  virtual void onOpenedForModify(const QxDbObject* object);
  virtual void onModified(const QxDbObject* object);
  virtual void onModifiedByUndo(const QxDbObject* object);
  virtual void onXDataModified(const QxDbObject* object);
  virtual void onCreationUndone(const QxDbObject* object);
  virtual void onCreationRedone(const QxDbObject* object);
  virtual void onClosing(QxDbObjectId objectId);
  virtual void onGraphicsModified(const QxDbObject* object);

  QxDbObjectImpl* impl() const { return impl_; }

protected:
  // Takes over `impl` (a record of the derived class).
  explicit QxDbObject(QxDbObjectImpl* impl);

  // The object's own operations behind the overrules.
  virtual QxResult doOpen(QxDb::OpenMode mode);
  virtual void doClose();
  virtual QxResult doErase(bool erasing);
  virtual QxDbObjectPtr doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const;
  virtual QxDbObjectPtr doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const;
  // eNotImplementedYet.
  virtual QxResult doPropertiesQuery(QxRxObject* query) const;
  // Hooks of identity transfer and id swapping; empty.
  virtual void doTransferIdentityTo(QxDbObject* replacement);
  virtual void doSwapIdWith(QxDbObject* other);

  // Drawable own operations: 0, true, nothing.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override;
  void subViewportDraw(QxGiViewportDraw* viewportDraw) const override;

private:
  friend class QxDbObjectOverrule;
  friend class QxDbPropertiesOverrule;

  // The release itself, under the per-object lock when one is needed.
  void releaseUnlocked();
  // Tells the transient reactors that the object goes, then deletes it.
  void deleteWithNotification();

  QxDbObjectImpl* impl_;
};

// "Null" for no object, else the class name of the (open) object followed
// by the handle text of its id.
QxString qxDbObjectDescription(const QxDbObject* object);
// "(" + the handle in upper-case hexadecimal + ")".
QxString qxDbHandleText(const QxDbHandle& handle);
// The message error for a kit class whose run-time class is not
// registered: "<className> is not loaded", code eExtendedError.
QxError qxDbClassNotLoadedError(const char* className);
