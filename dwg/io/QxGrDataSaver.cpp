#include "dwg/io/QxGrDataSaver.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "dwg/entities/QxGiClipBoundary.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "dwg/io/QxGrDataFormat.h"
#include "dwg/io/QxGrDataTables.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeEllipArc3d.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxGiDrawable.h"
#include "runtime/gi/QxGiPrimitiveData.h"
#include "runtime/gi/QxGiTextStyle.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>

using namespace QxGrData;

// The draw handed to drawables: geometry and traits are the recorder's.
class QxGrDataSaver::Draw : public QxStaticRxObject<QxGiWorldDraw> {
public:
  explicit Draw(QxGrDataSaver& owner) : owner_(owner) {}
  QxGiContext* context() const override;
  QxGiWorldGeometry& geometry() const override { return owner_; }
  QxGiSubEntityTraits& subEntityTraits() const override;

private:
  QxGrDataSaver& owner_;
};

// Keeps the traits the drawable sets; the recorder writes the differences
// before the next primitive. The selection marker is written at once.
class QxGrDataSaver::Traits : public QxStaticRxObject<QxGiSubEntityTraits> {
public:
  explicit Traits(QxGrDataSaver& owner) : owner_(owner) {}

  void setColor(std::uint16_t colorIndex) override
  {
    // An index outside the palette and its by-values is ignored.
    if (colorIndex <= QxCmEntityColor::kACInone)
      data().color.setColorIndex(colorIndex);
  }
  void setTrueColor(const QxCmEntityColor& color) override { data().color = color; }
  void setLayer(QxDbStub* layerId) override { data().layer = layerId; }
  void setLineType(QxDbStub* linetypeId) override { data().linetype = linetypeId; }
  void setSelectionMarker(std::int64_t marker) override
  {
    owner_.beginRecord(12, kSelectionMarker);
    owner_.putInt32(std::int32_t(std::uint32_t(std::uint64_t(marker))));
  }
  void setFillType(std::int32_t fillType) override { data().fillType = fillType; }
  void setLineWeight(std::int32_t lineWeight) override { data().lineWeight = lineWeight; }
  void setLineTypeScale(double scale) override { data().linetypeScale = scale; }
  void setThickness(double thickness) override { data().thickness = thickness; }
  void setPlotStyleName(std::int32_t type, QxDbStub* plotStyleId) override
  {
    data().plotStyleNameType = type;
    data().plotStyleNameId = plotStyleId;
  }
  void setMaterial(QxDbStub* materialId) override { data().material = materialId; }
  void setMapper(const QxGiMapper* mapper) override
  {
    owner_.currentMapper_ = mapper ? std::make_unique<QxGiMapper>(*mapper) : nullptr;
    data().mapper = owner_.currentMapper_.get();
  }
  void setTransparency(std::uint32_t transparency) override { data().transparency = transparency; }

  std::uint16_t color() const override { return std::uint16_t(data().color.colorIndex()); }
  QxCmEntityColor trueColor() const override { return data().color; }
  QxDbStub* layer() const override { return data().layer; }
  QxDbStub* lineType() const override { return data().linetype; }
  std::int32_t fillType() const override { return data().fillType; }
  std::int32_t lineWeight() const override { return data().lineWeight; }
  double lineTypeScale() const override { return data().linetypeScale; }
  double thickness() const override { return data().thickness; }
  std::int32_t plotStyleNameType() const override { return data().plotStyleNameType; }
  QxDbStub* plotStyleNameId() const override { return data().plotStyleNameId; }
  QxDbStub* material() const override { return data().material; }
  const QxGiMapper* mapper() const override { return data().mapper; }
  std::uint32_t transparency() const override { return data().transparency; }

private:
  QxGiSubEntityTraitsData& data() const { return owner_.current_; }
  QxGrDataSaver& owner_;
};

QxGiContext* QxGrDataSaver::Draw::context() const { return owner_.context_.get(); }
QxGiSubEntityTraits& QxGrDataSaver::Draw::subEntityTraits() const { return *owner_.traits_; }

