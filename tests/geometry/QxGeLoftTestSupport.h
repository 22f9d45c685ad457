// Contour lists, parameter lists and surface definitions of the loft and
// sweep tests.
#pragma once

#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLoft.h"
#include "geometry/QxGeNurbSurface.h"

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

// A NURBS surface's definition as one value.
struct Definition {
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, countU = 0, countV = 0;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  QxGeKnotVector knotsU, knotsV;
};

inline Definition definitionOf(const QxGeNurbSurface& s)
{
  Definition d;
  s.getDefinition(d.degreeU, d.degreeV, d.propsU, d.propsV, d.countU, d.countV, d.points, d.weights, d.knotsU,
                  d.knotsV);
  return d;
}

} // namespace lofttest
