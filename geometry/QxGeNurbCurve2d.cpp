#include "geometry/QxGeNurbCurve2d.h"

#include "geometry/QxGeNurbCurve2dImpl.h"
#include "geometry/QxGeReplayOpFit.h"
#include "geometry/QxGeReplayOpModify.h"

QxGeNurbCurve2d::QxGeNurbCurve2d() : QxGeSplineEnt2d(new QxGeNurbCurve2dImpl()) {}

namespace {

// A copy of what `source` holds: a new empty curve when it holds nothing.
QxGeCurve2dImpl* copyOf(const QxGeNurbCurve2d& source)
{
  if (!source.impl())
    return new QxGeNurbCurve2dImpl();
  if (source.type() == kNurbCurve2d)
    return new QxGeNurbCurve2dImpl(source.nurbImpl());
  return static_cast<QxGeCurve2dImpl*>(source.impl()->copy());
}

} // namespace

QxGeNurbCurve2d::QxGeNurbCurve2d(const QxGeNurbCurve2d& source) : QxGeSplineEnt2d(copyOf(source)) {}

QxGeNurbCurve2d::QxGeNurbCurve2d(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                                 bool isPeriodic)
    : QxGeSplineEnt2d(new QxGeNurbCurve2dImpl(degree, knots, controlPoints, isPeriodic))
{
}

QxGeNurbCurve2d::QxGeNurbCurve2d(int degree, const QxGeKnotVector& knots, const QxGePoint2dArray& controlPoints,
                                 const QxGeDoubleArray& weights, bool isPeriodic)
    : QxGeSplineEnt2d(new QxGeNurbCurve2dImpl(degree, knots, controlPoints, weights, isPeriodic))
{
}

QxGeNurbCurve2d::QxGeNurbCurve2d(const QxGeEllipArc2d& arc) : QxGeSplineEnt2d(new QxGeNurbCurve2dImpl(arc)) {}

QxGeNurbCurve2d::QxGeNurbCurve2d(const QxGeLineSeg2d& segment) : QxGeSplineEnt2d(new QxGeNurbCurve2dImpl(segment)) {}

QxGeNurbCurve2d::QxGeNurbCurve2d(QxGeNurbCurve2dImpl* impl) : QxGeSplineEnt2d(impl) {}

QxGeNurbCurve2d& QxGeNurbCurve2d::operator=(const QxGeNurbCurve2d& source)
{
  if (impl() && source.impl() && type() == kNurbCurve2d && source.type() == kNurbCurve2d)
    nurbImpl() = source.nurbImpl();
  else
    QxGeSplineEnt2d::operator=(source);
  return *this;
}

const QxGeNurbCurve2dImpl& QxGeNurbCurve2d::nurbImpl() const
{
  return static_cast<const QxGeNurbCurve2dImpl&>(*impl());
}

QxGeNurbCurve2dImpl& QxGeNurbCurve2d::nurbImpl()
{
  return static_cast<QxGeNurbCurve2dImpl&>(*impl());
}

int QxGeNurbCurve2d::order() const { return nurbImpl().order(); }
bool QxGeNurbCurve2d::isRational() const { return nurbImpl().isRational(); }
int QxGeNurbCurve2d::numKnots() const { return nurbImpl().numKnots(); }
const QxGeKnotVector& QxGeNurbCurve2d::knots() const { return nurbImpl().knots(); }
double QxGeNurbCurve2d::knotAt(int index) const { return nurbImpl().knotAt(index); }
int QxGeNurbCurve2d::numWeights() const { return nurbImpl().numWeights(); }
double QxGeNurbCurve2d::weightAt(int index) const { return nurbImpl().weightAt(index); }
bool QxGeNurbCurve2d::hasFitData() const { return nurbImpl().hasFitData(); }

QxGeNurbCurve2d& QxGeNurbCurve2d::setKnotAt(int index, double value)
{
  nurbImpl().setKnotAt(index, value);
  return *this;
}

void QxGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, QxGeKnotVector& knots,
                                        QxGePoint2dArray& controlPoints, QxGeDoubleArray& weights) const
{
  nurbImpl().getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}

namespace {

using Modification = QxGeReplayCurve2d3dModification;

// A new recorder of the edit `name` of `curve` (a copy of it as it is now)
// with the arguments `fill` stores.
template <class Recorder, class Fill>
Recorder* recorderOf(const QxGeNurbCurve2d& curve, const char* name, Fill fill)
{
  Recorder* recorder = Recorder::create(curve, name);
  fill(*recorder);
  return recorder;
}

} // namespace

bool QxGeNurbCurve2d::addControlPointAt(double newKnot, const QxGePoint2d& point, double weight)
{
  return qxReplayRecorded<Modification>(
      u"curve2d3dmodification", nullptr,
      [&] {
        return recorderOf<Modification>(*this, "addControlPointAt", [&](Modification& r) {
          r.knotOrEnd = newKnot;
          r.point2d = point;
          r.weightOrStart = weight;
        });
      },
      [&] { return nurbImpl().addControlPointAt(newKnot, point, weight); },
      [&](Modification& r, bool added) {
        r.result = added;
        r.setResultObject(*this);
      });
}

bool QxGeNurbCurve2d::addFitPointAt(int index, const QxGePoint2d& point)
{
  return qxReplayRecorded<QxGeReplaySetFitInfo>(
      u"setfitinfo", nullptr,
      [&] {
        return recorderOf<QxGeReplaySetFitInfo>(*this, "addFitPointAt", [&](QxGeReplaySetFitInfo& r) {
          r.index = index;
          r.point2d = point;
        });
      },
      [&] { return nurbImpl().addFitPointAt(index, point); },
      [&](QxGeReplaySetFitInfo& r, bool added) {
        r.result = added;
        r.setObject(*this);
      });
}

QxGeNurbCurve2d& QxGeNurbCurve2d::addKnot(double newKnot)
{
  qxReplayRecorded<Modification>(
      u"curve2d3dmodification", nullptr,
      [&] { return recorderOf<Modification>(*this, "addKnot", [&](Modification& r) { r.knotOrEnd = newKnot; }); },
      [&] {
        nurbImpl().addKnot(newKnot);
        return true;
      },
      [&](Modification& r, bool) { r.setResultObject(*this); });
  return *this;
}
