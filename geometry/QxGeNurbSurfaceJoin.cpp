// Joining two NURBS surfaces along a common boundary and the NURBS forms of
// other surfaces.
#include "geometry/QxGeNurbSurface.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCylinderImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeNurbSurfaceImpl.h"
#include "geometry/QxGeNurbs.h"
#include "geometry/QxGeReplayOpConvert.h"
#include "geometry/QxGeReplayOpJoin.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A NURBS surface definition as working data; the net runs row by row
// (v fastest), weights are empty when not rational.
struct Net {
  int degreeU = 0;
  int degreeV = 0;
  int propsU = 0;
  int propsV = 0;
  int numU = 0;
  int numV = 0;
  std::vector<double> knotsU;
  std::vector<double> knotsV;
  double tolU = 1e-9;
  double tolV = 1e-9;
  std::vector<QxGePoint3d> points;
  std::vector<double> weights;

  std::size_t at(int i, int j) const { return static_cast<std::size_t>(i * numV + j); }
  double weight(int i, int j) const { return weights.empty() ? 1.0 : weights[at(i, j)]; }
};

Net netOf(const QxGeNurbSurfaceImpl& surface)
{
  Net net;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  QxGeKnotVector ku;
  QxGeKnotVector kv;
  surface.getDefinition(net.degreeU, net.degreeV, net.propsU, net.propsV, net.numU, net.numV, points, weights, ku,
                        kv);
  net.knotsU.assign(ku.getPtr(), ku.getPtr() + ku.length());
  net.knotsV.assign(kv.getPtr(), kv.getPtr() + kv.length());
  net.tolU = ku.tolerance();
  net.tolV = kv.tolerance();
  net.points.assign(points.begin(), points.end());
  net.weights.assign(weights.begin(), weights.end());
  return net;
}

QxGeNurbSurface* surfaceOf(const Net& net, const QxGeTolerance& tol)
{
  QxGePoint3dArray points;
  for (const QxGePoint3d& p : net.points)
    points.append(p);
  QxGeDoubleArray weights;
  for (double w : net.weights)
    weights.append(w);
  return new QxGeNurbSurface(net.degreeU, net.degreeV, net.propsU, net.propsV, net.numU, net.numV, points, weights,
                             QxGeKnotVector(static_cast<int>(net.knotsU.size()), net.knotsU.data(), net.tolU),
                             QxGeKnotVector(static_cast<int>(net.knotsV.size()), net.knotsV.data(), net.tolV), tol);
}

// u and v exchanged.
Net transposed(const Net& net)
{
  Net result = net;
  std::swap(result.degreeU, result.degreeV);
  std::swap(result.propsU, result.propsV);
  std::swap(result.numU, result.numV);
  std::swap(result.knotsU, result.knotsV);
  std::swap(result.tolU, result.tolV);
  for (int i = 0; i < net.numU; ++i)
    for (int j = 0; j < net.numV; ++j) {
      result.points[result.at(j, i)] = net.points[net.at(i, j)];
      if (!net.weights.empty())
        result.weights[result.at(j, i)] = net.weights[net.at(i, j)];
    }
  return result;
}

// The v direction turned round over the same parameter range.
void reverseV(Net& net)
{
  const double sum = net.knotsV.front() + net.knotsV.back();
  std::vector<double> knots(net.knotsV.rbegin(), net.knotsV.rend());
  for (double& k : knots)
    k = sum - k;
  net.knotsV = knots;
  for (int i = 0; i < net.numU; ++i) {
    std::reverse(net.points.begin() + static_cast<std::ptrdiff_t>(net.at(i, 0)),
                 net.points.begin() + static_cast<std::ptrdiff_t>(net.at(i, 0) + net.numV));
    if (!net.weights.empty())
      std::reverse(net.weights.begin() + static_cast<std::ptrdiff_t>(net.at(i, 0)),
                   net.weights.begin() + static_cast<std::ptrdiff_t>(net.at(i, 0) + net.numV));
  }
}

bool clampedAt(const std::vector<double>& knots, int degree, bool atEnd, double tolerance)
{
  const int n = static_cast<int>(knots.size());
  for (int k = 1; k <= degree; ++k) {
    const double a = atEnd ? knots[static_cast<std::size_t>(n - 1)] : knots[0];
    const double b = atEnd ? knots[static_cast<std::size_t>(n - 1 - k)] : knots[static_cast<std::size_t>(k)];
    if (std::fabs(a - b) > tolerance)
      return false;
  }
  return true;
}

