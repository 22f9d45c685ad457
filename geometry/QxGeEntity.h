// Geometry entities are handles: one pointer to a polymorphic
// implementation that holds the data. A handle lets go of its
// implementation through `destroy`, which frees it, except for the static
// implementations behind the library's constants, which stay in place
// until their own teardown at exit.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeEntity3dImpl {
public:
  constexpr QxGeEntity3dImpl() = default;
  constexpr QxGeEntity3dImpl(const QxGeEntity3dImpl&) = default;
  virtual ~QxGeEntity3dImpl() = default;

  virtual int type() const { return kEntity3d; }
  virtual bool isKindOf(int kind) const { return kind == kEntity3d; }
  // A new implementation equal to this one; the caller owns it.
  virtual QxGeEntity3dImpl* copy() const = 0;
  // Called by a handle that drops this implementation.
  virtual void destroy() { delete this; }
};

class QxGeEntity2dImpl {
public:
  constexpr QxGeEntity2dImpl() = default;
  constexpr QxGeEntity2dImpl(const QxGeEntity2dImpl&) = default;
  virtual ~QxGeEntity2dImpl() = default;

  virtual int type() const { return kEntity2d; }
  virtual bool isKindOf(int kind) const { return kind == kEntity2d; }
  virtual QxGeEntity2dImpl* copy() const = 0;
  virtual void destroy() { delete this; }
};

// An implementation in static storage: the same as its base, except that a
// handle dropping it neither finishes nor frees it.
template <class Impl>
class QxGeStaticImpl final : public Impl {
public:
  constexpr explicit QxGeStaticImpl(const Impl& source) : Impl(source) {}
  void destroy() override {}
};

// A handle over an implementation of kind `Impl`; 3D and 2D entities share
// it.
template <class Impl>
class QxGeHandle {
public:
  QxGeHandle(const QxGeHandle& source);
  QxGeHandle& operator=(const QxGeHandle& source);
  ~QxGeHandle();

  int type() const { return impl_->type(); }
  bool isKindOf(int kind) const { return impl_->isKindOf(kind); }
  const Impl* impl() const { return impl_; }

protected:
  constexpr explicit QxGeHandle(Impl* impl) : impl_(impl) {}

private:
  // Points the handle at `impl`, first dropping the implementation it
  // held unless that is the same object.
  friend void qxGeHandleSetImpl(QxGeHandle& handle, Impl* impl) { handle.setImpl(impl); }
  void setImpl(Impl* impl);

  Impl* impl_;
};

extern template class QxGeHandle<QxGeEntity3dImpl>;
extern template class QxGeHandle<QxGeEntity2dImpl>;

class QxGeEntity3d : public QxGeHandle<QxGeEntity3dImpl> {
protected:
  using QxGeHandle::QxGeHandle;
};

class QxGeEntity2d : public QxGeHandle<QxGeEntity2dImpl> {
protected:
  using QxGeHandle::QxGeHandle;
};

