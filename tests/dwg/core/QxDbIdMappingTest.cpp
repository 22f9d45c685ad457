#include "dwg/core/QxDbIdMapping.h"

#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include <vector>

namespace {

class QxDbIdMappingTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbIdMapping::rxInit();
  }
  void TearDown() override
  {
    QxDbIdMapping::rxUninit();
    QxDbObjectTest::TearDown();
  }

  QxDbObjectId id(std::uint64_t handle) { return QxDbObjectId(newStub(handle)); }

  std::vector<QxDbIdPair> entries(QxDbIdMapping& mapping)
  {
    std::vector<QxDbIdPair> seen;
    for (auto it = mapping.newIterator(); !it->done(); it->next()) {
      QxDbIdPair pair;
      EXPECT_TRUE(it->getPair(pair));
      seen.push_back(pair);
    }
    return seen;
  }
};

TEST_F(QxDbIdMappingTest, AssignedFlagsComeBackAndLiveInTheKeyStub)
{
  struct Case {
    bool cloned, ownerTranslated, primary;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {false, false, false, 0},
      {true, false, false, kQxStubMapCloned},
      {false, true, false, kQxStubMapOwnerTranslated},
      {false, false, true, kQxStubMapPrimary},
      {true, true, true, kQxStubMapCloned | kQxStubMapOwnerTranslated | kQxStubMapPrimary},
  };
  QxDbIdMappingImpl mapping;
  const QxDbObjectId key = id(0x10), value = id(0x11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    mapping.assign(QxDbIdPair(key, value, c.cloned, c.ownerTranslated, c.primary));
    QxDbIdPair found(key, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(found));
    EXPECT_EQ(found.key, key);
    EXPECT_EQ(found.value, value);
    EXPECT_EQ(found.cloned, c.cloned);
    EXPECT_EQ(found.ownerTranslated, c.ownerTranslated);
    EXPECT_EQ(found.primary, c.primary);
    const std::uint32_t mine = kQxStubMapCloned | kQxStubMapOwnerTranslated | kQxStubMapPrimary;
    EXPECT_EQ(key.stub()->flagBits() & mine, c.bits);
    EXPECT_TRUE(key.stub()->hasFlag(kQxStubMapListed));
    EXPECT_TRUE(key.stub()->hasFlag(kQxStubMapEntry));
  }
  EXPECT_EQ(mapping.keyStubs().size(), 1u); // listed once however often assigned
  EXPECT_FALSE(value.stub()->hasFlag(kQxStubMapEntry));
}

TEST_F(QxDbIdMappingTest, LookupAndRemoveOfMissingOrNullKeys)
{
  QxDbIdMappingImpl mapping;
  QxDbIdPair pair(id(0x20), id(0x21), true, true, true);
  EXPECT_FALSE(mapping.lookup(pair));
  EXPECT_EQ(pair.value, id(0x21)); // untouched on a miss
  QxDbIdPair nullKey;
  EXPECT_FALSE(mapping.lookup(nullKey));
  EXPECT_FALSE(mapping.remove(QxDbObjectId()));
  EXPECT_FALSE(mapping.remove(id(0x20)));
  try {
    mapping.assign(QxDbIdPair(QxDbObjectId(), id(0x21)));
    FAIL() << "a null key was accepted";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNullObjectId);
  }
  EXPECT_TRUE(mapping.keyStubs().empty());

  // A null value is an entry all the same.
  mapping.assign(QxDbIdPair(id(0x22), QxDbObjectId(), false, true));
  QxDbIdPair found(id(0x22), id(0x21));
  ASSERT_TRUE(mapping.lookup(found));
  EXPECT_TRUE(found.value.isNull());
  EXPECT_TRUE(found.ownerTranslated);
}

