#include "runtime/core/QxRxDictionary.h"

#include "QxRxTestClasses.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionaryImpl.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string narrow(const QxString& s)
{
  return s.ansiText();
}

QxRxObjectPtr newObject()
{
  return QxRxObjectImpl<QxRxObject>::createObject();
}

// key=id pairs as an iterator walks them.
std::vector<std::string> walk(const QxRxDictionary& d, int kind)
{
  std::vector<std::string> out;
  for (QxRxDictionaryIteratorPtr it = d.newIterator(kind); !it->done(); it->next())
    out.push_back(narrow(it->key()) + "=" + std::to_string(it->id()));
  return out;
}

class Dictionaries : public ::testing::TestWithParam<QxDictionaryMutex> {
protected:
  QxRxDictionaryPtr make(QxDictionaryCompare compare) { return qxNewRxDictionary(compare, GetParam()); }
};

} // namespace

TEST_P(Dictionaries, KeysDifferingInCase)
{
  QxRxDictionaryPtr nocase = make(QxDictionaryCompare::LessNoCase);
  QxRxObjectPtr first = newObject(), second = newObject();
  nocase->putAt(QxString(u"Layer"), first.get());
  std::uint32_t id = 99;
  EXPECT_EQ(nocase->putAt(QxString(u"LAYER"), second.get(), &id), first);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(nocase->numEntries(), 1u);
  EXPECT_EQ(narrow(nocase->keyAt(0)), "Layer");
  EXPECT_EQ(nocase->getAt(QxString(u"layer")), second);
  EXPECT_FALSE(nocase->isCaseSensitive());

  QxRxDictionaryPtr exact = make(QxDictionaryCompare::Less);
  for (const char16_t* key : {u"b", u"a", u"Z", u"B"})
    exact->putAt(QxString(key), first.get());
  EXPECT_EQ(exact->numEntries(), 4u);
  EXPECT_EQ(walk(*exact, kQxDictSorted), (std::vector<std::string>{"B=3", "Z=2", "a=1", "b=0"}));
  EXPECT_TRUE(exact->isCaseSensitive());
  EXPECT_EQ(first->referenceCount(), 5);
}

TEST_P(Dictionaries, IdsOfRemovedEntriesAreReusedNewestFirst)
{
  QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
  QxRxObjectPtr o = newObject();
  for (const char16_t* key : {u"a", u"b", u"c", u"d"})
    d->putAt(QxString(key), o.get());
  EXPECT_EQ(d->remove(QxString(u"a")), o);
  EXPECT_EQ(d->remove(1u), o);
  EXPECT_EQ(d->numEntries(), 2u);
  std::uint32_t id = 0;
  d->putAt(QxString(u"e"), o.get(), &id);
  EXPECT_EQ(id, 1u);
  d->putAt(QxString(u"f"), o.get(), &id);
  EXPECT_EQ(id, 0u);
  // With nothing freed, removing the highest id shortens the items.
  EXPECT_TRUE(d->remove(QxString(u"d")));
  d->putAt(QxString(u"g"), o.get(), &id);
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(walk(*d, kQxDictCollated), (std::vector<std::string>{"f=0", "e=1", "c=2", "g=3"}));
  EXPECT_EQ(o->referenceCount(), 5);
  d.release();
  EXPECT_EQ(o->referenceCount(), 1);
}

