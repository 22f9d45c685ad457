// Free geometry curves kept inside an object's own data, filed to and
// from DWG and DXF. The calling object writes the curve's kind number
// (the geometry library's entity kind) in front of it and picks the
// reader by that number. Readers answer 0 on success and 1 when the data
// breaks a rule; the curve is then left as it was.
#pragma once

class QxDbDwgFiler;
class QxDbDxfFiler;
class QxGeCircArc3d;
class QxGeCompositeCurve3d;
class QxGeEllipArc3d;
class QxGeLine3d;
class QxGeLineSeg3d;
class QxGeNurbCurve3d;

// The most knots, weights or control points a filed NURBS curve may have.
inline constexpr int kQxMaxFiledNurbsCount = 1000000;
// The most members a filed composite curve may have.
inline constexpr int kQxMaxFiledCompositeCount = 1000000;

// A composite curve files its member count, then each member's kind
// followed by its fields; only circular arcs and line segments carry
// fields, any other member is written as its kind alone and refused on
// reading, as is a composite without members.

int curveDwgIn(QxDbDwgFiler* filer, QxGeCircArc3d& curve);
int curveDwgIn(QxDbDwgFiler* filer, QxGeEllipArc3d& curve);
int curveDwgIn(QxDbDwgFiler* filer, QxGeLine3d& curve);
int curveDwgIn(QxDbDwgFiler* filer, QxGeLineSeg3d& curve);
int curveDwgIn(QxDbDwgFiler* filer, QxGeNurbCurve3d& curve);
int curveDwgIn(QxDbDwgFiler* filer, QxGeCompositeCurve3d& curve);

void curveDwgOut(QxDbDwgFiler* filer, const QxGeCircArc3d& curve);
void curveDwgOut(QxDbDwgFiler* filer, const QxGeEllipArc3d& curve);
void curveDwgOut(QxDbDwgFiler* filer, const QxGeLine3d& curve);
void curveDwgOut(QxDbDwgFiler* filer, const QxGeLineSeg3d& curve);
void curveDwgOut(QxDbDwgFiler* filer, const QxGeNurbCurve3d& curve);
void curveDwgOut(QxDbDwgFiler* filer, const QxGeCompositeCurve3d& curve);

// Every group must also carry its expected code.
int curveDxfIn(QxDbDxfFiler* filer, QxGeCircArc3d& curve);
int curveDxfIn(QxDbDxfFiler* filer, QxGeEllipArc3d& curve);
int curveDxfIn(QxDbDxfFiler* filer, QxGeLine3d& curve);
int curveDxfIn(QxDbDxfFiler* filer, QxGeLineSeg3d& curve);
int curveDxfIn(QxDbDxfFiler* filer, QxGeNurbCurve3d& curve);
int curveDxfIn(QxDbDxfFiler* filer, QxGeCompositeCurve3d& curve);

void curveDxfOut(QxDbDxfFiler* filer, const QxGeCircArc3d& curve);
void curveDxfOut(QxDbDxfFiler* filer, const QxGeEllipArc3d& curve);
void curveDxfOut(QxDbDxfFiler* filer, const QxGeLine3d& curve);
void curveDxfOut(QxDbDxfFiler* filer, const QxGeLineSeg3d& curve);
void curveDxfOut(QxDbDxfFiler* filer, const QxGeNurbCurve3d& curve);
void curveDxfOut(QxDbDxfFiler* filer, const QxGeCompositeCurve3d& curve);
