// The proxy graphics player: draws a recorded stream (QxGrDataFormat.h)
// into any world draw, one geometry or traits call per record. Every count
// and length is checked against the bytes left; a damaged record is
// skipped, and a stream that cannot be followed any further stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QxDbDatabase;
class QxGiDrawable;
class QxGiWorldDraw;
struct QxGePoint3d;
struct QxGeVector3d;
struct QxGeMatrix3d;

class GrDataDrawer {
public:
  // Over a borrowed block; `database` (may be null) resolves table
  // indexes, handles and the code page. Without one the database of the
  // draw's context is used.
  GrDataDrawer(const std::uint8_t* data, std::size_t length, QxDbDatabase* database);

  // Plays the whole stream; always true. Model transforms and clips a
  // damaged stream left open are popped; pops without a push of the
  // stream's own are refused.
  bool play(QxGiWorldDraw* draw);

  // Whether playing skipped anything or stopped early.
  bool isIrregular() const { return irregular_; }
  // Transforms pushed and not popped; -1 after an irregular stream had its
  // open transforms popped.
  std::int32_t openTransforms() const { return openTransforms_; }

private:
  using Handler = void (GrDataDrawer::*)();
  static const Handler kHandlers[52];

  // Reading; each checks the bytes left (code 46 when short).
  void need(std::uint64_t count) const;
  std::int32_t readInt32();
  std::uint16_t readUInt16();
  double readDouble();
  QxGePoint3d readPoint();
  QxGeVector3d readVector();
  QxGeMatrix3d readMatrix();
  // A count read from the stream; negative counts are refused (code 5).
  std::int32_t readCount();
  // Whether `count` elements of `elementSize` bytes are left (code 5 when
  // negative, 46 when short).
  void needElements(std::int64_t count, std::uint64_t elementSize) const;
  std::vector<QxGePoint3d> readPoints(std::int64_t count);
  std::vector<std::uint16_t> readUInt16s(std::int64_t count);
  std::vector<std::int32_t> readInt32s(std::int64_t count);
  std::vector<char> readNarrow();
  std::u16string readWide();
  const std::uint8_t* readBytes(std::uint64_t count);

  // Handlers by kind.
  void ignore();
  void extents();
  void circle();
  void circle3();
  void arc();
  void arc3();
  void polyline();
  void polylineWithNormal();
  void polygon();
  void mesh();
  void shell();
  void text();
  void styledText();
  void unicodeText();
  void unicodeStyledText();
  void xline();
  void ray();
  void color();
  void layer();
  void linetype();
  void selectionMarker();
  void fillType();
  void trueColor();
  void lineWeight();
  void linetypeScale();
  void thickness();
  void plotStyleName();
  void pushClipBoundary();
  void popClipBoundary();
  void pushModelTransform();
  void pushModelTransformByNormal();
  void popModelTransform();
  void lwPolyline();
  void material();
  void mapper();
  void pushTranslation2d();
  void pushScaling2d();
  void pushIdentity();
  void image();
  void rowOfDots();
  void ellipticalArc();
  void pushTranslation();
  void pushScaling();
  void polygonSet();
  void polylineWithMarker();
  void polylineGroup();
  void transparency();

  void pushTransform(const QxGeMatrix3d& xform);
  // Mesh and shell blocks, then the call.
  void playBlocks(std::int64_t edges, std::int64_t faces, std::int64_t vertices, bool isMesh, std::int32_t rows,
                  std::int32_t columns, const std::vector<QxGePoint3d>& points, const std::vector<std::int32_t>& faceList);
  void textCommon(bool wide);
  void styledTextCommon(bool wide);
  void playPolylineWithMarker();
  QxDbDatabase* database() const { return database_; }

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t position_ = 0;
  std::size_t recordStart_ = 0;
  std::size_t recordEnd_ = 0;
  QxDbDatabase* database_;
  QxGiWorldDraw* draw_ = nullptr;
  std::int32_t openTransforms_ = 0;
  std::int32_t openClips_ = 0;
  bool irregular_ = false;
};

// Draws the stand-in for graphics that are not shown or kept: the
// drawable's class name at the low corner of its extents and the box of
// the extents (edges and verticals when it has depth). Nothing when the
// drawable reports no extents.
void qxDrawBoundingFrame(const QxGiDrawable* drawable, QxDbDatabase* database, QxGiWorldDraw& draw);
