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
class QxGiPointCloud;
class QxGiViewport;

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
