// Purge and reference counting. The walk files the whole drawing the way a
// save does, from the header down the ownership tree, into a filer that
// only looks at ids: hard references mark their targets as referenced and
// ownership references put the owned objects on the walk. What stays
// unmarked is not needed by anything. The database operations purgeIds,
// purgeGraph and countHardReferences run it.
#pragma once

#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbFilerController.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class QxDbGraph;
class QxDbGraphNode;
struct QxDbStub;

// The controller of one purge or count run. It lives on the caller's stack
// (references are not counted) and clears the walk's marks on every stub
// of its database when it goes, so that marks never outlive a run.
class QxDbPurgeController : public QxDbFilerController {
public:
  QxDbPurgeController() = default;
  ~QxDbPurgeController() override;

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  // The plain reference collection: a hard pointer marks its target as
  // referenced; an ownership queues the owned object once (erased objects
  // never); soft pointers and ids of other databases do nothing.
  void markReference(const QxDbObjectId& id, QxDbReferenceKind kind);

  // The graph node of the object being filed; null outside the graph.
  QxDbGraphNode* currentNode = nullptr;
};

// Clears the referenced and queued marks on every stub of `database`.
void qxClearReferenceMarks(QxDbDatabase* database);

// The id filer of purge (type 8). Of the writes only the ownership and
// hard-pointer ids do anything: they report the reference with kinds 2, 3
// and 1. With a graph, references between graph nodes become edges
// instead of marks.
class QxDbPurgeFiler : public QxIdFiler {
public:
  // `graph` may be null; its id nodes are looked up by the stub of their id.
  explicit QxDbPurgeFiler(QxDbGraph* graph = nullptr);
  ~QxDbPurgeFiler() override;

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  QxDbFilerType filerType() const override;
  void setController(QxDbFilerController* controller) override;
  QxDbFilerController* controller() const override;
  QxDbDatabase* database() const override;
  bool collectsReferences() const override;

  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

  QxDbGraph* graph() const { return graph_; }
  QxDbGraphNode* nodeOf(const QxDbStub* stub) const;
  QxDbPurgeController* purgeController() const { return controller_; }

protected:
  // A reference to an id of the controller's database (kinds 1 to 3).
  // `redirected`: the id was reached through another database's stub.
  void handleLocal(const QxDbObjectId& id, QxDbReferenceKind kind, bool redirected);
  void graphStep(QxDbReferenceKind kind, QxDbGraphNode* node, const QxDbObjectId& id);

private:
  QxDbGraph* graph_;
  std::unordered_map<const QxDbStub*, QxDbGraphNode*> nodeOf_;
  QxDbPurgeController* controller_ = nullptr;
};

// The filer of countHardReferences: hard pointers and hard ownerships of
// the counted ids raise their counters.
class QxDbCountFiler : public QxDbPurgeFiler {
public:
  // `counter` is raised by one per hard reference to `id`.
  void setCounter(const QxDbObjectId& id, std::uint32_t* counter);
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override;

private:
  void count(const QxDbObjectId& id);
  std::map<const QxDbStub*, std::uint32_t*> counters_;
};

// The walk: completes a partial load, files the database header into
// `filer`, then every object taken from the controller's pending list
// (oldest first) files its whole state into it.
void qxRunPurgeWalk(QxDbPurgeController* controller, QxDbDatabase* database, QxDbPurgeFiler* filer);
