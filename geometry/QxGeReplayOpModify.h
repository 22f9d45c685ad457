// The replay operator of edits and queries of NURBS curves other than
// their fit data: the record keeps a copy of the curve before the edit,
// the edit's name and arguments, and the curve after it.
#pragma once

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeReplayOperators.h"

#include <vector>

class QxGeNurbCurve2d;
class QxGeNurbCurve3d;

// "curve2d3dmodification"
class QxGeReplayCurve2d3dModification : public QxReplay::Operator {
public:
  QxGeReplayCurve2d3dModification() = default;
  // A copy of the curve before the edit `operation`; the arguments are
  // stored in the members of the same meaning afterwards.
  static QxGeReplayCurve2d3dModification* create(const QxGeNurbCurve3d& curve, const char* operation);
  static QxGeReplayCurve2d3dModification* create(const QxGeNurbCurve2d& curve, const char* operation);

  QxString name() const override { return QxString(u"curve2d3dmodification"); }
  void readInput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The curve after the edit: the caller's own, not owned.
  void setResultObject(const QxGeNurbCurve3d& curve);
  void setResultObject(const QxGeNurbCurve2d& curve);

  QxString operationName;
  QxGeReplayEntityRef object;
  QxGeReplayEntityRef objectInput;
  double weightOrStart = 0.0;
  double knotOrEnd = 0.0;
  int countOrIndex = 0;
  int degree = 0;
  QxGeKnotVector knots;
  std::vector<QxGePoint2d> controlPoints2d;
  std::vector<QxGePoint3d> controlPoints3d;
  QxGePoint2d point2d;
  QxGePoint3d point3d;
  QxGeTolerance tolerance;
  std::vector<double> weights;
  bool isPeriodic = false;
  bool evalMode = false;
  QxGeLine2d line2d;
  bool result = false;
  QxString outputName;
  QxGeReplayEntityRef resultObject;
  std::vector<QxGePoint2d> intersectionPoints2d;
  std::vector<QxGePoint3d> intersectionPoints3d;
  std::vector<double> params;
  int type = 0;
};
