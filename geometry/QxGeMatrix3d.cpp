#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"

#include <algorithm>
#include <cmath>

namespace {

using M = QxGeMatrix3d;

// The orthonormal frame of a plane normal; false when the error function
// returned after a zero-length normal.
bool planeFrame(const QxGeVector3d& normal, QxGeMatrix3d& frame)
{
  QxGeVector3d n;
  if (!qxGeUnitVector(normal, n))
    return false;
  constexpr double kNearZ = 0.015625;
  const QxGeVector3d& a = std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ ? qxGeYAxis : qxGeZAxis;
  QxGeVector3d x;
  if (!qxGeUnitVector(a.crossProduct(n), x))
    return false;
  frame.setCoordSystem(qxGeOrigin, x, n.crossProduct(x), n);
  return true;
}

// `inverse` of `m`, or the identity after eDegenerateGeometry when the error
// function returns.
QxGeMatrix3d inverseOrReport(const QxGeMatrix3d& m)
{
  QxGeMatrix3d result;
  if (!m.invertInto(result, 1e-300)) {
    qxGeErrorFunc(eDegenerateGeometry);
    return QxGeMatrix3d();
  }
  return result;
}

// f x diag(d0, d1, d2, 1) x f^-1.
QxGeMatrix3d conjugateDiagonal(const QxGeMatrix3d& f, double d0, double d1, double d2)
{
  QxGeMatrix3d diagonal;
  diagonal.entry[0][0] = d0;
  diagonal.entry[1][1] = d1;
  diagonal.entry[2][2] = d2;
  return f * diagonal * inverseOrReport(f);
}

} // namespace

QxGeMatrix3d& QxGeMatrix3d::setToIdentity()
{
  return *this = QxGeMatrix3d();
}

QxGeMatrix3d& QxGeMatrix3d::setToProduct(const QxGeMatrix3d& m1, const QxGeMatrix3d& m2)
{
  double r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += m1.entry[i][k] * m2.entry[k][j];
      r[i][j] = sum;
    }
  std::copy(&r[0][0], &r[0][0] + 16, &entry[0][0]);
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::postMultBy(const QxGeMatrix3d& m)
{
  return setToProduct(*this, m);
}

QxGeMatrix3d& QxGeMatrix3d::preMultBy(const QxGeMatrix3d& m)
{
  return setToProduct(m, *this);
}

QxGeMatrix3d QxGeMatrix3d::operator*(const QxGeMatrix3d& m) const
{
  QxGeMatrix3d r;
  return r.setToProduct(*this, m);
}

QxGeMatrix3d& QxGeMatrix3d::setToTranslation(const QxGeVector3d& v)
{
  setToIdentity();
  return setTranslation(v);
}

