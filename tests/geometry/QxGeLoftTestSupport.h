// Contour lists and parameter lists of the loft and sweep tests.
#pragma once

#include "geometry/QxGeLoft.h"

#include <initializer_list>

namespace lofttest {

inline QxGeCurve3dConstPtrArray arrayOf(std::initializer_list<const QxGeCurve3d*> curves)
{
  QxGeCurve3dConstPtrArray a;
  for (const QxGeCurve3d* c : curves)
    a.append(c);
  return a;
}

inline QxGeDoubleArray paramsOf(std::initializer_list<double> values)
{
  QxGeDoubleArray a;
  for (double v : values)
    a.append(v);
  return a;
}

} // namespace lofttest
