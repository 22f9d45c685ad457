#include "dwg/entities/QxDbInvertedClip.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr const char16_t* kXrecordName = u"ACAD_XREC_ROUNDTRIP";
constexpr const char16_t* kInnerMarker = u"ACAD_INVERTEDCLIP_ROUNDTRIP";
constexpr const char16_t* kCompareMarker = u"ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE";
// Half the width of the slit through which the inner boundary is cut out.
constexpr double kHalfSlit = 4e-5;

using Point = QxGePoint2d;
using Vector = QxGeVector2d;

double cross(const Vector& a, const Vector& b) { return a.x * b.y - a.y * b.x; }
double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
double length(const Vector& v) { return std::hypot(v.x, v.y); }

double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
  const Vector ab = b - a;
  const double squared = dot(ab, ab);
  double t = squared > 0.0 ? dot(p - a, ab) / squared : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return length(p - (a + ab * t));
}

// Where the segment a-b meets the line through `on` along `direction`.
bool segmentMeetsLine(const Point& a, const Point& b, const Point& on, const Vector& direction, Point& at)
{
  const Vector ab = b - a;
  const double denominator = cross(ab, direction);
  if (std::fabs(denominator) <= 1e-300)
    return false;
  const double t = cross(on - a, direction) / denominator;
  if (t < 0.0 || t > 1.0)
    return false;
  at = a + ab * t;
  return true;
}

// The side of p relative to a-b: +1, -1, or 0 within the tolerance.
int side(const Point& a, const Point& b, const Point& p, double tolerance)
{
  const Vector ab = b - a;
  const double len = length(ab);
  const double value = cross(ab, p - a);
  if (std::fabs(value) <= tolerance * (len > 1.0 ? len : 1.0))
    return 0;
  return value > 0.0 ? 1 : -1;
}

// Proper crossings only: touching and overlapping edges do not count.
bool crosses(const Point& a, const Point& b, const Point& c, const Point& d, double tolerance)
{
  const int s1 = side(a, b, c, tolerance);
  const int s2 = side(a, b, d, tolerance);
  const int s3 = side(c, d, a, tolerance);
  const int s4 = side(c, d, b, tolerance);
  return s1 * s2 < 0 && s3 * s4 < 0;
}

bool isSimplePolygon(const std::vector<Point>& polygon)
{
  std::size_t n = polygon.size();
  if (n > 1 && polygon[n - 1].isEqualTo(polygon[0]))
    --n;
  if (n <= 2)
    return false;
  const double tolerance = qxGeDefaultTol.equalPoint;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1)
        continue; // adjacent through the closing edge
      if (crosses(polygon[i], polygon[(i + 1) % n], polygon[k], polygon[(k + 1) % n], tolerance))
        return false;
    }
  }
  return true;
}

QxSmartPtr<QxResBuf> appendItem(QxSmartPtr<QxResBuf>& head, QxResBuf*& tail, int code)
{
  QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
  if (tail)
    tail->setNext(item.get());
  else
    head = item;
  tail = item.get();
  return item;
}

void appendPoints(QxSmartPtr<QxResBuf>& head, QxResBuf*& tail, const QxGePoint2dArray& points)
{
  for (const Point& point : points)
    appendItem(head, tail, 10)->setPoint3d(QxGePoint3d(point.x, point.y, 0.0));
}

bool isMarker(const QxResBuf* item, const char16_t* text)
{
  return item && item->restype() == 102 && item->getString() == QxString(text);
}

// The group-10 items from `item` on, as 2D points; `item` is left on the
// first item that is not a group 10.
void readPoints(const QxResBuf*& item, std::vector<Point>& points)
{
  for (; item && item->restype() == 10; item = item->next()) {
    const QxGePoint3d& p = item->getPoint3d();
    points.push_back(Point(p.x, p.y));
  }
}

bool sameBoundary(const std::vector<Point>& read, const QxGePoint2dArray& current)
{
  if (read.size() != current.length())
    return false;
  for (std::uint32_t i = 0; i < current.length(); ++i)
    if (!read[i].isEqualTo(current[i]))
      return false;
  return true;
}

bool parse(const QxResBuf* chain, const QxGePoint2dArray& current, int mode, QxGePoint2dArray& out)
{
  const QxResBuf* item = chain;
  if (!isMarker(item, kInnerMarker))
    return false;
  item = item->next();
  std::vector<Point> first;
  readPoints(item, first);
  const bool hasCompare = isMarker(item, kCompareMarker);
  std::vector<Point> second;
  if (hasCompare) {
    item = item->next();
    readPoints(item, second);
  }
  if (mode == 1) {
    for (const Point& point : first)
      out.append(point);
    if (hasCompare && !sameBoundary(second, current))
      return false;
  } else {
    if (!sameBoundary(first, current) || !hasCompare)
      return false;
    for (const Point& point : second)
      out.append(point);
  }
  return !out.isEmpty();
}

} // namespace