// `second` appended to the high v end of `first`, which it must meet there
// row by row: the same u definition, the same v degree, both clamped at
// the joint, equal boundary points and weights. The joint keeps the
// multiplicity of the degree.
std::optional<Net> joinAlongV(const Net& first, const Net& second, const QxGeTolerance& tol)
{
  const int p = first.degreeV;
  if (first.degreeU != second.degreeU || first.numU != second.numU || p != second.degreeV ||
      first.knotsU.size() != second.knotsU.size() || !clampedAt(first.knotsV, p, true, first.tolV) ||
      !clampedAt(second.knotsV, p, false, second.tolV))
    return std::nullopt;
  for (std::size_t k = 0; k < first.knotsU.size(); ++k)
    if (std::fabs(first.knotsU[k] - second.knotsU[k]) > first.tolU)
      return std::nullopt;
  for (int i = 0; i < first.numU; ++i) {
    if (!first.points[first.at(i, first.numV - 1)].isEqualTo(second.points[second.at(i, 0)], tol) ||
        std::fabs(first.weight(i, first.numV - 1) - second.weight(i, 0)) > 1e-10)
      return std::nullopt;
  }
  Net joined = first;
  joined.numV = first.numV + second.numV - 1;
  joined.propsV &= ~QxGeNurbSurfaceImpl::kPeriodic;
  const double shift = first.knotsV.back() - second.knotsV.front();
  joined.knotsV.assign(first.knotsV.begin(), first.knotsV.end() - 1);
  for (std::size_t k = static_cast<std::size_t>(p) + 1; k < second.knotsV.size(); ++k)
    joined.knotsV.push_back(second.knotsV[k] + shift);
  const bool rational = !first.weights.empty() || !second.weights.empty();
  joined.points.clear();
  joined.weights.clear();
  for (int i = 0; i < first.numU; ++i) {
    for (int j = 0; j < first.numV; ++j) {
      joined.points.push_back(first.points[first.at(i, j)]);
      if (rational)
        joined.weights.push_back(first.weight(i, j));
    }
    for (int j = 1; j < second.numV; ++j) {
      joined.points.push_back(second.points[second.at(i, j)]);
      if (rational)
        joined.weights.push_back(second.weight(i, j));
    }
  }
  return joined;
}

// The join of two surfaces; along V the sides are v ends, else u ends.
std::optional<Net> joinSurfaces(const QxGeNurbSurfaceImpl& a, const QxGeNurbSurfaceImpl& b, bool alongV,
                                bool aAtEnd, bool bAtEnd, const QxGeTolerance& tol)
{
  if (!a.isDefined() || !b.isDefined())
    return std::nullopt;
  Net first = alongV ? netOf(a) : transposed(netOf(a));
  Net second = alongV ? netOf(b) : transposed(netOf(b));
  if (!aAtEnd)
    reverseV(first);
  if (bAtEnd)
    reverseV(second);
  std::optional<Net> joined = joinAlongV(first, second, tol);
  if (joined && !alongV)
    joined = transposed(*joined);
  return joined;
}

// The definition cut to [from, to] in u (each column a curve) or in v.
bool cutNet(Net& net, bool inU, double from, double to)
{
  const int lines = inU ? net.numV : net.numU;
  const int length = inU ? net.numU : net.numV;
  std::vector<QxGeNurbsData> cut(static_cast<std::size_t>(lines));
  for (int line = 0; line < lines; ++line) {
    QxGeNurbsData& data = cut[static_cast<std::size_t>(line)];
    data.degree = inU ? net.degreeU : net.degreeV;
    data.knots = inU ? net.knotsU : net.knotsV;
    for (int k = 0; k < length; ++k) {
      const int i = inU ? k : line;
      const int j = inU ? line : k;
      data.points.push_back(net.points[net.at(i, j)]);
      if (!net.weights.empty())
        data.weights.push_back(net.weights[net.at(i, j)]);
    }
    if (!qxNurbsExtractRange(data, from, to, inU ? net.tolU : net.tolV))
      return false;
  }
  const int newLength = cut[0].numPoints();
  Net result = net;
  (inU ? result.numU : result.numV) = newLength;
  (inU ? result.knotsU : result.knotsV) = cut[0].knots;
  result.points.assign(static_cast<std::size_t>(result.numU * result.numV), QxGePoint3d{});
  if (!net.weights.empty())
    result.weights.assign(result.points.size(), 1.0);
  for (int line = 0; line < lines; ++line)
    for (int k = 0; k < newLength; ++k) {
      const std::size_t index = inU ? result.at(k, line) : result.at(line, k);
      result.points[index] = cut[static_cast<std::size_t>(line)].points[static_cast<std::size_t>(k)];
      if (!net.weights.empty())
        result.weights[index] = cut[static_cast<std::size_t>(line)].weights[static_cast<std::size_t>(k)];
    }
  net = result;
  return true;
}

