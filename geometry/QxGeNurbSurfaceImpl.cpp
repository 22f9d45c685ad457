#include "geometry/QxGeNurbSurfaceImpl.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Samples along an envelope side in the closedness tests.
constexpr int kClosedSamples = 16;

bool isSorted(const QxGeKnotVector& knots)
{
  for (int i = 1; i < knots.length(); ++i)
    if (knots[i] < knots[i - 1])
      return false;
  return true;
}

double binomial(int n, int k)
{
  double value = 1.0;
  for (int i = 1; i <= k; ++i)
    value = value * (n - k + i) / i;
  return value;
}

// The basis functions of one direction and their derivatives up to
// `order`: derivs[k * (p + 1) + j] for function span - p + j; derivatives
// above the degree are 0.
struct DirectionBasis {
  int span = -1;
  int degree = 0;
  int order = 0;
  std::vector<double> derivs;

  double at(int k, int j) const
  {
    return k > std::min(order, degree) ? 0.0 : derivs[static_cast<std::size_t>(k * (degree + 1) + j)];
  }
};

DirectionBasis basisAt(const QxGeKnotVector& knots, int degree, double param, int order)
{
  DirectionBasis basis;
  basis.degree = degree;
  basis.order = order;
  basis.span = qxGeBasisFunctionDerivs(knots.getPtr(), knots.length(), degree, param, std::min(order, degree),
                                       basis.derivs);
  return basis;
}

// Derivatives of the values f (one per parameter t) where none are given:
// the Bessel three-point rule inside, the end parabola at the ends.
std::vector<QxGeVector3d> estimateDerivatives(const std::vector<QxGeVector3d>& f, const std::vector<double>& t)
{
  const std::size_t m = f.size();
  std::vector<QxGeVector3d> slopes(m - 1);
  for (std::size_t i = 0; i + 1 < m; ++i)
    slopes[i] = (f[i + 1] - f[i]) * (1.0 / (t[i + 1] - t[i]));
  std::vector<QxGeVector3d> d(m);
  if (m == 2) {
    d[0] = d[1] = slopes[0];
    return d;
  }
  for (std::size_t i = 1; i + 1 < m; ++i) {
    const double h0 = t[i] - t[i - 1];
    const double h1 = t[i + 1] - t[i];
    d[i] = (slopes[i - 1] * h1 + slopes[i] * h0) * (1.0 / (h0 + h1));
  }
  d[0] = slopes[0] * 2.0 - d[1];
  d[m - 1] = slopes[m - 2] * 2.0 - d[m - 2];
  return d;
}

// The cubic Hermite form of one direction over the parameters t: control
// index k stands for grid index row[k] moved by offset[k] times the
// derivative; the knots double at the inner parameters.
struct HermiteDirection {
  std::vector<int> row;
  std::vector<double> offset;
  std::vector<double> knots;

  explicit HermiteDirection(const std::vector<double>& t)
  {
    const int m = static_cast<int>(t.size());
    const int count = 2 * m;
    row.resize(static_cast<std::size_t>(count));
    offset.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      int i;
      double a;
      if (k == 0 || k == count - 1) {
        i = k == 0 ? 0 : m - 1;
        a = 0.0;
      } else if (k % 2 == 1) {
        i = (k - 1) / 2;
        a = (t[i + 1] - t[i]) / 3.0;
      } else {
        i = k / 2;
        a = -(t[i] - t[i - 1]) / 3.0;
      }
      row[static_cast<std::size_t>(k)] = i;
      offset[static_cast<std::size_t>(k)] = a;
    }
    knots.assign(4, t.front());
    for (int i = 1; i + 1 < m; ++i) {
      knots.push_back(t[i]);
      knots.push_back(t[i]);
    }
    knots.insert(knots.end(), 4, t.back());
  }
};

std::vector<double> fitParams(const QxGeKnotVector& knots)
{
  return std::vector<double>(knots.getPtr(), knots.getPtr() + knots.length());
}

} // namespace

QxGeNurbSurfaceImpl::QxGeNurbSurfaceImpl() = default;

