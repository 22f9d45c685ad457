// The geometry interface drawables draw into, with the default forms of the
// primitives every geometry implementation inherits: point lists, rows of
// dots, polygons repeated at positions and point clouds, all made of the
// polyline and polygon primitives. Also the point-cloud interfaces the
// point-cloud primitive reads through.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <cstdint>

class QxGeBoundBlock3d;
class QxGeEllipArc3d;
class QxGeNurbCurve3d;
class QxGiDrawable;
class QxGiPointCloud;
class QxGiTextStyle;
class QxGiViewport;
class QxString;
struct QxGiClipBoundary;
struct QxGiEdgeData;
struct QxGiFaceData;
struct QxGiImageBGRA32;
struct QxGiVertexData;

// A sub-entity selection marker; -1 for none.
using QxGsMarker = std::int64_t;

class QxGiGeometry : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiGeometry);

public:
  // An open polyline through the vertices, with an optional normal and
  // the marker of its first segment.
  virtual void polyline(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal = nullptr,
                        QxGsMarker baseSubEntMarker = -1) = 0;
  // A closed polygon.
  virtual void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList) = 0;

  // The primitives below draw nothing by default: a geometry that does not
  // take a kind of primitive simply ignores it.

  // Model transforms; the base geometry keeps none and answers identity.
  virtual QxGeMatrix3d modelToWorldTransform() const;
  virtual QxGeMatrix3d worldToModelTransform() const;
  virtual void pushModelTransform(const QxGeMatrix3d& xform);
  // Pushes the plane-to-world matrix of `normal`.
  virtual void pushModelTransform(const QxGeVector3d& normal);
  virtual void popModelTransform();

  virtual void circle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal);
  virtual void circle(const QxGePoint3d& first, const QxGePoint3d& second, const QxGePoint3d& third);
  // Arc type: 0 simple, 1 sector (closed through the centre), 2 chord.
  virtual void circularArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                           const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType = 0);
  virtual void circularArc(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                           std::int32_t arcType = 0);
  // Default: the polygon without its normal.
  virtual void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal);
  virtual void mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* vertexList,
                    const QxGiEdgeData* edgeData = nullptr, const QxGiFaceData* faceData = nullptr,
                    const QxGiVertexData* vertexData = nullptr);
  // The face list holds per face a count c and |c| vertex indexes; a
  // negative count is a hole of the face before it.
  virtual void shell(std::int32_t numVertices, const QxGePoint3d* vertexList, std::int32_t faceListSize,
                     const std::int32_t* faceList, const QxGiEdgeData* edgeData = nullptr,
                     const QxGiFaceData* faceData = nullptr, const QxGiVertexData* vertexData = nullptr);
  // Text in a style; a negative length means up to the terminator.
  virtual void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                    const char16_t* message, std::int32_t length, bool raw, const QxGiTextStyle* textStyle);
  virtual void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                    double height, double width, double oblique, const QxString& message);
  virtual void xline(const QxGePoint3d& first, const QxGePoint3d& second);
  virtual void ray(const QxGePoint3d& basePoint, const QxGePoint3d& throughPoint);
  virtual void nurbs(const QxGeNurbCurve3d& curve);
  // `endPointOverrides` (two points) or null.
  virtual void ellipArc(const QxGeEllipArc3d& arc, const QxGePoint3d* endPointOverrides = nullptr,
                        std::int32_t arcType = 0);
  // Draws a nested drawable inline.
  virtual void draw(const QxGiDrawable* drawable);
  virtual void pushClipBoundary(QxGiClipBoundary* boundary);
  virtual void popClipBoundary();
  // A line given in world coordinates.
  virtual void worldLine(const QxGePoint3d points[2]);
  // An image spanning `u` by `v` from `origin` (full width and height).
  virtual void image(const QxGiImageBGRA32& image, const QxGePoint3d& origin, const QxGeVector3d& u,
                     const QxGeVector3d& v, std::int32_t transparencyMode = 0);

  // Default: a dot (a two-vertex polyline on the point) per point, with
  // normal i and marker i when those are given, else none and -1.
  // Colours, transparencies and the point size are not used.
  virtual void pointList(std::int32_t numPoints, const QxGePoint3d* points, const QxCmEntityColor* colors,
                         const std::uint32_t* transparencies, const QxGeVector3d* normals,
                         const QxGsMarker* subEntMarkers, std::int32_t pointSize);
  // Default: groups in order; each of a group's positions draws the
  // group's vertices offset by the position as one polygon. Throws code 9
  // when the scratch buffer cannot grow.
  virtual void polygonSet(std::int32_t numGroups, const std::int32_t* positionCounts, const QxGePoint3d* positions,
                          const std::int32_t* vertexCounts, const QxGePoint3d* vertices);
  // Default: dots at firstPoint + i * step for i = 0 .. count - 1.
  virtual void dotRow(std::uint32_t count, const QxGePoint3d& firstPoint, const QxGeVector3d& step);
  // Default: the cloud's points in doubles with entity colours, through
  // pointList.
  virtual void pointCloud(const QxGiPointCloud& cloud);

