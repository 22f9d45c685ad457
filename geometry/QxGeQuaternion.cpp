#include "geometry/QxGeQuaternion.h"
#include "geometry/QxGeBasics.h"

#include <algorithm>
#include <cmath>

QxGeQuaternion& QxGeQuaternion::set(const QxGeMatrix3d& matrix)
{
  const auto& m = matrix.entry;
  const double t = m[0][0] + m[1][1] + m[2][2];
  if (t >= 0.0) {
    w = std::sqrt(t + 1.0) / 2.0;
    x = (m[2][1] - m[1][2]) / (4.0 * w);
    y = (m[0][2] - m[2][0]) / (4.0 * w);
    z = (m[1][0] - m[0][1]) / (4.0 * w);
    return *this;
  }
  // From the largest diagonal entry; with a negative trace the root is
  // above 1.
  const int i = m[2][2] > std::max(m[0][0], m[1][1]) ? 2 : m[0][0] < m[1][1] ? 1 : 0;
  const int j = (i + 1) % 3;
  const int k = (j + 1) % 3;
  const double s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0);
  double* axes[3] = {&x, &y, &z};
  *axes[i] = s / 2.0;
  w = (m[k][j] - m[j][k]) * 0.5 / s;
  *axes[j] = (m[i][j] + m[j][i]) * 0.5 / s;
  *axes[k] = (m[i][k] + m[k][i]) * 0.5 / s;
  return *this;
}
