// One line of a hatch pattern: a family of parallel dashed lines.
#pragma once

#include "runtime/memory/QxArray.h"

// A 2D point or vector of the pattern definitions.
struct QxHatchPoint2d {
  double x = 0.0;
  double y = 0.0;
};

struct QxHatchPatternLine {
  double angle = 0.0;
  QxHatchPoint2d basePoint;
  QxHatchPoint2d offset;
  // Dash lengths.
  QxArray<double> dashes;
};

using QxHatchPattern = QxArray<QxHatchPatternLine>;
