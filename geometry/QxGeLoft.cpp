#include "geometry/QxGeLoft.h"

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kKnotTol = 1e-9;
constexpr double kWeightTol = 1e-10;

// The section's NURBS form, clamped, over its own interval.
bool sectionData(const QxGeCurve3d& curve, const QxGeTolerance& tol, QxGeNurbsData& data)
{
  std::unique_ptr<QxGeNurbCurve3d> nurbs(qxGeCurveToNurbsWhole(curve, tol, false));
  if (!nurbs)
    return false;
  QxGeNurbCurve3dImpl::Definition d = nurbs->nurbImpl().definitionData();
  if (d.periodic) {
    nurbs->makeNonPeriodic();
    d = nurbs->nurbImpl().definitionData();
  }
  data = QxGeNurbsData();
  data.degree = d.degree;
  data.knots.assign(d.knots.getPtr(), d.knots.getPtr() + d.knots.length());
  data.points.assign(d.points.begin(), d.points.end());
  if (d.rational)
    data.weights.assign(d.weights.begin(), d.weights.end());
  return qxNurbsExtractRange(data, kKnotTol);
}

// The distinct inner knots of `d` with their multiplicities, merged into
// `merged` keeping the larger multiplicity of equal knots.
void mergeInnerKnots(const QxGeNurbsData& d, std::vector<std::pair<double, int>>& merged)
{
  const int first = d.degree + 1;
  const int last = d.numKnots() - d.degree - 2;
  for (int i = first; i <= last;) {
    int count = 1;
    while (i + count <= last && std::fabs(d.knots[i + count] - d.knots[i]) <= kKnotTol)
      ++count;
    auto same = std::find_if(merged.begin(), merged.end(),
                             [&](const std::pair<double, int>& m) { return std::fabs(m.first - d.knots[i]) <= kKnotTol; });
    if (same != merged.end())
      same->second = std::max(same->second, count);
    else
      merged.emplace_back(d.knots[i], count);
    i += count;
  }
}

int multiplicityIn(const QxGeNurbsData& d, double knot)
{
  return static_cast<int>(
      std::count_if(d.knots.begin(), d.knots.end(), [&](double k) { return std::fabs(k - knot) <= kKnotTol; }));
}

// Whether `w` equals `reference` up to one common factor.
bool proportional(const std::vector<double>& w, const std::vector<double>& reference)
{
  if (w.size() != reference.size() || w.empty() || w[0] == 0.0)
    return false;
  const double factor = reference[0] / w[0];
  for (std::size_t k = 0; k < w.size(); ++k)
    if (std::fabs(w[k] * factor - reference[k]) > kWeightTol * std::max(1.0, std::fabs(reference[k])))
      return false;
  return true;
}

// The sections with one degree, one knot vector (over the first section's
// parameter range) and one set of weights; false when that cannot be done.
bool makeCompatible(const QxGeCurve3d* const* curves, int count, const QxGeTolerance& tol,
                    std::vector<QxGeNurbsData>& sections)
{
  sections.assign(static_cast<std::size_t>(count), QxGeNurbsData());
  int degree = 0;
  bool rational = false;
  for (int i = 0; i < count; ++i) {
    if (!curves[i] || !sectionData(*curves[i], tol, sections[i]))
      return false;
    degree = std::max(degree, sections[i].degree);
    rational = rational || sections[i].isRational();
  }
  const double lower = sections[0].knots.front();
  const double upper = sections[0].knots.back();
  std::vector<std::pair<double, int>> merged;
  for (QxGeNurbsData& d : sections) {
    const double a = d.knots.front();
    const double b = d.knots.back();
    if (!(b - a > kKnotTol))
      return false;
    for (double& k : d.knots)
      k = lower + (k - a) * ((upper - lower) / (b - a));
    if (d.degree < degree)
      qxNurbsElevateDegree(d, degree - d.degree, kKnotTol);
    if (rational && !d.isRational())
      d.weights.assign(d.points.size(), 1.0);
    mergeInnerKnots(d, merged);
  }
  for (QxGeNurbsData& d : sections) {
    for (const auto& [knot, multiplicity] : merged) {
      const int missing = multiplicity - multiplicityIn(d, knot);
      if (missing > 0 && !qxNurbsInsertKnot(d, knot, missing, kKnotTol))
        return false;
    }
    if (d.degree != degree || d.numPoints() != sections[0].numPoints() || d.numKnots() != sections[0].numKnots())
      return false;
    if (rational && !proportional(d.weights, sections[0].weights))
      return false;
  }
  // Equal within the knot tolerance: the first section's values stand for
  // all, and the first's weights (the points do not change with a common
  // factor of the weights).
  for (QxGeNurbsData& d : sections) {
    d.knots = sections[0].knots;
    d.weights = sections[0].weights;
  }
  return true;
}

// Property word of the section direction.
int sectionProps(const QxGeNurbsData& first, const QxGeTolerance& tol)
{
  int props = first.points.front().isEqualTo(first.points.back(), tol) ? 18 : 17;
  if (first.isRational())
    props += 8;
  return props;
}

