// Handles of kit objects. A non-null QxSmartPtr owns exactly one reference
// of its object; QxSharedPtr shares a separately allocated counter for
// objects that do not count their references themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

class QxRxObject;
class QxRxClass;

// Tag for storing a pointer whose reference the caller hands over.
struct QxAttachTag {
  explicit QxAttachTag() = default;
};
inline constexpr QxAttachTag kQxAttach{};

// Asks `object` for the interface `target` and returns the answer with one
// reference added; throws QxError_NotThatKindOfClass when there is none.
// `object` must not be null.
QxRxObject* qxQueryProtocolForCast(const QxRxObject* object, const QxRxClass* target);

// Adds and releases references through the object's virtual operations
// (out of line so that this header needs no class definitions).
void qxAddReference(const QxRxObject* object);
// Releases one reference; a failure while the object is destroyed is
// reported and swallowed, so releasing never throws.
void qxReleaseReference(const QxRxObject* object) noexcept;

template <class T>
class QxSmartPtr {
public:
  using element_type = T;

  QxSmartPtr() noexcept = default;
  QxSmartPtr(std::nullptr_t) noexcept {}

  // Takes a new reference of `object`.
  QxSmartPtr(const T* object) : object_(const_cast<T*>(object))
  {
    if (object_)
      qxAddReference(object_);
  }

  // Stores `object` without adding a reference (the caller's reference is
  // handed over).
  QxSmartPtr(const T* object, QxAttachTag) noexcept : object_(const_cast<T*>(object)) {}

  QxSmartPtr(const QxSmartPtr& other) : QxSmartPtr(other.object_) {}
  QxSmartPtr(QxSmartPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

  // From an object of another class: a plain reference when U is a T,
  // otherwise a class test that throws QxError_NotThatKindOfClass.
  template <class U>
    requires(!std::is_same_v<U, T>)
  QxSmartPtr(const U* object)
  {
    setWithClassTest(object);
  }

  template <class U>
    requires(!std::is_same_v<U, T>)
  QxSmartPtr(const QxSmartPtr<U>& other)
  {
    setWithClassTest(other.get());
  }

  ~QxSmartPtr()
  {
    if (object_)
      qxReleaseReference(object_);
  }

  QxSmartPtr& operator=(const QxSmartPtr& other)
  {
    assign(other.object_);
    return *this;
  }

  QxSmartPtr& operator=(QxSmartPtr&& other) noexcept
  {
    if (this != &other) {
      T* old = object_;
      object_ = other.object_;
      other.object_ = nullptr;
      if (old)
        qxReleaseReference(old);
    }
    return *this;
  }

  QxSmartPtr& operator=(const T* object)
  {
    assign(object);
    return *this;
  }

  QxSmartPtr& operator=(std::nullptr_t) noexcept
  {
    release();
    return *this;
  }

  // Assignment with a class test: the held object is released first, so a
  // failed test leaves this pointer null.
  template <class U>
    requires(!std::is_same_v<U, T>)
  QxSmartPtr& operator=(const U* object)
  {
    release();
    setWithClassTest(object);
    return *this;
  }

  template <class U>
    requires(!std::is_same_v<U, T>)
  QxSmartPtr& operator=(const QxSmartPtr<U>& other)
  {
    return *this = other.get();
  }

  // Stores `object` with a new reference; assigning the held object again
  // changes nothing.
  void assign(const T* object)
  {
    T* p = const_cast<T*>(object);
    if (p == object_)
      return;
    if (object_)
      qxReleaseReference(object_);
    object_ = p;
    if (object_)
      qxAddReference(object_);
  }

  void assign(const QxSmartPtr& other) { assign(other.object_); }

  // Releases the held reference and becomes null.
  void release() noexcept
  {
    if (object_) {
      T* old = object_;
      object_ = nullptr;
      qxReleaseReference(old);
    }
  }

  // Stores `object` without adding a reference, releasing the held one.
  QxSmartPtr& qxStorePointer(const T* object) noexcept
  {
    T* old = object_;
    object_ = const_cast<T*>(object);
    if (old)
      qxReleaseReference(old);
    return *this;
  }

  // Becomes null without releasing; the caller takes over the reference.
  T* qxStoreNull() noexcept
  {
    T* p = object_;
    object_ = nullptr;
    return p;
  }

  bool qxIsNullPointer() const noexcept { return object_ == nullptr; }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  friend bool operator==(const QxSmartPtr& a, const QxSmartPtr& b) noexcept { return a.object_ == b.object_; }
  friend bool operator==(const QxSmartPtr& a, const T* b) noexcept { return a.object_ == b; }
  friend bool operator==(const QxSmartPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

private:
  template <class U>
  void setWithClassTest(const U* object)
  {
    if (!object)
      return;
    if constexpr (std::is_convertible_v<U*, T*>) {
      object_ = const_cast<T*>(static_cast<const T*>(object));
      qxAddReference(object_);
    } else {
      QxRxObject* answer = qxQueryProtocolForCast(object, T::desc());
      object_ = static_cast<T*>(answer);
    }
  }

  T* object_ = nullptr;
};

using QxRxObjectPtr = QxSmartPtr<QxRxObject>;
using QxRxClassPtr = QxSmartPtr<QxRxClass>;

// A pointer to an object that does not count its own references, with a
// counter shared by all copies. The counter is a plain integer: copies of
// one QxSharedPtr must stay on one thread.
template <class T>
class QxSharedPtr {
public:
  QxSharedPtr() noexcept = default;
  QxSharedPtr(std::nullptr_t) noexcept {}

  // Takes ownership of `object` (which must come from `new`).
  explicit QxSharedPtr(T* object)
  {
    if (object) {
      try {
        count_ = new std::int32_t(1);
      } catch (...) {
        delete object;
        throw;
      }
      object_ = object;
    }
  }

  QxSharedPtr(const QxSharedPtr& other) noexcept : object_(other.object_), count_(other.count_)
  {
    if (count_)
      ++*count_;
  }

  QxSharedPtr(QxSharedPtr&& other) noexcept : object_(other.object_), count_(other.count_)
  {
    other.object_ = nullptr;
    other.count_ = nullptr;
  }

  ~QxSharedPtr() { release(); }

  QxSharedPtr& operator=(QxSharedPtr other) noexcept
  {
    std::swap(object_, other.object_);
    std::swap(count_, other.count_);
    return *this;
  }

  // Drops this holder's share: the last share deletes the object and the
  // counter. This holder is empty afterwards.
  void release() noexcept
  {
    if (!count_)
      return;
    if (--*count_ == 0) {
      delete object_;
      delete count_;
    }
    object_ = nullptr;
    count_ = nullptr;
  }

  // Number of holders sharing the object (0 when empty).
  std::int32_t useCount() const noexcept { return count_ ? *count_ : 0; }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

private:
  T* object_ = nullptr;
  std::int32_t* count_ = nullptr;
};
