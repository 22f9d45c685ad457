// The root of every kit object: reference counting, the run-time class,
// interface queries, copying through the class and comparison.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

class QxRxClass;

// Three-way answer of QxRxObject::compareWith.
enum QxRxCompareResult : int {
  kQxLessThan = -1,
  kQxEqual = 0,
  kQxGreaterThan = 1,
  kQxNotOrderable = 2,
};

class QxRxObject {
public:
  virtual ~QxRxObject();

  // This object as the interface `asked`, or a protocol extension attached
  // to its class for `asked`, with one reference added; null when neither.
  virtual QxRxObject* queryProtocol(const QxRxClass* asked) const;
  // Like queryProtocol, but throws: code 5 for a null `asked`,
  // QxError_NotThatKindOfClass when there is no answer.
  virtual QxRxObject* queryProtocolOrThrow(const QxRxClass* asked) const;
  // The descriptor of the object's class (no reference added).
  virtual QxRxClass* classDescriptor() const;
  virtual void addReference();
  virtual void releaseReference();
  virtual std::int32_t referenceCount() const;
  // A new object of the same class holding a copy of this one.
  virtual QxRxObjectPtr cloneObject() const;
  // Default: throws code 4.
  virtual void copyContentsFrom(const QxRxObject* other);
  // Default: kQxNotOrderable.
  virtual QxRxCompareResult compareWith(const QxRxObject* other) const;
  // Default: identity.
  virtual bool equals(const QxRxObject* other) const;

  // The descriptor of QxRxObject itself: one static object, never freed.
  static QxRxClass* desc();

  QxRxObject(const QxRxObject&) = delete;
  QxRxObject& operator=(const QxRxObject&) = delete;

protected:
  QxRxObject() = default;
};

// Completes a class with an atomic reference count that starts at 1 (the
// object is born owned by its creator) and frees the object when a release
// takes it from 1 to 0.
template <class T, class TInterface = T>
class QxRxObjectImpl : public T {
public:
  template <class... Args>
  explicit QxRxObjectImpl(Args&&... args) : T(std::forward<Args>(args)...)
  {
  }

  void addReference() override { count_.fetch_add(1, std::memory_order_relaxed); }

  void releaseReference() override
  {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }

  std::int32_t referenceCount() const override { return count_.load(std::memory_order_acquire); }

  // A new object whose one reference the returned pointer owns.
  template <class... Args>
  static QxSmartPtr<TInterface> createObject(Args&&... args)
  {
    return QxSmartPtr<TInterface>(static_cast<TInterface*>(new QxRxObjectImpl(std::forward<Args>(args)...)),
                                  kQxAttach);
  }

private:
  std::atomic<std::int32_t> count_{1};
};

// Completes a class whose objects live in static storage or are owned
// elsewhere: references are not counted and the count always reads 1.
template <class T>
class QxStaticRxObject : public T {
public:
  template <class... Args>
  explicit QxStaticRxObject(Args&&... args) : T(std::forward<Args>(args)...)
  {
  }

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }
};

// Creation function stored in a class descriptor.
using QxPseudoConstructor = QxRxObjectPtr (*)();

// One step of the interface query of a class whose descriptor is
// `ownDescriptor`: this object for its own class, else an extension
// registered on that very descriptor; null otherwise.
QxRxObject* qxQueryProtocolStep(const QxRxObject* self, const QxRxClass* asked,
                                 const QxRxClass* ownDescriptor);

// The registration and removal bodies shared by every class:
// registering a set variable throws 313, removing an unset one throws 255.
void qxRegisterClassBody(QxRxClass*& variable, const char* name, QxRxClass* parent,
                         QxPseudoConstructor pseudoConstructor);
void qxRemoveClassBody(QxRxClass*& variable);

// The run-time class members every kit class declares in its body.
#define QX_DECLARE_RX_MEMBERS(ClassName)                                                           \
public:                                                                                            \
  static QxRxClass* desc();                                                                        \
  QxRxClass* classDescriptor() const override;                                                     \
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;                               \
  static void rxInit();                                                                            \
  static void rxUninit()

// Their definitions, in one source file of the class. `PseudoCtor` is the
// creation function or nullptr.
#define QX_DEFINE_RX_MEMBERS_CTOR(ClassName, BaseName, PseudoCtor)                                 \
  namespace {                                                                                      \
  QxRxClass* g_qxDescriptor_##ClassName = nullptr;                                                 \
  }                                                                                                \
  QxRxClass* ClassName::desc() { return g_qxDescriptor_##ClassName; }                              \
  QxRxClass* ClassName::classDescriptor() const { return g_qxDescriptor_##ClassName; }             \
  QxRxObject* ClassName::queryProtocol(const QxRxClass* asked) const                               \
  {                                                                                                \
    if (!asked)                                                                                    \
      return nullptr;                                                                              \
    if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_qxDescriptor_##ClassName))         \
      return answer;                                                                               \
    return BaseName::queryProtocol(asked);                                                         \
  }                                                                                                \
  void ClassName::rxInit()                                                                         \
  {                                                                                                \
    qxRegisterClassBody(g_qxDescriptor_##ClassName, #ClassName, BaseName::desc(), PseudoCtor);     \
  }                                                                                                \
  void ClassName::rxUninit() { qxRemoveClassBody(g_qxDescriptor_##ClassName); }

#define QX_DEFINE_RX_MEMBERS(ClassName, BaseName) QX_DEFINE_RX_MEMBERS_CTOR(ClassName, BaseName, nullptr)
