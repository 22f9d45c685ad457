#include "dwg/io/QxGrDataDrawer.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "dwg/entities/QxGiClipBoundary.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "runtime/text/QxCodePageMap.h"
#include "dwg/io/QxGrDataFormat.h"
#include "dwg/io/QxGrDataTables.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxGiDrawable.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiPrimitiveData.h"
#include "runtime/gi/QxGiTextStyle.h"
#include "runtime/gi/QxGiTraits.h"
#include "runtime/text/QxString.h"

#include <cstring>

using namespace QxGrData;

namespace {

// A row of dots draws one polyline per dot without reading anything per
// dot, so its count is bounded on its own.
constexpr std::int32_t kMaxDots = 1 << 20;

[[noreturn]] void endOfFile() { throw QxError(eEndOfFile); }
[[noreturn]] void invalidInput() { throw QxError(eInvalidInput); }

// Zero, subnormal, infinite and NaN values read as 0.0.
double cleaned(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  return exponent == 0 || exponent == 0x7FF ? 0.0 : value;
}

} // namespace

const GrDataDrawer::Handler GrDataDrawer::kHandlers[52] = {
    &GrDataDrawer::ignore,                     // 0
    &GrDataDrawer::extents,                    // 1
    &GrDataDrawer::circle,                     // 2
    &GrDataDrawer::circle3,                    // 3
    &GrDataDrawer::arc,                        // 4
    &GrDataDrawer::arc3,                       // 5
    &GrDataDrawer::polyline,                   // 6
    &GrDataDrawer::polygon,                    // 7
    &GrDataDrawer::mesh,                       // 8
    &GrDataDrawer::shell,                      // 9
    &GrDataDrawer::text,                       // 10
    &GrDataDrawer::styledText,                 // 11
    &GrDataDrawer::xline,                      // 12
    &GrDataDrawer::ray,                        // 13
    &GrDataDrawer::color,                      // 14
    &GrDataDrawer::ignore,                     // 15
    &GrDataDrawer::layer,                      // 16
    &GrDataDrawer::ignore,                     // 17
    &GrDataDrawer::linetype,                   // 18
    &GrDataDrawer::selectionMarker,            // 19
    &GrDataDrawer::fillType,                   // 20
    &GrDataDrawer::ignore,                     // 21
    &GrDataDrawer::trueColor,                  // 22
    &GrDataDrawer::lineWeight,                 // 23
    &GrDataDrawer::linetypeScale,              // 24
    &GrDataDrawer::thickness,                  // 25
    &GrDataDrawer::plotStyleName,              // 26
    &GrDataDrawer::pushClipBoundary,           // 27
    &GrDataDrawer::popClipBoundary,            // 28
    &GrDataDrawer::pushModelTransform,         // 29
    &GrDataDrawer::pushModelTransformByNormal, // 30
    &GrDataDrawer::popModelTransform,          // 31
    &GrDataDrawer::polylineWithNormal,         // 32
    &GrDataDrawer::lwPolyline,                 // 33
    &GrDataDrawer::material,                   // 34
    &GrDataDrawer::mapper,                     // 35
    &GrDataDrawer::unicodeText,                // 36
    &GrDataDrawer::ignore,                     // 37
    &GrDataDrawer::unicodeStyledText,          // 38
    &GrDataDrawer::pushTranslation2d,          // 39
    &GrDataDrawer::pushScaling2d,              // 40
    &GrDataDrawer::pushIdentity,               // 41
    &GrDataDrawer::image,                      // 42
    &GrDataDrawer::rowOfDots,                  // 43
    &GrDataDrawer::ellipticalArc,              // 44
    &GrDataDrawer::ignore,                     // 45
    &GrDataDrawer::pushTranslation,            // 46
    &GrDataDrawer::pushScaling,                // 47
    &GrDataDrawer::polygonSet,                 // 48
    &GrDataDrawer::polylineWithMarker,         // 49
    &GrDataDrawer::polylineGroup,              // 50
    &GrDataDrawer::transparency,               // 51
};

GrDataDrawer::GrDataDrawer(const std::uint8_t* data, std::size_t length, QxDbDatabase* database)
    : data_(data), length_(data ? length : 0), database_(database)
{
}

