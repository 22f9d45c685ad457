#include "runtime/core/QxRxDictionary.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionaryImpl.h"

#include <algorithm>
#include <vector>

namespace {

// Iterates the sort index (key order) or the items (id order, either way).
// Holds a reference to its dictionary and its lock from creation to
// destruction.
class DictionaryIterator : public QxRxDictionaryIterator {
public:
  DictionaryIterator(const QxRxDictionaryImpl* dictionary, bool keyOrder, bool backwards)
      : dictionary_(dictionary), lock_(*dictionary), keyOrder_(keyOrder), backwards_(backwards)
  {
    if (keyOrder_) {
      position_ = backwards_ ? count() - 1 : 0;
    } else {
      position_ = backwards_ ? count() - 1 : 0;
      skipEmpty();
    }
  }

  bool done() const override { return position_ >= count(); }

  bool next() override
  {
    const std::uint32_t n = count();
    // Repair the position after removals.
    if (!backwards_ && position_ > n && n != 0)
      position_ = 0;
    else if (backwards_ && position_ == n && n != 0)
      position_ = n - 1;
    if (!keyOrder_)
      skipEmpty();
    if (position_ >= count())
      return false;
    step();
    if (!keyOrder_)
      skipEmpty();
    return position_ < count();
  }

  QxRxObjectPtr object() const override { return item().object; }
  QxString key() const override { return item().key; }

  std::uint32_t id() const override
  {
    const std::uint32_t at = checkedPosition();
    return keyOrder_ ? dictionary_->sortedIds().getAt(at) : at;
  }

private:
  std::uint32_t count() const
  {
    return keyOrder_ ? dictionary_->sortedIds().length() : dictionary_->items().length();
  }

  void step() { position_ += backwards_ ? std::uint32_t(-1) : 1u; }

  void skipEmpty()
  {
    const auto& items = dictionary_->items();
    while (position_ < items.length() && !items.getAt(position_).object)
      step();
  }

  std::uint32_t checkedPosition() const
  {
    if (done())
      throw QxError_InvalidIndex();
    return position_;
  }

  const QxRxDictionaryImpl::Item& item() const { return dictionary_->items().getAt(id()); }

  QxSmartPtr<QxRxDictionaryImpl> dictionary_;
  QxRxDictionaryImpl::Lock lock_;
  bool keyOrder_;
  bool backwards_;
  std::uint32_t position_ = 0;
};

} // namespace

QX_DEFINE_RX_CORE_MEMBERS(QxRxIterator, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxDictionaryIterator, QxRxIterator)
QX_DEFINE_RX_CORE_MEMBERS(QxRxDictionary, QxRxObject)

QxRxObjectPtr QxRxDictionary::pseudoConstructor()
{
  return QxRxObjectPtr(qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::WhenShared));
}

void QxRxDictionary::reserve(std::uint32_t) {}

QxRxDictionaryPtr qxNewRxDictionary(QxDictionaryCompare compare, QxDictionaryMutex mutex)
{
  return QxRxObjectImpl<QxRxDictionaryImpl, QxRxDictionary>::createObject(compare, mutex);
}

// ---- QxRxDictionaryImpl

QxRxDictionaryImpl::Lock::Lock(const QxRxDictionaryImpl& d) : dictionary_(d), locked_(false)
{
  if (d.mutexKind_ == QxDictionaryMutex::Always) {
    d.mutex_.lock();
    locked_ = true;
  } else {
    locked_ = d.mutexAux_.lockIfShared();
  }
}

QxRxDictionaryImpl::Lock::~Lock()
{
  if (!locked_)
    return;
  if (dictionary_.mutexKind_ == QxDictionaryMutex::Always)
    dictionary_.mutex_.unlock();
  else
    dictionary_.mutexAux_.unlock();
}

QxRxDictionaryImpl::QxRxDictionaryImpl(QxDictionaryCompare compare, QxDictionaryMutex mutex)
    : compare_(compare), mutexKind_(mutex)
{
}

QxRxDictionaryImpl::~QxRxDictionaryImpl() = default;

int QxRxDictionaryImpl::compareKeys(const QxString& a, const QxString& b) const
{
  return compare_ == QxDictionaryCompare::LessNoCase ? a.compareNoCase(b) : a.compare(b);
}

void QxRxDictionaryImpl::sortIfNeeded() const
{
  if (sorted_)
    return;
  std::vector<std::uint32_t> ids(sortIndex_.begin(), sortIndex_.end());
  std::stable_sort(ids.begin(), ids.end(), [this](std::uint32_t a, std::uint32_t b) {
    return compareKeys(items_.getAt(a).key, items_.getAt(b).key) < 0;
  });
  for (std::uint32_t i = 0; i < ids.size(); ++i)
    sortIndex_.at(i) = ids[i];
  sorted_ = true;
}

const QxArray<std::uint32_t>& QxRxDictionaryImpl::sortedIds() const
{
  sortIfNeeded();
  return sortIndex_;
}

