// QxArray: the kit's sequence container. The array is one pointer to the
// elements of a heap block that starts with a counted header; copies share
// the block and every write first takes a private copy (copy-on-write).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The header in front of the elements of every array buffer.
struct QxArrayHeader {
  std::atomic<std::int32_t> referenceCount;
  // > 0: grow in steps of this many elements; <= 0: grow the logical
  // length by the negated value in percent.
  std::int32_t growLength;
  std::uint32_t allocatedLength;
  std::uint32_t logicalLength;
};
static_assert(sizeof(QxArrayHeader) == 16);

// The shared buffer of every empty array; never freed, never written
// except for its reference count.
extern QxArrayHeader qxEmptyArrayHeader;

// Untyped buffer handling shared by every element type.
namespace qxarray {
// The shared empty buffer, its address hidden from the optimiser, which
// would otherwise warn about element loops over a header without elements.
inline QxArrayHeader* emptyHeader() noexcept
{
  QxArrayHeader* header = &qxEmptyArrayHeader;
  asm("" : "+r"(header));
  return header;
}

// Capacity for a request of `n` elements under a grow length of
// `growLength` with `logicalLength` elements in use: a multiple of a
// positive grow length, else the length grown by -growLength percent, never
// below `n`.
std::uint32_t growCapacity(std::int32_t growLength, std::uint32_t logicalLength, std::uint32_t n);
// The same under a buffer's growth rule; `exact` asks for `n` itself.
std::uint32_t growCapacity(const QxArrayHeader* header, std::uint32_t n, bool exact);
// A new buffer {count 1, growLength, capacity, 0}; throws code 9 when the
// size does not fit in 32 bits or memory runs out.
QxArrayHeader* allocate(std::uint32_t capacity, std::uint32_t elementSize, std::int32_t growLength);
// Resizes an unshared buffer in place; throws code 9 on failure (the old
// buffer then stays valid).
QxArrayHeader* reallocateInPlace(QxArrayHeader* header, std::uint32_t capacity, std::uint32_t elementSize);
inline bool isShared(const QxArrayHeader* header)
{
  return header->referenceCount.load(std::memory_order_acquire) > 1;
}
inline void addReference(QxArrayHeader* header)
{
  header->referenceCount.fetch_add(1, std::memory_order_relaxed);
}
// Element distance from `start` to `p`, computed without pointer
// arithmetic (either may be null).
inline std::ptrdiff_t distance(const void* start, const void* p, std::size_t elementSize)
{
  return (reinterpret_cast<std::intptr_t>(p) - reinterpret_cast<std::intptr_t>(start)) /
         static_cast<std::ptrdiff_t>(elementSize);
}
// Drops one reference; true when the caller must destroy the elements and
// free the block.
bool dropReference(QxArrayHeader* header);
void freeBlock(QxArrayHeader* header);
// Bare element blocks of QxUnsharedArray; both throw code 9 on overflow or
// exhausted memory (resizing then leaves the old block in place).
void* allocateElements(std::uint32_t capacity, std::uint32_t elementSize);
void* resizeElements(void* block, std::uint32_t capacity, std::uint32_t elementSize);
void freeElements(void* block) noexcept;
[[noreturn]] void throwInvalidIndex();
[[noreturn]] void throwCode(int code);
} // namespace qxarray

// Element policy for plain memory: new elements are zeroed, copies and moves
// are byte copies, nothing is destroyed, and the block may grow in place.
template <class T>
struct QxMemoryAllocator {
  static_assert(std::is_trivially_copyable_v<T>, "QxMemoryAllocator needs byte-copyable elements");
  static constexpr bool kMayRealloc = true;

  static void constructDefault(T* p, std::uint32_t n)
  {
    if (n)
      std::memset(static_cast<void*>(p), 0, sizeof(T) * n);
  }
  static void constructCopies(T* p, std::uint32_t n, const T& value)
  {
    while (n)
      std::memcpy(static_cast<void*>(p + --n), &value, sizeof(T));
  }
  static void copyConstruct(T* dst, const T* src, std::uint32_t n)
  {
    if (n)
      std::memcpy(static_cast<void*>(dst), src, sizeof(T) * n);
  }
  // Overlap-safe move of constructed elements.
  static void moveElements(T* dst, const T* src, std::uint32_t n)
  {
    if (n)
      std::memmove(static_cast<void*>(dst), src, sizeof(T) * n);
  }
  static void destroy(T*, std::uint32_t) {}
};

