// Unbounded straight lines through a point along a vector (kept as given),
// in 3D and 2D, with the constant coordinate axes.
#pragma once

#include "geometry/QxGeLinearEnt2d.h"
#include "geometry/QxGeLinearEnt3d.h"

class QxGeLine3dImpl : public QxGeLinearEnt3dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLine3dImpl)

  constexpr QxGeLine3dImpl() = default;
  constexpr QxGeLine3dImpl(const QxGePoint3d& point, const QxGeVector3d& vector)
      : QxGeLinearEnt3dImpl(point, vector)
  {
  }
  QxGeLine3dImpl(const QxGePoint3d& point1, const QxGePoint3d& point2);
  explicit QxGeLine3dImpl(const QxGeLinearEnt3dImpl& source) : QxGeLinearEnt3dImpl(source) {}
  constexpr QxGeLine3dImpl(const QxGeLine3dImpl&) = default;
  QxGeLine3dImpl& operator=(const QxGeLine3dImpl&) = default;

  int type() const override { return kLine3d; }
  bool isKindOf(int kind) const override;
  QxGeEntity3dImpl* copy() const override;

  void getInterval(QxGeInterval& interval) const override;
  QxGeEntity3dImpl* project(const QxGePlane& plane, const QxGeVector3d& projDir,
                            const QxGeTolerance& tol) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint3d& point) const override;
  bool hasEndPoint(QxGePoint3d& point) const override;

  QxGeLine3dImpl& set(const QxGePoint3d& point1, const QxGePoint3d& point2);
  QxGeLine3dImpl& set(const QxGePoint3d& point, const QxGeVector3d& vector);
};

class QxGeLine3d : public QxGeLinearEnt3d {
public:
  QxGeLine3d();
  QxGeLine3d(const QxGeLine3d& source);
  QxGeLine3d(const QxGePoint3d& point, const QxGeVector3d& vector);
  QxGeLine3d(const QxGePoint3d& point1, const QxGePoint3d& point2);
  // A handle over a given implementation (the constant axes).
  constexpr explicit QxGeLine3d(QxGeLine3dImpl* impl) : QxGeLinearEnt3d(static_cast<QxGeEntity3dImpl*>(impl)) {}

  // Lines copy in place; anything else through the handle assignment.
  QxGeLine3d& operator=(const QxGeLine3d& source);

  QxGeLine3d& set(const QxGePoint3d& point, const QxGeVector3d& vector);
  QxGeLine3d& set(const QxGePoint3d& point1, const QxGePoint3d& point2);
};

class QxGeLine2dImpl : public QxGeLinearEnt2dImpl {
public:
  QX_GE_HEAP_POOLED(QxGeLine2dImpl)

  constexpr QxGeLine2dImpl() = default;
  constexpr QxGeLine2dImpl(const QxGePoint2d& point, const QxGeVector2d& vector)
      : QxGeLinearEnt2dImpl(point, vector)
  {
  }
  QxGeLine2dImpl(const QxGePoint2d& point1, const QxGePoint2d& point2);
  explicit QxGeLine2dImpl(const QxGeLinearEnt2dImpl& source) : QxGeLinearEnt2dImpl(source) {}
  constexpr QxGeLine2dImpl(const QxGeLine2dImpl&) = default;
  QxGeLine2dImpl& operator=(const QxGeLine2dImpl&) = default;

  int type() const override { return kLine2d; }
  bool isKindOf(int kind) const override;
  QxGeEntity2dImpl* copy() const override;

  void getInterval(QxGeInterval& interval) const override;
  bool isOnParam(double param, const QxGeTolerance& tol) const override;
  bool hasStartPoint(QxGePoint2d& point) const override;
  bool hasEndPoint(QxGePoint2d& point) const override;

  QxGeLine2dImpl& set(const QxGePoint2d& point, const QxGeVector2d& vector);
  QxGeLine2dImpl& set(const QxGePoint2d& point1, const QxGePoint2d& point2);
};

class QxGeLine2d : public QxGeLinearEnt2d {
public:
  QxGeLine2d();
  QxGeLine2d(const QxGeLine2d& source);
  QxGeLine2d(const QxGePoint2d& point, const QxGeVector2d& vector);
  QxGeLine2d(const QxGePoint2d& point1, const QxGePoint2d& point2);
  constexpr explicit QxGeLine2d(QxGeLine2dImpl* impl) : QxGeLinearEnt2d(static_cast<QxGeEntity2dImpl*>(impl)) {}

  QxGeLine2d& operator=(const QxGeLine2d& source);

  QxGeLine2d& set(const QxGePoint2d& point, const QxGeVector2d& vector);
  QxGeLine2d& set(const QxGePoint2d& point1, const QxGePoint2d& point2);
};

// The coordinate axes as lines through the origin, for the whole run.
extern const QxGeLine3d qxGeXAxisLine;
extern const QxGeLine3d qxGeYAxisLine;
extern const QxGeLine3d qxGeZAxisLine;
extern const QxGeLine2d qxGe2dXAxisLine;
extern const QxGeLine2d qxGe2dYAxisLine;
