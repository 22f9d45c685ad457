#include "geometry/QxGeBoundBlock2d.h"

#include "geometry/QxGeContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether `side` runs along the x or the y axis; a side too short to
// normalise is reported and compared as it is.
bool isAlongAxis(const QxGeVector2d& side)
{
  int status = 0;
  const bool alongX = side.isParallelTo(qxGe2dXAxis, qxGeDefaultTol, status);
  if (status == 1)
    qxGeErrorFunc(eInvalidInput);
  return alongX || side.isParallelTo(qxGe2dYAxis, qxGeDefaultTol, status);
}

} // namespace

QxGeBoundBlock2dImpl::QxGeBoundBlock2dImpl() : minPoint_{0.0, 0.0}, maxPoint_{0.0, 0.0} {}

QxGeBoundBlock2dImpl::QxGeBoundBlock2dImpl(const QxGePoint2d& point1, const QxGePoint2d& point2)
    : minPoint_{std::min(point1.x, point2.x), std::min(point1.y, point2.y)},
      maxPoint_{std::max(point1.x, point2.x), std::max(point1.y, point2.y)}
{
}

QxGeBoundBlock2dImpl::QxGeBoundBlock2dImpl(const QxGePoint2d& base, const QxGeVector2d& side1,
                                           const QxGeVector2d& side2)
    : minPoint_(base), maxPoint_(base), direction1_(side1), direction2_(side2), isBox_(false)
{
}

bool QxGeBoundBlock2dImpl::isKindOf(int kind) const
{
  return kind == kBoundBlock2d || QxGeEntity2dImpl::isKindOf(kind);
}

QxGeEntity2dImpl* QxGeBoundBlock2dImpl::copy() const { return new QxGeBoundBlock2dImpl(*this); }

void QxGeBoundBlock2dImpl::getMinMaxPoints(QxGePoint2d& minPoint, QxGePoint2d& maxPoint) const
{
  if (isBox_) {
    minPoint = minPoint_;
    maxPoint = maxPoint_;
    return;
  }
  QxGeBoundBlock2dImpl box(minPoint_, minPoint_);
  box.extend(minPoint_ + direction1_);
  box.extend(minPoint_ + direction2_);
  box.extend(minPoint_ + direction1_ + direction2_);
  minPoint = box.minPoint_;
  maxPoint = box.maxPoint_;
}

