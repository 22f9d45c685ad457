// Polygons with holes as chains of vertex rings, and their decomposition
// into convex pieces.
//
// A ring is a circular doubly linked list of vertex nodes that refer by
// index into a coordinate array the caller owns. The first ring of a chain
// is the outer boundary, the rings behind it its holes; after decomposition
// the chain holds the convex pieces, which callers fan from their heads.
// Only x and y of the points are read.
#pragma once

#include "geometry/QxGeArrays.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

namespace QxGeTess {

// Bits of a ring's flags.
enum : std::uint32_t {
  // Two doubles per point; clear: three, of which z is ignored.
  kPoints2d = 1,
  // The oriented area of the ring is zero or positive.
  kPositiveArea = 2,
  // Degenerate ring, or a reflex vertex that could not be resolved.
  kUnresolved = 4,
  // On the outer ring: a hole was not joined at its first attempt (it was
  // joined after reversal, or left out).
  kHoleRetried = 8,
  // On the outer ring: a hole could not be joined at all and was left out,
  // so the pieces cover its area too.
  kHoleDropped = 16,
};

class Ring;

// One node of a ring.
struct ContourVertex {
  // The ring the node was made in (pieces cut off a ring keep the nodes).
  Ring* owner = nullptr;
  ContourVertex* next = nullptr;
  ContourVertex* previous = nullptr;
  std::int32_t pointIndex = 0;
  // Caller data of the edge from this node to the next; 0 on edges the
  // decomposition makes (diagonals, bridges).
  std::int32_t edgeTag = 0;
};

// A crossed edge, by its start node, and the parameter of the crossing
// along the tested segment (0 at its start, 1 at its end).
struct ContourCrossing {
  ContourVertex* vertex = nullptr;
  double param = 0.0;
};
using ContourCrossingArray = QxArray<ContourCrossing, QxMemoryAllocator<ContourCrossing>>;

// Whether the direction from `vertex` towards `target` lies inside the
// interior angle at `vertex` (rings of positive oriented area).
bool inCone(const ContourVertex* vertex, const ContourVertex* target);

// The ring and the chain operations shared by the reference-counted
// contours below and the holder-allocated contours of QxGeTess2; the two
// differ only in how nodes and rings are allocated and chained.
class Ring {
public:
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;

  ContourVertex* head() const { return head_; }
  const double* coordinates() const { return coordinates_; }
  std::uint32_t flags() const { return flags_; }
  void setFlags(std::uint32_t flags) { flags_ = flags; }
  double tolerance() const { return tolerance_; }
  void setTolerance(double tolerance) { tolerance_ = tolerance; }
  // The point of `pointIndex` in the coordinate array (x and y).
  QxGePoint2d point(std::int32_t pointIndex) const;

  // The ring after this one in the chain, or null.
  virtual Ring* nextRing() const = 0;

  // A new node linked in at the end of the ring (before the head); the
  // first node becomes the head.
  ContourVertex* addVertex(std::int32_t pointIndex, std::int32_t edgeTag);
  // Swaps every node's links, each node taking the edge tag of its former
  // predecessor; toggles kPositiveArea.
  void reverse();
  // False for an empty ring.
  bool hasAtMostTwoVertices() const;
  bool hasAtMostThreeVertices() const;
  int vertexCount() const;

  // Oriented area: positive for a ring running clockwise with y up.
  // Relative to the head's point or to (0, 0). `boundOut`, when given and
  // the ring is not empty, receives the magnitude below which the area
  // counts as zero.
  double orientedArea(double relativeTolerance, bool relativeToHead, double* boundOut) const;

  // Crossings of the segment between two nodes, or from a node to a point,
  // with the edges of this ring (and of the rings chained after it when
  // `wholeChain`), under this ring's tolerance. Edges with an end at the
  // point index of the segment's node(s) are not tested. The list is
  // replaced, sorted by parameter; the result tells whether it is not
  // empty.
  bool collectDiagonalCrossings(const ContourVertex* fromVertex, const ContourVertex* toVertex,
                                ContourCrossingArray& crossings, bool wholeChain) const;
  bool collectRayCrossings(const ContourVertex* fromVertex, const QxGePoint2d& endPoint,
                           ContourCrossingArray& crossings, bool wholeChain) const;

  // The node to connect `fromVertex` to, starting from the ray crossings in
  // `crossings` (which the search reuses); null when there is none. In
  // chain mode the diagonals are tested against the whole chain and no
  // node of fromVertex's own ring is taken.
  ContourVertex* selectBridgeVertex(ContourVertex* fromVertex, ContourCrossingArray& crossings, bool chainMode) const;

  // Joins `other`'s ring into this one through the two-way bridge
  // `vertex`-`otherVertex`; `other` is left empty and its nodes belong to
  // this ring.
  void spliceWithBridge(ContourVertex* vertex, Ring& other, ContourVertex* otherVertex);

