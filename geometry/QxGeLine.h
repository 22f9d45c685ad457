// Unbounded straight lines through a point along a direction (the
// direction is kept as given), in 3D and 2D.
#pragma once

#include "geometry/QxGeEntity.h"
#include "geometry/QxGeHeapPool.h"

class QxGeLine3dImpl : public QxGeEntity3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLine3dImpl)

  constexpr QxGeLine3dImpl() : QxGeLine3dImpl(qxGeOrigin, qxGeXAxis) {}
  constexpr QxGeLine3dImpl(const QxGePoint3d& point, const QxGeVector3d& direction)
      : origin_(point), direction_(direction)
  {
  }
  constexpr QxGeLine3dImpl(const QxGeLine3dImpl&) = default;

  int type() const override { return kLine3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override { return new QxGeLine3dImpl(*this); }

  const QxGePoint3d& pointOnLine() const { return origin_; }
  const QxGeVector3d& direction() const { return direction_; }

private:
  QxGePoint3d origin_;
  QxGeVector3d direction_;
};

class QxGeLine3d : public QxGeEntity3d {
public:
  QxGeLine3d();
  QxGeLine3d(const QxGePoint3d& point, const QxGeVector3d& direction);
  constexpr explicit QxGeLine3d(QxGeLine3dImpl* impl) : QxGeEntity3d(impl) {}

  QxGePoint3d pointOnLine() const { return lineImpl().pointOnLine(); }
  QxGeVector3d direction() const { return lineImpl().direction(); }

private:
  const QxGeLine3dImpl& lineImpl() const { return static_cast<const QxGeLine3dImpl&>(*impl()); }
};

class QxGeLine2dImpl : public QxGeEntity2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLine2dImpl)

  constexpr QxGeLine2dImpl() : QxGeLine2dImpl(qxGe2dOrigin, qxGe2dXAxis) {}
  constexpr QxGeLine2dImpl(const QxGePoint2d& point, const QxGeVector2d& direction)
      : origin_(point), direction_(direction)
  {
  }
  constexpr QxGeLine2dImpl(const QxGeLine2dImpl&) = default;

  int type() const override { return kLine2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override { return new QxGeLine2dImpl(*this); }

  const QxGePoint2d& pointOnLine() const { return origin_; }
  const QxGeVector2d& direction() const { return direction_; }

private:
  QxGePoint2d origin_;
  QxGeVector2d direction_;
};

class QxGeLine2d : public QxGeEntity2d {
public:
  QxGeLine2d();
  QxGeLine2d(const QxGePoint2d& point, const QxGeVector2d& direction);
  constexpr explicit QxGeLine2d(QxGeLine2dImpl* impl) : QxGeEntity2d(impl) {}

  QxGePoint2d pointOnLine() const { return lineImpl().pointOnLine(); }
  QxGeVector2d direction() const { return lineImpl().direction(); }

private:
  const QxGeLine2dImpl& lineImpl() const { return static_cast<const QxGeLine2dImpl&>(*impl()); }
};

// The coordinate axes as lines through the origin, for the whole run.
extern const QxGeLine3d qxGeXAxisLine;
extern const QxGeLine3d qxGeYAxisLine;
extern const QxGeLine3d qxGeZAxisLine;
extern const QxGeLine2d qxGe2dXAxisLine;
extern const QxGeLine2d qxGe2dYAxisLine;
