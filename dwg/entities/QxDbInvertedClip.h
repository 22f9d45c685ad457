// Inverted clips in files that cannot say "inverted": the clip is written
// with an outer polygon (a rectangle around the clipped object with the
// inner boundary cut out through a narrow slit) that clips alike in any
// reader, and the true inner boundary travels in the xrecord
// "ACAD_XREC_ROUNDTRIP" of the object's extension dictionary. Spatial
// filters and underlay references use these helpers alike.
#pragma once

#include "geometry/QxGeArrays.h"

class QxDbObject;

// The outer polygon of `inner` within the rectangle {min x, min y, max x,
// max y}, without a repeated first point. Two inner points stand for the
// rectangle with those opposite corners. False when the polygon built is
// not simple (the polygon is filled anyway); eInvalidIndex is thrown for
// an empty inner boundary.
bool qxBuildInvertedClipOuterBoundary(const QxGePoint2dArray& inner, const double rectangle[4],
                                      QxGePoint2dArray& outer);

// Replaces the object's round-trip xrecord by the inner boundary and the
// outer polygon for comparison; false (nothing written) with fewer than
// two inner or three outer points.
bool qxWriteInvertedClipRoundTrip(QxDbObject* object, int format, int version, const QxGePoint2dArray& inner,
                                  const QxGePoint2dArray& outer);

// Reads the round-trip xrecord into `points` and erases it (the extension
// dictionary goes too when it is left empty). Mode 1 restores: `points`
// receives the inner boundary, provided the compare section (when there
// is one) still equals `current`. Mode 0 compares first: the inner
// section must equal `current`, and `points` receives the compare
// section. False without xrecord, with a foreign one, or when the
// comparison fails.
bool qxReadInvertedClipRoundTrip(QxDbObject* object, int format, int version, const QxGePoint2dArray& current,
                                 int mode, QxGePoint2dArray& points);
