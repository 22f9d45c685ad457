// The block-allocating tessellator and the face-list triangulation.
#include "geometry/QxGeTess2.h"

#include "geometry/QxGeContext.h"

namespace QxGeTess2 {

namespace {

int checkedBlockSize(int size)
{
  if (size > 0)
    return size;
  qxGeErrorFunc(eInvalidInput);
  return 1;
}

template <class T>
T* takeFrom(OptimizedHolder::Pool<T>& pool)
{
  if (pool.used == pool.blockSize) {
    T* block = new T[pool.blockSize]();
    try {
      pool.blocks.push_front(block);
    } catch (...) {
      delete[] block;
      throw;
    }
    pool.firstIsCurrent = false;
    pool.used = 0;
  }
  T* block = pool.firstIsCurrent ? pool.first : pool.blocks.front();
  return &block[pool.used++];
}

template <class T>
void release(OptimizedHolder::Pool<T>& pool)
{
  delete[] pool.first;
  for (T* block : pool.blocks)
    delete[] block;
}

} // namespace

MemoryHolder::~MemoryHolder() = default;

OptimizedHolder::OptimizedHolder(int vertexBlockSize, int contourBlockSize)
{
  vertices_.blockSize = checkedBlockSize(vertexBlockSize);
  contours_.blockSize = checkedBlockSize(contourBlockSize);
  vertices_.first = new Vertex[vertices_.blockSize]();
  try {
    contours_.first = new Contour[contours_.blockSize];
  } catch (...) {
    delete[] vertices_.first;
    throw;
  }
}

OptimizedHolder::~OptimizedHolder()
{
  release(vertices_);
  release(contours_);
}

Vertex* OptimizedHolder::newVertex() { return takeFrom(vertices_); }

Contour* OptimizedHolder::newContour()
{
  Contour* contour = takeFrom(contours_);
  contour->holder_ = this;
  return contour;
}

Contour* Contour::create(const double* points, bool is2d, MemoryHolder* holder)
{
  Contour* contour = holder->newContour();
  contour->holder_ = holder;
  contour->coordinates_ = points;
  contour->flags_ = is2d ? std::uint32_t{QxGeTess::kPoints2d} : 0u;
  return contour;
}

Contour* Contour::tessellate(unsigned flags, double tolerance)
{
  Contour* work = this;
  if (flags & QxGeTess::kWorkOnCopy) {
    work = create(coordinates_, (flags_ & QxGeTess::kPoints2d) != 0, holder_);
    copyChainInto(*work, true);
  }
  work->decompose((flags & QxGeTess::kAlreadyPrepared) != 0, tolerance);
  return work;
}

Vertex* Contour::newVertex() { return holder_->newVertex(); }

void Contour::freeVertex(Vertex* vertex) { holder_->freeVertex(vertex); }

QxGeTess::Ring* Contour::newRingAfter()
{
  Contour* ring = create(coordinates_, (flags_ & QxGeTess::kPoints2d) != 0, holder_);
  ring->next_ = next_;
  next_ = ring;
  return ring;
}

void Contour::unlinkNext()
{
  Contour* unlinked = next_;
  if (!unlinked)
    return;
  next_ = unlinked->next_;
  unlinked->next_ = nullptr;
  holder_->freeContour(unlinked);
}

} // namespace QxGeTess2

namespace QxGeTess {

bool triangulateFaceList(const QxGePoint2dArray& points, const QxGeIntArray& faceList, QxGeIntArray& triangles,
                         double tolerance)
{
  triangles.clear();
  if (faceList.isEmpty())
    return false;
  const double* coordinates = reinterpret_cast<const double*>(points.data());
  bool ok = true;
  int edgeNumber = 1;
  std::uint32_t i = 0;
  const std::uint32_t length = faceList.length();
  while (i < length && faceList[i] > 0) {
    Contour::Ptr outer;
    Contour* last = nullptr;
    // The outer loop, then the holes given with negative counts.
    do {
      const int count = faceList[i] > 0 ? faceList[i] : -faceList[i];
      Contour::Ptr loop = Contour::create(coordinates, true);
      for (int k = 1; k <= count; ++k)
        loop->addVertex(faceList[i + k], edgeNumber++);
      i += 1 + count;
      if (last)
        last->setNext(loop);
      else
        outer = loop;
      last = loop.get();
    } while (i < length && faceList[i] < 0);

    const Contour::Ptr pieces = makeConvexContours(outer.get(), 0, tolerance);
    for (const Contour* piece = pieces.get(); piece; piece = piece->next()) {
      if (piece->flags() & (kUnresolved | kHoleRetried))
        ok = false;
      const ContourVertex* first = piece->head();
      if (!first)
        continue;
      for (const ContourVertex* v = first->next; v->next != first && v != first; v = v->next) {
        triangles.append(3);
        triangles.append(first->pointIndex);
        triangles.append(v->pointIndex);
        triangles.append(v->next->pointIndex);
      }
    }
  }
  return ok;
}

} // namespace QxGeTess
