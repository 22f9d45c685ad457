#include "dwg/entities/QxDbObjectIdIterator.h"

#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/entities/QxLinkedArray.h"
#include "runtime/core/QxError.h"

#include <type_traits>
#include <unordered_set>

namespace {

// Over a paged list of ids (T = QxDbObjectId) or of objects outside any
// database (T = QxDbObject*).
template <class T>
class PagedIterator : public QxDbObjectIterator {
  using List = QxLinkedArray<T>;
  using Page = typename List::Page;
  static constexpr bool kIds = std::is_same_v<T, QxDbObjectId>;

public:
  PagedIterator(const List* list, const QxRxObject* holder) : list_(list), holder_(const_cast<QxRxObject*>(holder)) {}

  void start(bool atBeginning, bool skipErased) override
  {
    page_ = nullptr;
    index_ = 0;
    if (list_->isEmpty())
      return;
    if (atBeginning) {
      const typename List::Position first = list_->start();
      page_ = first.page;
      index_ = first.index;
    } else {
      Page* page = list_->lastPage();
      while (page && page->count == 0)
        page = page->previous;
      page_ = page;
      index_ = page ? page->count - 1 : 0;
    }
    if (skipErased)
      passErased(atBeginning);
  }

  bool done() const override { return !page_ || index_ < 0 || index_ >= page_->count; }

  QxDbObjectId objectId() const override
  {
    if constexpr (kIds)
      return done() ? QxDbObjectId() : page_->items[index_];
    else
      throw QxError(eNotApplicable);
  }

  QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode, bool openErased) const override
  {
    if (done())
      return QxSmartPtr<QxDbEntity>();
    if constexpr (kIds) {
      QxDbObjectPtr object = page_->items[index_].openObject(mode, openErased);
      return QxSmartPtr<QxDbEntity>(dynamic_cast<QxDbEntity*>(object.get()));
    } else {
      return QxSmartPtr<QxDbEntity>(dynamic_cast<QxDbEntity*>(page_->items[index_]));
    }
  }

  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    move(forward);
    if (skipErased)
      passErased(forward);
  }

  bool seekEntity(const QxDbEntity* entity) override
  {
    if constexpr (kIds)
      return seekId(entity ? entity->objectId() : QxDbObjectId());
    else
      return seek([entity](QxDbObject* item) { return item == entity; });
  }

  bool seekId(QxDbObjectId id) override
  {
    if constexpr (kIds)
      return seek([id](const QxDbObjectId& item) { return item == id; });
    else
      return seek([](QxDbObject*) { return false; });
  }

private:
  void move(bool forward)
  {
    if (forward) {
      ++index_;
      while (index_ >= page_->count && page_->next) {
        index_ -= page_->count;
        page_ = page_->next;
      }
      return;
    }
    if (index_ > 0) {
      --index_;
      return;
    }
    Page* page = page_->previous;
    while (page && page->count == 0)
      page = page->previous;
    page_ = page;
    index_ = page ? page->count - 1 : 0;
  }

  // Erased entries (null ids count as erased) are passed over; objects
  // outside a database are never erased in this sense.
  void passErased(bool forward)
  {
    if constexpr (kIds) {
      while (!done() && page_->items[index_].isErased())
        move(forward);
    }
  }

  template <class Match>
  bool seek(Match match)
  {
    const typename List::Position first = list_->start();
    page_ = first.page;
    index_ = first.index;
    while (!done()) {
      if (match(page_->items[index_]))
        return true;
      move(true);
    }
    return false;
  }

  const List* list_;
  QxRxObjectPtr holder_;
  Page* page_ = nullptr;
  std::int32_t index_ = 0;
};

// Over an entity chain: each entity's links name the previous and the next
// entity. A chain that comes back on itself ends where it repeats.
class ChainIterator : public QxDbObjectIterator {
public:
  ChainIterator(QxDbObjectId first, QxDbObjectId last) : first_(first), last_(last) {}

  void start(bool atBeginning, bool skipErased) override
  {
    current_ = atBeginning ? first_ : last_;
    visited_.clear();
    visit();
    if (skipErased)
      passErased(atBeginning);
  }

  bool done() const override { return current_.isNull(); }
  QxDbObjectId objectId() const override { return current_; }

  QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode, bool openErased) const override
  {
    QxDbObjectPtr object = current_.openObject(mode, openErased);
    return QxSmartPtr<QxDbEntity>(dynamic_cast<QxDbEntity*>(object.get()));
  }

  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    follow(forward);
    if (skipErased)
      passErased(forward);
  }

  bool seekEntity(const QxDbEntity* entity) override { return seekId(entity ? entity->objectId() : QxDbObjectId()); }

  bool seekId(QxDbObjectId id) override
  {
    start(true, true);
    while (!done()) {
      if (current_ == id)
        return true;
      follow(true);
    }
    return false;
  }

private:
  // The link of the current entity in the walking direction becomes
  // current; an entity met before ends the walk.
  void follow(bool forward)
  {
    QxDbObjectPtr object = current_.openObjectOrThrow(QxDb::kForRead, true);
    const auto* entity = dynamic_cast<const QxDbEntity*>(object.get());
    if (!entity)
      throw QxError(eNotThatKindOfClass);
    current_ = forward ? qxNextEntityId(entity) : qxPreviousEntityId(entity);
    visit();
  }

  void visit()
  {
    if (!current_.isNull() && !visited_.insert(current_.stub()).second)
      current_.setNull();
  }

  void passErased(bool forward)
  {
    while (!done() && current_.isErased())
      follow(forward);
  }

  QxDbObjectId first_;
  QxDbObjectId last_;
  QxDbObjectId current_;
  std::unordered_set<const void*> visited_;
};

} // namespace

QxDbObjectIteratorPtr qxNewObjectIdIterator(const QxLinkedArray<QxDbObjectId>* list, const QxRxObject* holder)
{
  if (!list)
    throw QxError(eNullObjectPointer);
  return QxRxObjectImpl<PagedIterator<QxDbObjectId>, QxDbObjectIterator>::createObject(list, holder);
}

QxDbObjectIteratorPtr qxNewNonDBROIterator(const QxLinkedArray<QxDbObject*>* list, const QxRxObject* holder)
{
  if (!list)
    throw QxError(eNullObjectPointer);
  return QxRxObjectImpl<PagedIterator<QxDbObject*>, QxDbObjectIterator>::createObject(list, holder);
}

QxDbObjectIteratorPtr qxNewAc15ListIterator(QxDbObjectId first, QxDbObjectId last)
{
  return QxRxObjectImpl<ChainIterator, QxDbObjectIterator>::createObject(first, last);
}
