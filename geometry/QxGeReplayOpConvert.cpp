#include "geometry/QxGeReplayOpConvert.h"

#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeSurface.h"

#include <memory>

namespace {

template <class Input, class Domain>
QxGeReplayConvertToNurbs* newConversion(int kind, QxGeReplayOwned<Input> QxGeReplayConvertToNurbs::*slot,
                                        const Input& input, Domain QxGeReplayConvertToNurbs::*domainSlot,
                                        const Domain* domain, const QxGeTolerance& tol, bool sameParametrization)
{
  auto* op = new QxGeReplayConvertToNurbs();
  op->kind = kind;
  (op->*slot).set(&input, false);
  op->tolerance = QxGeTolerance{tol.equalPoint, tol.equalPoint};
  op->sameParametrization = sameParametrization;
  op->hasDomain = domain != nullptr;
  if (domain)
    op->*domainSlot = *domain;
  return op;
}

using Op = QxGeReplayConvertToNurbs;

} // namespace

Op::QxGeReplayConvertToNurbs() = default;
Op::~QxGeReplayConvertToNurbs() = default;

Op* Op::create(const QxGeCurve2d& curve, const QxGeInterval* range, const QxGeTolerance& tol, bool same)
{
  return newConversion(kCurve2d, &Op::curve2d, curve, &Op::interval, range, tol, same);
}

Op* Op::create(const QxGeCurve3d& curve, const QxGeInterval* range, const QxGeTolerance& tol, bool same)
{
  return newConversion(kCurve3d, &Op::curve3d, curve, &Op::interval, range, tol, same);
}

Op* Op::create(const QxGeSurface& source, const QxGeUvBox* box, const QxGeTolerance& tol, bool same)
{
  return newConversion(kSurface, &Op::surface, source, &Op::uvBox, box, tol, same);
}

void QxGeReplayConvertToNurbs::setOutput(const QxGeCurve2d* result)
{
  nurbCurve2d.set(result, false);
}

void QxGeReplayConvertToNurbs::setOutput(const QxGeCurve3d* result)
{
  nurbCurve3d.set(result, false);
}

void QxGeReplayConvertToNurbs::setOutput(const QxGeSurface* result)
{
  nurbSurface.set(result, false);
}

void QxGeReplayConvertToNurbs::writeInput(QxReplayJsonWriter& json) const
{
  if (kind == kCurve2d && curve2d.get()) {
    QxGeJson::writeCurve2d(json, "curve2d", *curve2d.get());
    if (hasDomain)
      json.writeInterval("interval", interval);
  } else if (kind == kCurve3d && curve3d.get()) {
    QxGeJson::writeCurve3d(json, "curve3d", *curve3d.get());
    if (hasDomain)
      json.writeInterval("interval", interval);
  } else if (kind == kSurface && surface.get()) {
    QxGeJson::writeSurface(json, "surface", *surface.get());
    if (hasDomain)
      QxGeJson::writeUvBox(json, "uvBox", uvBox);
  }
  QxGeJson::writeTolerance(json, "tolerance", tolerance);
  if (sameParametrization)
    json.writeBool("sameParametrization", true);
}

void QxGeReplayConvertToNurbs::readInput(QxJsonReadCursor& json)
{
  tolerance = QxGeJson::readTolerance(json, "tolerance");
  sameParametrization = json.readBoolOr("sameParametrization", false);
  if (json.has("curve2d")) {
    curve2d.set(QxGeJson::readCurve2d(json, "curve2d"), true);
    kind = kCurve2d;
  } else if (json.has("curve3d")) {
    curve3d.set(QxGeJson::readCurve3d(json, "curve3d"), true);
    kind = kCurve3d;
  } else if (json.has("surface")) {
    surface.set(QxGeJson::readSurface(json, "surface"), true);
    kind = kSurface;
  }
  if (json.has("interval")) {
    interval = QxGeJson::readInterval(json, "interval");
    hasDomain = true;
  } else if (json.has("uvBox")) {
    uvBox = QxGeJson::readUvBox(json, "uvBox");
    hasDomain = true;
  }
}

