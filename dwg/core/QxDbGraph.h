// A small directed graph of the drawing database: reference-counted nodes
// with one payload pointer, their outgoing and incoming edges, and the one
// question the users ask - does the graph hold a cycle, and which nodes lie
// on cycles. Purge builds a graph of object ids; the external-reference
// graph builds one of drawings.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxDbGraph;
class QxDbStub;
class QxDbObjectId;

class QxDbGraphNode : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGraphNode);

public:
  using Array = QxArray<QxDbGraphNode*>;

  enum Flag : std::uint8_t {
    kInWorkList = 0x04,   // queued by findCycles
    kFromRoot = 0x10,     // target of an edge from the graph's first node
  };

  ~QxDbGraphNode() override;
  // A new node made through the registered class; eNotInitializedYet
  // while the class is not registered.
  static QxSmartPtr<QxDbGraphNode> create();
  static QxRxObjectPtr pseudoConstructor();

  void* data() const { return data_; }
  void setData(void* data) { data_ = data; }
  std::uint8_t flags() const { return flags_; }
  void setFlags(std::uint8_t flags) { flags_ = flags; }
  QxDbGraph* owner() const { return owner_; }

  const Array& outgoing() const { return outgoing_; }
  const Array& incoming() const { return incoming_; }
  // After a search that found cycles: the edges to nodes on or between
  // cycles.
  const Array& workOut() const { return workOut_; }
  const Array& workIn() const { return workIn_; }

  // An edge from this node to `other` through the owner graph, which is
  // marked for a new search in any case; eInvalidOwnerObject without one.
  void addEdgeTo(QxDbGraphNode* other);
  // Drops every edge into and out of this node; eInvalidOwnerObject
  // without an owner.
  void disconnect();

protected:
  QxDbGraphNode() = default;

private:
  friend class QxDbGraph;

  void* data_ = nullptr;
  std::uint8_t flags_ = 0;
  Array outgoing_;
  Array incoming_;
  QxDbGraph* owner_ = nullptr;
  Array workOut_;
  Array workIn_;
};

// A node whose payload is an object id.
class QxDbObjectIdGraphNode : public QxDbGraphNode {
  QX_DECLARE_RX_MEMBERS(QxDbObjectIdGraphNode);

public:
  ~QxDbObjectIdGraphNode() override;
  // eNotInitializedYet while the class is not registered.
  static QxSmartPtr<QxDbObjectIdGraphNode> create(const QxDbObjectId& id);
  static QxRxObjectPtr pseudoConstructor();

  QxDbObjectId id() const;
  void setId(const QxDbObjectId& id);

protected:
  QxDbObjectIdGraphNode() = default;
};

class QxDbGraph {
public:
  QxDbGraph();
  // Releases every node.
  virtual ~QxDbGraph();
  QxDbGraph(const QxDbGraph&) = delete;
  QxDbGraph& operator=(const QxDbGraph&) = delete;

  // Takes a node that belongs to no graph (eInvalidOwnerObject otherwise)
  // and holds a reference to it.
  void addNode(QxDbGraphNode* node);
  // An edge from `from` to `to`, both nodes of this graph
  // (eNullObjectPointer, eInvalidOwnerObject); an existing edge is not
  // added again.
  void addEdge(QxDbGraphNode* from, QxDbGraphNode* to);
  // Takes a node out with its edges and lets go of it
  // (eNullObjectPointer, eInvalidOwnerObject when it is not in the graph).
  void removeNode(QxDbGraphNode* node);
  // Lets go of every node.
  void clear();
  // The first node; null for an empty graph.
  QxDbGraphNode* rootNode() const;
  std::uint32_t numNodes() const { return nodes_.length(); }
  QxDbGraphNode* node(std::uint32_t index) const { return nodes_[index]; }
  // Whether the graph holds a cycle; the nodes that cannot lie on one are
  // peeled off their working edges. A graph unchanged since the last
  // search answers at once. `start`, when given, must be a node of this
  // graph (eInvalidOwnerObject); it changes only the order of the search.
  virtual bool findCycles(QxDbGraphNode* start = nullptr);

  bool isDirty() const { return dirty_; }
  std::int32_t acyclicCount() const { return acyclicCount_; }

private:
  friend class QxDbGraphNode;

  bool dirty_ = false;
  std::int32_t acyclicCount_ = 0;
  QxDbGraphNode::Array nodes_;
};
