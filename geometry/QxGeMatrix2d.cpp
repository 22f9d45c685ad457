#include "geometry/QxGeBasics.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeLine.h"

#include <algorithm>
#include <cmath>

QxGeMatrix2d& QxGeMatrix2d::setToIdentity()
{
  return *this = QxGeMatrix2d();
}

QxGeMatrix2d& QxGeMatrix2d::setToTranslation(const QxGeVector2d& v)
{
  setToIdentity();
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

QxGeMatrix2d& QxGeMatrix2d::setToRotation(double angle, const QxGePoint2d& c)
{
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  setToIdentity();
  entry[0][0] = cs;
  entry[0][1] = -sn;
  entry[0][2] = c.x - c.x * cs + c.y * sn;
  entry[1][0] = sn;
  entry[1][1] = cs;
  entry[1][2] = c.y - c.x * sn - c.y * cs;
  return *this;
}

QxGeMatrix2d& QxGeMatrix2d::setToScaling(double factor, const QxGePoint2d& c)
{
  setToIdentity();
  entry[0][0] = factor;
  entry[0][2] = c.x - c.x * factor;
  entry[1][1] = factor;
  entry[1][2] = c.y - c.y * factor;
  return *this;
}

QxGeMatrix2d& QxGeMatrix2d::setToMirroring(const QxGeLine2d& line)
{
  setToIdentity();
  const QxGeVector2d u = line.direction();
  if (!(u.length() > 1e-300)) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  QxGeMatrix2d flip;
  flip.entry[1][1] = -1.0;
  QxGeMatrix2d r, back;
  const QxGeVector2d x = qxGe2dXAxis;
  const double cross = x.y * u.x - x.x * u.y;
  if (std::fabs(cross) > 1e-10) {
    // Turn the line about its crossing with the x axis onto that axis.
    QxGePoint2d p;
    qxGe2dXAxisLine.intersectWith(line, p);
    const double alpha = std::atan2(x.x * u.y - x.y * u.x, x.dotProduct(u));
    r.setToRotation(-alpha, p);
    back = r.inverse();
  } else {
    const QxGePoint2d q = line.pointOnLine();
    r.setToTranslation({0.0, -q.y});
    back.setToTranslation({0.0, q.y});
  }
  return *this = back * flip * r;
}

QxGeMatrix2d& QxGeMatrix2d::setCoordSystem(const QxGePoint2d& origin, const QxGeVector2d& xAxis,
                                           const QxGeVector2d& yAxis)
{
  *this = {{{xAxis.x, yAxis.x, origin.x}, {xAxis.y, yAxis.y, origin.y}, {0.0, 0.0, 1.0}}};
  return *this;
}

void QxGeMatrix2d::getCoordSystem(QxGePoint2d& origin, QxGeVector2d& xAxis, QxGeVector2d& yAxis) const
{
  xAxis = {entry[0][0], entry[1][0]};
  yAxis = {entry[0][1], entry[1][1]};
  origin = {entry[0][2], entry[1][2]};
}

QxGeMatrix2d& QxGeMatrix2d::setToAlignCoordSys(const QxGePoint2d& fromOrigin, const QxGeVector2d& fromXAxis,
                                               const QxGeVector2d& fromYAxis, const QxGePoint2d& toOrigin,
                                               const QxGeVector2d& toXAxis, const QxGeVector2d& toYAxis)
{
  QxGeMatrix2d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis);
  return setToProduct(to, from.inverse());
}

QxGeMatrix2d& QxGeMatrix2d::setToProduct(const QxGeMatrix2d& a, const QxGeMatrix2d& b)
{
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i][j] = a.entry[i][0] * b.entry[0][j] + a.entry[i][1] * b.entry[1][j] + a.entry[i][2] * b.entry[2][j];
  std::copy(&r[0][0], &r[0][0] + 9, &entry[0][0]);
  return *this;
}

QxGeMatrix2d& QxGeMatrix2d::postMultBy(const QxGeMatrix2d& b)
{
  return setToProduct(*this, b);
}

QxGeMatrix2d QxGeMatrix2d::operator*(const QxGeMatrix2d& b) const
{
  return QxGeMatrix2d().setToProduct(*this, b);
}

QxGeMatrix2d QxGeMatrix2d::translation(const QxGeVector2d& v)
{
  return QxGeMatrix2d().setToTranslation(v);
}

QxGeMatrix2d QxGeMatrix2d::rotation(double angle, const QxGePoint2d& center)
{
  return QxGeMatrix2d().setToRotation(angle, center);
}

QxGeMatrix2d QxGeMatrix2d::scaling(double factor, const QxGePoint2d& center)
{
  return QxGeMatrix2d().setToScaling(factor, center);
}

QxGeMatrix2d QxGeMatrix2d::mirroring(const QxGeLine2d& line)
{
  return QxGeMatrix2d().setToMirroring(line);
}

double QxGeMatrix2d::det() const
{
  return entry[0][0] * entry[1][1] - entry[1][0] * entry[0][1];
}

QxGeMatrix2d QxGeMatrix2d::inverse() const
{
  QxGeMatrix2d r;
  const auto& m = entry;
  const double d = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  if (std::fabs(d) <= 1e-100) {
    qxGeErrorFunc(eInvalidInput);
    return r;
  }
  r.entry[0][0] = m[1][1] / d;
  r.entry[0][1] = -m[0][1] / d;
  r.entry[1][0] = -m[1][0] / d;
  r.entry[1][1] = m[0][0] / d;
  r.entry[0][2] = (m[1][2] * m[0][1] - m[0][2] * m[1][1]) / d;
  r.entry[1][2] = -(m[1][2] * m[0][0] - m[0][2] * m[1][0]) / d;
  return r;
}

QxGeMatrix2d& QxGeMatrix2d::invert()
{
  return *this = inverse();
}

bool QxGeMatrix2d::isEqualTo(const QxGeMatrix2d& m, const QxGeTolerance& tol) const
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(entry[i][j] - m.entry[i][j]) <= tol.equalVector))
        return false;
  return true;
}

bool QxGeMatrix2d::isSingular(const QxGeTolerance& tol) const
{
  return std::fabs(det()) <= tol.equalPoint;
}

bool QxGeMatrix2d::isUniScaledOrtho(const QxGeTolerance& tol) const
{
  const QxGeVector2d x{entry[0][0], entry[1][0]}, y{entry[0][1], entry[1][1]};
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || !x.isPerpendicularTo(y, tol))
    return false;
  return std::fabs(x.length() - y.length()) <= tol.equalVector;
}

double QxGeMatrix2d::scale() const
{
  return std::max(QxGeVector2d{entry[0][0], entry[1][0]}.length(), QxGeVector2d{entry[0][1], entry[1][1]}.length());
}
