#include "geometry/QxGeGeoMarkerOutline.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

QxGeGeoMarkerOutline buildOutline()
{
  QxGeGeoMarkerOutline o;
  for (int i = 0; i <= 20; ++i) {
    const double a = i * 18.0 * kPi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    o.head[i][0] = {0, 0, 47};
    o.head[i][1] = {22 * c, 22 * s, 47};
    o.head[i][2] = {22 * c, 22 * s, 63};
    o.head[i][3] = {0, 0, 63};
    o.neck[i][0] = {5 * c, 5 * s, 41};
    o.neck[i][1] = {5 * c, 5 * s, 47};
    o.cone[i][0] = {0, 0, 41};
    o.cone[i][1] = {12.5 * c, 12.5 * s, 41};
    o.cone[i][2] = {0, 0, 0};
  }
  for (int k = 0; k <= 12; ++k) {
    const double a = k * 30.0 * kPi / 180.0;
    o.base[k][0] = {9.45 * std::cos(a), 9.45 * std::sin(a), 18.9};
    o.base[k][1] = {0, 0, 0};
  }
  return o;
}

} // namespace

const QxGeGeoMarkerOutline qxGeGeoMarkerOutline = buildOutline();
