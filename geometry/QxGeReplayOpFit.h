// The replay operator of fit-data edits of NURBS curves: the record keeps
// a copy of the curve before the edit, the edit's name and arguments, and
// the curve after it.
#pragma once

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeReplayOperators.h"

#include <vector>

class QxGeNurbCurve2d;
class QxGeNurbCurve3d;

// "setfitinfo"
class QxGeReplaySetFitInfo : public QxReplay::Operator {
public:
  QxGeReplaySetFitInfo() = default;
  // A copy of the curve before the edit `operation`; the arguments are
  // stored in the members of the same meaning afterwards.
  static QxGeReplaySetFitInfo* create(const QxGeNurbCurve3d& curve, const char* operation);
  static QxGeReplaySetFitInfo* create(const QxGeNurbCurve2d& curve, const char* operation);

  QxString name() const override { return QxString(u"setfitinfo"); }
  void readInput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The curve after the edit: the caller's own, not owned.
  void setObject(const QxGeNurbCurve3d& curve);
  void setObject(const QxGeNurbCurve2d& curve);

  int index = 0;
  int degree = 0;
  QxGePoint2d point2d;
  QxGePoint3d point3d;
  std::vector<QxGePoint2d> points2d;
  std::vector<QxGePoint3d> points3d;
  QxGeKnotVector knots;
  QxGeVector2d startTangent2d;
  QxGeVector2d endTangent2d;
  QxGeVector3d startTangent3d;
  QxGeVector3d endTangent3d;
  int knotParam = 0;
  QxGeTolerance tolerance;
  QxString operationName;
  QxGeReplayEntityRef geometryInput;
  bool isPeriodic = false;
  bool startTangentDefined = false;
  bool endTangentDefined = false;
  bool result = false;
  QxGeReplayEntityRef object;
  int outputKind = 0;
};