bool qxBuildInvertedClipOuterBoundary(const QxGePoint2dArray& innerPoints, const double rectangle[4],
                                      QxGePoint2dArray& outer)
{
  if (innerPoints.isEmpty())
    throw QxError(eInvalidIndex);
  std::vector<Point> inner(innerPoints.begin(), innerPoints.end());
  if (inner.size() == 2) {
    const Point r0 = inner[0];
    const Point r1 = inner[1];
    inner = {Point(r0.x, r1.y), Point(r1.x, r1.y), Point(r1.x, r0.y), Point(r0.x, r0.y)};
  }
  const std::size_t n = inner.size();
  const Point corners[4] = {Point(rectangle[0], rectangle[1]), Point(rectangle[0], rectangle[3]),
                            Point(rectangle[2], rectangle[3]), Point(rectangle[2], rectangle[1])};

  // The inner vertex nearest to an edge of the rectangle.
  std::size_t t = 0;
  int j = 0;
  double best = HUGE_VAL;
  for (std::size_t i = 0; i < n; ++i) {
    for (int e = 0; e < 4; ++e) {
      const double distance = distanceToSegment(inner[i], corners[e], corners[(e + 1) % 4]);
      if (distance < best) {
        best = distance;
        t = i;
        j = e;
      }
    }
  }
  const Point& edgeStart = corners[j];
  const Vector along = corners[(j + 1) % 4] - edgeStart;
  const double alongLength = length(along);
  const Vector u = alongLength > 0.0 ? along / alongLength : Vector(0.0, 0.0);
  const Point foot = edgeStart + u * dot(inner[t] - edgeStart, u);
  const Vector across(-u.y, u.x);
  const Vector offsets[2] = {u * -kHalfSlit, u * kHalfSlit};

  // The inner edge that the slit cuts nearest to the vertex.
  std::size_t c = 0;
  Vector o = offsets[0];
  Point cut = inner[t];
  best = HUGE_VAL;
  for (std::size_t m = 0; m < n; ++m) {
    for (const Vector& offset : offsets) {
      Point at;
      if (!segmentMeetsLine(inner[m], inner[(m + 1) % n], inner[t] + offset, across, at))
        continue;
      const double distance = length(at - inner[t]);
      if (distance < best) {
        best = distance;
        c = m;
        o = offset;
        cut = at;
      }
    }
  }
  // A cut on the closing edge next to the first vertex would drop every
  // vertex between them: start the listing one vertex earlier instead.
  if (t == 0 && c == n - 1 && n > 1) {
    std::rotate(inner.begin(), inner.end() - 1, inner.end());
    t = 1;
    c = 0;
  }

  std::vector<Point> polygon;
  polygon.reserve(n + 7);
  for (std::size_t i = 0; i <= std::min(c, t); ++i)
    polygon.push_back(inner[i]);
  if (c < t) {
    polygon.push_back(cut);
    polygon.push_back(foot + o);
  } else {
    polygon.push_back(foot);
  }
  for (int step : {0, 3, 2, 1})
    polygon.push_back(corners[(j + step) % 4]);
  if (c < t) {
    polygon.push_back(foot);
    polygon.push_back(inner[t]);
  } else {
    polygon.push_back(foot + o);
    polygon.push_back(cut);
  }
  // Run round the rectangle the short way from the slit.
  const std::size_t k = polygon.size();
  if (length(polygon[k - 6] - polygon[k - 7]) + length(polygon[k - 2] - polygon[k - 3]) >
      length(polygon[k - 3] - polygon[k - 6])) {
    std::swap(polygon[k - 6], polygon[k - 3]);
    std::swap(polygon[k - 5], polygon[k - 4]);
  }
  for (std::size_t i = std::max(c, t) + 1; i < n; ++i)
    polygon.push_back(inner[i]);

  QxGePoint2dArray built;
  for (const Point& point : polygon)
    built.append(point);
  outer = built;
  return isSimplePolygon(polygon);
}

bool qxWriteInvertedClipRoundTrip(QxDbObject* object, int, int, const QxGePoint2dArray& inner,
                                  const QxGePoint2dArray& outer)
{
  if (inner.length() < 2 || outer.length() < 3)
    return false;
  QxSmartPtr<QxDbXrecord> xrecord = object->xrecordByName(QxString(kXrecordName));
  QxSmartPtr<QxResBuf> head;
  QxResBuf* tail = nullptr;
  appendItem(head, tail, 102)->setString(QxString(kInnerMarker));
  appendPoints(head, tail, inner);
  appendItem(head, tail, 102)->setString(QxString(kCompareMarker));
  appendPoints(head, tail, outer);
  xrecord->setFromRbChain(head.get(), object->database());
  return true;
}

bool qxReadInvertedClipRoundTrip(QxDbObject* object, int, int, const QxGePoint2dArray& current, int mode,
                                 QxGePoint2dArray& points)
{
  bool found = false;
  {
    QxDbDictionaryPtr extension = qxDbOpenDictionary(object->extensionDictionary(), QxDb::kForWrite);
    if (!extension)
      return false;
    const QxString name(kXrecordName);
    QxDbObjectPtr entry = extension->getAt(name, QxDb::kForWrite);
    auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
    if (!xrecord)
      return false;
    QxResBufPtr chain = xrecord->rbChain(object->database());
    try {
      found = parse(chain.get(), current, mode, points);
    } catch (const QxError&) {
      // Items of unexpected types: a foreign xrecord.
      found = false;
    }
    extension->remove(name);
    xrecord->erase();
  }
  // The dictionary and the xrecord are closed again here.
  object->releaseExtensionDictionary();
  return found;
}
