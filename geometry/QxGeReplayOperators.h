// The replay operators of the geometry queries: closest points, bounding
// blocks and the parameter of a point. Each is built from a query's
// inputs by its creation functions, takes the outputs through its setters
// and writes both into its record; read back from a record, it runs the
// query again and validates what it found.
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeReplay.h"

#include <vector>

class QxGeCurve2d;
class QxGeCurve3d;
class QxGeSurface;
class QxGeBoundBlock2d;
class QxGeNurbCurve2d;
class QxGeNurbCurve3d;

// An input or output of an operator that may be a 2D curve, a 3D curve or
// a surface.
struct QxGeReplayEntityRef : QxGeReplayOperand {
  // The named geometry object of a record, by its "type"; the reference
  // owns it. A type of no known curve or surface throws eBadObjType and
  // leaves the reference as it was.
  void read(QxJsonReadCursor& json, const char* name);
  // The geometry by its kind; kind 0 throws eBadObjType.
  void write(QxReplayJsonWriter& json, const char* name) const;

  const QxGeCurve2d* curve2d() const;
  const QxGeCurve3d* curve3d() const;
  const QxGeSurface* surface() const;
};

// Whether two referenced geometries coincide: both of the same kind and
// present; curves compared on 100 samples over their intervals, surfaces
// on a 10 by 10 grid over their envelopes. With `sameParametrization` the
// second is evaluated at the first one's parameters, otherwise each sample
// of either must lie on the other; points agree within the larger of
// `epsilon` and the point tolerance. Nothing to sample (an unbounded
// interval or envelope) is no coincidence. With `box` the first surface
// counts as narrowed to the bounded sides of that parameter box.
bool qxGeReplayIsCoincident(const QxGeReplayOperand& a, const QxGeReplayOperand& b, double epsilon,
                            const QxGeTolerance& tol, bool sameParametrization, const QxGeUvBox* box = nullptr);

// A 2D NURBS curve as the 3D one at z = 0 that holds its definition, and
// back: the 2D curve of a 3D one's control points (those interpolated
// through its fit points when it has no others), with its interval. New
// curves, the caller's.
QxGeNurbCurve3d* qxGeReplayLiftedNurbCurve(const QxGeNurbCurve2d& curve);
QxGeNurbCurve2d* qxGeReplayFlatNurbCurve(const QxGeNurbCurve3d& curve);
// Joins `other` to `curve` as the 3D curves at z = 0 that hold their
// definitions, with the library's default tolerance: the 2D NURBS join of
// the replay operators.
void qxGeReplayJoinNurbCurves(QxGeNurbCurve2d& curve, const QxGeNurbCurve2d& other);

// A geometry of one fixed kind, destroyed on release only when owned.
template <class T>
class QxGeReplayOwned {
public:
  QxGeReplayOwned() = default;
  QxGeReplayOwned(const QxGeReplayOwned&) = delete;
  QxGeReplayOwned& operator=(const QxGeReplayOwned&) = delete;
  ~QxGeReplayOwned() { release(); }
  void set(const T* object, bool owns)
  {
    release();
    object_ = object;
    owned_ = owns;
  }
  const T* get() const { return object_; }
  bool owned() const { return owned_; }

private:
  void release()
  {
    static_assert(sizeof(T) > 0, "the owned type must be complete where it is released");
    if (owned_)
      delete object_;
    object_ = nullptr;
    owned_ = false;
  }
  const T* object_ = nullptr;
  bool owned_ = false;
};

// "closestpoint": the closest point of a curve or surface to a point, the
// closest pair between two curves, both also seen along a projection
// direction, and the local searches from start parameters.
class QxGeReplayClosestPointTo : public QxReplay::Operator {
public:
  // Bits of the query method: the result as parameters, a second curve
  // instead of a point, seen along projDir, local search from parameters.
  enum { kGet = 1, kCurve = 2, kProjected = 4, kLocal = 8 };

  QxGeReplayClosestPointTo() = default;

