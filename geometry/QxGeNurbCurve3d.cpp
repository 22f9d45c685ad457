#include "geometry/QxGeNurbCurve3d.h"

#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeReplayOpFit.h"
#include "geometry/QxGeReplayOpJoin.h"
#include "geometry/QxGeReplayOpModify.h"
#include "runtime/core/QxError.h"

#include <memory>
#include <type_traits>

namespace {

constexpr int k3d = 3;

using Modification = QxGeReplayCurve2d3dModification;
using FitInfo = QxGeReplaySetFitInfo;

// What the record of an edit keeps after it: the flag result where the
// edit answers one, and the curve itself.
struct NoFlag {};

void storeResult(Modification& recorder, bool result)
{
  recorder.result = result;
}

void storeResult(FitInfo& recorder, bool result)
{
  recorder.result = result;
}

void storeResult(QxReplay::Operator&, NoFlag) {}

void storeCurve(Modification& recorder, const QxGeNurbCurve3d& curve)
{
  recorder.setResultObject(curve);
}

void storeCurve(FitInfo& recorder, const QxGeNurbCurve3d& curve)
{
  recorder.setObject(curve);
}

// Runs `call`, an edit of `curve`. When the operator `op` is recorded, its
// record holds a copy of the curve before the edit `name` with the
// arguments `fill` stores, and afterwards the curve itself and the edit's
// flag result where it has one. The result is the call's either way; an
// error of the call drops the record and passes on.
template <class Recorder, class Fill, class Call>
auto recordedEdit(const char16_t* op, QxGeNurbCurve3d& curve, const char* name, Fill fill, Call call)
{
  const auto make = [&] {
    std::unique_ptr<Recorder> recorder(Recorder::create(curve, name));
    fill(*recorder);
    return recorder.release();
  };
  const auto store = [&](Recorder& recorder, const auto& result) {
    storeResult(recorder, result);
    storeCurve(recorder, curve);
  };
  if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
    qxReplayRecorded<Recorder>(
        op, nullptr, make,
        [&] {
          call();
          return NoFlag{};
        },
        store);
  } else {
    return qxReplayRecorded<Recorder>(op, nullptr, make, call, store);
  }
}

// An edit of the definition, recorded as "curve2d3dmodification".
template <class Fill, class Call>
auto modification(QxGeNurbCurve3d& curve, const char* name, Fill fill, Call call)
{
  return recordedEdit<Modification>(u"curve2d3dmodification", curve, name, fill, call);
}

// An edit of the fit data, recorded as "setfitinfo".
template <class Fill, class Call>
auto fitEdit(QxGeNurbCurve3d& curve, const char* name, Fill fill, Call call)
{
  return recordedEdit<FitInfo>(u"setfitinfo", curve, name, fill, call);
}

std::vector<QxGePoint3d> pointVector(const QxGePoint3dArray& points)
{
  return std::vector<QxGePoint3d>(points.begin(), points.end());
}

// The arguments the replacements of the whole fit data share.
void storeFitData(FitInfo& r, const QxGePoint3dArray& points, const QxGeVector3d& startTangent,
                  const QxGeVector3d& endTangent, const QxGeTolerance& tol)
{
  r.points3d = pointVector(points);
  r.startTangent3d = startTangent;
  r.endTangent3d = endTangent;
  r.tolerance = tol;
}

} // namespace

QxGeNurbCurve3d::QxGeNurbCurve3d() : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d)) {}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGeNurbCurve3d& source)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(source.nurbImpl()))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                                 const QxGeDoubleArray& weights, bool isPeriodic)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, degree, knots, controlPoints, weights, isPeriodic))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                                 bool isPeriodic)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, degree, knots, controlPoints, isPeriodic))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(int degree, const QxGeKnotVector& knots, const QxGePoint3d* controlPoints,
                                 int numControlPoints, const double* weights, int numWeights, bool isPeriodic)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, degree, knots, controlPoints, numControlPoints, weights,
                                              numWeights, isPeriodic))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeTolerance& fitTolerance)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, fitPoints, fitTolerance))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                                 const QxGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                                 QxGe::QxGeKnotParameterization knotParam, const QxGeTolerance& fitTolerance)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, fitPoints, startTangent, endTangent, startTangentDefined,
                                              endTangentDefined, knotParam, fitTolerance))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& fitTangents,
                                 const QxGeTolerance& fitTolerance)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, fitPoints, fitTangents, fitTolerance))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(const QxGeEllipArc3d& arc, int numSegments)
    : QxGeSplineEnt3d(new QxGeNurbCurve3dImpl(k3d, arc, numSegments))
{
}