namespace {

QxCmEntityColor indexColor(int index)
{
  QxCmEntityColor color;
  if (index >= 0 && index <= QxCmEntityColor::kACInone)
    color.setColorIndex(index);
  return color;
}

bool sameMapper(const QxGiMapper* a, const QxGiMapper* b)
{
  if (!a || !b)
    return a == b;
  return *a == *b;
}

std::string narrowOf(const QxString& text) { return std::string(text.ansiText(), std::size_t(text.ansiLength())); }

std::u16string wideOf(const QxString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

std::int32_t narrowFieldSize(std::size_t length) { return std::int32_t((length & ~std::size_t(3)) + 4); }
std::int32_t wideFieldSize(std::size_t count) { return std::int32_t(((2 * count) & ~std::size_t(3)) + 4); }

// An index as a 16-bit table entry; none or the top bit set gives 0.
std::uint16_t elementIndex(std::int32_t index) { return index < 0 || (index & 0x8000) ? 0 : std::uint16_t(index); }

} // namespace

QxGrDataSaver::QxGrDataSaver()
    : context_(std::make_unique<QxStaticRxObject<QxGiContextForDbDatabase>>()), draw_(std::make_unique<Draw>(*this)),
      traits_(std::make_unique<Traits>(*this))
{
}

QxGrDataSaver::~QxGrDataSaver()
{
  if (context_)
    context_->setDatabase(nullptr, false);
}

void QxGrDataSaver::beginStream(QxDbDatabase* database, std::int32_t versionCode)
{
  database_ = database;
  context_->setDatabase(database, false);
  versionCode_ = versionCode;
  written_ = current_;
  writtenMapper_ = currentMapper_ ? std::make_unique<QxGiMapper>(*currentMapper_) : nullptr;
  written_.mapper = writtenMapper_.get();
  out_.assign(8, 0);
  recordCount_ = 0;
}

std::vector<std::uint8_t> QxGrDataSaver::finishStream()
{
  std::vector<std::uint8_t> stream;
  stream.swap(out_);
  // A second finishStream (or one without beginStream) has no header place
  // to fill: one is made rather than writing past the bytes.
  if (stream.size() < 8)
    stream.insert(stream.begin(), 8 - stream.size(), 0);
  qxGrPutUInt32(stream.data(), std::uint32_t(stream.size()));
  qxGrPutUInt32(stream.data() + 4, std::uint32_t(recordCount_));
  // The records went with the bytes.
  recordCount_ = 0;
  return stream;
}

QxGiWorldDraw& QxGrDataSaver::worldDraw() { return *draw_; }
QxGiSubEntityTraits& QxGrDataSaver::subEntityTraits() { return *traits_; }

void QxGrDataSaver::drawDrawable(const QxGiDrawable* drawable)
{
  if (!drawable)
    return;
  current_ = QxGiSubEntityTraitsData();
  currentMapper_.reset();
  const std::uint32_t flags = drawable->setAttributes(traits_.get());
  // The drawable's own traits are taken as written.
  written_ = current_;
  writtenMapper_ = currentMapper_ ? std::make_unique<QxGiMapper>(*currentMapper_) : nullptr;
  written_.mapper = writtenMapper_.get();
  if (!(flags & 4)) {
    drawable->worldDraw(draw_.get());
    return;
  }
  // A compound object: its parts may change the traits; they are put back
  // afterwards.
  drawNested(drawable, false);
}

void QxGrDataSaver::draw(const QxGiDrawable* drawable)
{
  if (drawable)
    drawNested(drawable, true);
}

void QxGrDataSaver::drawNested(const QxGiDrawable* drawable, bool withAttributes)
{
  const QxGiSubEntityTraitsData kept = current_;
  std::unique_ptr<QxGiMapper> keptMapper = currentMapper_ ? std::make_unique<QxGiMapper>(*currentMapper_) : nullptr;
  if (withAttributes)
    drawable->setAttributes(traits_.get());
  drawable->worldDraw(draw_.get());
  current_ = kept;
  currentMapper_ = std::move(keptMapper);
  current_.mapper = currentMapper_.get();
}

// ---------------------------------------------------------------------------
// Output

void QxGrDataSaver::beginRecord(std::int32_t size, std::int32_t kind)
{
  putInt32(size);
  putInt32(kind);
  ++recordCount_;
}

void QxGrDataSaver::putBytes(const void* data, std::size_t count)
{
  if (!count)
    return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), bytes, bytes + count);
}

