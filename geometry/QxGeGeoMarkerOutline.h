// The outline of the geographic location marker symbol: a pin of rings,
// stems and cones around the z axis, computed once at start-up.
#pragma once

#include "geometry/QxGeBasics.h"

struct QxGeGeoMarkerOutline {
  // Rows at i times 18 degrees, i = 0 to 20 (the last row repeats the
  // first): the head band, the neck and the cone.
  QxGePoint3d head[21][4];
  QxGePoint3d neck[21][2];
  QxGePoint3d cone[21][3];
  // Rows at k times 30 degrees, k = 0 to 12: the base fan.
  QxGePoint3d base[13][2];
};

extern const QxGeGeoMarkerOutline qxGeGeoMarkerOutline;