QxGeNurbCurve3d::QxGeNurbCurve3d(QxGeNurbCurve3dImpl* impl) : QxGeSplineEnt3d(impl) {}

QxGeNurbCurve3d& QxGeNurbCurve3d::operator=(const QxGeNurbCurve3d& source)
{
  if (type() == kNurbCurve3d && source.type() == kNurbCurve3d)
    nurbImpl() = source.nurbImpl();
  else
    QxGeCurve3d::operator=(source);
  return *this;
}

const QxGeNurbCurve3dImpl& QxGeNurbCurve3d::nurbImpl() const
{
  // The base's assignment may have left another kind of curve here.
  if (type() != kNurbCurve3d)
    throw QxError(eWrongObjectType);
  return static_cast<const QxGeNurbCurve3dImpl&>(*impl());
}

QxGeNurbCurve3dImpl& QxGeNurbCurve3d::nurbImpl()
{
  if (type() != kNurbCurve3d)
    throw QxError(eWrongObjectType);
  return static_cast<QxGeNurbCurve3dImpl&>(*impl());
}

const QxGeKnotVector& QxGeNurbCurve3d::knots() const { return nurbImpl().knots(); }
QxGePoint3d QxGeNurbCurve3d::controlPointAt(int index) const { return nurbImpl().controlPointAt(index); }
int QxGeNurbCurve3d::numWeights() const { return nurbImpl().numWeights(); }
double QxGeNurbCurve3d::weightAt(int index) const { return nurbImpl().weightAt(index); }
bool QxGeNurbCurve3d::hasFitData() const { return nurbImpl().hasFitData(); }
bool QxGeNurbCurve3d::evalMode() const { return nurbImpl().evalMode(); }
int QxGeNurbCurve3d::numFitPoints() const { return nurbImpl().numFitPoints(); }
bool QxGeNurbCurve3d::purgeFitData() { return nurbImpl().purgeFitData(); }

QxGeNurbCurve3d& QxGeNurbCurve3d::setControlPointAt(int index, const QxGePoint3d& point)
{
  nurbImpl().setControlPointAt(index, point);
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setWeightAt(int index, double weight)
{
  nurbImpl().setWeightAt(index, weight);
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setEvalMode(bool newEvalMode)
{
  modification(
      *this, "setEvalMode", [&](Modification& r) { r.evalMode = newEvalMode; },
      [&] { nurbImpl().setEvalMode(newEvalMode); });
  return *this;
}

bool QxGeNurbCurve3d::getParamsOfC1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol) const
{
  return nurbImpl().getParamsOfC1Discontinuity(params, tol);
}

bool QxGeNurbCurve3d::getParamsOfG1Discontinuity(QxGeDoubleArray& params, const QxGeTolerance& tol) const
{
  return nurbImpl().getParamsOfG1Discontinuity(params, tol);
}

void QxGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                                        QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights) const
{
  nurbImpl().getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}

