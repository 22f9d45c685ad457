// Scale factors along the X, Y and Z axes, to and from transformation
// matrices.
#pragma once

#include "geometry/QxGeBasics.h"

struct QxGeScale3d {
  double sx = 1.0;
  double sy = 1.0;
  double sz = 1.0;

  QxGeScale3d operator*(double factor) const { return {sx * factor, sy * factor, sz * factor}; }
  QxGeScale3d& operator*=(double factor) { return *this = *this * factor; }
  // The reciprocals; a zero factor is reported as eInvalidInput and the
  // factors are left as they are.
  QxGeScale3d inverse() const;
  QxGeScale3d& invert();
  // The magnitudes agree within the vector tolerance.
  bool isProportional(const QxGeTolerance& tol = qxGeDefaultTol) const;

  // The scaling about the origin, written into `result`.
  QxGeMatrix3d& getMatrix(QxGeMatrix3d& result) const;
  QxGeMatrix3d& toMatrix(QxGeMatrix3d& result) const;

  // The lengths of the matrix's axes; z negative when the matrix mirrors.
  QxGeScale3d& extractScale(const QxGeMatrix3d& m);
  // Takes the scale out of the matrix, leaving unit axes; a mirroring
  // matrix gives up its mirror through x (when `negateX`) or z. A zero
  // axis is reported as eInvalidInput and leaves the matrix.
  QxGeScale3d& removeScale(QxGeMatrix3d& m, bool negateX = false);

private:
  // The frame of `m` and the lengths of its axes, one of them negated
  // (x when `negateX`, else z) when the matrix mirrors.
  QxGeScale3d& takeLengths(const QxGeMatrix3d& m, QxGePoint3d& origin, QxGeVector3d& x, QxGeVector3d& y,
                           QxGeVector3d& z, bool negateX);
};
