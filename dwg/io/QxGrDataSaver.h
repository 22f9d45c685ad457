// The proxy graphics recorders: a drawing interface that turns what a
// drawable draws into the self-contained byte stream kept with proxy
// entities (format in QxGrDataFormat.h). QxGrDataSaver records as drawn;
// QxGrDataTransformer applies a fixed matrix first; QxGrDataSaverR14
// writes the form of release 14 and older files, which has no model
// transform records: it folds the transforms into the coordinates.
#pragma once

#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiTraits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QxDbDatabase;
class QxDbEntity;
class QxGiContextForDbDatabase;

class QxGrDataSaver : public QxGiWorldGeometry {
public:
  QxGrDataSaver();
  ~QxGrDataSaver() override;
  QxGrDataSaver(const QxGrDataSaver&) = delete;
  QxGrDataSaver& operator=(const QxGrDataSaver&) = delete;

  std::int32_t versionCode() const { return versionCode_; }
  QxDbDatabase* database() const { return database_; }

  // Starts a stream and binds the recorder to the database whose objects
  // it records (may be null) and the DWG version code the stream is for
  // (kit numbering: 21 AC1014, 22 AC1500, 23 AC1015, 25 AC1018, 26 AC701a,
  // 27 AC1021, ...); the current traits are taken as written. The header's
  // place is kept for finishStream.
  void beginStream(QxDbDatabase* database, std::int32_t versionCode);
  // Completes the header (total size, record count) and hands the stream
  // over; the recorder holds no bytes afterwards.
  std::vector<std::uint8_t> finishStream();

  // The draw handed to drawables; its geometry is this recorder.
  QxGiWorldDraw& worldDraw();
  QxGiSubEntityTraits& subEntityTraits();

  // Records `drawable`: its set-attributes step, then its drawing with its
  // own traits taken as written (only what it changes while drawing is
  // recorded).
  void drawDrawable(const QxGiDrawable* drawable);

  // QxGiWorldGeometry.
  void setExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint) override;
  void circle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal) override;
  void circle(const QxGePoint3d& first, const QxGePoint3d& second, const QxGePoint3d& third) override;
  void circularArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                   const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType) override;
  void circularArc(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                   std::int32_t arcType) override;
  void polyline(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal,
                QxGsMarker baseSubEntMarker) override;
  void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList) override;
  void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal) override;
  void mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* vertexList, const QxGiEdgeData* edgeData,
            const QxGiFaceData* faceData, const QxGiVertexData* vertexData) override;
  void shell(std::int32_t numVertices, const QxGePoint3d* vertexList, std::int32_t faceListSize,
             const std::int32_t* faceList, const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
             const QxGiVertexData* vertexData) override;
  void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
            const char16_t* message, std::int32_t length, bool raw, const QxGiTextStyle* textStyle) override;
  void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction, double height,
            double width, double oblique, const QxString& message) override;
  void xline(const QxGePoint3d& first, const QxGePoint3d& second) override;
  void ray(const QxGePoint3d& basePoint, const QxGePoint3d& throughPoint) override;
  void nurbs(const QxGeNurbCurve3d& curve) override;
  void ellipArc(const QxGeEllipArc3d& arc, const QxGePoint3d* endPointOverrides, std::int32_t arcType) override;
  void worldLine(const QxGePoint3d points[2]) override;
  void draw(const QxGiDrawable* drawable) override;
  void pushModelTransform(const QxGeMatrix3d& xform) override;
  void pushModelTransform(const QxGeVector3d& normal) override;
  void popModelTransform() override;
  void pushClipBoundary(QxGiClipBoundary* boundary) override;
  void popClipBoundary() override;

protected:
  class Draw;
  class Traits;

  // Draws a nested drawable with the current traits put back afterwards.
  void drawNested(const QxGiDrawable* drawable, bool withAttributes);
  // Writes a record for each trait that differs from the last written one.
  void flushTraits();
  // Record writers taking coordinates as they go into the stream.
  void writeExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint);
  void writeCircle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal);
  void writePoints3(std::int32_t kind, const QxGePoint3d& a, const QxGePoint3d& b, const QxGePoint3d& c);
  void writeArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType);
  void writeArc3(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end, std::int32_t arcType);
  void writePolyline(std::uint32_t count, const QxGePoint3d* points, const QxGeVector3d* normal);
  void writePolygon(std::uint32_t count, const QxGePoint3d* points);
  void writeMesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* points, const QxGiEdgeData* edgeData,
                 const QxGiFaceData* faceData, const QxGiVertexData* vertexData);
  void writeShell(std::int32_t count, const QxGePoint3d* points, std::int32_t faceListSize,
                  const std::int32_t* faceList, const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
                  const QxGiVertexData* vertexData);
  // The edge, face and vertex blocks of a mesh or shell.
  void writeBlocks(std::int64_t edges, std::int64_t faces, std::int64_t vertices, const QxGiEdgeData* edgeData,
                   const QxGiFaceData* faceData, const QxGiVertexData* vertexData);
  void writeText(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                 double height, double width, double oblique, const QxString& message);
  void writeStyledText(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
                       const char16_t* message, std::int32_t length, bool raw, const QxGiTextStyle* textStyle);
  void writeLine(std::int32_t kind, const QxGePoint3d& first, const QxGePoint3d& second);
  void writeModelTransform(const QxGeMatrix3d& xform);
  void writeModelTransform(const QxGeVector3d& normal);
  void writeEmpty(std::int32_t kind);
  void writeClipBoundary(const QxGiClipBoundary& boundary);

  // Tessellated fallbacks for the primitives recorded as polylines.
  void ellipArcAsPolyline(const QxGeEllipArc3d& arc);

  // The plot style's position in the plot style name dictionary; 0 when
  // none.
  std::int32_t plotStyleIndex(QxDbStub* plotStyleId) const;

  // Low-level output.
  void beginRecord(std::int32_t size, std::int32_t kind);
  void putInt32(std::int32_t value);
  void putUInt16(std::uint16_t value);
  void putDouble(double value);
  void putPoint(const QxGePoint3d& point);
  void putVector(const QxGeVector3d& vector);
  void putMatrix(const QxGeMatrix3d& matrix);
  void putBytes(const void* data, std::size_t count);
  void putNarrow(const std::string& text);
  void putWide(const std::u16string& text);
  void patchInt32(std::size_t offset, std::int32_t value);

  QxDbDatabase* database_ = nullptr;
  std::int32_t versionCode_ = 33;
  std::int32_t recordCount_ = 0;
  std::vector<std::uint8_t> out_;
  QxGiSubEntityTraitsData current_;
  QxGiSubEntityTraitsData written_;
  // Own copies of the current and the written mapper.
  std::unique_ptr<QxGiMapper> currentMapper_;
  std::unique_ptr<QxGiMapper> writtenMapper_;
  std::unique_ptr<QxGiContextForDbDatabase> context_;
  std::unique_ptr<Draw> draw_;
  std::unique_ptr<Traits> traits_;

  friend class Traits;
};

