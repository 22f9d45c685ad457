// The recorders of the curve queries: closest points, bounding blocks and
// the parameter of a point. Each is built from the query's inputs, takes
// its outputs through the setters and writes both into its record.
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeReplay.h"

class QxGeCurve3d;

// "closestpoint": a curve and another curve or a point, with a projection
// direction for the closest points seen along one.
class QxGeReplayClosestPointTo : public QxReplay::Operator {
public:
  QxGeReplayClosestPointTo(const QxGeCurve3d& curve, const QxGeCurve3d& other, const QxGeVector3d* direction,
                           const QxGeTolerance& tol);
  QxGeReplayClosestPointTo(const QxGeCurve3d& curve, const QxGePoint3d& point, const QxGeVector3d* direction,
                           const QxGeTolerance& tol);

  QxString name() const override { return QxString(u"closestpoint"); }
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;

  // The point found on the curve and, for two curves, on the other one.
  void setResult(const QxGePoint3d& point);
  void setResult(const QxGePoint3d& point, const QxGePoint3d& otherPoint);
  // The parameters of the point-on-curve records.
  void setParams(double param);
  void setParams(double param, double otherParam);

private:
  QxGeReplayOperand curve_;
  QxGeReplayOperand other_;
  QxGePoint3d point_;
  bool hasDirection_ = false;
  QxGeVector3d direction_;
  QxGeTolerance tol_;
  int pointCount_ = 0;
  QxGePoint3d results_[2];
  int paramCount_ = 0;
  double params_[2] = {0.0, 0.0};
};

// "Findboundingbox": a curve over a range, the oriented or the axis-aligned
// block.
class QxGeReplayFindBoundingBox : public QxReplay::Operator {
public:
  QxGeReplayFindBoundingBox(const QxGeCurve3d& curve, const QxGeInterval& range, bool oriented);

  QxString name() const override { return QxString(u"Findboundingbox"); }
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;

  // The block as its base point and three edge vectors.
  void setBlock(bool isBox, const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                const QxGeVector3d& side3);

private:
  QxGeReplayOperand curve_;
  QxGeInterval range_;
  bool oriented_;
  bool done_ = false;
  bool isBox_ = true;
  QxGePoint3d base_;
  QxGeVector3d sides_[3];
};

// "ProjectPoint": the parameter of a point on a curve.
class QxGeReplayProjectPoint : public QxReplay::Operator {
public:
  QxGeReplayProjectPoint(const QxGeCurve3d& curve, const QxGePoint3d& point, double pointTol, bool handleAnalytic);

  QxString name() const override { return QxString(u"ProjectPoint"); }
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;

  // The parameter, (t, 0) for a curve, with the number of its coordinates.
  void setParam(const QxGePoint2d& param, int coords);

private:
  QxGeReplayOperand curve_;
  QxGePoint3d point_;
  double pointTol_;
  bool handleAnalytic_;
  bool executed_ = false;
  QxGePoint2d param_;
  int coords_ = 1;
};
