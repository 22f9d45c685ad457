#include "geometry/QxGeEntity.h"

#include <cmath>

double QxGeVector3d::length() const
{
  return std::sqrt(dotProduct(*this));
}

QxGeVector3d QxGeVector3d::normal() const
{
  const double len = length();
  if (len == 0.0)
    return *this;
  return {x / len, y / len, z / len};
}

namespace {

template <class Impl>
void setImpl(Impl*& held, Impl* impl)
{
  if (held && held != impl)
    held->destroy();
  held = impl;
}

template <class Impl>
void assignImpl(Impl*& held, const Impl* source)
{
  Impl* copy = source ? source->copy() : nullptr;
  setImpl(held, copy);
}

} // namespace

QxGeEntity3d::QxGeEntity3d(const QxGeEntity3d& source) : impl_(source.impl_ ? source.impl_->copy() : nullptr) {}

QxGeEntity3d& QxGeEntity3d::operator=(const QxGeEntity3d& source)
{
  if (this != &source)
    assignImpl(impl_, source.impl_);
  return *this;
}

QxGeEntity3d::~QxGeEntity3d()
{
  setImpl<QxGeEntity3dImpl>(impl_, nullptr);
}

void qxGeHandleSetImpl(QxGeEntity3d& handle, QxGeEntity3dImpl* impl)
{
  setImpl(handle.impl_, impl);
}

QxGeEntity2d::QxGeEntity2d(const QxGeEntity2d& source) : impl_(source.impl_ ? source.impl_->copy() : nullptr) {}

QxGeEntity2d& QxGeEntity2d::operator=(const QxGeEntity2d& source)
{
  if (this != &source)
    assignImpl(impl_, source.impl_);
  return *this;
}

QxGeEntity2d::~QxGeEntity2d()
{
  setImpl<QxGeEntity2dImpl>(impl_, nullptr);
}

void qxGeHandleSetImpl(QxGeEntity2d& handle, QxGeEntity2dImpl* impl)
{
  setImpl(handle.impl_, impl);
}
