#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbStub.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the farewells it hears; can remove reactors while hearing one.
class FarewellReactor : public QxDbDatabaseReactor {
public:
  explicit FarewellReactor(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
  void onDatabaseDestroying(const QxDbDatabase* database) override
  {
    log_->push_back(name_);
    EXPECT_GE(database->referenceCount(), 2);
    for (QxDbDatabaseReactor* other : toRemove)
      const_cast<QxDbDatabase*>(database)->removeReactor(other);
  }
  std::vector<QxDbDatabaseReactor*> toRemove;

private:
  std::vector<std::string>* log_;
  const char* name_;
};

TEST(QxDbDatabase, NewDatabaseIsEmptyAndOwnsItsStub)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  // The creator's reference and the one of the database's own stub.
  EXPECT_EQ(db->referenceCount(), 2);
  const QxDbObjectId own = db->objectId();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(own.handle().value(), 0u);
  EXPECT_TRUE(own.stub()->hasFlag(kQxStubDatabaseOwn));
  EXPECT_EQ(own.stub()->object, static_cast<QxRxObject*>(db.get()));
  // The database is its own database.
  EXPECT_EQ(own.database(), db.get());
  EXPECT_FALSE(own.isErased());

  using Getter = QxDbObjectId (QxDbDatabase::*)() const;
  const Getter getters[] = {
#define QX_DB_STANDARD_ID(Name) &QxDbDatabase::get##Name##Id,
#define QX_DB_CACHED_ID(Name)
#include "dwg/core/QxDbDatabaseIds.def"
#undef QX_DB_CACHED_ID
#undef QX_DB_STANDARD_ID
      &QxDbDatabase::getLayerZeroId, &QxDbDatabase::getLinetypeByBlockId, &QxDbDatabase::getLinetypeByLayerId,
      &QxDbDatabase::getLinetypeContinuousId, &QxDbDatabase::getRegAppAcadId, &QxDbDatabase::getModelSpaceId,
      &QxDbDatabase::getPaperSpaceId, &QxDbDatabase::getSectionManagerId, &QxDbDatabase::getFirstTextStyleId,
      &QxDbDatabase::getFirstDimStyleId,
  };
  for (Getter getter : getters)
    EXPECT_TRUE(((*db).*getter)().isNull());
  // Without a named objects dictionary nothing is looked up or made.
  EXPECT_TRUE(db->getGroupDictionaryId(true).isNull());
  EXPECT_TRUE(db->getLayerDefpointsId(true).isNull());
  EXPECT_EQ(db->sourceFileKind(), -1);
  std::int32_t maintenance = 0;
  EXPECT_EQ(db->sourceFileVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);

  const QxDbDatabaseImpl* impl = db->dbImpl();
  EXPECT_EQ(impl->undoDisableCount.load(), 1);
  EXPECT_EQ(impl->transactionDepth, 0);
  EXPECT_EQ(impl->flags(), 0x25208u);
  EXPECT_EQ(impl->undoEpoch(), 0xFFFFFFFFu);
  EXPECT_EQ(impl->transactionEpoch(), 0xFFFFFFFFu);
  EXPECT_EQ(impl->database(), db.get());
  EXPECT_EQ(impl->stub(), own.stub());
  EXPECT_EQ(impl->fileVersion, 33);
  EXPECT_EQ(impl->fileMaintenanceVersion, 55);
  EXPECT_TRUE(impl->transactionEnded);
  ASSERT_TRUE(impl->classes);
  EXPECT_EQ(impl->classes->numEntries(), 0u);
  EXPECT_FALSE(impl->classes->isCaseSensitive());
  EXPECT_EQ(impl->hostServices, nullptr);
  EXPECT_EQ(db->multiThreadedMode(), 0);
  EXPECT_EQ(db->handseed().value(), 1u);
  EXPECT_TRUE(db->getFilename().isEmpty());
}

TEST(QxDbDatabase, ReleaseThatLeavesOnlyTheStubReferenceSaysFarewellAndDeletes)
{
  std::vector<std::string> log;
  FarewellReactor a(&log, "a"), b(&log, "b");
  QxDbDatabase* raw;
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    raw = db.get();
    db->addReactor(&a);
    db->addReactor(&b);
    db->addReactor(&a); // registered twice: hears twice
    {
      QxSmartPtr<QxDbDatabase> second = db;
      EXPECT_EQ(raw->referenceCount(), 3);
    }
    // Two user references went down to one: no farewell.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(raw->referenceCount(), 2);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(QxDbDatabase, ReactorsRemovedDuringTheFarewellAreSkipped)
{
  std::vector<std::string> log;
  FarewellReactor first(&log, "first"), second(&log, "second"), third(&log, "third");
  // The first removes itself and the second; only the third hears of it
  // after the first.
  first.toRemove = {&first, &second};
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->addReactor(&first);
    db->addReactor(&second);
    db->addReactor(&third);
    db->removeReactor(nullptr);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

  // A reactor removed before the end hears nothing.
  log.clear();
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->setMultiThreadedMode(2); // the list is then changed under the lock
    db->addReactor(&third);
    db->removeReactor(&third);
  }
  EXPECT_TRUE(log.empty());
}

TEST(QxDbDatabase, IdsByHandle)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_TRUE(db->getObjectId(0x1F).isNull());
  const QxDbObjectId made = db->getObjectId(0x1F, true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made.handle().value(), 0x1Fu);
  EXPECT_EQ(made.database(), db.get());
  EXPECT_EQ(db->getObjectId(0x1F), made);
  EXPECT_EQ(db->getObjectId(0x1F, true), made);
  EXPECT_EQ(db->handseed().value(), 0x20u);
  // A smaller handle does not lower the seed.
  db->getObjectId(0x5, true);
  EXPECT_EQ(db->handseed().value(), 0x20u);
  // Handle 0 is "no handle": never an id; asking to make one is refused.
  EXPECT_TRUE(db->getObjectId(0).isNull());
  EXPECT_EQ(voThrownCode([&] { db->getObjectId(0, true); }), eInvalidInput);
  EXPECT_EQ(db->handseed().value(), 0x20u);
}