void QxGrDataSaver::putInt32(std::int32_t value)
{
  std::uint8_t b[4];
  qxGrPutUInt32(b, std::uint32_t(value));
  putBytes(b, 4);
}

void QxGrDataSaver::putUInt16(std::uint16_t value)
{
  const std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
  putBytes(b, 2);
}

void QxGrDataSaver::putDouble(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = std::uint8_t(bits >> (8 * i));
  putBytes(b, 8);
}

void QxGrDataSaver::putPoint(const QxGePoint3d& point)
{
  putDouble(point.x);
  putDouble(point.y);
  putDouble(point.z);
}

void QxGrDataSaver::putVector(const QxGeVector3d& vector)
{
  putDouble(vector.x);
  putDouble(vector.y);
  putDouble(vector.z);
}

void QxGrDataSaver::putMatrix(const QxGeMatrix3d& matrix)
{
  for (const auto& row : matrix.entry)
    for (double value : row)
      putDouble(value);
}

void QxGrDataSaver::putNarrow(const std::string& text)
{
  putBytes(text.data(), text.size());
  const std::uint8_t zeros[4] = {};
  putBytes(zeros, 4 - text.size() % 4);
}

void QxGrDataSaver::putWide(const std::u16string& text)
{
  for (char16_t unit : text)
    putUInt16(std::uint16_t(unit));
  const std::uint8_t zeros[4] = {};
  putBytes(zeros, text.size() % 2 ? 2 : 4);
}

void QxGrDataSaver::patchInt32(std::size_t offset, std::int32_t value)
{
  qxGrPutUInt32(out_.data() + offset, std::uint32_t(value));
}

// ---------------------------------------------------------------------------
// Table lookups


std::int32_t QxGrDataSaver::plotStyleIndex(QxDbStub* plotStyleId) const
{
  if (!database_ || !plotStyleId)
    return 0;
  try {
    QxDbObjectPtr object = database_->getPlotStyleNameDictionaryId().openObject(QxDb::kForRead);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
    if (!dictionary)
      return 0;
    std::int32_t position = 0;
    for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next(), ++position)
      if (it->objectId().stub() == plotStyleId)
        return position;
  } catch (const QxError&) {
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Traits

void QxGrDataSaver::flushTraits()
{
  const QxGiSubEntityTraitsData& now = current_;
  QxGiSubEntityTraitsData& was = written_;
  const int index = now.color.colorIndex();
  if (index != was.color.colorIndex()) {
    was.color = indexColor(index);
    beginRecord(12, kColor);
    putInt32(index);
  }
  if (now.color.color() != was.color.color()) {
    was.color = now.color;
    beginRecord(12, kTrueColor);
    putInt32(std::int32_t(now.color.color()));
  }
  if (now.layer != was.layer) {
    was.layer = now.layer;
    const std::int32_t layer = qxGrDataIndexOf(database_, QxGrDataTableKind::kLayers, now.layer);
    if (layer >= 0) {
      beginRecord(12, kLayer);
      putInt32(layer);
    }
  }
  if (now.linetype != was.linetype) {
    was.linetype = now.linetype;
    const std::int32_t linetype = qxGrDataIndexOf(database_, QxGrDataTableKind::kLinetypes, now.linetype);
    if (linetype >= 0) {
      beginRecord(12, kLinetype);
      putInt32(linetype);
    }
  }
  if (now.fillType != was.fillType) {
    was.fillType = now.fillType;
    beginRecord(12, kFillType);
    putInt32(now.fillType);
  }
  if (now.lineWeight != was.lineWeight) {
    was.lineWeight = now.lineWeight;
    beginRecord(12, kLineWeight);
    putInt32(now.lineWeight);
  }
  if (now.linetypeScale != was.linetypeScale) {
    was.linetypeScale = now.linetypeScale;
    beginRecord(16, kLinetypeScale);
    putDouble(now.linetypeScale);
  }
  if (now.thickness != was.thickness) {
    was.thickness = now.thickness;
    beginRecord(16, kThickness);
    putDouble(now.thickness);
  }
  if (now.plotStyleNameType != was.plotStyleNameType || now.plotStyleNameId != was.plotStyleNameId) {
    was.plotStyleNameType = now.plotStyleNameType;
    was.plotStyleNameId = now.plotStyleNameId;
    beginRecord(16, kPlotStyleName);
    putInt32(now.plotStyleNameType);
    putInt32(plotStyleIndex(now.plotStyleNameId));
  }
  if (now.material != was.material) {
    was.material = now.material;
    beginRecord(16, kMaterial);
    const std::uint64_t handle = now.material ? QxDbObjectId(now.material).handle().value() : 0;
    putInt32(std::int32_t(std::uint32_t(handle)));
    putInt32(std::int32_t(std::uint32_t(handle >> 32)));
  }
  if (!sameMapper(now.mapper, was.mapper)) {
    writtenMapper_ = now.mapper ? std::make_unique<QxGiMapper>(*now.mapper) : nullptr;
    was.mapper = writtenMapper_.get();
    const QxGiMapper defaults;
    const QxGiMapper& mapper = now.mapper ? *now.mapper : defaults;
    beginRecord(160, kMapper);
    putInt32(0);
    putInt32(0);
    putInt32(mapper.projection());
    putInt32(mapper.uTiling());
    putInt32(mapper.autoTransform());
    putInt32(0);
    putMatrix(mapper.transform());
  }
}

// ---------------------------------------------------------------------------
// Record writers

void QxGrDataSaver::writeExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint)
{
  beginRecord(56, kExtents);
  putPoint(minPoint);
  putPoint(maxPoint);
}

