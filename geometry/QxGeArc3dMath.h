// Numeric pieces of circles and ellipses in space that the arc classes
// share: extents of an elliptical arc, the nearest point of an ellipse,
// and the crossings of an ellipse with a line and of two circles.
#pragma once

#include "geometry/QxGeArrays.h"

class QxGeExtents3d;

// Grows `extents` by the arc centre + a cos t u + b sin t v, t in
// [fromAngle, toAngle]: both end points and, per coordinate, the angles
// where the coordinate is extreme. With a matrix, centre and axes are
// transformed by it first.
void qxGeEllipArcExtents(const QxGePoint3d& center, const QxGeVector3d& majorAxis, const QxGeVector3d& minorAxis,
                         double majorRadius, double minorRadius, double fromAngle, double toAngle,
                         const QxGeMatrix3d* matrix, QxGeExtents3d& extents);

// The angle t in [fromAngle, toAngle] whose point (R cos t, r sin t) lies
// nearest to (x, y).
double qxGeEllipseProject(double majorRadius, double minorRadius, double x, double y, double fromAngle,
                          double toAngle);

// The line through `linePoint` along `lineDirection` against the ellipse
// of the centre, unit axes, major radius and axis ratio (major / minor),
// worked in the ellipse's plane (the line's component along the normal is
// dropped). A line along the normal gives `meetsPlane` and `planePoint`,
// where it crosses the plane, and no crossings. Otherwise the crossings
// (0, 1 when the line touches, or 2) are written to `points`; the count is
// returned.
int qxGeLineEllipseIntersect3d(const QxGePoint3d& linePoint, const QxGeVector3d& lineDirection,
                               const QxGePoint3d& center, const QxGeVector3d& majorAxis,
                               const QxGeVector3d& minorAxis, double majorRadius, double axisRatio,
                               bool& meetsPlane, QxGePoint3d& planePoint, QxGePoint3d points[2],
                               const QxGeTolerance& tol);

// The common points of two circles (centre, unit reference axis, unit
// normal, radius each): 0, 1 when they touch, or 2. Coincident circles set
// `coincident` and give no points.
int qxGeCircleCircleIntersect3d(const QxGePoint3d& center1, const QxGeVector3d& axis1, const QxGeVector3d& normal1,
                                double radius1, const QxGePoint3d& center2, const QxGeVector3d& axis2,
                                const QxGeVector3d& normal2, double radius2, bool& coincident,
                                QxGePoint3d points[2], const QxGeTolerance& tol);

// Appends the n + 1 points center + cos(phi) majorVector + sin(phi)
// minorVector for phi = from + offset + i step, i = 0 .. n (and the
// parameters from + i step when `params` is given), turning the (cos, sin)
// pair by the step instead of evaluating each point.
void qxGeAppendRotatedArcPoints(const QxGePoint3d& center, const QxGeVector3d& majorVector,
                                const QxGeVector3d& minorVector, double from, double offset, double step, int n,
                                QxGePoint3dArray& points, QxGeDoubleArray* params);

// `value` moved by whole periods into [centre - period / 2, centre +
// period / 2); a period not above 1e-50 throws QxError
// eGeneralModelingFailure.
double qxWrapPeriodic(double value, double centre, double period);
// `value` moved by whole periods into the period-long window centred on the
// middle of [rangeStart, rangeEnd].
double qxWrapAroundRange(double value, double rangeStart, double rangeEnd, double period);

// Angle rules of the arcs in space and in the plane.
// The end raised by whole turns when below the start (a whole number of
// turns apart gives a zero sweep).
double qxGeArcAdjustEndAngle(double startAngle, double endAngle);
// The periodic image of `value` at or nearest to [lower, upper].
double qxGeArcWrapParam(double lower, double upper, double value, double period);
// The angle offset after reversing an arc over [startAngle, endAngle]
// (whose major axis is turned round), brought into [-pi, pi].
double qxGeArcReversedOffset(double startAngle, double endAngle, double angleOffset);
// The end raised by whole turns until it is not below the start.
double qxGeArcRaisedEnd(double startAngle, double endAngle);
// The angle where an arc over [lower, upper] splits at `param` (moved by
// whole turns into the arc); false when it falls within 1e-10 of an end or
// outside the arc.
bool qxGeArcSplitAngle(double lower, double upper, double param, double& split);
// The angle step of the arc samplers for an approximation tolerance
// relative to the radius: pi / 16 for none, 2 pi / 1000 for a tiny one,
// pi / 2 for one of two radii or more, else the angle of a chord that
// deviates by it, at most pi / 4.
double qxGeArcSampleStep(double relativeEps);
// atan2(y / minorRadius, x / majorRadius), a collapsed radius leaving its
// coordinate unscaled.
double qxGeArcAxisAngle(double x, double y, double majorRadius, double minorRadius);
// The parameter of a circular arc of the radius `length` along it from
// `datumParam`; a radius of 0 reports eDegenerateGeometry and gives the datum.
double qxGeCircArcParamAtLength(double radius, double datumParam, double length, bool posParamDir);