void QxGeBoundBlock2dImpl::get(QxGePoint2d& base, QxGeVector2d& side1, QxGeVector2d& side2) const
{
  base = minPoint_;
  if (isBox_) {
    side1 = {maxPoint_.x - minPoint_.x, 0.0};
    side2 = {0.0, maxPoint_.y - minPoint_.y};
  } else {
    side1 = direction1_;
    side2 = direction2_;
  }
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint)
{
  isBox_ = true;
  minPoint_ = minPoint;
  maxPoint_ = maxPoint;
  return *this;
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::extend(const QxGePoint2d& point)
{
  if (isBox_) {
    if (maxPoint_.x < minPoint_.x || maxPoint_.y < minPoint_.y) {
      minPoint_ = maxPoint_ = point;
    } else {
      minPoint_ = {std::min(minPoint_.x, point.x), std::min(minPoint_.y, point.y)};
      maxPoint_ = {std::max(maxPoint_.x, point.x), std::max(maxPoint_.y, point.y)};
    }
    return *this;
  }
  const QxGeVector2d offset = point - minPoint_;
  QxGePoint2d base = minPoint_;
  for (QxGeVector2d* side : {&direction1_, &direction2_}) {
    QxGeVector2d u = *side;
    const double sideLength = u.normalizeGetLength(1e-300);
    const double m = offset.dotProduct(u);
    if (m > sideLength) {
      *side = u * m;
    } else if (m < 0.0) {
      *side -= u * m;
      base += u * m;
    }
  }
  minPoint_ = maxPoint_ = base;
  return *this;
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::swell(double distance)
{
  if (isBox_) {
    minPoint_ = {minPoint_.x - distance, minPoint_.y - distance};
    maxPoint_ = {maxPoint_.x + distance, maxPoint_.y + distance};
    return *this;
  }
  const double l1 = direction1_.length();
  const double l2 = direction2_.length();
  // A zero side has no direction to grow along: reported, and it stays
  // zero when the error function returns.
  if (l1 == 0.0 || l2 == 0.0)
    qxGeErrorFunc(eInvalidInput);
  const double f1 = l1 > 0.0 ? distance / l1 : 0.0;
  const double f2 = l2 > 0.0 ? distance / l2 : 0.0;
  minPoint_ -= direction1_ * f1 + direction2_ * f2;
  maxPoint_ = minPoint_;
  direction1_ *= 2.0 * f1 + 1.0;
  direction2_ *= 2.0 * f2 + 1.0;
  return *this;
}

void QxGeBoundBlock2dImpl::sweepFromBase()
{
  isBox_ = true;
  maxPoint_ = minPoint_;
  for (const QxGeVector2d& side : {direction1_, direction2_}) {
    const QxGePoint2d lo = minPoint_, hi = maxPoint_;
    extend(lo + side);
    extend(hi + side);
  }
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::setToBox(bool toBox)
{
  if (toBox == isBox_)
    return *this;
  if (toBox) {
    sweepFromBase();
  } else {
    direction1_ = {maxPoint_.x - minPoint_.x, 0.0};
    direction2_ = {0.0, maxPoint_.y - minPoint_.y};
    maxPoint_ = minPoint_;
    isBox_ = false;
  }
  return *this;
}

bool QxGeBoundBlock2dImpl::isEqualTo(const QxGeEntity2dImpl& entity, const QxGeTolerance& tol) const
{
  if (entity.type() != type())
    return false;
  const auto& other = static_cast<const QxGeBoundBlock2dImpl&>(entity);
  if (other.isBox_ != isBox_ || !minPoint_.isEqualTo(other.minPoint_, tol) ||
      !maxPoint_.isEqualTo(other.maxPoint_, tol))
    return false;
  // A box keeps whatever sides it had as a parallelogram and never reads
  // them: boxes are equal by their corners.
  return isBox_ || (direction1_.isEqualTo(other.direction1_, tol) && direction2_.isEqualTo(other.direction2_, tol));
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::transformBy(const QxGeMatrix2d& matrix)
{
  setToBox(false);
  minPoint_ = maxPoint_ = matrix * minPoint_;
  direction1_ = matrix * direction1_;
  direction2_ = matrix * direction2_;
  if (isAlongAxis(direction1_) && direction1_.isPerpendicularTo(direction2_))
    sweepFromBase();
  return *this;
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2dImpl::translateBy(const QxGeVector2d& vector)
{
  minPoint_ += vector;
  maxPoint_ = isBox_ ? maxPoint_ + vector : minPoint_;
  return *this;
}

// The handle.

QxGeBoundBlock2d::QxGeBoundBlock2d() : QxGeEntity2d(new QxGeBoundBlock2dImpl()) {}

QxGeBoundBlock2d::QxGeBoundBlock2d(const QxGePoint2d& point1, const QxGePoint2d& point2)
    : QxGeEntity2d(new QxGeBoundBlock2dImpl(point1, point2))
{
}

QxGeBoundBlock2d::QxGeBoundBlock2d(const QxGePoint2d& base, const QxGeVector2d& side1, const QxGeVector2d& side2)
    : QxGeEntity2d(new QxGeBoundBlock2dImpl(base, side1, side2))
{
}

QxGeBoundBlock2d::QxGeBoundBlock2d(const QxGeBoundBlock2d& source) : QxGeEntity2d(source) {}

QxGeBoundBlock2d& QxGeBoundBlock2d::operator=(const QxGeBoundBlock2d& source)
{
  if (type() == kBoundBlock2d && source.type() == kBoundBlock2d)
    blockImpl() = source.blockImpl();
  else
    QxGeEntity2d::operator=(source);
  return *this;
}

const QxGeBoundBlock2dImpl& QxGeBoundBlock2d::blockImpl() const
{
  return static_cast<const QxGeBoundBlock2dImpl&>(*impl());
}

QxGeBoundBlock2dImpl& QxGeBoundBlock2d::blockImpl()
{
  return static_cast<QxGeBoundBlock2dImpl&>(*impl());
}

void QxGeBoundBlock2d::getMinMaxPoints(QxGePoint2d& minPoint, QxGePoint2d& maxPoint) const
{
  blockImpl().getMinMaxPoints(minPoint, maxPoint);
}

void QxGeBoundBlock2d::get(QxGePoint2d& base, QxGeVector2d& side1, QxGeVector2d& side2) const
{
  blockImpl().get(base, side1, side2);
}

QxGeBoundBlock2d& QxGeBoundBlock2d::set(const QxGePoint2d& minPoint, const QxGePoint2d& maxPoint)
{
  blockImpl().set(minPoint, maxPoint);
  return *this;
}

QxGeBoundBlock2d& QxGeBoundBlock2d::extend(const QxGePoint2d& point)
{
  blockImpl().extend(point);
  return *this;
}

QxGeBoundBlock2d& QxGeBoundBlock2d::swell(double distance)
{
  blockImpl().swell(distance);
  return *this;
}

bool QxGeBoundBlock2d::isBox() const { return blockImpl().isBox(); }

QxGeBoundBlock2d& QxGeBoundBlock2d::setToBox(bool toBox)
{
  blockImpl().setToBox(toBox);
  return *this;
}