void QxGrDataSaver::writeCircle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal)
{
  flushTraits();
  beginRecord(64, kCircle);
  putPoint(center);
  putDouble(radius);
  putVector(normal);
}

void QxGrDataSaver::writePoints3(std::int32_t kind, const QxGePoint3d& a, const QxGePoint3d& b,
                                 const QxGePoint3d& c)
{
  flushTraits();
  beginRecord(80, kind);
  putPoint(a);
  putPoint(b);
  putPoint(c);
}

void QxGrDataSaver::writeArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                             const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType)
{
  flushTraits();
  beginRecord(100, kCircularArc);
  putPoint(center);
  putDouble(radius);
  putVector(normal);
  putVector(startVector);
  putDouble(sweepAngle);
  putInt32(arcType);
}

void QxGrDataSaver::writeArc3(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                              std::int32_t arcType)
{
  flushTraits();
  beginRecord(84, kArc3Points);
  putPoint(start);
  putPoint(point);
  putPoint(end);
  putInt32(arcType);
}

void QxGrDataSaver::writePolyline(std::uint32_t count, const QxGePoint3d* points, const QxGeVector3d* normal)
{
  flushTraits();
  const bool withNormal = normal && versionCode_ >= 22;
  beginRecord(std::int32_t((withNormal ? 36 : 12) + 24 * std::int64_t(count)),
              withNormal ? kPolylineWithNormal : kPolyline);
  putInt32(std::int32_t(count));
  for (std::uint32_t i = 0; i < count; ++i)
    putPoint(points[i]);
  if (withNormal)
    putVector(*normal);
}

void QxGrDataSaver::writePolygon(std::uint32_t count, const QxGePoint3d* points)
{
  flushTraits();
  beginRecord(std::int32_t(12 + 24 * std::int64_t(count)), kPolygon);
  putInt32(std::int32_t(count));
  for (std::uint32_t i = 0; i < count; ++i)
    putPoint(points[i]);
}