// Element policy for objects: elements are constructed, copied, assigned
// and destroyed one by one.
template <class T>
struct QxObjectsAllocator {
  static constexpr bool kMayRealloc = false;

  static void constructDefault(T* p, std::uint32_t n)
  {
    std::uint32_t i = 0;
    try {
      for (; i < n; ++i)
        ::new (static_cast<void*>(p + i)) T();
    } catch (...) {
      destroy(p, i);
      throw;
    }
  }
  // Writes the copies from the last one backwards.
  static void constructCopies(T* p, std::uint32_t n, const T& value)
  {
    std::uint32_t i = n;
    try {
      for (; i > 0; --i)
        ::new (static_cast<void*>(p + i - 1)) T(value);
    } catch (...) {
      destroy(p + i, n - i);
      throw;
    }
  }
  static void copyConstruct(T* dst, const T* src, std::uint32_t n)
  {
    std::uint32_t i = 0;
    try {
      for (; i < n; ++i)
        ::new (static_cast<void*>(dst + i)) T(src[i]);
    } catch (...) {
      destroy(dst, i);
      throw;
    }
  }
  // Overlap-safe move of constructed elements by assignment.
  static void moveElements(T* dst, const T* src, std::uint32_t n)
  {
    if (dst > src && dst < src + n) {
      while (n) {
        --n;
        dst[n] = src[n];
      }
    } else {
      for (std::uint32_t i = 0; i < n; ++i)
        dst[i] = src[i];
    }
  }
  // Destroys from the last element to the first.
  static void destroy(T* p, std::uint32_t n)
  {
    while (n)
      p[--n].~T();
  }
};

template <class T, class A = QxObjectsAllocator<T>>
class QxArray {
public:
  using value_type = T;

  // An empty array on the shared empty buffer.
  QxArray() noexcept { initEmpty(); }

  // An empty array with room for `capacity` elements.
  explicit QxArray(std::uint32_t capacity, std::int32_t growLength = 8) { allocateBuffer(capacity, growLength); }

  QxArray(const QxArray& other) noexcept : data_(other.data_) { qxarray::addReference(header()); }

  QxArray& operator=(const QxArray& other) noexcept
  {
    assignBuffer(other);
    return *this;
  }

  ~QxArray() { releaseBuffer(header()); }

  void initEmpty() noexcept
  {
    QxArrayHeader* empty = qxarray::emptyHeader();
    qxarray::addReference(empty);
    data_ = elementsOf(empty);
  }

  void allocateBuffer(std::uint32_t capacity, std::int32_t growLength)
  {
    data_ = elementsOf(qxarray::allocate(capacity, sizeof(T), growLength));
  }

  // Shares the other's buffer (self-assignment is safe).
  void assignBuffer(const QxArray& other) noexcept
  {
    QxArrayHeader* mine = header();
    qxarray::addReference(other.header());
    data_ = other.data_;
    releaseBuffer(mine);
  }

  std::uint32_t length() const noexcept { return header()->logicalLength; }
  bool isEmpty() const noexcept { return length() == 0; }
  std::uint32_t allocatedLength() const noexcept { return header()->allocatedLength; }
  std::int32_t growLength() const noexcept { return header()->growLength; }

  const T& getAt(std::uint32_t index) const
  {
    assertValid(index);
    return data_[index];
  }

  T& at(std::uint32_t index)
  {
    assertValid(index);
    copyOnWrite();
    return data_[index];
  }

  const T& operator[](std::uint32_t index) const { return getAt(index); }
  T& operator[](std::uint32_t index) { return at(index); }

  void assertValid(std::uint32_t index) const
  {
    if (index >= length())
      qxarray::throwInvalidIndex();
  }

  T& last()
  {
    if (isEmpty())
      qxarray::throwInvalidIndex();
    copyOnWrite();
    return data_[length() - 1];
  }

  const T& last() const
  {
    if (isEmpty())
      qxarray::throwInvalidIndex();
    return data_[length() - 1];
  }

  T* begin()
  {
    if (isEmpty())
      return nullptr;
    copyOnWrite();
    return data_;
  }

  T* end()
  {
    if (isEmpty())
      return nullptr;
    copyOnWrite();
    return data_ + length();
  }

  const T* begin() const noexcept { return isEmpty() ? nullptr : data_; }
  const T* end() const noexcept { return isEmpty() ? nullptr : data_ + length(); }

  // Unshares (an empty array on the shared buffer thereby gets a private
  // one), then returns element 0, or null when empty.
  T* data()
  {
    copyOnWrite();
    return isEmpty() ? nullptr : data_;
  }

