// Geometry value types the whole kit shares: points, vectors, the 4x4
// matrix, the world constants and the entity kind ids.
#pragma once

struct QxGePoint2d {
  double x = 0.0;
  double y = 0.0;
  constexpr bool operator==(const QxGePoint2d&) const = default;
};

struct QxGeVector2d {
  double x = 0.0;
  double y = 0.0;
  constexpr bool operator==(const QxGeVector2d&) const = default;
};

struct QxGePoint3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  constexpr bool operator==(const QxGePoint3d&) const = default;
};

struct QxGeVector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  constexpr bool operator==(const QxGeVector3d&) const = default;

  constexpr double dotProduct(const QxGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr QxGeVector3d crossProduct(const QxGeVector3d& v) const
  {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  double length() const;
  // This vector scaled to length 1; a zero vector stays as it is.
  QxGeVector3d normal() const;
};

// Tolerances of the comparisons: vectors and matrices, then points.
struct QxGeTolerance {
  double equalVector = 1e-10;
  double equalPoint = 1e-10;
};

// Read at the time of each call by the operations that use the default.
extern QxGeTolerance qxGeDefaultTol;

// The 3x3 matrix of a 2D affine transform, row-major; column 2 is the
// translation.
struct QxGeMatrix2d {
  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class QxGePlane;
class QxGeLine3d;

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