TEST_F(QxDbIdMappingTest, RemovedKeyStaysListedOnceAndIsSkipped)
{
  QxDbIdMappingImpl mapping;
  const QxDbObjectId a = id(0x30), b = id(0x31), c = id(0x32);
  mapping.assign(QxDbIdPair(a, id(0x40)));
  mapping.assign(QxDbIdPair(b, id(0x41)));
  mapping.assign(QxDbIdPair(c, id(0x42)));
  EXPECT_TRUE(mapping.remove(b));
  EXPECT_FALSE(mapping.remove(b));
  EXPECT_TRUE(b.stub()->hasFlag(kQxStubMapListed));
  EXPECT_FALSE(b.stub()->hasFlag(kQxStubExtRedirection)); // the value went with the entry

  std::vector<QxDbIdPair> seen = entries(mapping);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].key, a);
  EXPECT_EQ(seen[1].key, c);

  mapping.assign(QxDbIdPair(b, id(0x43)));
  EXPECT_EQ(mapping.keyStubs().size(), 3u);
  seen = entries(mapping);
  ASSERT_EQ(seen.size(), 3u); // b in its first place, visited once
  EXPECT_EQ(seen[1].key, b);
  EXPECT_EQ(seen[1].value, id(0x43));
}

TEST_F(QxDbIdMappingTest, IteratorOverRemovedEntriesIsDoneAndRefusesNext)
{
  QxDbIdMappingImpl mapping;
  auto empty = mapping.newIterator();
  EXPECT_TRUE(empty->done());
  mapping.assign(QxDbIdPair(id(0x50), id(0x51)));
  mapping.remove(id(0x50));
  auto it = mapping.newIterator();
  EXPECT_TRUE(it->done());
  try {
    it->next();
    FAIL() << "next past the end";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eOutOfRange);
  }

  // The last entry: next drops it, then refuses.
  mapping.assign(QxDbIdPair(id(0x52), id(0x53)));
  it->start();
  ASSERT_FALSE(it->done());
  it->next();
  EXPECT_TRUE(it->done());
  EXPECT_THROW(it->next(), QxError);
}

TEST_F(QxDbIdMappingTest, DestructionWipesTheStubs)
{
  const QxDbObjectId key = id(0x60), other = id(0x61);
  // Another extension kind on the key must survive the wipe.
  QxDbStubExtension general{reinterpret_cast<void*>(0x1234), nullptr};
  key.stub()->extensions = &general;
  key.stub()->setFlag(kQxStubSingleExtension | kQxStubExtGeneral);
  {
    QxDbIdMappingImpl mapping;
    mapping.assign(QxDbIdPair(key, id(0x62), true, true, true));
    mapping.assign(QxDbIdPair(other, id(0x63), true));
    mapping.remove(other);
  }
  const std::uint32_t traces = kQxStubMapListed | kQxStubMapEntry | kQxStubMapCloned |
                               kQxStubMapOwnerTranslated | kQxStubMapPrimary | kQxStubExtRedirection;
  EXPECT_EQ(key.stub()->flagBits() & traces, 0u);
  EXPECT_EQ(other.stub()->flagBits() & traces, 0u);
  ASSERT_NE(qxDbStubFindExtension(key.stub(), kQxStubExtGeneral), nullptr);
  EXPECT_EQ(qxDbStubFindExtension(key.stub(), kQxStubExtGeneral)->data, general.data);

  QxDbIdMappingImpl later;
  QxDbIdPair pair(key, QxDbObjectId());
  EXPECT_FALSE(later.lookup(pair));
}

