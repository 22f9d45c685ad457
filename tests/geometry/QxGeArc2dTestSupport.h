// Helpers the plane arc tests share.
#pragma once

#include "tests/geometry/QxGeTestSupport.h"

#include <cmath>

// The point at `angle` on the circle of `radius` about `center`.
inline QxGePoint2d polarPoint(const QxGePoint2d& center, double radius, double angle)
{
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}
