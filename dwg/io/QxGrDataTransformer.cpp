// The transforming recorders: QxGrDataTransformer applies its matrix to
// every primitive; QxGrDataSaverR14 also folds pushed model transforms
// into that matrix.
#include "dwg/io/QxGrDataSaver.h"

#include "dwg/entities/QxGiClipBoundary.h"
#include "dwg/io/QxGrDataFormat.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeExtents.h"
#include "runtime/gi/QxGiPrimitiveData.h"
#include "runtime/text/QxString.h"

#include <algorithm>

namespace {

QxGePoint3d transformedPoint(const QxGeMatrix3d& m, QxGePoint3d p) { return p.transformBy(m); }
QxGeVector3d transformedVector(const QxGeMatrix3d& m, QxGeVector3d v) { return v.transformBy(m); }

} // namespace

QxGrDataTransformer::QxGrDataTransformer(const QxGeMatrix3d& matrix) : matrix_(matrix) {}

std::vector<QxGePoint3d> QxGrDataTransformer::transformed(std::uint32_t count, const QxGePoint3d* points) const
{
  std::vector<QxGePoint3d> result(points ? count : 0);
  for (std::size_t i = 0; i < result.size(); ++i)
    result[i] = transformedPoint(matrix_, points[i]);
  return result;
}

void QxGrDataTransformer::setExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint)
{
  QxGeExtents3d box;
  box.addPoint(minPoint);
  box.addPoint(maxPoint);
  box.transformBy(matrix_);
  writeExtents(box.minPoint(), box.maxPoint());
}

void QxGrDataTransformer::circle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal)
{
  QxGeCircArc3d arc(center, normal, radius);
  arc.transformBy(matrix_);
  writeCircle(arc.center(), arc.radius(), arc.normal());
}

void QxGrDataTransformer::circle(const QxGePoint3d& first, const QxGePoint3d& second, const QxGePoint3d& third)
{
  writePoints3(QxGrData::kCircle3Points, transformedPoint(matrix_, first), transformedPoint(matrix_, second),
               transformedPoint(matrix_, third));
}

void QxGrDataTransformer::circularArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                                      const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType)
{
  QxGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweepAngle);
  arc.transformBy(matrix_);
  writeArc(arc.center(), arc.radius(), arc.normal(), arc.refVec(), arc.endAng(), arcType);
}

void QxGrDataTransformer::circularArc(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                                      std::int32_t arcType)
{
  writeArc3(transformedPoint(matrix_, start), transformedPoint(matrix_, point), transformedPoint(matrix_, end),
            arcType);
}

void QxGrDataTransformer::polyline(std::uint32_t numVertices, const QxGePoint3d* vertexList,
                                   const QxGeVector3d* normal, QxGsMarker)
{
  const std::vector<QxGePoint3d> points = transformed(numVertices, vertexList);
  if (!normal) {
    writePolyline(std::uint32_t(points.size()), points.data(), nullptr);
    return;
  }
  const QxGeVector3d moved = transformedVector(matrix_, *normal);
  writePolyline(std::uint32_t(points.size()), points.data(), &moved);
}

void QxGrDataTransformer::polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList)
{
  const std::vector<QxGePoint3d> points = transformed(numVertices, vertexList);
  writePolygon(std::uint32_t(points.size()), points.data());
}

void QxGrDataTransformer::polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d*)
{
  polygon(numVertices, vertexList);
}

void QxGrDataTransformer::mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* vertexList,
                               const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
                               const QxGiVertexData* vertexData)
{
  const std::int64_t count = rows > 0 && columns > 0 ? std::int64_t(rows) * columns : 0;
  const std::vector<QxGePoint3d> points = transformed(std::uint32_t(count), vertexList);
  writeMesh(rows, columns, points.data(), edgeData, faceData, vertexData);
}

void QxGrDataTransformer::shell(std::int32_t numVertices, const QxGePoint3d* vertexList, std::int32_t faceListSize,
                                const std::int32_t* faceList, const QxGiEdgeData* edgeData,
                                const QxGiFaceData* faceData, const QxGiVertexData* vertexData)
{
  const std::vector<QxGePoint3d> points = transformed(std::uint32_t(std::max(numVertices, 0)), vertexList);
  writeShell(numVertices, points.data(), faceListSize, faceList, edgeData, faceData, vertexData);
}

void QxGrDataTransformer::text(const QxGePoint3d& position, const QxGeVector3d& normal,
                               const QxGeVector3d& direction, const char16_t* message, std::int32_t length, bool raw,
                               const QxGiTextStyle* textStyle)
{
  writeStyledText(transformedPoint(matrix_, position), transformedVector(matrix_, normal),
                  transformedVector(matrix_, direction), message, length, raw, textStyle);
}

void QxGrDataTransformer::text(const QxGePoint3d& position, const QxGeVector3d& normal,
                               const QxGeVector3d& direction, double height, double width, double oblique,
                               const QxString& message)
{
  const double scale = matrix_.scale();
  writeText(transformedPoint(matrix_, position), transformedVector(matrix_, normal),
            transformedVector(matrix_, direction), height * scale, width * scale, oblique, message);
}

void QxGrDataTransformer::xline(const QxGePoint3d& first, const QxGePoint3d& second)
{
  writeLine(QxGrData::kXline, transformedPoint(matrix_, first), transformedPoint(matrix_, second));
}

void QxGrDataTransformer::ray(const QxGePoint3d& basePoint, const QxGePoint3d& throughPoint)
{
  writeLine(QxGrData::kRay, transformedPoint(matrix_, basePoint), transformedPoint(matrix_, throughPoint));
}

// The primitives inside are already moved by the matrix: the pushed
// transform is conjugated so that playback gives matrix * xform * p.
void QxGrDataTransformer::pushModelTransform(const QxGeMatrix3d& xform)
{
  writeModelTransform(matrix_ * xform * matrix_.inverse());
}

void QxGrDataTransformer::pushModelTransform(const QxGeVector3d& normal)
{
  pushModelTransform(QxGeMatrix3d::planeToWorld(normal));
}

// A clip reaches the world through the model transform in force, its
// inverse block transform and the inverse of its clip-space transform. The
// model transforms written here are conjugated (or, in the release 14
// form, folded into the matrix), so putting the matrix in front of the
// inverse block transform places the clip as the matrix places the
// original one; points and clip distances stay in clip coordinates.
void QxGrDataTransformer::pushClipBoundary(QxGiClipBoundary* boundary)
{
  if (!boundary)
    return;
  QxGiClipBoundary moved = *boundary;
  moved.inverseBlockTransform = matrix_ * boundary->inverseBlockTransform;
  writeClipBoundary(moved);
}

// ---------------------------------------------------------------------------

QxGrDataSaverR14::QxGrDataSaverR14() : QxGrDataTransformer(QxGeMatrix3d()) {}
QxGrDataSaverR14::QxGrDataSaverR14(const QxGeMatrix3d& matrix) : QxGrDataTransformer(matrix) {}

void QxGrDataSaverR14::pushModelTransform(const QxGeMatrix3d& xform)
{
  saved_.push_back(matrix_);
  matrix_ = matrix_ * xform;
}

void QxGrDataSaverR14::pushModelTransform(const QxGeVector3d& normal)
{
  pushModelTransform(QxGeMatrix3d::planeToWorld(normal));
}

void QxGrDataSaverR14::popModelTransform()
{
  // A pop without a push leaves the matrix as it is.
  if (saved_.empty())
    return;
  matrix_ = saved_.back();
  saved_.pop_back();
}
