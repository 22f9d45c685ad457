// The 3D point and vector the drawing interfaces pass: three doubles each,
// with only the arithmetic the default primitives need.
#pragma once

class QxGeVector3d {
public:
  constexpr QxGeVector3d() = default;
  constexpr QxGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  constexpr QxGeVector3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
  constexpr bool operator==(const QxGeVector3d&) const = default;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class QxGePoint3d {
public:
  constexpr QxGePoint3d() = default;
  constexpr QxGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  constexpr QxGePoint3d operator+(const QxGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  // Component-wise sum with another point (a point used as an offset).
  constexpr QxGePoint3d offsetBy(const QxGePoint3d& p) const { return {x + p.x, y + p.y, z + p.z}; }
  constexpr bool operator==(const QxGePoint3d&) const = default;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