protected:
  QxGiGeometry() = default;
};

class QxGiWorldGeometry : public QxGiGeometry {
  QX_DECLARE_RX_MEMBERS(QxGiWorldGeometry);

public:
  // The extents the drawable reports for itself. Default: ignored.
  virtual void setExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint);
  // From now on nested drawables get markers of their own. Default: nothing.
  virtual void startAutoMarkers();

protected:
  QxGiWorldGeometry() = default;
};

class QxGiViewportGeometry : public QxGiGeometry {
  QX_DECLARE_RX_MEMBERS(QxGiViewportGeometry);

protected:
  QxGiViewportGeometry() = default;
};

// One batch of points a point cloud delivers.
struct QxGiPointCloudComponents {
  const void* points = nullptr;                 // three per point, in the point format
  const void* colors = nullptr;                 // one per point, in the colour format; or none
  const void* normals = nullptr;                // three per point, in the normal format; or none
  const std::uint32_t* transparencies = nullptr; // one word per point, or none
  std::uint32_t count = 0;
};

// The format word of a call with batches: point format in bits 0-1,
// colour format in bits 2-3, normal format in bits 4-5.
namespace QxGiPointCloudFormat {
constexpr std::uint32_t kPointsMask = 3;
constexpr std::uint32_t kFloatPoints = 2;  // single precision
constexpr std::uint32_t kDoublePoints = 3; // double precision
constexpr std::uint32_t kColorsMask = 12;
constexpr std::uint32_t kByteColors = 0;    // bytes R, G, B, A
constexpr std::uint32_t kEntityColors = 4;  // QxCmEntityColor words with transparencies
constexpr std::uint32_t kNormalsMask = 48;
constexpr std::uint32_t kFloatNormals = 32;
constexpr std::uint32_t kDoubleNormals = 48;
// Doubles, entity colours with transparencies, doubles.
constexpr std::uint32_t kGeometryRequest = kDoublePoints | kEntityColors | kDoubleNormals;
} // namespace QxGiPointCloudFormat

// Takes the batches of a point cloud.
class QxGiPointCloudReceiver : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiPointCloudReceiver);

public:
  // One call with `numRecords` batches in the formats of `formatWord`.
  virtual bool addComponents(const QxGiPointCloudComponents* records, std::uint32_t numRecords,
                             std::uint32_t formatWord, void* reserved, const QxGeBoundBlock3d* bounds) = 0;
  // Default: false.
  virtual bool receiverOption() const;

protected:
  QxGiPointCloudReceiver() = default;
};

// A point cloud handed to the point-cloud primitive.
class QxGiPointCloud : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiPointCloud);

public:
  // The components the cloud holds, as it passes them to traverseCloud.
  virtual std::int32_t componentsInfo() const = 0;
  virtual std::int32_t pointSize() const = 0;
  // Sends the points in batches to `receiver`, in the formats
  // `requestMask` asks for as far as the cloud can.
  virtual bool traverseCloud(QxGiPointCloudReceiver* receiver, std::int32_t components, std::uint32_t requestMask,
                             const QxGiViewport* viewport, const void* reserved, std::int32_t pointSize) const = 0;

protected:
  QxGiPointCloud() = default;
};
