// The implementation record behind every database object: reference
// count, identity, database, open state, reactors, extension dictionary
// and graphics node. Derived objects pair their public class with a record
// derived from this one.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxArray.h"

#include <atomic>
#include <cstdint>
#include <utility>

class QxDbAuditInfo;
class QxDbDatabase;
class QxDbDxfFiler;
class QxDbObject;
class QxDbObjectContextDataManager;
class QxDbObjectReactor;
class QxEntityContainer;
class QxGsCache;
class QxRxClass;
class QxResBuf;
class QxRxObject;
class QxString;
class QxXDataBuffer;

// State flags of an object record. Bits from kQxObjFirstDerivedBit up
// belong to derived records and are never touched by the object base.
enum QxDbObjectFlag : std::uint32_t {
  kQxObjNoUndo = 0x2,              // undo recording off for good
  kQxObjConstructed = 0x8,         // set at construction
  kQxObjDsData = 0x20,             // has DS binary data
  kQxObjClassVersion = 0x40,       // filed in its class's own version
  kQxObjGraphicsModified = 0x80,
  kQxObjXDataModified = 0x100,
  kQxObjAppendPending = 0x200,     // the append notifications go out at the next close
  kQxObjOpenForNotify = 0x400,
  kQxObjNotifying = 0x800,
  kQxObjOpen = 0x1000,
  kQxObjModifiedByUndo = 0x2000,
  kQxObjOpenForWrite = 0x4000,
  kQxObjErasedAtOpen = 0x8000,
  kQxObjQueued = 0x10000,          // on the database's modified-object queue
  kQxObjModified = 0x20000,
  kQxObjUndoneAppend = 0x40000,    // the erase state was changed by undo of an append
  kQxObjFirstDerivedBit = 0x80000,
};

// The flags of a new record: open for write, modified, append pending.
inline constexpr std::uint32_t kQxObjInitialFlags = 0x25208;
// The bits a close clears (0x80 to 0x40000).
inline constexpr std::uint32_t kQxObjCloseMask = 0x7FF80;
// The bits cleared when an erased object is detached from its id.
inline constexpr std::uint32_t kQxObjDetachMask = 0x5ADF7;
// The epochs of a closed record.
inline constexpr std::uint32_t kQxObjNoEpoch = 0xFFFFFFFFu;

class QxDbObjectImpl {
public:
  QxDbObjectImpl();
  virtual ~QxDbObjectImpl();
  QxDbObjectImpl(const QxDbObjectImpl&) = delete;
  QxDbObjectImpl& operator=(const QxDbObjectImpl&) = delete;

  // With true sets kQxObjModified; with false clears it and
  // kQxObjXDataModified.
  virtual void setModified(bool modified);
  // The container of owned entities; null in the base.
  virtual QxEntityContainer* entityContainer() const;
  // Whether an erased object without undo may leave its id at once: true.
  virtual bool mayBeDropped() const;
  // The class whose DXF name is written for the object: `rxClass`.
  virtual QxRxClass* dxfClass(QxRxClass* rxClass) const;
  // Called on an owner when one of its sub-objects closes modified; empty.
  virtual void onSubObjectModified(QxDbObject* owner, const QxDbObject* subObject, QxDbObject* context);
  // The context-data manager the close hook tells about changes; null.
  virtual QxDbObjectContextDataManager* closeHelper() const;
  // False in the base.
  virtual bool isAnnotative() const;
  // The checks of an audit of `object` (this record's object): the
  // extension dictionary and the persistent reactors, then auditXData.
  virtual void audit(QxDbObject* object, QxDbAuditInfo* auditInfo);
  // The checks of the object's extended data.
  void auditXData(QxDbObject* object, QxDbAuditInfo* auditInfo);

  // Extended data (the object's XData operations work through these).
  // Whether there is XData a file of `version` can carry (above 13).
  bool hasXDataForVersion(int version) const;
  // The XData of the application `appName` headed by its 1001 buffer, or
  // of all applications in stored order for an empty name; null when
  // there is none. Layers come as handle texts with `layersAsHandles`.
  QxSmartPtr<QxResBuf> getXData(const QxString& appName, bool layersAsHandles) const;
  // Replaces the XData of every application the chain names; each
  // application's items must stay below `sizeLimit` bytes. With `idKeyed`
  // applications may also be given by 5006 id buffers.
  void replaceXData(const QxResBuf* chain, bool layersAsHandles, std::uint32_t sizeLimit, bool idKeyed);
  // Writes the XData groups (1001 to 1071) to a DXF filer.
  void dxfOutXData(QxDbDxfFiler* filer) const;
  // A group dxfInFields does not know (its code read); eOk in the base.
  virtual QxResult dxfInUnknownGroup(QxDbDxfFiler* filer, int groupCode);
  QxXDataBuffer* xDataBuffer() const { return xData_; }
  // The buffer, made empty when there is none yet.
  QxXDataBuffer* ensureXDataBuffer();
  void deleteXDataBuffer();
  // Hands the buffer over (identity transfer and id swapping).
  void swapXDataBuffer(QxDbObjectImpl& other) { std::swap(xData_, other.xData_); }

  // The open state: 0 read, 1 write, 2 notify set their bits; -1 closes
  // (clears kQxObjCloseMask, resets both epochs and the suspension count).
  void setOpenMode(int mode);
  // 1 when open for write, else 0 when open, else 2 when open for notify,
  // else -1.
  int openMode() const;