// A kit object that reports its destruction.
class Tracked : public QxRxObject {
public:
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

private:
  bool* destroyed_;
};

TEST(QxDbDatabase, ObjectsHeldByStubsAreReleasedWithTheDatabase)
{
  bool destroyed = false;
  QxSmartPtr<QxRxObject> object(QxRxObjectImpl<Tracked, QxRxObject>::createObject(&destroyed));
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    qxDbStubSetObject(db->getObjectId(0x10, true).stub(), object.get());
    EXPECT_EQ(object->referenceCount(), 2);
  }
  EXPECT_EQ(object->referenceCount(), 1);
  object = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST(QxDbDatabase, ErasedAndValidFollowTheStubAndOnDemandLoading)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  bool destroyed = false;
  QxSmartPtr<QxRxObject> object(QxRxObjectImpl<Tracked, QxRxObject>::createObject(&destroyed));
  const struct {
    const char* what;
    bool inMemory;
    std::uint32_t flags;
    bool loadsOnDemand;
    bool erased;
    bool valid;
  } cases[] = {
      {"in memory", true, 0, false, false, true},
      {"never loaded, no on-demand loading", false, 0, false, true, false},
      {"never loaded, loadable but no on-demand loading", false, kQxStubLoadable, false, true, false},
      {"never loaded, on-demand loading but not loadable", false, 0, true, true, false},
      {"loadable on demand", false, kQxStubLoadable, true, false, true},
      {"erased", true, kQxStubErased, false, true, true},
      {"permanently erased", true, kQxStubPermanentlyErased, false, true, true},
      {"erased and loadable", false, kQxStubLoadable | kQxStubErased, true, true, true},
  };
  std::uint64_t handle = 0x100;
  for (const auto& c : cases) {
    db->dbImpl()->loadsOnDemand = c.loadsOnDemand;
    const QxDbObjectId id = db->getObjectId(++handle, true);
    id.stub()->setFlag(c.flags);
    if (c.inMemory)
      qxDbStubSetObject(id.stub(), object.get());
    EXPECT_EQ(id.isErased(), c.erased) << c.what;
    EXPECT_EQ(id.isValid(), c.valid) << c.what;
  }
  EXPECT_TRUE(QxDbObjectId().isErased());
  EXPECT_FALSE(QxDbObjectId().isValid());

  // A redirected id answers for its target; without a target it is erased.
  QxSmartPtr<QxDbDatabase> host = QxDbDatabase::createObject();
  const QxDbObjectId target = db->getObjectId(0x101);
  const QxDbObjectId redirected = host->getObjectId(0x900, true);
  qxDbStubSetRedirection(redirected.stub(), target.stub());
  EXPECT_FALSE(redirected.isErased());
  EXPECT_TRUE(redirected.isValid());
  EXPECT_EQ(redirected, target);
  EXPECT_EQ(redirected.database(), db.get());
  qxDbStubSetRedirection(redirected.stub(), nullptr);
  EXPECT_TRUE(redirected.isErased());
  EXPECT_FALSE(redirected.isValid());
}

} // namespace

namespace {

TEST(QxDbDatabase, EffectivelyErasedFollowsTheOwnerChain)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  bool destroyed = false;
  QxSmartPtr<QxRxObject> object(QxRxObjectImpl<Tracked, QxRxObject>::createObject(&destroyed));
  // A chain of four objects: 1 owns 2 owns 3 owns 4; `owner` gives each
  // stub's owner handle (0 none), `state` marks one link.
  enum State { kPresent, kErased, kMissing };
  const struct {
    const char* what;
    std::uint64_t owner[4];
    State state[4];
    bool effectivelyErased;
  } cases[] = {
      {"chain ends at a null owner", {0, 1, 2, 3}, {kPresent, kPresent, kPresent, kPresent}, false},
      {"erased grand-owner", {0, 1, 2, 3}, {kPresent, kErased, kPresent, kPresent}, true},
      {"missing top owner", {0, 1, 2, 3}, {kMissing, kPresent, kPresent, kPresent}, true},
      {"the object itself erased", {0, 1, 2, 3}, {kPresent, kPresent, kPresent, kErased}, true},
      {"owns itself", {0, 1, 2, 4}, {kPresent, kPresent, kPresent, kPresent}, false},
      {"owners in a loop", {3, 1, 2, 3}, {kPresent, kPresent, kPresent, kPresent}, false},
      {"loop through an erased owner", {3, 1, 2, 3}, {kPresent, kErased, kPresent, kPresent}, true},
  };
  std::uint64_t base = 0x1000;
  for (const auto& c : cases) {
    QxDbStub* stubs[4];
    for (int i = 0; i < 4; ++i) {
      stubs[i] = db->getObjectId(base + i + 1, true).stub();
      if (c.state[i] != kMissing)
        qxDbStubSetObject(stubs[i], object.get());
      if (c.state[i] == kErased)
        stubs[i]->setFlag(kQxStubErased);
    }
    for (int i = 0; i < 4; ++i)
      stubs[i]->owner = c.owner[i] ? stubs[c.owner[i] - 1] : nullptr;
    EXPECT_EQ(QxDbObjectId(stubs[3]).isEffectivelyErased(), c.effectivelyErased) << c.what;
    base += 0x10;
  }
  EXPECT_TRUE(QxDbObjectId().isEffectivelyErased());
}

} // namespace