// A NURBS surface cut to the box where the box lies inside its range.
QxGeNurbSurface* nurbsOverBox(const QxGeNurbSurfaceImpl& source, const QxGeUvBox& box, const QxGeTolerance& tol)
{
  QxGeInterval u;
  QxGeInterval v;
  source.getEnvelope(u, v);
  Net net = netOf(source);
  const bool cutU = box.u.lowerBound() > u.lowerBound() || box.u.upperBound() < u.upperBound();
  const bool cutV = box.v.lowerBound() > v.lowerBound() || box.v.upperBound() < v.upperBound();
  if ((cutU && !cutNet(net, true, box.u.lowerBound(), box.u.upperBound())) ||
      (cutV && !cutNet(net, false, box.v.lowerBound(), box.v.upperBound())))
    return nullptr;
  if (cutU)
    net.propsU &= ~(QxGeNurbSurfaceImpl::kPeriodic | QxGeNurbSurfaceImpl::kClosed);
  if (cutV)
    net.propsV &= ~(QxGeNurbSurfaceImpl::kPeriodic | QxGeNurbSurfaceImpl::kClosed);
  return surfaceOf(net, tol);
}

// A surface whose points move linearly with u at each v along circles:
// the centre and radius at u are affine in u, so the rational quadratic
// arcs at the two ends of the u range span it exactly.
QxGeNurbSurface* circularOverBox(const QxGeAxialFrame& frame, double centreStep, double radiusAtZero,
                                 double radiusStep, const QxGeUvBox& box, const QxGeTolerance& tol)
{
  const QxGeVector3d perp = frame.axis.crossProduct(frame.refAxis);
  Net net;
  net.degreeU = 1;
  net.degreeV = 2;
  net.propsU = QxGeNurbSurfaceImpl::kOpen;
  net.propsV = QxGeNurbSurfaceImpl::kRational |
               (frame.isClosedInV(qxGeDefaultTol) ? QxGeNurbSurfaceImpl::kClosed : QxGeNurbSurfaceImpl::kOpen);
  net.numU = 2;
  net.knotsU = {box.u.lowerBound(), box.u.lowerBound(), box.u.upperBound(), box.u.upperBound()};
  for (double u : {box.u.lowerBound(), box.u.upperBound()}) {
    const double radius = radiusAtZero + u * radiusStep;
    QxGeNurbsData arc;
    qxGeArcToNurbs(frame.origin + frame.axis * (u * centreStep), frame.refAxis * radius, perp * radius,
                   box.v.lowerBound(), box.v.upperBound(), 0, arc);
    net.numV = arc.numPoints();
    net.knotsV = arc.knots;
    net.points.insert(net.points.end(), arc.points.begin(), arc.points.end());
    if (arc.isRational())
      net.weights.insert(net.weights.end(), arc.weights.begin(), arc.weights.end());
    else
      net.weights.insert(net.weights.end(), arc.points.size(), 1.0);
  }
  return surfaceOf(net, tol);
}