  const T* data() const noexcept { return isEmpty() ? nullptr : data_; }

  QxArray& append(const T& value)
  {
    const std::uint32_t len = length();
    if (qxarray::isShared(header())) {
      T copy(value);
      reallocate(len + 1, false, false);
      ::new (static_cast<void*>(data_ + len)) T(std::move(copy));
    } else if (len == header()->allocatedLength) {
      T copy(value);
      reallocate(len + 1, true, false);
      ::new (static_cast<void*>(data_ + len)) T(std::move(copy));
    } else {
      ::new (static_cast<void*>(data_ + len)) T(value);
    }
    header()->logicalLength = len + 1;
    return *this;
  }

  // Index equal to the length appends; beyond it throws code 28.
  QxArray& insertAt(std::uint32_t index, const T& value)
  {
    const std::uint32_t len = length();
    if (index == len)
      return append(value);
    if (index > len)
      qxarray::throwCode(28);
    T copy(value);
    growFor(len + 1, true);
    A::constructDefault(data_ + len, 1);
    header()->logicalLength = len + 1;
    A::moveElements(data_ + index + 1, data_ + index, len - index);
    data_[index] = std::move(copy);
    return *this;
  }

  // Inserts copies of [first, last) before `position`; the range may lie
  // inside this array. Throws code 5 for a bad position or reversed range.
  void insertRange(T* position, const T* first, const T* last)
  {
    const std::uint32_t len = length();
    T* start = isEmpty() ? nullptr : data_;
    const std::ptrdiff_t index = qxarray::distance(start, position, sizeof(T));
    if (index < 0 || index > static_cast<std::ptrdiff_t>(len) || last < first)
      qxarray::throwCode(5);
    if (first == last)
      return;
    const auto count = static_cast<std::uint32_t>(last - first);
    if (start && first >= start && first < start + len) {
      // Copy the source out first: it moves while the elements shift.
      QxArray source(count, 8);
      A::copyConstruct(source.data_, first, count);
      source.header()->logicalLength = count;
      insertCopies(static_cast<std::uint32_t>(index), source.data_, count);
    } else {
      insertCopies(static_cast<std::uint32_t>(index), first, count);
    }
  }

  void resize(std::uint32_t n)
  {
    const std::uint32_t len = length();
    if (n > len) {
      growFor(n, true);
      A::constructDefault(data_ + len, n - len);
      header()->logicalLength = n;
    } else if (n < len) {
      shrinkTo(n);
    }
  }

  // New elements are copies of `value` (which may be an element of this
  // array).
  void resizeFill(std::uint32_t n, const T& value)
  {
    const std::uint32_t len = length();
    if (n > len) {
      T copy(value);
      growFor(n, true);
      A::constructCopies(data_ + len, n - len, copy);
      header()->logicalLength = n;
    } else if (n < len) {
      shrinkTo(n);
    }
  }

  void reserve(std::uint32_t capacity)
  {
    if (header()->allocatedLength < capacity)
      reallocate(capacity, !qxarray::isShared(header()), true);
  }

  // 0 returns to the shared empty buffer; a capacity below the length drops
  // the elements beyond it.
  QxArray& setCapacity(std::uint32_t capacity)
  {
    if (capacity == 0) {
      QxArrayHeader* old = header();
      initEmpty();
      releaseBuffer(old);
    } else if (capacity != header()->allocatedLength) {
      reallocate(capacity, !qxarray::isShared(header()), true);
    }
    return *this;
  }

  QxArray& removeAt(std::uint32_t index)
  {
    const std::uint32_t len = length();
    if (index >= len)
      qxarray::throwInvalidIndex();
    if (index < len - 1) {
      copyOnWrite();
      A::moveElements(data_ + index, data_ + index + 1, len - index - 1);
    }
    resize(len - 1);
    return *this;
  }

  QxArray& removeLast() { return removeAt(length() - 1); }

