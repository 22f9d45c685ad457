#include "geometry/QxGeLinearEntMath.h"

#include "geometry/QxGeInterval.h"

#include <cmath>

double qxGeClampToInterval(double t, const QxGeInterval& interval)
{
  if (interval.isBoundedAbove() && t >= interval.upperBound())
    t = interval.upperBound();
  if (interval.isBoundedBelow() && t <= interval.lowerBound())
    t = interval.lowerBound();
  return t;
}

bool qxGeIsOnCarrier(const QxGePoint3d& origin, const QxGeVector3d& vector, const QxGePoint3d& point,
                     const QxGeTolerance& tol)
{
  const double s = vector.dotProduct(vector);
  if (s <= tol.equalVector * tol.equalVector)
    return false;
  const QxGeVector3d offset{point.x - origin.x, point.y - origin.y, point.z - origin.z};
  const QxGeVector3d cross = offset.crossProduct(vector);
  return cross.dotProduct(cross) <= tol.equalPoint * tol.equalPoint * s;
}

bool qxGeNormalizeQuietly(QxGeVector3d& vector, const QxGeTolerance& tol)
{
  const double length = vector.length();
  if (!(length > tol.equalVector))
    return false;
  vector = {vector.x / length, vector.y / length, vector.z / length};
  return true;
}

bool qxGeIntersectLines(const QxGePoint3d& point1, const QxGeVector3d& dir1, const QxGePoint3d& point2,
                        const QxGeVector3d& dir2, bool& colinear, QxGePoint3d& point, const QxGeTolerance& tol)
{
  const QxGeVector3d w{point2.x - point1.x, point2.y - point1.y, point2.z - point1.z};
  const QxGeVector3d n = dir1.crossProduct(dir2);
  const double n2 = n.dotProduct(n);
  if (n2 <= tol.equalVector * tol.equalVector) {
    // Distance of point2 from line 1; a line without direction is its point.
    const double d2 = dir1.dotProduct(dir1);
    const double distance = d2 > 0.0 ? w.crossProduct(dir1).length() / std::sqrt(d2) : w.length();
    colinear = distance <= tol.equalPoint;
    return colinear;
  }
  colinear = false;
  const double nLength = std::sqrt(n2);
  if (std::fabs(w.dotProduct(n)) / nLength > tol.equalPoint)
    return false;
  // Closest points: point1 + s dir1 and point2 + u dir2; the system is
  // regular, its determinant being |n|^2.
  double s = 0.0;
  double u = 0.0;
  qxGeLineLineParams(point1, dir1, point2, dir2, s, u);
  point = {0.5 * (point1.x + s * dir1.x + point2.x + u * dir2.x), 0.5 * (point1.y + s * dir1.y + point2.y + u * dir2.y),
           0.5 * (point1.z + s * dir1.z + point2.z + u * dir2.z)};
  return true;
}

bool qxGeIntersectLines2d(const QxGePoint2d& point1, const QxGeVector2d& dir1, const QxGePoint2d& point2,
                          const QxGeVector2d& dir2, bool& colinear, QxGePoint2d& point, const QxGeTolerance& tol)
{
  const double wx = point2.x - point1.x;
  const double wy = point2.y - point1.y;
  const double h = dir1.x * dir2.y - dir1.y * dir2.x;
  if (std::fabs(h) > tol.equalVector) {
    colinear = false;
    const double k = (wx * dir2.y - wy * dir2.x) / h;
    point = {point1.x + dir1.x * k, point1.y + dir1.y * k};
    return true;
  }
  const double d = std::hypot(dir1.x, dir1.y);
  const double distance = d > 0.0 ? std::fabs(wx * dir1.y - wy * dir1.x) / d : std::hypot(wx, wy);
  colinear = distance <= tol.equalPoint;
  return colinear;
}

double qxGeLineLineParams(const QxGePoint3d& o1, const QxGeVector3d& d1, const QxGePoint3d& o2,
                          const QxGeVector3d& d2, double& s, double& u)
{
  const QxGeVector3d w = o2 - o1;
  const double a = d1.dotProduct(d1);
  const double b = d1.dotProduct(d2);
  const double c = d2.dotProduct(d2);
  const double e = d1.dotProduct(w);
  const double f = d2.dotProduct(w);
  const double det = a * c - b * b;
  if (det != 0.0) {
    s = (c * e - b * f) / det;
    u = (b * e - a * f) / det;
  }
  return det;
}