// The net of `rows` (one per section control point) of `columns` points
// each, with the first section's weights along every row.
QxGeNurbSurface* makeSurface(const QxGeNurbsData& first, int degreeV, const std::vector<double>& knotsV,
                             const std::vector<QxGePoint3d>& net, int columns, const QxGeTolerance& tol)
{
  const int rows = first.numPoints();
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  for (int k = 0; k < rows; ++k)
    for (int c = 0; c < columns; ++c) {
      points.append(net[static_cast<std::size_t>(k * columns + c)]);
      if (first.isRational())
        weights.append(first.weights[static_cast<std::size_t>(k)]);
    }
  const QxGeKnotVector knotsU(first.numKnots(), first.knots.data(), kKnotTol);
  const QxGeKnotVector kv(static_cast<int>(knotsV.size()), knotsV.data(), kKnotTol);
  return new QxGeNurbSurface(first.degree, degreeV, sectionProps(first, tol), 17, rows, columns, points, weights,
                             knotsU, kv, tol);
}

// The first derivatives of the C2 cubic spline with natural ends through
// `values` at `params` (at least three, increasing).
bool splineTangents(const std::vector<double>& params, const std::vector<QxGePoint3d>& values,
                    std::vector<QxGeVector3d>& tangents)
{
  const int n = static_cast<int>(values.size());
  std::vector<double> coef(static_cast<std::size_t>(3 * n), 0.0);
  std::vector<QxGePoint3d> rhs(static_cast<std::size_t>(n));
  auto slope = [&](int j) { return (values[j + 1] - values[j]) / (params[j + 1] - params[j]); };
  auto asPoint = [](const QxGeVector3d& v) { return QxGePoint3d{v.x, v.y, v.z}; };
  coef[1] = 2.0;
  coef[2] = 1.0;
  rhs[0] = asPoint(slope(0) * 3.0);
  for (int j = 1; j + 1 < n; ++j) {
    const double before = params[j] - params[j - 1];
    const double after = params[j + 1] - params[j];
    coef[3 * j] = after;
    coef[3 * j + 1] = 2.0 * (before + after);
    coef[3 * j + 2] = before;
    rhs[j] = asPoint((slope(j - 1) * after + slope(j) * before) * 3.0);
  }
  coef[3 * (n - 1)] = 1.0;
  coef[3 * (n - 1) + 1] = 2.0;
  rhs[n - 1] = asPoint(slope(n - 2) * 3.0);
  std::vector<QxGePoint3d> solution(static_cast<std::size_t>(n));
  if (!qxGeSolveBandedSystem(n, coef.data(), rhs.data(), solution.data()))
    return false;
  tangents.clear();
  for (const QxGePoint3d& s : solution)
    tangents.push_back(s - qxGeOrigin);
  return true;
}

} // namespace

bool qxGeLoftTwoCurves(const QxGeCurve3d& first, const QxGeCurve3d& second, QxGeNurbSurface*& surface,
                       const QxGeTolerance& tol, double factor)
{
  if (!(factor > 0.0) || !std::isfinite(factor))
    return false;
  const QxGeCurve3d* curves[] = {&first, &second};
  std::vector<QxGeNurbsData> sections;
  if (!makeCompatible(curves, 2, tol, sections))
    return false;
  std::vector<QxGePoint3d> net;
  for (int k = 0; k < sections[0].numPoints(); ++k) {
    net.push_back(sections[0].points[static_cast<std::size_t>(k)]);
    net.push_back(sections[1].points[static_cast<std::size_t>(k)]);
  }
  surface = makeSurface(sections[0], 1, {0.0, 0.0, factor, factor}, net, 2, tol);
  return true;
}

bool qxGeLoftThroughCurves(const QxGeCurve3dConstPtrArray& curves, const QxGeDoubleArray& params,
                           QxGeNurbSurface*& surface, const QxGeTolerance& tol)
{
  const int n = static_cast<int>(curves.length());
  if (n < 3 || static_cast<int>(params.length()) < n)
    return false;
  std::vector<double> q(params.begin(), params.begin() + n);
  for (int j = 1; j < n; ++j)
    if (!(q[j] - q[j - 1] > kKnotTol))
      return false;
  std::vector<QxGeNurbsData> sections;
  if (!makeCompatible(curves.begin(), n, tol, sections))
    return false;
  const int rows = sections[0].numPoints();
  std::vector<QxGePoint3d> net;
  std::vector<double> knotsV;
  std::vector<QxGePoint3d> column(static_cast<std::size_t>(n));
  std::vector<QxGeVector3d> tangents;
  for (int k = 0; k < rows; ++k) {
    for (int j = 0; j < n; ++j)
      column[j] = sections[j].points[k];
    if (!splineTangents(q, column, tangents))
      return false;
    QxGeNurbsData piece;
    qxGeHermiteToNurbs(column.data(), tangents.data(), q.data(), n, piece);
    net.insert(net.end(), piece.points.begin(), piece.points.end());
    knotsV = piece.knots;
  }
  surface = makeSurface(sections[0], 3, knotsV, net, 2 * n, tol);
  return true;
}
