// The polygon tessellator whose vertices and contours come from a holder,
// so that one tessellation allocates in blocks rather than per vertex. It
// runs the decomposition of QxGeTess on holder-allocated rings.
#pragma once

#include "geometry/QxGeTess.h"

#include <forward_list>

namespace QxGeTess2 {

using Vertex = QxGeTess::ContourVertex;
class MemoryHolder;

// A ring of the tessellator; the chain links are plain pointers, and the
// holder owns every contour and vertex.
class Contour : public QxGeTess::Ring {
public:
  Contour() = default;
  ~Contour() override = default;

  // A contour from `holder` over `points` (not owned), with
  // QxGeTess::kPoints2d from `is2d`.
  static Contour* create(const double* points, bool is2d, MemoryHolder* holder);

  MemoryHolder* holder() const { return holder_; }
  Contour* next() const { return next_; }
  void setNext(Contour* contour) { next_ = contour; }
  QxGeTess::Ring* nextRing() const override { return next_; }

  // Cuts the polygon of this outer contour (holes chained behind it, at
  // least one vertex) into convex pieces; returns the first piece. Flags:
  // 1 works on a copy of the chain, 4 skips the preparation. Tolerance:
  // negative, absolute; positive, relative to the outer ring's size; 0,
  // 1e-9 relative. The flags of the pieces report as in QxGeTess.
  Contour* tessellate(unsigned flags, double tolerance);

protected:
  Vertex* newVertex() override;
  void freeVertex(Vertex* vertex) override;
  QxGeTess::Ring* newRingAfter() override;
  void unlinkNext() override;

private:
  friend class OptimizedHolder;
  MemoryHolder* holder_ = nullptr;
  Contour* next_ = nullptr;
};

// Allocates the tessellator's vertices and contours.
class MemoryHolder {
public:
  virtual Vertex* newVertex() = 0;
  virtual void freeVertex(Vertex* vertex) = 0;
  virtual Contour* newContour() = 0;
  virtual void freeContour(Contour* contour) = 0;
  virtual ~MemoryHolder();
};

// Hands out vertices and contours from blocks of a fixed size; nothing is
// freed before the holder goes.
class OptimizedHolder : public MemoryHolder {
public:
  // Both sizes must be positive; a size that is not is reported as
  // eInvalidInput and taken as 1 when the error function returns.
  OptimizedHolder(int vertexBlockSize, int contourBlockSize);
  ~OptimizedHolder() override;
  OptimizedHolder(const OptimizedHolder&) = delete;
  OptimizedHolder& operator=(const OptimizedHolder&) = delete;

  // Zeroed.
  Vertex* newVertex() override;
  void freeVertex(Vertex*) override {}
  Contour* newContour() override;
  void freeContour(Contour*) override {}

  template <class T>
  struct Pool {
    bool firstIsCurrent = true;
    T* first = nullptr;
    // Newest first.
    std::forward_list<T*> blocks;
    int blockSize = 0;
    int used = 0;
  };

private:
  Pool<Vertex> vertices_;
  Pool<Contour> contours_;
};

} // namespace QxGeTess2
