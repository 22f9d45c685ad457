#include "dwg/core/QxDbGeCurveFiling.h"

#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"

#include <cmath>
#include <cstdint>

namespace {

// Files from version 31 on carry one more double after the arc angles.
constexpr int kLastVersionWithoutExtra = 29;
constexpr double kExtraTolerance = 1e-10;

bool hasExtra(const QxDbFiler* filer) { return filer->dwgVersion() > kLastVersionWithoutExtra; }
bool extraIsZero(double value) { return std::fabs(value) <= kExtraTolerance; }

// The reading side of both forms, so each curve's rules are written once.
struct DwgSource {
  QxDbDwgFiler* filer;
  bool point(QxGePoint3d& value) { value = filer->readPoint3d(); return true; }
  bool vector(QxGeVector3d& value) { value = filer->readVector3d(); return true; }
  bool real(double& value) { value = filer->readDouble(); return true; }
  bool flag(bool& value) { value = filer->readBool(); return true; }
  bool count(std::int32_t& value) { value = filer->readInt32(); return true; }
  // The extra double of newer files.
  bool extra() { return extraIsZero(filer->readDouble()); }
  int version() const { return filer->dwgVersion(); }
};

struct DxfSource {
  QxDbDxfFiler* filer;
  bool at(int code) { return filer->nextItem() == code; }
  bool point(QxGePoint3d& value) { if (!at(10)) return false; value = filer->readPoint3d(); return true; }
  bool vector(QxGeVector3d& value) { if (!at(10)) return false; value = filer->readVector3d(); return true; }
  bool real(double& value) { if (!at(40)) return false; value = filer->readDouble(); return true; }
  bool flag(bool& value) { if (!at(70)) return false; value = filer->readInt16() != 0; return true; }
  bool count(std::int32_t& value) { if (!at(90)) return false; value = filer->readInt32(); return true; }
  bool extra() { double value = 0; return real(value) && extraIsZero(value); }
  int version() const { return filer->dwgVersion(); }
};

template <class Source>
int readCircArc(Source& in, QxGeCircArc3d& curve)
{
  QxGePoint3d center;
  QxGeVector3d normal, reference;
  double radius = 0, start = 0, end = 0;
  if (!in.point(center) || !in.vector(normal) || !in.vector(reference) || !in.real(radius) || !in.real(start) ||
      !in.real(end))
    return 1;
  if (!(radius > 0))
    return 1;
  if (in.version() > kLastVersionWithoutExtra && !in.extra())
    return 1;
  curve.set(center, normal, reference, radius, start, end);
  return 0;
}

template <class Source>
bool readEllipFields(Source& in, QxGePoint3d& center, QxGeVector3d& major, QxGeVector3d& minor, double (&values)[4])
{
  return in.point(center) && in.vector(major) && in.vector(minor) && in.real(values[0]) && in.real(values[1]) &&
         in.real(values[2]) && in.real(values[3]) && values[0] > 0 && values[1] > 0;
}

template <class Source>
int readNurbs(Source& in, QxGeNurbCurve3d& curve)
{
  bool evaluationMode = false, reserved = false;
  std::int32_t degree = 0;
  double tolerance = 0;
  if (!in.flag(evaluationMode) || !in.flag(reserved) || reserved || !in.count(degree) || !in.real(tolerance))
    return 1;
  // Each array: count, count again (not smaller), grow length.
  auto readCounts = [&](std::int32_t& count, std::int32_t& grow) {
    std::int32_t again = 0;
    return in.count(count) && in.count(again) && in.count(grow) && again >= count && count >= 0 &&
           count <= kQxMaxFiledNurbsCount;
  };
  std::int32_t knotCount = 0, growLength = 0;
  if (!readCounts(knotCount, growLength) || growLength < 0)
    return 1;
  QxGeDoubleArray knots;
  for (std::int32_t k = 0; k < knotCount; ++k) {
    double knot = 0;
    if (!in.real(knot))
      return 1;
    knots.append(knot);
  }
  std::int32_t weightCount = 0, grow = 0;
  if (!readCounts(weightCount, grow) || grow != growLength)
    return 1;
  QxGeDoubleArray weights;
  for (std::int32_t k = 0; k < weightCount; ++k) {
    double weight = 0;
    if (!in.real(weight))
      return 1;
    weights.append(weight);
  }
  std::int32_t pointCount = 0;
  if (!readCounts(pointCount, grow) || grow != growLength)
    return 1;
  QxGePoint3dArray points;
  for (std::int32_t k = 0; k < pointCount; ++k) {
    QxGePoint3d point;
    if (!in.point(point))
      return 1;
    points.append(point);
  }
  // A curve the geometry cannot hold is refused rather than handed on:
  // degree at least 1, degree + 1 knots more than control points, and a
  // weight for each control point when there are weights.
  if (degree < 1 || pointCount <= degree || knotCount != pointCount + degree + 1 ||
      (weightCount != 0 && weightCount != pointCount))
    return 1;
  QxGeKnotVector knotVector(knots, tolerance);
  if (growLength > 0)
    knotVector.setGrowLength(growLength);
  curve.set(degree, knotVector, points, weights, false);
  curve.setEvalMode(evaluationMode);
  return 0;
}

constexpr std::int32_t kFiledGrowLength = 8;

} // namespace

