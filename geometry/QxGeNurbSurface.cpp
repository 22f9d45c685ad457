#include "geometry/QxGeNurbSurface.h"

#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbSurfaceImpl.h"
#include "geometry/QxGeSurfaceReplay.h"

namespace {

using Writer = QxGeReplayQuery::Writer;

// Runs `call` inside a record of the operator `name` (with `subName`) when
// that is recorded; the record gets the inputs first and, once the call
// has returned, the outputs `output` writes.
template <class Call>
void recordedEdit(const char16_t* name, const char16_t* subName, Writer input, Call call, Writer output)
{
  QxReplayScope scope(qxReplayIsEnabled(name, subName) ? new QxGeReplayQuery(name, std::move(input)) : nullptr);
  call();
  if (auto* query = static_cast<QxGeReplayQuery*>(scope.get())) {
    query->setOutput(std::move(output));
    scope.end();
  }
}

void writePoints(QxReplayJsonWriter& json, const char* name, const QxGePoint3dArray& points)
{
  json.beginArray(name);
  for (const QxGePoint3d& p : points)
    json.writePoint3d(nullptr, p);
  json.endArray();
}

void writeVectors(QxReplayJsonWriter& json, const char* name, const QxGeVector3dArray& vectors)
{
  json.beginArray(name);
  for (const QxGeVector3d& v : vectors)
    json.writeVector3d(nullptr, v);
  json.endArray();
}

void writeKnots(QxReplayJsonWriter& json, const char* name, const QxGeKnotVector& knots)
{
  json.beginObject(name);
  json.beginArray("knots");
  for (int i = 0; i < knots.length(); ++i)
    json.writeReal(nullptr, knots[i]);
  json.endArray();
  json.writeReal("tolerance", knots.tolerance());
  json.endObject();
}

Writer surfaceOutput(const QxGeSurface& surface)
{
  return [&surface](QxReplayJsonWriter& json) { qxGeReplayWriteSurface(json, "surface", surface); };
}

} // namespace

QxGeNurbSurface::QxGeNurbSurface() : QxGeSurface(new QxGeNurbSurfaceImpl()) {}

QxGeNurbSurface::QxGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                                 int numControlPointsInV, const QxGePoint3dArray& controlPoints,
                                 const QxGeDoubleArray& weights, const QxGeKnotVector& knotsU,
                                 const QxGeKnotVector& knotsV, const QxGeTolerance& tol)
    : QxGeSurface(new QxGeNurbSurfaceImpl(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU,
                                          numControlPointsInV, controlPoints, weights, knotsU, knotsV, tol))
{
}

QxGeNurbSurface::QxGeNurbSurface(const QxGeNurbSurface& source)
    : QxGeSurface(source.impl() ? static_cast<QxGeSurfaceImpl*>(source.impl()->copy()) : new QxGeNurbSurfaceImpl())
{
}

QxGeNurbSurface& QxGeNurbSurface::operator=(const QxGeNurbSurface& source)
{
  takeValue(source);
  return *this;
}

void QxGeNurbSurface::takeValue(const QxGeNurbSurface& source)
{
  if (type() == kNurbSurface && source.type() == kNurbSurface)
    nurbImpl() = source.nurbImpl();
  else
    QxGeSurface::operator=(source);
}

const QxGeNurbSurfaceImpl& QxGeNurbSurface::nurbImpl() const
{
  return static_cast<const QxGeNurbSurfaceImpl&>(*impl());
}

QxGeNurbSurfaceImpl& QxGeNurbSurface::nurbImpl()
{
  return static_cast<QxGeNurbSurfaceImpl&>(*impl());
}

void QxGeNurbSurface::getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV,
                                    int& numControlPointsInU, int& numControlPointsInV,
                                    QxGePoint3dArray& controlPoints, QxGeDoubleArray& weights,
                                    QxGeKnotVector& knotsU, QxGeKnotVector& knotsV) const
{
  nurbImpl().getDefinition(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU, numControlPointsInV,
                           controlPoints, weights, knotsU, knotsV);
}

QxGeKnotVector& QxGeNurbSurface::getUKnots(QxGeKnotVector& knots) const
{
  knots = nurbImpl().uKnots();
  return knots;
}

double QxGeNurbSurface::knotAt(bool isU, int index) const { return nurbImpl().knotAt(isU, index); }
bool QxGeNurbSurface::isPeriodicInU(double& period) const { return nurbImpl().isPeriodicInU(period); }
bool QxGeNurbSurface::isPeriodicInV(double& period) const { return nurbImpl().isPeriodicInV(period); }
bool QxGeNurbSurface::isRational() const { return nurbImpl().isRational(); }
int QxGeNurbSurface::propsInV() const { return nurbImpl().propsInV(); }