bool GrDataDrawer::play(QxGiWorldDraw* draw)
{
  if (length_ == 0 || !draw)
    return true;
  draw_ = draw;
  openTransforms_ = 0;
  openClips_ = 0;
  position_ = 0;
  try {
    need(8);
    position_ = 8;
    if (!database_ && draw->context())
      database_ = dynamic_cast<QxDbDatabase*>(qxBaseDatabaseObject(draw->context()->database()));
    while (position_ != length_) {
      recordStart_ = position_;
      const std::int32_t size = readInt32();
      const std::int32_t kind = readInt32();
      // A negative size points before the record and stops the loop below.
      recordEnd_ = size < 0 ? 0 : recordStart_ + std::size_t(size);
      if (std::uint32_t(kind) < std::uint32_t(kKindCount)) {
        try {
          (this->*kHandlers[kind])();
        } catch (const QxError&) {
          irregular_ = true;
        }
      } else {
        irregular_ = true;
      }
      if (position_ != recordEnd_) {
        if (recordEnd_ < position_)
          invalidInput();
        if (recordEnd_ > length_)
          endOfFile();
        position_ = recordEnd_;
        irregular_ = true;
      }
    }
  } catch (const QxError&) {
    irregular_ = true;
  }
  if (irregular_) {
    // Clips are pushed inside the transforms that place them.
    for (; openClips_ > 0; --openClips_)
      draw->geometry().popClipBoundary();
    if (openTransforms_ > 0) {
      for (std::int32_t i = 0; i < openTransforms_; ++i)
        draw->geometry().popModelTransform();
      openTransforms_ = -1;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading

void GrDataDrawer::need(std::uint64_t count) const
{
  if (position_ > length_ || count > length_ - position_)
    endOfFile();
}

const std::uint8_t* GrDataDrawer::readBytes(std::uint64_t count)
{
  need(count);
  const std::uint8_t* at = data_ + position_;
  position_ += std::size_t(count);
  return at;
}

std::int32_t GrDataDrawer::readInt32() { return std::int32_t(qxGrGetUInt32(readBytes(4))); }

std::uint16_t GrDataDrawer::readUInt16()
{
  const std::uint8_t* at = readBytes(2);
  return std::uint16_t(at[0] | at[1] << 8);
}

double GrDataDrawer::readDouble()
{
  const std::uint8_t* at = readBytes(8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = bits << 8 | at[i];
  double value;
  std::memcpy(&value, &bits, 8);
  return cleaned(value);
}

QxGePoint3d GrDataDrawer::readPoint()
{
  QxGePoint3d point;
  point.x = readDouble();
  point.y = readDouble();
  point.z = readDouble();
  return point;
}

QxGeVector3d GrDataDrawer::readVector()
{
  QxGeVector3d vector;
  vector.x = readDouble();
  vector.y = readDouble();
  vector.z = readDouble();
  return vector;
}

QxGeMatrix3d GrDataDrawer::readMatrix()
{
  need(128);
  QxGeMatrix3d matrix;
  for (auto& row : matrix.entry)
    for (double& value : row)
      value = readDouble();
  return matrix;
}

std::int32_t GrDataDrawer::readCount()
{
  const std::int32_t count = readInt32();
  if (count < 0)
    invalidInput();
  return count;
}

void GrDataDrawer::needElements(std::int64_t count, std::uint64_t elementSize) const
{
  if (count < 0)
    invalidInput();
  // Divided rather than multiplied: a product of a huge count could wrap.
  if (position_ > length_ || std::uint64_t(count) > (length_ - position_) / elementSize)
    endOfFile();
}

std::vector<QxGePoint3d> GrDataDrawer::readPoints(std::int64_t count)
{
  needElements(count, 24);
  std::vector<QxGePoint3d> points(static_cast<std::size_t>(count));
  for (QxGePoint3d& point : points)
    point = readPoint();
  return points;
}

std::vector<std::uint16_t> GrDataDrawer::readUInt16s(std::int64_t count)
{
  needElements(count, 2);
  const std::uint64_t bytes = (std::uint64_t(count) * 2 + 3) & ~std::uint64_t(3);
  need(bytes);
  const std::size_t end = position_ + std::size_t(bytes);
  std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
  for (std::uint16_t& value : values)
    value = readUInt16();
  position_ = end;
  return values;
}

std::vector<std::int32_t> GrDataDrawer::readInt32s(std::int64_t count)
{
  needElements(count, 4);
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  for (std::int32_t& value : values)
    value = readInt32();
  return values;
}

std::vector<char> GrDataDrawer::readNarrow()
{
  need(0);
  const auto* start = data_ + position_;
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(start, 0, length_ - position_));
  if (!zero)
    endOfFile();
  const std::size_t length = std::size_t(zero - start);
  std::vector<char> text(start, zero);
  readBytes((length + 4) & ~std::size_t(3));
  return text;
}

std::u16string GrDataDrawer::readWide()
{
  std::u16string text;
  const std::size_t start = position_;
  for (;;) {
    const char16_t unit = char16_t(readUInt16());
    if (!unit)
      break;
    text.push_back(unit);
  }
  position_ = start;
  readBytes((2 * text.size() + 5) & ~std::size_t(3));
  return text;
}

// ---------------------------------------------------------------------------
// Handlers

void GrDataDrawer::ignore() {}

void GrDataDrawer::extents()
{
  const QxGePoint3d minPoint = readPoint();
  const QxGePoint3d maxPoint = readPoint();
  draw_->geometry().setExtents(minPoint, maxPoint);
}

void GrDataDrawer::circle()
{
  const QxGePoint3d center = readPoint();
  const double radius = readDouble();
  const QxGeVector3d normal = readVector();
  if (normal.isZeroLength())
    return;
  draw_->geometry().circle(center, radius, normal);
}

void GrDataDrawer::circle3()
{
  const QxGePoint3d a = readPoint();
  const QxGePoint3d b = readPoint();
  const QxGePoint3d c = readPoint();
  draw_->geometry().circle(a, b, c);
}

void GrDataDrawer::arc()
{
  const QxGePoint3d center = readPoint();
  const double radius = readDouble();
  const QxGeVector3d normal = readVector();
  const QxGeVector3d start = readVector();
  const double sweep = readDouble();
  const std::int32_t type = readInt32();
  draw_->geometry().circularArc(center, radius, normal, start, sweep, type);
}

void GrDataDrawer::arc3()
{
  const QxGePoint3d a = readPoint();
  const QxGePoint3d b = readPoint();
  const QxGePoint3d c = readPoint();
  const std::int32_t type = readInt32();
  draw_->geometry().circularArc(a, b, c, type);
}

void GrDataDrawer::polyline()
{
  const std::vector<QxGePoint3d> points = readPoints(readCount());
  draw_->geometry().polyline(std::uint32_t(points.size()), points.data(), nullptr, -1);
}

void GrDataDrawer::polylineWithNormal()
{
  const std::vector<QxGePoint3d> points = readPoints(readCount());
  const QxGeVector3d normal = readVector();
  draw_->geometry().polyline(std::uint32_t(points.size()), points.data(), &normal, -1);
}

void GrDataDrawer::polygon()
{
  const std::vector<QxGePoint3d> points = readPoints(readCount());
  draw_->geometry().polygon(std::uint32_t(points.size()), points.data());
}

void GrDataDrawer::mesh()
{
  const std::int64_t rows = readCount();
  const std::int64_t columns = readCount();
  const std::int64_t vertices = rows * columns;
  const std::vector<QxGePoint3d> points = readPoints(vertices);
  const std::int64_t edges = rows && columns ? rows * (columns - 1) + columns * (rows - 1) : 0;
  const std::int64_t faces = rows && columns ? (rows - 1) * (columns - 1) : 0;
  playBlocks(edges, faces, vertices, true, std::int32_t(rows), std::int32_t(columns), points, {});
}

void GrDataDrawer::shell()
{
  const std::int64_t vertices = readCount();
  const std::vector<QxGePoint3d> points = readPoints(vertices);
  const std::vector<std::int32_t> faceList = readInt32s(readCount());
  // Every face must fit the list and name existing vertices.
  std::int64_t edges = 0, faces = 0;
  for (std::size_t i = 0; i < faceList.size();) {
    const std::int64_t n = faceList[i];
    const std::int64_t magnitude = n < 0 ? -n : n;
    if (magnitude > std::int64_t(faceList.size() - i - 1))
      invalidInput();
    for (std::int64_t k = 1; k <= magnitude; ++k) {
      const std::int32_t index = faceList[i + std::size_t(k)];
      if (index < 0 || index >= vertices)
        invalidInput();
    }
    edges += magnitude;
    if (n > 0)
      ++faces;
    i += std::size_t(1 + magnitude);
  }
  playBlocks(edges, faces, vertices, false, std::int32_t(vertices), 0, points, faceList);
}

void GrDataDrawer::playBlocks(std::int64_t edges, std::int64_t faces, std::int64_t vertices, bool isMesh,
                              std::int32_t rows, std::int32_t columns, const std::vector<QxGePoint3d>& points,
                              const std::vector<std::int32_t>& faceList)
{
  // Indexes the table does not hold take layer "0" and the linetype
  // BYLAYER.
  auto recordIds = [&](const std::vector<std::uint16_t>& indexes, QxGrDataTableKind kind) {
    std::vector<QxDbStub*> ids(indexes.size());
    if (ids.empty())
      return ids;
    const QxGrDataTable table(database_, kind);
    QxDbObjectId fallback;
    if (database_)
      fallback = kind == QxGrDataTableKind::kLayers ? database_->getLayerZeroId() : database_->getLinetypeByLayerId();
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      const QxDbObjectId id = table.idAt(indexes[i]);
      ids[i] = (id.isNull() ? fallback : id).stub();
    }
    return ids;
  };
  auto layerIds = [&](const std::vector<std::uint16_t>& indexes) {
    return recordIds(indexes, QxGrDataTableKind::kLayers);
  };
  auto linetypeIds = [&](const std::vector<std::uint16_t>& indexes) {
    return recordIds(indexes, QxGrDataTableKind::kLinetypes);
  };
  auto markers = [&](std::int64_t n) {
    const std::vector<std::int32_t> raw = readInt32s(n);
    return std::vector<std::int64_t>(raw.begin(), raw.end());
  };
  auto visibility = [&](std::int64_t n) {
    const std::vector<std::int32_t> raw = readInt32s(n);
    std::vector<std::uint8_t> bytes(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
      bytes[i] = std::uint8_t(raw[i]);
    return bytes;
  };
  auto colors = [&](std::int64_t n) {
    const std::vector<std::uint16_t> raw = readUInt16s(n);
    return std::vector<std::int16_t>(raw.begin(), raw.end());
  };

  QxGiEdgeData edgeData;
  std::vector<std::int16_t> edgeColors;
  std::vector<QxDbStub*> edgeLayers, edgeLinetypes;
  std::vector<std::int64_t> edgeMarkers;
  std::vector<std::uint8_t> edgeVisibility;
  const std::uint32_t ef = std::uint32_t(readInt32());
  if (ef & kEdgeColors)
    edgeColors = colors(edges), edgeData.colors = edgeColors.data();
  if (ef & kEdgeLayers)
    edgeLayers = layerIds(readUInt16s(edges)), edgeData.layerIds = edgeLayers.data();
  if (ef & kEdgeLinetypes)
    edgeLinetypes = linetypeIds(readUInt16s(edges)), edgeData.linetypeIds = edgeLinetypes.data();
  if (ef & kEdgeMarkers)
    edgeMarkers = markers(edges), edgeData.selectionMarkers = edgeMarkers.data();
  if (ef & kEdgeVisibility)
    edgeVisibility = visibility(edges), edgeData.visibility = edgeVisibility.data();

  QxGiFaceData faceData;
  std::vector<std::int16_t> faceColors;
  std::vector<QxDbStub*> faceLayers;
  std::vector<std::int64_t> faceMarkers;
  std::vector<QxGeVector3d> faceNormals;
  std::vector<std::uint8_t> faceVisibility;
  const std::uint32_t ff = std::uint32_t(readInt32());
  if (ff & kFaceColors)
    faceColors = colors(faces), faceData.colors = faceColors.data();
  if (ff & kFaceLayers)
    faceLayers = layerIds(readUInt16s(faces)), faceData.layerIds = faceLayers.data();
  if (ff & kFaceMarkers)
    faceMarkers = markers(faces), faceData.selectionMarkers = faceMarkers.data();
  if (ff & kFaceNormals) {
    const std::vector<QxGePoint3d> normals = readPoints(faces);
    for (const QxGePoint3d& n : normals)
      faceNormals.push_back(n.asVector());
    faceData.normals = faceNormals.data();
  }
  if (ff & kFaceVisibility)
    faceVisibility = visibility(faces), faceData.visibility = faceVisibility.data();

  QxGiVertexData vertexData;
  std::vector<QxGeVector3d> vertexNormals;
  const std::uint32_t vf = std::uint32_t(readInt32());
  if (vf & kVertexNormals) {
    const std::vector<QxGePoint3d> normals = readPoints(vertices);
    for (const QxGePoint3d& n : normals)
      vertexNormals.push_back(n.asVector());
    vertexData.normals = vertexNormals.data();
  }
  if (vf & kVertexOrientation)
    vertexData.orientationFlag = readInt32();

  const QxGiEdgeData* e = ef ? &edgeData : nullptr;
  const QxGiFaceData* f = ff ? &faceData : nullptr;
  const QxGiVertexData* v = vf ? &vertexData : nullptr;
  if (isMesh)
    draw_->geometry().mesh(rows, columns, points.data(), e, f, v);
  else
    draw_->geometry().shell(rows, points.data(), std::int32_t(faceList.size()), faceList.data(), e, f, v);
}

void GrDataDrawer::textCommon(bool wide)
{
  const QxGePoint3d position = readPoint();
  QxGeVector3d normal = readVector();
  QxGeVector3d direction = readVector();
  const double height = readDouble();
  const double width = readDouble();
  const double oblique = readDouble();
  QxString message;
  if (wide) {
    message = QxString(readWide().c_str());
  } else {
    const std::vector<char> bytes = readNarrow();
    const QxCodePage codePage = database_ ? QxCodePage(database_->getDWGCODEPAGE()) : CP_SYSTEM;
    message = QxString(bytes.data(), int(bytes.size()), codePage);
  }
  if (normal.isZeroLength() || direction.isZeroLength())
    invalidInput();
  normal.normalize();
  direction.normalize();
  draw_->geometry().text(position, normal, direction, height, width, oblique, message);
}

void GrDataDrawer::text() { textCommon(false); }
void GrDataDrawer::unicodeText() { textCommon(true); }

void GrDataDrawer::styledTextCommon(bool wide)
{
  const QxGePoint3d position = readPoint();
  QxGeVector3d normal = readVector();
  QxGeVector3d direction = readVector();
  std::vector<char> narrow;
  std::u16string units;
  if (wide)
    units = readWide();
  else
    narrow = readNarrow();
  std::int32_t length = readInt32();
  const bool raw = readInt32() != 0;
  QxGiTextStyle style;
  style.setTextSize(readDouble());
  style.setXScale(readDouble());
  style.setObliqueAngle(readDouble());
  style.setSpacingFactor(readDouble());
  style.setShapeFlag(readInt32() != 0);
  style.setBackward(readInt32() != 0);
  style.setUpsideDown(readInt32() != 0);
  style.setVertical(readInt32() != 0);
  style.setUnderlined(readInt32() != 0);
  const QxCodePage codePage = database_ ? QxCodePage(database_->getDWGCODEPAGE()) : CP_SYSTEM;
  if (wide) {
    const std::uint32_t bold = readInt32() ? 1 : 0;
    const std::uint32_t italic = readInt32() ? 1 : 0;
    const std::uint32_t charset = std::uint32_t(readInt32()) & 0xFF;
    const std::uint32_t pitch = std::uint32_t(readInt32()) & 0xFF;
    const std::u16string face = readWide();
    const std::u16string file = readWide();
    const std::u16string bigFile = readWide();
    if (!file.empty() || !bigFile.empty()) {
      style.setFileName(QxString(file.c_str()));
      style.setBigFontFileName(QxString(bigFile.c_str()));
    }
    if (!face.empty())
      style.setFaceAndDescriptor(QxString(face.c_str()), bold << 25 | italic << 24 | charset << 8 | pitch);
  } else {
    const std::vector<char> file = readNarrow();
    const std::vector<char> bigFile = readNarrow();
    if (!file.empty() || !bigFile.empty()) {
      style.setFileName(QxString(file.data(), int(file.size()), CP_SYSTEM));
      style.setBigFontFileName(QxString(bigFile.data(), int(bigFile.size()), CP_SYSTEM));
    }
  }
  style.loadFont(qxBaseDatabase(database_));
  if (normal.isZeroLength() || direction.isZeroLength())
    invalidInput();
  normal.normalize();
  direction.normalize();
  if (wide) {
    draw_->geometry().text(position, normal, direction, units.c_str(), std::int32_t(units.size()), raw, &style);
    return;
  }
  // The recorded length counts bytes; some writers counted characters of
  // a double-byte message instead, which would cut it in half.
  const std::int32_t bytes = std::int32_t(narrow.size());
  if (length < 0 || length > bytes) {
    length = bytes;
  } else if (QxCodePageMap::isDoubleByte(codePage) && 2 * length == bytes) {
    const QxString head(narrow.data(), length, codePage);
    const bool paragraph = length + 1 < bytes && narrow[std::size_t(length)] == '\\' &&
                           (narrow[std::size_t(length) + 1] == 'P');
    if (head.length() != length && !paragraph)
      length = bytes;
  }
  const QxString message(narrow.data(), length, codePage);
  draw_->geometry().text(position, normal, direction, message.c_str(), message.length(), raw, &style);
}

void GrDataDrawer::styledText() { styledTextCommon(false); }
void GrDataDrawer::unicodeStyledText() { styledTextCommon(true); }

void GrDataDrawer::xline()
{
  const QxGePoint3d a = readPoint();
  const QxGePoint3d b = readPoint();
  draw_->geometry().xline(a, b);
}

void GrDataDrawer::ray()
{
  const QxGePoint3d a = readPoint();
  const QxGePoint3d b = readPoint();
  draw_->geometry().ray(a, b);
}

void GrDataDrawer::color() { draw_->subEntityTraits().setColor(std::uint16_t(readInt32())); }

void GrDataDrawer::layer()
{
  const std::int32_t index = readInt32();
  const QxDbObjectId id = qxGrDataIdAt(database_, QxGrDataTableKind::kLayers, std::uint16_t(index));
  if (!id.isNull())
    draw_->subEntityTraits().setLayer(id.stub());
}

void GrDataDrawer::linetype()
{
  const std::int32_t index = readInt32() & ~0x8000;
  const QxDbObjectId id = qxGrDataIdAt(database_, QxGrDataTableKind::kLinetypes, std::uint16_t(index));
  draw_->subEntityTraits().setLineType(id.stub());
}

void GrDataDrawer::selectionMarker() { draw_->subEntityTraits().setSelectionMarker(readInt32()); }

void GrDataDrawer::fillType() { draw_->subEntityTraits().setFillType(readInt32()); }

void GrDataDrawer::trueColor()
{
  const std::uint8_t* b = readBytes(4);
  QxGiSubEntityTraits& traits = draw_->subEntityTraits();
  switch (b[3]) {
  case QxCmEntityColor::kByLayer:
  case QxCmEntityColor::kByBlock:
  case QxCmEntityColor::kForeground:
    traits.setTrueColor(QxCmEntityColor(QxCmEntityColor::ColorMethod(b[3])));
    break;
  case QxCmEntityColor::kByColor:
    traits.setTrueColor(QxCmEntityColor(b[2], b[1], b[0]));
    break;
  case QxCmEntityColor::kByACI:
    traits.setColor(std::uint16_t(b[0] + 256 * b[1]));
    break;
  default:
    break;
  }
}

void GrDataDrawer::lineWeight() { draw_->subEntityTraits().setLineWeight(std::int16_t(readInt32() & 0xFFFF)); }
void GrDataDrawer::linetypeScale() { draw_->subEntityTraits().setLineTypeScale(readDouble()); }
void GrDataDrawer::thickness() { draw_->subEntityTraits().setThickness(readDouble()); }

void GrDataDrawer::plotStyleName()
{
  const std::int32_t type = readInt32();
  const std::int32_t index = readInt32();
  QxDbObjectId id;
  if (database_ && index >= 0) {
    try {
      QxDbObjectPtr object = database_->getPlotStyleNameDictionaryId().openObject(QxDb::kForRead);
      if (auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get())) {
        std::int32_t position = 0;
        for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next(), ++position)
          if (position == index) {
            id = it->objectId();
            break;
          }
      }
    } catch (const QxError&) {
    }
  }
  draw_->subEntityTraits().setPlotStyleName(type, id.stub());
}

void GrDataDrawer::pushClipBoundary()
{
  QxGiClipBoundary boundary;
  boundary.normal = readVector();
  boundary.origin = readPoint();
  const std::int32_t n = readCount();
  need(std::uint64_t(n) * 16);
  for (std::int32_t i = 0; i < n; ++i) {
    QxGePoint2d point;
    point.x = readDouble();
    point.y = readDouble();
    boundary.points.append(point);
  }
  boundary.clipSpaceTransform = readMatrix();
  boundary.inverseBlockTransform = readMatrix();
  boundary.clippingFront = readInt32() != 0;
  boundary.clippingBack = readInt32() != 0;
  boundary.frontClipZ = readDouble();
  boundary.backClipZ = readDouble();
  boundary.drawBoundary = readInt32() != 0;
  draw_->geometry().pushClipBoundary(&boundary);
  ++openClips_;
}

// A pop without a push of the stream's own would remove the caller's clip
// or transform (a block reference's, say); it is refused.
void GrDataDrawer::popClipBoundary()
{
  if (openClips_ <= 0)
    invalidInput();
  --openClips_;
  draw_->geometry().popClipBoundary();
}

void GrDataDrawer::pushTransform(const QxGeMatrix3d& xform)
{
  draw_->geometry().pushModelTransform(xform);
  ++openTransforms_;
}

void GrDataDrawer::pushModelTransform() { pushTransform(readMatrix()); }

void GrDataDrawer::pushModelTransformByNormal()
{
  const QxGeVector3d normal = readVector();
  draw_->geometry().pushModelTransform(normal);
  ++openTransforms_;
}

void GrDataDrawer::popModelTransform()
{
  if (openTransforms_ <= 0)
    invalidInput();
  --openTransforms_;
  draw_->geometry().popModelTransform();
}

void GrDataDrawer::lwPolyline()
{
  const std::int32_t count = readCount();
  readBytes(std::uint64_t(count));
  readBytes(3);
  // The kit has no lightweight polyline entity to read the data into and
  // draw, so the record is passed over.
}

void GrDataDrawer::material()
{
  const std::uint8_t* b = readBytes(8);
  std::uint64_t handle = 0;
  for (int i = 7; i >= 0; --i)
    handle = handle << 8 | b[i];
  QxDbObjectId id;
  if (database_ && handle) {
    try {
      id = database_->getObjectId(QxDbHandle(handle), false);
    } catch (const QxError&) {
    }
  }
  draw_->subEntityTraits().setMaterial(id.stub());
}

void GrDataDrawer::mapper()
{
  readInt32();
  readInt32();
  QxGiMapper mapper;
  mapper.setProjection(std::uint8_t(readInt32()));
  const std::int32_t tiling = readInt32();
  mapper.setUTiling(tiling);
  mapper.setVTiling(tiling);
  mapper.setAutoTransform(readInt32());
  readInt32();
  mapper.setTransform(readMatrix());
  draw_->subEntityTraits().setMapper(&mapper);
}

void GrDataDrawer::pushTranslation2d()
{
  readInt32();
  const double x = readDouble();
  const double y = readDouble();
  pushTransform(QxGeMatrix3d::translationMatrix(QxGeVector3d{x, y, 0.0}));
}

void GrDataDrawer::pushScaling2d()
{
  readInt32();
  const double factors[3] = {readDouble(), readDouble(), 1.0};
  pushTransform(QxGeMatrix3d::scaling(factors));
}

void GrDataDrawer::pushIdentity()
{
  readInt32();
  pushTransform(QxGeMatrix3d());
}

void GrDataDrawer::image()
{
  const std::int32_t width = readCount();
  const std::int32_t height = readCount();
  const std::uint64_t pixelBytes = std::uint64_t(width) * std::uint64_t(height) * 4;
  QxGiImageBGRA32 picture;
  picture.width = std::uint32_t(width);
  picture.height = std::uint32_t(height);
  picture.pixels = readBytes(pixelBytes);
  const QxGePoint3d origin = readPoint();
  const QxGeVector3d u = readVector();
  const QxGeVector3d v = readVector();
  const std::int32_t transparencyMode = readInt32();
  if (width == 0 || height == 0)
    return;
  draw_->geometry().image(picture, origin, u, v, transparencyMode);
}

void GrDataDrawer::rowOfDots()
{
  const std::int32_t count = readCount();
  QxGePoint3d point = readPoint();
  const QxGeVector3d step = readVector();
  if (count > kMaxDots)
    invalidInput();
  for (std::int32_t i = 0; i < count; ++i) {
    const QxGePoint3d dot[2] = {point, point};
    draw_->geometry().polyline(2, dot, nullptr, -1);
    point += step;
  }
}

void GrDataDrawer::ellipticalArc()
{
  const QxGePoint3d center = readPoint();
  QxGeVector3d normal = readVector();
  const double majorRadius = readDouble();
  const double minorRadius = readDouble();
  const double startAngle = readDouble();
  const double endAngle = readDouble();
  const double rotation = readDouble();
  readInt32();
  if (normal.isZeroLength())
    invalidInput();
  normal.normalize();
  QxGeVector3d major = normal.perpVector();
  major.rotateBy(rotation, normal);
  const QxGeVector3d minor = normal.crossProduct(major);
  const QxGeEllipArc3d arc(center, major, minor, majorRadius, minorRadius, startAngle, endAngle);
  draw_->geometry().ellipArc(arc, nullptr, 0);
}

void GrDataDrawer::pushTranslation()
{
  readInt32();
  pushTransform(QxGeMatrix3d::translationMatrix(readPoint().asVector()));
}

void GrDataDrawer::pushScaling()
{
  readInt32();
  const QxGePoint3d p = readPoint();
  const double factors[3] = {p.x, p.y, p.z};
  pushTransform(QxGeMatrix3d::scaling(factors));
}

void GrDataDrawer::polygonSet()
{
  const std::int32_t count = readCount();
  readInt32s(count);
  readPoints(count);
  const std::vector<std::int32_t> vertexCounts = readInt32s(count);
  std::int64_t total = 0;
  for (std::int32_t n : vertexCounts) {
    if (n < 0)
      invalidInput();
    total += n;
  }
  const std::vector<QxGePoint3d> vertices = readPoints(total);
  std::vector<std::int32_t> arrays[4];
  bool present[4] = {};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t flags = readInt32();
    if (!(flags & 1)) {
      arrays[k] = readInt32s(count);
      present[k] = true;
    }
  }
  QxGiSubEntityTraits& traits = draw_->subEntityTraits();
  const bool unfilled = traits.fillType() == 2;
  const int colorArray = unfilled ? 0 : 2;
  const bool useTransparency = !unfilled && present[3];
  std::size_t next = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (present[colorArray]) {
      QxCmEntityColor color;
      color.setColorSilent(std::uint32_t(arrays[colorArray][std::size_t(i)]));
      traits.setTrueColor(color);
    }
    if (useTransparency)
      traits.setTransparency(std::uint32_t(arrays[3][std::size_t(i)]));
    const std::int32_t n = vertexCounts[std::size_t(i)];
    draw_->geometry().polygon(std::uint32_t(n), vertices.data() + next);
    next += std::size_t(n);
  }
}

