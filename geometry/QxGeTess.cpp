// Vertex rings: building, copying, reversing, areas, crossing lists, the
// interior-angle test, bridges and the split where a ring touches itself.
#include "geometry/QxGeTess.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeLineSeg2d.h"

#include <algorithm>
#include <cmath>

namespace QxGeTess {

namespace {

QxGePoint2d pointOf(const ContourVertex* v) { return v->owner->point(v->pointIndex); }

double cross(const QxGeVector2d& u, const QxGeVector2d& w) { return u.crossProduct(w); }
double dot(const QxGeVector2d& u, const QxGeVector2d& w) { return u.dotProduct(w); }

// The segment A->B of a crossing search with the tolerance's square.
struct Probe {
  QxGePoint2d start;
  QxGeVector2d d;
  double lengthSq;
  double tolSq;
  QxGePoint2d lo;
  QxGePoint2d hi;
  std::int32_t skip1;
  std::int32_t skip2;

  Probe(QxGePoint2d a, QxGePoint2d b, double tolerance, std::int32_t index1, std::int32_t index2)
      : start(a), d(b - a), lengthSq(d.lengthSqrd()), tolSq(tolerance * tolerance),
        lo{std::min(a.x, b.x) - tolerance, std::min(a.y, b.y) - tolerance},
        hi{std::max(a.x, b.x) + tolerance, std::max(a.y, b.y) + tolerance}, skip1(index1), skip2(index2)
  {
  }

  // A parameter counts from within the tolerance before the start up to,
  // but not within the tolerance of, the end.
  bool inRange(double u, double lenSq) const
  {
    if (u < 0.0)
      return tolSq >= lenSq * u * u;
    return u < 1.0 && tolSq < lenSq * (1.0 - u) * (1.0 - u);
  }

  bool passedOver(const ContourVertex* s, const ContourVertex* n, QxGePoint2d ps, QxGePoint2d pn) const
  {
    if (s->pointIndex == skip1 || n->pointIndex == skip1 || s->pointIndex == skip2 || n->pointIndex == skip2)
      return true;
    return (ps.x < lo.x && pn.x < lo.x) || (ps.x > hi.x && pn.x > hi.x) || (ps.y < lo.y && pn.y < lo.y) ||
           (ps.y > hi.y && pn.y > hi.y);
  }