std::uint32_t QxRxDictionaryImpl::lowerBound(const QxString& key, bool& found) const
{
  sortIfNeeded();
  std::uint32_t lo = 0;
  std::uint32_t hi = sortIndex_.length();
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (compareKeys(items_.getAt(sortIndex_.getAt(mid)).key, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  found = lo < sortIndex_.length() && compareKeys(items_.getAt(sortIndex_.getAt(lo)).key, key) == 0;
  return lo;
}

QxRxObjectPtr QxRxDictionaryImpl::getAt(std::uint32_t id) const
{
  Lock hold(*this);
  if (id >= items_.length())
    return QxRxObjectPtr();
  return items_.getAt(id).object;
}

QxRxObjectPtr QxRxDictionaryImpl::getAt(const QxString& key) const
{
  Lock hold(*this);
  bool found = false;
  const std::uint32_t at = lowerBound(key, found);
  return found ? items_.getAt(sortIndex_.getAt(at)).object : QxRxObjectPtr();
}

QxRxObjectPtr QxRxDictionaryImpl::putAt(std::uint32_t id, QxRxObject* object)
{
  Lock hold(*this);
  // A freed slot is no entry either: filling it would leave an object that
  // no key reaches.
  if (id >= items_.length() || items_.getAt(id).nextFreeId != -1)
    throw QxError(eKeyNotFound);
  Item& item = items_.at(id);
  QxRxObjectPtr previous = item.object;
  item.object = object;
  return previous;
}

QxRxObjectPtr QxRxDictionaryImpl::putAt(const QxString& key, QxRxObject* object, std::uint32_t* id)
{
  Lock hold(*this);
  bool found = false;
  const std::uint32_t at = lowerBound(key, found);
  if (found) {
    const std::uint32_t existing = sortIndex_.getAt(at);
    Item& item = items_.at(existing);
    QxRxObjectPtr previous = item.object;
    item.object = object;
    if (id)
      *id = existing;
    return previous;
  }
  std::uint32_t newId;
  if (freeCount_ > 0) {
    newId = static_cast<std::uint32_t>(freeHead_);
    Item& item = items_.at(newId);
    freeHead_ = item.nextFreeId;
    item.nextFreeId = -1;
    item.key = key;
    item.object = object;
    --freeCount_;
  } else {
    newId = items_.length();
    Item item;
    item.key = key;
    item.object = object;
    items_.append(item);
  }
  sortIndex_.insertAt(at, newId);
  if (id)
    *id = newId;
  return QxRxObjectPtr();
}

bool QxRxDictionaryImpl::resetKey(std::uint32_t id, const QxString& newKey)
{
  Lock hold(*this);
  if (id >= items_.length())
    return false;
  items_.at(id).key = newKey;
  sorted_ = false;
  return true;
}

QxRxObjectPtr QxRxDictionaryImpl::removeAtPosition(std::uint32_t position)
{
  const std::uint32_t id = sortIndex_.getAt(position);
  QxRxObjectPtr object = items_.getAt(id).object;
  if (id == items_.length() - 1) {
    items_.removeLast();
  } else {
    Item& item = items_.at(id);
    item.object.release();
    item.nextFreeId = freeHead_;
    freeHead_ = static_cast<std::int32_t>(id);
    ++freeCount_;
  }
  sortIndex_.removeAt(position);
  return object;
}

QxRxObjectPtr QxRxDictionaryImpl::remove(std::uint32_t id)
{
  Lock hold(*this);
  if (id >= items_.length() || items_.getAt(id).nextFreeId != -1)
    return QxRxObjectPtr();
  sortIfNeeded();
  for (std::uint32_t position = 0; position < sortIndex_.length(); ++position) {
    if (sortIndex_.getAt(position) == id)
      return removeAtPosition(position);
  }
  return QxRxObjectPtr();
}

QxRxObjectPtr QxRxDictionaryImpl::remove(const QxString& key)
{
  Lock hold(*this);
  bool found = false;
  const std::uint32_t at = lowerBound(key, found);
  return found ? removeAtPosition(at) : QxRxObjectPtr();
}

bool QxRxDictionaryImpl::has(std::uint32_t id) const
{
  Lock hold(*this);
  return id < items_.length() && items_.getAt(id).object;
}

bool QxRxDictionaryImpl::has(const QxString& key) const
{
  Lock hold(*this);
  bool found = false;
  lowerBound(key, found);
  return found;
}

std::uint32_t QxRxDictionaryImpl::idAt(const QxString& key) const
{
  Lock hold(*this);
  bool found = false;
  const std::uint32_t at = lowerBound(key, found);
  return found ? sortIndex_.getAt(at) : kQxNoDictionaryId;
}

QxString QxRxDictionaryImpl::keyAt(std::uint32_t id) const
{
  Lock hold(*this);
  return items_.getAt(id).key;
}

std::uint32_t QxRxDictionaryImpl::numEntries() const
{
  Lock hold(*this);
  return items_.length() - static_cast<std::uint32_t>(freeCount_);
}

QxRxDictionaryIteratorPtr QxRxDictionaryImpl::newIterator(int kind) const
{
  if (kind < kQxDictSorted || kind > kQxDictReversed)
    return QxRxDictionaryIteratorPtr();
  Lock hold(*this);
  return QxRxObjectImpl<DictionaryIterator, QxRxDictionaryIterator>::createObject(this, kind == kQxDictSorted,
                                                                                  kind == kQxDictReversed);
}

bool QxRxDictionaryImpl::isCaseSensitive() const
{
  return compareKeys(QxString(u"A"), QxString(u"a")) < 0;
}
