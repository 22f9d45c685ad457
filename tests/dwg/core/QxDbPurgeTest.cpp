// Purge and hard-reference counting over a drawing whose xrecords refer
// to each other with each kind of reference.
#include "dwg/core/QxDbGraph.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbPurge.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using IdArray = QxArray<QxDbObjectId>;

class QxDbPurgeTest : public VoInitializedDrawingTest {
protected:
  void SetUp() override
  {
    VoInitializedDrawingTest::SetUp();
    QxSmartPtr<QxDbDictionary> root = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    QxDbDictionaryPtr folder = QxDbDictionary::createObject();
    root->setAt(QxString(u"PURGE_TEST"), folder.get());
    folder_ = folder;
  }
  void TearDown() override
  {
    folder_ = nullptr;
    VoInitializedDrawingTest::TearDown();
  }

  // A new xrecord in the test folder whose items refer to `targets` with
  // the given group codes (330 soft pointer, 340 hard pointer, 350 soft
  // owner, 360 hard owner).
  QxDbObjectId addXrecord(const char16_t* name, std::initializer_list<std::pair<int, QxDbObjectId>> targets = {})
  {
    QxDbXrecordPtr x = QxDbXrecord::createObject();
    folder_->setAt(QxString(name), x.get());
    QxResBufPtr head;
    QxResBuf* last = nullptr;
    for (const auto& [code, id] : targets) {
      QxResBufPtr rb = QxResBuf::newRb(code);
      rb->setHandle(id.handle());
      last = last ? last->setNext(rb.get()) : (head = rb).get();
    }
    if (head)
      x->setFromRbChain(head.get());
    return x->objectId();
  }

  static IdArray ids(std::initializer_list<QxDbObjectId> list)
  {
    IdArray out;
    for (const QxDbObjectId& id : list)
      out.append(id);
    return out;
  }
  static std::vector<QxDbObjectId> toVector(const IdArray& array) { return {array.begin(), array.end()}; }

  QxDbDictionaryPtr folder_;
};

