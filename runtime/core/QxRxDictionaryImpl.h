// The dictionary behind QxRxDictionary, for code that keeps one as a
// static object (QxStaticRxObject<QxRxDictionaryImpl>).
#pragma once

#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

class QxRxDictionaryImpl : public QxRxDictionary {
public:
  QxRxDictionaryImpl(QxDictionaryCompare compare, QxDictionaryMutex mutex);
  ~QxRxDictionaryImpl() override;

  QxRxObjectPtr getAt(std::uint32_t id) const override;
  QxRxObjectPtr getAt(const QxString& key) const override;
  QxRxObjectPtr putAt(std::uint32_t id, QxRxObject* object) override;
  QxRxObjectPtr putAt(const QxString& key, QxRxObject* object, std::uint32_t* id = nullptr) override;
  bool resetKey(std::uint32_t id, const QxString& newKey) override;
  QxRxObjectPtr remove(std::uint32_t id) override;
  QxRxObjectPtr remove(const QxString& key) override;
  bool has(std::uint32_t id) const override;
  bool has(const QxString& key) const override;
  std::uint32_t idAt(const QxString& key) const override;
  QxString keyAt(std::uint32_t id) const override;
  std::uint32_t numEntries() const override;
  QxRxDictionaryIteratorPtr newIterator(int kind = kQxDictSorted) const override;
  bool isCaseSensitive() const override;

  struct Item {
    QxString key;
    QxRxObjectPtr object;
    std::int32_t nextFreeId = -1; // -1 while in use
  };

  // Holds the dictionary's lock for a scope (re-entrant).
  class Lock {
  public:
    explicit Lock(const QxRxDictionaryImpl& d);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    const QxRxDictionaryImpl& dictionary_;
    bool locked_;
  };

  // For iterators, under the lock.
  const QxArray<Item>& items() const { return items_; }
  const QxArray<std::uint32_t>& sortedIds() const;

private:
  int compareKeys(const QxString& a, const QxString& b) const;
  // Lower-bound position of `key` in the sort index; `found` tells whether
  // the entry there has that key.
  std::uint32_t lowerBound(const QxString& key, bool& found) const;
  void sortIfNeeded() const;
  QxRxObjectPtr removeAtPosition(std::uint32_t position);

  QxDictionaryCompare compare_;
  QxDictionaryMutex mutexKind_;
  mutable bool sorted_ = true;
  QxArray<Item> items_;
  mutable QxArray<std::uint32_t> sortIndex_;
  mutable QxMutex mutex_;
  mutable QxMutexAux mutexAux_;
  std::int32_t freeHead_ = -2;
  std::int32_t freeCount_ = 0;
};