TEST_P(Dictionaries, MissingKeysAndIds)
{
  QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
  QxRxObjectPtr o = newObject();
  d->putAt(QxString(u"x"), o.get());
  EXPECT_EQ(d->idAt(QxString(u"y")), kQxNoDictionaryId);
  EXPECT_FALSE(d->getAt(5u));
  EXPECT_FALSE(d->getAt(QxString(u"y")));
  EXPECT_FALSE(d->has(5u));
  EXPECT_FALSE(d->has(QxString(u"y")));
  EXPECT_FALSE(d->remove(QxString(u"y")));
  EXPECT_FALSE(d->remove(7u));
  EXPECT_FALSE(d->resetKey(5, QxString(u"z")));
  EXPECT_THROW(d->keyAt(5), QxError_InvalidIndex);
  try {
    d->putAt(5u, o.get());
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  EXPECT_FALSE(d->newIterator(3));
  // Replacing by id returns the old object.
  QxRxObjectPtr other = newObject();
  EXPECT_EQ(d->putAt(0u, other.get()), o);
  EXPECT_EQ(d->getAt(0u), other);
}

TEST_P(Dictionaries, RemovedSlotIsNotAnEntry)
{
  QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
  QxRxObjectPtr o = newObject();
  d->putAt(QxString(u"a"), o.get());
  d->putAt(QxString(u"b"), o.get());
  d->remove(0u);
  EXPECT_THROW(d->putAt(0u, o.get()), QxError);
  EXPECT_EQ(d->numEntries(), 1u);
}

TEST_P(Dictionaries, NumEntriesAndResetKey)
{
  QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
  QxRxObjectPtr o = newObject();
  for (const char16_t* key : {u"a", u"b", u"c"})
    d->putAt(QxString(key), o.get());
  d->remove(QxString(u"b"));
  EXPECT_EQ(d->numEntries(), 2u);
  EXPECT_TRUE(d->resetKey(0, QxString(u"z")));
  EXPECT_EQ(walk(*d, kQxDictSorted), (std::vector<std::string>{"c=2", "z=0"}));
  EXPECT_EQ(d->idAt(QxString(u"z")), 0u);
  EXPECT_FALSE(d->has(QxString(u"a")));
}

TEST_P(Dictionaries, IterationOrders)
{
  QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
  QxRxObjectPtr o = newObject();
  for (const char16_t* key : {u"m", u"a", u"x", u"c"})
    d->putAt(QxString(key), o.get());
  d->remove(0u); // "m": the first item is now empty
  EXPECT_EQ(walk(*d, kQxDictCollated), (std::vector<std::string>{"a=1", "x=2", "c=3"}));
  EXPECT_EQ(walk(*d, kQxDictReversed), (std::vector<std::string>{"c=3", "x=2", "a=1"}));
  EXPECT_EQ(walk(*d, kQxDictSorted), (std::vector<std::string>{"a=1", "c=3", "x=2"}));

  QxRxDictionaryIteratorPtr it = d->newIterator(kQxDictSorted);
  while (it->next()) {
  }
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  EXPECT_THROW(it->object(), QxError_InvalidIndex);
  EXPECT_THROW(it->key(), QxError_InvalidIndex);
  EXPECT_THROW(it->id(), QxError_InvalidIndex);

  QxRxDictionaryPtr empty = make(QxDictionaryCompare::Less);
  for (int kind : {0, 1, 2})
    EXPECT_TRUE(empty->newIterator(kind)->done());
}

TEST_P(Dictionaries, IteratorKeepsItsDictionary)
{
  QxRxDictionaryIteratorPtr it;
  {
    QxRxDictionaryPtr d = make(QxDictionaryCompare::Less);
    QxRxObjectPtr o = newObject();
    d->putAt(QxString(u"k"), o.get());
    it = d->newIterator();
  }
  ASSERT_FALSE(it->done());
  EXPECT_EQ(narrow(it->key()), "k");
  EXPECT_EQ(it->object()->referenceCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(BothLocks, Dictionaries,
                         ::testing::Values(QxDictionaryMutex::Always, QxDictionaryMutex::WhenShared));

TEST(DictionaryThreads, ConcurrentPutsWhileThreadsRun)
{
  QxRxDictionaryPtr d = qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::WhenShared);
  QxRxObjectPtr o = newObject();
  qxThreadCountCell().raiseCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        QxString key;
        key.format(u"k%d_%d", t, i);
        d->putAt(key, o.get());
        d->getAt(key);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  qxThreadCountCell().lowerCount();
  EXPECT_EQ(d->numEntries(), 800u);
}

TEST(DictionaryClass, PseudoConstructorMakesCaseSensitiveDictionary)
{
  qxRegisterCoreClassGroup(QxCoreClassGroup::Kernel, nullptr);
  QxSmartPtr<QxRxDictionary> made(QxRxDictionary::desc()->create());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isCaseSensitive());
  QxRxObjectPtr o = newObject();
  made->putAt(QxString(u"a"), o.get());
  QxSmartPtr<QxRxDictionaryIterator> it(made->newIterator());
  EXPECT_TRUE(it->classDescriptor()->isDerivedFrom(QxRxIterator::desc()));
  it.release();
  made.release();
  qxRemoveCoreClassGroup(QxCoreClassGroup::Kernel);
}

TEST(DictionaryClass, RegistrationEntersTheClassDictionary)
{
  QxRxDictionaryPtr classes = qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always);
  qxSetClassDictionaryPointer(classes.get());
  QxTestBase::rxInit();
  EXPECT_EQ(classes->getAt(QxString(u"qxtestbase")).get(), QxTestBase::desc());
  EXPECT_EQ(QxTestBase::desc()->referenceCount(), 2);
  // A second class under the same name takes the entry.
  QxRxClass* twin = qxNewRxClass(QxString(u"QxTestBase"), QxRxObject::desc());
  EXPECT_EQ(classes->getAt(QxString(u"QxTestBase")).get(), twin);
  EXPECT_EQ(QxTestBase::desc()->referenceCount(), 1);
  qxDeleteRxClass(twin);
  EXPECT_EQ(classes->numEntries(), 0u);
  QxTestBase::rxUninit();
  qxSetClassDictionaryPointer(nullptr);
}