TEST_F(QxDbPurgeTest, HardPointersKeepObjectsAndSoftPointersDoNot)
{
  const QxDbObjectId hard = addXrecord(u"hard");
  const QxDbObjectId soft = addXrecord(u"soft");
  const QxDbObjectId loose = addXrecord(u"loose");
  addXrecord(u"user", {{340, hard}, {330, soft}});
  folder_ = nullptr;

  IdArray candidates = ids({loose, hard, soft});
  db_->purgeIds(candidates);
  EXPECT_EQ(toVector(candidates), (std::vector<QxDbObjectId>{loose, soft}));

  // The marks of one run do not leak into the next.
  IdArray again = ids({loose, hard, soft});
  db_->purgeIds(again);
  EXPECT_EQ(toVector(again), (std::vector<QxDbObjectId>{loose, soft}));

  IdArray empty;
  db_->purgeIds(empty);
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(QxDbPurgeTest, StandardRecordsTheHeaderNamesAreNotPurgeable)
{
  IdArray candidates = ids({db_->getLayerZeroId(), db_->getRegAppAcadId(), db_->getLinetypeContinuousId()});
  folder_ = nullptr;
  db_->purgeIds(candidates);
  for (const QxDbObjectId& id : candidates)
    EXPECT_NE(id, db_->getLayerZeroId());
  EXPECT_EQ(std::find(candidates.begin(), candidates.end(), db_->getRegAppAcadId()), candidates.end());
}

TEST_F(QxDbPurgeTest, LayerUsageMarksWhatAPurgeWouldKeep)
{
  QxSmartPtr<QxDbLayerTable> layers = open<QxDbLayerTable>(db_->getLayerTableId(), QxDb::kForWrite);
  QxDbObjectId used;
  QxDbObjectId loose;
  for (auto [name, id] : {std::pair{u"USED", &used}, std::pair{u"LOOSE", &loose}}) {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    *id = layers->add(layer.get());
  }
  addXrecord(u"user", {{340, used}});
  folder_ = nullptr;
  layers->generateUsageData();
  layers = nullptr;
  for (auto [id, inUse] : {std::pair{db_->getLayerZeroId(), true}, std::pair{used, true}, std::pair{loose, false}})
    EXPECT_EQ(open<QxDbLayerTableRecord>(id)->isInUse(), inUse);
}

TEST_F(QxDbPurgeTest, GraphNodesKeptOnlyByEachOtherStayPurgeable)
{
  // a and b point at each other and nothing else points at them; c and d
  // too, but e (outside the graph) points at c.
  const auto pointAt = [](QxDbObjectId from, QxDbObjectId to) {
    QxDbXrecordPtr x(dynamic_cast<QxDbXrecord*>(from.openObject(QxDb::kForWrite).get()));
    QxResBufPtr rb = QxResBuf::newRb(340);
    rb->setHandle(to.handle());
    x->setFromRbChain(rb.get());
  };
  const QxDbObjectId a = addXrecord(u"a");
  const QxDbObjectId b = addXrecord(u"b", {{340, a}});
  pointAt(a, b);
  const QxDbObjectId c = addXrecord(u"c");
  const QxDbObjectId d = addXrecord(u"d", {{340, c}});
  pointAt(c, d);
  addXrecord(u"e", {{340, c}});
  folder_ = nullptr;

  QxDbGraph graph;
  for (const QxDbObjectId& id : {a, b, c, d}) {
    QxSmartPtr<QxDbObjectIdGraphNode> node = QxDbObjectIdGraphNode::create(id);
    graph.addNode(node.get());
  }
  db_->purgeGraph(graph);
  std::vector<QxDbObjectId> left;
  for (std::uint32_t i = 0; i < graph.numNodes(); ++i)
    left.push_back(dynamic_cast<QxDbObjectIdGraphNode*>(graph.node(i))->id());
  EXPECT_EQ(left, (std::vector<QxDbObjectId>{a, b}));

  QxDbGraph empty;
  db_->purgeGraph(empty);
  EXPECT_EQ(empty.numNodes(), 0u);
}

TEST_F(QxDbPurgeTest, CountingAddsHardPointersAndHardOwnershipsOnly)
{
  const QxDbObjectId target = addXrecord(u"target");
  const QxDbObjectId other = addXrecord(u"other");
  addXrecord(u"user", {{340, target}, {340, target}, {330, target}, {330, other}});
  addXrecord(u"owner", {{360, target}});
  folder_ = nullptr;

  const IdArray counted = ids({target, other, QxDbObjectId()});
  QxArray<std::uint32_t> counts;
  for (std::uint32_t start : {5u, 0u, 7u})
    counts.append(start);
  db_->countHardReferences(counted, &counts);
  EXPECT_EQ(counts[0], 5u + 3u);
  EXPECT_EQ(counts[1], 0u);
  EXPECT_EQ(counts[2], 7u);

  db_->countHardReferences(counted, nullptr);
  QxArray<std::uint32_t> tooShort;
  tooShort.append(0);
  EXPECT_EQ(voThrownCode([&] { db_->countHardReferences(counted, &tooShort); }), eInvalidIndex);
}

TEST_F(QxDbPurgeTest, FilerReportsOnlyOwnershipsAndHardPointers)
{
  struct Recorder : QxDbPurgeFiler {
    void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override { seen.emplace_back(id, kind); }
    std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>> seen;
  } filer;
  const QxDbObjectId id = addXrecord(u"x");
  filer.writeSoftPointerId(id);
  filer.writeHardPointerId(id);
  filer.writeSoftOwnershipId(id);
  filer.writeHardOwnershipId(id);
  EXPECT_EQ(filer.filerType(), kQxPurgeFiler);
  EXPECT_TRUE(filer.collectsReferences());
  EXPECT_EQ(filer.seen, (std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>>{
                            {id, kQxHardPointerRef}, {id, kQxSoftOwnershipRef}, {id, kQxHardOwnershipRef}}));
}

} // namespace
