// The database graph: ownership rules, edges, removal and the cycle search
// that peels off the nodes no cycle passes through.
#include "dwg/core/QxDbGraph.h"

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

class QxDbGraphTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbGraphNode::rxInit();
    QxDbObjectIdGraphNode::rxInit();
  }
  void TearDown() override
  {
    QxDbObjectIdGraphNode::rxUninit();
    QxDbGraphNode::rxUninit();
    QxDbObjectTest::TearDown();
  }
  // `count` new nodes in `graph`.
  static std::vector<QxDbGraphNode*> nodes(QxDbGraph& graph, int count)
  {
    std::vector<QxDbGraphNode*> made;
    for (int i = 0; i < count; ++i) {
      QxSmartPtr<QxDbGraphNode> node = QxDbGraphNode::create();
      graph.addNode(node.get());
      made.push_back(node.get());
    }
    return made;
  }
};

TEST_F(QxDbGraphTest, NodesBelongToOneGraph)
{
  QxDbGraph graph;
  QxDbGraph other;
  QxSmartPtr<QxDbGraphNode> node = QxDbGraphNode::create();
  graph.addNode(node.get());
  EXPECT_EQ(node->referenceCount(), 2);
  EXPECT_EQ(voThrownCode([&] { other.addNode(node.get()); }), eInvalidOwnerObject);
  QxSmartPtr<QxDbGraphNode> stranger = QxDbGraphNode::create();
  EXPECT_EQ(voThrownCode([&] { graph.addEdge(node.get(), stranger.get()); }), eInvalidOwnerObject);
  EXPECT_EQ(voThrownCode([&] { graph.addEdge(node.get(), nullptr); }), eNullObjectPointer);
  EXPECT_EQ(voThrownCode([&] { stranger->addEdgeTo(node.get()); }), eInvalidOwnerObject);
  EXPECT_EQ(voThrownCode([&] { graph.removeNode(stranger.get()); }), eInvalidOwnerObject);
  EXPECT_FALSE(graph.isDirty()) << "a node without edges changes no answer";
  graph.removeNode(node.get());
  EXPECT_EQ(node->referenceCount(), 1);
  other.addNode(node.get()); // free again
  EXPECT_EQ(other.rootNode(), node.get());

  QxDbGraphNode::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDbGraphNode::create(); }), eNotInitializedYet);
  QxDbGraphNode::rxInit();
  EXPECT_EQ(voThrownCode([] { QxDbGraphNode::rxInit(); }), eExtendedError);
}

TEST_F(QxDbGraphTest, CyclesAreFoundAndTheRestPeeled)
{
  QxDbGraph graph;
  EXPECT_FALSE(graph.findCycles());
  const std::vector<QxDbGraphNode*> n = nodes(graph, 4);
  QxDbGraphNode* a = n[0];
  QxDbGraphNode* b = n[1];
  QxDbGraphNode* c = n[2];
  QxDbGraphNode* isolated = n[3];
  EXPECT_FALSE(graph.findCycles()) << "no edges";
  graph.addEdge(a, b);
  graph.addEdge(a, c);
  EXPECT_EQ(b->flags() & QxDbGraphNode::kFromRoot, QxDbGraphNode::kFromRoot);
  EXPECT_FALSE(graph.findCycles());
  graph.addEdge(b, a);
  EXPECT_TRUE(graph.isDirty());
  EXPECT_TRUE(graph.findCycles(c));
  EXPECT_FALSE(graph.isDirty());
  EXPECT_EQ(graph.acyclicCount(), 2);
  ASSERT_EQ(a->workOut().length(), 1u);
  EXPECT_EQ(a->workOut()[0], b) << "c is peeled off";
  EXPECT_EQ(b->workOut().length(), 1u);
  EXPECT_TRUE(c->workOut().isEmpty() && c->workIn().isEmpty());
  for (QxDbGraphNode* node : n)
    EXPECT_EQ(node->flags() & QxDbGraphNode::kInWorkList, 0);
  // Unchanged: the stored answer.
  EXPECT_TRUE(graph.findCycles());

  // An edge added twice changes nothing through the graph; through the
  // node it asks for a new search.
  graph.addEdge(a, b);
  EXPECT_FALSE(graph.isDirty());
  EXPECT_EQ(a->outgoing().length(), 2u);
  a->addEdgeTo(b);
  EXPECT_TRUE(graph.isDirty());
  EXPECT_EQ(a->outgoing().length(), 2u);

  // Removing a node with edges leaves the graph dirty and breaks the cycle.
  graph.removeNode(b);
  EXPECT_TRUE(graph.isDirty());
  EXPECT_EQ(a->outgoing().length(), 1u);
  EXPECT_TRUE(a->incoming().isEmpty());
  EXPECT_FALSE(graph.findCycles());
  // An isolated node leaves a clean graph with a valid answer.
  graph.removeNode(isolated);
  EXPECT_FALSE(graph.isDirty());
  EXPECT_EQ(graph.acyclicCount(), 2);
  EXPECT_FALSE(graph.findCycles());
}

TEST_F(QxDbGraphTest, SelfEdgeIsACycle)
{
  QxDbGraph graph;
  QxDbGraphNode* a = nodes(graph, 1)[0];
  graph.addEdge(a, a);
  EXPECT_EQ(a->outgoing().length(), 1u);
  EXPECT_EQ(a->incoming().length(), 1u);
  EXPECT_TRUE(graph.findCycles());
}

TEST_F(QxDbGraphTest, ObjectIdNodesCarryTheirId)
{
  QxDbStub* stub = newStub(0x2A);
  QxSmartPtr<QxDbObjectIdGraphNode> node = QxDbObjectIdGraphNode::create(QxDbObjectId(stub));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->id(), QxDbObjectId(stub));
  EXPECT_EQ(node->classDescriptor()->parent(), QxDbGraphNode::desc());
  EXPECT_TRUE(QxRxObjectPtr(node->queryProtocol(QxDbGraphNode::desc()), kQxAttach));
  QxSmartPtr<QxDbObjectIdGraphNode> empty = QxDbObjectIdGraphNode::create(QxDbObjectId());
  EXPECT_TRUE(empty->id().isNull());
  EXPECT_TRUE(empty->outgoing().isEmpty());
}

} // namespace
