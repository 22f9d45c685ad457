#include "geometry/QxGeEntity.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

// 3D root.

QxGeEntity3dImpl* QxGeEntity3dImpl::copy() const
{
  qxGeNotImplemented("QxGeEntity3dImpl::copy", type());
}

bool QxGeEntity3dImpl::isEqualTo(const QxGeEntity3dImpl&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeEntity3dImpl::isEqualTo", type());
}

QxGeEntity3dImpl& QxGeEntity3dImpl::transformBy(const QxGeMatrix3d&)
{
  qxGeNotImplemented("QxGeEntity3dImpl::transformBy", type());
}

QxGeEntity3dImpl& QxGeEntity3dImpl::translateBy(const QxGeVector3d& vector)
{
  QxGeMatrix3d m;
  return transformBy(m.setToTranslation(vector));
}

QxGeEntity3dImpl& QxGeEntity3dImpl::rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center)
{
  QxGeMatrix3d m;
  return transformBy(m.setToRotation(angle, axis, center));
}

QxGeEntity3dImpl& QxGeEntity3dImpl::mirror(const QxGePlane& plane)
{
  QxGeMatrix3d m;
  return transformBy(m.setToMirroring(plane));
}

QxGeEntity3dImpl& QxGeEntity3dImpl::scaleBy(double factor, const QxGePoint3d& center)
{
  QxGeMatrix3d m;
  return transformBy(m.setToScaling(factor, center));
}

bool QxGeEntity3dImpl::isOn(const QxGeEntity3d&, const QxGePoint3d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeEntity3dImpl::isOn", type());
}

// 2D root.

QxGeEntity2dImpl* QxGeEntity2dImpl::copy() const
{
  qxGeNotImplemented("QxGeEntity2dImpl::copy", type());
}

bool QxGeEntity2dImpl::isEqualTo(const QxGeEntity2dImpl&, const QxGeTolerance&) const
{
  return false;
}

QxGeEntity2dImpl& QxGeEntity2dImpl::transformBy(const QxGeMatrix2d&)
{
  qxGeNotImplemented("QxGeEntity2dImpl::transformBy", type());
}

QxGeEntity2dImpl& QxGeEntity2dImpl::translateBy(const QxGeVector2d& vector)
{
  return transformBy(QxGeMatrix2d::translation(vector));
}

QxGeEntity2dImpl& QxGeEntity2dImpl::rotateBy(double angle, const QxGePoint2d& center)
{
  return transformBy(QxGeMatrix2d::rotation(angle, center));
}

QxGeEntity2dImpl& QxGeEntity2dImpl::mirror(const QxGeLine2d& line)
{
  return transformBy(QxGeMatrix2d::mirroring(line));
}

QxGeEntity2dImpl& QxGeEntity2dImpl::scaleBy(double factor, const QxGePoint2d& center)
{
  return transformBy(QxGeMatrix2d::scaling(factor, center));
}

bool QxGeEntity2dImpl::isOn(const QxGeEntity2d&, const QxGePoint2d&, const QxGeTolerance&) const
{
  qxGeNotImplemented("QxGeEntity2dImpl::isOn", type());
}

// Handles.

template <class Impl>
QxGeHandle<Impl>::QxGeHandle(const QxGeHandle& source) : impl_(source.impl_ ? source.impl_->copy() : nullptr)
{
}

template <class Impl>
QxGeHandle<Impl>& QxGeHandle<Impl>::operator=(const QxGeHandle& source)
{
  assign(source);
  return *this;
}

template <class Impl>
QxGeHandle<Impl>::~QxGeHandle()
{
  setImpl(nullptr);
}

template <class Impl>
void QxGeHandle<Impl>::setImpl(Impl* impl)
{
  if (impl_ && impl_ != impl)
    impl_->destroy();
  impl_ = impl;
}

template <class Impl>
void QxGeHandle<Impl>::assign(const QxGeHandle& source)
{
  setImpl(source.impl_ ? source.impl_->copy() : nullptr);
}

template <class Impl>
bool QxGeHandle<Impl>::isEqualTo(const QxGeHandle& other, const QxGeTolerance& tol) const
{
  return impl_->type() == other.impl_->type() && impl_->isEqualTo(*other.impl_, tol);
}

template class QxGeHandle<QxGeEntity3dImpl>;
template class QxGeHandle<QxGeEntity2dImpl>;

bool QxGeEntity3d::isOn(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return impl()->isOn(*this, point, tol);
}

QxGeEntity3d& QxGeEntity3d::transformBy(const QxGeMatrix3d& matrix)
{
  impl()->transformBy(matrix);
  return *this;
}

QxGeEntity3d& QxGeEntity3d::translateBy(const QxGeVector3d& vector)
{
  impl()->translateBy(vector);
  return *this;
}

QxGeEntity3d& QxGeEntity3d::rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center)
{
  impl()->rotateBy(angle, axis, center);
  return *this;
}

QxGeEntity3d& QxGeEntity3d::mirror(const QxGePlane& plane)
{
  impl()->mirror(plane);
  return *this;
}

QxGeEntity3d& QxGeEntity3d::scaleBy(double factor, const QxGePoint3d& center)
{
  impl()->scaleBy(factor, center);
  return *this;
}

bool QxGeEntity2d::isOn(const QxGePoint2d& point, const QxGeTolerance& tol) const
{
  return impl()->isOn(*this, point, tol);
}

QxGeEntity2d& QxGeEntity2d::transformBy(const QxGeMatrix2d& matrix)
{
  impl()->transformBy(matrix);
  return *this;
}

QxGeEntity2d& QxGeEntity2d::translateBy(const QxGeVector2d& vector)
{
  impl()->translateBy(vector);
  return *this;
}

QxGeEntity2d& QxGeEntity2d::rotateBy(double angle, const QxGePoint2d& center)
{
  impl()->rotateBy(angle, center);
  return *this;
}

QxGeEntity2d& QxGeEntity2d::mirror(const QxGeLine2d& line)
{
  impl()->mirror(line);
  return *this;
}

QxGeEntity2d& QxGeEntity2d::scaleBy(double factor, const QxGePoint2d& center)
{
  impl()->scaleBy(factor, center);
  return *this;
}