QxGeNurbSurfaceImpl::QxGeNurbSurfaceImpl(int degreeInU, int degreeInV, int propsInU, int propsInV,
                                         int numControlPointsInU, int numControlPointsInV,
                                         const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                                         const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                                         const QxGeTolerance& tol)
{
  set(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU, numControlPointsInV, controlPoints, weights,
      knotsU, knotsV, tol);
}

bool QxGeNurbSurfaceImpl::isKindOf(int kind) const
{
  return kind == kNurbSurface || QxGeSurfaceImpl::isKindOf(kind);
}

QxGeEntity3dImpl* QxGeNurbSurfaceImpl::copy() const
{
  return new QxGeNurbSurfaceImpl(*this);
}

bool QxGeNurbSurfaceImpl::isEqualTo(const QxGeEntity3dImpl& other, const QxGeTolerance& tol) const
{
  if (other.type() != kNurbSurface)
    return false;
  const auto& surface = static_cast<const QxGeNurbSurfaceImpl&>(other);
  if (degreeU_ != surface.degreeU_ || degreeV_ != surface.degreeV_ || numU_ != surface.numU_ ||
      numV_ != surface.numV_ || knotsU_.length() != surface.knotsU_.length() ||
      knotsV_.length() != surface.knotsV_.length() || weights_.length() != surface.weights_.length() ||
      normalReversed_ != surface.normalReversed_)
    return false;
  const auto sameKnots = [](const QxGeKnotVector& a, const QxGeKnotVector& b) {
    for (int i = 0; i < a.length(); ++i)
      if (std::fabs(a[i] - b[i]) > a.tolerance())
        return false;
    return true;
  };
  if (!sameKnots(knotsU_, surface.knotsU_) || !sameKnots(knotsV_, surface.knotsV_))
    return false;
  for (int i = 0; i < static_cast<int>(points_.length()); ++i)
    if (!points_[i].isEqualTo(surface.points_[i], tol))
      return false;
  for (int i = 0; i < static_cast<int>(weights_.length()); ++i)
    if (std::fabs(weights_[i] - surface.weights_[i]) > tol.equalVector)
      return false;
  return true;
}

QxGeEntity3dImpl& QxGeNurbSurfaceImpl::transformBy(const QxGeMatrix3d& matrix)
{
  for (int i = 0; i < static_cast<int>(points_.length()); ++i)
    points_[i].transformBy(matrix);
  return *this;
}

void QxGeNurbSurfaceImpl::getEnvelope(QxGeInterval& intervalU, QxGeInterval& intervalV) const
{
  if (!isDefined()) {
    intervalU.set();
    intervalV.set();
    return;
  }
  intervalU.set(knotsU_[degreeU_], knotsU_[numU_]);
  intervalV.set(knotsV_[degreeV_], knotsV_[numV_]);
}

bool QxGeNurbSurfaceImpl::isClosedInU(const QxGeTolerance& tol) const
{
  return isClosedAlong(true, tol);
}

bool QxGeNurbSurfaceImpl::isClosedInV(const QxGeTolerance& tol) const
{
  return isClosedAlong(false, tol);
}

bool QxGeNurbSurfaceImpl::isClosedAlong(bool inU, const QxGeTolerance& tol) const
{
  if (!isDefined())
    return false;
  QxGeInterval u;
  QxGeInterval v;
  getEnvelope(u, v);
  const QxGeInterval& closing = inU ? u : v;
  const QxGeInterval& across = inU ? v : u;
  for (int k = 0; k <= kClosedSamples; ++k) {
    const double at = across.lowerBound() + across.length() * k / kClosedSamples;
    const auto point = [&](double along) { return evalPoint(inU ? QxGePoint2d{along, at} : QxGePoint2d{at, along}); };
    if (!point(closing.lowerBound()).isEqualTo(point(closing.upperBound()), tol))
      return false;
  }
  return true;
}

double QxGeNurbSurfaceImpl::weightAt(int i, int j) const
{
  return weights_.isEmpty() ? 1.0 : weights_[i * numV_ + j];
}

const QxGePoint3d& QxGeNurbSurfaceImpl::pointAt(int i, int j) const
{
  return points_[i * numV_ + j];
}

