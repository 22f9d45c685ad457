#include "geometry/QxGeEntity.h"

template <class Impl>
QxGeHandle<Impl>::QxGeHandle(const QxGeHandle& source) : impl_(source.impl_ ? source.impl_->copy() : nullptr)
{
}

template <class Impl>
QxGeHandle<Impl>& QxGeHandle<Impl>::operator=(const QxGeHandle& source)
{
  if (this != &source)
    setImpl(source.impl_ ? source.impl_->copy() : nullptr);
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

template class QxGeHandle<QxGeEntity3dImpl>;
template class QxGeHandle<QxGeEntity2dImpl>;
