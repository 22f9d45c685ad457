#include "dwg/core/QxDbGeCurveFiling.h"

#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCompositeCurve3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Files from version 31 on carry one more double after the arc angles.
constexpr int kLastVersionWithoutExtra = 29;
constexpr double kExtraTolerance = 1e-10;

bool hasExtra(const QxDbFiler* filer) { return filer->dwgVersion() > kLastVersionWithoutExtra; }
bool extraIsZero(double value) { return std::fabs(value) <= kExtraTolerance; }

// The reading side of both forms, so each curve's rules are written once.
// Sources and sinks are passed by value: they only point at the filer.
struct DwgSource {
  QxDbDwgFiler* filer;
  bool point(QxGePoint3d& value) { value = filer->readPoint3d(); return true; }
  bool vector(QxGeVector3d& value) { value = filer->readVector3d(); return true; }
  bool real(double& value) { value = filer->readDouble(); return true; }
  bool flag(bool& value) { value = filer->readBool(); return true; }
  bool count(std::int32_t& value) { value = filer->readInt32(); return true; }
  // The extra double of newer files.
  bool extra() { return extraIsZero(filer->readDouble()); }
  bool ellipseExtra() { return extra(); }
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
  // Either the extra double or the caller's next group, a 290 flag.
  bool ellipseExtra()
  {
    const int code = filer->nextItem();
    if (code == 290) {
      filer->pushBackItem();
      return true;
    }
    return code == 40 && extraIsZero(filer->readDouble());
  }
};

// The writing side of both forms.
struct DwgSink {
  QxDbDwgFiler* filer;
  void point(const QxGePoint3d& value) { filer->writePoint3d(value); }
  void vector(const QxGeVector3d& value) { filer->writeVector3d(value); }
  void real(double value) { filer->writeDouble(value); }
  void flag(bool value) { filer->writeBool(value); }
  void count(std::int32_t value) { filer->writeInt32(value); }
};

struct DxfSink {
  QxDbDxfFiler* filer;
  void point(const QxGePoint3d& value) { filer->writePoint3d(10, value); }
  void vector(const QxGeVector3d& value) { filer->writeVector3d(10, value); }
  void real(double value) { filer->writeDouble(40, value); }
  void flag(bool value) { filer->writeInt16(70, value ? 1 : 0); }
  void count(std::int32_t value) { filer->writeInt32(90, value); }
};

template <class Source>
int readCurve(Source in, QxGeCircArc3d& curve)
{
  QxGePoint3d center;
  QxGeVector3d normal, reference;
  double radius = 0, start = 0, end = 0;
  if (!in.point(center) || !in.vector(normal) || !in.vector(reference) || !in.real(radius) || !in.real(start) ||
      !in.real(end))
    return 1;
  if (!(radius > 0))
    return 1;
  if (hasExtra(in.filer) && !in.extra())
    return 1;
  curve.set(center, normal, reference, radius, start, end);
  return 0;
}

template <class Source>
int readCurve(Source in, QxGeEllipArc3d& curve)
{
  QxGePoint3d center;
  QxGeVector3d major, minor;
  double majorRadius = 0, minorRadius = 0, start = 0, end = 0;
  if (!in.point(center) || !in.vector(major) || !in.vector(minor) || !in.real(majorRadius) ||
      !in.real(minorRadius) || !in.real(start) || !in.real(end))
    return 1;
  if (!(majorRadius > 0) || !(minorRadius > 0))
    return 1;
  if (hasExtra(in.filer) && !in.ellipseExtra())
    return 1;
  curve.set(center, major, minor, majorRadius, minorRadius, start, end);
  return 0;
}

template <class Source>
int readCurve(Source in, QxGeLine3d& curve)
{
  QxGePoint3d point;
  QxGeVector3d direction;
  if (!in.point(point) || !in.vector(direction))
    return 1;
  curve.set(point, direction);
  return 0;
}

template <class Source>
int readCurve(Source in, QxGeLineSeg3d& curve)
{
  QxGePoint3d start;
  QxGeVector3d span;
  if (!in.point(start) || !in.vector(span))
    return 1;
  curve.set(start, span);
  return 0;
}

template <class Source>
int readCurve(Source in, QxGeNurbCurve3d& curve)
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
  // Arrays grow as values arrive: nothing is reserved from a filed count.
  auto readReals = [&](std::int32_t count, QxGeDoubleArray& values) {
    for (std::int32_t k = 0; k < count; ++k) {
      double value = 0;
      if (!in.real(value))
        return false;
      values.append(value);
    }
    return true;
  };
  QxGeDoubleArray knots;
  if (!readReals(knotCount, knots))
    return 1;
  std::int32_t weightCount = 0, grow = 0;
  QxGeDoubleArray weights;
  if (!readCounts(weightCount, grow) || grow != growLength || !readReals(weightCount, weights))
    return 1;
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

// One member of a composite curve: its kind, then its fields.
template <class Source, class Member>
bool readMember(Source in, QxGeCurve3dSharedArray& members)
{
  auto member = std::make_unique<Member>();
  if (readCurve(in, *member) != 0)
    return false;
  members.append(QxSharedPtr<QxGeCurve3d>(member.release()));
  return true;
}

