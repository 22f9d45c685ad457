// The public 2D composite curve: member curves run one after the other,
// parameterised by arc length (see QxGeCompositeCurveImpl.h).
#pragma once

#include "geometry/QxGeCurve2d.h"

class QxGeCompositeCurve2dImpl;

class QxGeCompositeCurve2d : public QxGeCurve2d {
public:
  // No members.
  QxGeCompositeCurve2d();
  // Shares the array of curves.
  explicit QxGeCompositeCurve2d(const QxGeCurve2dSharedArray& curves);
  QxGeCompositeCurve2d(const QxGeCompositeCurve2d& source);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeCompositeCurve2d(QxGeCompositeCurve2dImpl* impl);
  QxGeCompositeCurve2d& operator=(const QxGeCompositeCurve2d& source);

  void getCurveList(QxGeCurve2dSharedArray& curves) const;
  const QxGeCurve2dSharedArray& curveList() const;
  QxGeCompositeCurve2d& setCurveList(const QxGeCurve2dSharedArray& curves);
  QxGeCompositeCurve2d& setCurveList(const QxGeCurve2d* const* curves, int count);

  int globalToLocalParam(double param, double& localParam) const;
  double localToGlobalParam(double localParam, int index) const;

private:
  const QxGeCompositeCurve2dImpl& compositeImpl() const;
  QxGeCompositeCurve2dImpl& compositeImpl();
};
