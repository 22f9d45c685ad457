// Intersections and overlaps of two 3D curves, found numerically for any
// pair of curves: both are sampled, close pairs of sample segments are
// refined by Newton steps on the distance, and duplicates within the
// tolerance are merged. Runs of samples of the first curve lying on the
// second within the tolerance are reported as overlaps. Distances are
// measured in space; the plane normal is taken for the callers' sake and
// does not change the search (they pass the zero vector).
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeInterval.h"

#include <vector>

class QxGeCurve3d;

class QxGeCurveCurveInt3d {
public:
  // Over the curves' whole intervals.
  QxGeCurveCurveInt3d(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2,
                      const QxGeVector3d& planeNormal = QxGeVector3d(0.0, 0.0, 0.0),
                      const QxGeTolerance& tol = qxGeDefaultTol);
  // Over the ranges clipped to the curves' intervals (a range not bounded on
  // both sides stands for the whole interval).
  QxGeCurveCurveInt3d(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2, const QxGeInterval& range1,
                      const QxGeInterval& range2, const QxGeVector3d& planeNormal,
                      const QxGeTolerance& tol = qxGeDefaultTol);

  // Intersection points, ordered by their parameter on the first curve.
  int numIntPoints() const { return static_cast<int>(params1_.size()); }
  // The point on the first curve; the origin for an invalid index.
  QxGePoint3d intPoint(int index) const;
  // The parameters of intersection `index`; the outputs stay untouched for
  // an invalid index.
  void getIntParams(int index, double& param1, double& param2) const;

  int overlapCount() const { return static_cast<int>(overlaps1_.size()); }
  // The ranges of overlap `index` on each curve; untouched for an invalid
  // index.
  void getOverlapRanges(int index, QxGeInterval& range1, QxGeInterval& range2) const;

private:
  void compute(const QxGeCurve3d& curve1, const QxGeCurve3d& curve2, const QxGeInterval& range1,
               const QxGeInterval& range2, const QxGeVector3d& planeNormal, const QxGeTolerance& tol);

  std::vector<double> params1_;
  std::vector<double> params2_;
  std::vector<QxGePoint3d> points_;
  std::vector<QxGeInterval> overlaps1_;
  std::vector<QxGeInterval> overlaps2_;
};