void QxGeReplayConvertToNurbs::writeOutput(QxReplayJsonWriter& json) const
{
  if (kind == kCurve2d && nurbCurve2d.get())
    QxGeJson::writeCurve2d(json, "nurbcurve2d", *nurbCurve2d.get());
  else if (kind == kCurve3d && nurbCurve3d.get())
    QxGeJson::writeCurve3d(json, "nurbcurve3d", *nurbCurve3d.get());
  else if (kind == kSurface && nurbSurface.get())
    QxGeJson::writeSurface(json, "nurbsurface", *nurbSurface.get());
}

void QxGeReplayConvertToNurbs::readOutput(QxJsonReadCursor& json)
{
  if (json.has("nurbcurve2d")) {
    nurbCurve2d.set(QxGeJson::readCurve2d(json, "nurbcurve2d"), true);
    kind = kCurve2d;
  } else if (json.has("nurbcurve3d")) {
    nurbCurve3d.set(QxGeJson::readCurve3d(json, "nurbcurve3d"), true);
    kind = kCurve3d;
  } else if (json.has("nurbsurface")) {
    nurbSurface.set(QxGeJson::readSurface(json, "nurbsurface"), true);
    kind = kSurface;
  }
}

bool QxGeReplayConvertToNurbs::run()
{
  const QxGeInterval* range = hasDomain ? &interval : nullptr;
  if (kind == kCurve2d && curve2d.get()) {
    const QxGeCurve2d& source = *curve2d.get();
    nurbCurve2d.set(range ? QxGeNurbCurve2d::convertFrom(source, *range, tolerance, sameParametrization)
                          : QxGeNurbCurve2d::convertFrom(source, tolerance, sameParametrization),
                    true);
    return true;
  }
  if (kind == kCurve3d && curve3d.get()) {
    const QxGeCurve3d& source = *curve3d.get();
    nurbCurve3d.set(range ? QxGeNurbCurve3d::convertFrom(source, *range, tolerance, sameParametrization)
                          : QxGeNurbCurve3d::convertFrom(source, tolerance, sameParametrization),
                    true);
    return true;
  }
  if (kind == kSurface && surface.get()) {
    const QxGeSurface* source = surface.get();
    nurbSurface.set(hasDomain ? QxGeNurbSurface::convertFrom(source, uvBox, tolerance, sameParametrization)
                              : QxGeNurbSurface::convertFrom(source, tolerance, sameParametrization),
                    true);
    return true;
  }
  return false;
}

QxReplayVerdict QxGeReplayConvertToNurbs::validate() const
{
  // The input is compared as restricted to the recorded range: a copy of a
  // curve takes the interval; a surface is compared within the box (NURBS
  // surfaces here keep the envelope of their knots and cannot take
  // another).
  QxReplayVerdict verdict = qxReplayResultOk();
  QxGeReplayOperand input;
  QxGeReplayOperand output;
  if (kind == kCurve2d && curve2d.get()) {
    auto* copy = qxGeHandleCopy(*curve2d.get());
    input.set(QxGeReplayOperand::kCurve2d, copy, true);
    if (hasDomain)
      copy->setInterval(interval);
    output.set(QxGeReplayOperand::kCurve2d, nurbCurve2d.get(), false);
  } else if (kind == kCurve3d && curve3d.get()) {
    auto* copy = qxGeHandleCopy(*curve3d.get());
    input.set(QxGeReplayOperand::kCurve3d, copy, true);
    if (hasDomain)
      copy->setInterval(interval);
    output.set(QxGeReplayOperand::kCurve3d, nurbCurve3d.get(), false);
  } else if (kind == kSurface) {
    input.set(QxGeReplayOperand::kSurface, surface.get(), false);
    output.set(QxGeReplayOperand::kSurface, nurbSurface.get(), false);
  }
  verdict.ok = qxGeReplayIsCoincident(input, output, 1e-9, tolerance, sameParametrization,
                                      kind == kSurface && hasDomain ? &uvBox : nullptr);
  if (!verdict.ok)
    verdict.message = u"Resulting geometry doesnt coincide with input one";
  return verdict;
}