  // Removes [first, last) and returns the position that now holds what
  // followed. Throws code 28 for a range outside the array.
  T* erase(T* first, T* last)
  {
    T* start = isEmpty() ? nullptr : data_;
    const std::ptrdiff_t a = qxarray::distance(start, first, sizeof(T));
    if (first != last) {
      const std::uint32_t len = length();
      std::ptrdiff_t b = qxarray::distance(start, last, sizeof(T));
      if (a < 0 || a >= static_cast<std::ptrdiff_t>(len) || b - 1 < a)
        qxarray::throwCode(28);
      if (b > static_cast<std::ptrdiff_t>(len))
        b = len;
      removeRun(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
    }
    if (isEmpty())
      return first == last ? first : nullptr;
    T* base = begin();
    if (a < 0 || a > static_cast<std::ptrdiff_t>(length()))
      return first;
    return base + a;
  }

  void clear() { erase(begin(), end()); }

  QxArray& reverse()
  {
    if (isEmpty())
      return *this;
    copyOnWrite();
    T* lo = data_;
    T* hi = data_ + length() - 1;
    while (lo < hi) {
      using std::swap;
      swap(*lo++, *hi--);
    }
    return *this;
  }

  // Removes elements start..end inclusive; throws code 28 when start is
  // outside the array or end < start.
  QxArray& removeSubArray(std::uint32_t start, std::uint32_t end)
  {
    const std::uint32_t len = length();
    if (start >= len || end < start)
      qxarray::throwCode(28);
    const std::uint32_t stop = end >= len ? len : end + 1;
    removeRun(start, stop);
    return *this;
  }

  // Moves to a buffer for `n` elements under the growth rule (or exactly
  // `n` with `exact`), in place when allowed.
  void reallocate(std::uint32_t n, bool mayRealloc, bool exact)
  {
    QxArrayHeader* old = header();
    const std::uint32_t capacity = qxarray::growCapacity(old, n, exact);
    const std::uint32_t len = old->logicalLength;
    if constexpr (A::kMayRealloc) {
      if (mayRealloc && len != 0) {
        QxArrayHeader* moved = qxarray::reallocateInPlace(old, capacity, sizeof(T));
        moved->allocatedLength = capacity;
        moved->logicalLength = len < n ? len : n;
        data_ = elementsOf(moved);
        return;
      }
    }
    QxArrayHeader* fresh = qxarray::allocate(capacity, sizeof(T), old->growLength);
    const std::uint32_t keep = len < n ? len : n;
    try {
      A::copyConstruct(elementsOf(fresh), data_, keep);
    } catch (...) {
      qxarray::freeBlock(fresh);
      throw;
    }
    fresh->logicalLength = keep;
    data_ = elementsOf(fresh);
    releaseBuffer(old);
  }

  void copyOnWrite()
  {
    if (qxarray::isShared(header()))
      reallocate(header()->allocatedLength, false, false);
  }

  static void releaseBuffer(QxArrayHeader* buffer) noexcept
  {
    if (qxarray::dropReference(buffer)) {
      A::destroy(elementsOf(buffer), buffer->logicalLength);
      qxarray::freeBlock(buffer);
    }
  }

private:
  static T* elementsOf(QxArrayHeader* h) noexcept { return reinterpret_cast<T*>(h + 1); }
  QxArrayHeader* header() const noexcept { return reinterpret_cast<QxArrayHeader*>(data_) - 1; }

  // Makes room for `n` elements: a private copy when shared, a bigger
  // buffer when full.
  void growFor(std::uint32_t n, bool mayRealloc)
  {
    if (qxarray::isShared(header()))
      reallocate(n, false, false);
    else if (header()->allocatedLength < n)
      reallocate(n, mayRealloc, false);
  }

  void shrinkTo(std::uint32_t n)
  {
    if (qxarray::isShared(header())) {
      reallocate(n, false, false);
    } else {
      A::destroy(data_ + n, length() - n);
      header()->logicalLength = n;
    }
  }

  // Inserts `count` copies of src (not inside this array) at `index`.
  void insertCopies(std::uint32_t index, const T* src, std::uint32_t count)
  {
    const std::uint32_t len = length();
    growFor(len + count, true);
    T* base = data_;
    const std::uint32_t tail = len - index;
    if (tail >= count) {
      // The last `count` elements move into new slots, the rest shift.
      A::copyConstruct(base + len, base + len - count, count);
      header()->logicalLength = len + count;
      A::moveElements(base + index + count, base + index, tail - count);
      for (std::uint32_t i = 0; i < count; ++i)
        base[index + i] = src[i];
    } else {
      // New slots take the end of the source and the whole tail.
      A::copyConstruct(base + len, src + tail, count - tail);
      header()->logicalLength = len + count - tail;
      A::copyConstruct(base + len + count - tail, base + index, tail);
      header()->logicalLength = len + count;
      for (std::uint32_t i = 0; i < tail; ++i)
        base[index + i] = src[i];
    }
  }

  // Removes the run [a, b) of a non-empty array.
  void removeRun(std::uint32_t a, std::uint32_t b)
  {
    copyOnWrite();
    const std::uint32_t len = length();
    A::moveElements(data_ + a, data_ + b, len - b);
    A::destroy(data_ + len - (b - a), b - a);
    header()->logicalLength = len - (b - a);
  }

  T* data_;
};

// An array of bytes.
class QxBinaryData : public QxArray<std::uint8_t, QxMemoryAllocator<std::uint8_t>> {
public:
  using QxArray::QxArray;
};

// A plain-element array that is never shared: {elements, allocated length,
// logical length, grow length}, the elements in a bare heap block.
template <class T>
class QxUnsharedArray {
  static_assert(std::is_trivially_copyable_v<T>, "QxUnsharedArray holds plain elements");

public:
  explicit QxUnsharedArray(std::int32_t growLength = 8) noexcept : growLength_(growLength) {}
  QxUnsharedArray(const QxUnsharedArray& other) : growLength_(other.growLength_)
  {
    if (other.logicalLength_) {
      reallocate(other.logicalLength_, false, true);
      std::memcpy(static_cast<void*>(data_), other.data_, sizeof(T) * other.logicalLength_);
      logicalLength_ = other.logicalLength_;
    }
  }
  QxUnsharedArray& operator=(const QxUnsharedArray& other)
  {
    if (this != &other) {
      QxUnsharedArray copy(other);
      std::swap(data_, copy.data_);
      std::swap(allocatedLength_, copy.allocatedLength_);
      std::swap(logicalLength_, copy.logicalLength_);
      std::swap(growLength_, copy.growLength_);
    }
    return *this;
  }
  ~QxUnsharedArray() { qxarray::freeElements(data_); }