template <class Source>
int readCurve(Source in, QxGeCompositeCurve3d& curve)
{
  std::int32_t count = 0;
  if (!in.count(count) || count < 1 || count > kQxMaxFiledCompositeCount)
    return 1;
  // Members are kept as they arrive: nothing is reserved from the count.
  QxGeCurve3dSharedArray members;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t kind = 0;
    if (!in.count(kind))
      return 1;
    bool read = false;
    if (kind == kCircArc3d)
      read = readMember<Source, QxGeCircArc3d>(in, members);
    else if (kind == kLineSeg3d)
      read = readMember<Source, QxGeLineSeg3d>(in, members);
    if (!read)
      return 1;
  }
  curve.setCurveList(members);
  return 0;
}

constexpr std::int32_t kFiledGrowLength = 8;

template <class Sink>
void writeCurve(Sink out, const QxGeCircArc3d& curve)
{
  out.point(curve.center());
  out.vector(curve.normal());
  out.vector(curve.refVec());
  out.real(curve.radius());
  out.real(curve.startAng());
  out.real(curve.endAng());
  if (hasExtra(out.filer))
    out.real(0.0);
}

template <class Sink>
void writeCurve(Sink out, const QxGeEllipArc3d& curve)
{
  out.point(curve.center());
  out.vector(curve.majorAxis());
  out.vector(curve.minorAxis());
  out.real(curve.majorRadius());
  out.real(curve.minorRadius());
  out.real(curve.startAng());
  out.real(curve.endAng());
  if (hasExtra(out.filer))
    out.real(0.0);
}

template <class Sink>
void writeCurve(Sink out, const QxGeLine3d& curve)
{
  out.point(curve.pointOnLine());
  out.vector(curve.direction());
}

template <class Sink>
void writeCurve(Sink out, const QxGeLineSeg3d& curve)
{
  out.point(curve.startPoint());
  out.vector(curve.endPoint() - curve.startPoint());
}

template <class Sink>
void writeCurve(Sink out, const QxGeNurbCurve3d& curve)
{
  int degree = 0;
  bool rational = false, periodic = false;
  QxGeKnotVector knots;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  out.flag(curve.evalMode());
  out.flag(false);
  out.count(degree);
  out.real(knots.tolerance());
  auto counts = [&](int count) {
    out.count(count);
    out.count(count);
    out.count(kFiledGrowLength);
  };
  counts(knots.length());
  for (int k = 0; k < knots.length(); ++k)
    out.real(knots[k]);
  counts(int(weights.length()));
  for (std::uint32_t k = 0; k < weights.length(); ++k)
    out.real(weights[k]);
  counts(int(points.length()));
  for (std::uint32_t k = 0; k < points.length(); ++k)
    out.point(points[k]);
}

template <class Sink>
void writeCurve(Sink out, const QxGeCompositeCurve3d& curve)
{
  const QxGeCurve3dSharedArray& members = curve.curveList();
  out.count(std::int32_t(members.length()));
  for (const QxSharedPtr<QxGeCurve3d>& member : members) {
    const int kind = member->type();
    out.count(kind);
    // A handle of the member's own class, holding a copy of it.
    if (kind == kCircArc3d) {
      QxGeCircArc3d arc;
      static_cast<QxGeCurve3d&>(arc) = *member;
      writeCurve(out, arc);
    } else if (kind == kLineSeg3d) {
      QxGeLineSeg3d segment;
      static_cast<QxGeCurve3d&>(segment) = *member;
      writeCurve(out, segment);
    }
  }
}

} // namespace

int curveDwgIn(QxDbDwgFiler* filer, QxGeCircArc3d& curve) { return readCurve(DwgSource{filer}, curve); }
int curveDwgIn(QxDbDwgFiler* filer, QxGeEllipArc3d& curve) { return readCurve(DwgSource{filer}, curve); }
int curveDwgIn(QxDbDwgFiler* filer, QxGeLine3d& curve) { return readCurve(DwgSource{filer}, curve); }
int curveDwgIn(QxDbDwgFiler* filer, QxGeLineSeg3d& curve) { return readCurve(DwgSource{filer}, curve); }
int curveDwgIn(QxDbDwgFiler* filer, QxGeNurbCurve3d& curve) { return readCurve(DwgSource{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeCircArc3d& curve) { writeCurve(DwgSink{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeEllipArc3d& curve) { writeCurve(DwgSink{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeLine3d& curve) { writeCurve(DwgSink{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeLineSeg3d& curve) { writeCurve(DwgSink{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeNurbCurve3d& curve) { writeCurve(DwgSink{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeCircArc3d& curve) { return readCurve(DxfSource{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeEllipArc3d& curve) { return readCurve(DxfSource{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeLine3d& curve) { return readCurve(DxfSource{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeLineSeg3d& curve) { return readCurve(DxfSource{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeNurbCurve3d& curve) { return readCurve(DxfSource{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeCircArc3d& curve) { writeCurve(DxfSink{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeEllipArc3d& curve) { writeCurve(DxfSink{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeLine3d& curve) { writeCurve(DxfSink{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeLineSeg3d& curve) { writeCurve(DxfSink{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeNurbCurve3d& curve) { writeCurve(DxfSink{filer}, curve); }
int curveDwgIn(QxDbDwgFiler* filer, QxGeCompositeCurve3d& curve) { return readCurve(DwgSource{filer}, curve); }
void curveDwgOut(QxDbDwgFiler* filer, const QxGeCompositeCurve3d& curve) { writeCurve(DwgSink{filer}, curve); }
int curveDxfIn(QxDbDxfFiler* filer, QxGeCompositeCurve3d& curve) { return readCurve(DxfSource{filer}, curve); }
void curveDxfOut(QxDbDxfFiler* filer, const QxGeCompositeCurve3d& curve) { writeCurve(DxfSink{filer}, curve); }
