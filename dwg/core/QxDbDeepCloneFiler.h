// The filers objects write themselves into while they clone themselves.
// Each is a copy filer bound to the clone run's id mapping: while the
// object files its references, the filer records in the mapping the
// objects that must come along and queues them; after the object has
// read its clone back, processReferences clones the queued objects under
// the clones of their owners.
//   deep clone (filer type 6): soft and hard ownership references come along.
//   wblock clone (filer type 9): hard ownership and hard pointer references
//   come along; soft ownership is only marked in the mapping.
#pragma once

#include "dwg/core/QxDbDwgCopyFiler.h"

#include <unordered_set>

class QxDbIdMapping;
class QxDbObject;
class QxMemoryStream;
struct QxDbIdPair;
struct QxDbStub;

class QxDbDeepCloneFiler : public QxDbDwgCopyFiler {
  QX_DECLARE_RX_MEMBERS(QxDbDeepCloneFiler);

public:
  ~QxDbDeepCloneFiler() override;

  QxDbFilerType filerType() const override;
  bool collectsReferences() const override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  // Queues an id of a kind the filer follows that the mapping does not
  // map to an object yet.
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

  // Positions the queue (the queue stream's seek); offsets count bytes, 8
  // per queued id, and must fall on an id.
  void startReferences(std::int64_t offset = 0, QxDbSeekOrigin origin = kQxSeekFromStart);
  // The next queued id; false at the end of the queue.
  bool nextReference(QxDbObjectId& id);
  QxDbIdMapping& idMapping() const { return *mapping_; }
  // Clones the queued objects from the given queue position on, each
  // under the clone of its owner; objects cloned meanwhile may queue more.
  void processReferences(std::int64_t offset = 0, QxDbSeekOrigin origin = kQxSeekFromStart);

protected:
  explicit QxDbDeepCloneFiler(QxDbIdMapping& mapping);

  // The mapped pair of a live id; false for a null or erased id.
  bool pairOf(const QxDbObjectId& id, QxDbIdPair& pair, bool& present) const;
  // An owned object: queued while it has no clone, and its entry marked
  // owner-translated.
  void collectOwnership(const QxDbObjectId& id);
  // A followed reference: queued while it has no clone.
  void collectReference(const QxDbObjectId& id);
  // Appends an id the queue does not hold yet to the queue's end; the
  // read position stays.
  void queue(const QxDbObjectId& id);
  // The clone operation the queue is drained with.
  virtual void cloneQueued(QxDbObject* object, QxDbObject* ownerClone);

private:
  QxSmartPtr<QxDbIdMapping> mapping_;
  // The ids still to be cloned, 8 bytes each in the order found, on
  // 256-byte pages; read from `readAt_`.
  QxSmartPtr<QxMemoryStream> queue_;
  std::uint64_t readAt_ = 0;
  std::unordered_set<QxDbStub*> queued_;
};

class QxDbWblockCloneFiler : public QxDbDeepCloneFiler {
  QX_DECLARE_RX_MEMBERS(QxDbWblockCloneFiler);

public:
  QxDbFilerType filerType() const override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

protected:
  explicit QxDbWblockCloneFiler(QxDbIdMapping& mapping);
  void cloneQueued(QxDbObject* object, QxDbObject* ownerClone) override;
};

// New filers holding `mapping`; their database is its source database.
QxSmartPtr<QxDbDeepCloneFiler> qxNewDeepCloneFiler(QxDbIdMapping& mapping);
QxSmartPtr<QxDbWblockCloneFiler> qxNewWblockCloneFiler(QxDbIdMapping& mapping);

// An object's whole state written to and read from a clone filer. Reading
// throws the object's failure.
void qxDbCloneFileOut(const QxDbObject* object, QxDbDwgFiler* filer);
void qxDbCloneFileIn(QxDbObject* object, QxDbDwgFiler* filer);