  std::uint32_t length() const noexcept { return logicalLength_; }
  bool isEmpty() const noexcept { return logicalLength_ == 0; }
  std::uint32_t allocatedLength() const noexcept { return allocatedLength_; }
  std::int32_t growLength() const noexcept { return growLength_; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ ? data_ + logicalLength_ : nullptr; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ ? data_ + logicalLength_ : nullptr; }

  T& at(std::uint32_t index)
  {
    if (index >= logicalLength_)
      qxarray::throwInvalidIndex();
    return data_[index];
  }
  const T& getAt(std::uint32_t index) const
  {
    if (index >= logicalLength_)
      qxarray::throwInvalidIndex();
    return data_[index];
  }

  QxUnsharedArray& append(const T& value)
  {
    const T copy = value; // the value may be an element of this array
    if (logicalLength_ == allocatedLength_)
      reallocate(logicalLength_ + 1, true, false);
    data_[logicalLength_++] = copy;
    return *this;
  }

  // New elements are zeroed.
  void resize(std::uint32_t n)
  {
    if (n > allocatedLength_)
      reallocate(n, true, false);
    if (n > logicalLength_)
      std::memset(static_cast<void*>(data_ + logicalLength_), 0, sizeof(T) * (n - logicalLength_));
    logicalLength_ = n;
  }

  void reserve(std::uint32_t capacity)
  {
    if (capacity > allocatedLength_)
      reallocate(capacity, true, true);
  }

  void clear() noexcept { logicalLength_ = 0; }

  // Moves to a block for `n` elements under the growth rule (or exactly `n`),
  // resizing in place when allowed; throws code 9 when the size overflows or
  // memory runs out, leaving the array unchanged.
  void reallocate(std::uint32_t n, bool mayRealloc, bool exact)
  {
    const std::uint32_t capacity = exact ? n : qxarray::growCapacity(growLength_, logicalLength_, n);
    const std::uint32_t keep = logicalLength_ < n ? logicalLength_ : n;
    if (mayRealloc && logicalLength_ != 0 && data_) {
      data_ = static_cast<T*>(qxarray::resizeElements(data_, capacity, sizeof(T)));
    } else {
      T* fresh = static_cast<T*>(qxarray::allocateElements(capacity, sizeof(T)));
      if (keep)
        std::memcpy(static_cast<void*>(fresh), data_, sizeof(T) * keep);
      qxarray::freeElements(data_);
      data_ = fresh;
    }
    allocatedLength_ = capacity;
    logicalLength_ = keep;
  }

private:
  T* data_ = nullptr;
  std::uint32_t allocatedLength_ = 0;
  std::uint32_t logicalLength_ = 0;
  std::int32_t growLength_;
};
