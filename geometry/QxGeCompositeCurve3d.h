// The public 3D composite curve: member curves run one after the other,
// parameterised by arc length (see QxGeCompositeCurveImpl.h).
#pragma once

#include "geometry/QxGeCurve3d.h"

class QxGeCompositeCurve3dImpl;
template <class T>
class QxSharedPtr;

using QxGeCurve3dSharedArray = QxArray<QxSharedPtr<QxGeCurve3d>>;

class QxGeCompositeCurve3d : public QxGeCurve3d {
public:
  // No members.
  QxGeCompositeCurve3d();
  // Shares the array of curves.
  explicit QxGeCompositeCurve3d(const QxGeCurve3dSharedArray& curves);
  QxGeCompositeCurve3d(const QxGeCompositeCurve3d& source);
  // A handle over a given implementation, which it owns from now on.
  explicit QxGeCompositeCurve3d(QxGeCompositeCurve3dImpl* impl);
  QxGeCompositeCurve3d& operator=(const QxGeCompositeCurve3d& source);

  // `curves` shares the member array.
  void getCurveList(QxGeCurve3dSharedArray& curves) const;
  const QxGeCurve3dSharedArray& curveList() const;
  // The array becomes the member list (shared).
  QxGeCompositeCurve3d& setCurveList(const QxGeCurve3dSharedArray& curves);
  // Copies of the curves become the members.
  QxGeCompositeCurve3d& setCurveList(const QxGeCurve3d* const* curves, int count);

  // The member holding `param` and the parameter on it (-1 without members).
  int globalToLocalParam(double param, double& localParam) const;
  // The composite parameter of `localParam` on member `index`.
  double localToGlobalParam(double localParam, int index) const;

private:
  const QxGeCompositeCurve3dImpl& compositeImpl() const;
  QxGeCompositeCurve3dImpl& compositeImpl();
};
