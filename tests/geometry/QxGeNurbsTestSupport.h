// Helpers of the knot vector, spline and NURBS curve tests.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeKnotVector.h"
#include "tests/geometry/QxGeValuesTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace nurbstest {

inline QxGePoint3dArray pointsOf(std::initializer_list<QxGePoint3d> list)
{
  QxGePoint3dArray a;
  for (const QxGePoint3d& p : list)
    a.append(p);
  return a;
}

inline QxGeKnotVector knotsOf(std::initializer_list<double> values, double tol = 1e-9)
{
  return QxGeKnotVector(static_cast<int>(values.size()), values.begin(), tol);
}

// The code of the QxError `f` throws, eOk when it throws none.
template <class F>
QxResult codeOf(F&& f)
{
  return static_cast<QxResult>(thrownCode(f));
}

inline void expectNear(const QxGePoint3d& a, const QxGePoint3d& b, double tol = 1e-12)
{
  EXPECT_LE(a.distanceTo(b), tol) << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << ","
                                  << b.z << ")";
}

} // namespace nurbstest
