// Lofted NURBS surfaces through section curves. The sections are first
// made compatible: each is converted to NURBS form over its own interval,
// raised to the highest degree among them, mapped onto the parameter range
// of the first and given the union of all knots. Their control points then
// form the rows of the net (u along the sections, v across them). Rational
// sections must carry proportional weights; the net then takes the first
// section's weights in every column.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeBasics.h"

class QxGeCurve3d;
class QxGeNurbSurface;

using QxGeCurve3dConstPtrArray = QxArray<const QxGeCurve3d*, QxMemoryAllocator<const QxGeCurve3d*>>;

// The ruled surface from `first` (v = 0) to `second` (v = factor): degree 1
// across the sections. On success `surface` receives a new surface owned by
// the caller. False, `surface` untouched, when the sections cannot be made
// compatible or the factor is not positive.
bool qxGeLoftTwoCurves(const QxGeCurve3d& first, const QxGeCurve3d& second, QxGeNurbSurface*& surface,
                       const QxGeTolerance& tol, double factor);

// The surface through three or more sections, section j lying on the
// surface at v = params[j]: every column of the net is the C2 cubic spline
// (natural ends) through the sections' control points, written as C1
// Hermite pieces with double inner knots. False, `surface` untouched, for
// fewer than three sections, fewer parameters than sections, parameters
// that do not increase, or sections that cannot be made compatible.
bool qxGeLoftThroughCurves(const QxGeCurve3dConstPtrArray& curves, const QxGeDoubleArray& params,
                           QxGeNurbSurface*& surface, const QxGeTolerance& tol);
