// Comparisons the plane arc tests share.
#pragma once

#include "QxGeArc3dTestSupport.h"
#include "QxGeValuesTestSupport.h"

#include <cmath>

inline void expectNear(const QxGePoint2d& actual, const QxGePoint2d& expected, double tol = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

inline void expectNear(const QxGeVector2d& actual, const QxGeVector2d& expected, double tol = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

// The point at `angle` on the circle of `radius` about `center`.
inline QxGePoint2d polarPoint(const QxGePoint2d& center, double radius, double angle)
{
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}
