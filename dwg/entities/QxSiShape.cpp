#include "dwg/entities/QxSiShape.h"

#include "geometry/QxGeExtents.h"

#include <algorithm>
#include <cmath>

namespace {

using Plane = QxSi::Volume::Plane;

constexpr double kShortest = 1e-100;

void setPlane(Plane& plane, const QxGePoint3d& point, const QxGeVector3d& normal)
{
  plane.point = point;
  plane.normal = normal;
  plane.d = -normal.dotProduct(point.asVector());
}

double valueAt(const Plane& plane, const QxGePoint3d& point) { return plane.normal.dotProduct(point.asVector()) + plane.d; }

// The box corner farthest along the plane's normal (or nearest to it).
QxGePoint3d corner(const QxGeExtents3d& box, const QxGeVector3d& normal, bool farthest)
{
  const QxGePoint3d& low = box.minPoint();
  const QxGePoint3d& high = box.maxPoint();
  auto pick = [&](double component, double lo, double hi) { return (component > 0.0) == farthest ? hi : lo; };
  return QxGePoint3d(pick(normal.x, low.x, high.x), pick(normal.y, low.y, high.y), pick(normal.z, low.z, high.z));
}

} // namespace

namespace QxSi {

Volume::Volume(const QxGePoint3d& apex, const QxGeVector3d& viewDirection, const QxGeVector3d& upDirection,
               const QxGeVector3d& sideDirection, double width, double height, bool widthIsRatio,
               bool heightIsRatio, bool frontClip, double front, bool backClip, double back)
{
  QxGeVector3d p = viewDirection;
  QxGeVector3d q = upDirection;
  QxGeVector3d r = sideDirection;
  p.normalize();
  q.normalize();
  r.normalize();

  const double l = std::max(front, 1.0);
  double w = widthIsRatio ? 0.0 : 2.0 * l * std::tan(width / 2.0);
  const double h = heightIsRatio ? 1.0 : 2.0 * l * std::tan(height / 2.0);
  if (widthIsRatio)
    w = h * width;
  const double halfHeight = heightIsRatio ? w / height / 2.0 : h / 2.0;

  const QxGePoint3d centre = apex + p * l;
  const QxGeVector3d right = r * (w / 2.0);
  const QxGeVector3d up = q * halfHeight;
  const QxGePoint3d corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                  centre - right + up};
  for (int k = 0; k < 4; ++k) {
    const QxGePoint3d& from = corners[k];
    QxGeVector3d toApex = apex - from;
    QxGeVector3d toNext = corners[(k + 1) % 4] - from;
    if (toApex.length() <= kShortest || toNext.length() <= kShortest)
      continue;
    toApex.normalize();
    toNext.normalize();
    QxGeVector3d normal = toApex.crossProduct(toNext);
    if (normal.length() <= kShortest)
      continue;
    normal.normalize();
    setPlane(planes_[k], from, normal);
    valid_[k] = 1;
  }
  count_ = 4;
  if (frontClip || backClip) {
    valid_[4] = frontClip ? 1 : 0;
    if (frontClip)
      setPlane(planes_[4], apex + p * front, p);
    if (backClip) {
      setPlane(planes_[5], apex + p * back, -p);
      valid_[5] = 1;
    }
    count_ = backClip ? 6 : 5;
  }
}

bool Volume::contains(const QxGeExtents3d& box, const QxGeTolerance& tolerance) const
{
  const double t = tolerance.equalPoint;
  for (bool farthest : {true, false}) {
    for (std::uint32_t i = 0; i < count_; ++i) {
      if (valid_[i] && valueAt(planes_[i], corner(box, planes_[i].normal, farthest)) < -t)
        return false;
    }
  }
  return true;
}

bool Volume::intersects(const QxGeExtents3d& box, const QxGeTolerance& tolerance) const
{
  const double t = tolerance.equalPoint;
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (valid_[i] && valueAt(planes_[i], corner(box, planes_[i].normal, true)) < -t)
      return false;
  }
  return true;
}

QxSiShape* Volume::clone() const
{
  auto* copy = new Volume();
  copy->count_ = count_;
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (!valid_[i])
      continue;
    copy->planes_[i] = planes_[i];
    copy->valid_[i] = 1;
  }
  return copy;
}

void Volume::transformBy(const QxGeMatrix3d& m)
{
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (!valid_[i])
      continue;
    Plane& plane = planes_[i];
    const QxGePoint3d& p = plane.point;
    double out[4];
    for (int row = 0; row < 4; ++row)
      out[row] = m.entry[row][0] * p.x + m.entry[row][1] * p.y + m.entry[row][2] * p.z + m.entry[row][3];
    const double w = out[3] != 0.0 ? out[3] : 1.0;
    const QxGePoint3d point(out[0] / w, out[1] / w, out[2] / w);
    const QxGeVector3d& n = plane.normal;
    QxGeVector3d normal(m.entry[0][0] * n.x + m.entry[0][1] * n.y + m.entry[0][2] * n.z,
                        m.entry[1][0] * n.x + m.entry[1][1] * n.y + m.entry[1][2] * n.z,
                        m.entry[2][0] * n.x + m.entry[2][1] * n.y + m.entry[2][2] * n.z);
    normal.normalize();
    setPlane(plane, point, normal);
  }
}

} // namespace QxSi