double QxGeNurbSurfaceImpl::inRange(double param, bool isU) const
{
  const QxGeKnotVector& knots = isU ? knotsU_ : knotsV_;
  const double lower = knots[isU ? degreeU_ : degreeV_];
  const double upper = knots[isU ? numU_ : numV_];
  double period = 0.0;
  const bool periodic = isU ? isPeriodicInU(period) : isPeriodicInV(period);
  if (periodic && period > 0.0 && (param < lower || param > upper))
    return lower + (param - lower - period * std::floor((param - lower) / period));
  return std::clamp(param, lower, upper);
}

void QxGeNurbSurfaceImpl::evaluate(const QxGePoint2d& param, int numDeriv, QxGeVector3d* results,
                                   QxGeVector3d* normal) const
{
  if (!isDefined()) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const int n = std::max(numDeriv, normal ? 1 : 0);
  const DirectionBasis bu = basisAt(knotsU_, degreeU_, inRange(param.x, true), n);
  const DirectionBasis bv = basisAt(knotsV_, degreeV_, inRange(param.y, false), n);
  if (bu.span < 0 || bv.span < 0) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  // Homogeneous derivatives: a[k][l] the weighted points, w[k][l] the
  // weights, for k derivatives in u and l in v.
  const std::size_t side = static_cast<std::size_t>(n + 1);
  std::vector<QxGeVector3d> a(side * side);
  std::vector<double> w(side * side, 0.0);
  for (int k = 0; k <= n; ++k)
    for (int l = 0; l <= n; ++l) {
      QxGeVector3d sum;
      double weightSum = 0.0;
      for (int r = 0; r <= degreeU_; ++r) {
        const double nu = bu.at(k, r);
        if (nu == 0.0)
          continue;
        const int i = bu.span - degreeU_ + r;
        for (int s = 0; s <= degreeV_; ++s) {
          const double nv = bv.at(l, s);
          if (nv == 0.0)
            continue;
          const int j = bv.span - degreeV_ + s;
          const double weight = weightAt(i, j);
          const QxGePoint3d& p = pointAt(i, j);
          sum += QxGeVector3d{p.x, p.y, p.z} * (nu * nv * weight);
          weightSum += nu * nv * weight;
        }
      }
      a[static_cast<std::size_t>(k) * side + l] = sum;
      w[static_cast<std::size_t>(k) * side + l] = weightSum;
    }
  // The rational derivatives from the homogeneous ones.
  std::vector<QxGeVector3d> s(side * side);
  const auto at = [side](int k, int l) { return static_cast<std::size_t>(k) * side + static_cast<std::size_t>(l); };
  for (int k = 0; k <= n; ++k)
    for (int l = 0; l <= n; ++l) {
      QxGeVector3d v = a[at(k, l)];
      for (int j = 1; j <= l; ++j)
        v -= s[at(k, l - j)] * (binomial(l, j) * w[at(0, j)]);
      for (int i = 1; i <= k; ++i) {
        v -= s[at(k - i, l)] * (binomial(k, i) * w[at(i, 0)]);
        for (int j = 1; j <= l; ++j)
          v -= s[at(k - i, l - j)] * (binomial(k, i) * binomial(l, j) * w[at(i, j)]);
      }
      s[at(k, l)] = v * (1.0 / w[at(0, 0)]);
    }
  const int wanted = std::max(numDeriv, 0);
  for (int k = 0; k <= wanted; ++k)
    for (int l = 0; l <= wanted; ++l)
      results[k * (wanted + 1) + l] = s[at(k, l)];
  if (normal) {
    QxGeVector3d cross = s[at(1, 0)].crossProduct(s[at(0, 1)]);
    const double length = cross.length();
    *normal = length > 0.0 ? cross * ((normalReversed_ ? -1.0 : 1.0) / length) : QxGeVector3d{};
  }
}

