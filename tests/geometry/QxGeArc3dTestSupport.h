// Comparisons the arc tests share.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"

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

// Runs `action` and answers the code of the QxError it throws (0 if none).
template <class Action>
int thrownCode(Action action)
{
  try {
    action();
  } catch (const QxError& e) {
    return e.code();
  }
  return 0;
}