  // Gives `object` (this record's) an extension dictionary, or takes an
  // erased one back into use, emptied; eNoDatabase without an id. The
  // graphics-modified flag keeps its value.
  void createExtensionDictionary(QxDbObject* object);
  // The extension dictionary open for write, its owner set back to this
  // object when it names another (reported to `auditInfo`, or warned
  // through the host without one); null when there is none or it is not
  // a dictionary.
  QxSmartPtr<QxDbObject> openExtensionDictionaryRepaired(QxDbAuditInfo* auditInfo);
  // Prepares the object for a save in `format` (0 DWG) to `version`, once
  // per save: the base hands the call on to the extension dictionary.
  // Derived records call the base first.
  virtual void composeRoundTripData(QxDbObject* object, int format, int version);
  // Restores what was kept for a round trip after a load: the base hands
  // the call to the extension dictionary for files after AC1009 and drops
  // an extension dictionary that does not open as a dictionary.
  virtual void decomposeRoundTripData(QxDbObject* object, int format, int version);
  // Tells the reactors of `object` (this record's) that its owned entity
  // `subObject` changed, with kQxObjNotifying set meanwhile.
  void notifySubObjectModified(QxDbObject* object, const QxDbObject* subObject);
  // Sets or clears the erased bit of the id stub (nothing without one).
  void setErasedBit(bool erased);
  // Whether the XData of "AcadAnnotative" (else of
  // "AcadAnnotativeDecomposition") marks the object annotative: the
  // second item after its first 1002 is 1070 with the value 1.
  bool isAnnotativeByXData() const;
  // Turns the pending in-memory fields into the "ACAD_FIELD" dictionary of
  // the extension dictionary (the object has just joined a database).
  void commitPendingFields(QxDbObject* object);

  std::uint32_t flags() const { return flags_; }
  bool hasFlag(std::uint32_t bits) const { return (flags_ & bits) != 0; }
  void setFlags(std::uint32_t flags) { flags_ = flags; }
  void setFlag(std::uint32_t bits, bool on)
  {
    if (on)
      flags_ |= bits;
    else
      flags_ &= ~bits;
  }

  QxDbStub* stub() const { return stub_; }
  QxDbObjectId objectId() const { return QxDbObjectId(stub_); }
  void setStub(QxDbStub* stub) { stub_ = stub; }
  QxDbDatabase* database() const { return database_; }
  void setDatabase(QxDbDatabase* database) { database_ = database; }

  // The owner recorded in the id stub; null without an id.
  QxDbObjectId ownerId() const;
  // Records the owner in the id stub; eNotInDatabase without an id.
  QxResult setOwnerId(QxDbObjectId owner);

  std::uint32_t undoEpoch() const { return undoEpoch_; }
  void setUndoEpoch(std::uint32_t epoch) { undoEpoch_ = epoch; }
  std::uint32_t transactionEpoch() const { return transactionEpoch_; }
  void setTransactionEpoch(std::uint32_t epoch) { transactionEpoch_ = epoch; }
  std::int32_t undoSuspension() const { return undoSuspension_.load(std::memory_order_acquire); }
  void setUndoSuspension(std::int32_t count) { undoSuspension_.store(count, std::memory_order_release); }
  std::atomic<std::int32_t>& undoSuspensionCount() { return undoSuspension_; }
  // The transaction level of the newest snapshot kept for partial undo
  // (-1 when none).
  std::int32_t snapshotLevel() const { return snapshotLevel_; }
  void setSnapshotLevel(std::int32_t level) { snapshotLevel_ = level; }

  std::atomic<std::int32_t>& referenceCount() { return referenceCount_; }
  std::int32_t references() const { return referenceCount_.load(std::memory_order_acquire); }

  // The extension dictionary's id (null when there is none).
  QxDbObjectId extensionDictionaryId() const { return extensionDictionary_; }
  void setExtensionDictionaryId(QxDbObjectId id) { extensionDictionary_ = id; }
  // An extension object kept by an object without an id (a reference is
  // held and given back when the record goes).
  QxRxObject* extensionObject() const { return extensionObject_; }
  void setExtensionObject(QxRxObject* object);

  QxArray<QxDbObjectId>& persistentReactors() { return persistentReactors_; }
  const QxArray<QxDbObjectId>& persistentReactors() const { return persistentReactors_; }
  QxArray<QxDbObjectReactor*>& transientReactors() { return transientReactors_; }
  const QxArray<QxDbObjectReactor*>& transientReactors() const { return transientReactors_; }

  QxGsCache* gsNode() const { return gsNode_; }
  void setGsNode(QxGsCache* node) { gsNode_ = node; }

  // Returns the record to the state of a new one, keeping the derived
  // bits: used when an erased object leaves its id for good.
  void resetToDetached();

private:
  std::atomic<std::int32_t> referenceCount_{-1};
  QxDbStub* stub_ = nullptr;
  QxDbDatabase* database_ = nullptr;
  std::uint32_t undoEpoch_ = 0;
  std::uint32_t transactionEpoch_ = 0;
  std::atomic<std::int32_t> undoSuspension_{0};
  std::int32_t snapshotLevel_ = -1;
  std::uint32_t flags_ = kQxObjInitialFlags;
  QxDbObjectId extensionDictionary_;
  QxRxObject* extensionObject_ = nullptr;
  QxArray<QxDbObjectId> persistentReactors_;
  QxArray<QxDbObjectReactor*> transientReactors_;
  QxGsCache* gsNode_ = nullptr;
  QxXDataBuffer* xData_ = nullptr;
};

// Whether `ids` holds `id` from `start` on (ids compared with redirection
// followed). False for an empty array; QxError_InvalidIndex when `start`
// is not below the length.
bool qxDbContainsId(const QxArray<QxDbObjectId>& ids, QxDbObjectId id, std::uint32_t start = 0);
