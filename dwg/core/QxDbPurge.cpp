#include "dwg/core/QxDbPurge.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbGraph.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"

namespace {

constexpr std::uint32_t kWalkMarks = kQxStubHardReferenced | kQxStubQueued;

bool isOwnedKind(QxDbReferenceKind kind)
{
  return kind == kQxSoftOwnershipRef || kind == kQxHardOwnershipRef;
}

// The stub an id of another database stands for, as an id; null when it
// stands for nothing.
QxDbObjectId redirected(const QxDbObjectId& id)
{
  return QxDbObjectId(qxDbStubResolve(id.stub()));
}

} // namespace

// ---- controller -----------------------------------------------------------

void qxClearReferenceMarks(QxDbDatabase* database)
{
  if (!database)
    return;
  const QxDbDatabaseImpl* record = QxDbDatabaseImpl::of(database);
  if (!record->handleTree)
    return;
  for (QxHandleTree::Iterator it(*record->handleTree); !it.done(); it.next())
    it.current()->clearFlag(kWalkMarks);
}

QxDbPurgeController::~QxDbPurgeController()
{
  qxClearReferenceMarks(database());
}

void QxDbPurgeController::markReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  if (id.isNull() || id.originalDatabase() != database())
    return;
  QxDbStub* stub = id.stub();
  if (kind == kQxHardPointerRef) {
    stub->setFlag(kQxStubHardReferenced);
    return;
  }
  if (!isOwnedKind(kind) || id.isErased() || stub->hasFlag(kQxStubQueued))
    return;
  queueReference(id, kind);
  stub->setFlag(kQxStubQueued);
}

// ---- purge filer ----------------------------------------------------------

QxDbPurgeFiler::QxDbPurgeFiler(QxDbGraph* graph) : graph_(graph)
{
  if (!graph_)
    return;
  nodeOf_.reserve(graph_->numNodes());
  for (std::uint32_t i = 0; i < graph_->numNodes(); ++i) {
    QxDbGraphNode* node = graph_->node(i);
    if (const auto* idNode = dynamic_cast<const QxDbObjectIdGraphNode*>(node); idNode && !idNode->id().isNull())
      nodeOf_.emplace(idNode->id().stub(), node);
  }
}

QxDbPurgeFiler::~QxDbPurgeFiler() = default;

QxDbFilerType QxDbPurgeFiler::filerType() const
{
  return kQxPurgeFiler;
}

void QxDbPurgeFiler::setController(QxDbFilerController* controller)
{
  auto* purge = dynamic_cast<QxDbPurgeController*>(controller);
  if (controller && !purge)
    throw QxError(eNotThatKindOfClass);
  controller_ = purge;
}

QxDbFilerController* QxDbPurgeFiler::controller() const
{
  return controller_;
}

QxDbDatabase* QxDbPurgeFiler::database() const
{
  return controller_ ? controller_->database() : nullptr;
}

bool QxDbPurgeFiler::collectsReferences() const
{
  return true;
}

void QxDbPurgeFiler::writeSoftOwnershipId(const QxDbObjectId& id)
{
  addObjectReference(id, kQxSoftOwnershipRef);
}

void QxDbPurgeFiler::writeHardOwnershipId(const QxDbObjectId& id)
{
  addObjectReference(id, kQxHardOwnershipRef);
}

void QxDbPurgeFiler::writeHardPointerId(const QxDbObjectId& id)
{
  addObjectReference(id, kQxHardPointerRef);
}

QxDbGraphNode* QxDbPurgeFiler::nodeOf(const QxDbStub* stub) const
{
  if (!stub)
    return nullptr;
  const auto found = nodeOf_.find(stub);
  return found == nodeOf_.end() ? nullptr : found->second;
}

void QxDbPurgeFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  if (!controller_ || id.isNull() || id.isErased())
    return;
  if (id.originalDatabase() == controller_->database()) {
    handleLocal(id, kind, false);
    return;
  }
  if (kind == kQxSoftPointerRef)
    return;
  // Owned objects of another database are walked too.
  if (isOwnedKind(kind))
    controller_->queueReference(id, kind);
  const QxDbObjectId target = redirected(id);
  if (!target.isNull() && target.originalDatabase() == controller_->database())
    handleLocal(target, kind, true);
}

void QxDbPurgeFiler::handleLocal(const QxDbObjectId& id, QxDbReferenceKind kind, bool redirected)
{
  QxDbGraphNode* current = controller_->currentNode;
  if (graph_ && current) {
    if (QxDbGraphNode* node = nodeOf(id.stub())) {
      graphStep(kind, node, id);
      return;
    }
    const QxDbStub* ownerStub = id.stub()->owner;
    if (QxDbGraphNode* node = nodeOf(ownerStub)) {
      if (node != current) {
        graphStep(kind, node, QxDbObjectId(const_cast<QxDbStub*>(ownerStub)));
        return;
      }
      // A reference from a node to what it owns itself.
      if (redirected)
        return;
    }
  }
  controller_->markReference(id, kind);
  if (kind == kQxHardOwnershipRef)
    id.stub()->setFlag(kQxStubHardReferenced);
}

