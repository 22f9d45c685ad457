#include "geometry/QxGeNurbs.h"

#include "geometry/QxGeKnotVector.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/text/QxAnsiString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>

namespace {

// ---------------------------------------------------------------- basis

double emptySpanLength(const QxGeKnotVector& knots)
{
  return std::min(1e-11, knots.tolerance());
}

// The last span i with a length of at least `eps`, or -1.
int lastNonEmptySpan(const QxGeKnotVector& knots, double eps)
{
  for (int i = knots.length() - 2; i >= 0; --i)
    if (knots[i + 1] - knots[i] >= eps)
      return i;
  return -1;
}

double basisZero(const QxGeKnotVector& knots, int i, double x, double eps)
{
  const int m = knots.length();
  if (i < 0 || i + 1 >= m)
    return 0.0;
  if (x >= knots[m - 1])
    return i == lastNonEmptySpan(knots, eps) ? 1.0 : 0.0;
  const double a = knots[i];
  const double b = knots[i + 1];
  return b - a >= eps && a <= x && x < b ? 1.0 : 0.0;
}

// `numerator` / (knots[hi] - knots[lo]), 0 over an empty span.
double ratio(const QxGeKnotVector& knots, double numerator, int lo, int hi, double eps)
{
  const double d = knots[hi] - knots[lo];
  return d < eps ? 0.0 : numerator / d;
}

// N(i, p)(x) and its derivatives of order 1 and 2, by one recursion.
struct BasisTriple {
  double n = 0.0;
  double d1 = 0.0;
  double d2 = 0.0;
};

BasisTriple basis(const QxGeKnotVector& knots, int i, int p, double x, double eps)
{
  BasisTriple r;
  if (p == 0) {
    r.n = basisZero(knots, i, x, eps);
    return r;
  }
  if (i < 0 || i + p + 1 >= knots.length())
    return r;
  const BasisTriple a = basis(knots, i, p - 1, x, eps);
  const BasisTriple b = basis(knots, i + 1, p - 1, x, eps);
  const double xi = x - knots[i];
  const double xe = knots[i + p + 1] - x;
  r.n = ratio(knots, xi * a.n, i, i + p, eps) + ratio(knots, xe * b.n, i + 1, i + p + 1, eps);
  r.d1 = ratio(knots, a.n + xi * a.d1, i, i + p, eps) + ratio(knots, xe * b.d1 - b.n, i + 1, i + p + 1, eps);
  if (p >= 2)
    r.d2 = ratio(knots, 2.0 * a.d1 + xi * a.d2, i, i + p, eps) +
           ratio(knots, xe * b.d2 - 2.0 * b.d1, i + 1, i + p + 1, eps);
  return r;
}

// ------------------------------------------------------ homogeneous form

using Homogeneous = std::array<double, 4>;

std::vector<Homogeneous> toHomogeneous(const QxGeNurbsData& d)
{
  std::vector<Homogeneous> h(d.points.size());
  for (std::size_t i = 0; i < h.size(); ++i) {
    const double w = d.isRational() ? d.weights[i] : 1.0;
    const QxGePoint3d& p = d.points[i];
    h[i] = {p.x * w, p.y * w, p.z * w, w};
  }
  return h;
}

void fromHomogeneous(QxGeNurbsData& d, const std::vector<Homogeneous>& h)
{
  const bool rational = d.isRational();
  d.points.resize(h.size());
  d.weights.resize(rational ? h.size() : 0);
  for (std::size_t i = 0; i < h.size(); ++i) {
    const double w = rational ? h[i][3] : 1.0;
    d.points[i] = {h[i][0] / w, h[i][1] / w, h[i][2] / w};
    if (rational)
      d.weights[i] = w;
  }
}

Homogeneous blend(double alpha, const Homogeneous& a, const Homogeneous& b)
{
  // alpha * a + (1 - alpha) * b
  Homogeneous r;
  for (int c = 0; c < 4; ++c)
    r[c] = alpha * a[c] + (1.0 - alpha) * b[c];
  return r;
}

double distance(const QxGePoint3d& a, const QxGePoint3d& b)
{
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// ------------------------------------------------------------ validation

class NurbsValidationContext : public QxErrorContext {
public:
  explicit NurbsValidationContext(const QxString& message) : message_(message) {}
  QxString description() const override { return message_; }
  QxResult code() const override { return eInvalidInput; }

private:
  QxString message_;
};

class NurbsValidationError : public QxError {
public:
  explicit NurbsValidationError(const QxString& message)
      : QxError(new QxRxObjectImpl<NurbsValidationContext>(message), kQxAttach)
  {
  }
};

[[noreturn]] void failValidation(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  QxAnsiString text;
  text.formatV(format, args);
  va_end(args);
  throw NurbsValidationError(QxString(text));
}

} // namespace

double qxGeBasisValue(const QxGeKnotVector& knots, int i, int p, double x)
{
  return basis(knots, i, p, x, emptySpanLength(knots)).n;
}

double qxGeBasisDerivative(const QxGeKnotVector& knots, int i, int p, double x)
{
  return basis(knots, i, p, x, emptySpanLength(knots)).d1;
}

double qxGeBasisSecondDerivative(const QxGeKnotVector& knots, int i, int p, double x)
{
  return basis(knots, i, p, x, emptySpanLength(knots)).d2;
}

int qxGeFindSpan(double param, const double* k, int numKnots, int p)
{
  const int n = numKnots - p - 1;
  if (p < 0 || n < 1 || n <= p)
    return -1;
  if (std::fabs(param - k[n]) <= 1e-10) {
    int s = n - 1;
    while (s > p && k[s] >= k[s + 1])
      --s;
    return s;
  }
  if (std::fabs(param - k[p]) <= 1e-10)
    param = k[p];
  if (!(param >= k[p] && param < k[n]))
    return -1;
  int low = p;
  int high = n;
  int mid = (low + high) / 2;
  while (param < k[mid] || param >= k[mid + 1]) {
    if (param < k[mid])
      high = mid;
    else
      low = mid;
    mid = (low + high) / 2;
  }
  return mid;
}

int qxGeBasisFunctionDerivs(const double* k, int numKnots, int p, double u, int order, std::vector<double>& ders)
{
  const int span = qxGeFindSpan(u, k, numKnots, p);
  if (span < 0)
    return -1;
  const int n = numKnots - p - 1;
  if (std::fabs(u - k[n]) <= 1e-10)
    u = k[n];
  else if (std::fabs(u - k[p]) <= 1e-10)
    u = k[p];
  const int w = p + 1;
  std::vector<double> ndu(static_cast<std::size_t>(w * w));
  std::vector<double> left(static_cast<std::size_t>(w)), right(static_cast<std::size_t>(w));
  auto NDU = [&](int a, int b) -> double& { return ndu[static_cast<std::size_t>(a * w + b)]; };
  NDU(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - k[span + 1 - j];
    right[j] = k[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      NDU(j, r) = right[r + 1] + left[j - r];
      const double temp = NDU(r, j - 1) / NDU(j, r);
      NDU(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    NDU(j, j) = saved;
  }
  ders.assign(static_cast<std::size_t>((order + 1) * w), 0.0);
  auto D = [&](int a, int b) -> double& { return ders[static_cast<std::size_t>(a * w + b)]; };
  for (int j = 0; j <= p; ++j)
    D(0, j) = NDU(j, p);
  const int top = std::min(order, p);
  std::vector<double> a(static_cast<std::size_t>(2 * w));
  auto A = [&](int row, int col) -> double& { return a[static_cast<std::size_t>(row * w + col)]; };
  for (int r = 0; r <= p; ++r) {
    int s1 = 0;
    int s2 = 1;
    A(0, 0) = 1.0;
    for (int kk = 1; kk <= top; ++kk) {
      double d = 0.0;
      const int rk = r - kk;
      const int pk = p - kk;
      if (r >= kk) {
        A(s2, 0) = A(s1, 0) / NDU(pk + 1, rk);
        d = A(s2, 0) * NDU(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        A(s2, j) = (A(s1, j) - A(s1, j - 1)) / NDU(pk + 1, rk + j);
        d += A(s2, j) * NDU(rk + j, pk);
      }
      if (r <= pk) {
        A(s2, kk) = -A(s1, kk - 1) / NDU(pk + 1, r);
        d += A(s2, kk) * NDU(r, pk);
      }
      D(kk, r) = d;
      std::swap(s1, s2);
    }
  }
  double factor = p;
  for (int kk = 1; kk <= top; ++kk) {
    for (int j = 0; j <= p; ++j)
      D(kk, j) *= factor;
    factor *= p - kk;
  }
  return span;
}

bool qxGeSolveBandedSystem(int rows, const double* coef, const QxGePoint3d* rhs, QxGePoint3d* x)
{
  if (rows <= 0)
    return false;
  std::vector<double> c(static_cast<std::size_t>(rows));
  std::vector<QxGePoint3d> d(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const double* row = coef + 3 * i;
    const double lower = i > 0 ? row[0] : 0.0;
    const double pivot = row[1] - (i > 0 ? lower * c[i - 1] : 0.0);
    if (pivot == 0.0 || !std::isfinite(pivot))
      return false;
    c[i] = i + 1 < rows ? row[2] / pivot : 0.0;
    const QxGePoint3d prev = i > 0 ? d[i - 1] : QxGePoint3d{};
    d[i] = {(rhs[i].x - lower * prev.x) / pivot, (rhs[i].y - lower * prev.y) / pivot,
            (rhs[i].z - lower * prev.z) / pivot};
  }
  std::vector<QxGePoint3d> result(d);
  for (int i = rows - 2; i >= 0; --i) {
    const QxGePoint3d& next = result[i + 1];
    result[i] = {d[i].x - c[i] * next.x, d[i].y - c[i] * next.y, d[i].z - c[i] * next.z};
  }
  for (const QxGePoint3d& p : result)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return false;
  std::copy(result.begin(), result.end(), x);
  return true;
}

bool QxGeNurbsView::evaluate(double param, int count, QxGeVector3d* out) const
{
  const int p = degree();
  if (count <= 0 || p < 0 || numPoints < p + 1 || !knots || !points)
    return false;
  std::vector<double> ders;
  const int order = std::min(count - 1, p);
  const int span = qxGeBasisFunctionDerivs(knots, numKnots, p, param, order, ders);
  if (span < 0)
    return false;
  const int w = p + 1;
  // Homogeneous derivatives A(k) (x, y, z, weight) up to count - 1.
  std::vector<Homogeneous> aw(static_cast<std::size_t>(count), Homogeneous{0, 0, 0, 0});
  for (int kk = 0; kk <= order; ++kk) {
    Homogeneous& s = aw[kk];
    for (int j = 0; j <= p; ++j) {
      const int idx = span - p + j;
      const double b = ders[static_cast<std::size_t>(kk * w + j)];
      const double wt = weights ? weights[idx] : 1.0;
      s[0] += b * wt * points[idx].x;
      s[1] += b * wt * points[idx].y;
      s[2] += b * wt * points[idx].z;
      s[3] += b * wt;
    }
  }
  if (!weights) {
    for (int kk = 0; kk < count; ++kk)
      out[kk] = {aw[kk][0], aw[kk][1], aw[kk][2]};
    return true;
  }
  const double w0 = aw[0][3];
  if (w0 == 0.0 || !std::isfinite(w0))
    return false;
  std::vector<QxGeVector3d> c(static_cast<std::size_t>(count));
  for (int kk = 0; kk < count; ++kk) {
    QxGeVector3d v{aw[kk][0], aw[kk][1], aw[kk][2]};
    double binom = 1.0;
    for (int i = 1; i <= kk; ++i) {
      binom = binom * (kk - i + 1) / i;
      const double f = binom * aw[i][3];
      v = {v.x - f * c[kk - i].x, v.y - f * c[kk - i].y, v.z - f * c[kk - i].z};
    }
    c[kk] = {v.x / w0, v.y / w0, v.z / w0};
  }
  std::copy(c.begin(), c.end(), out);
  return true;
}

bool qxNurbsInsertKnot(QxGeNurbsData& data, double u, int times, double tol)
{
  const int p = data.degree;
  const int n = data.numPoints();
  std::vector<double>& K = data.knots;
  const int m = data.numKnots();
  if (p < 1 || n < p + 1 || m != n + p + 1)
    return false;
  if (u < K[p] - tol || u > K[n] + tol)
    return false;
  int s = 0;
  for (int i = 0; i < m; ++i)
    if (std::fabs(K[i] - u) <= tol) {
      if (s == 0)
        u = K[i];
      ++s;
    }
  const int r = std::min(times, p - s);
  if (r <= 0)
    return true;
  int k = -1;
  for (int i = 0; i < m - 1; ++i)
    if (K[i] <= u)
      k = i;
  if (k < p || k > n)
    return false;
  const std::vector<Homogeneous> pw = toHomogeneous(data);
  std::vector<Homogeneous> qw(static_cast<std::size_t>(n + r));
  std::vector<double> uq(static_cast<std::size_t>(m + r));
  for (int i = 0; i <= k; ++i)
    uq[i] = K[i];
  for (int i = 1; i <= r; ++i)
    uq[k + i] = u;
  for (int i = k + 1; i < m; ++i)
    uq[i + r] = K[i];
  for (int i = 0; i <= k - p; ++i)
    qw[i] = pw[i];
  for (int i = k - s; i < n; ++i)
    qw[i + r] = pw[i];
  std::vector<Homogeneous> rw(static_cast<std::size_t>(p - s + 1));
  for (int i = 0; i <= p - s; ++i)
    rw[i] = pw[k - p + i];
  int L = k - p;
  for (int j = 1; j <= r; ++j) {
    L = k - p + j;
    for (int i = 0; i <= p - j - s; ++i) {
      const double alpha = (u - K[L + i]) / (K[i + k + 1] - K[L + i]);
      rw[i] = blend(alpha, rw[i + 1], rw[i]);
    }
    qw[L] = rw[0];
    qw[k + r - j - s] = rw[p - j - s];
  }
  for (int i = L + 1; i < k - s; ++i)
    qw[i] = rw[i - L];
  data.knots = uq;
  fromHomogeneous(data, qw);
  return true;
}

bool qxNurbsRefineKnots(QxGeNurbsData& data, const std::vector<double>& newKnots, const std::vector<int>& counts,
                        double tolerance)
{
  if (newKnots.size() != counts.size())
    return false;
  for (std::size_t i = 0; i < newKnots.size(); ++i)
    qxNurbsInsertKnot(data, newKnots[i], counts[i], tolerance);
  return true;
}

bool qxNurbsExtractRange(QxGeNurbsData& data, double from, double to, double tol)
{
  const int p = data.degree;
  const int n = data.numPoints();
  if (p < 1 || n < p + 1 || data.numKnots() != n + p + 1)
    return false;
  from = std::max(from, data.knots[p]);
  to = std::min(to, data.knots[n]);
  if (!(to - from > tol))
    return false;
  QxGeNurbsData work = data;
  if (!qxNurbsInsertKnot(work, from, p, tol) || !qxNurbsInsertKnot(work, to, p, tol))
    return false;
  const std::vector<double>& K = work.knots;
  const int m = work.numKnots();
  int first = -1; // last knot of the group at `from`
  int last = -1;  // first knot of the group at `to`
  for (int i = 0; i < m; ++i) {
    if (std::fabs(K[i] - from) <= tol)
      first = i;
    if (last < 0 && std::fabs(K[i] - to) <= tol)
      last = i;
  }
  if (first < p || last <= first)
    return false;
  const double a = K[first];
  const double b = K[last];
  QxGeNurbsData piece;
  piece.degree = p;
  piece.knots.assign(static_cast<std::size_t>(p + 1), a);
  piece.knots.insert(piece.knots.end(), K.begin() + first + 1, K.begin() + last);
  piece.knots.insert(piece.knots.end(), static_cast<std::size_t>(p + 1), b);
  piece.points.assign(work.points.begin() + (first - p), work.points.begin() + last);
  if (work.isRational())
    piece.weights.assign(work.weights.begin() + (first - p), work.weights.begin() + last);
  data = std::move(piece);
  return true;
}

bool qxNurbsExtractRange(QxGeNurbsData& data, double tolerance)
{
  const int p = data.degree;
  const int n = data.numPoints();
  if (p < 1 || data.numKnots() != n + p + 1)
    return false;
  return qxNurbsExtractRange(data, data.knots[p], data.knots[n], tolerance);
}

bool qxNurbsSplit(const QxGeNurbsData& data, double param, QxGeNurbsData& first, QxGeNurbsData& second,
                  double tolerance)
{
  const int p = data.degree;
  const int n = data.numPoints();
  if (p < 1 || data.numKnots() != n + p + 1)
    return false;
  const double a = data.knots[p];
  const double b = data.knots[n];
  if (!(param > a + tolerance && param < b - tolerance))
    return false;
  QxGeNurbsData one = data;
  QxGeNurbsData two = data;
  if (!qxNurbsExtractRange(one, a, param, tolerance) || !qxNurbsExtractRange(two, param, b, tolerance))
    return false;
  first = std::move(one);
  second = std::move(two);
  return true;
}

bool qxNurbsIsClamped(const std::vector<double>& k, int p, double tol)
{
  const int m = static_cast<int>(k.size());
  if (p < 0 || m < 2 * (p + 1))
    return false;
  for (int i = 1; i <= p; ++i)
    if (std::fabs(k[i] - k[0]) > tol || std::fabs(k[m - 1 - i] - k[m - 1]) > tol)
      return false;
  return true;
}

bool qxNurbsNormalizeMultiplicity(QxGeNurbsData& d, double kt, double pointTolerance)
{
  const int p = d.degree;
  bool agreed = true;
  auto removePoint = [&](int index) {
    d.points.erase(d.points.begin() + index);
    if (d.isRational())
      d.weights.erase(d.weights.begin() + index);
  };
  // Surplus end knots: their basis functions vanish.
  while (d.numKnots() > p + 2 && d.numPoints() > 1 && std::fabs(d.knots[p + 1] - d.knots[0]) <= kt) {
    d.knots.erase(d.knots.begin());
    removePoint(0);
  }
  while (d.numKnots() > p + 2 && d.numPoints() > 1 &&
         std::fabs(d.knots[d.numKnots() - p - 2] - d.knots.back()) <= kt) {
    d.knots.pop_back();
    removePoint(d.numPoints() - 1);
  }
  // Interior groups above the degree.
  int g = p + 1;
  while (g < d.numPoints()) {
    int mult = 1;
    while (g + mult < d.numPoints() && std::fabs(d.knots[g + mult] - d.knots[g]) <= kt)
      ++mult;
    if (mult > p + 1) {
      // A basis function over the group alone: its point does not count.
      d.knots.erase(d.knots.begin() + g);
      removePoint(g);
      continue;
    }
    if (mult == p + 1) {
      const QxGePoint3d& a = d.points[g - 1];
      const QxGePoint3d& b = d.points[g];
      if (distance(a, b) > pointTolerance)
        agreed = false;
      if (d.isRational() && std::fabs(d.weights[g - 1] - d.weights[g]) > 1e-10)
        agreed = false;
      d.points[g - 1] = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      if (d.isRational())
        d.weights[g - 1] = (d.weights[g - 1] + d.weights[g]) / 2;
      d.knots.erase(d.knots.begin() + g);
      removePoint(g);
      continue;
    }
    g += mult;
  }
  return agreed;
}

void qxNurbsValidate(const QxGeNurbsView& v, double tol, int checks)
{
  const int m = v.numKnots;
  const int n = v.numPoints;
  const int p = v.degree();
  const double* K = v.knots;
  if (checks & kQxNurbsCheckCounts) {
    if (m == 0)
      failValidation("Knots are empty");
    if (n == 0)
      failValidation("Control points are empty");
    if (p < 1)
      failValidation("Degree is %d", p);
    if (p > 100)
      failValidation("Degree is too large: %d > %d", p, 100);
    for (int i = 0; i < m; ++i)
      if (!std::isfinite(K[i]) || std::fabs(K[i]) > 1e100)
        failValidation("Knot %d is not a usable value: %g", i, K[i]);
    for (int i = 0; i < n; ++i) {
      const QxGePoint3d& q = v.points[i];
      if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || std::fabs(q.x) > 1e100 ||
          std::fabs(q.y) > 1e100 || std::fabs(q.z) > 1e100)
        failValidation("Control point %d is not a usable value", i);
      if (v.weights && (!std::isfinite(v.weights[i]) || std::fabs(v.weights[i]) > 1e100))
        failValidation("Weight %d is not a usable value: %g", i, v.weights[i]);
    }
  }
  if (checks & kQxNurbsCheckSorted)
    for (int j = 1; j < m; ++j)
      if (K[j] < K[j - 1])
        failValidation("Knots are not sorted (%d): %0.3g < %0.3g", j, K[j], K[j - 1]);
  // Groups: runs of neighbours within the tolerance.
  for (int first = 0; first < m;) {
    int last = first;
    while (last + 1 < m && std::fabs(K[last + 1] - K[last]) <= tol)
      ++last;
    const int mult = last - first + 1;
    if ((checks & kQxNurbsCheckGroupWidth) && K[last] - K[first] > tol)
      failValidation("Knots group [%d:%d] at %0.3g is too wide: %0.3g > %0.3g", first, last, K[first],
                     K[last] - K[first], tol);
    if ((checks & kQxNurbsCheckOrderMultiplicity) && mult > p + 1)
      failValidation("Knots group [%d:%d] at %0.3f has multiplicity %d > %d = order", first, last, K[first], mult,
                     p + 1);
    if ((checks & kQxNurbsCheckDegreeMultiplicity) && first > 0 && last < m - 1 && mult > p)
      failValidation("Knots group [%d:%d] at %0.3f has multiplicity %d > %d = degree", first, last, K[first], mult,
                     p);
    first = last + 1;
  }
  if ((checks & kQxNurbsCheckSingular) && p >= 0 && n < m && std::fabs(K[n] - K[p]) <= tol)
    failValidation("Knots vector is singular: %0.10g = %0.10g   (tol = %0.3g)", K[p], K[n], tol);
  if ((checks & kQxNurbsCheckClamped) && p >= 0 && m > p) {
    if (std::fabs(K[p] - K[0]) > tol)
      failValidation("Knots vector at %s not clamped: %0.3g != %0.3g   (diff = %0.3g / %0.3g)", "start", K[0], K[p],
                     K[p] - K[0], tol);
    if (std::fabs(K[m - 1] - K[m - 1 - p]) > tol)
      failValidation("Knots vector at %s not clamped: %0.3g != %0.3g   (diff = %0.3g / %0.3g)", "end",
                     K[m - 1 - p], K[m - 1], K[m - 1] - K[m - 1 - p], tol);
  }
}

namespace {

// Length of one rational or polynomial Bezier piece given by homogeneous
// points, subdivided at its middle until polygon and chord agree.
double bezierPieceLength(const std::vector<Homogeneous>& piece, double tol, int depth)
{
  auto point = [](const Homogeneous& h) { return QxGePoint3d{h[0] / h[3], h[1] / h[3], h[2] / h[3]}; };
  double polygon = 0.0;
  for (std::size_t i = 1; i < piece.size(); ++i)
    polygon += distance(point(piece[i - 1]), point(piece[i]));
  const double chord = distance(point(piece.front()), point(piece.back()));
  if (polygon - chord <= tol || depth >= 30)
    return (polygon + chord) / 2;
  // de Casteljau at the middle.
  const std::size_t count = piece.size();
  std::vector<Homogeneous> left(count), right(count), work(piece);
  for (std::size_t level = 0; level < count; ++level) {
    left[level] = work[0];
    right[count - 1 - level] = work[count - 1 - level];
    for (std::size_t i = 0; i + 1 < count - level; ++i)
      work[i] = blend(0.5, work[i], work[i + 1]);
  }
  return bezierPieceLength(left, tol / 2, depth + 1) + bezierPieceLength(right, tol / 2, depth + 1);
}

} // namespace

double qxNurbsBezierLength(const QxGeNurbsData& d, double tol, double kt)
{
  const int p = d.degree;
  const int n = d.numPoints();
  if (n < 2 || p < 1)
    return 0.0;
  if (p == 1) {
    double sum = 0.0;
    for (int i = 1; i < n; ++i)
      sum += distance(d.points[i - 1], d.points[i]);
    return sum;
  }
  const std::vector<Homogeneous> h = toHomogeneous(d);
  double sum = 0.0;
  // Pieces start at every p-th point; a piece over an empty knot span is
  // skipped.
  for (int start = 0; start + p < n; start += p) {
    const int knot = start + p;
    if (knot + 1 < d.numKnots() && std::fabs(d.knots[knot + 1] - d.knots[knot]) <= kt)
      continue;
    std::vector<Homogeneous> piece(h.begin() + start, h.begin() + start + p + 1);
    sum += bezierPieceLength(piece, tol, 0);
  }
  return sum;
}

bool qxGeInterpolateCubic(const QxGePoint3d* Q, int n, const QxGeKnotVector& U, const QxGeVector3d* ts,
                          const QxGeVector3d* te, std::vector<QxGePoint3d>& P)
{
  if (n < 2 || U.length() != n + 6)
    return false;
  const int rows = n + 2;
  std::vector<std::array<double, 3>> coef(static_cast<std::size_t>(rows), std::array<double, 3>{0, 0, 0});
  std::vector<QxGePoint3d> rhs(static_cast<std::size_t>(rows));
  coef[0] = {0, 1, 0};
  rhs[0] = Q[0];
  if (ts) {
    const double f = (U[4] - U[3]) / 3;
    coef[1] = {-1, 1, 0};
    rhs[1] = {f * ts->x, f * ts->y, f * ts->z};
  } else {
    const double x = U[0];
    coef[1] = {qxGeBasisSecondDerivative(U, 0, 3, x), qxGeBasisSecondDerivative(U, 1, 3, x),
               qxGeBasisSecondDerivative(U, 2, 3, x)};
  }
  for (int k = 2; k <= n - 1; ++k) {
    const double x = U[k + 2];
    coef[k] = {qxGeBasisValue(U, k - 1, 3, x), qxGeBasisValue(U, k, 3, x), qxGeBasisValue(U, k + 1, 3, x)};
    rhs[k] = Q[k - 1];
  }
  if (te) {
    const double f = (U[n + 2] - U[n + 1]) / 3;
    coef[n] = {0, -1, 1};
    rhs[n] = {f * te->x, f * te->y, f * te->z};
  } else {
    const double x = U[n + 2];
    coef[n] = {qxGeBasisSecondDerivative(U, n - 1, 3, x), qxGeBasisSecondDerivative(U, n, 3, x),
               qxGeBasisSecondDerivative(U, n + 1, 3, x)};
  }
  coef[n + 1] = {0, 1, 0};
  rhs[n + 1] = Q[n - 1];
  std::vector<double> flat;
  for (const auto& row : coef)
    flat.insert(flat.end(), row.begin(), row.end());
  P.resize(static_cast<std::size_t>(rows));
  return qxGeSolveBandedSystem(rows, flat.data(), rhs.data(), P.data());
}

namespace {

double binomial(int n, int k)
{
  if (k < 0 || k > n)
    return 0.0;
  double r = 1.0;
  for (int i = 1; i <= k; ++i)
    r = r * (n - k + i) / i;
  return r;
}

Homogeneous scaled(const Homogeneous& a, double f)
{
  return {a[0] * f, a[1] * f, a[2] * f, a[3] * f};
}

Homogeneous sum(const Homogeneous& a, const Homogeneous& b)
{
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

} // namespace

void qxNurbsElevateDegree(QxGeNurbsData& d, int t, double kt)
{
  const int p = d.degree;
  const int count = d.numPoints();
  if (t < 1 || p < 1 || count < p + 1 || d.numKnots() != count + p + 1)
    return;
  const int n = count - 1;     // last control point index
  const int m = n + p + 1;     // last knot index
  const int ph = p + t;
  const int ph2 = ph / 2;
  const std::vector<double>& U = d.knots;
  auto same = [&](double a, double b) { return std::fabs(a - b) <= kt; };

  std::vector<std::vector<double>> bezalfs(static_cast<std::size_t>(ph + 1),
                                           std::vector<double>(static_cast<std::size_t>(p + 1), 0.0));
  bezalfs[0][0] = bezalfs[ph][p] = 1.0;
  for (int i = 1; i <= ph2; ++i) {
    const double inv = 1.0 / binomial(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j)
      bezalfs[i][j] = inv * binomial(p, j) * binomial(t, i - j);
  }
  for (int i = ph2 + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j)
      bezalfs[i][j] = bezalfs[ph - i][p - j];

  int distinct = 0;
  for (int j = p + 1; j <= m - p - 2; ++j)
    if (!same(U[j], U[j + 1]))
      ++distinct;
  const std::vector<Homogeneous> Pw = toHomogeneous(d);
  std::vector<Homogeneous> Qw(static_cast<std::size_t>(count + (distinct + 1) * t + ph + 1));
  std::vector<double> Uh(static_cast<std::size_t>(d.numKnots() + (distinct + 2) * t + ph + 1), 0.0);
  std::vector<Homogeneous> bpts(static_cast<std::size_t>(p + 1)), ebpts(static_cast<std::size_t>(ph + 1)),
      next(static_cast<std::size_t>(std::max(p - 1, 1)));
  std::vector<double> alfs(static_cast<std::size_t>(std::max(p - 1, 1)));

  int mh = ph;
  int kind = ph + 1;
  int r = -1;
  int a = p;
  int b = p + 1;
  int cind = 1;
  double ua = U[0];
  Qw[0] = Pw[0];
  for (int i = 0; i <= ph; ++i)
    Uh[i] = ua;
  for (int i = 0; i <= p; ++i)
    bpts[i] = Pw[i];
  while (b < m) {
    const int i0 = b;
    while (b < m && same(U[b], U[b + 1]))
      ++b;
    const int mul = b - i0 + 1;
    mh += mul + t;
    const double ub = U[b];
    const int oldr = r;
    r = p - mul;
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    if (r > 0) {
      const double numer = ub - ua;
      for (int k = p; k > mul; --k)
        alfs[k - mul - 1] = numer / (U[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        const int save = r - j;
        const int s = mul + j;
        for (int k = p; k >= s; --k)
          bpts[k] = blend(alfs[k - s], bpts[k], bpts[k - 1]);
        next[save] = bpts[p];
      }
    }
    for (int i = lbz; i <= ph; ++i) {
      ebpts[i] = {0, 0, 0, 0};
      for (int j = std::max(0, i - t); j <= std::min(p, i); ++j)
        ebpts[i] = sum(ebpts[i], scaled(bpts[j], bezalfs[i][j]));
    }
    if (oldr > 1) {
      int first = kind - 2;
      int last = kind;
      const double den = ub - ua;
      const double bet = (ub - Uh[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int i = first;
        int j = last;
        int kj = j - kind + 1;
        while (j - i > tr) {
          if (i < cind) {
            const double alf = (ub - Uh[i]) / (ua - Uh[i]);
            Qw[i] = blend(alf, Qw[i], Qw[i - 1]);
          }
          if (j >= lbz) {
            if (j - tr <= kind - ph + oldr) {
              const double gam = (ub - Uh[j - tr]) / den;
              ebpts[kj] = blend(gam, ebpts[kj], ebpts[kj + 1]);
            } else {
              ebpts[kj] = blend(bet, ebpts[kj], ebpts[kj + 1]);
            }
          }
          ++i;
          --j;
          --kj;
        }
        --first;
        ++last;
      }
    }
    if (a != p)
      for (int i = 0; i < ph - oldr; ++i)
        Uh[kind++] = ua;
    for (int j = lbz; j <= rbz; ++j)
      Qw[cind++] = ebpts[j];
    if (b < m) {
      for (int j = 0; j < r; ++j)
        bpts[j] = next[j];
      for (int j = r; j <= p; ++j)
        bpts[j] = Pw[b - p + j];
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int i = 0; i <= ph; ++i)
        Uh[kind + i] = ub;
    }
  }
  const int nh = mh - ph - 1;
  Qw.resize(static_cast<std::size_t>(nh + 1));
  Uh.resize(static_cast<std::size_t>(nh + ph + 2));
  d.degree = ph;
  d.knots = Uh;
  fromHomogeneous(d, Qw);
}

void qxGeHermiteToNurbs(const QxGePoint3d* points, const QxGeVector3d* derivatives, const double* params, int n,
                        QxGeNurbsData& d)
{
  d = QxGeNurbsData();
  if (n < 2)
    return;
  d.degree = 3;
  d.knots.assign(4, params[0]);
  for (int i = 1; i < n - 1; ++i)
    d.knots.insert(d.knots.end(), 2, params[i]);
  d.knots.insert(d.knots.end(), 4, params[n - 1]);
  d.points.push_back(points[0]);
  for (int i = 0; i + 1 < n; ++i) {
    const double h = (params[i + 1] - params[i]) / 3;
    d.points.push_back(points[i] + derivatives[i] * h);
    d.points.push_back(points[i + 1] - derivatives[i + 1] * h);
  }
  d.points.push_back(points[n - 1]);
}

void qxGeArcToNurbs(const QxGePoint3d& center, const QxGeVector3d& majorVector, const QxGeVector3d& minorVector,
                    double startAngle, double endAngle, int minSegments, QxGeNurbsData& d)
{
  constexpr double kQuarterTurn = 1.5707963267948966;
  const double sweep = endAngle - startAngle;
  int count = static_cast<int>(std::ceil(sweep / kQuarterTurn - 1e-10));
  count = std::max({count, minSegments, 1});
  const double step = sweep / count;
  const double w = std::cos(step / 2);
  auto at = [&](double angle, double scale) {
    return center + (majorVector * std::cos(angle) + minorVector * std::sin(angle)) * scale;
  };
  d = QxGeNurbsData();
  d.degree = 2;
  d.knots.assign(3, startAngle);
  d.points.push_back(at(startAngle, 1.0));
  d.weights.push_back(1.0);
  for (int s = 0; s < count; ++s) {
    const double a0 = startAngle + s * step;
    const double a1 = s + 1 == count ? endAngle : a0 + step;
    d.points.push_back(at((a0 + a1) / 2, w != 0.0 ? 1.0 / w : 1.0));
    d.weights.push_back(w);
    d.points.push_back(at(a1, 1.0));
    d.weights.push_back(1.0);
    d.knots.insert(d.knots.end(), s + 1 == count ? 3 : 2, a1);
  }
}

bool qxGeSolveDense(int size, std::vector<double>& matrix, std::vector<QxGePoint3d>& rhs)
{
  auto at = [&](int r, int c) -> double& { return matrix[static_cast<std::size_t>(r * size + c)]; };
  for (int col = 0; col < size; ++col) {
    int pivot = col;
    for (int r = col + 1; r < size; ++r)
      if (std::fabs(at(r, col)) > std::fabs(at(pivot, col)))
        pivot = r;
    if (!(std::fabs(at(pivot, col)) > 1e-300))
      return false;
    if (pivot != col) {
      for (int c = 0; c < size; ++c)
        std::swap(at(pivot, c), at(col, c));
      std::swap(rhs[pivot], rhs[col]);
    }
    for (int r = col + 1; r < size; ++r) {
      const double f = at(r, col) / at(col, col);
      if (f == 0.0)
        continue;
      for (int c = col; c < size; ++c)
        at(r, c) -= f * at(col, c);
      rhs[r] = rhs[r] - rhs[col].asVector() * f;
    }
  }
  for (int r = size - 1; r >= 0; --r) {
    QxGeVector3d v = rhs[r].asVector();
    for (int c = r + 1; c < size; ++c)
      v -= rhs[c].asVector() * at(r, c);
    v /= at(r, r);
    rhs[r] = {v.x, v.y, v.z};
  }
  return true;
}
