#include "runtime/gi/QxGiDefaultGeometry.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>
#include <new>
#include <vector>

QX_DEFINE_RX_CORE_MEMBERS(QxGiGeometry, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxGiWorldGeometry, QxGiGeometry)
QX_DEFINE_RX_CORE_MEMBERS(QxGiViewportGeometry, QxGiGeometry)
QX_DEFINE_RX_CORE_MEMBERS(QxGiPointCloudReceiver, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxGiPointCloud, QxRxObject)

bool QxGiPointCloudReceiver::receiverOption() const { return false; }

QxGeMatrix3d QxGiGeometry::modelToWorldTransform() const { return QxGeMatrix3d(); }
QxGeMatrix3d QxGiGeometry::worldToModelTransform() const { return QxGeMatrix3d(); }
void QxGiGeometry::pushModelTransform(const QxGeMatrix3d&) {}
void QxGiGeometry::pushModelTransform(const QxGeVector3d&) {}
void QxGiGeometry::popModelTransform() {}
void QxGiGeometry::circle(const QxGePoint3d&, double, const QxGeVector3d&) {}
void QxGiGeometry::circle(const QxGePoint3d&, const QxGePoint3d&, const QxGePoint3d&) {}
void QxGiGeometry::circularArc(const QxGePoint3d&, double, const QxGeVector3d&, const QxGeVector3d&, double,
                               std::int32_t)
{
}
void QxGiGeometry::circularArc(const QxGePoint3d&, const QxGePoint3d&, const QxGePoint3d&, std::int32_t) {}
void QxGiGeometry::polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d*)
{
  polygon(numVertices, vertexList);
}
void QxGiGeometry::mesh(std::int32_t, std::int32_t, const QxGePoint3d*, const QxGiEdgeData*, const QxGiFaceData*,
                        const QxGiVertexData*)
{
}
void QxGiGeometry::shell(std::int32_t, const QxGePoint3d*, std::int32_t, const std::int32_t*, const QxGiEdgeData*,
                         const QxGiFaceData*, const QxGiVertexData*)
{
}
void QxGiGeometry::text(const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&, const char16_t*, std::int32_t,
                        bool, const QxGiTextStyle*)
{
}
void QxGiGeometry::text(const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&, double, double, double,
                        const QxString&)
{
}
void QxGiGeometry::xline(const QxGePoint3d&, const QxGePoint3d&) {}
void QxGiGeometry::ray(const QxGePoint3d&, const QxGePoint3d&) {}
void QxGiGeometry::nurbs(const QxGeNurbCurve3d&) {}
void QxGiGeometry::ellipArc(const QxGeEllipArc3d&, const QxGePoint3d*, std::int32_t) {}
void QxGiGeometry::draw(const QxGiDrawable*) {}
void QxGiGeometry::pushClipBoundary(QxGiClipBoundary*) {}
void QxGiGeometry::popClipBoundary() {}
void QxGiGeometry::worldLine(const QxGePoint3d[2]) {}
void QxGiGeometry::image(const QxGiImageBGRA32&, const QxGePoint3d&, const QxGeVector3d&, const QxGeVector3d&,
                         std::int32_t)
{
}

void QxGiWorldGeometry::setExtents(const QxGePoint3d&, const QxGePoint3d&) {}
void QxGiWorldGeometry::startAutoMarkers() {}

void QxGiGeometry::pointList(std::int32_t numPoints, const QxGePoint3d* points, const QxCmEntityColor*,
                             const std::uint32_t*, const QxGeVector3d* normals, const QxGsMarker* subEntMarkers,
                             std::int32_t)
{
  for (std::int32_t i = 0; i < numPoints; ++i) {
    const QxGePoint3d dot[2] = {points[i], points[i]};
    polyline(2, dot, normals ? normals + i : nullptr, subEntMarkers ? subEntMarkers[i] : -1);
  }
}

void QxGiGeometry::dotRow(std::uint32_t count, const QxGePoint3d& firstPoint, const QxGeVector3d& step)
{
  for (std::uint32_t i = 0; i < count; ++i) {
    const double t = double(i);
    const QxGePoint3d p{firstPoint.x + step.x * t, firstPoint.y + step.y * t, firstPoint.z + step.z * t};
    const QxGePoint3d dot[2] = {p, p};
    polyline(2, dot);
  }
}