  // Where a node lies on a non-adjacent edge of the ring, cuts the ring in
  // two there, the new ring chained directly after this one.
  bool splitAtTouchingVertex();

  // Decomposition steps on the outer ring of a chain whose tolerance is set.
  // Removes repeated points, orients the rings and joins the holes; false
  // (kUnresolved set) when the outer ring has no area.
  bool prepareForDecomposition(double size, double relativeTolerance);
  // Sets kPositiveArea from the sign of the area; false (kUnresolved set)
  // when the area counts as zero.
  bool updateOrientation(double relativeTolerance);
  // Cuts every ring of the chain along diagonals until it is convex.
  void splitIntoConvex(double size);

protected:
  Ring() = default;
  virtual ~Ring() = default;

  // Allocation and chaining, by the concrete contour.
  virtual ContourVertex* newVertex() = 0;
  virtual void freeVertex(ContourVertex* vertex) = 0;
  // A new empty ring over the same coordinates with kPoints2d copied,
  // chained directly after this one.
  virtual Ring* newRingAfter() = 0;
  // Takes the ring after this one out of the chain.
  virtual void unlinkNext() = 0;

  // Copies kPoints2d, kPositiveArea and the nodes of this ring (and with
  // `wholeChain` of the rings after it) into `first`, an empty ring, and
  // rings made after it.
  void copyChainInto(Ring& first, bool wholeChain) const;
  // Frees the nodes of the ring and leaves it empty.
  void freeNodes();
  // The decomposition of the chain starting here: the tolerance rule, then
  // the preparation (unless `skipPreparation`) and the cutting.
  void decompose(bool skipPreparation, double tolerance);

  ContourVertex* head_ = nullptr;
  const double* coordinates_ = nullptr;
  std::uint32_t flags_ = 0;
  double tolerance_ = 0.0;

private:
  bool prepareForDecomposition(double size, double relativeTolerance, ContourCrossingArray& crossings);
  void splitIntoConvex(double size, ContourCrossingArray& crossings);
  ContourVertex* insertBefore(ContourVertex* position, std::int32_t pointIndex, std::int32_t edgeTag);
  void removeRepeatedPoints(double tolerance);
  // Tries the nodes of `hole` from `start` for a bridge; see the .cpp.
  int bridgeHole(Ring& hole, ContourVertex* start, double size, ContourCrossingArray& crossings);
  bool cutAtReflexVertex(double size, ContourCrossingArray& crossings);
  Ring* ringBefore(const Ring* ring);
};

// A reference-counted ring whose nodes live on the heap; the chain holds
// counted references to the rings behind it.
class Contour : public QxRxObject, public Ring {
public:
  using Ptr = QxSmartPtr<Contour>;

  // An empty contour over `coordinates` (not owned: it must outlive every
  // contour built on it), with kPoints2d from `is2d`.
  static Ptr create(const double* coordinates, bool is2d);

  Contour* next() const { return next_.get(); }
  // Chains `contour` (and what is chained behind it) after this one in
  // place of the current successor.
  void setNext(const Ptr& contour);
  Ring* nextRing() const override { return next_.get(); }

  // A copy of this contour, and with `wholeChain` of every contour after
  // it, over the same coordinates, with kPoints2d and kPositiveArea.
  Ptr copyChain(bool wholeChain) const;

protected:
  Contour(const double* coordinates, bool is2d);
  ~Contour() override;

  ContourVertex* newVertex() override;
  void freeVertex(ContourVertex* vertex) override;
  Ring* newRingAfter() override;
  void unlinkNext() override;

private:
  friend Ptr makeConvexContours(Contour* contour, unsigned options, double tolerance);
  Ptr next_;
};

// Options of makeConvexContours.
enum : unsigned {
  // Work on a copy of the whole chain.
  kWorkOnCopy = 1,
  // The chain is prepared already (holes joined, orientation set).
  kAlreadyPrepared = 4,
};

// Cuts the polygon `contour` (outer ring, holes chained behind it) into
// convex pieces chained from the returned contour (`contour` itself or its
// copy). `tolerance`: negative, the absolute point tolerance; positive,
// relative to the outer ring's size; 0, 1e-9 relative. Every piece is
// convex or has at most three vertices unless it carries kUnresolved; see
// the flags for what the first contour reports.
Contour::Ptr makeConvexContours(Contour* contour, unsigned options, double tolerance);

// Triangulates the faces of `faceList` over `points`: a positive count n
// starts a face and is followed by the n point indices of its outer loop,
// each following negative count -m by the m indices of a hole; a
// non-positive count where a face should start ends the list. Every
// triangle is appended to `triangles` as 3, i0, i1, i2. False for an empty
// list, or when a face could not be cut cleanly (a piece left non-convex, a
// hole joined late or left out); the triangles are given all the same.
bool triangulateFaceList(const QxGePoint2dArray& points, const QxGeIntArray& faceList, QxGeIntArray& triangles,
                         double tolerance);

} // namespace QxGeTess
