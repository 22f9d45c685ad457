#include "geometry/QxGeReplayOpJoin.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeSurface.h"
#include "runtime/core/QxError.h"

#include <memory>
#include <vector>

namespace {

constexpr QxJsonName kSides[] = {{QxGeReplayJoinWith::kLowerU, "kLowerU"},
                                 {QxGeReplayJoinWith::kUpperU, "kUpperU"},
                                 {QxGeReplayJoinWith::kLowerV, "kLowerV"},
                                 {QxGeReplayJoinWith::kUpperV, "kUpperV"}};
constexpr int kCurveSamples = 20;
constexpr int kGridSamples = 20;

// nu by nv points over the surface's parameter box, none when it is not
// bounded; the steps accumulate, so rounding decides whether the upper
// bounds are reached. A direction of no width is sampled once (stepping by
// nothing would never end).
void appendGrid(const QxGeSurface& surface, int nu, int nv, std::vector<QxGePoint3d>& points)
{
  QxGeUvBox box;
  surface.getEnvelope(box);
  if (!box.isBounded())
    return;
  points.reserve(points.size() + static_cast<std::size_t>(nu * nv));
  const double u0 = box.u.lowerBound(), u1 = box.u.upperBound();
  const double v0 = box.v.lowerBound(), v1 = box.v.upperBound();
  const double du = (u1 - u0) / (nu - 1);
  const double dv = (v1 - v0) / (nv - 1);
  for (double u = u0; u <= u1; u = du > 0.0 ? u + du : u1 + 1.0)
    for (double v = v0; v <= v1; v = dv > 0.0 ? v + dv : v1 + 1.0)
      points.push_back(surface.evalPoint(QxGePoint2d{u, v}));
}

// The samples of a referenced geometry and the test of a point on it, in
// the dimension of the reference (2D points are kept at z = 0).
std::vector<QxGePoint3d> samples(const QxGeReplayEntityRef& ref)
{
  std::vector<QxGePoint3d> points;
  if (const QxGeCurve2d* curve = ref.curve2d()) {
    QxGePoint2dArray found;
    curve->getSamplePoints(kCurveSamples, found);
    for (const QxGePoint2d& p : found)
      points.push_back({p.x, p.y, 0.0});
  } else if (const QxGeCurve3d* curve = ref.curve3d()) {
    QxGePoint3dArray found;
    curve->getSamplePoints(kCurveSamples, found);
    points.assign(found.begin(), found.end());
  } else if (const QxGeSurface* surface = ref.surface()) {
    appendGrid(*surface, kGridSamples, kGridSamples, points);
  }
  return points;
}

bool isOn(const QxGeReplayEntityRef& ref, const QxGePoint3d& point, const QxGeTolerance& tol)
{
  if (const QxGeCurve2d* curve = ref.curve2d())
    return curve->isOn(QxGePoint2d{point.x, point.y}, tol);
  if (const QxGeCurve3d* curve = ref.curve3d())
    return curve->isOn(point, tol);
  if (const QxGeSurface* surface = ref.surface()) {
    QxGePoint2d param;
    return surface->isOn(point, param, tol);
  }
  return false;
}

template <class Handle>
const Handle& as(const QxGeReplayEntityRef& ref)
{
  return *static_cast<const Handle*>(ref.entity);
}

// A copy of `first` joined with `second` through the class's own join.
template <class Handle>
const QxGeCurve3d* joinCopy(const QxGeReplayEntityRef& first, const QxGeReplayEntityRef& second)
{
  auto* copy = new Handle(as<Handle>(first));
  try {
    copy->joinWith(as<Handle>(second), qxGeDefaultTol);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

} // namespace

void qxGeReplayJoinNurbCurves(QxGeNurbCurve2d& curve, const QxGeNurbCurve2d& other)
{
  const std::unique_ptr<QxGeNurbCurve3d> lifted(qxGeReplayLiftedNurbCurve(curve));
  const std::unique_ptr<QxGeNurbCurve3d> otherLifted(qxGeReplayLiftedNurbCurve(other));
  lifted->joinWith(*otherLifted, qxGeDefaultTol);
  const std::unique_ptr<QxGeNurbCurve2d> joined(qxGeReplayFlatNurbCurve(*lifted));
  curve = *joined;
}

QxGeReplayJoinWith* QxGeReplayJoinWith::create(const QxGeCurve2d& first, const QxGeCurve2d& second,
                                               const QxGeTolerance& tol)
{
  auto* op = new QxGeReplayJoinWith();
  op->first.set(QxGeReplayOperand::kCurve2d, qxGeHandleCopy(first), true);
  op->second.set(QxGeReplayOperand::kCurve2d, &second, false);
  op->tolerance = tol;
  return op;
}

QxGeReplayJoinWith* QxGeReplayJoinWith::create(const QxGeCurve3d& first, const QxGeCurve3d& second,
                                               const QxGeTolerance& tol)
{
  auto* op = new QxGeReplayJoinWith();
  op->first.set(QxGeReplayOperand::kCurve3d, qxGeHandleCopy(first), true);
  op->second.set(QxGeReplayOperand::kCurve3d, &second, false);
  op->tolerance = tol;
  return op;
}

QxGeReplayJoinWith* QxGeReplayJoinWith::create(const QxGeSurface& first, const QxGeSurface& second, int firstSide,
                                               int secondSide, const QxGeTolerance& tol)
{
  auto* op = new QxGeReplayJoinWith();
  op->first.set(QxGeReplayOperand::kSurface, qxGeHandleCopy(first), true);
  op->second.set(QxGeReplayOperand::kSurface, &second, false);
  op->firstSide = firstSide;
  op->secondSide = secondSide;
  op->sidesSpecified = true;
  op->tolerance = tol;
  return op;
}

void QxGeReplayJoinWith::setJoined(const QxGeSurface& surface)
{
  joined.set(QxGeReplayOperand::kSurface, &surface, false);
}

void QxGeReplayJoinWith::setJoined(const QxGeCurve2d& curve)
{
  joined.set(QxGeReplayOperand::kCurve2d, &curve, false);
}

void QxGeReplayJoinWith::setJoined(const QxGeCurve3d& curve)
{
  joined.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplayJoinWith::writeInput(QxReplayJsonWriter& json) const
{
  first.write(json, "first");
  second.write(json, "second");
  if (sidesSpecified) {
    json.writeBool("sidesSpecified", true);
    qxJsonWriteEnum(json, "firstSide", firstSide, kSides, 4);
    qxJsonWriteEnum(json, "secondSide", secondSide, kSides, 4);
  }
  QxGeJson::writeTolerance(json, "tolerance", tolerance);
}

void QxGeReplayJoinWith::readInput(QxJsonReadCursor& json)
{
  first.read(json, "first");
  second.read(json, "second");
  sidesSpecified = json.readBoolOr("sidesSpecified", false);
  if (sidesSpecified) {
    firstSide = json.readEnum("firstSide", kSides, 4, 0);
    secondSide = json.readEnum("secondSide", kSides, 4, 0);
  }
  tolerance = QxGeJson::readTolerance(json, "tolerance");
}

void QxGeReplayJoinWith::writeOutput(QxReplayJsonWriter& json) const
{
  joined.write(json, "joined");
}

bool QxGeReplayJoinWith::run()
{
  if (first.kind == QxGeReplayOperand::kCurve3d) {
    if (!first.entity)
      throw QxError(eNotInitializedYet);
    const QxGeCurve3d* curve = first.curve3d();
    const QxGeCurve3d* other = second.curve3d();
    const int type = curve->type();
    if (!other || other->type() != type)
      throw QxError(eWrongObjectType);
    const QxGeCurve3d* result = nullptr;
    switch (type) {
    case kCircArc3d:
      result = joinCopy<QxGeCircArc3d>(first, second);
      break;
    case kEllipArc3d:
      result = joinCopy<QxGeEllipArc3d>(first, second);
      break;
    case kLineSeg3d:
      result = joinCopy<QxGeLineSeg3d>(first, second);
      break;
    case kNurbCurve3d:
      result = joinCopy<QxGeNurbCurve3d>(first, second);
      break;
    default:
      throw QxError(eWrongObjectType);
    }
    joined.set(QxGeReplayOperand::kCurve3d, result, true);
    return true;
  }
  if (first.kind == QxGeReplayOperand::kSurface) {
    const QxGeSurface* surface = first.surface();
    const QxGeSurface* other = second.surface();
    if (!surface || !other || !surface->isKindOf(kNurbSurface) || !other->isKindOf(kNurbSurface) || !sidesSpecified)
      throw QxError(eNotInitializedYet);
    auto result = std::make_unique<QxGeNurbSurface>(as<QxGeNurbSurface>(first));
    result->joinWith(as<QxGeNurbSurface>(second), firstSide, secondSide, tolerance);
    joined.set(QxGeReplayOperand::kSurface, result.release(), true);
    return true;
  }
  if (first.kind == QxGeReplayOperand::kCurve2d) {
    const QxGeCurve2d* curve = first.curve2d();
    const QxGeCurve2d* other = second.curve2d();
    if (!curve || !other || !curve->isKindOf(kNurbCurve2d) || !other->isKindOf(kNurbCurve2d))
      throw QxError(eNotInitializedYet);
    auto result = std::make_unique<QxGeNurbCurve2d>(as<QxGeNurbCurve2d>(first));
    qxGeReplayJoinNurbCurves(*result, as<QxGeNurbCurve2d>(second));
    joined.set(QxGeReplayOperand::kCurve2d, result.release(), true);
    return true;
  }
  throw QxError(eNotInitializedYet);
}

QxReplayVerdict QxGeReplayJoinWith::validate() const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  if (first.kind != QxGeReplayOperand::kNone && !first.entity)
    throw QxError(eNotInitializedYet);
  const auto typeOf = [](const QxGeReplayEntityRef& ref) {
    if (const QxGeCurve2d* curve = ref.curve2d())
      return curve->type();
    if (const QxGeCurve3d* curve = ref.curve3d())
      return curve->type();
    if (const QxGeSurface* surface = ref.surface())
      return surface->type();
    return -1;
  };
  if (!first.entity || !second.entity || !joined.entity || first.kind != second.kind || first.kind != joined.kind ||
      typeOf(first) != typeOf(second) || typeOf(first) != typeOf(joined)) {
    if (!first.entity)
      throw QxError(eNotInitializedYet);
    verdict.message = u"Geometry types mismatch";
    return verdict;
  }
  std::vector<QxGePoint3d> inputs = samples(first);
  const std::vector<QxGePoint3d> secondSamples = samples(second);
  inputs.insert(inputs.end(), secondSamples.begin(), secondSamples.end());
  int m = 0;
  for (const QxGePoint3d& p : inputs)
    if (!isOn(joined, p, tolerance))
      ++m;
  const std::vector<QxGePoint3d> outputs = samples(joined);
  int r = 0;
  for (const QxGePoint3d& p : outputs)
    if (!isOn(first, p, tolerance) && !isOn(second, p, tolerance))
      ++r;
  if (m > 0) {
    verdict.message.format(u"%d/%d points from the input objects do not lie on the resulting object.", m,
                           static_cast<int>(inputs.size()));
  } else if (r > 0) {
    verdict.message.format(u"%d/%d points from the resulting object do not lie on the input objects.", r,
                           static_cast<int>(outputs.size()));
  } else {
    verdict.ok = true;
  }
  return verdict;
}
