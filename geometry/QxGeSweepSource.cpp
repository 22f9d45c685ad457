#include "geometry/QxGeSweepSource.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeSurface.h"
#include "geometry/QxGeSweepOptions.h"

#include <cmath>

namespace {

// A vector together with its derivative along the path parameter.
struct Carried {
  QxGeVector3d v;
  QxGeVector3d d;
};

Carried cross(const Carried& p, const Carried& q)
{
  return {p.v.crossProduct(q.v), p.d.crossProduct(q.v) + p.v.crossProduct(q.d)};
}

// unit(v) with its derivative; false (reported) when v has no length.
bool unitOf(const Carried& c, Carried& out)
{
  QxGeVector3d u;
  if (!qxGeUnitVector(c.v, u))
    return false;
  const double len = c.v.length();
  out = {u, (c.d - u * u.dotProduct(c.d)) / len};
  return true;
}

// The path point and its first three derivatives at x.
struct PathJet {
  QxGePoint3d point;
  QxGeVector3d d[3];
};

PathJet pathJet(const QxGeNurbCurve3d& path, double x)
{
  PathJet jet;
  path.evaluate(x, 3, jet.point, jet.d);
  return jet;
}

// The unit tangent and its derivative P' x (P'' x P') / |P'|^3.
bool tangentOf(const PathJet& jet, Carried& tangent)
{
  if (!qxGeUnitVector(jet.d[0], tangent.v))
    return false;
  const double len = jet.d[0].length();
  tangent.d = jet.d[0].crossProduct(jet.d[1].crossProduct(jet.d[0])) / (len * len * len);
  return true;
}

void putVector(double* out, const QxGeVector3d& v)
{
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

QxGeVector3d vectorAt(const double* in)
{
  return {in[0], in[1], in[2]};
}

void putFrame(QxGeHermiteCurveInterpolation::Sample& sample, const PathJet& jet, const Carried& a, const Carried& b)
{
  sample.values.resize(9);
  sample.derivatives.resize(9);
  double* values = sample.values.data();
  double* derivatives = sample.derivatives.data();
  values[0] = jet.point.x;
  values[1] = jet.point.y;
  values[2] = jet.point.z;
  putVector(values + 3, a.v);
  putVector(values + 6, b.v);
  putVector(derivatives, jet.d[0]);
  putVector(derivatives + 3, a.d);
  putVector(derivatives + 6, b.d);
}

void pathInterval(const QxGeNurbCurve3d& path, QxGeInterval& range)
{
  path.getInterval(range);
  range.setTolerance(1e-12);
}

// upper - lower of the path interval. Scaling and twist are spread over it,
// so a path of a single parameter value is invalid input (1 when the error
// function returns).
double pathWidth(const QxGeInterval& range)
{
  const double width = range.upperBound() - range.lowerBound();
  if (width != 0.0)
    return width;
  qxGeErrorFunc(eInvalidInput);
  return 1.0;
}

// Twist angle and rate at x: linear over the path interval; the divisor is
// -1 for an interval not bounded on both sides.
void twistAt(const QxGeNurbCurve3d& path, double span, double x, double& angle, double& rate)
{
  QxGeInterval range;
  pathInterval(path, range);
  const double divisor = range.isBounded() ? pathWidth(range) : -1.0;
  angle = (x - range.lowerBound()) * span / divisor;
  rate = span / divisor;
}

// Frame of a reference direction V (with derivative) seen across the
// tangent, rotated by the twist, written into the sample.
int referenceFrame(const PathJet& jet, const Carried& tangent, const Carried& reference, double angle, double rate,
                   QxGeHermiteCurveInterpolation::Sample& sample)
{
  const double vt = reference.v.dotProduct(tangent.v);
  const double vtd = reference.d.dotProduct(tangent.v) + reference.v.dotProduct(tangent.d);
  const Carried across{reference.v - tangent.v * vt, reference.d - tangent.v * vtd - tangent.d * vt};
  Carried a;
  if (!unitOf(across, a))
    return eInvalidInput;
  const Carried b = cross(tangent, a);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const Carried ta{a.v * c + b.v * s, a.d * c + b.d * s};
  const Carried tb{b.v * c - a.v * s, b.d * c - a.d * s};
  putFrame(sample, jet, {ta.v, ta.d + tb.v * rate}, {tb.v, tb.d - ta.v * rate});
  return 0;
}

} // namespace

QxGeVector3d qxGeSweepStartAxis(const QxGeVector3d& tangent, double tol)
{
  const QxGeVector3d x = qxGeXAxis.orthoProject(tangent);
  return x.length() < tol ? qxGeYAxis.orthoProject(tangent) : x;
}

QxGeInterpSourceCurve_Sweep::~QxGeInterpSourceCurve_Sweep() = default;

void QxGeInterpSourceCurve_Sweep::getParamRange(QxGeInterval& range) const
{
  pathInterval(*path, range);
}

int QxGeInterpSourceCurve_Sweep::estimateError(double x, double& error, const double* predicted, bool& evaluated,
                                               QxGeHermiteCurveInterpolation::Sample& sample)
{
  if (!evaluated) {
    const int status = evalFrame(x, sample);
    if (status == kDegenerateFrame) {
      error = 0.0;
      evaluated = true;
      return 0;
    }
    if (status != 0)
      return status;
    evaluated = true;
  }
  QxGeInterval range;
  pathInterval(*path, range);
  const double scale = startScaling + (endScaling - startScaling) * x / pathWidth(range);
  const double sA = extentAlongA * scale;
  const double sB = extentAlongB * scale;
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double dp = sample.values[k] - predicted[k];
    const double da = sA * (sample.values[3 + k] - predicted[3 + k]);
    const double db = sB * (sample.values[6 + k] - predicted[6 + k]);
    sum += dp * dp + da * da + db * db;
  }
  error = 2.0 * std::sqrt(sum) / tolerance;
  return 0;
}

