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

struct QxGeMatrix3d {
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  constexpr bool operator==(const QxGeMatrix3d&) const = default;

  static const QxGeMatrix3d kIdentity;
};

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
