// The filers that settle references after a clone run.
//   QxDbXlateFilerImpl writes each clone into memory and reads it straight
//   back, every object id replaced on the way by its counterpart from the
//   id mapping, and then tells the source's reactors that it was copied.
//   OwnerIdUpdateFiler writes a given owner id into the stubs of every
//   object the filed object owns.
#pragma once

#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDbObjectId.h"

class QxDbIdMapping;
class QxDbObject;

class QxDbXlateFilerImpl : public QxDbDwgCopyFiler {
  QX_DECLARE_RX_MEMBERS(QxDbXlateFilerImpl);

public:
  QxDbXlateFilerImpl();
  ~QxDbXlateFilerImpl() override;

  // Filer type 4.
  QxDbFilerType filerType() const override;
  bool collectsReferences() const override;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;

  // Translates only objects carrying the needs-translation mark (the
  // object state bit 0x2 of a fresh clone).
  void setOnlyMarkedObjects(bool only) { onlyMarked_ = only; }
  bool onlyMarkedObjects() const { return onlyMarked_; }
  void setIdMapping(QxDbIdMapping* mapping) { mapping_ = mapping; }

  // Translates every cloned object of `mapping` in its order and tells
  // each source's reactors of the copy. Open failures end the walk.
  void translateIds(QxDbIdMapping& mapping);
  // Translates one object (open for write) through the mapping set
  // before. Clears the needs-translation mark; keeps bit 0x80.
  void translateObject(QxDbObject* object);

  // An id read back: its mapped value; unmapped, the id itself when it
  // belongs to the filer's current database, else null.
  QxDbObjectId translateId(QxDbObjectId id) const;

private:
  QxDbObjectId readTranslated();

  bool onlyMarked_ = false;
  QxDbIdMapping* mapping_ = nullptr;
};

// An id filer (type 7) whose only effect is on ownership references: each
// owned object's stub gets the filer's owner id (null allowed); an owned
// object not loaded yet is loaded first.
class OwnerIdUpdateFiler : public QxIdFiler {
public:
  OwnerIdUpdateFiler(QxDbDatabase* database, QxDbObjectId owner) : database_(database), owner_(owner) {}

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  QxDbDatabase* database() const override { return database_; }
  void setOwner(QxDbObjectId owner) { owner_ = owner; }
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  // Kinds with bit 2 set (the ownership kinds) are handled as ownership.
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

private:
  QxDbDatabase* database_;
  QxDbObjectId owner_;
};
