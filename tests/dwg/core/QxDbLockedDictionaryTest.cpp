// The dictionary kind the system-variable registry and a database's class
// list use: keys without regard to letter case, stable ids with reuse of
// freed slots, lazy sorting and a lock held by every iterator.
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Value : public QxRxObject {};

QxRxObjectPtr newValue() { return QxRxObjectImpl<Value, QxRxObject>::createObject(); }

QxRxDictionaryPtr newLockedDictionary()
{
  return qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always);
}

std::vector<std::uint32_t> idsOf(const QxRxDictionary& d, int order)
{
  std::vector<std::uint32_t> ids;
  for (QxRxDictionaryIteratorPtr it = d.newIterator(order); !it->done(); it->next())
    ids.push_back(it->id());
  return ids;
}

TEST(LockedDictionary, FreedSlotsAreReusedAndTheLastItemShortensTheList)
{
  QxRxDictionaryPtr d = newLockedDictionary();
  QxRxObjectPtr v = newValue();
  for (const char16_t* key : {u"Zeta", u"Alpha", u"Mid"})
    d->putAt(QxString(key), v.get());
  EXPECT_FALSE(d->isCaseSensitive());

  // A middle slot is freed: nothing by id, the old key still readable.
  EXPECT_EQ(d->remove(QxString(u"ALPHA")), v);
  EXPECT_FALSE(d->getAt(1u));
  EXPECT_FALSE(d->has(1u));
  EXPECT_EQ(voText(d->keyAt(1)), u"Alpha");
  EXPECT_EQ(d->idAt(QxString(u"Alpha")), kQxNoDictionaryId);
  EXPECT_EQ(idsOf(*d, kQxDictReversed), (std::vector<std::uint32_t>{2, 0}));
  EXPECT_EQ(idsOf(*d, kQxDictCollated), (std::vector<std::uint32_t>{0, 2}));
  std::uint32_t id = 0;
  d->putAt(QxString(u"New"), v.get(), &id);
  EXPECT_EQ(id, 1u);

  // The last item goes from the list altogether.
  EXPECT_EQ(d->remove(2u), v);
  EXPECT_EQ(voThrownCode([&] { d->keyAt(2); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { d->putAt(7u, v.get()); }), eKeyNotFound);
  EXPECT_EQ(d->numEntries(), 2u);
}

TEST(LockedDictionary, RenamedKeyIsFoundAfterTheIndexSortsAgain)
{
  QxRxDictionaryPtr d = newLockedDictionary();
  QxRxObjectPtr a = newValue(), b = newValue();
  d->putAt(QxString(u"b"), b.get());
  d->putAt(QxString(u"c"), a.get());
  EXPECT_TRUE(d->resetKey(1, QxString(u"A")));
  EXPECT_FALSE(d->resetKey(5, QxString(u"x")));
  EXPECT_FALSE(d->getAt(QxString(u"c")));
  EXPECT_EQ(d->getAt(QxString(u"a")), a);
  EXPECT_EQ(idsOf(*d, kQxDictSorted), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_FALSE(d->newIterator(3));
}

TEST(LockedDictionary, IteratorHoldsTheLockAgainstOtherThreads)
{
  QxRxDictionaryPtr d = newLockedDictionary();
  QxRxObjectPtr v = newValue();
  d->putAt(QxString(u"k"), v.get());
  std::atomic<bool> stored{false};
  std::thread writer;
  {
    QxRxDictionaryIteratorPtr it = d->newIterator(kQxDictSorted);
    // The holding thread may still use the dictionary.
    d->putAt(QxString(u"own"), v.get());
    writer = std::thread([&] {
      d->putAt(QxString(u"other"), v.get());
      stored = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stored.load());
  }
  writer.join();
  EXPECT_TRUE(stored.load());
  EXPECT_EQ(d->numEntries(), 3u);
}

} // namespace