int QxGeInterpSourceCurve_SweepRefVec::evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample)
{
  const PathJet jet = pathJet(*path, x);
  Carried tangent;
  QxGeVector3d v;
  if (!tangentOf(jet, tangent) || !qxGeUnitVector(referenceVector, v))
    return eInvalidInput;
  double angle = 0.0;
  double rate = 0.0;
  twistAt(*path, twistSpan, x, angle, rate);
  return referenceFrame(jet, tangent, {v, {}}, angle, rate, sample);
}

int QxGeInterpSourceCurve_SweepRefSurf::evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample)
{
  const PathJet jet = pathJet(*path, x);
  Carried tangent;
  if (!tangentOf(jet, tangent))
    return eInvalidInput;
  const QxGePoint2d uv = referenceSurface->projectPoint(jet.point, projectionTolerance);
  QxGeVector3dArray d;
  referenceSurface->evalPoint(uv, 2, d);  // u, uu, v, vv, uv
  // The surface's first derivatives are taken to change along x by the
  // second ones.
  const Carried normal = cross({d[0], d[1]}, {d[2], d[3]});
  Carried unitNormal;
  if (!unitOf(normal, unitNormal))
    return eInvalidInput;
  double angle = 0.0;
  double rate = 0.0;
  twistAt(*path, twistSpan, x, angle, rate);
  return referenceFrame(jet, tangent, unitNormal, angle, rate, sample);
}

QxGeInterpSourceCurve_SweepRMF::QxGeInterpSourceCurve_SweepRMF(const QxGeNurbCurve3d& path_, double extentA,
                                                               double extentB, const QxGeSweptSurfaceOptions& options)
    : m_twistSpan(options.endTwist - options.startTwist)
{
  extentAlongA = extentA;
  extentAlongB = extentB;
  startScaling = options.startScaling;
  endScaling = options.endScaling;
  tolerance = options.tolerance.equalPoint;
  path = &path_;
  QxGeInterval range;
  pathInterval(path_, range);
  QxGePoint3d start;
  QxGeVector3d t0;
  path_.evaluate(range.lowerBound(), 1, start, &t0);
  m_initialAxis = qxGeSweepStartAxis(t0, tolerance);
  int status = 0;
  m_initialAxis.normalizeWithStatus(qxGeDefaultTol, status);
}