namespace {

// Sizes and flag words of the edge, face and vertex blocks.
std::int64_t uint16ArraySize(std::int64_t n) { return 2 * n + (n % 2 ? 2 : 0); }

std::uint32_t edgeFlags(const QxGiEdgeData* e)
{
  if (!e)
    return 0;
  return (e->colors ? kEdgeColors : 0) | (e->layerIds ? kEdgeLayers : 0) | (e->linetypeIds ? kEdgeLinetypes : 0) |
         (e->selectionMarkers ? kEdgeMarkers : 0) | (e->visibility ? kEdgeVisibility : 0);
}

std::uint32_t faceFlags(const QxGiFaceData* f)
{
  if (!f)
    return 0;
  return (f->colors ? kFaceColors : 0) | (f->layerIds ? kFaceLayers : 0) | (f->selectionMarkers ? kFaceMarkers : 0) |
         (f->normals ? kFaceNormals : 0) | (f->visibility ? kFaceVisibility : 0);
}

std::uint32_t vertexFlags(const QxGiVertexData* v)
{
  if (!v)
    return 0;
  return (v->normals ? kVertexNormals : 0) | (v->orientationFlag ? kVertexOrientation : 0);
}

std::int64_t blocksSize(std::int64_t edges, std::int64_t faces, std::int64_t vertices, std::uint32_t ef,
                        std::uint32_t ff, std::uint32_t vf)
{
  std::int64_t size = 12;
  for (std::uint32_t bit : {kEdgeColors, kEdgeLayers, kEdgeLinetypes})
    if (ef & bit)
      size += uint16ArraySize(edges);
  for (std::uint32_t bit : {kEdgeMarkers, kEdgeVisibility})
    if (ef & bit)
      size += 4 * edges;
  for (std::uint32_t bit : {kFaceColors, kFaceLayers})
    if (ff & bit)
      size += uint16ArraySize(faces);
  for (std::uint32_t bit : {kFaceMarkers, kFaceVisibility})
    if (ff & bit)
      size += 4 * faces;
  if (ff & kFaceNormals)
    size += 24 * faces;
  if (vf & kVertexNormals)
    size += 24 * vertices;
  if (vf & kVertexOrientation)
    size += 4;
  return size;
}

} // namespace

void QxGrDataSaver::writeMesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* points,
                              const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
                              const QxGiVertexData* vertexData)
{
  flushTraits();
  const std::int64_t r = std::max(rows, 0), c = std::max(columns, 0);
  const std::int64_t vertices = r * c;
  const std::int64_t edges = r && c ? r * (c - 1) + c * (r - 1) : 0;
  const std::int64_t faces = r && c ? (r - 1) * (c - 1) : 0;
  const std::uint32_t ef = edgeFlags(edgeData), ff = faceFlags(faceData), vf = vertexFlags(vertexData);
  const std::int64_t size = 16 + 24 * vertices + blocksSize(edges, faces, vertices, ef, ff, vf);
  beginRecord(std::int32_t(size), kMesh);
  putInt32(rows);
  putInt32(columns);
  for (std::int64_t i = 0; i < vertices; ++i)
    putPoint(points[i]);
  writeBlocks(edges, faces, vertices, edgeData, faceData, vertexData);
}

void QxGrDataSaver::writeShell(std::int32_t count, const QxGePoint3d* points, std::int32_t faceListSize,
                               const std::int32_t* faceList, const QxGiEdgeData* edgeData,
                               const QxGiFaceData* faceData, const QxGiVertexData* vertexData)
{
  flushTraits();
  const std::int64_t vertices = std::max(count, 0);
  const std::int64_t listSize = faceList ? std::max(faceListSize, 0) : 0;
  std::int64_t edges = 0, faces = 0;
  for (std::int64_t i = 0; i < listSize;) {
    const std::int64_t n = faceList[i];
    const std::int64_t magnitude = n < 0 ? -n : n;
    edges += magnitude;
    if (n > 0)
      ++faces;
    i += 1 + magnitude;
  }
  const std::uint32_t ef = edgeFlags(edgeData), ff = faceFlags(faceData), vf = vertexFlags(vertexData);
  const std::int64_t size = 16 + 24 * vertices + 4 * listSize + blocksSize(edges, faces, vertices, ef, ff, vf);
  beginRecord(std::int32_t(size), kShell);
  putInt32(std::int32_t(vertices));
  for (std::int64_t i = 0; i < vertices; ++i)
    putPoint(points[i]);
  putInt32(std::int32_t(listSize));
  for (std::int64_t i = 0; i < listSize; ++i)
    putInt32(faceList[i]);
  writeBlocks(edges, faces, vertices, edgeData, faceData, vertexData);
}