// ---- DWG ----

int curveDwgIn(QxDbDwgFiler* filer, QxGeCircArc3d& curve)
{
  DwgSource in{filer};
  return readCircArc(in, curve);
}

int curveDwgIn(QxDbDwgFiler* filer, QxGeEllipArc3d& curve)
{
  DwgSource in{filer};
  QxGePoint3d center;
  QxGeVector3d major, minor;
  double values[4] = {};
  if (!readEllipFields(in, center, major, minor, values))
    return 1;
  if (hasExtra(filer) && !in.extra())
    return 1;
  curve.set(center, major, minor, values[0], values[1], values[2], values[3]);
  return 0;
}

int curveDwgIn(QxDbDwgFiler* filer, QxGeLine3d& curve)
{
  const QxGePoint3d point = filer->readPoint3d();
  const QxGeVector3d direction = filer->readVector3d();
  curve.set(point, direction);
  return 0;
}

int curveDwgIn(QxDbDwgFiler* filer, QxGeLineSeg3d& curve)
{
  const QxGePoint3d start = filer->readPoint3d();
  const QxGeVector3d span = filer->readVector3d();
  curve.set(start, span);
  return 0;
}

int curveDwgIn(QxDbDwgFiler* filer, QxGeNurbCurve3d& curve)
{
  DwgSource in{filer};
  return readNurbs(in, curve);
}

void curveDwgOut(QxDbDwgFiler* filer, const QxGeCircArc3d& curve)
{
  filer->writePoint3d(curve.center());
  filer->writeVector3d(curve.normal());
  filer->writeVector3d(curve.refVec());
  filer->writeDouble(curve.radius());
  filer->writeDouble(curve.startAng());
  filer->writeDouble(curve.endAng());
  if (hasExtra(filer))
    filer->writeDouble(0.0);
}

void curveDwgOut(QxDbDwgFiler* filer, const QxGeEllipArc3d& curve)
{
  filer->writePoint3d(curve.center());
  filer->writeVector3d(curve.majorAxis());
  filer->writeVector3d(curve.minorAxis());
  filer->writeDouble(curve.majorRadius());
  filer->writeDouble(curve.minorRadius());
  filer->writeDouble(curve.startAng());
  filer->writeDouble(curve.endAng());
  if (hasExtra(filer))
    filer->writeDouble(0.0);
}

void curveDwgOut(QxDbDwgFiler* filer, const QxGeLine3d& curve)
{
  filer->writePoint3d(curve.pointOnLine());
  filer->writeVector3d(curve.direction());
}

void curveDwgOut(QxDbDwgFiler* filer, const QxGeLineSeg3d& curve)
{
  filer->writePoint3d(curve.startPoint());
  filer->writeVector3d(curve.endPoint() - curve.startPoint());
}

void curveDwgOut(QxDbDwgFiler* filer, const QxGeNurbCurve3d& curve)
{
  int degree = 0;
  bool rational = false, periodic = false;
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  filer->writeBool(curve.evalMode());
  filer->writeBool(false);
  filer->writeInt32(degree);
  filer->writeDouble(knots.tolerance());
  auto counts = [&](int count) {
    filer->writeInt32(count);
    filer->writeInt32(count);
    filer->writeInt32(kFiledGrowLength);
  };
  counts(knots.length());
  for (int k = 0; k < knots.length(); ++k)
    filer->writeDouble(knots[k]);
  counts(int(weights.length()));
  for (std::uint32_t k = 0; k < weights.length(); ++k)
    filer->writeDouble(weights[k]);
  counts(int(points.length()));
  for (std::uint32_t k = 0; k < points.length(); ++k)
    filer->writePoint3d(points[k]);
}