void GrDataDrawer::playPolylineWithMarker()
{
  const std::vector<QxGePoint3d> points = readPoints(readCount());
  const std::uint8_t* flag = readBytes(4);
  QxGeVector3d normal;
  const bool withNormal = flag[0] == 0;
  if (withNormal)
    normal = readVector();
  const std::uint8_t* b = readBytes(8);
  std::uint64_t marker = 0;
  for (int i = 7; i >= 0; --i)
    marker = marker << 8 | b[i];
  draw_->geometry().polyline(std::uint32_t(points.size()), points.data(), withNormal ? &normal : nullptr,
                             std::int64_t(marker));
}

void GrDataDrawer::polylineWithMarker() { playPolylineWithMarker(); }

void GrDataDrawer::polylineGroup()
{
  if (recordEnd_ > length_ || recordEnd_ < position_)
    endOfFile();
  while (position_ < recordEnd_)
    playPolylineWithMarker();
}

void GrDataDrawer::transparency() { draw_->subEntityTraits().setTransparency(std::uint32_t(readInt32())); }

// ---------------------------------------------------------------------------
// Bounding frame

void qxDrawBoundingFrame(const QxGiDrawable* drawable, QxDbDatabase* database, QxGiWorldDraw& draw)
{
  if (!drawable)
    return;
  QxGeExtents3d extents(QxGePoint3d{1e20, 1e20, 1e20}, QxGePoint3d{-1e20, -1e20, -1e20});
  if (drawable->geometricExtents(extents) != eOk)
    return;
  QxString name;
  if (auto* proxy = dynamic_cast<const QxDbProxyEntity*>(drawable))
    name = proxy->sourceClassName();
  else if (QxRxClass* cls = drawable->classDescriptor())
    name = cls->name();
  QxGiTextStyle style;
  if (database) {
    QxStaticRxObject<QxGiContextForDbDatabase> context;
    context.setDatabase(database, false);
    context.defaultTextStyle(style);
    context.setDatabase(nullptr, false);
    style.loadFont(qxBaseDatabase(database));
  }
  const QxGePoint3d lo = extents.minPoint();
  const QxGePoint3d hi = extents.maxPoint();
  QxGiWorldGeometry& geometry = draw.geometry();
  geometry.text(lo, QxGeVector3d{0, 0, 1}, QxGeVector3d{1, 0, 0}, name.c_str(), -1, false, &style);
  const QxGePoint3d bottom[5] = {
      {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}};
  geometry.polyline(5, bottom, nullptr, -1);
  if (lo.z == hi.z)
    return;
  const QxGePoint3d top[5] = {
      {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
  geometry.polyline(5, top, nullptr, -1);
  for (int i = 0; i < 4; ++i) {
    const QxGePoint3d edge[2] = {top[i], {top[i].x, top[i].y, lo.z}};
    geometry.polyline(2, edge, nullptr, -1);
  }
}