void QxGeNurbSurfaceImpl::set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                              int numControlPointsInV, const QxGePoint3dArray& controlPoints,
                              const QxGeDoubleArray& weights, const QxGeKnotVector& knotsU,
                              const QxGeKnotVector& knotsV, const QxGeTolerance&)
{
  const long long netSize = static_cast<long long>(numControlPointsInU) * numControlPointsInV;
  bool valid = degreeInU >= 1 && degreeInV >= 1 && numControlPointsInU > degreeInU &&
               numControlPointsInV > degreeInV && static_cast<long long>(controlPoints.length()) == netSize &&
               (weights.isEmpty() || static_cast<long long>(weights.length()) == netSize) &&
               knotsU.length() == numControlPointsInU + degreeInU + 1 &&
               knotsV.length() == numControlPointsInV + degreeInV + 1 && isSorted(knotsU) && isSorted(knotsV);
  for (int i = 0; valid && i < static_cast<int>(weights.length()); ++i)
    valid = weights[i] > 0.0;
  // Each direction needs a parameter range of positive length.
  valid = valid && knotsU[numControlPointsInU] > knotsU[degreeInU] && knotsV[numControlPointsInV] > knotsV[degreeInV];
  if (!valid) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  degreeU_ = degreeInU;
  degreeV_ = degreeInV;
  propsU_ = propsInU;
  propsV_ = propsInV;
  numU_ = numControlPointsInU;
  numV_ = numControlPointsInV;
  points_ = controlPoints;
  weights_ = weights;
  knotsU_ = knotsU;
  knotsV_ = knotsV;
}

void QxGeNurbSurfaceImpl::getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV,
                                        int& numControlPointsInU, int& numControlPointsInV,
                                        QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights,
                                        QxGeKnotVector& knotsU, QxGeKnotVector& knotsV) const
{
  degreeInU = degreeU_;
  degreeInV = degreeV_;
  propsInU = propsU_;
  propsInV = propsV_;
  numControlPointsInU = numU_;
  numControlPointsInV = numV_;
  controlPoints = points_;
  weights = weights_;
  knotsU = knotsU_;
  knotsV = knotsV_;
}

