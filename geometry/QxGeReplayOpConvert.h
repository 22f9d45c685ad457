// The replay operator of conversions to NURBS form: a 2D curve, a 3D curve
// or a surface, whole or over a parameter range, and the NURBS geometry
// made of it.
#pragma once

#include "geometry/QxGeReplayOperators.h"

// "Converttonurbs"
class QxGeReplayConvertToNurbs : public QxReplay::Operator {
public:
  QxGeReplayConvertToNurbs();
  ~QxGeReplayConvertToNurbs() override;
  // The input is referred to, not owned; the tolerance is recorded as its
  // point tolerance twice. With an interval or a box the conversion is
  // restricted to it.
  static QxGeReplayConvertToNurbs* create(const QxGeCurve2d& curve, const QxGeInterval* interval,
                                          const QxGeTolerance& tol, bool sameParametrization);
  static QxGeReplayConvertToNurbs* create(const QxGeCurve3d& curve, const QxGeInterval* interval,
                                          const QxGeTolerance& tol, bool sameParametrization);
  static QxGeReplayConvertToNurbs* create(const QxGeSurface& surface, const QxGeUvBox* box,
                                          const QxGeTolerance& tol, bool sameParametrization);

  QxString name() const override { return QxString(u"Converttonurbs"); }
  void readInput(QxJsonReadCursor& json) override;
  void readOutput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The conversion's result, the caller's (not owned); null when it made
  // none.
  void setOutput(const QxGeCurve2d* result);
  void setOutput(const QxGeCurve3d* result);
  void setOutput(const QxGeSurface* result);

  QxGeTolerance tolerance;
  bool sameParametrization = false;
  bool hasDomain = false;
  QxGeUvBox uvBox{QxGeInterval(1e-12), QxGeInterval(1e-12)};
  QxGeInterval interval{1e-12};
  // kCurve2d, kCurve3d or kSurface (entity kind ids); 0 for none.
  int kind = 0;
  QxGeReplayOwned<QxGeCurve2d> curve2d;
  QxGeReplayOwned<QxGeCurve3d> curve3d;
  QxGeReplayOwned<QxGeSurface> surface;
  QxGeReplayOwned<QxGeCurve2d> nurbCurve2d;
  QxGeReplayOwned<QxGeCurve3d> nurbCurve3d;
  QxGeReplayOwned<QxGeSurface> nurbSurface;
};
