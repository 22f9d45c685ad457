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

class QxGeEntity3d {
public:
  QxGeEntity3d(const QxGeEntity3d& source);
  QxGeEntity3d& operator=(const QxGeEntity3d& source);
  ~QxGeEntity3d();

  int type() const { return impl_->type(); }
  bool isKindOf(int kind) const { return impl_->isKindOf(kind); }
  const QxGeEntity3dImpl* impl() const { return impl_; }

protected:
  constexpr explicit QxGeEntity3d(QxGeEntity3dImpl* impl) : impl_(impl) {}

private:
  friend void qxGeHandleSetImpl(QxGeEntity3d& handle, QxGeEntity3dImpl* impl);
  QxGeEntity3dImpl* impl_;
};

class QxGeEntity2d {
public:
  QxGeEntity2d(const QxGeEntity2d& source);
  QxGeEntity2d& operator=(const QxGeEntity2d& source);
  ~QxGeEntity2d();

  int type() const { return impl_->type(); }
  bool isKindOf(int kind) const { return impl_->isKindOf(kind); }
  const QxGeEntity2dImpl* impl() const { return impl_; }

protected:
  constexpr explicit QxGeEntity2d(QxGeEntity2dImpl* impl) : impl_(impl) {}

private:
  friend void qxGeHandleSetImpl(QxGeEntity2d& handle, QxGeEntity2dImpl* impl);
  QxGeEntity2dImpl* impl_;
};

// Points the handle at `impl`, first dropping the implementation it held
// unless that is the same object.
void qxGeHandleSetImpl(QxGeEntity3d& handle, QxGeEntity3dImpl* impl);
void qxGeHandleSetImpl(QxGeEntity2d& handle, QxGeEntity2dImpl* impl);
