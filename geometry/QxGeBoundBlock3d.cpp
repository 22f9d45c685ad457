#include "geometry/QxGeBoundBlock3d.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGePlane.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEmptyMin = 1e20;
constexpr double kEmptyMax = -1e20;

bool isZero(const QxGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

double at(const QxGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }
double at(const QxGeVector3d& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
double& at(QxGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }

// The two directions completing `d`: d x A and d x (d x A), A being the
// coordinate axis of d's smallest component. Ties go to Y, then Z, so that
// a direction along an axis never picks that axis.
void perpendicularPair(const QxGeVector3d& d, QxGeVector3d& first, QxGeVector3d& second)
{
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  const QxGeVector3d& axis = ay <= ax && ay <= az ? qxGeYAxis : az <= ax && az <= ay ? qxGeZAxis : qxGeXAxis;
  first = d.crossProduct(axis);
  second = d.crossProduct(first);
}

[[noreturn]] void invalidSides() { throw QxError(eInvalidInput); }

} // namespace

QxGeBoundBlock3dImpl::QxGeBoundBlock3dImpl()
    : minOrCenter_{kEmptyMin, kEmptyMin, kEmptyMin}, maxOrHalfSize_{kEmptyMax, kEmptyMax, kEmptyMax}
{
}

QxGeBoundBlock3dImpl::QxGeBoundBlock3dImpl(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  setCorners(point1, point2);
}

QxGeBoundBlock3dImpl::QxGeBoundBlock3dImpl(const QxGePoint3d& base, const QxGeVector3d& side1,
                                           const QxGeVector3d& side2, const QxGeVector3d& side3)
    : QxGeBoundBlock3dImpl()
{
  set(base, side1, side2, side3);
}

bool QxGeBoundBlock3dImpl::isKindOf(int kind) const
{
  return kind == kBoundBlock3d || QxGeEntity3dImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeBoundBlock3dImpl::copy() const { return new QxGeBoundBlock3dImpl(*this); }

QxGeBoundBlock3dImpl::Frame QxGeBoundBlock3dImpl::frame() const
{
  Frame f;
  f.dir[0] = dir1_;
  f.dir[1] = dir2_;
  f.dir[2] = dir3_;
  if (isBox_) {
    for (int k = 0; k < 3; ++k) {
      at(f.center, k) = (at(minOrCenter_, k) + at(maxOrHalfSize_, k)) / 2.0;
      f.half[k] = (at(maxOrHalfSize_, k) - at(minOrCenter_, k)) / 2.0;
    }
  } else {
    f.center = minOrCenter_;
    f.half[0] = maxOrHalfSize_.x;
    f.half[1] = maxOrHalfSize_.y;
    f.half[2] = maxOrHalfSize_.z;
  }
  return f;
}

void QxGeBoundBlock3dImpl::getMinMaxPoints(QxGePoint3d& minPoint, QxGePoint3d& maxPoint) const
{
  if (isBox_) {
    minPoint = minOrCenter_;
    maxPoint = maxOrHalfSize_;
    return;
  }
  const QxGeVector3d* dirs[3] = {&dir1_, &dir2_, &dir3_};
  for (int k = 0; k < 3; ++k) {
    const double extent = std::fabs(maxOrHalfSize_.x * at(*dirs[0], k)) +
                          std::fabs(maxOrHalfSize_.y * at(*dirs[1], k)) +
                          std::fabs(maxOrHalfSize_.z * at(*dirs[2], k));
    at(minPoint, k) = at(minOrCenter_, k) - extent;
    at(maxPoint, k) = at(minOrCenter_, k) + extent;
  }
}

QxGePoint3d QxGeBoundBlock3dImpl::center() const { return frame().center; }

QxGePoint3d QxGeBoundBlock3dImpl::minPoint() const
{
  QxGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return lo;
}

QxGePoint3d QxGeBoundBlock3dImpl::maxPoint() const
{
  QxGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return hi;
}

void QxGeBoundBlock3dImpl::get(QxGePoint3d& base, QxGeVector3d& side1, QxGeVector3d& side2,
                               QxGeVector3d& side3) const
{
  if (isBox_) {
    base = minOrCenter_;
    side1 = dir1_ * (maxOrHalfSize_.x - minOrCenter_.x);
    side2 = dir2_ * (maxOrHalfSize_.y - minOrCenter_.y);
    side3 = dir3_ * (maxOrHalfSize_.z - minOrCenter_.z);
    return;
  }
  side1 = dir1_ * (2.0 * maxOrHalfSize_.x);
  side2 = dir2_ * (2.0 * maxOrHalfSize_.y);
  side3 = dir3_ * (2.0 * maxOrHalfSize_.z);
  base = minOrCenter_ - (side1 + side2 + side3) * 0.5;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::set(const QxGePoint3d& base, const QxGeVector3d& side1,
                                                const QxGeVector3d& side2, const QxGeVector3d& side3)
{
  const QxGeVector3d sides[3] = {side1, side2, side3};
  QxGeVector3d d[3];
  double half[3];
  bool zero[3];
  for (int i = 0; i < 3; ++i) {
    const double length = sides[i].length();
    // A side too short for its length to show in a double counts as zero.
    zero[i] = isZero(sides[i]) || length == 0.0;
    d[i] = zero[i] ? qxGeZeroVector : sides[i] / length;
    half[i] = zero[i] ? 0.0 : length / 2.0;
  }
  if (zero[0] && zero[1] && zero[2])
    return setCorners(base, base);

  const QxGeTolerance& tol = qxGeDefaultTol;
  if (zero[0]) {
    if (d[1].isParallelTo(d[2], tol))
      invalidSides();
    if (zero[1])
      perpendicularPair(d[2], d[0], d[1]);
    else if (zero[2])
      perpendicularPair(d[1], d[0], d[2]);
    else
      d[0] = d[1].crossProduct(d[2]);
  } else if (!zero[1]) {
    if (!zero[2]) {
      if (d[0].isParallelTo(d[1], tol) || d[0].isParallelTo(d[2], tol) || d[1].isParallelTo(d[2], tol) ||
          d[0].isPerpendicularTo(d[2].crossProduct(d[1]), tol))
        invalidSides();
    } else {
      if (d[0].isParallelTo(d[1], tol))
        invalidSides();
      d[2] = d[0].crossProduct(d[1]);
    }
  } else {
    if (d[0].isParallelTo(d[2], tol))
      invalidSides();
    if (zero[2])
      perpendicularPair(d[0], d[1], d[2]);
    else
      d[1] = d[0].crossProduct(d[2]);
  }

  isBox_ = false;
  minOrCenter_ = base + (side1 + side2 + side3) * 0.5;
  maxOrHalfSize_ = {half[0], half[1], half[2]};
  dir1_ = d[0];
  dir2_ = d[1];
  dir3_ = d[2];
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::setCorners(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  isBox_ = true;
  minOrCenter_ = {std::min(point1.x, point2.x), std::min(point1.y, point2.y), std::min(point1.z, point2.z)};
  maxOrHalfSize_ = {std::max(point1.x, point2.x), std::max(point1.y, point2.y), std::max(point1.z, point2.z)};
  dir1_ = qxGeXAxis;
  dir2_ = qxGeYAxis;
  dir3_ = qxGeZAxis;
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::extend(const QxGePoint3d& point)
{
  if (isBox_) {
    const bool empty = minOrCenter_.x > maxOrHalfSize_.x || minOrCenter_.y > maxOrHalfSize_.y ||
                       minOrCenter_.z > maxOrHalfSize_.z;
    if (empty) {
      minOrCenter_ = maxOrHalfSize_ = point;
      return *this;
    }
    for (int k = 0; k < 3; ++k) {
      at(minOrCenter_, k) = std::min(at(minOrCenter_, k), at(point, k));
      at(maxOrHalfSize_, k) = std::max(at(maxOrHalfSize_, k), at(point, k));
    }
    return *this;
  }
  const QxGeVector3d* dirs[3] = {&dir1_, &dir2_, &dir3_};
  const QxGeVector3d offset = point - minOrCenter_;
  for (int i = 0; i < 3; ++i) {
    const double o = dirs[i]->dotProduct(offset);
    double& h = at(maxOrHalfSize_, i);
    if (o > h) {
      const double e = (o - h) / 2.0;
      minOrCenter_ += *dirs[i] * e;
      h += e;
    } else if (-o > h) {
      const double e = (-o - h) / 2.0;
      minOrCenter_ -= *dirs[i] * e;
      h += e;
    }
  }
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::swell(double distance)
{
  if (isBox_) {
    minOrCenter_ -= QxGeVector3d{distance, distance, distance};
    maxOrHalfSize_ += QxGeVector3d{distance, distance, distance};
  } else {
    maxOrHalfSize_ += QxGeVector3d{distance, distance, distance};
  }
  return *this;
}

bool QxGeBoundBlock3dImpl::contains(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  const double t = tol.equalPoint;
  if (isBox_) {
    for (int k = 0; k < 3; ++k)
      if (!(at(minOrCenter_, k) - t <= at(point, k) && at(point, k) <= at(maxOrHalfSize_, k) + t))
        return false;
    return true;
  }
  const QxGeVector3d offset = point - minOrCenter_;
  return std::fabs(dir1_.dotProduct(offset)) <= maxOrHalfSize_.x + t &&
         std::fabs(dir2_.dotProduct(offset)) <= maxOrHalfSize_.y + t &&
         std::fabs(dir3_.dotProduct(offset)) <= maxOrHalfSize_.z + t;
}

bool QxGeBoundBlock3dImpl::isDisjoint(const QxGeBoundBlock3dImpl& other, const QxGeTolerance& tol) const
{
  const double t = tol.equalPoint;
  if (isBox_ && other.isBox_) {
    for (int k = 0; k < 3; ++k)
      if (at(other.minOrCenter_, k) - t > at(maxOrHalfSize_, k) ||
          at(minOrCenter_, k) > at(other.maxOrHalfSize_, k) + t)
        return true;
    return false;
  }
  if (other.isBox_)
    return other.isDisjoint(*this, tol);

  const Frame a = frame();
  const Frame b = other.frame();
  const QxGeVector3d c = b.center - a.center;
  const auto radius = [](const Frame& f, const QxGeVector3d& axis) {
    return std::fabs(axis.dotProduct(f.dir[0])) * f.half[0] + std::fabs(axis.dotProduct(f.dir[1])) * f.half[1] +
           std::fabs(axis.dotProduct(f.dir[2])) * f.half[2];
  };
  const auto separates = [&](const QxGeVector3d& axis) {
    return std::fabs(axis.dotProduct(c)) > radius(a, axis) + radius(b, axis) + t;
  };
  for (int i = 0; i < 3; ++i)
    if (separates(a.dir[i]) || separates(b.dir[i]))
      return true;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k)
      if (separates(a.dir[j].crossProduct(b.dir[k])))
        return true;
  return false;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::setToBox(bool toBox)
{
  if (toBox == isBox_)
    return *this;
  if (toBox) {
    QxGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    return setCorners(lo, hi);
  }
  const Frame f = frame();
  isBox_ = false;
  minOrCenter_ = f.center;
  maxOrHalfSize_ = {f.half[0], f.half[1], f.half[2]};
  return *this;
}

bool QxGeBoundBlock3dImpl::isEqualTo(const QxGeEntity3dImpl& entity, const QxGeTolerance& tol) const
{
  if (entity.type() != type())
    return false;
  const auto& other = static_cast<const QxGeBoundBlock3dImpl&>(entity);
  if (other.isBox_ != isBox_)
    return false;
  return minOrCenter_.isEqualTo(other.minOrCenter_, tol) && maxOrHalfSize_.isEqualTo(other.maxOrHalfSize_, tol) &&
         dir1_.isEqualTo(other.dir1_, tol) && dir2_.isEqualTo(other.dir2_, tol) && dir3_.isEqualTo(other.dir3_, tol);
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::transformBy(const QxGeMatrix3d& matrix)
{
  setToBox(false);
  minOrCenter_.transformBy(matrix);
  QxGeVector3d* dirs[3] = {&dir1_, &dir2_, &dir3_};
  int flattened = 0;
  for (int i = 0; i < 3; ++i) {
    const QxGeVector3d d = matrix * *dirs[i];
    const double length = d.length();
    at(maxOrHalfSize_, i) *= length;
    if (length == 0.0) {
      *dirs[i] = qxGeZeroVector;
      ++flattened;
    } else {
      *dirs[i] = d / length;
    }
  }
  if (flattened > 0) {
    // A direction the matrix flattens has no length to scale back to 1:
    // reported, and when the error function returns the block lies flat
    // across the directions left, measured along a normal to them.
    qxGeErrorFunc(eInvalidInput);
    if (flattened == 1) {
      for (int i = 0; i < 3; ++i) {
        if (isZero(*dirs[i])) {
          *dirs[i] = dirs[(i + 1) % 3]->crossProduct(*dirs[(i + 2) % 3]);
          dirs[i]->normalizeGetLength();
        }
      }
    } else if (flattened == 2) {
      for (int i = 0; i < 3; ++i) {
        if (!isZero(*dirs[i])) {
          QxGeVector3d& first = *dirs[(i + 1) % 3];
          QxGeVector3d& second = *dirs[(i + 2) % 3];
          perpendicularPair(*dirs[i], first, second);
          first.normalizeGetLength();
          second.normalizeGetLength();
          break;
        }
      }
    }
  }
  const auto alongAxis = [](const QxGeVector3d& d) {
    return d.isParallelTo(qxGeXAxis) || d.isParallelTo(qxGeYAxis) || d.isParallelTo(qxGeZAxis);
  };
  if (alongAxis(dir1_) && alongAxis(dir2_) && alongAxis(dir3_))
    setToBox(true);
  return *this;
}

void QxGeBoundBlock3dImpl::moveRigidly(const QxGeMatrix3d& matrix)
{
  setToBox(false);
  minOrCenter_.transformBy(matrix);
  dir1_.transformBy(matrix);
  dir2_.transformBy(matrix);
  dir3_.transformBy(matrix);
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::translateBy(const QxGeVector3d& vector)
{
  minOrCenter_ += vector;
  if (isBox_)
    maxOrHalfSize_ += vector;
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::rotateBy(double angle, const QxGeVector3d& axis,
                                                     const QxGePoint3d& center)
{
  moveRigidly(QxGeMatrix3d::rotation(angle, axis, center));
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::mirror(const QxGePlane& plane)
{
  moveRigidly(QxGeMatrix3d::mirroring(plane));
  return *this;
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3dImpl::scaleBy(double factor, const QxGePoint3d& center)
{
  const QxGeMatrix3d scaling = QxGeMatrix3d::scaling(factor, center);
  if (isBox_) {
    minOrCenter_.transformBy(scaling);
    maxOrHalfSize_.transformBy(scaling);
  } else {
    minOrCenter_.transformBy(scaling);
    maxOrHalfSize_ = {maxOrHalfSize_.x * factor, maxOrHalfSize_.y * factor, maxOrHalfSize_.z * factor};
  }
  return *this;
}

// The handle.

QxGeBoundBlock3d::QxGeBoundBlock3d() : QxGeEntity3d(new QxGeBoundBlock3dImpl()) {}

QxGeBoundBlock3d::QxGeBoundBlock3d(const QxGePoint3d& point1, const QxGePoint3d& point2)
    : QxGeEntity3d(new QxGeBoundBlock3dImpl(point1, point2))
{
}

QxGeBoundBlock3d::QxGeBoundBlock3d(const QxGePoint3d& base, const QxGeVector3d& side1, const QxGeVector3d& side2,
                                   const QxGeVector3d& side3)
    : QxGeEntity3d(new QxGeBoundBlock3dImpl(base, side1, side2, side3))
{
}

QxGeBoundBlock3d::QxGeBoundBlock3d(const QxGeBoundBlock3d& source) : QxGeEntity3d(source) {}

QxGeBoundBlock3d& QxGeBoundBlock3d::operator=(const QxGeBoundBlock3d& source)
{
  if (type() == kBoundBlock3d && source.type() == kBoundBlock3d)
    blockImpl() = source.blockImpl();
  else
    QxGeEntity3d::operator=(source);
  return *this;
}

const QxGeBoundBlock3dImpl& QxGeBoundBlock3d::blockImpl() const
{
  return static_cast<const QxGeBoundBlock3dImpl&>(*impl());
}

QxGeBoundBlock3dImpl& QxGeBoundBlock3d::blockImpl()
{
  return static_cast<QxGeBoundBlock3dImpl&>(*impl());
}

void QxGeBoundBlock3d::getMinMaxPoints(QxGePoint3d& minPoint, QxGePoint3d& maxPoint) const
{
  blockImpl().getMinMaxPoints(minPoint, maxPoint);
}

void QxGeBoundBlock3d::get(QxGePoint3d& base, QxGeVector3d& side1, QxGeVector3d& side2, QxGeVector3d& side3) const
{
  blockImpl().get(base, side1, side2, side3);
}

QxGeBoundBlock3d& QxGeBoundBlock3d::set(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  blockImpl().setCorners(point1, point2);
  return *this;
}

QxGeBoundBlock3d& QxGeBoundBlock3d::set(const QxGePoint3d& base, const QxGeVector3d& side1,
                                        const QxGeVector3d& side2, const QxGeVector3d& side3)
{
  blockImpl().set(base, side1, side2, side3);
  return *this;
}

QxGeBoundBlock3d& QxGeBoundBlock3d::setCorners(const QxGePoint3d& point1, const QxGePoint3d& point2)
{
  return set(point1, point2);
}

QxGeBoundBlock3d& QxGeBoundBlock3d::extend(const QxGePoint3d& point)
{
  blockImpl().extend(point);
  return *this;
}

QxGeBoundBlock3d& QxGeBoundBlock3d::swell(double distance)
{
  blockImpl().swell(distance);
  return *this;
}

bool QxGeBoundBlock3d::contains(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return blockImpl().contains(point, tol);
}

bool QxGeBoundBlock3d::isDisjoint(const QxGeBoundBlock3d& other, const QxGeTolerance& tol) const
{
  return blockImpl().isDisjoint(other.blockImpl(), tol);
}

bool QxGeBoundBlock3d::isBox() const { return blockImpl().isBox(); }

QxGeBoundBlock3d& QxGeBoundBlock3d::setToBox(bool toBox)
{
  blockImpl().setToBox(toBox);
  return *this;
}

QxGePoint3d QxGeBoundBlock3d::center() const { return blockImpl().center(); }
QxGePoint3d QxGeBoundBlock3d::minPoint() const { return blockImpl().minPoint(); }
QxGePoint3d QxGeBoundBlock3d::maxPoint() const { return blockImpl().maxPoint(); }