void QxGrDataSaver::writeBlocks(std::int64_t edges, std::int64_t faces, std::int64_t vertices, const QxGiEdgeData* e,
                                const QxGiFaceData* f, const QxGiVertexData* v)
{
  auto putShorts = [&](std::int64_t n, auto valueAt) {
    for (std::int64_t i = 0; i < n; ++i)
      putUInt16(valueAt(i));
    if (n % 2)
      putUInt16(0);
  };
  const std::uint32_t ef = edgeFlags(e), ff = faceFlags(f), vf = vertexFlags(v);
  putInt32(std::int32_t(ef));
  if (ef & kEdgeColors)
    putShorts(edges, [&](std::int64_t i) { return std::uint16_t(e->colors[i]); });
  // Each table is opened once for its whole array.
  auto putIndexes = [&](std::int64_t n, QxGrDataTableKind kind, QxDbStub* const* ids) {
    const QxGrDataTable table(database_, kind);
    putShorts(n, [&](std::int64_t i) { return elementIndex(table.indexOf(ids[i])); });
  };
  if (ef & kEdgeLayers)
    putIndexes(edges, QxGrDataTableKind::kLayers, e->layerIds);
  if (ef & kEdgeLinetypes)
    putIndexes(edges, QxGrDataTableKind::kLinetypes, e->linetypeIds);
  if (ef & kEdgeMarkers)
    for (std::int64_t i = 0; i < edges; ++i)
      putInt32(std::int32_t(std::uint32_t(std::uint64_t(e->selectionMarkers[i]))));
  if (ef & kEdgeVisibility)
    for (std::int64_t i = 0; i < edges; ++i)
      putInt32(e->visibility[i]);
  putInt32(std::int32_t(ff));
  if (ff & kFaceColors)
    putShorts(faces, [&](std::int64_t i) { return std::uint16_t(f->colors[i]); });
  if (ff & kFaceLayers)
    putIndexes(faces, QxGrDataTableKind::kLayers, f->layerIds);
  if (ff & kFaceMarkers)
    for (std::int64_t i = 0; i < faces; ++i)
      putInt32(std::int32_t(std::uint32_t(std::uint64_t(f->selectionMarkers[i]))));
  if (ff & kFaceNormals)
    for (std::int64_t i = 0; i < faces; ++i)
      putVector(f->normals[i]);
  if (ff & kFaceVisibility)
    for (std::int64_t i = 0; i < faces; ++i)
      putInt32(f->visibility[i]);
  putInt32(std::int32_t(vf));
  if (vf & kVertexNormals)
    for (std::int64_t i = 0; i < vertices; ++i)
      putVector(v->normals[i]);
  if (vf & kVertexOrientation)
    putInt32(v->orientationFlag);
}

void QxGrDataSaver::writeText(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                              double height, double width, double oblique, const QxString& message)
{
  flushTraits();
  const bool wide = versionCode_ >= 26;
  const std::string narrow = wide ? std::string() : narrowOf(message);
  const std::u16string units = wide ? wideOf(message) : std::u16string();
  const std::int32_t field = wide ? wideFieldSize(units.size()) : narrowFieldSize(narrow.size());
  beginRecord(104 + field, wide ? kUnicodeText : kText);
  putPoint(position);
  putVector(normal);
  putVector(direction);
  putDouble(height);
  putDouble(width);
  putDouble(oblique);
  if (wide)
    putWide(units);
  else
    putNarrow(narrow);
}

