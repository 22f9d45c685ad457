// Point entities: a curve seen end-on, a degenerate curve. A position is a
// point entity that stores its point.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGePointEnt3dImpl : public QxGeEntity3dImpl {
public:
  constexpr QxGePointEnt3dImpl() = default;
  constexpr QxGePointEnt3dImpl(const QxGePointEnt3dImpl&) = default;

  int type() const override { return kPointEnt3d; }
  bool isKindOf(int kind) const override { return kind == kPointEnt3d || QxGeEntity3dImpl::isKindOf(kind); }
  virtual QxGePoint3d point3d() const = 0;
};

class QxGePosition3dImpl : public QxGePointEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGePosition3dImpl)

  constexpr QxGePosition3dImpl() = default;
  constexpr explicit QxGePosition3dImpl(const QxGePoint3d& point) : point_(point) {}
  constexpr QxGePosition3dImpl(const QxGePosition3dImpl&) = default;

  int type() const override { return kPosition3d; }
  bool isKindOf(int kind) const override { return kind == kPosition3d || QxGePointEnt3dImpl::isKindOf(kind); }
  QxGeEntity3dImpl* copy() const override { return new QxGePosition3dImpl(*this); }
  bool isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const override;
  QxGeEntity3dImpl& transformBy(const QxGeMatrix3d& matrix) override;
  bool isOn(const QxGeEntity3d& handle, const QxGePoint3d& point, const QxGeTolerance& tol) const override;

  QxGePoint3d point3d() const override { return point_; }
  QxGePosition3dImpl& set(const QxGePoint3d& point);

private:
  QxGePoint3d point_;
};

class QxGePointEnt3d : public QxGeEntity3d {
public:
  QxGePoint3d point3d() const { return static_cast<const QxGePointEnt3dImpl&>(*impl()).point3d(); }

protected:
  using QxGeEntity3d::QxGeEntity3d;
};

class QxGePosition3d : public QxGePointEnt3d {
public:
  QxGePosition3d();
  explicit QxGePosition3d(const QxGePoint3d& point);
  QxGePosition3d(const QxGePosition3d& source) = default;
  QxGePosition3d& operator=(const QxGePosition3d& source) = default;

  QxGePosition3d& set(const QxGePoint3d& point);
};