bool QxGeInterpSourceCurve_SweepRMF::isSequential() const
{
  return true;
}

void QxGeInterpSourceCurve_SweepRMF::setPrevious(const double* param, const double* values)
{
  m_previousParam = param;
  m_previousValues = values;
}

int QxGeInterpSourceCurve_SweepRMF::evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample)
{
  const PathJet jet = pathJet(*path, x);
  Carried tangent;
  if (!tangentOf(jet, tangent))
    return eInvalidInput;
  QxGeInterval range;
  pathInterval(*path, range);
  const double rate = m_twistSpan / std::fabs(pathWidth(range));
  QxGeVector3d r;
  double angle = 0.0;
  if (!m_previousParam || !m_previousValues) {
    r = m_initialAxis;
    angle = x * rate;
  } else {
    // Double reflection from the previous sample towards x.
    const double x0 = *m_previousParam;
    const int steps = static_cast<int>(std::floor(std::fabs(x - x0) / std::pow(tolerance, 0.25))) + 1;
    QxGePoint3d p;
    QxGeVector3d t;
    path->evaluate(x0, 1, p, &t);
    if (!qxGeUnitVector(t, t))
      return eInvalidInput;
    r = vectorAt(m_previousValues + 3);
    for (int i = 1; i <= steps; ++i) {
      QxGePoint3d pNext;
      QxGeVector3d tNext;
      path->evaluate(x0 + (x - x0) * i / steps, 1, pNext, &tNext);
      if (!qxGeUnitVector(tNext, tNext))
        return eInvalidInput;
      // A step that does not move (or does not turn) reflects nothing.
      const QxGeVector3d e1 = pNext - p;
      const double c1 = e1.dotProduct(e1);
      QxGeVector3d rL = r;
      QxGeVector3d tL = t;
      if (c1 > 0.0) {
        rL = r - e1 * (2.0 / c1 * e1.dotProduct(r));
        tL = t - e1 * (2.0 / c1 * e1.dotProduct(t));
      }
      const QxGeVector3d e2 = tNext - tL;
      const double c2 = e2.dotProduct(e2);
      r = c2 > 0.0 ? rL - e2 * (2.0 / c2 * e2.dotProduct(rL)) : rL;
      p = pNext;
      t = tNext;
    }
    angle = (x - x0) * rate;
  }
  QxGeVector3d s = r;
  s.rotateBy(M_PI / 2, jet.d[0]);
  QxGeMatrix3d turn;
  turn.setToRotation(angle, tangent.v, jet.point);
  r.transformBy(turn);
  s.transformBy(turn);
  const QxGeVector3d w = tangent.v.crossProduct(tangent.d);
  putFrame(sample, jet, {r, w.crossProduct(r) + s * rate}, {s, w.crossProduct(s) - r * rate});
  return 0;
}

int QxGeInterpSourceCurve_SweepFrenet::evalFrame(double x, QxGeHermiteCurveInterpolation::Sample& sample)
{
  const PathJet jet = pathJet(*path, x);
  const QxGeVector3d binormal = jet.d[0].crossProduct(jet.d[1]);
  const double bLen = binormal.length();
  if (jet.d[1].length() < 1e-8 || bLen < 1e-8) {
    putFrame(sample, jet, {}, {});
    return kDegenerateFrame;
  }
  const double speed = jet.d[0].length();
  const QxGeVector3d t = jet.d[0] / speed;
  const double curvature = bLen / (speed * speed * speed);
  const double torsion = binormal.dotProduct(jet.d[2]) / (bLen * bLen);
  const QxGeVector3d ub = binormal / bLen;
  const QxGeVector3d n = ub.crossProduct(t);
  putFrame(sample, jet, {n, (t * -curvature + ub * torsion) * speed}, {ub, n * (-torsion * speed)});
  return 0;
}
