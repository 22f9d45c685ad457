#include "geometry/QxGeBasics.h"

#include <algorithm>
#include <cmath>

double qxGeScaledLength2d(double x, double y)
{
  const double m = std::max(std::fabs(x), std::fabs(y));
  if (m == 0.0)
    return 0.0;
  const double a = x / m, b = y / m;
  return m * std::sqrt(a * a + b * b);
}

double qxGeScaledLength3d(double x, double y, double z)
{
  const double m = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
  if (m == 0.0)
    return 0.0;
  const double a = x / m, b = y / m, c = z / m;
  return m * std::sqrt(a * a + b * b + c * c);
}