// The plane over the box as a bilinear patch through its corners.
QxGeNurbSurface* planarOverBox(const QxGeSurface& plane, const QxGeUvBox& box, const QxGeTolerance& tol)
{
  Net net;
  net.degreeU = net.degreeV = 1;
  net.propsU = net.propsV = QxGeNurbSurfaceImpl::kOpen;
  net.numU = net.numV = 2;
  net.knotsU = {box.u.lowerBound(), box.u.lowerBound(), box.u.upperBound(), box.u.upperBound()};
  net.knotsV = {box.v.lowerBound(), box.v.lowerBound(), box.v.upperBound(), box.v.upperBound()};
  for (double u : {box.u.lowerBound(), box.u.upperBound()})
    for (double v : {box.v.lowerBound(), box.v.upperBound()})
      net.points.push_back(plane.evalPoint({u, v}));
  return surfaceOf(net, tol);
}

QxGeNurbSurface* toNurbs(const QxGeSurface& source, const QxGeUvBox& box, const QxGeTolerance& tol,
                         bool sameParametrization)
{
  if (!box.isBounded() || !(box.u.length() > 0.0) || !(box.v.length() > 0.0))
    return nullptr;
  if (source.type() == kNurbSurface)
    return nurbsOverBox(static_cast<const QxGeNurbSurfaceImpl&>(*source.impl()), box, tol);
  if (source.isKindOf(kPlanarEnt))
    return planarOverBox(source, box, tol);
  // The rational arcs do not run at a constant angular speed.
  if (sameParametrization)
    return nullptr;
  if (source.type() == kCylinder) {
    const auto& cylinder = static_cast<const QxGeCylinderImpl&>(*source.impl());
    return circularOverBox(cylinder.frame(), cylinder.radius(), std::fabs(cylinder.radius()), 0.0, box, tol);
  }
  if (source.type() == kCone) {
    const auto& cone = static_cast<const QxGeConeImpl&>(*source.impl());
    double c = 0.0;
    double s = 0.0;
    cone.getHalfAngle(c, s);
    const double r = cone.radiusValue();
    return circularOverBox(cone.frame(), r * std::fabs(c), cone.baseRadius(), (c > 0.0 ? 1.0 : -1.0) * r * s, box,
                           tol);
  }
  return nullptr;
}

} // namespace

QxGeNurbSurface& QxGeNurbSurface::joinWith(const QxGeNurbSurface& other, int side, int otherSide,
                                           const QxGeTolerance& tol)
{
  QxReplayScope scope(qxReplayIsEnabled(u"joinwith") ? QxGeReplayJoinWith::create(*this, other, side, otherSide, tol)
                                                      : nullptr);
  bool joined = false;
  const bool alongV = side > 2;
  if (alongV == (otherSide > 2)) {
    std::optional<Net> net = joinSurfaces(nurbImpl(), other.nurbImpl(), alongV, side % 2 == 0, otherSide % 2 == 0, tol);
    if (net) {
      std::unique_ptr<QxGeNurbSurface> result(surfaceOf(*net, tol));
      takeValue(*result);
      joined = true;
    }
  }
  if (auto* op = static_cast<QxGeReplayJoinWith*>(scope.get())) {
    op->setJoined(*this);
    scope.end();
  }
  if (!joined)
    qxGeErrorFunc(eInvalidInput);
  return *this;
}

namespace {

QxGeNurbSurface* recordedConversion(const QxGeSurface& source, const QxGeUvBox* range, const QxGeTolerance& tol,
                                    bool sameParametrization)
{
  return qxReplayRecorded<QxGeReplayConvertToNurbs>(
      u"Converttonurbs", nullptr,
      [&] { return QxGeReplayConvertToNurbs::create(source, range, tol, sameParametrization); },
      [&] {
        QxGeUvBox box;
        if (range)
          box = *range;
        else
          source.getEnvelope(box);
        return toNurbs(source, box, tol, sameParametrization);
      },
      [](QxGeReplayConvertToNurbs& op, QxGeNurbSurface* result) { op.setOutput(static_cast<QxGeSurface*>(result)); });
}

} // namespace

QxGeNurbSurface* QxGeNurbSurface::convertFrom(const QxGeSurface* source, const QxGeTolerance& tol,
                                              bool sameParametrization)
{
  return source ? recordedConversion(*source, nullptr, tol, sameParametrization) : nullptr;
}

QxGeNurbSurface* QxGeNurbSurface::convertFrom(const QxGeSurface* source, const QxGeUvBox& range,
                                              const QxGeTolerance& tol, bool sameParametrization)
{
  return source ? recordedConversion(*source, &range, tol, sameParametrization) : nullptr;
}