void QxDbPurgeFiler::graphStep(QxDbReferenceKind kind, QxDbGraphNode* node, const QxDbObjectId& id)
{
  QxDbGraphNode* current = controller_->currentNode;
  if (node == current)
    return;
  switch (kind) {
  case kQxHardPointerRef:
  case kQxHardOwnershipRef:
    graph_->addEdge(current, node);
    if (kind == kQxHardOwnershipRef)
      controller_->markReference(id, kQxHardOwnershipRef);
    break;
  case kQxSoftOwnershipRef:
    controller_->markReference(id, kQxSoftOwnershipRef);
    break;
  default:
    break;
  }
}

// ---- count filer ----------------------------------------------------------

void QxDbCountFiler::setCounter(const QxDbObjectId& id, std::uint32_t* counter)
{
  counters_[id.stub()] = counter;
}

void QxDbCountFiler::count(const QxDbObjectId& id)
{
  const auto found = counters_.find(id.stub());
  if (found != counters_.end())
    ++*found->second;
}

void QxDbCountFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  QxDbPurgeController* owner = purgeController();
  if (!owner || id.isNull() || id.isErased())
    return;
  if (id.originalDatabase() == owner->database()) {
    owner->markReference(id, kind);
    if (kind == kQxHardPointerRef || kind == kQxHardOwnershipRef)
      count(id);
    return;
  }
  if (kind == kQxSoftPointerRef)
    return;
  if (isOwnedKind(kind))
    owner->queueReference(id, kind);
  if (kind == kQxSoftOwnershipRef)
    return;
  const QxDbObjectId target = redirected(id);
  if (!target.isNull() && target.originalDatabase() == owner->database())
    count(target);
}

// ---- the walk -------------------------------------------------------------

void qxRunPurgeWalk(QxDbPurgeController* controller, QxDbDatabase* database, QxDbPurgeFiler* filer)
{
  if (!controller || !database || !filer)
    throw QxError(eNullObjectPointer);
  // Objects still on file must be in memory before they can be walked.
  database->finishLoading();
  controller->attachDatabase(database);
  filer->setController(controller);
  // Marks left by a load or an earlier walk would read as references.
  qxClearReferenceMarks(database);
  database->dwgOutFields(filer);
  QxDbObjectId id;
  QxDbReferenceKind kind;
  while (controller->takeQueuedReference(id, kind)) {
    controller->currentNode = filer->graph() ? filer->nodeOf(id.stub()) : nullptr;
    if (QxDbObjectPtr object = id.openObject(QxDb::kForRead, false))
      object->dwgOut(filer);
  }
  controller->currentNode = nullptr;
}

// ---- database operations --------------------------------------------------

void QxDbDatabase::purgeIds(QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids)
{
  if (ids.isEmpty())
    return;
  QxDbPurgeController controller;
  QxDbPurgeFiler filer;
  qxRunPurgeWalk(&controller, this, &filer);
  QxArray<QxDbObjectId> kept;
  for (const QxDbObjectId& id : ids)
    if (id.isNull() || !id.stub()->hasFlag(kQxStubHardReferenced))
      kept.append(id);
  ids = kept;
}

void QxDbDatabase::purgeGraph(QxDbGraph& graph)
{
  if (graph.numNodes() == 0)
    return;
  QxDbPurgeController controller;
  QxDbPurgeFiler filer(&graph);
  qxRunPurgeWalk(&controller, this, &filer);
  // A referenced node keeps what it references: propagate until nothing
  // changes, taking every referenced node out of the graph.
  const auto referenced = [](const QxDbGraphNode* node) {
    const auto* idNode = dynamic_cast<const QxDbObjectIdGraphNode*>(node);
    return idNode && !idNode->id().isNull() && idNode->id().stub()->hasFlag(kQxStubHardReferenced);
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (std::uint32_t i = graph.numNodes(); i-- > 0;) {
      QxDbGraphNode* node = graph.node(i);
      if (!referenced(node))
        continue;
      for (QxDbGraphNode* target : node->outgoing()) {
        if (referenced(target))
          continue;
        if (const auto* idNode = dynamic_cast<const QxDbObjectIdGraphNode*>(target); idNode && !idNode->id().isNull()) {
          idNode->id().stub()->setFlag(kQxStubHardReferenced);
          changed = true;
        }
      }
      graph.removeNode(node);
    }
  }
}

void QxDbDatabase::countHardReferences(const QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>& ids,
                                       QxArray<std::uint32_t, QxObjectsAllocator<std::uint32_t>>* counts)
{
  if (!counts)
    return;
  if (counts->length() < ids.length())
    throw QxError(eInvalidIndex);
  QxDbPurgeController controller;
  QxDbCountFiler filer;
  for (std::uint32_t i = 0; i < ids.length(); ++i)
    if (!ids[i].isNull() && !ids[i].isErased())
      filer.setCounter(ids[i], &(*counts)[i]);
  qxRunPurgeWalk(&controller, this, &filer);
}