  // The parameter along the probe where it crosses the edge S->N.
  bool crosses(QxGePoint2d ps, QxGePoint2d pn, double& t) const
  {
    const QxGeVector2d w = ps - start;
    const double c = cross(d, w);
    if (c * c <= tolSq) {
      t = dot(d, w) / lengthSq;
      return inRange(t, lengthSq);
    }
    const QxGeVector2d f = pn - ps;
    const double k = cross(f, d);
    if (k * k <= tolSq)
      return false;
    if (!inRange(c / k, f.lengthSqrd()))
      return false;
    t = cross(f, w) / k;
    return inRange(t, lengthSq);
  }
};

bool collectCrossings(const Ring& ring, const Probe& probe, ContourCrossingArray& crossings, bool wholeChain)
{
  crossings.clear();
  // A segment of no length crosses nothing (and has no parameters).
  if (probe.lengthSq == 0.0)
    return false;
  for (const Ring* r = &ring; r; r = wholeChain ? r->nextRing() : nullptr) {
    ContourVertex* s = r->head();
    if (!s)
      continue;
    do {
      const ContourVertex* n = s->next;
      const QxGePoint2d ps = pointOf(s);
      const QxGePoint2d pn = pointOf(n);
      double t = 0.0;
      if (!probe.passedOver(s, n, ps, pn) && probe.crosses(ps, pn, t))
        crossings.append({s, t});
      s = s->next;
    } while (s != r->head());
  }
  if (crossings.isEmpty())
    return false;
  std::sort(crossings.begin(), crossings.end(),
            [](const ContourCrossing& a, const ContourCrossing& b) { return a.param < b.param; });
  return true;
}

double squaredDistance(const ContourVertex* a, const ContourVertex* b)
{
  return (pointOf(a) - pointOf(b)).lengthSqrd();
}

} // namespace

bool inCone(const ContourVertex* vertex, const ContourVertex* target)
{
  const QxGePoint2d p = pointOf(vertex);
  const QxGeVector2d u = p - pointOf(vertex->previous);
  const QxGeVector2d w = p - pointOf(vertex->next);
  const QxGeVector2d t = p - pointOf(target);
  if (cross(u, w) >= 0.0)
    return cross(u, t) > 0.0 && cross(t, w) > 0.0;
  return !(cross(u, t) <= 0.0 && cross(t, w) <= 0.0);
}

QxGePoint2d Ring::point(std::int32_t pointIndex) const
{
  const double* p = coordinates_ + static_cast<std::ptrdiff_t>(pointIndex) * ((flags_ & kPoints2d) ? 2 : 3);
  return {p[0], p[1]};
}

ContourVertex* Ring::insertBefore(ContourVertex* position, std::int32_t pointIndex, std::int32_t edgeTag)
{
  ContourVertex* v = newVertex();
  v->owner = this;
  v->pointIndex = pointIndex;
  v->edgeTag = edgeTag;
  v->next = position;
  v->previous = position->previous;
  position->previous->next = v;
  position->previous = v;
  return v;
}

ContourVertex* Ring::addVertex(std::int32_t pointIndex, std::int32_t edgeTag)
{
  if (head_)
    return insertBefore(head_, pointIndex, edgeTag);
  ContourVertex* v = newVertex();
  v->owner = this;
  v->pointIndex = pointIndex;
  v->edgeTag = edgeTag;
  v->next = v;
  v->previous = v;
  head_ = v;
  return v;
}

void Ring::freeNodes()
{
  if (!head_)
    return;
  head_->previous->next = nullptr;
  for (ContourVertex* v = head_; v;) {
    ContourVertex* next = v->next;
    freeVertex(v);
    v = next;
  }
  head_ = nullptr;
}

void Ring::copyChainInto(Ring& first, bool wholeChain) const
{
  Ring* target = &first;
  for (const Ring* source = this; source; source = wholeChain ? source->nextRing() : nullptr) {
    if (source != this)
      target = target->newRingAfter();
    target->flags_ = (target->flags_ & ~(kPoints2d | kPositiveArea)) | (source->flags_ & (kPoints2d | kPositiveArea));
    if (ContourVertex* v = source->head_) {
      do {
        target->addVertex(v->pointIndex, v->edgeTag);
        v = v->next;
      } while (v != source->head_);
    }
  }
}

void Ring::reverse()
{
  flags_ ^= kPositiveArea;
  if (!head_)
    return;
  std::int32_t carried = head_->previous->edgeTag;
  ContourVertex* v = head_;
  do {
    ContourVertex* next = v->next;
    std::swap(v->next, v->previous);
    std::swap(v->edgeTag, carried);
    v = next;
  } while (v != head_);
}

bool Ring::hasAtMostTwoVertices() const { return head_ && head_->previous == head_->next; }

bool Ring::hasAtMostThreeVertices() const
{
  return head_ && (head_->previous == head_->next->next || head_->previous == head_->next);
}

int Ring::vertexCount() const
{
  int n = 0;
  if (const ContourVertex* v = head_) {
    do {
      ++n;
      v = v->next;
    } while (v != head_);
  }
  return n;
}

double Ring::orientedArea(double relativeTolerance, bool relativeToHead, double* boundOut) const
{
  if (!head_)
    return 0.0;
  QxGePoint2d origin;
  if (relativeToHead)
    origin = pointOf(head_);
  double sum = 0.0;
  const ContourVertex* v = head_;
  do {
    const QxGeVector2d a = pointOf(v) - origin;
    const QxGeVector2d b = pointOf(v->next) - origin;
    sum += a.y * b.x - b.y * a.x;
    v = v->next;
  } while (v != head_);
  const double area = 0.5 * sum;
  if (!boundOut)
    return area;

  // Sizes of the coordinates of the vertices after the head.
  double n = 0.0, sx = 0.0, sy = 0.0, maxX = 0.0, maxY = 0.0, minX = 0.0, minY = 0.0;
  for (v = head_->next; v != head_; v = v->next) {
    const QxGePoint2d p = pointOf(v);
    const double ax = std::fabs(p.x), ay = std::fabs(p.y);
    sx += ax;
    sy += ay;
    maxX = std::max(maxX, ax);
    maxY = std::max(maxY, ay);
    minX = n == 0.0 ? ax : std::min(minX, ax);
    minY = n == 0.0 ? ay : std::min(minY, ay);
    n += 1.0;
  }
  const double eps = 2.220446049250313e-16;
  const double m = std::max(maxX, maxY);
  if (relativeToHead) {
    const double t = ((maxY - minY) + (maxX - minX)) * n;
    *boundOut = std::max(t * relativeTolerance, m * eps * t * 1000.0);
  } else {
    const double s = maxX == m ? sy : sx;
    const double rounding = s * eps * 2.0 * m;
    const double bound = (sx + sy) * relativeTolerance;
    *boundOut = bound > rounding ? bound : rounding;
  }
  return area;
}

bool Ring::collectDiagonalCrossings(const ContourVertex* fromVertex, const ContourVertex* toVertex,
                                    ContourCrossingArray& crossings, bool wholeChain) const
{
  const Probe probe(pointOf(fromVertex), pointOf(toVertex), tolerance_, fromVertex->pointIndex, toVertex->pointIndex);
  return collectCrossings(*this, probe, crossings, wholeChain);
}

bool Ring::collectRayCrossings(const ContourVertex* fromVertex, const QxGePoint2d& endPoint,
                               ContourCrossingArray& crossings, bool wholeChain) const
{
  const Probe probe(pointOf(fromVertex), endPoint, tolerance_, fromVertex->pointIndex, fromVertex->pointIndex);
  return collectCrossings(*this, probe, crossings, wholeChain);
}

ContourVertex* Ring::selectBridgeVertex(ContourVertex* fromVertex, ContourCrossingArray& crossings,
                                        bool chainMode) const
{
  double best = 1e300;
  while (!crossings.isEmpty()) {
    ContourVertex* s = crossings[0].vertex;
    ContourVertex* n = s->next;
    if (chainMode && s->owner == fromVertex->owner)
      return nullptr;
    const bool sIsCandidate = fromVertex != s->previous && inCone(s, fromVertex) && inCone(fromVertex, s);
    const bool nIsCandidate = fromVertex != n->next && inCone(n, fromVertex) && inCone(fromVertex, n);
    ContourVertex* candidate = nullptr;
    double d = 0.0;
    if (sIsCandidate && nIsCandidate) {
      const double ds = squaredDistance(fromVertex, s);
      const double dn = squaredDistance(fromVertex, n);
      candidate = ds < dn ? s : n;
      d = ds < dn ? ds : dn;
    } else if (sIsCandidate || nIsCandidate) {
      candidate = sIsCandidate ? s : n;
      d = squaredDistance(fromVertex, candidate);
    } else {
      // Past a doubled bridge (the same edge run both ways) the search goes
      // on behind it.
      if (crossings.length() < 2)
        return nullptr;
      const ContourVertex* second = crossings[1].vertex;
      if (second->pointIndex != n->pointIndex || second->next->pointIndex != s->pointIndex)
        return nullptr;
      crossings.removeAt(0);
      continue;
    }
    if (d >= best || d <= tolerance_)
      return nullptr;
    best = d;
    if (!collectDiagonalCrossings(fromVertex, candidate, crossings, chainMode))
      return candidate;
  }
  return nullptr;
}

void Ring::spliceWithBridge(ContourVertex* vertex, Ring& other, ContourVertex* otherVertex)
{
  head_ = vertex;
  ContourVertex* vertexCopy = addVertex(vertex->pointIndex, 0);
  other.head_ = otherVertex;
  ContourVertex* otherCopy = other.addVertex(otherVertex->pointIndex, 0);
  vertexCopy->next = otherVertex;
  otherVertex->previous = vertexCopy;
  otherCopy->next = vertex;
  vertex->previous = otherCopy;
  for (ContourVertex* v = otherVertex; v != vertex; v = v->next)
    v->owner = this;
  other.head_ = nullptr;
}

bool Ring::splitAtTouchingVertex()
{
  if (!head_)
    return false;
  ContourVertex* p = head_;
  do {
    const QxGePoint2d pp = pointOf(p);
    for (ContourVertex* q = p->next->next; q != p->previous && q != p; q = q->next) {
      ContourVertex* r = q->next;
      const QxGeLineSeg2dImpl edge(pointOf(q), pointOf(r));
      if (!edge.isOn(pp))
        continue;
      const double param = edge.paramOfFoot(pp);
      flags_ &= ~kUnresolved;
      // The piece of the edge Q->R beyond P keeps the edge's tag.
      ContourVertex* rest = std::fabs(param - 1.0) > 1e-10 ? insertBefore(r, p->pointIndex, q->edgeTag) : r;
      ContourVertex* before = p->previous;
      q->next = p;
      p->previous = q;
      before->next = rest;
      rest->previous = before;
      head_ = before;
      Ring* cut = newRingAfter();
      cut->head_ = p;
      return true;
    }
    p = p->next;
  } while (p != head_);
  return false;
}

} // namespace QxGeTess