QxGeNurbCurve3d& QxGeNurbCurve3d::set(int degree, const QxGeKnotVector& knots, const QxGePoint3dArray& controlPoints,
                                      const QxGeDoubleArray& weights, bool isPeriodic)
{
  modification(
      *this, "set",
      [&](Modification& r) {
        r.degree = degree;
        r.knots = knots;
        r.controlPoints3d = pointVector(controlPoints);
        r.weights.assign(weights.begin(), weights.end());
        r.isPeriodic = isPeriodic;
      },
      [&] { nurbImpl().set(degree, knots, controlPoints, weights, isPeriodic, true); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::set(int degree, const QxGePoint3dArray& controlPoints, const QxGeKnotVector& knots,
                                      const QxGeDoubleArray& weights, const QxGePoint3dArray& fitPoints,
                                      const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                      bool startTangentDefined, bool endTangentDefined, bool isPeriodic,
                                      const QxGeTolerance& fitTolerance)
{
  nurbImpl().setDefinitionWithFitData(degree, knots, controlPoints, weights, isPeriodic, fitPoints, startTangent,
                                      endTangent, startTangentDefined, endTangentDefined, fitTolerance);
  return *this;
}

bool QxGeNurbCurve3d::addControlPointAt(double newKnot, const QxGePoint3d& point, double weight)
{
  return modification(
      *this, "addControlPointAt",
      [&](Modification& r) {
        r.knotOrEnd = newKnot;
        r.point3d = point;
        r.weightOrStart = weight;
      },
      [&] { return nurbImpl().addControlPointAt(newKnot, point, weight); });
}

bool QxGeNurbCurve3d::deleteControlPointAt(int index)
{
  return modification(
      *this, "deleteControlPointAt", [&](Modification& r) { r.countOrIndex = index; },
      [&] { return nurbImpl().deleteControlPointAt(index); });
}

QxGeNurbCurve3d& QxGeNurbCurve3d::addKnot(double newKnot)
{
  modification(
      *this, "addKnot", [&](Modification& r) { r.knotOrEnd = newKnot; }, [&] { nurbImpl().addKnot(newKnot); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::insertKnot(double newKnot)
{
  modification(
      *this, "insertKnot", [&](Modification& r) { r.knotOrEnd = newKnot; }, [&] { nurbImpl().insertKnot(newKnot); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::elevateDegree(int plusDegree)
{
  modification(
      *this, "elevateDegree", [&](Modification& r) { r.countOrIndex = plusDegree; },
      [&] { nurbImpl().elevateDegree(plusDegree); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::hardTrimByParams(double newStartParam, double newEndParam)
{
  modification(
      *this, "hardTrimByParams",
      [&](Modification& r) {
        r.weightOrStart = newStartParam;
        r.knotOrEnd = newEndParam;
      },
      [&] { nurbImpl().hardTrimByParams(newStartParam, newEndParam); });
  return *this;
}

bool QxGeNurbCurve3d::buildFitData(QxGe::QxGeKnotParameterization knotParam)
{
  return fitEdit(
      *this, "buildFitData", [&](FitInfo& r) { r.knotParam = knotParam; },
      [&] { return nurbImpl().buildFitData(knotParam); });
}

QxGeNurbCurve3d& QxGeNurbCurve3d::joinWith(const QxGeNurbCurve3d& other, const QxGeTolerance& tol)
{
  qxGeRecordedJoin(*this, other, tol, [&] { nurbImpl().joinWith(other.nurbImpl(), tol); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::makeRational(double weight)
{
  modification(
      *this, "makeRational", [&](Modification& r) { r.weightOrStart = weight; },
      [&] { nurbImpl().makeRational(weight); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::makeClosed()
{
  nurbImpl().makeClosed();
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::makePeriodic()
{
  nurbImpl().makePeriodic();
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::makeNonPeriodic()
{
  nurbImpl().makeNonPeriodic();
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::makeOpen()
{
  nurbImpl().makeOpen();
  return *this;
}

void QxGeNurbCurve3d::reknotUniform()
{
  nurbImpl().reknotUniform();
}

bool QxGeNurbCurve3d::getFitPointAt(int index, QxGePoint3d& point) const
{
  return nurbImpl().getFitPointAt(index, point);
}

bool QxGeNurbCurve3d::getFitTolerance(QxGeTolerance& fitTolerance) const
{
  return nurbImpl().getFitTolerance(fitTolerance);
}

bool QxGeNurbCurve3d::getFitTangents(QxGeVector3d& startTangent, QxGeVector3d& endTangent) const
{
  return nurbImpl().getFitTangents(startTangent, endTangent);
}

bool QxGeNurbCurve3d::getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                                 QxGeVector3d& startTangent, QxGeVector3d& endTangent) const
{
  return nurbImpl().getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent);
}

bool QxGeNurbCurve3d::getFitData(QxGePoint3dArray& fitPoints, QxGeTolerance& fitTolerance, bool& tangentsExist,
                                 QxGeVector3d& startTangent, QxGeVector3d& endTangent,
                                 QxGe::QxGeKnotParameterization& knotParam) const
{
  return nurbImpl().getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent, knotParam);
}

bool QxGeNurbCurve3d::addFitPointAt(int index, const QxGePoint3d& point)
{
  return fitEdit(
      *this, "addFitPointAt",
      [&](FitInfo& r) {
        r.index = index;
        r.point3d = point;
      },
      [&] { return nurbImpl().addFitPointAt(index, point); });
}

bool QxGeNurbCurve3d::deleteFitPointAt(int index)
{
  return fitEdit(
      *this, "deleteFitPointAt", [&](FitInfo& r) { r.index = index; },
      [&] { return nurbImpl().deleteFitPointAt(index); });
}

bool QxGeNurbCurve3d::setFitPointAt(int index, const QxGePoint3d& point)
{
  return fitEdit(
      *this, "setFitPointAt",
      [&](FitInfo& r) {
        r.index = index;
        r.point3d = point;
      },
      [&] { return nurbImpl().setFitPointAt(index, point); });
}

bool QxGeNurbCurve3d::setFitTolerance(const QxGeTolerance& fitTol)
{
  return fitEdit(
      *this, "setFitTolerance", [&](FitInfo& r) { r.tolerance = fitTol; },
      [&] { return nurbImpl().setFitTolerance(fitTol); });
}

bool QxGeNurbCurve3d::setFitKnotParameterization(QxGe::QxGeKnotParameterization knotParam)
{
  return fitEdit(
      *this, "setFitKnotParameterization", [&](FitInfo& r) { r.knotParam = knotParam; },
      [&] { return nurbImpl().setFitKnotParameterization(knotParam); });
}

bool QxGeNurbCurve3d::setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent)
{
  return fitEdit(
      *this, "setFitTangents1",
      [&](FitInfo& r) {
        r.startTangent3d = startTangent;
        r.endTangent3d = endTangent;
      },
      [&] { return nurbImpl().setFitTangents(startTangent, endTangent); });
}

bool QxGeNurbCurve3d::setFitTangents(const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                     bool startTangentDefined, bool endTangentDefined)
{
  return fitEdit(
      *this, "setFitTangents2",
      [&](FitInfo& r) {
        r.startTangent3d = startTangent;
        r.endTangent3d = endTangent;
        r.startTangentDefined = startTangentDefined;
        r.endTangentDefined = endTangentDefined;
      },
      [&] { return nurbImpl().setFitTangents(startTangent, endTangent, startTangentDefined, endTangentDefined); });
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                                             const QxGeVector3d& endTangent, const QxGeTolerance& fitTol)
{
  fitEdit(
      *this, "setFitData1",
      [&](FitInfo& r) { storeFitData(r, fitPoints, startTangent, endTangent, fitTol); },
      [&] { nurbImpl().setFitData(fitPoints, startTangent, endTangent, fitTol); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3d& startTangent,
                                             const QxGeVector3d& endTangent, QxGe::QxGeKnotParameterization knotParam,
                                             const QxGeTolerance& fitTol)
{
  fitEdit(
      *this, "setFitData2",
      [&](FitInfo& r) {
        storeFitData(r, fitPoints, startTangent, endTangent, fitTol);
        r.knotParam = knotParam;
      },
      [&] { nurbImpl().setFitData(fitPoints, startTangent, endTangent, knotParam, fitTol); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setFitData(const QxGeKnotVector& fitKnots, const QxGePoint3dArray& fitPoints,
                                             const QxGeVector3d& startTangent, const QxGeVector3d& endTangent,
                                             const QxGeTolerance& fitTol, bool isPeriodic)
{
  fitEdit(
      *this, "setFitData3",
      [&](FitInfo& r) {
        storeFitData(r, fitPoints, startTangent, endTangent, fitTol);
        r.knots = fitKnots;
        r.isPeriodic = isPeriodic;
      },
      [&] { nurbImpl().setFitData(fitKnots, fitPoints, startTangent, endTangent, fitTol, isPeriodic); });
  return *this;
}

QxGeNurbCurve3d& QxGeNurbCurve3d::setFitData(int degree, const QxGePoint3dArray& fitPoints,
                                             const QxGeTolerance& fitTol)
{
  fitEdit(
      *this, "setFitData4",
      [&](FitInfo& r) {
        r.degree = degree;
        r.points3d = pointVector(fitPoints);
        r.tolerance = fitTol;
      },
      [&] { nurbImpl().setFitData(degree, fitPoints, fitTol); });
  return *this;
}
