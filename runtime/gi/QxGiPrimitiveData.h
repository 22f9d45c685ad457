// The per-element data meshes and shells may carry (edges, faces,
// vertices) and the pixel block of an image primitive. Every array is
// borrowed: it belongs to the caller for the duration of the call, and a
// null array means the element has no such data.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <cstdint>

class QxDbStub; // an object id

struct QxGiEdgeData {
  const std::int16_t* colors = nullptr;         // colour indexes
  const QxCmEntityColor* trueColors = nullptr;
  QxDbStub* const* layerIds = nullptr;
  QxDbStub* const* linetypeIds = nullptr;
  const std::int64_t* selectionMarkers = nullptr;
  const std::uint8_t* visibility = nullptr;
};

struct QxGiFaceData {
  const std::int16_t* colors = nullptr;
  const QxCmEntityColor* trueColors = nullptr;
  QxDbStub* const* layerIds = nullptr;
  const std::int64_t* selectionMarkers = nullptr;
  const QxGeVector3d* normals = nullptr;
  const std::uint8_t* visibility = nullptr;
};

struct QxGiVertexData {
  const QxGeVector3d* normals = nullptr;
  const QxCmEntityColor* trueColors = nullptr;
  // 0 none, 1 clockwise, 2 counter-clockwise.
  std::int32_t orientationFlag = 0;
};

// Pixels row by row, 4 bytes each: blue, green, red, alpha.
struct QxGiImageBGRA32 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const std::uint8_t* pixels = nullptr;
};