TEST_F(QxDbIdMappingTest, RedirectedKeyKeepsItsRedirection)
{
  QxSmartPtr<QxDbDatabase> otherDb = QxDbDatabase::createObject();
  QxDbStub* target = otherDb->getObjectId(QxDbHandle(0x70), true).stub();
  const QxDbObjectId key = id(0x71);
  qxDbStubSetRedirection(key.stub(), target);
  {
    QxDbIdMappingImpl mapping;
    mapping.assign(QxDbIdPair(key, id(0x72), true));
    EXPECT_EQ(qxDbStubResolve(key.stub()), target);
    QxDbIdPair pair(key, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(pair));
    EXPECT_EQ(pair.value, id(0x72));
    EXPECT_TRUE(mapping.remove(key));
    EXPECT_EQ(qxDbStubResolve(key.stub()), target);
    mapping.assign(QxDbIdPair(key, id(0x73)));
  }
  EXPECT_EQ(qxDbStubResolve(key.stub()), target);
  EXPECT_FALSE(key.stub()->hasFlag(kQxStubMapEntry));
}

TEST_F(QxDbIdMappingTest, SettingsAndDatabases)
{
  QxDbIdMappingImpl mapping;
  EXPECT_EQ(mapping.cloneContext(), QxDb::kCloneObjects);
  EXPECT_EQ(mapping.duplicateRecordCloning(), QxDb::kDuplicateIgnore);
  EXPECT_EQ(mapping.destinationDatabase(), nullptr);
  mapping.source = database_;
  EXPECT_EQ(mapping.destinationDatabase(), database_); // falls back to the source
  QxSmartPtr<QxDbDatabase> otherDb = QxDbDatabase::createObject();
  mapping.setDestinationDatabase(otherDb.get());
  EXPECT_EQ(mapping.destinationDatabase(), otherDb.get());
  EXPECT_EQ(mapping.sourceDatabase(), database_);
  EXPECT_TRUE(mapping.xrefBlockId().isNull());
}

TEST_F(QxDbIdMappingTest, ClassesCreateTheStandardMapping)
{
  QxSmartPtr<QxDbIdMapping> made = qxDbNewIdMapping(QxDb::kCloneInsertCopy);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->cloneContext(), QxDb::kCloneInsertCopy);
  EXPECT_EQ(made->classDescriptor(), QxDbIdMappingImpl::desc());
  EXPECT_TRUE(QxDbIdMappingImpl::desc()->isDerivedFrom(QxDbIdMapping::desc()));
  QxRxObjectPtr asInterface(made->queryProtocol(QxDbIdMapping::desc()), kQxAttach);
  EXPECT_EQ(asInterface.get(), made.get());
  QxRxObjectPtr byClass = QxDbIdMapping::desc()->create();
  EXPECT_NE(dynamic_cast<QxDbIdMappingImpl*>(byClass.get()), nullptr);
  auto it = made->newIterator();
  EXPECT_EQ(it->classDescriptor()->name(), QxString(u"QxDbIdMappingIterImpl"));

  EXPECT_THROW(QxDbIdMapping::rxInit(), QxError);
  QxDbIdMappingImpl::rxUninit();
  try {
    QxDbIdMapping::createObject();
    FAIL() << "created without the implementation class";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  QxDbIdMappingImpl::rxInit();
}

TEST_F(QxDbIdMappingTest, CastRefusesOtherMappings)
{
  class Other : public QxDbIdMapping {
  public:
    void assign(const QxDbIdPair&) override {}
    bool lookup(QxDbIdPair&) const override { return false; }
    bool remove(QxDbObjectId) override { return false; }
    QxSmartPtr<QxDbIdMappingIter> newIterator() override { return nullptr; }
    QxDbDatabase* destinationDatabase() const override { return nullptr; }
    void setDestinationDatabase(QxDbDatabase*) override {}
    QxDbDatabase* sourceDatabase() const override { return nullptr; }
    QxDbObjectId xrefBlockId() const override { return QxDbObjectId(); }
    QxDb::CloneContext cloneContext() const override { return QxDb::kCloneObjects; }
    QxDb::DuplicateRecordCloning duplicateRecordCloning() const override { return QxDb::kDuplicateIgnore; }
  };
  QxStaticRxObject<Other> other;
  EXPECT_THROW(QxDbIdMappingImpl::cast(&other), QxError_NotThatKindOfClass);
}

} // namespace
