// Entity containers: the ordered lists of entities that a block definition
// or a complex entity owns (a block's entities, the attributes of a block
// reference, the vertices of polylines and meshes), and the plain object
// list of a field's children. A container is a base of its owner's
// implementation record and reaches the owner through ownerImpl.
//
// The list keeps object ids in pages. While the owner is outside any
// database the list holds the appended objects themselves (one reference
// each) and turns them into ids when the owner joins a database. Null and
// erased ids keep their places. After reading an older file the list can
// hold a pending entity chain (its first and last entity; every entity
// links its neighbours), which it turns into pages on first use.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "dwg/entities/QxLinkedArray.h"

#include <cstdint>

class QxAuditInfo;
class QxCmColor;
class QxGiMapper;
class QxDbAuditInfo;
class QxDbDatabase;
class QxDbDwgFiler;
class QxDbDxfFiler;
class QxDbEntity;
class QxDbObject;
class QxDbObjectImpl;
class QxDbObjectIterator;
class QxRxClass;
class QxRxObject;

class QxObjectContainer : public QxLinkedArray<QxDbObjectId> {
public:
  // eInvalidInput for a page size below 1.
  explicit QxObjectContainer(std::int32_t pageSize);
  // Releases the held objects and the cached iterator and frees the pages.
  ~QxObjectContainer() override;
  QxObjectContainer(const QxObjectContainer&) = delete;
  QxObjectContainer& operator=(const QxObjectContainer&) = delete;

  // The owner's implementation record (its id and database).
  virtual QxDbObjectImpl* ownerImpl() const = 0;
  // The owner has just joined a database. A list of ids must hold ids of
  // that database (eIllegalReplacement); held objects are added to it (or,
  // with an id, re-owned) owned by the owner and become ids, in order.
  virtual void addToDatabase();

  // False while the list holds objects instead of ids.
  bool isIdsMode() const { return idsMode_; }
  const QxLinkedArray<QxDbObject*>& heldObjects() const { return objects_; }

  // The pending entity chain of an older file (null ids when none).
  bool hasPendingChain() const { return !chainFirst_.isNull() || !chainLast_.isNull(); }
  QxDbObjectId chainFirst() const { return chainFirst_; }
  QxDbObjectId chainLast() const { return chainLast_; }

  // Appends an object without the entity checks (a field's children):
  // added to the owner's database when it has no id, else re-owned; held
  // when the owner is outside a database. The stored id, null when held.
  QxDbObjectId appendObject(QxDbObject* object);
  // Removes the first occurrence of `id`.
  void removeId(QxDbObjectId id);
  // Removes the item at a list position (eInvalidIndex when none).
  void removeEntryAt(Position position);
  // Releases the cached iterator, drops a pending chain, releases the held
  // objects and frees the pages.
  void clearEntries();
  void releaseCachedIterator();

protected:
  // Shared part of preparing an object to be stored: the id to store, or
  // null when the object is to be held (the owner is outside a database).
  QxDbObjectId prepareObject(QxDbObject* object);
  // Stores the prepared object at the end (or before `before` when it is
  // not done): its id, or the object itself with a reference.
  void storePrepared(QxDbObject* object, QxDbObjectId prepared, const Position* before,
                     const QxLinkedArray<QxDbObject*>::Position* heldBefore);
  // Releases the held objects and switches ids mode back on.
  void releaseHeldObjects();

  QxLinkedArray<QxDbObject*> objects_;
  QxSmartPtr<QxDbObjectIterator> cachedIterator_;
  bool idsMode_ = true;
  QxDbObjectId chainFirst_;
  QxDbObjectId chainLast_;
};

class QxEntityContainer : public QxObjectContainer {
public:
  explicit QxEntityContainer(std::int32_t pageSize);
  ~QxEntityContainer() override;

  // Whether entities of `entityClass` may be owned.
  virtual bool isValidSubentityClass(const QxRxClass* entityClass) const = 0;
  // A file filer gets every entity that is not erased, in order, through
  // its own DXF output.
  virtual void dxfOutEntities(QxDbDxfFiler* filer);

  // The owner's property changes handed on: every owned entity (erased
  // ones too) is opened for write and given the value without sub-entity
  // application (setDatabaseDefaults with it; setLayer with hidden layers
  // allowed).
  virtual void setColorIndex(std::int16_t index);
  virtual void setColor(const QxCmColor& color);
  virtual void setColorId(QxDbObjectId colorId);
  virtual void setMaterialMapper(const QxGiMapper* mapper);
  virtual void setTransparency(std::uint32_t transparency);
  virtual void setDatabaseDefaults(QxDbDatabase* database);
  virtual void setLayer(QxDbObjectId layerId);
  virtual void setLinetype(QxDbObjectId linetypeId);
  virtual void setMaterial(QxDbObjectId materialId);
  virtual void setVisualStyle(QxDbObjectId styleId, int kind);
  virtual void setPlotStyleName(int type, QxDbObjectId id);
  virtual void setLinetypeScale(double scale);
  virtual void setVisibility(int visibility);
  virtual void setLineWeight(int lineWeight);
  virtual void setPropertiesFrom(const QxDbEntity* source);