  // Creation functions; `get` makes the result parameters.
  static QxGeReplayClosestPointTo* create(const QxGeCurve2d& curve, const QxGePoint2d& point,
                                          const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeCurve2d& curve, const QxGeCurve2d& other,
                                          const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* createLocal(const QxGeCurve2d& curve, const QxGePoint2d& point, double param,
                                               const QxGeInterval* range, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* createLocal(const QxGeCurve2d& curve, const QxGeCurve2d& other, double param,
                                               double otherParam, const QxGeInterval* range,
                                               const QxGeInterval* otherRange, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                          const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                          const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeCurve3d& curve, const QxGePoint3d& point,
                                          const QxGeVector3d& projDir, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeCurve3d& curve, const QxGeCurve3d& other,
                                          const QxGeVector3d& projDir, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* createLocal(const QxGeCurve3d& curve, const QxGePoint3d& point, double param,
                                               const QxGeInterval* range, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* createLocal(const QxGeCurve3d& curve, const QxGeCurve3d& other, double param,
                                               double otherParam, const QxGeInterval* range,
                                               const QxGeInterval* otherRange, const QxGeTolerance& tol, bool get);
  static QxGeReplayClosestPointTo* create(const QxGeSurface& surface, const QxGePoint3d& point,
                                          const QxGeTolerance& tol, bool get);

  QxString name() const override { return QxString(u"closestpoint"); }
  void readInput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // Outputs.
  void setParam(double param);
  void setParams(double param, double otherParam);
  void setParamUv(const QxGePoint2d& uv);
  void setPoint(const QxGePoint2d& point);
  void setPoint(const QxGePoint3d& point);
  void setPoints(const QxGePoint2d& point, const QxGePoint2d& otherPoint);
  void setPoints(const QxGePoint3d& point, const QxGePoint3d& otherPoint);

  int method = 0;
  QxGeReplayEntityRef thisRef;
  QxGeReplayEntityRef other;
  QxGePoint3d point;
  QxGeVector3d projDir;
  double thisParam = 0.0;
  double otherParam = 0.0;
  QxGeInterval thisInterval{1e-12};
  QxGeInterval otherInterval{1e-12};
  bool thisIvNull = false;
  bool otherIvNull = false;
  QxGeTolerance tolerance;
  bool hasPoint = false;
  int coords = 0;
  double param[2] = {0.0, 0.0};
  QxGePoint3d ptOnThis;
  QxGePoint3d ptOnOther;

private:
  void resetOutputs();
  void setLocal(double param, double otherParam, const QxGeInterval* range, const QxGeInterval* otherRange);
};

// "Findboundingbox": the oriented or the axis-aligned block of a curve
// over a parameter range.
class QxGeReplayFindBoundingBox : public QxReplay::Operator {
public:
  QxGeReplayFindBoundingBox();
  ~QxGeReplayFindBoundingBox() override;
  // The domain is unbounded for the whole curve.
  static QxGeReplayFindBoundingBox* create(const QxGeCurve2d& curve, const QxGeInterval& domain, bool oriented);
  static QxGeReplayFindBoundingBox* create(const QxGeCurve3d& curve, const QxGeInterval& domain, bool oriented);

  QxString name() const override { return QxString(u"Findboundingbox"); }
  void readInput(QxJsonReadCursor& json) override;
  void readOutput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The block found; a 2D block is kept as the 3D block it spans at z = 0.
  void setBlock(const QxGeBoundBlock3d& found);
  void setBlock(const QxGeBoundBlock2d& found);

  bool oriented = false;
  QxGeInterval domain{1e-12};
  QxGeUvBox surfaceDomain{QxGeInterval(1e-12), QxGeInterval(1e-12)};
  QxGeBoundBlock3d block;
  int kind = 0;
  QxGeReplayOwned<QxGeCurve2d> curve2d;
  QxGeReplayOwned<QxGeCurve3d> curve3d;
  QxGeReplayOwned<QxGeSurface> surface;
};

// The oriented or the axis-aligned block of a 2D or 3D curve over the
// range (the whole interval when null) into `block`, recorded as
// "Findboundingbox" when that is on (the unbounded interval standing for
// the whole one).
template <class Curve, class Block>
Block& qxGeReplayRecordedBlock(const Curve& curve, Block& block, const QxGeInterval* range, bool oriented)
{
  const auto& impl = *curve.curveImpl();
  return *qxReplayRecorded<QxGeReplayFindBoundingBox>(
      u"Findboundingbox", nullptr,
      [&] { return QxGeReplayFindBoundingBox::create(curve, range ? *range : QxGeInterval(1e-12), oriented); },
      [&] {
        if (oriented && range)
          impl.orthoBoundBlock(block, range);
        else if (oriented)
          impl.orthoBoundBlock(block);
        else if (range)
          impl.boundBlock(block, range);
        else
          impl.boundBlock(block);
        return &block;
      },
      [](QxGeReplayFindBoundingBox& r, const Block* found) { r.setBlock(*found); });
}

// "ProjectPoint": the parameter of a point on a curve or a surface, or,
// without handleAnalytic, the closest point.
class QxGeReplayProjectPoint : public QxReplay::Operator {
public:
  QxGeReplayProjectPoint();
  ~QxGeReplayProjectPoint() override;
  static QxGeReplayProjectPoint* create(const QxGeCurve2d& curve, const QxGePoint2d& point, double tol,
                                        bool handleAnalytic);
  static QxGeReplayProjectPoint* create(const QxGeCurve3d& curve, const QxGePoint3d& point, double tol,
                                        bool handleAnalytic);
  static QxGeReplayProjectPoint* create(const QxGeSurface& surface, const QxGePoint3d& point, double tol,
                                        bool handleAnalytic);

  QxString name() const override { return QxString(u"ProjectPoint"); }
  void readInput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The result of a recorded query: a curve's parameter (owned copy as
  // (t, 0)), or a surface's (the caller's, not owned).
  void setCurveParam(double t);
  void setSurfaceParam(const QxGePoint2d& uv);

  QxGeReplayOwned<QxGePoint3d> point;
  QxGeReplayOwned<QxGeSurface> surface;
  QxGeReplayOwned<QxGeCurve3d> curve3d;
  QxGeReplayOwned<QxGeCurve2d> curve2d;
  QxGeTolerance tol3d;
  bool handleAnalytic = true;
  std::vector<QxGePoint3d> projection;
  QxGeReplayOwned<QxGePoint2d> parameter;
  QxGeReplayOwned<QxGePoint3d> resultPoint;
  bool hasPoint = false;
  int coords = 0;
  bool executed = false;
};
