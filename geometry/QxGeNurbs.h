// B-spline numerics shared by the NURBS curves: basis functions and their
// derivatives, span search, evaluation, knot insertion, cutting, the
// cleanup and validation of definitions, Bezier arc length and the banded
// solve of the cubic interpolation. Only NURBS sources include this.
#pragma once

#include "geometry/QxGeBasics.h"

#include <vector>

class QxGeKnotVector;

// N(i, p)(x) by the Cox-de Boor recursion; spans shorter than the smaller
// of 1e-11 and the knot tolerance are empty, and at the last knot the last
// non-empty span holds the value.
double qxGeBasisValue(const QxGeKnotVector& knots, int i, int p, double x);
// N'(i, p)(x) and N''(i, p)(x) by the differentiated recursion, with the
// same rule for empty spans; the second derivative is 0 for p <= 1.
double qxGeBasisDerivative(const QxGeKnotVector& knots, int i, int p, double x);
double qxGeBasisSecondDerivative(const QxGeKnotVector& knots, int i, int p, double x);

// The span f with K[f] <= param < K[f + 1] among K[p] .. K[n], n being the
// number of knots - p - 1; a parameter within 1e-10 of K[n] gives the last
// non-empty span, one within 1e-10 of K[p] counts as K[p], any other outside
// gives -1.
int qxGeFindSpan(double param, const double* knots, int numKnots, int p);

// The span of `param` (-1 outside the knot range) and, in
// result[k * (p + 1) + j], the k-th derivative (k = 0 .. order) of the
// basis function span - p + j. Parameters within 1e-10 of an end of the
// range snap onto it.
int qxGeBasisFunctionDerivs(const double* knots, int numKnots, int p, double param, int order,
                            std::vector<double>& result);

// Solves the interpolation system of `rows` rows with three coefficients
// each, row k being
// coef[3k] x[k - 1] + coef[3k + 1] x[k] + coef[3k + 2] x[k + 1] = rhs[k]
// (the first coefficient of row 0 and the last of the last row unused).
// False when it is singular.
bool qxGeSolveBandedSystem(int rows, const double* coef, const QxGePoint3d* rhs, QxGePoint3d* solution);

// Solves the dense system `matrix` (size x size, row-major) x = rhs in
// place by elimination with partial pivoting; false when it is singular.
bool qxGeSolveDense(int size, std::vector<double>& matrix, std::vector<QxGePoint3d>& rhs);

// A NURBS definition as working data: degree, knots, control points and
// weights (empty when not rational).
struct QxGeNurbsData {
  int degree = 0;
  std::vector<double> knots;
  std::vector<QxGePoint3d> points;
  std::vector<double> weights;

  bool isRational() const { return !weights.empty(); }
  int numPoints() const { return static_cast<int>(points.size()); }
  int numKnots() const { return static_cast<int>(knots.size()); }
};

// A view on a NURBS definition held elsewhere (degree = knots - points - 1);
// weights are null for a non-rational curve.
struct QxGeNurbsView {
  const double* knots = nullptr;
  int numKnots = 0;
  const QxGePoint3d* points = nullptr;
  int numPoints = 0;
  const double* weights = nullptr;

  QxGeNurbsView() = default;
  QxGeNurbsView(const double* k, int nk, const QxGePoint3d* p, int np, const double* w)
      : knots(k), numKnots(nk), points(p), numPoints(np), weights(w)
  {
  }
  explicit QxGeNurbsView(const QxGeNurbsData& d)
      : knots(d.knots.data()), numKnots(d.numKnots()), points(d.points.data()), numPoints(d.numPoints()),
        weights(d.isRational() ? d.weights.data() : nullptr)
  {
  }
  int degree() const { return numKnots - numPoints - 1; }
  // The point and derivatives 1 .. count - 1 at `param` into out[0 ..
  // count - 1]; false (nothing written) when the definition is unusable or
  // the parameter lies outside the knot range.
  bool evaluate(double param, int count, QxGeVector3d* out) const;
};

