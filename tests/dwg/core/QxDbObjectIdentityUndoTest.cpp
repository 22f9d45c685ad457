#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbTransactionReactor.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"

#include <vector>

namespace {

// A parent with one child, another node, undo recorded.
class QxDbObjectIdentityUndoTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    database_->dbImpl()->undoDisableCount.store(0);
    parent = addNode(1);
    child = addNode(2, parent);
    other = addNode(3);
    edit(parent, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) { n.children = {ids[0]}; }, {child});
  }

  std::int32_t valueOf(QxDbObjectId id) { return node(id)->value; }

  QxDbObjectId parent, child, other;
};

TEST_F(QxDbObjectIdentityUndoTest, SwappedIdsAreSwappedBackByUndoAndAgainByRedo)
{
  database_->openUndoStep();
  parent.openObjectOrThrow(QxDb::kForWrite)->swapIdWith(other, false, false);
  EXPECT_EQ(valueOf(parent), 3);
  EXPECT_EQ(child.openObject()->ownerId(), other);

  database_->undoStep();
  EXPECT_EQ(valueOf(parent), 1);
  EXPECT_EQ(valueOf(other), 3);
  EXPECT_EQ(child.openObject()->ownerId(), parent);

  database_->redoStep();
  EXPECT_EQ(valueOf(parent), 3);
  EXPECT_EQ(valueOf(other), 1);
}

TEST_F(QxDbObjectIdentityUndoTest, UndoRebuildsTheObjectThatHandedOverItsId)
{
  database_->openUndoStep();
  {
    QxDbObjectPtr old = parent.openObjectOrThrow(QxDb::kForWrite);
    QxSmartPtr<QxCloneNode> replacement(new QxCloneNode, kQxAttach);
    replacement->value = 9;
    old->transferIdentityTo(replacement.get(), false, false);
  }
  EXPECT_EQ(valueOf(parent), 9);
  EXPECT_TRUE(child.openObject()->ownerId().isNull());

  database_->undoStep();
  QxSmartPtr<QxCloneNode> rebuilt = node(parent);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->value, 1);
  EXPECT_EQ(rebuilt->children, std::vector<QxDbObjectId>{child});
  EXPECT_EQ(child.openObject()->ownerId(), parent);
  rebuilt = nullptr;

  database_->redoStep();
  EXPECT_EQ(valueOf(parent), 9);
}

class SwapListener : public QxDbTransactionReactor {
public:
  std::vector<std::pair<const QxDbObject*, const QxDbObject*>> swaps;
  void objectIdsSwapped(const QxDbObject* object, const QxDbObject* otherObject, QxDbDatabase*) override
  {
    swaps.emplace_back(object, otherObject);
  }
};

TEST_F(QxDbObjectIdentityUndoTest, TransactionReactorsHearOfSwapsInsideTransactions)
{
  SwapListener listener;
  database_->attachTransactionReactor(&listener);
  parent.openObjectOrThrow(QxDb::kForWrite)->swapIdWith(other, false, false);
  EXPECT_TRUE(listener.swaps.empty());

  database_->beginTransaction();
  {
    QxDbObjectPtr object = parent.openObjectOrThrow(QxDb::kForWrite);
    object->swapIdWith(other, false, false);
    ASSERT_EQ(listener.swaps.size(), 1u);
    EXPECT_EQ(listener.swaps[0].first, object.get());
    // The other object now answers to this object's former id.
    EXPECT_EQ(listener.swaps[0].second, parent.openObject(QxDb::kForRead).get());
  }
  database_->commitTransaction();
  database_->detachTransactionReactor(&listener);
}

} // namespace
