#include "geometry/QxGeReplayOperators.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeSurfaceReplay.h"

namespace {

constexpr int kCurveSamples = 100;

// A curve as its kind, interval and sample points.
void writeOperand(QxReplayJsonWriter& json, const char* name, const QxGeReplayOperand& operand)
{
  json.beginObject(name);
  if (operand.kind == QxGeReplayOperand::kCurve3d) {
    const auto& curve = *static_cast<const QxGeCurve3d*>(operand.entity);
    json.writeString("type", QxString(qxGeEntityKindName(curve.type())));
    QxGeInterval interval;
    curve.getInterval(interval);
    json.writeInterval("interval", interval);
    QxGePoint3dArray points;
    curve.getSamplePoints(kCurveSamples, points);
    json.beginArray("points");
    for (const QxGePoint3d& p : points)
      json.writePoint3d(nullptr, p);
    json.endArray();
  } else {
    json.writeInt("kind", operand.kind);
  }
  json.endObject();
}

} // namespace

QxGeReplayClosestPointTo::QxGeReplayClosestPointTo(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                                   const QxGeVector3d* direction, const QxGeTolerance& tol)
    : hasDirection_(direction != nullptr), direction_(direction ? *direction : QxGeVector3d{}), tol_(tol)
{
  curve_.set(QxGeReplayOperand::kCurve3d, &curve, false);
  other_.set(QxGeReplayOperand::kCurve3d, &other, false);
}

QxGeReplayClosestPointTo::QxGeReplayClosestPointTo(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                                   const QxGeVector3d* direction, const QxGeTolerance& tol)
    : point_(point), hasDirection_(direction != nullptr), direction_(direction ? *direction : QxGeVector3d{}),
      tol_(tol)
{
  curve_.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplayClosestPointTo::writeInput(QxReplayJsonWriter& json) const
{
  writeOperand(json, "curve", curve_);
  if (other_.kind != QxGeReplayOperand::kNone)
    writeOperand(json, "curve2", other_);
  else
    json.writePoint3d("point", point_);
  if (hasDirection_)
    json.writeVector3d("direction", direction_);
  qxGeReplayWriteTolerance(json, tol_);
}

void QxGeReplayClosestPointTo::writeOutput(QxReplayJsonWriter& json) const
{
  if (pointCount_ > 0)
    json.writePoint3d("point", results_[0]);
  if (pointCount_ > 1)
    json.writePoint3d("point2", results_[1]);
  if (paramCount_ > 0)
    json.writeReal("param", params_[0]);
  if (paramCount_ > 1)
    json.writeReal("param2", params_[1]);
}

void QxGeReplayClosestPointTo::setResult(const QxGePoint3d& point)
{
  results_[0] = point;
  pointCount_ = 1;
}

void QxGeReplayClosestPointTo::setResult(const QxGePoint3d& point, const QxGePoint3d& otherPoint)
{
  results_[0] = point;
  results_[1] = otherPoint;
  pointCount_ = 2;
}

void QxGeReplayClosestPointTo::setParams(double param)
{
  params_[0] = param;
  paramCount_ = 1;
}

void QxGeReplayClosestPointTo::setParams(double param, double otherParam)
{
  params_[0] = param;
  params_[1] = otherParam;
  paramCount_ = 2;
}

QxGeReplayFindBoundingBox::QxGeReplayFindBoundingBox(const QxGeCurve3d& curve, const QxGeInterval& range,
                                                     bool oriented)
    : range_(range), oriented_(oriented)
{
  curve_.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplayFindBoundingBox::writeInput(QxReplayJsonWriter& json) const
{
  writeOperand(json, "curve", curve_);
  json.writeInterval("range", range_);
  json.writeBool("oriented", oriented_);
}

void QxGeReplayFindBoundingBox::writeOutput(QxReplayJsonWriter& json) const
{
  if (!done_)
    return;
  json.beginObject("block");
  if (!isBox_)
    json.writeBool("box", false);
  json.writePoint3d("base", base_);
  json.writeVector3d("side1", sides_[0]);
  json.writeVector3d("side2", sides_[1]);
  json.writeVector3d("side3", sides_[2]);
  json.endObject();
}

void QxGeReplayFindBoundingBox::setBlock(bool isBox, const QxGePoint3d& base, const QxGeVector3d& side1,
                                         const QxGeVector3d& side2, const QxGeVector3d& side3)
{
  done_ = true;
  isBox_ = isBox;
  base_ = base;
  sides_[0] = side1;
  sides_[1] = side2;
  sides_[2] = side3;
}

QxGeReplayProjectPoint::QxGeReplayProjectPoint(const QxGeCurve3d& curve, const QxGePoint3d& point, double pointTol,
                                               bool handleAnalytic)
    : point_(point), pointTol_(pointTol), handleAnalytic_(handleAnalytic)
{
  curve_.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplayProjectPoint::writeInput(QxReplayJsonWriter& json) const
{
  writeOperand(json, "curve", curve_);
  json.beginArray("points");
  json.writePoint3d(nullptr, point_);
  json.endArray();
  json.writeReal("tolerance", pointTol_);
  json.writeBool("handleAnalytic", handleAnalytic_);
}

void QxGeReplayProjectPoint::writeOutput(QxReplayJsonWriter& json) const
{
  json.writeBool("executed", executed_);
  if (!executed_)
    return;
  json.writePoint2d("param", param_);
  json.writeInt("coords", coords_);
}

void QxGeReplayProjectPoint::setParam(const QxGePoint2d& param, int coords)
{
  executed_ = true;
  param_ = param;
  coords_ = coords;
}