void QxGrDataSaver::writeStyledText(const QxGePoint3d& position, const QxGeVector3d& normal,
                                    const QxGeVector3d& direction, const char16_t* message, std::int32_t length,
                                    bool raw, const QxGiTextStyle* textStyle)
{
  flushTraits();
  const bool wide = versionCode_ >= 26;
  QxString whole;
  if (message)
    whole = length < 0 ? QxString(message) : QxString(message, length);
  const QxGiTextStyle defaults;
  const QxGiTextStyle& style = textStyle ? *textStyle : defaults;
  const std::size_t start = out_.size();
  beginRecord(0, wide ? kUnicodeStyledText : kStyledText);
  putPoint(position);
  putVector(normal);
  putVector(direction);
  if (wide) {
    const std::u16string units = wideOf(whole);
    putWide(units);
    putInt32(std::int32_t(units.size()));
  } else {
    const std::string narrow = narrowOf(whole);
    putNarrow(narrow);
    putInt32(std::int32_t(narrow.size()));
  }
  putInt32(raw ? 1 : 0);
  putDouble(style.textSize());
  putDouble(style.xScale());
  putDouble(style.obliqueAngle());
  putDouble(style.spacingFactor());
  const std::uint16_t flags = style.flags();
  for (std::uint16_t bit : {std::uint16_t(0x80), std::uint16_t(0x02), std::uint16_t(0x04), std::uint16_t(0x08),
                            std::uint16_t(0x10)})
    putInt32(flags & bit ? 1 : 0);
  if (wide) {
    const std::uint32_t font = style.fontDescriptor();
    putInt32((font >> 25) & 1);
    putInt32((font >> 24) & 1);
    putInt32((font >> 8) & 0xFF);
    putInt32(font & 0xFF);
    putWide(wideOf(style.faceName()));
    putWide(wideOf(style.fileName()));
    putWide(wideOf(style.bigFontFileName()));
  } else {
    // A TrueType style names its typeface where the font file goes.
    const bool byFace = !(flags & QxGiTextStyle::kShxFont) && style.faceName().length() > 0;
    putNarrow(narrowOf(byFace ? style.faceName() : style.fileName()));
    putNarrow(narrowOf(style.bigFontFileName()));
  }
  patchInt32(start, std::int32_t(out_.size() - start));
}

void QxGrDataSaver::writeLine(std::int32_t kind, const QxGePoint3d& first, const QxGePoint3d& second)
{
  flushTraits();
  beginRecord(56, kind);
  putPoint(first);
  putPoint(second);
}

void QxGrDataSaver::writeModelTransform(const QxGeMatrix3d& xform)
{
  beginRecord(136, kPushModelTransform);
  putMatrix(xform);
}

void QxGrDataSaver::writeModelTransform(const QxGeVector3d& normal)
{
  beginRecord(32, kPushModelTransformByNormal);
  putVector(normal);
}

void QxGrDataSaver::writeEmpty(std::int32_t kind) { beginRecord(8, kind); }

void QxGrDataSaver::writeClipBoundary(const QxGiClipBoundary& boundary)
{
  const std::uint32_t n = boundary.points.length();
  beginRecord(std::int32_t(344 + 16 * std::int64_t(n)), kPushClipBoundary);
  putVector(boundary.normal);
  putPoint(boundary.origin);
  putInt32(std::int32_t(n));
  for (std::uint32_t i = 0; i < n; ++i) {
    putDouble(boundary.points[i].x);
    putDouble(boundary.points[i].y);
  }
  putMatrix(boundary.clipSpaceTransform);
  putMatrix(boundary.inverseBlockTransform);
  putInt32(boundary.clippingFront ? 1 : 0);
  putInt32(boundary.clippingBack ? 1 : 0);
  putDouble(boundary.frontClipZ);
  putDouble(boundary.backClipZ);
  putInt32(boundary.drawBoundary ? 1 : 0);
}

void QxGrDataSaver::ellipArcAsPolyline(const QxGeEllipArc3d& arc)
{
  QxGePoint3dArray points;
  arc.getSamplePoints(64, points);
  if (points.length())
    polyline(points.length(), points.begin(), nullptr, -1);
}

// ---------------------------------------------------------------------------
// The drawing interface

void QxGrDataSaver::setExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint)
{
  writeExtents(minPoint, maxPoint);
}

void QxGrDataSaver::circle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal)
{
  writeCircle(center, radius, normal);
}

void QxGrDataSaver::circle(const QxGePoint3d& first, const QxGePoint3d& second, const QxGePoint3d& third)
{
  writePoints3(kCircle3Points, first, second, third);
}