  // After loading: the round-trip data of every entity that is not erased
  // is taken back.
  virtual void composeForLoad(int format, int version, QxAuditInfo* auditInfo);
  // Before saving to an older version: every entity that is not erased
  // composes its round-trip data.
  virtual void composeRoundTripData(int format, int version);
  // The entity that is not erased after `id` (the first for null); null
  // after the last.
  virtual QxDbObjectId nextEntityId(QxDbObjectId id);
  // Turns the pending chain into the list (reporting chain faults to the
  // filer's audit info when it has one). Owners may defer it.
  virtual void resolveEntityChain(QxDbDwgFiler* filer);
  // Makes an entity ready to be stored: eNullObjectPointer, then
  // eIllegalEntityType; owner in a database: added to it, or re-owned
  // (eAlreadyInDb for an entity of another owner); owner outside: an
  // entity with an id fails with eOwnerNotInDatabase, else it is held.
  // The id to store, null when the entity is to be held.
  virtual QxDbObjectId prepareEntity(QxDbEntity* entity);
  // Duplicate entries and entities of refused classes: reported, and when
  // fixing replaced by the null id.
  virtual void audit(QxDbAuditInfo* auditInfo);
  // Whether undo filers carry the whole list (a true marker, the count and
  // every id); false: they carry nothing of it.
  virtual bool undoCarriesList() const { return false; }

  // Appends at the end: the stored id, null when the owner is outside a
  // database. eNotInDatabase for a loose entity while the owner has no id
  // and the list holds ids.
  QxDbObjectId appendEntity(QxDbEntity* entity);
  // Inserts right after `reference`; a null reference inserts at the
  // front, one not in the list appends.
  QxDbObjectId insertEntityAfter(const QxDbEntity* reference, QxDbEntity* entity);
  // The position of `id` among the entries that are neither null nor
  // erased; -1 when absent.
  std::int32_t indexOf(QxDbObjectId id);
  // Puts `id` in front of the entry that stands behind `index` live
  // entries, unless that entry is `id` already; the end appends.
  void insertAtIndex(std::int32_t index, QxDbObjectId id);
  // The pending chain's first entity, else the first entity that is not
  // erased (owner in a database), else null.
  QxDbObjectId firstEntityId();
  // An iterator started at the beginning or the end: over the pending
  // chain, the ids, or the held objects. `holder` is kept referenced by
  // the iterator.
  QxSmartPtr<QxDbObjectIterator> newIterator(bool atBeginning = true, bool skipErased = true,
                                             const QxRxObject* holder = nullptr);
  // This list becomes clones of the entities of `source` that are not
  // erased, each prepared as by appendEntity.
  void copyEntitiesFrom(QxEntityContainer* source);
  // Resolves a pending chain without audit.
  void resolvePendingChain();
  // The entries in order (ids mode), erased ones included.
  QxLinkedArray<QxDbObjectId>& ids() { return *this; }

  // DWG filing of the list: the chain ends for files of version 23 or
  // older (entities linked), else the count and the ids; undo filers carry
  // nothing; other filers the count and the ids.
  virtual void dwgOutFields(QxDbDwgFiler* filer);
  virtual void dwgInFields(QxDbDwgFiler* filer);
  // The undo record of the whole list: the count and every id.
  void writeUndoData(QxDbDwgFiler* filer);
  void readUndoData(QxDbDwgFiler* filer);

  // What forEachOwned hands every owned entity to.
  struct Visitor {
    virtual void visit(QxDbEntity* entity) const = 0;

  protected:
    ~Visitor() = default;
  };

protected:
  // Calls `visitor` for every owned entity opened for write, erased ones
  // included; the sequence-end flavour adds its sequence end.
  virtual void forEachOwned(const Visitor& visitor);
  void checkLooseAppend(const QxDbEntity* entity) const;
  void resolveChain(QxAuditInfo* auditInfo);
  void writeIds(QxDbDwgFiler* filer, bool withErased);
  void readIds(QxDbDwgFiler* filer);
};

class QxEntitySeqEndContainer : public QxEntityContainer {
public:
  explicit QxEntitySeqEndContainer(std::int32_t pageSize);
  ~QxEntitySeqEndContainer() override;

  QxDbObjectId sequenceEndId() const { return sequenceEndId_; }
  void setSequenceEndId(QxDbObjectId id) { sequenceEndId_ = id; }

  void dxfOutEntities(QxDbDxfFiler* filer) override;
  void composeForLoad(int format, int version, QxAuditInfo* auditInfo) override;
  void composeRoundTripData(int format, int version) override;
  // The sequence end follows the last entity; nothing follows it.
  QxDbObjectId nextEntityId(QxDbObjectId id) override;
  // A sequence end for an owner with an id that has none: takes the
  // owner's properties and is owned by it. The error "QxDbSequenceEnd is
  // not loaded" when its class is not registered.
  virtual void createSequenceEnd();
  // The list's audit, then the sequence end: missing or of another class
  // it is reported and, when fixing, made anew.
  void audit(QxDbAuditInfo* auditInfo) override;
  // Whether the owner needs a sequence end: true here.
  virtual bool needsSequenceEnd() const;

  // The list, then the sequence-end id (copy filers read it as null).
  void dwgOutFields(QxDbDwgFiler* filer) override;
  void dwgInFields(QxDbDwgFiler* filer) override;

protected:
  void forEachOwned(const Visitor& visitor) override;

private:
  QxDbObjectId sequenceEndId_;
};

// Plain id lists (id buffers). A file filer gets the ids that are neither
// null nor erased as soft pointers and then their count; other filers the
// count and every id.
void qxDwgOutIdList(QxDbDwgFiler* filer, const QxLinkedArray<QxDbObjectId>& list);
// The count, then the ids: a file filer appends the ids that are not null
// (with `unique` only those not listed yet) to the emptied list; other
// filers size the list to the count and read every id.
void qxDwgInIdList(QxDbDwgFiler* filer, QxLinkedArray<QxDbObjectId>& list, bool unique);