QxGeMatrix3d& QxGeMatrix3d::setTranslation(const QxGeVector3d& v)
{
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setToRotation(double angle, const QxGeVector3d& axis, const QxGePoint3d& center)
{
  setToIdentity();
  if (std::fabs(angle) < 2.220446049250313e-16)
    return *this;
  if (std::fabs(angle) > 1e10) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  QxGeMatrix3d r;
  if (axis.isEqualTo(qxGeXAxis)) {
    r.entry[1][1] = r.entry[2][2] = c;
    r.entry[2][1] = s;
    r.entry[1][2] = -s;
  } else if (axis.isEqualTo(qxGeYAxis)) {
    r.entry[0][0] = r.entry[2][2] = c;
    r.entry[0][2] = s;
    r.entry[2][0] = -s;
  } else if (axis.isEqualTo(qxGeZAxis)) {
    r.entry[0][0] = r.entry[1][1] = c;
    r.entry[1][0] = s;
    r.entry[0][1] = -s;
  } else {
    QxGeVector3d u;
    if (!qxGeUnitVector(axis, u))
      return *this;
    const double x = u.x, y = u.y, z = u.z, k = 1.0 - c;
    r.entry[0][0] = x * x * k + c;
    r.entry[0][1] = x * y * k - z * s;
    r.entry[0][2] = x * z * k + y * s;
    r.entry[1][0] = x * y * k + z * s;
    r.entry[1][1] = y * y * k + c;
    r.entry[1][2] = y * z * k - x * s;
    r.entry[2][0] = x * z * k - y * s;
    r.entry[2][1] = y * z * k + x * s;
    r.entry[2][2] = z * z * k + c;
  }
  const QxGeVector3d toCenter = center.asVector();
  return *this = translationMatrix(toCenter) * r * translationMatrix(-toCenter);
}

QxGeMatrix3d& QxGeMatrix3d::setToScaling(double factor, const QxGePoint3d& center)
{
  const double factors[3] = {factor, factor, factor};
  return setToScaling(factors, center);
}

QxGeMatrix3d& QxGeMatrix3d::setToScaling(const double factors[3], const QxGePoint3d& center)
{
  setToIdentity();
  const double c[3] = {center.x, center.y, center.z};
  for (int i = 0; i < 3; ++i) {
    entry[i][i] = factors[i];
    entry[i][3] = c[i] - factors[i] * c[i];
  }
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setToMirroring(const QxGePlane& plane)
{
  // The world planes by identity of the object; any other plane, even an
  // equal one, through its own frame.
  if (&plane == &qxGeYZPlane || &plane == &qxGeZXPlane || &plane == &qxGeXYPlane) {
    setToIdentity();
    const int axis = &plane == &qxGeYZPlane ? 0 : &plane == &qxGeZXPlane ? 1 : 2;
    entry[axis][axis] = -1.0;
    return *this;
  }
  return *this = conjugateDiagonal(planeToWorld(plane), 1.0, 1.0, -1.0);
}

QxGeMatrix3d& QxGeMatrix3d::setToMirroring(const QxGePoint3d& point)
{
  const QxGeVector3d p = point.asVector();
  QxGeMatrix3d flip;
  flip.entry[0][0] = flip.entry[1][1] = flip.entry[2][2] = -1.0;
  return *this = translationMatrix(p) * flip * translationMatrix(-p);
}

QxGeMatrix3d& QxGeMatrix3d::setToProjection(const QxGePlane& plane, const QxGeVector3d& direction)
{
  const QxGeVector3d n = plane.normal();
  const double e = -plane.pointOnPlane().asVector().dotProduct(n);
  const double m = n.dotProduct(direction);
  const double v[3] = {direction.x, direction.y, direction.z};
  const double nn[3] = {n.x, n.y, n.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      entry[i][j] = (i == j ? 1.0 : 0.0) - v[i] * nn[j] / m;
    entry[i][3] = -v[i] * e / m;
  }
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setCoordSystem(const QxGePoint3d& origin, const QxGeVector3d& xAxis,
                                           const QxGeVector3d& yAxis, const QxGeVector3d& zAxis)
{
  const QxGeVector3d columns[4] = {xAxis, yAxis, zAxis, origin.asVector()};
  for (int j = 0; j < 4; ++j) {
    entry[0][j] = columns[j].x;
    entry[1][j] = columns[j].y;
    entry[2][j] = columns[j].z;
    entry[3][j] = j == 3 ? 1.0 : 0.0;
  }
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setToAlignFrames(const QxGePoint3d& fromOrigin, const QxGeVector3d& fromX,
                                             const QxGeVector3d& fromY, const QxGeVector3d& fromZ,
                                             const QxGePoint3d& toOrigin, const QxGeVector3d& toX,
                                             const QxGeVector3d& toY, const QxGeVector3d& toZ)
{
  QxGeMatrix3d from;
  from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
  QxGeMatrix3d fromInverse;
  if (!from.invertInto(fromInverse, 1e-300)) {
    qxGeErrorFunc(eDegenerateGeometry);
    return *this;
  }
  QxGeMatrix3d to;
  to.setCoordSystem(toOrigin, toX, toY, toZ);
  return setToProduct(to, fromInverse);
}

QxGeMatrix3d& QxGeMatrix3d::setToPlaneToWorld(const QxGeVector3d& normal)
{
  QxGeMatrix3d frame;
  if (planeFrame(normal, frame))
    *this = frame;
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setToPlaneToWorld(const QxGePlane& plane)
{
  QxGePoint3d origin;
  QxGeVector3d axis1, axis2;
  plane.getCoordSystem(origin, axis1, axis2);
  QxGeVector3d u1, u2;
  if (!qxGeUnitVector(axis1, u1) || !qxGeUnitVector(axis2, u2))
    return *this;
  return setCoordSystem(origin, u1, u2, plane.normal());
}

QxGeMatrix3d& QxGeMatrix3d::setToWorldToPlane(const QxGeVector3d& normal)
{
  QxGeMatrix3d frame;
  if (planeFrame(normal, frame))
    *this = frame.transposeIt();
  return *this;
}

QxGeMatrix3d& QxGeMatrix3d::setToWorldToPlane(const QxGePlane& plane)
{
  return *this = inverseOrReport(planeToWorld(plane));
}

QxGeMatrix3d& QxGeMatrix3d::transposeIt()
{
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      std::swap(entry[i][j], entry[j][i]);
  return *this;
}

QxGeMatrix3d QxGeMatrix3d::transpose() const
{
  QxGeMatrix3d r = *this;
  return r.transposeIt();
}

QxGeMatrix3d& QxGeMatrix3d::invert()
{
  return *this = inverseOrReport(*this);
}

QxGeMatrix3d QxGeMatrix3d::inverse() const
{
  return inverseOrReport(*this);
}

bool QxGeMatrix3d::invertInto(QxGeMatrix3d& result, double tolerance) const
{
  const double d = det();
  if (tolerance > std::fabs(d))
    return false;
  const auto& a = entry;
  double inv[3][3] = {
      {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[0][2] * a[2][1] - a[0][1] * a[2][2],
       a[0][1] * a[1][2] - a[0][2] * a[1][1]},
      {a[1][2] * a[2][0] - a[1][0] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
       a[0][2] * a[1][0] - a[0][0] * a[1][2]},
      {a[1][0] * a[2][1] - a[1][1] * a[2][0], a[0][1] * a[2][0] - a[0][0] * a[2][1],
       a[0][0] * a[1][1] - a[0][1] * a[1][0]},
  };
  for (int i = 0; i < 3; ++i) {
    double t = 0.0;
    for (int j = 0; j < 3; ++j) {
      inv[i][j] /= d;
      result.entry[i][j] = inv[i][j];
      t += inv[i][j] * a[j][3];
    }
    result.entry[i][3] = -t;
  }
  return true;
}

QxGeMatrix3d& QxGeMatrix3d::cleanZeros(const QxGeTolerance& tol)
{
  for (auto& row : entry)
    for (double& e : row)
      if (std::fabs(e) <= tol.equalPoint)
        e = 0.0;
  return *this;
}

QxGeMatrix2d QxGeMatrix3d::toPlaneMatrix2d(QxGeVector3d& normal, double& elevation) const
{
  const QxGeVector3d kept = normal;
  QxGeVector3d moved;
  if (!qxGeUnitVector(*this * kept, moved))
    return QxGeMatrix2d();
  QxGeMatrix3d fromPlane, toPlane;
  if (!planeFrame(kept, fromPlane) || !planeFrame(moved, toPlane))
    return QxGeMatrix2d();
  const QxGeMatrix3d l = toPlane.transposeIt() * *this * fromPlane;
  double p[4];
  for (int i = 0; i < 4; ++i)
    p[i] = l.entry[i][2] * elevation + l.entry[i][3];
  normal = moved;
  elevation = p[2] / p[3];
  QxGeMatrix2d result;
  result.entry[0][0] = l.entry[0][0];
  result.entry[0][1] = l.entry[0][1];
  result.entry[0][2] = p[0] / p[3];
  result.entry[1][0] = l.entry[1][0];
  result.entry[1][1] = l.entry[1][1];
  result.entry[1][2] = p[1] / p[3];
  return result;
}

QxGeMatrix3d QxGeMatrix3d::translationMatrix(const QxGeVector3d& v)
{
  return QxGeMatrix3d().setToTranslation(v);
}

QxGeMatrix3d QxGeMatrix3d::rotation(double angle, const QxGeVector3d& axis, const QxGePoint3d& center)
{
  return QxGeMatrix3d().setToRotation(angle, axis, center);
}

QxGeMatrix3d QxGeMatrix3d::scaling(double factor, const QxGePoint3d& center)
{
  return QxGeMatrix3d().setToScaling(factor, center);
}

QxGeMatrix3d QxGeMatrix3d::scaling(const double factors[3], const QxGePoint3d& center)
{
  return QxGeMatrix3d().setToScaling(factors, center);
}

QxGeMatrix3d QxGeMatrix3d::mirroring(const QxGePlane& plane)
{
  return QxGeMatrix3d().setToMirroring(plane);
}

QxGeMatrix3d QxGeMatrix3d::mirroring(const QxGeLine3d& line)
{
  const QxGeVector3d d = line.direction();
  QxGeVector3d u;
  qxGeOrthoVectorFunc(d, u);
  QxGeMatrix3d frame;
  frame.setCoordSystem(line.pointOnLine(), d, u, d.crossProduct(u));
  return conjugateDiagonal(frame, 1.0, -1.0, -1.0);
}

QxGeMatrix3d QxGeMatrix3d::mirroring(const QxGePoint3d& point)
{
  return QxGeMatrix3d().setToMirroring(point);
}

QxGeMatrix3d QxGeMatrix3d::projection(const QxGePlane& plane, const QxGeVector3d& direction)
{
  QxGeMatrix3d r;  // row 3 of the identity
  return r.setToProjection(plane, direction);
}

QxGeMatrix3d QxGeMatrix3d::planeToWorld(const QxGeVector3d& normal)
{
  return QxGeMatrix3d().setToPlaneToWorld(normal);
}

QxGeMatrix3d QxGeMatrix3d::planeToWorld(const QxGePlane& plane)
{
  return QxGeMatrix3d().setToPlaneToWorld(plane);
}

QxGeMatrix3d QxGeMatrix3d::worldToPlane(const QxGeVector3d& normal)
{
  return QxGeMatrix3d().setToWorldToPlane(normal);
}

QxGeMatrix3d QxGeMatrix3d::worldToPlane(const QxGePlane& plane)
{
  return QxGeMatrix3d().setToWorldToPlane(plane);
}

bool QxGeMatrix3d::isEqualTo(const QxGeMatrix3d& m, const QxGeTolerance& tol) const
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(entry[i][j] - m.entry[i][j]) <= tol.equalVector))
        return false;
  return true;
}

double QxGeMatrix3d::det() const
{
  const auto& a = entry;
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

double QxGeMatrix3d::scale() const
{
  return std::max({column(0).length(), column(1).length(), column(2).length()});
}

void QxGeMatrix3d::getCoordSystem(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis,
                                  QxGeVector3d& zAxis) const
{
  origin = {entry[0][3], entry[1][3], entry[2][3]};
  xAxis = column(0);
  yAxis = column(1);
  zAxis = column(2);
}

bool QxGeMatrix3d::isPerspective(const QxGeTolerance& tol) const
{
  for (int j = 0; j < 3; ++j)
    if (std::fabs(entry[3][j]) > tol.equalVector)
      return true;
  return false;
}

bool QxGeMatrix3d::isScaledOrtho(const QxGeTolerance& tol) const
{
  const QxGeVector3d x = column(0), y = column(1), z = column(2);
  return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && z.isPerpendicularTo(x, tol);
}

bool QxGeMatrix3d::isUniScaledOrtho(const QxGeTolerance& tol) const
{
  const double lx = column(0).length(), ly = column(1).length(), lz = column(2).length();
  const double t = tol.equalVector;
  return std::fabs(lx - ly) <= t && std::fabs(ly - lz) <= t && std::fabs(lz - lx) <= t && isScaledOrtho(tol);
}

bool QxGeMatrix3d::isSingular(const QxGeTolerance& tol) const
{
  const QxGeVector3d x = column(0), y = column(1), z = column(2);
  return x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol) || x.isParallelTo(y, tol) ||
         y.isParallelTo(z, tol) || z.isParallelTo(x, tol);
}

void qxGeMatrixFromQuaternion(double w, double x, double y, double z, QxGeMatrix3d& result)
{
  result.setToIdentity();
  auto& r = result.entry;
  r[0][0] = w * w + x * x - y * y - z * z;
  r[0][1] = 2.0 * (x * y - w * z);
  r[0][2] = 2.0 * (w * y + x * z);
  r[1][0] = 2.0 * (x * y + w * z);
  r[1][1] = w * w - x * x + y * y - z * z;
  r[1][2] = 2.0 * (y * z - w * x);
  r[2][0] = 2.0 * (x * z - w * y);
  r[2][1] = 2.0 * (w * x + y * z);
  r[2][2] = w * w - x * x - y * y + z * z;
}
