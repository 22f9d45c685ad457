// Geometry value types the whole kit shares: points, vectors, the 4x4
// matrix, the world constants and the entity kind ids.
#pragma once

class QxGePlane;
class QxGePlanarEnt;
class QxGeLine2d;
class QxGeLine3d;
struct QxGeMatrix2d;
struct QxGeMatrix3d;

// Tolerances of the comparisons: vectors and matrices, then points.
struct QxGeTolerance {
  double equalVector = 1e-10;
  double equalPoint = 1e-10;
};

// Read at the time of each call by the operations that use the default.
extern QxGeTolerance qxGeDefaultTol;

// Lengths that stay finite for components near the double range: the
// largest magnitude m times the length of the components divided by m.
double qxGeScaledLength2d(double x, double y);
double qxGeScaledLength3d(double x, double y, double z);

struct QxGeVector2d {
  double x = 0.0;
  double y = 0.0;

  constexpr QxGeVector2d operator+(const QxGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr QxGeVector2d operator-(const QxGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr QxGeVector2d operator-() const { return {-x, -y}; }
  constexpr QxGeVector2d operator*(double f) const { return {x * f, y * f}; }
  constexpr QxGeVector2d operator/(double f) const { return {x / f, y / f}; }
  constexpr QxGeVector2d& operator+=(const QxGeVector2d& v) { return *this = *this + v; }
  constexpr QxGeVector2d& operator-=(const QxGeVector2d& v) { return *this = *this - v; }
  constexpr QxGeVector2d& operator*=(double f) { return *this = *this * f; }
  constexpr QxGeVector2d& operator/=(double f) { return *this = *this / f; }
  constexpr double dotProduct(const QxGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z component of the 3D cross product.
  constexpr double crossProduct(const QxGeVector2d& v) const { return x * v.y - y * v.x; }
  constexpr double lengthSqrd() const { return x * x + y * y; }

  // sqrt(x^2 + y^2), through the scaled length above 1e300.
  double length() const;
  // atan2(y, x) in [0, 2 pi).
  double angle() const;
  // The unsigned angle in [0, pi]; 0 when either vector is within 1e-10 of
  // zero length.
  double angleTo(const QxGeVector2d& v) const;
  bool isZeroLength(const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The difference is no longer than the vector tolerance.
  bool isEqualTo(const QxGeVector2d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool operator==(const QxGeVector2d& v) const { return isEqualTo(v); }
  // The unit vectors differ by at most the vector tolerance; a zero-length
  // vector is reported as eInvalidInput.
  bool isCodirectionalTo(const QxGeVector2d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Codirectional or opposite; two zero-length vectors are parallel, one
  // alone is reported as eInvalidInput.
  bool isParallelTo(const QxGeVector2d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Without reports: status 1 (and false) for a zero-length this, 2 for a
  // zero-length `v`, else 0.
  bool isParallelTo(const QxGeVector2d& v, const QxGeTolerance& tol, int& status) const;
  // The raw dot product is within the vector tolerance.
  bool isPerpendicularTo(const QxGeVector2d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Unit copy; a length within the vector tolerance is reported as
  // eInvalidInput and the copy comes back undivided.
  QxGeVector2d normal(const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeVector2d& normalize(const QxGeTolerance& tol = qxGeDefaultTol);
  // As normalize, but a failure only sets status 1 (else 0).
  QxGeVector2d& normalizeWithStatus(const QxGeTolerance& tol, int& status);
  // Divides by the length and returns it when it exceeds `minLength`; else
  // returns 0 and leaves the vector.
  double normalizeGetLength(double minLength = 1e-300);
  // Counter-clockwise by `angle` radians.
  QxGeVector2d& rotateBy(double angle);
};

constexpr QxGeVector2d operator*(double f, const QxGeVector2d& v) { return v * f; }

struct QxGePoint2d {
  double x = 0.0;
  double y = 0.0;

  constexpr QxGePoint2d operator+(const QxGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr QxGePoint2d operator-(const QxGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr QxGeVector2d operator-(const QxGePoint2d& p) const { return {x - p.x, y - p.y}; }
  constexpr QxGePoint2d operator*(double f) const { return {x * f, y * f}; }
  constexpr QxGePoint2d operator/(double f) const { return {x / f, y / f}; }
  constexpr QxGePoint2d& operator+=(const QxGeVector2d& v) { return *this = *this + v; }
  constexpr QxGePoint2d& operator-=(const QxGeVector2d& v) { return *this = *this - v; }
  constexpr QxGeVector2d asVector() const { return {x, y}; }

  double distanceTo(const QxGePoint2d& p) const;
  // The distance is no more than the point tolerance.
  bool isEqualTo(const QxGePoint2d& p, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool operator==(const QxGePoint2d& p) const { return isEqualTo(p); }

  QxGePoint2d& transformBy(const QxGeMatrix2d& m);
  // Counter-clockwise about `center`.
  QxGePoint2d& rotateBy(double angle, const QxGePoint2d& center);
  // Reflected about the line; a zero direction is reported as
  // eInvalidInput and leaves the point.
  QxGePoint2d& mirror(const QxGeLine2d& line);
};

struct QxGeVector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr QxGeVector3d operator+(const QxGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr QxGeVector3d operator-(const QxGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr QxGeVector3d operator-() const { return {-x, -y, -z}; }
  constexpr QxGeVector3d operator*(double f) const { return {x * f, y * f, z * f}; }
  constexpr QxGeVector3d operator/(double f) const { return {x / f, y / f, z / f}; }
  constexpr QxGeVector3d& operator+=(const QxGeVector3d& v) { return *this = *this + v; }
  constexpr QxGeVector3d& operator-=(const QxGeVector3d& v) { return *this = *this - v; }
  constexpr QxGeVector3d& operator*=(double f) { return *this = *this * f; }
  constexpr QxGeVector3d& operator/=(double f) { return *this = *this / f; }
  constexpr double dotProduct(const QxGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr QxGeVector3d crossProduct(const QxGeVector3d& v) const
  {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  constexpr double lengthSqrd() const { return x * x + y * y + z * z; }

  // sqrt(x^2 + y^2 + z^2), through the scaled length above 1e300.
  double length() const;
  // 0, 1 or 2: x when strictly largest in magnitude, else y when strictly
  // larger than z, else z.
  int largestElement() const;

  // Component-wise within the vector tolerance.
  bool isEqualTo(const QxGeVector3d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool operator==(const QxGeVector3d& v) const { return isEqualTo(v); }
  bool isZeroLength(const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Two zero-length vectors are parallel and codirectional; one alone is
  // neither. Status: 1 this is zero-length, 2 only `v` is, else 0.
  bool isParallelTo(const QxGeVector3d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isParallelTo(const QxGeVector3d& v, const QxGeTolerance& tol, int& status) const;
  bool isCodirectionalTo(const QxGeVector3d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isCodirectionalTo(const QxGeVector3d& v, const QxGeTolerance& tol, int& status) const;
  // True as well when either vector is zero-length.
  bool isPerpendicularTo(const QxGeVector3d& v, const QxGeTolerance& tol = qxGeDefaultTol) const;

  // Unit copy; a length within the vector tolerance is reported as
  // eInvalidInput and the copy comes back undivided.
  QxGeVector3d normal(const QxGeTolerance& tol = qxGeDefaultTol) const;
  QxGeVector3d& normalize(const QxGeTolerance& tol = qxGeDefaultTol);
  // As normalize, but a failure only sets status 1 (else 0).
  QxGeVector3d& normalizeWithStatus(const QxGeTolerance& tol, int& status);
  // Divides by the length and returns it when it exceeds `minLength`; else
  // returns 0 and leaves the vector.
  double normalizeGetLength(double minLength = 1e-300);
  // Scaled to `length`; a zero vector stays zero.
  QxGeVector3d& setLength(double length);

  // The unsigned angle in [0, pi]; 0 when either vector is within 1e-10 of
  // zero length.
  double angleTo(const QxGeVector3d& v) const;
  // In [0, 2 pi): the far way round when u x v points against `reference`.
  double angleTo(const QxGeVector3d& v, const QxGeVector3d& reference) const;

  // By the linear block of the matrix.
  QxGeVector3d& transformBy(const QxGeMatrix3d& m);
  QxGeVector3d& setToProduct(const QxGeMatrix3d& m, const QxGeVector3d& v);
  // About `axis` (normalised with the default tolerance) by `angle`; an
  // angle above 1e10 or a zero axis is reported as eInvalidInput.
  QxGeVector3d& rotateBy(double angle, const QxGeVector3d& axis);
  // This vector less its component along the plane normal (normalised with
  // the default tolerance, eInvalidInput when zero-length).
  QxGeVector3d orthoProject(const QxGeVector3d& planeNormal) const;
  QxGeVector3d projectOrtho(const QxGeVector3d& planeNormal) const { return orthoProject(planeNormal); }
  // Moved along `direction` into the plane through the origin with the
  // normal; eInvalidAxis (and this vector) when the direction lies in the
  // plane.
  QxGeVector3d project(const QxGeVector3d& planeNormal, const QxGeVector3d& direction) const;
  // A unit vector perpendicular to this one, from qxGeOrthoVectorFunc.
  QxGeVector3d perpVector() const;
  // The components along the plane's two axes as stored (not normalised).
  QxGeVector2d convert2d(const QxGePlanarEnt& plane) const;
  // The angle in the plane from its first axis, in [0, 2 pi).
  double angleOnPlane(const QxGePlanarEnt& plane) const;
};

constexpr QxGeVector3d operator*(double f, const QxGeVector3d& v) { return v * f; }

struct QxGePoint3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  // The point (p.x, p.y, z).
  static constexpr QxGePoint3d from2d(const QxGePoint2d& p, double z) { return {p.x, p.y, z}; }

  constexpr QxGePoint3d operator+(const QxGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr QxGePoint3d operator-(const QxGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr QxGeVector3d operator-(const QxGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  constexpr QxGePoint3d operator*(double f) const { return {x * f, y * f, z * f}; }
  constexpr QxGePoint3d operator/(double f) const { return {x / f, y / f, z / f}; }
  constexpr QxGePoint3d& operator+=(const QxGeVector3d& v) { return *this = *this + v; }
  constexpr QxGePoint3d& operator-=(const QxGeVector3d& v) { return *this = *this - v; }
  constexpr QxGeVector3d asVector() const { return {x, y, z}; }

  double distanceTo(const QxGePoint3d& p) const;
  // The distance is no more than the point tolerance.
  bool isEqualTo(const QxGePoint3d& p, const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool operator==(const QxGePoint3d& p) const { return isEqualTo(p); }

  // The full transform, divided by w.
  QxGePoint3d& transformBy(const QxGeMatrix3d& m);
  QxGePoint3d& setToProduct(const QxGeMatrix3d& m, const QxGePoint3d& p);
  QxGePoint3d& rotateBy(double angle, const QxGeVector3d& axis, const QxGePoint3d& center);
  QxGePoint3d& scaleBy(double factor, const QxGePoint3d& center);
  // The foot of the perpendicular on the plane.
  QxGePoint3d orthoProject(const QxGePlane& plane) const;
  QxGePoint3d projectOrtho(const QxGePlane& plane) const { return orthoProject(plane); }
  // Along `direction` onto the plane; eInvalidAxis when the direction lies
  // in the plane, the origin when no point comes out.
  QxGePoint3d project(const QxGePlane& plane, const QxGeVector3d& direction) const;
  // The coordinates in the plane's origin and axes as stored (not
  // normalised).
  QxGePoint2d convert2d(const QxGePlanarEnt& plane) const;
  // Along `direction` onto the plane through the origin with `normal`;
  // eInvalidAxis (and the origin) when the line misses it or lies in it.
  QxGePoint3d projectThroughOrigin(const QxGeVector3d& normal, const QxGeVector3d& direction) const;
};

QxGePoint3d operator*(const QxGeMatrix3d& m, const QxGePoint3d& p);
QxGeVector3d operator*(const QxGeMatrix3d& m, const QxGeVector3d& v);
QxGePoint2d operator*(const QxGeMatrix2d& m, const QxGePoint2d& p);
// The linear block only.
QxGeVector2d operator*(const QxGeMatrix2d& m, const QxGeVector2d& v);

// Where the line through `linePoint` along `lineDirection` meets the plane
// through `planePoint` with `planeNormal`: false when the line is parallel
// (|d . n| below the vector tolerance), `inPlane` then telling whether it
// lies in the plane within the point tolerance.
bool qxGeIntersectLinePlane(const QxGePoint3d& planePoint, const QxGeVector3d& planeNormal,
                            const QxGePoint3d& linePoint, const QxGeVector3d& lineDirection, bool& inPlane,
                            QxGePoint3d& result, const QxGeTolerance& tol = qxGeDefaultTol);

// The 3x3 matrix of a 2D affine transform, row-major; column 2 is the
// translation.
struct QxGeMatrix2d {
  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static const QxGeMatrix2d kIdentity;

  // Building; each static form returns what the member writes.
  QxGeMatrix2d& setToIdentity();
  QxGeMatrix2d& setToTranslation(const QxGeVector2d& v);
  // Counter-clockwise about `center`.
  QxGeMatrix2d& setToRotation(double angle, const QxGePoint2d& center = {});
  QxGeMatrix2d& setToScaling(double factor, const QxGePoint2d& center = {});
  // The reflection about the line; a zero direction is reported as
  // eInvalidInput and leaves the identity.
  QxGeMatrix2d& setToMirroring(const QxGeLine2d& line);
  // Columns xAxis, yAxis, origin.
  QxGeMatrix2d& setCoordSystem(const QxGePoint2d& origin, const QxGeVector2d& xAxis, const QxGeVector2d& yAxis);
  void getCoordSystem(QxGePoint2d& origin, QxGeVector2d& xAxis, QxGeVector2d& yAxis) const;
  // Carries the first frame onto the second.
  QxGeMatrix2d& setToAlignCoordSys(const QxGePoint2d& fromOrigin, const QxGeVector2d& fromXAxis,
                                   const QxGeVector2d& fromYAxis, const QxGePoint2d& toOrigin,
                                   const QxGeVector2d& toXAxis, const QxGeVector2d& toYAxis);
  QxGeMatrix2d& setToProduct(const QxGeMatrix2d& a, const QxGeMatrix2d& b);
  QxGeMatrix2d& postMultBy(const QxGeMatrix2d& b);
  QxGeMatrix2d operator*(const QxGeMatrix2d& b) const;
  static QxGeMatrix2d translation(const QxGeVector2d& v);
  static QxGeMatrix2d rotation(double angle, const QxGePoint2d& center = {});
  static QxGeMatrix2d scaling(double factor, const QxGePoint2d& center = {});
  static QxGeMatrix2d mirroring(const QxGeLine2d& line);

  // Queries.
  // Of the linear part.
  double det() const;
  // The inverse of the affine transform; a determinant within 1e-100 of 0
  // is reported as eInvalidInput and gives the identity.
  QxGeMatrix2d inverse() const;
  QxGeMatrix2d& invert();
  // All nine entries within the vector tolerance.
  bool isEqualTo(const QxGeMatrix2d& m, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The determinant within the point tolerance of 0.
  bool isSingular(const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Axis columns perpendicular, not zero, of lengths within the vector
  // tolerance of each other.
  bool isUniScaledOrtho(const QxGeTolerance& tol = qxGeDefaultTol) const;
  // The longer of the two axis columns.
  double scale() const;
};

inline constexpr QxGeMatrix2d QxGeMatrix2d::kIdentity{};

// The 4x4 transformation, row-major: columns 0 to 2 hold the images of the
// axes, column 3 the translation. Failures go through qxGeErrorFunc.
struct QxGeMatrix3d {
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static const QxGeMatrix3d kIdentity;

  // Building.
  QxGeMatrix3d& setToIdentity();
  QxGeMatrix3d& setToProduct(const QxGeMatrix3d& m1, const QxGeMatrix3d& m2);
  QxGeMatrix3d& postMultBy(const QxGeMatrix3d& m);
  QxGeMatrix3d& preMultBy(const QxGeMatrix3d& m);
  QxGeMatrix3d operator*(const QxGeMatrix3d& m) const;
  QxGeMatrix3d& setToTranslation(const QxGeVector3d& v);
  // Overwrites column 3 only.
  QxGeMatrix3d& setTranslation(const QxGeVector3d& v);
  QxGeMatrix3d& setToRotation(double angle, const QxGeVector3d& axis, const QxGePoint3d& center = {});
  QxGeMatrix3d& setToScaling(double factor, const QxGePoint3d& center = {});
  QxGeMatrix3d& setToScaling(const double factors[3], const QxGePoint3d& center = {});
  QxGeMatrix3d& setToMirroring(const QxGePlane& plane);
  QxGeMatrix3d& setToMirroring(const QxGePoint3d& point);
  // Parallel projection onto the plane along `direction`; row 3 is left as
  // it was. The direction must not lie in the plane.
  QxGeMatrix3d& setToProjection(const QxGePlane& plane, const QxGeVector3d& direction);
  QxGeMatrix3d& setCoordSystem(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis,
                               const QxGeVector3d& zAxis);
  QxGeMatrix3d& setToAlignFrames(const QxGePoint3d& fromOrigin, const QxGeVector3d& fromX,
                                 const QxGeVector3d& fromY, const QxGeVector3d& fromZ, const QxGePoint3d& toOrigin,
                                 const QxGeVector3d& toX, const QxGeVector3d& toY, const QxGeVector3d& toZ);
  QxGeMatrix3d& setFrameToFrame(const QxGePoint3d& fromOrigin, const QxGeVector3d& fromX, const QxGeVector3d& fromY,
                                const QxGeVector3d& fromZ, const QxGePoint3d& toOrigin, const QxGeVector3d& toX,
                                const QxGeVector3d& toY, const QxGeVector3d& toZ)
  {
    return setToAlignFrames(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
  }
  // The frame of a plane normal: x from the world y axis when the normal is
  // within 1/64 of the z axis in x and y, else from the world z axis.
  QxGeMatrix3d& setToPlaneToWorld(const QxGeVector3d& normal);
  QxGeMatrix3d& setToPlaneToWorld(const QxGePlane& plane);
  QxGeMatrix3d& setToWorldToPlane(const QxGeVector3d& normal);
  QxGeMatrix3d& setToWorldToPlane(const QxGePlane& plane);
  QxGeMatrix3d& transposeIt();
  QxGeMatrix3d transpose() const;
  QxGeMatrix3d& invert();
  QxGeMatrix3d inverse() const;
  // The inverse of the affine transform into rows 0 to 2 of `result`; false
  // (result untouched) when the linear block's determinant is below
  // `tolerance` in magnitude.
  bool invertInto(QxGeMatrix3d& result, double tolerance) const;
  QxGeMatrix3d& cleanZeros(const QxGeTolerance& tol = qxGeDefaultTol);
  // This transform as seen by an entity stored in the coordinates of the
  // plane frame of `normal` at `elevation`: both are replaced by those of
  // the transformed plane, and the 2D transform within it is returned.
  QxGeMatrix2d toPlaneMatrix2d(QxGeVector3d& normal, double& elevation) const;

  static QxGeMatrix3d translationMatrix(const QxGeVector3d& v);
  static QxGeMatrix3d rotation(double angle, const QxGeVector3d& axis, const QxGePoint3d& center = {});
  static QxGeMatrix3d scaling(double factor, const QxGePoint3d& center = {});
  static QxGeMatrix3d scaling(const double factors[3], const QxGePoint3d& center = {});
  static QxGeMatrix3d mirroring(const QxGePlane& plane);
  // A half turn about the line.
  static QxGeMatrix3d mirroring(const QxGeLine3d& line);
  static QxGeMatrix3d mirroring(const QxGePoint3d& point);
  static QxGeMatrix3d projection(const QxGePlane& plane, const QxGeVector3d& direction);
  static QxGeMatrix3d planeToWorld(const QxGeVector3d& normal);
  static QxGeMatrix3d planeToWorld(const QxGePlane& plane);
  static QxGeMatrix3d worldToPlane(const QxGeVector3d& normal);
  static QxGeMatrix3d worldToPlane(const QxGePlane& plane);

  // Queries.
  bool operator==(const QxGeMatrix3d& m) const { return isEqualTo(m); }
  bool isEqualTo(const QxGeMatrix3d& m, const QxGeTolerance& tol = qxGeDefaultTol) const;
  // Of the linear block.
  double det() const;
  // The largest length of the axis columns.
  double scale() const;
  QxGeVector3d translation() const { return column(3); }
  QxGeVector3d getCsXAxis() const { return column(0); }
  QxGeVector3d getCsYAxis() const { return column(1); }
  QxGeVector3d getCsZAxis() const { return column(2); }
  void getCoordSystem(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis, QxGeVector3d& zAxis) const;
  bool isPerspective(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isScaledOrtho(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isUniScaledOrtho(const QxGeTolerance& tol = qxGeDefaultTol) const;
  bool isSingular(const QxGeTolerance& tol = qxGeDefaultTol) const;

private:
  QxGeVector3d column(int j) const { return {entry[0][j], entry[1][j], entry[2][j]}; }
};

// The rotation of the quaternion (w, x, y, z), scaled by its squared norm
// when it is not a unit one.
void qxGeMatrixFromQuaternion(double w, double x, double y, double z, QxGeMatrix3d& result);

inline constexpr QxGeMatrix3d QxGeMatrix3d::kIdentity{};

inline constexpr QxGePoint3d qxGeOrigin{0.0, 0.0, 0.0};
inline constexpr QxGeVector3d qxGeZeroVector{0.0, 0.0, 0.0};
inline constexpr QxGeVector3d qxGeXAxis{1.0, 0.0, 0.0};
inline constexpr QxGeVector3d qxGeYAxis{0.0, 1.0, 0.0};
inline constexpr QxGeVector3d qxGeZAxis{0.0, 0.0, 1.0};
inline constexpr QxGePoint2d qxGe2dOrigin{0.0, 0.0};
inline constexpr QxGeVector2d qxGe2dXAxis{1.0, 0.0};
inline constexpr QxGeVector2d qxGe2dYAxis{0.0, 1.0};

// The rotations about the z axis by 0, 90, 180 and 270 degrees, exact.
extern const QxGeMatrix3d qxGeQuarterTurnsZ[4];

// Entity kind ids: what an implementation's `type` answers and `isKindOf`
// tests.
enum QxGeEntityKind : int {
#define QX_GE_KIND(name) name,
#include "geometry/QxGeEntityKinds.def"
#undef QX_GE_KIND
  kQxGeEntityKindCount
};
