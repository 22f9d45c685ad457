// Test helpers for planes and bounding blocks: coordinates compared within
// a tolerance.
#pragma once

#include "geometry/QxGeBasics.h"

#include <gtest/gtest.h>

inline void expectNear(const QxGePoint3d& got, const QxGePoint3d& want, double tol = 1e-12)
{
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

inline void expectNear(const QxGeVector3d& got, const QxGeVector3d& want, double tol = 1e-12)
{
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
