#include "dwg/core/QxDbGraph.h"

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS_CTOR(QxDbGraphNode, QxRxObject, QxDbGraphNode::pseudoConstructor)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbObjectIdGraphNode, QxDbGraphNode, QxDbObjectIdGraphNode::pseudoConstructor)

namespace {

// The index of the first `node` in `array`, or -1.
int indexOf(const QxDbGraphNode::Array& array, const QxDbGraphNode* node)
{
  for (std::uint32_t i = 0; i < array.length(); ++i)
    if (array[i] == node)
      return int(i);
  return -1;
}

void removeFirst(QxDbGraphNode::Array& array, const QxDbGraphNode* node)
{
  const int at = indexOf(array, node);
  if (at >= 0)
    array.removeAt(std::uint32_t(at));
}

template <class T>
QxSmartPtr<T> createThrough(QxRxClass* rxClass)
{
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  const QxRxObjectPtr made = rxClass->create();
  return QxSmartPtr<T>(dynamic_cast<T*>(made.get()));
}

} // namespace

// ---- nodes -------------------------------------------------------------------

QxDbGraphNode::~QxDbGraphNode() = default;

QxRxObjectPtr QxDbGraphNode::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxDbGraphNode>::createObject());
}

QxSmartPtr<QxDbGraphNode> QxDbGraphNode::create() { return createThrough<QxDbGraphNode>(desc()); }

void QxDbGraphNode::addEdgeTo(QxDbGraphNode* other)
{
  if (!owner_)
    throw QxError(eInvalidOwnerObject);
  QxDbGraph* graph = owner_;
  graph->addEdge(this, other);
  graph->dirty_ = true;
}

void QxDbGraphNode::disconnect()
{
  if (!owner_)
    throw QxError(eInvalidOwnerObject);
  if (!owner_->dirty_ && (!incoming_.isEmpty() || !outgoing_.isEmpty()))
    owner_->dirty_ = true;
  while (!incoming_.isEmpty()) {
    removeFirst(incoming_.last()->outgoing_, this);
    incoming_.removeLast();
  }
  while (!outgoing_.isEmpty()) {
    removeFirst(outgoing_.last()->incoming_, this);
    outgoing_.removeLast();
  }
}

QxDbObjectIdGraphNode::~QxDbObjectIdGraphNode() = default;

QxRxObjectPtr QxDbObjectIdGraphNode::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxDbObjectIdGraphNode>::createObject());
}

QxSmartPtr<QxDbObjectIdGraphNode> QxDbObjectIdGraphNode::create(const QxDbObjectId& id)
{
  QxSmartPtr<QxDbObjectIdGraphNode> node = createThrough<QxDbObjectIdGraphNode>(desc());
  if (node)
    node->setId(id);
  return node;
}

QxDbObjectId QxDbObjectIdGraphNode::id() const { return QxDbObjectId(static_cast<QxDbStub*>(data())); }

void QxDbObjectIdGraphNode::setId(const QxDbObjectId& id) { setData(id.stub()); }

// ---- graph -------------------------------------------------------------------

QxDbGraph::QxDbGraph() = default;

QxDbGraph::~QxDbGraph() { clear(); }

void QxDbGraph::addNode(QxDbGraphNode* node)
{
  if (!node)
    throw QxError(eNullObjectPointer);
  if (node->owner_)
    throw QxError(eInvalidOwnerObject);
  node->owner_ = this;
  nodes_.append(node);
  node->addReference();
  ++acyclicCount_;
}

void QxDbGraph::addEdge(QxDbGraphNode* from, QxDbGraphNode* to)
{
  if (!from || !to)
    throw QxError(eNullObjectPointer);
  if (from->owner_ != this || to->owner_ != this)
    throw QxError(eInvalidOwnerObject);
  if (indexOf(from->outgoing_, to) >= 0)
    return;
  from->outgoing_.append(to);
  if (from == rootNode())
    to->flags_ |= QxDbGraphNode::kFromRoot;
  // The two lists disagree: the graph is damaged.
  if (indexOf(to->incoming_, from) >= 0)
    throw QxError(QxResult(0));
  to->incoming_.append(from);
  dirty_ = true;
}

void QxDbGraph::removeNode(QxDbGraphNode* node)
{
  if (!node)
    throw QxError(eNullObjectPointer);
  const int at = indexOf(nodes_, node);
  if (at < 0)
    throw QxError(eInvalidOwnerObject);
  nodes_.removeAt(std::uint32_t(at));
  node->disconnect();
  node->owner_ = nullptr;
  node->releaseReference();
  if (!dirty_)
    --acyclicCount_;
}

void QxDbGraph::clear()
{
  QxDbGraphNode::Array nodes = nodes_;
  nodes_ = QxDbGraphNode::Array();
  for (QxDbGraphNode* node : nodes) {
    node->owner_ = nullptr;
    node->releaseReference();
  }
}

QxDbGraphNode* QxDbGraph::rootNode() const { return nodes_.isEmpty() ? nullptr : nodes_[0]; }

bool QxDbGraph::findCycles(QxDbGraphNode* start)
{
  if (!dirty_)
    return acyclicCount_ < std::int32_t(nodes_.length());
  QxDbGraphNode::Array work(nodes_.length());
  acyclicCount_ = 0;
  // A node joins the work list once, when one of its working edge lists is
  // empty: such a node cannot lie on a cycle.
  auto push = [&work](QxDbGraphNode* node) {
    if (!(node->flags_ & QxDbGraphNode::kInWorkList) && (node->workIn_.isEmpty() || node->workOut_.isEmpty())) {
      node->flags_ |= QxDbGraphNode::kInWorkList;
      work.append(node);
    }
  };
  for (QxDbGraphNode* node : nodes_) {
    node->workIn_ = QxDbGraphNode::Array();
    node->workOut_ = QxDbGraphNode::Array();
  }
  if (start) {
    if (start->owner_ != this)
      throw QxError(eInvalidOwnerObject);
    start->workIn_ = start->incoming_;
    start->workOut_ = start->outgoing_;
    push(start);
  }
  for (QxDbGraphNode* node : nodes_) {
    node->workIn_ = node->incoming_;
    node->workOut_ = node->outgoing_;
    push(node);
  }
  while (!work.isEmpty()) {
    ++acyclicCount_;
    QxDbGraphNode* r = work.last();
    work.removeLast();
    r->flags_ &= std::uint8_t(~QxDbGraphNode::kInWorkList);
    while (!r->workIn_.isEmpty()) {
      QxDbGraphNode* parent = r->workIn_.last();
      removeFirst(parent->workOut_, r);
      push(parent);
      r->workIn_.removeLast();
    }
    while (!r->workOut_.isEmpty()) {
      QxDbGraphNode* child = r->workOut_.last();
      removeFirst(child->workIn_, r);
      push(child);
      r->workOut_.removeLast();
    }
  }
  dirty_ = false;
  return acyclicCount_ < std::int32_t(nodes_.length());
}