// ---- DXF ----

int curveDxfIn(QxDbDxfFiler* filer, QxGeCircArc3d& curve)
{
  DxfSource in{filer};
  return readCircArc(in, curve);
}

int curveDxfIn(QxDbDxfFiler* filer, QxGeEllipArc3d& curve)
{
  DxfSource in{filer};
  QxGePoint3d center;
  QxGeVector3d major, minor;
  double values[4] = {};
  if (!readEllipFields(in, center, major, minor, values))
    return 1;
  if (hasExtra(filer)) {
    // Either the extra double or the caller's next group, a 290 flag.
    const int code = filer->nextItem();
    if (code == 290)
      filer->pushBackItem();
    else if (code != 40 || !extraIsZero(filer->readDouble()))
      return 1;
  }
  curve.set(center, major, minor, values[0], values[1], values[2], values[3]);
  return 0;
}

int curveDxfIn(QxDbDxfFiler* filer, QxGeLine3d& curve)
{
  DxfSource in{filer};
  QxGePoint3d point;
  QxGeVector3d direction;
  if (!in.point(point) || !in.vector(direction))
    return 1;
  curve.set(point, direction);
  return 0;
}

int curveDxfIn(QxDbDxfFiler* filer, QxGeLineSeg3d& curve)
{
  DxfSource in{filer};
  QxGePoint3d start;
  QxGeVector3d span;
  if (!in.point(start) || !in.vector(span))
    return 1;
  curve.set(start, span);
  return 0;
}

int curveDxfIn(QxDbDxfFiler* filer, QxGeNurbCurve3d& curve)
{
  DxfSource in{filer};
  return readNurbs(in, curve);
}

void curveDxfOut(QxDbDxfFiler* filer, const QxGeCircArc3d& curve)
{
  filer->writePoint3d(10, curve.center());
  filer->writeVector3d(10, curve.normal());
  filer->writeVector3d(10, curve.refVec());
  filer->writeDouble(40, curve.radius());
  filer->writeDouble(40, curve.startAng());
  filer->writeDouble(40, curve.endAng());
  if (hasExtra(filer))
    filer->writeDouble(40, 0.0);
}

void curveDxfOut(QxDbDxfFiler* filer, const QxGeEllipArc3d& curve)
{
  filer->writePoint3d(10, curve.center());
  filer->writeVector3d(10, curve.majorAxis());
  filer->writeVector3d(10, curve.minorAxis());
  filer->writeDouble(40, curve.majorRadius());
  filer->writeDouble(40, curve.minorRadius());
  filer->writeDouble(40, curve.startAng());
  filer->writeDouble(40, curve.endAng());
  if (hasExtra(filer))
    filer->writeDouble(40, 0.0);
}

void curveDxfOut(QxDbDxfFiler* filer, const QxGeLine3d& curve)
{
  filer->writePoint3d(10, curve.pointOnLine());
  filer->writeVector3d(10, curve.direction());
}

void curveDxfOut(QxDbDxfFiler* filer, const QxGeLineSeg3d& curve)
{
  filer->writePoint3d(10, curve.startPoint());
  filer->writeVector3d(10, curve.endPoint() - curve.startPoint());
}

void curveDxfOut(QxDbDxfFiler* filer, const QxGeNurbCurve3d& curve)
{
  int degree = 0;
  bool rational = false, periodic = false;
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  filer->writeInt16(70, curve.evalMode() ? 1 : 0);
  filer->writeInt16(70, 0);
  filer->writeInt32(90, degree);
  filer->writeDouble(40, knots.tolerance());
  auto counts = [&](int count) {
    filer->writeInt32(90, count);
    filer->writeInt32(90, count);
    filer->writeInt32(90, kFiledGrowLength);
  };
  counts(knots.length());
  for (int k = 0; k < knots.length(); ++k)
    filer->writeDouble(40, knots[k]);
  counts(int(weights.length()));
  for (std::uint32_t k = 0; k < weights.length(); ++k)
    filer->writeDouble(40, weights[k]);
  counts(int(points.length()));
  for (std::uint32_t k = 0; k < points.length(); ++k)
    filer->writePoint3d(10, points[k]);
}