void QxGiGeometry::polygonSet(std::int32_t numGroups, const std::int32_t* positionCounts,
                              const QxGePoint3d* positions, const std::int32_t* vertexCounts,
                              const QxGePoint3d* vertices)
{
  std::vector<QxGePoint3d> scratch;
  std::uint32_t previousCount = 0;
  for (std::int32_t group = 0; group < numGroups; ++group) {
    const std::uint32_t numPositions = std::uint32_t(std::max(positionCounts[group], 0));
    const std::uint32_t numVertices = std::uint32_t(std::max(vertexCounts[group], 0));
    if (numVertices > scratch.size()) {
      try {
        scratch.resize(std::max<std::uint64_t>(numVertices, 3ull * previousCount));
      } catch (const std::bad_alloc&) {
        throw QxError(eOutOfMemory);
      } catch (const std::length_error&) {
        throw QxError(eOutOfMemory);
      }
    }
    for (std::uint32_t p = 0; p < numPositions; ++p) {
      const QxGePoint3d& at = positions[p];
      for (std::uint32_t v = 0; v < numVertices; ++v)
        scratch[v] = {vertices[v].x + at.x, vertices[v].y + at.y, vertices[v].z + at.z};
      polygon(numVertices, scratch.data());
    }
    positions += numPositions;
    vertices += numVertices;
    previousCount = numVertices;
  }
}

namespace {

// Turns the batches of a cloud into point lists of the geometry: points and
// normals in doubles, colours as entity colours with transparencies.
class PointListReceiver : public QxGiPointCloudReceiver {
public:
  PointListReceiver(QxGiGeometry& geometry, std::int32_t pointSize) : geometry_(geometry), pointSize_(pointSize) {}

  bool addComponents(const QxGiPointCloudComponents* records, std::uint32_t numRecords, std::uint32_t formatWord,
                     void*, const QxGeBoundBlock3d*) override
  {
    namespace F = QxGiPointCloudFormat;
    for (std::uint32_t r = 0; r < numRecords; ++r) {
      const QxGiPointCloudComponents& block = records[r];
      const std::uint32_t n = block.count;
      const QxGePoint3d* points = static_cast<const QxGePoint3d*>(block.points);
      if ((formatWord & F::kPointsMask) == F::kFloatPoints)
        points = widen<QxGePoint3d>(points_, block.points, n);

      const QxCmEntityColor* colors = nullptr;
      const std::uint32_t* transparencies = block.transparencies;
      if (formatWord & F::kColorsMask) {
        colors = static_cast<const QxCmEntityColor*>(block.colors);
      } else if (block.colors) {
        const auto* rgba = static_cast<const std::uint8_t*>(block.colors);
        colors_.resize(n);
        transparencies_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i, rgba += 4) {
          colors_[i] = QxCmEntityColor(rgba[0], rgba[1], rgba[2]);
          transparencies_[i] = 0x02000000u + rgba[3];
        }
        colors = colors_.data();
        transparencies = transparencies_.data();
      }

      const QxGeVector3d* normals = static_cast<const QxGeVector3d*>(block.normals);
      if (normals && (formatWord & F::kNormalsMask) == F::kFloatNormals)
        normals = widen<QxGeVector3d>(normals_, block.normals, n);

      geometry_.pointList(std::int32_t(n), points, colors, transparencies, normals, nullptr, pointSize_);
    }
    return true;
  }

private:
  // Three floats per item, widened into `buffer`.
  template <class T>
  static const T* widen(std::vector<T>& buffer, const void* items, std::uint32_t n)
  {
    const auto* f = static_cast<const float*>(items);
    buffer.resize(n);
    for (std::uint32_t i = 0; i < n; ++i, f += 3)
      buffer[i] = T{f[0], f[1], f[2]};
    return buffer.data();
  }

  QxGiGeometry& geometry_;
  std::int32_t pointSize_;
  std::vector<QxGePoint3d> points_;
  std::vector<QxCmEntityColor> colors_;
  std::vector<std::uint32_t> transparencies_;
  std::vector<QxGeVector3d> normals_;
};

} // namespace

void QxGiGeometry::pointCloud(const QxGiPointCloud& cloud)
{
  const std::int32_t pointSize = cloud.pointSize();
  QxStaticRxObject<PointListReceiver> receiver(*this, pointSize);
  cloud.traverseCloud(&receiver, cloud.componentsInfo(), QxGiPointCloudFormat::kGeometryRequest, nullptr, nullptr,
                      pointSize);
}