void QxGrDataSaver::circularArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                                const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType)
{
  writeArc(center, radius, normal, startVector, sweepAngle, arcType);
}

void QxGrDataSaver::circularArc(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                                std::int32_t arcType)
{
  writeArc3(start, point, end, arcType);
}

void QxGrDataSaver::polyline(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal,
                             QxGsMarker)
{
  writePolyline(numVertices, vertexList, normal);
}

void QxGrDataSaver::polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList)
{
  writePolygon(numVertices, vertexList);
}

void QxGrDataSaver::polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d*)
{
  polygon(numVertices, vertexList);
}

void QxGrDataSaver::mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* vertexList,
                         const QxGiEdgeData* edgeData, const QxGiFaceData* faceData, const QxGiVertexData* vertexData)
{
  writeMesh(rows, columns, vertexList, edgeData, faceData, vertexData);
}

void QxGrDataSaver::shell(std::int32_t numVertices, const QxGePoint3d* vertexList, std::int32_t faceListSize,
                          const std::int32_t* faceList, const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
                          const QxGiVertexData* vertexData)
{
  writeShell(numVertices, vertexList, faceListSize, faceList, edgeData, faceData, vertexData);
}

void QxGrDataSaver::text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                         const char16_t* message, std::int32_t length, bool raw, const QxGiTextStyle* textStyle)
{
  writeStyledText(position, normal, direction, message, length, raw, textStyle);
}

void QxGrDataSaver::text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                         double height, double width, double oblique, const QxString& message)
{
  writeText(position, normal, direction, height, width, oblique, message);
}

void QxGrDataSaver::xline(const QxGePoint3d& first, const QxGePoint3d& second) { writeLine(kXline, first, second); }

void QxGrDataSaver::ray(const QxGePoint3d& basePoint, const QxGePoint3d& throughPoint)
{
  writeLine(kRay, basePoint, throughPoint);
}

void QxGrDataSaver::nurbs(const QxGeNurbCurve3d&)
{
  // Not recorded: a stream has no curve record, and the tessellator that
  // would turn the curve into polylines belongs to the vectorizer.
}

void QxGrDataSaver::ellipArc(const QxGeEllipArc3d& arc, const QxGePoint3d*, std::int32_t)
{
  ellipArcAsPolyline(arc);
}

void QxGrDataSaver::worldLine(const QxGePoint3d points[2]) { polyline(2, points, nullptr, -1); }

void QxGrDataSaver::pushModelTransform(const QxGeMatrix3d& xform) { writeModelTransform(xform); }
void QxGrDataSaver::pushModelTransform(const QxGeVector3d& normal) { writeModelTransform(normal); }
void QxGrDataSaver::popModelTransform() { writeEmpty(kPopModelTransform); }

void QxGrDataSaver::pushClipBoundary(QxGiClipBoundary* boundary)
{
  if (boundary)
    writeClipBoundary(*boundary);
}

void QxGrDataSaver::popClipBoundary() { writeEmpty(kPopClipBoundary); }

// ---------------------------------------------------------------------------
// Recording for a file

std::unique_ptr<QxGrDataSaver> qxNewGrDataSaver(std::int32_t versionCode)
{
  if (versionCode < 22)
    return std::make_unique<QxGrDataSaverR14>();
  return std::make_unique<QxGrDataSaver>();
}

std::unique_ptr<QxGrDataSaver> qxNewGrDataSaver(std::int32_t versionCode, const QxGeMatrix3d& matrix)
{
  if (versionCode < 22)
    return std::make_unique<QxGrDataSaverR14>(matrix);
  return std::make_unique<QxGrDataTransformer>(matrix);
}

void qxRecordGraphics(const QxGiDrawable* drawable, QxDbDatabase* database, std::int32_t versionCode,
                      std::vector<std::uint8_t>& bytes)
{
  std::unique_ptr<QxGrDataSaver> saver = qxNewGrDataSaver(versionCode);
  saver->beginStream(database, versionCode);
  if (database && database->getPROXYGRAPHICS() == 0)
    qxDrawBoundingFrame(drawable, database, saver->worldDraw());
  else
    saver->drawDrawable(drawable);
  bytes = saver->finishStream();
}