namespace QxGeTess {

Contour::Contour(const double* coordinates, bool is2d)
{
  coordinates_ = coordinates;
  flags_ = is2d ? std::uint32_t{kPoints2d} : 0u;
}

Contour::~Contour()
{
  freeNodes();
  // A long chain goes without recursion: a successor held only by this
  // contour hands its own successor over before it is let go.
  while (next_ && next_->referenceCount() == 1) {
    Ptr successor = std::move(next_);
    next_ = std::move(successor->next_);
  }
}

Contour::Ptr Contour::create(const double* coordinates, bool is2d)
{
  return QxRxObjectImpl<Contour>::createObject(coordinates, is2d);
}

void Contour::setNext(const Ptr& contour) { next_ = contour; }

Contour::Ptr Contour::copyChain(bool wholeChain) const
{
  Ptr first = create(coordinates_, (flags_ & kPoints2d) != 0);
  copyChainInto(*first, wholeChain);
  return first;
}

ContourVertex* Contour::newVertex() { return new ContourVertex; }

void Contour::freeVertex(ContourVertex* vertex) { delete vertex; }

Ring* Contour::newRingAfter()
{
  Ptr ring = create(coordinates_, (flags_ & kPoints2d) != 0);
  ring->next_ = std::move(next_);
  next_ = ring;
  return ring.get();
}

void Contour::unlinkNext()
{
  if (!next_)
    return;
  Ptr unlinked = std::move(next_);
  next_ = std::move(unlinked->next_);
}

} // namespace QxGeTess