// A recorder that applies `matrix` to everything it records. A pushed
// model transform M is written as matrix * M * inverse(matrix), so that it
// acts on the transformed primitives as M did on the originals. A clip
// boundary keeps its clip coordinates; the matrix goes in front of its
// inverse block transform, so the clip lands where the primitives do.
class QxGrDataTransformer : public QxGrDataSaver {
public:
  explicit QxGrDataTransformer(const QxGeMatrix3d& matrix);

  const QxGeMatrix3d& matrix() const { return matrix_; }

  void setExtents(const QxGePoint3d& minPoint, const QxGePoint3d& maxPoint) override;
  void circle(const QxGePoint3d& center, double radius, const QxGeVector3d& normal) override;
  void circle(const QxGePoint3d& first, const QxGePoint3d& second, const QxGePoint3d& third) override;
  void circularArc(const QxGePoint3d& center, double radius, const QxGeVector3d& normal,
                   const QxGeVector3d& startVector, double sweepAngle, std::int32_t arcType) override;
  void circularArc(const QxGePoint3d& start, const QxGePoint3d& point, const QxGePoint3d& end,
                   std::int32_t arcType) override;
  void polyline(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal,
                QxGsMarker baseSubEntMarker) override;
  void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList) override;
  void polygon(std::uint32_t numVertices, const QxGePoint3d* vertexList, const QxGeVector3d* normal) override;
  void mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* vertexList, const QxGiEdgeData* edgeData,
            const QxGiFaceData* faceData, const QxGiVertexData* vertexData) override;
  void shell(std::int32_t numVertices, const QxGePoint3d* vertexList, std::int32_t faceListSize,
             const std::int32_t* faceList, const QxGiEdgeData* edgeData, const QxGiFaceData* faceData,
             const QxGiVertexData* vertexData) override;
  void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction,
            const char16_t* message, std::int32_t length, bool raw, const QxGiTextStyle* textStyle) override;
  void text(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeVector3d& direction, double height,
            double width, double oblique, const QxString& message) override;
  void xline(const QxGePoint3d& first, const QxGePoint3d& second) override;
  void ray(const QxGePoint3d& basePoint, const QxGePoint3d& throughPoint) override;
  void pushModelTransform(const QxGeMatrix3d& xform) override;
  void pushModelTransform(const QxGeVector3d& normal) override;
  void pushClipBoundary(QxGiClipBoundary* boundary) override;

protected:
  std::vector<QxGePoint3d> transformed(std::uint32_t count, const QxGePoint3d* points) const;

  QxGeMatrix3d matrix_;
};

// The release 14 form: pushed model transforms are multiplied into the
// matrix and popped back, nothing of them is written.
class QxGrDataSaverR14 : public QxGrDataTransformer {
public:
  QxGrDataSaverR14();
  explicit QxGrDataSaverR14(const QxGeMatrix3d& matrix);

  void pushModelTransform(const QxGeMatrix3d& xform) override;
  void pushModelTransform(const QxGeVector3d& normal) override;
  void popModelTransform() override;

private:
  std::vector<QxGeMatrix3d> saved_;
};

// The recorder for a version code: the release 14 form below 22, else the
// plain recorder; with `matrix`, one that applies it (the release 14 form
// or a transformer).
std::unique_ptr<QxGrDataSaver> qxNewGrDataSaver(std::int32_t versionCode);
std::unique_ptr<QxGrDataSaver> qxNewGrDataSaver(std::int32_t versionCode, const QxGeMatrix3d& matrix);

// Records what `drawable` draws as a complete stream (header and records)
// for `versionCode`, into `bytes`. With PROXYGRAPHICS 0 in `database` the
// stream holds the bounding frame instead.
void qxRecordGraphics(const QxGiDrawable* drawable, QxDbDatabase* database, std::int32_t versionCode,
                      std::vector<std::uint8_t>& bytes);
