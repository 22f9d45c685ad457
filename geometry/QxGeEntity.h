// Geometry entities are handles: one pointer to a polymorphic
// implementation that holds the data and does the work. Almost every public
// method of a handle forwards to the operation of the same name on its
// implementation. A handle lets go of its implementation through
// `destroy`, which frees it, except for the static implementations behind
// the library's constants, which stay in place until their own teardown at
// exit.
//
// The implementation roots give every entity the same first operations:
// kind tests, copy, equality, the moves and the point test. A class that
// overrides only `transformBy` gets all four moves. An operation a class
// does not provide ends in the not-implemented report (qxGeNotImplemented)
// naming the operation and the object's own kind.
#pragma once

#include "geometry/QxGeBasics.h"

class QxGeEntity3d;
class QxGeEntity2d;
class QxGePlane;
class QxGeLine2d;

class QxGeEntity3dImpl {
public:
  constexpr QxGeEntity3dImpl() = default;
  constexpr QxGeEntity3dImpl(const QxGeEntity3dImpl&) = default;
  QxGeEntity3dImpl& operator=(const QxGeEntity3dImpl&) = default;
  virtual ~QxGeEntity3dImpl() = default;

  // Called by a handle that drops this implementation.
  virtual void destroy() { delete this; }
  // True for the object's own kind and every kind on its path to the root.
  virtual bool isKindOf(int kind) const { return kind == kEntity3d; }
  virtual int type() const { return kEntity3d; }
  // A new implementation equal to this one; the caller owns it.
  virtual QxGeEntity3dImpl* copy() const;
  virtual bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix);
  virtual QxGeEntity3dImpl& translateBy(const QxGeVector3d& vector);
  virtual QxGeEntity3dImpl& rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center = qxGeOrigin);
  virtual QxGeEntity3dImpl& mirror(const QxGePlane& plane);
  virtual QxGeEntity3dImpl& scaleBy(double factor, const QxGePoint3d& center = qxGeOrigin);
  // `handle` is the public handle of this object.
  virtual bool isOn(const QxGeEntity3d& handle, const QxGePoint3d& point,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
};

class QxGeEntity2dImpl {
public:
  constexpr QxGeEntity2dImpl() = default;
  constexpr QxGeEntity2dImpl(const QxGeEntity2dImpl&) = default;
  QxGeEntity2dImpl& operator=(const QxGeEntity2dImpl&) = default;
  virtual ~QxGeEntity2dImpl() = default;

  virtual void destroy() { delete this; }
  virtual bool isKindOf(int kind) const { return kind == kEntity2d; }
  virtual int type() const { return kEntity2d; }
  virtual QxGeEntity2dImpl* copy() const;
  // False here, without a report.
  virtual bool isEqualTo(const QxGeEntity2dImpl& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  virtual QxGeEntity2dImpl& transformBy(const QxGeMatrix2d& matrix);
  virtual QxGeEntity2dImpl& translateBy(const QxGeVector2d& vector);
  virtual QxGeEntity2dImpl& rotateBy(double angle, const QxGePoint2d& center = qxGe2dOrigin);
  virtual QxGeEntity2dImpl& mirror(const QxGeLine2d& line);
  virtual QxGeEntity2dImpl& scaleBy(double factor, const QxGePoint2d& center = qxGe2dOrigin);
  virtual bool isOn(const QxGeEntity2d& handle, const QxGePoint2d& point,
                    const QxGeTolerance& tol = qxGeDefaultTol) const;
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
// it. A handle built by the library always holds an implementation; it is
// null only inside a constructor before the implementation is stored.
template <class Impl>
class QxGeHandle {
public:
  // A copy of the source's implementation.
  QxGeHandle(const QxGeHandle& source);
  // qxGeHandleAssign: also on itself, the handle then holds a copy of its
  // former implementation.
  QxGeHandle& operator=(const QxGeHandle& source);
  ~QxGeHandle();

  int type() const { return impl_->type(); }
  bool isKindOf(int kind) const { return impl_->isKindOf(kind); }
  // Of the same kind, and equal within `tol` by the first one's test.
  bool isEqualTo(const QxGeHandle& other, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool operator==(const QxGeHandle& other) const { return isEqualTo(other); }
  bool operator!=(const QxGeHandle& other) const { return !isEqualTo(other); }

  const Impl* impl() const { return impl_; }
  Impl* impl() { return impl_; }

protected:
  constexpr QxGeHandle() = default;
  constexpr explicit QxGeHandle(Impl* impl) : impl_(impl) {}
  // Lets go of the implementation without dropping it: for handles that
  // only view an implementation owned elsewhere.
  void releaseImpl() { impl_ = nullptr; }

private:
  // Points the handle at `impl`, first dropping the implementation it held
  // unless that is null or the same object.
  friend void qxGeHandleSetImpl(QxGeHandle& handle, Impl* impl) { handle.setImpl(impl); }
  // Gives `handle` a copy of the implementation of `source`, dropping the
  // one it held unless that is the very object the copy returned.
  friend void qxGeHandleAssign(QxGeHandle& handle, const QxGeHandle& source) { handle.assign(source); }
  void setImpl(Impl* impl);
  void assign(const QxGeHandle& source);

  Impl* impl_ = nullptr;
};

// A new handle of the same class holding a copy of the implementation;
// the caller owns it.
template <class Handle>
Handle* qxGeHandleCopy(const Handle& handle)
{
  return new Handle(handle);
}

extern template class QxGeHandle<QxGeEntity3dImpl>;
extern template class QxGeHandle<QxGeEntity2dImpl>;

class QxGeEntity3d : public QxGeHandle<QxGeEntity3dImpl> {
public:
  // A handle over a given implementation, which it owns from now on.
  constexpr explicit QxGeEntity3d(QxGeEntity3dImpl* impl) : QxGeHandle(impl) {}

  bool isOn(const QxGePoint3d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeEntity3d& transformBy(const QxGeMatrix3d& matrix);
  QxGeEntity3d& translateBy(const QxGeVector3d& vector);
  QxGeEntity3d& rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center = qxGeOrigin);
  QxGeEntity3d& mirror(const QxGePlane& plane);
  QxGeEntity3d& scaleBy(double factor, const QxGePoint3d& center = qxGeOrigin);

protected:
  constexpr QxGeEntity3d() = default;
};

class QxGeEntity2d : public QxGeHandle<QxGeEntity2dImpl> {
public:
  constexpr explicit QxGeEntity2d(QxGeEntity2dImpl* impl) : QxGeHandle(impl) {}

  bool isOn(const QxGePoint2d& point, const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeEntity2d& transformBy(const QxGeMatrix2d& matrix);
  QxGeEntity2d& translateBy(const QxGeVector2d& vector);
  QxGeEntity2d& rotateBy(double angle, const QxGePoint2d& center = qxGe2dOrigin);
  QxGeEntity2d& mirror(const QxGeLine2d& line);
  QxGeEntity2d& scaleBy(double factor, const QxGePoint2d& center = qxGe2dOrigin);

protected:
  constexpr QxGeEntity2d() = default;
};