// The decomposition into convex pieces.
namespace QxGeTess {

namespace {

// Whether a ray is shot from `v`: both its edges are longer than `tol`
// and it is reflex, straight through or a convex corner flatter than
// about 174 degrees (sharp convex spikes are not). `end` receives the end
// of the ray of length `reach` into the interior.
bool reflexRay(const ContourVertex* v, double tol, double reach, QxGePoint2d& end)
{
  const QxGePoint2d p = pointOf(v);
  const QxGeVector2d u = p - pointOf(v->previous);
  const QxGeVector2d w = p - pointOf(v->next);
  const double tolSq = tol * tol;
  if (u.lengthSqrd() <= tolSq || w.lengthSqrd() <= tolSq)
    return false;
  const double lu = u.length();
  const double sine = cross(u, w) / (lu * w.length());
  if (sine > 0.1 || (sine > 0.0 && dot(u, w) > 0.0))
    return false;
  if (sine < -0.2) {
    // Along the bisector; a failed normalisation is reported and, when the
    // error function returns, the ray runs along the vector as it is.
    QxGeVector2d dir = u + w;
    dir.normalize(QxGeTolerance{tol, tol});
    end = p + reach * dir;
  } else {
    // The incoming edge turned a right angle to its right.
    end = p + (reach / lu) * QxGeVector2d{u.y, -u.x};
  }
  return true;
}

bool samePoint(const ContourVertex* a, const ContourVertex* b, double tol)
{
  return pointOf(a).isEqualTo(pointOf(b), QxGeTolerance{tol, tol});
}

void unlinkNode(ContourVertex* v)
{
  v->previous->next = v->next;
  v->next->previous = v->previous;
}

enum BridgeOutcome { kNoBridge, kJoinedOuter, kEnlargedHole };

} // namespace

void Ring::removeRepeatedPoints(double tolerance)
{
  for (Ring* r = this; r; r = r->nextRing()) {
    ContourVertex* v = r->head_;
    if (!v)
      continue;
    while (v->next != v) {
      ContourVertex* n = v->next;
      if (!samePoint(v, n, tolerance)) {
        v = n;
        if (v == r->head_)
          break;
        continue;
      }
      if (n == r->head_) {
        unlinkNode(v);
        r->freeVertex(v);
        break;
      }
      // The edge of no length goes; the one behind it keeps its tag.
      v->edgeTag = n->edgeTag;
      unlinkNode(n);
      r->freeVertex(n);
    }
  }
}

bool Ring::updateOrientation(double relativeTolerance)
{
  for (bool relative : {false, true}) {
    double bound = 0.0;
    const double area = orientedArea(relativeTolerance, relative, &bound);
    if (std::fabs(area) > bound) {
      if (area >= 0.0)
        flags_ |= kPositiveArea;
      else
        flags_ &= ~kPositiveArea;
      return true;
    }
  }
  flags_ |= kUnresolved;
  return false;
}

Ring* Ring::ringBefore(const Ring* ring)
{
  for (Ring* r = this; r; r = r->nextRing())
    if (r->nextRing() == ring)
      return r;
  return nullptr;
}

// Tries the nodes of `hole` (the first ring behind this outer one) from
// `start` for a bridge: the hole joined into this ring, another hole
// joined into the hole, or nothing. `crossings` keeps the last list.
int Ring::bridgeHole(Ring& hole, ContourVertex* start, double size, ContourCrossingArray& crossings)
{
  crossings.clear();
  const double reach = 1.1 * size;
  ContourVertex* v = start;
  do {
    QxGePoint2d end;
    if (reflexRay(v, tolerance_, reach, end) && collectRayCrossings(v, end, crossings, true) &&
        crossings[0].vertex->owner != &hole) {
      if (ContourVertex* b = selectBridgeVertex(v, crossings, true)) {
        Ring* target = b->owner;
        if (target == this) {
          spliceWithBridge(b, hole, v);
          return kJoinedOuter;
        }
        hole.spliceWithBridge(v, *target, b);
        if (Ring* before = ringBefore(target))
          before->unlinkNext();
        return kEnlargedHole;
      }
    }
    v = v->next;
  } while (v != start);
  return kNoBridge;
}

bool Ring::prepareForDecomposition(double size, double relativeTolerance)
{
  ContourCrossingArray crossings(30);
  return prepareForDecomposition(size, relativeTolerance, crossings);
}

bool Ring::prepareForDecomposition(double size, double relativeTolerance, ContourCrossingArray& crossings)
{
  removeRepeatedPoints(tolerance_);
  if (!updateOrientation(relativeTolerance))
    return false;
  if (!(flags_ & kPositiveArea))
    reverse();
  for (Ring* hole = nextRing(); hole; hole = hole->nextRing()) {
    hole->updateOrientation(relativeTolerance);
    if (hole->flags_ & kPositiveArea)
      hole->reverse();
  }

  while (Ring* hole = nextRing()) {
    ContourVertex* start = hole->head_;
    bool reversed = false;
    for (;;) {
      if (!hole->head_ || hole->hasAtMostTwoVertices()) {
        unlinkNext();
        break;
      }
      const int outcome = bridgeHole(*hole, start, size, crossings);
      if (outcome == kJoinedOuter) {
        unlinkNext();
        break;
      }
      if (outcome == kEnlargedHole) {
        start = hole->head_;
        continue;
      }
      flags_ |= kHoleRetried;
      // An odd number of further crossings on the hole itself says the ray
      // left it through its own boundary: reversing would not help.
      int onHole = 0;
      for (std::uint32_t i = 1; i < crossings.length(); ++i)
        onHole += crossings[i].vertex->owner == hole ? 1 : 0;
      if (onHole % 2 == 1 || reversed) {
        flags_ |= kHoleDropped;
        unlinkNext();
        break;
      }
      hole->reverse();
      reversed = true;
      start = hole->head_->next;
    }
  }
  return true;
}

// Cuts this ring along the first diagonal found from a reflex vertex;
// kUnresolved stays set when a reflex vertex found none.
bool Ring::cutAtReflexVertex(double size, ContourCrossingArray& crossings)
{
  const double reach = 1.1 * size;
  ContourVertex* v = head_;
  do {
    QxGePoint2d end;
    if (reflexRay(v, tolerance_, reach, end)) {
      flags_ |= kUnresolved;
      if (collectRayCrossings(v, end, crossings, false)) {
        if (ContourVertex* w = selectBridgeVertex(v, crossings, false)) {
          ContourVertex* vCopy = insertBefore(v, v->pointIndex, 0);
          ContourVertex* wCopy = insertBefore(w, w->pointIndex, 0);
          wCopy->next = v;
          v->previous = wCopy;
          vCopy->next = w;
          w->previous = vCopy;
          head_ = v;
          newRingAfter()->head_ = w;
          flags_ &= ~kUnresolved;
          return true;
        }
      }
    }
    v = v->next;
  } while (v != head_);
  return false;
}

void Ring::splitIntoConvex(double size)
{
  ContourCrossingArray crossings(30);
  splitIntoConvex(size, crossings);
}

void Ring::splitIntoConvex(double size, ContourCrossingArray& crossings)
{
  for (Ring* c = this; c; c = c->nextRing()) {
    for (;;) {
      c->tolerance_ = tolerance_;
      if (!c->head_ || c->hasAtMostThreeVertices())
        break;
      if (c->cutAtReflexVertex(size, crossings))
        continue;
      if (!(c->flags_ & kUnresolved) || !c->splitAtTouchingVertex())
        break;
    }
  }
}

void Ring::decompose(bool skipPreparation, double tolerance)
{
  double size = 0.0;
  if (const ContourVertex* v = head_) {
    QxGePoint2d lo = pointOf(v), hi = lo;
    do {
      const QxGePoint2d p = pointOf(v);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      v = v->next;
    } while (v != head_);
    size = (hi - lo).length();
  }
  tolerance_ = tolerance < 0.0 ? -tolerance : (tolerance > 0.0 ? tolerance : 1e-9) * size;
  // One crossing list serves every ray and diagonal of the run.
  ContourCrossingArray crossings(30);
  if (!skipPreparation && !prepareForDecomposition(size, tolerance, crossings))
    return;
  splitIntoConvex(size, crossings);
}

Contour::Ptr makeConvexContours(Contour* contour, unsigned options, double tolerance)
{
  if (!contour)
    return nullptr;
  Contour::Ptr work = (options & kWorkOnCopy) ? contour->copyChain(true) : Contour::Ptr(contour);
  work->decompose((options & kAlreadyPrepared) != 0, tolerance);
  return work;
}

} // namespace QxGeTess