QxGeNurbSurface& QxGeNurbSurface::set(int degreeInU, int degreeInV, int propsInU, int propsInV,
                                      int numControlPointsInU, int numControlPointsInV,
                                      const QxGePoint3dArray& controlPoints, const QxGeDoubleArray& weights,
                                      const QxGeKnotVector& knotsU, const QxGeKnotVector& knotsV,
                                      const QxGeTolerance& tol)
{
  recordedEdit(
      u"nurbsurfacemodification", nullptr,
      [&](QxReplayJsonWriter& json) {
        qxGeReplayWriteSurface(json, "surface", *this);
        json.writeInt("degreeInU", degreeInU);
        json.writeInt("degreeInV", degreeInV);
        json.writeInt("propsInU", propsInU);
        json.writeInt("propsInV", propsInV);
        json.writeInt("numControlPointsInU", numControlPointsInU);
        json.writeInt("numControlPointsInV", numControlPointsInV);
        writePoints(json, "points", controlPoints);
        json.beginArray("weights");
        for (double w : weights)
          json.writeReal(nullptr, w);
        json.endArray();
        writeKnots(json, "knotsU", knotsU);
        writeKnots(json, "knotsV", knotsV);
        qxGeReplayWriteTolerance(json, tol);
        json.writeString("operationName", QxString(u"set"));
      },
      [&] {
        nurbImpl().set(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU, numControlPointsInV,
                       controlPoints, weights, knotsU, knotsV, tol);
      },
      surfaceOutput(*this));
  return *this;
}

QxGeNurbSurface& QxGeNurbSurface::setFitData(const QxGePoint3dArray& fitPoints, const QxGeVector3dArray& tangentsInU,
                                             const QxGeVector3dArray& tangentsInV,
                                             const QxGeVector3dArray& mixedDerivs, const QxGeKnotVector& knotsU,
                                             const QxGeKnotVector& knotsV, const QxGeTolerance& tol)
{
  recordedEdit(
      u"nurbsurfacemodification", nullptr,
      [&](QxReplayJsonWriter& json) {
        qxGeReplayWriteSurface(json, "surface", *this);
        writePoints(json, "points", fitPoints);
        writeVectors(json, "arrTangentsInU", tangentsInU);
        writeVectors(json, "arrTangentsInV", tangentsInV);
        writeVectors(json, "arrMixedDerivs", mixedDerivs);
        writeKnots(json, "knotsU", knotsU);
        writeKnots(json, "knotsV", knotsV);
        qxGeReplayWriteTolerance(json, tol);
        json.writeString("operationName", QxString(u"setFitData"));
      },
      [&] { nurbImpl().setFitData(fitPoints, tangentsInU, tangentsInV, mixedDerivs, knotsU, knotsV, tol); },
      surfaceOutput(*this));
  return *this;
}

namespace {

void computeIsoLine(const QxGeNurbSurface& surface, bool atU, double param, QxGeNurbCurve3d& curve)
{
  bool made = false;
  recordedEdit(
      u"projectcomputeisolines", nullptr,
      [&](QxReplayJsonWriter& json) {
        qxGeReplayWriteSurface(json, "surface", surface);
        json.writeReal("param", param);
        json.writeString("operationName", QxString(atU ? u"computeUIsoLine" : u"computeVIsoLine"));
      },
      [&] {
        QxGeNurbCurve3dImpl* line = atU ? surface.nurbImpl().isoLineAtU(param) : surface.nurbImpl().isoLineAtV(param);
        if (line) {
          curve = QxGeNurbCurve3d(line);
          made = true;
        }
      },
      [&](QxReplayJsonWriter& json) {
        json.beginObject("curve");
        json.writeInt("kind", made ? 4098 : 0);
        json.endObject();
      });
}

} // namespace

void QxGeNurbSurface::computeUIsoLine(double u, QxGeNurbCurve3d& curve) const
{
  computeIsoLine(*this, true, u, curve);
}

void QxGeNurbSurface::computeVIsoLine(double v, QxGeNurbCurve3d& curve) const
{
  computeIsoLine(*this, false, v, curve);
}

QxGePoint2d QxGeNurbSurface::paramOf(const QxGePoint3d& point, const QxGeTolerance& tol) const
{
  return qxGeReplayRecordedSurfaceParam(*this, point, tol, u"nurbssurfaceprec",
                                        [&] { return surfaceImpl()->paramOf(*this, point, tol); });
}
