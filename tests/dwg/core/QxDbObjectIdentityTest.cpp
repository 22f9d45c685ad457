#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"

#include <vector>

namespace {

// A parent P owning children A and B; a second parent Q owning C.
class QxDbObjectIdentityTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    parent = addNode(1);
    first = addNode(2, parent);
    second = addNode(3, parent);
    other = addNode(4);
    third = addNode(5, other);
    edit(parent, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) { n.children = {ids[0], ids[1]}; },
         {first, second});
    edit(other, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) { n.children = {ids[0]}; }, {third});
  }

  template <class Run>
  static void expectError(QxResult code, Run run)
  {
    try {
      run();
      ADD_FAILURE() << "accepted";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), code);
    }
  }

  QxDbObjectId parent, first, second, other, third;
};

TEST_F(QxDbObjectIdentityTest, TransferHandsTheIdToTheReplacement)
{
  const QxDbHandle handle = parent.handle();
  const QxDbObjectId reactor = addNode(9);
  QxSmartPtr<QxCloneNode> replacement(new QxCloneNode, kQxAttach);
  replacement->value = 42;
  replacement->children = {first}; // it keeps only the first child
  {
    QxDbObjectPtr old = parent.openObjectOrThrow(QxDb::kForWrite);
    old->addPersistentReactor(reactor);
    old->transferIdentityTo(replacement.get(), false, false);
    EXPECT_FALSE(old->isDatabaseResident());
    EXPECT_TRUE(old->objectId().isNull());
    EXPECT_EQ(old->impl()->persistentReactors().length(), 0u);
    EXPECT_TRUE(old->isAppendPending());
  }
  EXPECT_EQ(replacement->objectId(), parent);
  EXPECT_EQ(parent.handle(), handle);
  ASSERT_EQ(replacement->impl()->persistentReactors().length(), 1u);
  EXPECT_EQ(replacement->impl()->persistentReactors()[0], reactor);
  replacement = nullptr;

  QxSmartPtr<QxCloneNode> now = node(parent);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->value, 42);
  EXPECT_EQ(first.openObject()->ownerId(), parent);
  EXPECT_TRUE(second.openObject()->ownerId().isNull()); // left behind without owner
}

TEST_F(QxDbObjectIdentityTest, TransferRefusals)
{
  expectError(eIllegalReplacement, [this] {
    QxDbObjectPtr old = parent.openObjectOrThrow(QxDb::kForWrite);
    QxDbObjectPtr resident = other.openObjectOrThrow(QxDb::kForWrite);
    old->transferIdentityTo(resident.get(), false, false);
  });
  expectError(eIllegalReplacement, [] {
    QxSmartPtr<QxCloneNode> loose(new QxCloneNode, kQxAttach), replacement(new QxCloneNode, kQxAttach);
    loose->transferIdentityTo(replacement.get(), false, false);
  });
  EXPECT_EQ(node(parent)->value, 1);
}

TEST_F(QxDbObjectIdentityTest, SwapExchangesIdsAndSettlesOwnedObjects)
{
  const QxDbHandle parentHandle = parent.handle(), otherHandle = other.handle();
  {
    QxDbObjectPtr opened = parent.openObjectOrThrow(QxDb::kForWrite);
    opened->swapIdWith(other, false, false);
    EXPECT_EQ(opened->objectId(), other);
  }
  EXPECT_EQ(parent.handle(), parentHandle);
  EXPECT_EQ(other.handle(), otherHandle);
  EXPECT_EQ(node(other)->value, 1); // the first parent now lives under the other id
  EXPECT_EQ(node(parent)->value, 4);
  EXPECT_EQ(first.openObject()->ownerId(), other);
  EXPECT_EQ(second.openObject()->ownerId(), other);
  EXPECT_EQ(third.openObject()->ownerId(), parent);
}

TEST_F(QxDbObjectIdentityTest, SwapAcrossDatabasesIsRefused)
{
  const QxDbObjectId elsewhere = addNode(7, QxDbObjectId(), other_.get());
  QxDbObjectPtr opened = parent.openObjectOrThrow(QxDb::kForWrite);
  try {
    opened->swapIdWith(elsewhere, false, false);
    FAIL() << "swapped across databases";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eWrongDatabase);
  }
  EXPECT_EQ(opened->objectId(), parent);
  try {
    opened->swapIdWith(QxDbObjectId(), false, false);
    FAIL() << "swapped with nothing";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNoDatabase);
  }
}

} // namespace
