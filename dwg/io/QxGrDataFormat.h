// The proxy graphics byte stream: little-endian, unaligned values. A
// header {int32 total size, int32 record count} is followed by records,
// each {int32 size including its 8-byte header, int32 kind, payload}.
// Points and vectors are three doubles; matrices 16 doubles row by row.
// Narrow strings are padded with 1 to 4 zero bytes to a multiple of 4;
// wide (UTF-16) strings with 2 or 4 zero bytes likewise.
#pragma once

#include <cstdint>

namespace QxGrData {

enum Kind : std::int32_t {
  kExtents = 1,
  kCircle = 2,
  kCircle3Points = 3,
  kCircularArc = 4,
  kArc3Points = 5,
  kPolyline = 6,
  kPolygon = 7,
  kMesh = 8,
  kShell = 9,
  kText = 10,
  kStyledText = 11,
  kXline = 12,
  kRay = 13,
  kColor = 14,
  kLayer = 16,
  kLinetype = 18,
  kSelectionMarker = 19,
  kFillType = 20,
  kTrueColor = 22,
  kLineWeight = 23,
  kLinetypeScale = 24,
  kThickness = 25,
  kPlotStyleName = 26,
  kPushClipBoundary = 27,
  kPopClipBoundary = 28,
  kPushModelTransform = 29,
  kPushModelTransformByNormal = 30,
  kPopModelTransform = 31,
  kPolylineWithNormal = 32,
  kLwPolyline = 33,
  kMaterial = 34,
  kMapper = 35,
  kUnicodeText = 36,
  kUnicodeStyledText = 38,
  // Kinds only players understand; no recorder writes them.
  kPushTranslation2d = 39,
  kPushScaling2d = 40,
  kPushIdentity = 41,
  kImage = 42,
  kRowOfDots = 43,
  kEllipticalArc = 44,
  kPushTranslation = 46,
  kPushScaling = 47,
  kPolygonSet = 48,
  kPolylineWithMarker = 49,
  kPolylineGroup = 50,
  kTransparency = 51,
  kKindCount = 52,
};

// Flag words of the edge, face and vertex blocks of meshes and shells.
constexpr std::uint32_t kEdgeColors = 0x01;
constexpr std::uint32_t kEdgeLayers = 0x02;
constexpr std::uint32_t kEdgeLinetypes = 0x04;
constexpr std::uint32_t kEdgeMarkers = 0x20;
constexpr std::uint32_t kEdgeVisibility = 0x40;
constexpr std::uint32_t kFaceColors = 0x01;
constexpr std::uint32_t kFaceLayers = 0x02;
constexpr std::uint32_t kFaceMarkers = 0x20;
constexpr std::uint32_t kFaceVisibility = 0x40;
constexpr std::uint32_t kFaceNormals = 0x80;
constexpr std::uint32_t kVertexNormals = 0x80;
constexpr std::uint32_t kVertexOrientation = 0x400;

} // namespace QxGrData

inline void qxGrPutUInt32(std::uint8_t* at, std::uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    at[i] = std::uint8_t(value >> (8 * i));
}

inline std::uint32_t qxGrGetUInt32(const std::uint8_t* at)
{
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}