void QxGeNurbSurfaceImpl::setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& tangentsInU,
                                     const QxGeVector3dArray& tangentsInV, const QxGeVector3dArray& mixedDerivs,
                                     const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                                     const QxGeTolerance& tol)
{
  const int rows = knotsU.length();
  const int columns = knotsV.length();
  const int count = rows * columns;
  const auto fits = [count](const QxGeVector3dArray& vectors) {
    return vectors.isEmpty() || static_cast<int>(vectors.length()) == count;
  };
  bool valid = rows >= 2 && columns >= 2 && static_cast<int>(fitPoints.length()) == count && fits(tangentsInU) &&
               fits(tangentsInV) && fits(mixedDerivs);
  for (int i = 1; valid && i < rows; ++i)
    valid = knotsU[i] > knotsU[i - 1];
  for (int j = 1; valid && j < columns; ++j)
    valid = knotsV[j] > knotsV[j - 1];
  if (!valid) {
    qxGeErrorFunc(eInvalidInput);
    return;
  }
  const std::vector<double> tu = fitParams(knotsU);
  const std::vector<double> tv = fitParams(knotsV);
  const auto index = [columns](int i, int j) { return static_cast<std::size_t>(i * columns + j); };
  std::vector<QxGeVector3d> p(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    p[static_cast<std::size_t>(k)] = fitPoints[k] - qxGeOrigin;
  const auto given = [](const QxGeVector3dArray& vectors) {
    return std::vector<QxGeVector3d>(vectors.begin(), vectors.end());
  };
  // Derivatives along u (down each column) or v (along each row) of a grid.
  const auto alongU = [&](const std::vector<QxGeVector3d>& grid) {
    std::vector<QxGeVector3d> result(grid.size());
    for (int j = 0; j < columns; ++j) {
      std::vector<QxGeVector3d> column(static_cast<std::size_t>(rows));
      for (int i = 0; i < rows; ++i)
        column[static_cast<std::size_t>(i)] = grid[index(i, j)];
      const std::vector<QxGeVector3d> d = estimateDerivatives(column, tu);
      for (int i = 0; i < rows; ++i)
        result[index(i, j)] = d[static_cast<std::size_t>(i)];
    }
    return result;
  };
  const auto alongV = [&](const std::vector<QxGeVector3d>& grid) {
    std::vector<QxGeVector3d> result(grid.size());
    for (int i = 0; i < rows; ++i) {
      const std::vector<QxGeVector3d> row(grid.begin() + static_cast<std::ptrdiff_t>(index(i, 0)),
                                          grid.begin() + static_cast<std::ptrdiff_t>(index(i, 0) + columns));
      const std::vector<QxGeVector3d> d = estimateDerivatives(row, tv);
      std::copy(d.begin(), d.end(), result.begin() + static_cast<std::ptrdiff_t>(index(i, 0)));
    }
    return result;
  };
  const std::vector<QxGeVector3d> pu = tangentsInU.isEmpty() ? alongU(p) : given(tangentsInU);
  const std::vector<QxGeVector3d> pv = tangentsInV.isEmpty() ? alongV(p) : given(tangentsInV);
  const std::vector<QxGeVector3d> puv = mixedDerivs.isEmpty() ? alongV(pu) : given(mixedDerivs);

  const HermiteDirection hu(tu);
  const HermiteDirection hv(tv);
  const int numU = 2 * rows;
  const int numV = 2 * columns;
  QxGePoint3dArray net;
  net.reserve(static_cast<std::size_t>(numU * numV));
  for (int k = 0; k < numU; ++k)
    for (int l = 0; l < numV; ++l) {
      const std::size_t g = index(hu.row[static_cast<std::size_t>(k)], hv.row[static_cast<std::size_t>(l)]);
      const double a = hu.offset[static_cast<std::size_t>(k)];
      const double b = hv.offset[static_cast<std::size_t>(l)];
      net.append(qxGeOrigin + p[g] + pu[g] * a + pv[g] * b + puv[g] * (a * b));
    }
  const QxGeKnotVector newKnotsU(static_cast<int>(hu.knots.size()), hu.knots.data(), knotsU.tolerance());
  const QxGeKnotVector newKnotsV(static_cast<int>(hv.knots.size()), hv.knots.data(), knotsV.tolerance());
  set(3, 3, kOpen, kOpen, numU, numV, net, QxGeDoubleArray(), newKnotsU, newKnotsV, tol);
}

double QxGeNurbSurfaceImpl::knotAt(bool isU, int index) const
{
  return isU ? knotsU_[index] : knotsV_[index];
}

bool QxGeNurbSurfaceImpl::isPeriodicInU(double& period) const
{
  if (!(propsU_ & kPeriodic) || !isDefined())
    return false;
  period = knotsU_[numU_] - knotsU_[degreeU_];
  return true;
}

bool QxGeNurbSurfaceImpl::isPeriodicInV(double& period) const
{
  if (!(propsV_ & kPeriodic) || !isDefined())
    return false;
  period = knotsV_[numV_] - knotsV_[degreeV_];
  return true;
}

bool QxGeNurbSurfaceImpl::isRational() const
{
  return !knotsU_.isEmpty() && !knotsV_.isEmpty() && !weights_.isEmpty();
}

QxGeNurbCurve3dImpl* QxGeNurbSurfaceImpl::isoLine(bool atU, double param) const
{
  if (!isDefined())
    return nullptr;
  // The fixed direction's basis combines each row (or column) of the net
  // into one homogeneous control point of the curve.
  const DirectionBasis basis =
      basisAt(atU ? knotsU_ : knotsV_, atU ? degreeU_ : degreeV_, inRange(param, atU), 0);
  const int degree = atU ? degreeU_ : degreeV_;
  const int count = atU ? numV_ : numU_;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  points.reserve(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) {
    QxGeVector3d sum;
    double weightSum = 0.0;
    for (int r = 0; r <= degree; ++r) {
      const int fixed = basis.span - degree + r;
      const int i = atU ? fixed : c;
      const int j = atU ? c : fixed;
      const double factor = basis.at(0, r) * weightAt(i, j);
      sum += (pointAt(i, j) - qxGeOrigin) * factor;
      weightSum += factor;
    }
    points.append(qxGeOrigin + sum * (1.0 / weightSum));
    weights.append(weightSum);
  }
  if (!isRational())
    weights.clear();
  const int freeDegree = atU ? degreeV_ : degreeU_;
  return new QxGeNurbCurve3dImpl(1, freeDegree, atU ? knotsV_ : knotsU_, points, weights,
                                 false);
}

QxGeNurbCurve3dImpl* QxGeNurbSurfaceImpl::isoLineAtU(double u) const
{
  return isoLine(true, u);
}

QxGeNurbCurve3dImpl* QxGeNurbSurfaceImpl::isoLineAtV(double v) const
{
  return isoLine(false, v);
}
