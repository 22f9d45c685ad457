// QxRxDictionary: string-keyed entries of counted objects, each with an id
// that stays fixed while the entry lives; keys are kept sorted.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxString;

// Walks a collection of objects.
class QxRxIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxIterator);

public:
  virtual bool done() const = 0;
  // Steps on; false when the walk is over.
  virtual bool next() = 0;
  // The current object (reference owned by the result); throws
  // QxError_InvalidIndex when done.
  virtual QxRxObjectPtr object() const = 0;
};

class QxRxDictionaryIterator : public QxRxIterator {
  QX_DECLARE_RX_MEMBERS(QxRxDictionaryIterator);

public:
  // Key and id of the current entry; throw QxError_InvalidIndex when done.
  virtual QxString key() const = 0;
  virtual std::uint32_t id() const = 0;
};

using QxRxDictionaryIteratorPtr = QxSmartPtr<QxRxDictionaryIterator>;

// Iteration orders of QxRxDictionary::newIterator.
enum QxRxDictIterType : int {
  kQxDictSorted = 0,   // key order
  kQxDictCollated = 1, // id order
  kQxDictReversed = 2, // reverse id order
};

// The id idAt() answers for a missing key.
inline constexpr std::uint32_t kQxNoDictionaryId = 0xFFFFFFFFu;

class QxRxDictionary : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxDictionary);

public:
  // A new case-sensitive dictionary, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  // Has no effect.
  virtual void reserve(std::uint32_t count);
  virtual QxRxObjectPtr getAt(std::uint32_t id) const = 0;
  virtual QxRxObjectPtr getAt(const QxString& key) const = 0;
  // Replaces the object of entry `id` and returns the previous one; throws
  // 26 for an id of no entry.
  virtual QxRxObjectPtr putAt(std::uint32_t id, QxRxObject* object) = 0;
  // Inserts or replaces; returns the previous object (null for a new entry)
  // and stores the entry's id in `id` when given.
  virtual QxRxObjectPtr putAt(const QxString& key, QxRxObject* object, std::uint32_t* id = nullptr) = 0;
  virtual bool resetKey(std::uint32_t id, const QxString& newKey) = 0;
  virtual QxRxObjectPtr remove(std::uint32_t id) = 0;
  virtual QxRxObjectPtr remove(const QxString& key) = 0;
  virtual bool has(std::uint32_t id) const = 0;
  virtual bool has(const QxString& key) const = 0;
  virtual std::uint32_t idAt(const QxString& key) const = 0;
  // Throws QxError_InvalidIndex for an id beyond the entries.
  virtual QxString keyAt(std::uint32_t id) const = 0;
  virtual std::uint32_t numEntries() const = 0;
  // Null for an unknown kind.
  virtual QxRxDictionaryIteratorPtr newIterator(int kind = kQxDictSorted) const = 0;
  virtual bool isCaseSensitive() const = 0;
};

using QxRxDictionaryPtr = QxSmartPtr<QxRxDictionary>;

// Key comparisons of a dictionary.
enum class QxDictionaryCompare {
  Less,       // code unit by code unit
  LessNoCase, // ignoring letter case: keys differing only in case are one
};

// Locks of a dictionary.
enum class QxDictionaryMutex {
  Always,     // a critical section taken by every operation
  WhenShared, // made on first need, taken only while several kit threads run
};

// A new empty dictionary owned by the caller.
QxRxDictionaryPtr qxNewRxDictionary(QxDictionaryCompare compare, QxDictionaryMutex mutex);