// Inserts `knot` `times` times (never beyond multiplicity p); false when it
// lies outside [K[p], K[n]].
bool qxNurbsInsertKnot(QxGeNurbsData& data, double knot, int times, double tolerance);
// Inserts every knot of `newKnots` `counts[i]` times; knots outside the
// range are skipped. False when the lists differ in length.
bool qxNurbsRefineKnots(QxGeNurbsData& data, const std::vector<double>& newKnots, const std::vector<int>& counts,
                        double tolerance);
// Cuts the definition to [from, to] (clamped at both ends); false when the
// range is empty or lies outside the knot range, the data then unchanged.
bool qxNurbsExtractRange(QxGeNurbsData& data, double from, double to, double tolerance);
// The same to the natural range [K[p], K[n]], which clamps open ends.
bool qxNurbsExtractRange(QxGeNurbsData& data, double tolerance);
// The two pieces at `param`; false when it does not lie inside the range
// by more than the tolerance.
bool qxNurbsSplit(const QxGeNurbsData& data, double param, QxGeNurbsData& first, QxGeNurbsData& second,
                  double tolerance);
// Raises the degree by `t` without changing the curve (Bezier
// decomposition in homogeneous form); knots within `knotTolerance` count as
// one value. Interior multiplicities must not exceed the degree.
void qxNurbsElevateDegree(QxGeNurbsData& data, int t, double knotTolerance);
// Whether the first and last p + 1 knots lie within the tolerance of each
// other.
bool qxNurbsIsClamped(const std::vector<double>& knots, int degree, double tolerance);

// Removes end knots beyond the order with their end points and reduces
// interior multiplicities above the degree, merging the control points at
// each removed knot. False when merged points differ by more than
// `pointTolerance` or their weights by more than 1e-10.
bool qxNurbsNormalizeMultiplicity(QxGeNurbsData& data, double knotTolerance, double pointTolerance);

// The checks of qxNurbsValidate, as bits.
enum : int {
  kQxNurbsCheckCounts = 1,
  kQxNurbsCheckSorted = 2,
  kQxNurbsCheckGroupWidth = 4,
  kQxNurbsCheckSingular = 8,
  kQxNurbsCheckOrderMultiplicity = 16,
  kQxNurbsCheckDegreeMultiplicity = 32,
  kQxNurbsCheckClamped = 64,
};
// Throws QxError eInvalidInput with a message naming the first failing
// check among `checks`.
void qxNurbsValidate(const QxGeNurbsView& view, double knotTolerance, int checks);

// Arc length of a chain of Bezier pieces: the control polygon for degree 1,
// else subdivision until polygon and chord agree within `tolerance`.
double qxNurbsBezierLength(const QxGeNurbsData& data, double tolerance, double knotTolerance);

// The C1 cubic through the points with the given derivatives at the given
// parameters: 2n + 4 knots (inner parameters doubled), 2n control points.
void qxGeHermiteToNurbs(const QxGePoint3d* points, const QxGeVector3d* derivatives, const double* params, int n,
                        QxGeNurbsData& data);
// The rational quadratic of the elliptical arc centre + cos t major + sin t
// minor, t from `startAngle` to `endAngle`: one piece per started quarter
// turn, at least `minSegments`; the knots are the angles of the joints.
void qxGeArcToNurbs(const QxGePoint3d& center, const QxGeVector3d& majorVector, const QxGeVector3d& minorVector,
                    double startAngle, double endAngle, int minSegments, QxGeNurbsData& data);

// Control points of the cubic interpolant (n + 2 of them) of the n fit
// points over the knots U (n + 6 values); a tangent is used when its
// pointer is not null. False when the system cannot be solved.
bool qxGeInterpolateCubic(const QxGePoint3d* fitPoints, int n, const QxGeKnotVector& knots,
                          const QxGeVector3d* startTangent, const QxGeVector3d* endTangent,
                          std::vector<QxGePoint3d>& controlPoints);
