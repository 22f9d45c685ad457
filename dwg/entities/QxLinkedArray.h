// QxLinkedArray: a list kept in pages of a fixed number of items, the pages
// linked both ways. A position in the list is a page and an index in it.
// Entity containers keep their entity ids in one, id buffers their ids.
// Instantiated for object ids and object pointers only (bodies in the
// .cpp file).
#pragma once

#include <cstdint>

template <class T>
class QxLinkedArray {
public:
  struct Page {
    Page* next = nullptr;
    Page* previous = nullptr;
    std::int32_t count = 0;
    T* items = nullptr;
  };
  struct Position {
    Page* page = nullptr;
    std::int32_t index = 0;
  };

  // eInvalidInput for a page size below 1.
  explicit QxLinkedArray(std::int32_t pageSize);
  // Copies hold their own pages of the same size.
  QxLinkedArray(const QxLinkedArray& other);
  QxLinkedArray& operator=(const QxLinkedArray& other);
  virtual ~QxLinkedArray();

  std::int32_t pageSize() const { return pageSize_; }
  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t length() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  Page* firstPage() const { return first_; }
  Page* lastPage() const { return last_; }

  // Into the last page while it has room, else into a new page at the end.
  void append(const T& item);
  // Before the item at `at`; a position at or past the end appends. A
  // full page moves the items in front of the position, followed by the
  // new item, to the end of the preceding page, or to a new page linked in
  // front when that one lacks room.
  void insertAt(Position at, const T& item);
  // eInvalidIndex for a position that holds no item. A page left empty is
  // unlinked and freed.
  void removeAt(Position at);
  // The first item equal to `item` removed; false when there is none.
  bool removeFirst(const T& item);
  // Shrinks from the end, or grows with default items filling the last
  // page and then new pages.
  void resize(std::int32_t length);
  // Frees every page.
  void clear();

  // eInvalidIndex for a position that holds no item.
  T& at(Position at);
  const T& at(Position at) const;
  // The item at `index` counted over the whole list; eInvalidIndex past
  // the end.
  const T& operator[](std::int32_t index) const { return at(positionOf(index)); }
  Position positionOf(std::int32_t index) const;

  // The first position, on the first page holding an item; done when the
  // list is empty.
  Position start() const;
  // The next position, passing over empty pages.
  void next(Position& position) const;
  // Whether the position holds no item (past the end).
  static bool done(const Position& position)
  {
    return !position.page || position.index >= position.page->count;
  }
  // The position of the first item equal to `item`; done when none.
  Position find(const T& item) const;

private:
  Page* newPage();
  void freePage(Page* page);
  void linkBefore(Page* page, Page* before);
  void linkAtEnd(Page* page);
  void unlink(Page* page);
  void copyFrom(const QxLinkedArray& other);

  Page* first_ = nullptr;
  Page* last_ = nullptr;
  std::int32_t pageCount_ = 0;
  std::int32_t pageSize_ = 0;
  std::int32_t count_ = 0;
};
