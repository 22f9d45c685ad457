// The outer polygon of inverted spatial filters and their round trip
// through files that know no inverted clips.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbInvertedClip.h"
#include "dwg/entities/QxDbSpatialFilter.h"
#include "dwg/entities/QxDbSpatialFilterBounds.h"
#include "dwg/entities/QxDbSpatialFilterImpl.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kLastPlainVersion = 16; // AC1009

// Switches a filter's enabled and inverted flags off while it lives.
class PlainFilterScope {
public:
  explicit PlainFilterScope(QxDbSpatialFilterImpl* filter)
      : filter_(filter), enabled_(filter->enabled), inverted_(filter->inverted)
  {
    filter->enabled = false;
    filter->inverted = false;
  }
  ~PlainFilterScope()
  {
    filter_->enabled = enabled_;
    filter_->inverted = inverted_;
  }
  PlainFilterScope(const PlainFilterScope&) = delete;
  PlainFilterScope& operator=(const PlainFilterScope&) = delete;

private:
  QxDbSpatialFilterImpl* filter_;
  bool enabled_;
  bool inverted_;
};

bool samePoints(const QxGePoint2dArray& a, const QxGePoint2dArray& b)
{
  if (a.length() != b.length())
    return false;
  for (std::uint32_t i = 0; i < a.length(); ++i)
    if (!a[i].isEqualTo(b[i]))
      return false;
  return true;
}

} // namespace

bool QxDbSpatialFilter::owningReferenceTransform(QxGeMatrix3d& transform, QxDbBlockReferencePtr* reference) const
{
  requireOpenForRead();
  // Filter -> "ACAD_FILTER" dictionary -> extension dictionary -> entity.
  QxDbObjectId id = ownerId();
  for (int step = 0; step < 2 && !id.isNull(); ++step) {
    QxDbObjectPtr owner = id.openObject(QxDb::kForRead);
    id = owner ? owner->ownerId() : QxDbObjectId();
  }
  QxDbObjectPtr entity = id.isNull() ? QxDbObjectPtr() : id.openObject(QxDb::kForRead);
  auto* blockReference = dynamic_cast<QxDbBlockReference*>(entity.get());
  if (!blockReference)
    return false;
  transform = blockReference->blockTransform();
  if (reference)
    *reference = QxDbBlockReferencePtr(blockReference);
  return true;
}

QxGePoint2dArray QxDbSpatialFilter::outerBoundary() const
{
  requireOpenForRead();
  QxDbSpatialFilterImpl* f = filterImpl();
  if (!f->outerBoundary.isEmpty() || f->points.length() < 2)
    return f->outerBoundary.isEmpty() ? f->points : f->outerBoundary;

  QxGeMatrix3d referenceTransform;
  QxDbBlockReferencePtr reference;
  QxGeExtents3d box;
  if (owningReferenceTransform(referenceTransform, &reference)) {
    PlainFilterScope plain(f);
    if (qxDbSpatialFilterEntityBounds(reference.get(), box)) {
      box.transformBy((referenceTransform * inverseBlockTransform()).inverse());
      box.transformBy(clipSpaceTransform());
    }
  }
  if (!box.isValidExtents())
    box = boundaryExtents();
  const double rectangle[4] = {box.minPoint().x, box.minPoint().y, box.maxPoint().x, box.maxPoint().y};
  if (!box.isValidExtents() || !qxBuildInvertedClipOuterBoundary(f->points, rectangle, f->outerBoundary))
    f->outerBoundary = f->points;
  return f->outerBoundary;
}

void QxDbSpatialFilterImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  if (version <= kLastPlainVersion || !inverted || !qxDbKeepsRoundTripData(object->database()))
    return;
  auto* filter = static_cast<QxDbSpatialFilter*>(object);
  const QxGePoint2dArray outer = filter->outerBoundary();
  if (!qxWriteInvertedClipRoundTrip(object, format, version, points, outer))
    return;
  if (!object->isWriteEnabled())
    object->upgradeOpen();
  points = outer;
}

void QxDbSpatialFilterImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  QxGePoint2dArray inner;
  if (!qxReadInvertedClipRoundTrip(object, format, version, points, 1, inner))
    return;
  inverted = true;
  outerBoundary = points;
  points = inner;
  extentsValid = false;
  if (samePoints(points, outerBoundary))
    outerBoundary = QxGePoint2dArray();
}
