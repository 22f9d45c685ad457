#include "dwg/entities/QxLinkedArray.h"

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxError.h"

#include <new>

template <class T>
QxLinkedArray<T>::QxLinkedArray(std::int32_t pageSize) : pageSize_(pageSize)
{
  if (pageSize < 1)
    throw QxError(eInvalidInput);
}

template <class T>
QxLinkedArray<T>::QxLinkedArray(const QxLinkedArray& other) : pageSize_(other.pageSize_)
{
  copyFrom(other);
}

template <class T>
QxLinkedArray<T>& QxLinkedArray<T>::operator=(const QxLinkedArray& other)
{
  if (this != &other) {
    clear();
    pageSize_ = other.pageSize_;
    copyFrom(other);
  }
  return *this;
}

template <class T>
QxLinkedArray<T>::~QxLinkedArray()
{
  clear();
}

template <class T>
void QxLinkedArray<T>::copyFrom(const QxLinkedArray& other)
{
  for (Position p = other.start(); !done(p); other.next(p))
    append(other.at(p));
}

template <class T>
typename QxLinkedArray<T>::Page* QxLinkedArray<T>::newPage()
{
  try {
    Page* page = new Page;
    try {
      page->items = new T[static_cast<std::size_t>(pageSize_)]();
    } catch (...) {
      delete page;
      throw;
    }
    return page;
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

template <class T>
void QxLinkedArray<T>::freePage(Page* page)
{
  delete[] page->items;
  delete page;
}

template <class T>
void QxLinkedArray<T>::linkAtEnd(Page* page)
{
  page->previous = last_;
  page->next = nullptr;
  if (last_)
    last_->next = page;
  else
    first_ = page;
  last_ = page;
  ++pageCount_;
}

template <class T>
void QxLinkedArray<T>::linkBefore(Page* page, Page* before)
{
  page->next = before;
  page->previous = before->previous;
  if (before->previous)
    before->previous->next = page;
  else
    first_ = page;
  before->previous = page;
  ++pageCount_;
}

template <class T>
void QxLinkedArray<T>::unlink(Page* page)
{
  if (page->previous)
    page->previous->next = page->next;
  else
    first_ = page->next;
  if (page->next)
    page->next->previous = page->previous;
  else
    last_ = page->previous;
  --pageCount_;
  freePage(page);
}

template <class T>
void QxLinkedArray<T>::append(const T& item)
{
  if (!last_ || last_->count >= pageSize_)
    linkAtEnd(newPage());
  last_->items[last_->count++] = item;
  ++count_;
}

template <class T>
void QxLinkedArray<T>::insertAt(Position at, const T& item)
{
  if (done(at)) {
    append(item);
    return;
  }
  Page* page = at.page;
  const std::int32_t index = at.index;
  if (index < 0)
    throw QxError(eInvalidIndex);
  if (page->count < pageSize_) {
    for (std::int32_t i = page->count; i > index; --i)
      page->items[i] = page->items[i - 1];
    page->items[index] = item;
    ++page->count;
    ++count_;
    return;
  }
  // A full page: the items in front of the position and the new item go
  // to the end of the preceding page.
  Page* before = page->previous;
  if (!before || pageSize_ - before->count < index + 1) {
    before = newPage();
    linkBefore(before, page);
  }
  for (std::int32_t i = 0; i < index; ++i)
    before->items[before->count++] = page->items[i];
  before->items[before->count++] = item;
  for (std::int32_t i = index; i < page->count; ++i)
    page->items[i - index] = page->items[i];
  for (std::int32_t i = page->count - index; i < page->count; ++i)
    page->items[i] = T();
  page->count -= index;
  ++count_;
}

template <class T>
void QxLinkedArray<T>::removeAt(Position at)
{
  if (done(at) || at.index < 0)
    throw QxError(eInvalidIndex);
  Page* page = at.page;
  for (std::int32_t i = at.index + 1; i < page->count; ++i)
    page->items[i - 1] = page->items[i];
  page->items[--page->count] = T();
  --count_;
  if (page->count == 0)
    unlink(page);
}

template <class T>
bool QxLinkedArray<T>::removeFirst(const T& item)
{
  const Position found = find(item);
  if (done(found))
    return false;
  removeAt(found);
  return true;
}

template <class T>
void QxLinkedArray<T>::resize(std::int32_t length)
{
  if (length < 0)
    throw QxError(eInvalidInput);
  while (count_ > length) {
    const std::int32_t drop = count_ - length;
    if (last_->count <= drop) {
      count_ -= last_->count;
      unlink(last_);
    } else {
      for (std::int32_t i = last_->count - drop; i < last_->count; ++i)
        last_->items[i] = T();
      last_->count -= drop;
      count_ = length;
    }
  }
  while (count_ < length) {
    if (!last_ || last_->count >= pageSize_)
      linkAtEnd(newPage());
    const std::int32_t room = pageSize_ - last_->count;
    const std::int32_t add = room < length - count_ ? room : length - count_;
    last_->count += add;
    count_ += add;
  }
}

template <class T>
void QxLinkedArray<T>::clear()
{
  while (first_) {
    Page* next = first_->next;
    freePage(first_);
    first_ = next;
  }
  last_ = nullptr;
  pageCount_ = 0;
  count_ = 0;
}

template <class T>
T& QxLinkedArray<T>::at(Position at)
{
  if (done(at) || at.index < 0)
    throw QxError(eInvalidIndex);
  return at.page->items[at.index];
}

template <class T>
const T& QxLinkedArray<T>::at(Position at) const
{
  if (done(at) || at.index < 0)
    throw QxError(eInvalidIndex);
  return at.page->items[at.index];
}

template <class T>
typename QxLinkedArray<T>::Position QxLinkedArray<T>::positionOf(std::int32_t index) const
{
  if (index < 0 || index >= count_)
    throw QxError(eInvalidIndex);
  Page* page = first_;
  while (page && index >= page->count) {
    index -= page->count;
    page = page->next;
  }
  return Position{page, index};
}

template <class T>
typename QxLinkedArray<T>::Position QxLinkedArray<T>::start() const
{
  Position p{first_, 0};
  while (p.page && p.page->count == 0 && p.page->next)
    p.page = p.page->next;
  return p;
}

template <class T>
void QxLinkedArray<T>::next(Position& position) const
{
  if (done(position))
    return;
  ++position.index;
  while (position.index >= position.page->count && position.page->next) {
    position.index -= position.page->count;
    position.page = position.page->next;
  }
}

template <class T>
typename QxLinkedArray<T>::Position QxLinkedArray<T>::find(const T& item) const
{
  Position p = start();
  for (; !done(p); next(p)) {
    if (p.page->items[p.index] == item)
      break;
  }
  return p;
}

template class QxLinkedArray<QxDbObjectId>;
template class QxLinkedArray<QxDbObject*>;
