// Comparisons the geometry tests share: coordinates of points and vectors
// within a tolerance. Brings in the error helpers as well.
#pragma once

#include "geometry/QxGeBasics.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

inline void expectNear(const QxGePoint3d& actual, const QxGePoint3d& expected, double tol = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectNear(const QxGeVector3d& actual, const QxGeVector3d& expected, double tol = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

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
