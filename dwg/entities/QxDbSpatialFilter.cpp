#include "dwg/entities/QxDbSpatialFilter.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSpatialIndex.h"
#include "dwg/entities/QxDbSpatialFilterImpl.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbSpatialFilter";

QxRxClass* g_spatialFilterClass = nullptr;

QxRxObjectPtr newSpatialFilter() { return QxRxObjectPtr(new QxDbSpatialFilter, kQxAttach); }

// An axis of (nearly) zero length, or two parallel axes.
bool isDegenerate(const QxGeMatrix3d& m)
{
  constexpr double tolerance = 1e-300;
  const QxGeVector3d axes[3] = {m.getCsXAxis(), m.getCsYAxis(), m.getCsZAxis()};
  for (const QxGeVector3d& axis : axes)
    if (axis.length() <= tolerance)
      return true;
  for (int i = 0; i < 3; ++i)
    if (axes[i].crossProduct(axes[(i + 1) % 3]).length() <= tolerance)
      return true;
  return false;
}

QxGeMatrix3d usable(const QxGeMatrix3d& m) { return isDegenerate(m) ? QxGeMatrix3d::kIdentity : m; }

// Rows 0 to 2 of the matrix, four columns each; the last row stays.
void writeRows(QxDbDwgFiler* filer, const QxGeMatrix3d& m)
{
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      filer->writeDouble(m.entry[row][column]);
}

void readRows(QxDbDwgFiler* filer, QxGeMatrix3d& m)
{
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      m.entry[row][column] = filer->readDouble();
}

// A point count filed as a short; a negative one is a damaged object.
std::uint32_t readCount(QxDbDwgFiler* filer)
{
  const std::int16_t count = filer->readInt16();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  return static_cast<std::uint32_t>(count);
}

void readPoints(QxDbDwgFiler* filer, QxGePoint2dArray& points)
{
  const std::uint32_t count = readCount(filer);
  QxGePoint2dArray read;
  read.resize(count);
  for (std::uint32_t i = 0; i < count; ++i)
    read[i] = filer->readPoint2d();
  points = read;
}

void writePoints(QxDbDwgFiler* filer, const QxGePoint2dArray& points)
{
  filer->writeInt16(static_cast<std::int16_t>(points.length()));
  for (const QxGePoint2d& point : points)
    filer->writePoint2d(point);
}

} // namespace

// ---- class ----------------------------------------------------------------------

QxRxClass* QxDbSpatialFilter::desc() { return g_spatialFilterClass; }
QxRxClass* QxDbSpatialFilter::classDescriptor() const { return g_spatialFilterClass; }

QxRxObject* QxDbSpatialFilter::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_spatialFilterClass))
    return answer;
  return QxDbFilter::queryProtocol(asked);
}

void QxDbSpatialFilter::rxInit()
{
  qxDbRegisterDbxClass(g_spatialFilterClass, QxString(kSubclass), QxDbFilter::desc(), newSpatialFilter, 20, 0, 0, u"SPATIAL_FILTER", 384);
}

void QxDbSpatialFilter::rxUninit() { qxRemoveRegisteredClass(g_spatialFilterClass); }

QxDbSpatialFilterPtr QxDbSpatialFilter::createObject()
{
  return qxCreateRegistered<QxDbSpatialFilter>(g_spatialFilterClass);
}

QxDbSpatialFilter::QxDbSpatialFilter() : QxDbFilter(new QxDbSpatialFilterImpl) {}

QxDbSpatialFilter::~QxDbSpatialFilter() = default;

QxDbSpatialFilterImpl* QxDbSpatialFilter::filterImpl() const
{
  return static_cast<QxDbSpatialFilterImpl*>(impl());
}

QxRxClass* QxDbSpatialFilter::indexClass() const { return QxDbSpatialIndex::desc(); }

// ---- definition -----------------------------------------------------------------

void QxDbSpatialFilter::setDefinition(const QxGePoint2dArray& points, const QxGeVector3d& normal, double elevation,
                                      double frontClip, double backClip, bool enabled)
{
  requireOpenForWrite();
  QxDbSpatialFilterImpl* f = filterImpl();
  f->clipSpaceTransform =
      QxGeMatrix3d::translationMatrix(QxGeVector3d(0.0, 0.0, -elevation)) * QxGeMatrix3d::worldToPlane(normal);
  const QxGeMatrix3d toWorld = f->clipSpaceTransform.inverse();
  const QxGeVector3d shift = toWorld.translation();
  f->origin = QxGePoint3d(shift.x, shift.y, shift.z);
  f->normal = toWorld.getCsZAxis();
  f->points = points;
  f->frontClipZ = frontClip;
  f->backClipZ = backClip;
  f->clippingFront = frontClip != kQxGiNoClipPlane;
  f->clippingBack = backClip != kQxGiNoClipPlane;
  f->enabled = enabled;
  f->definitionChanged();
}

void QxDbSpatialFilter::getDefinition(QxGePoint2dArray& points, QxGeVector3d& normal, double& elevation,
                                      double& frontClip, double& backClip, bool& enabled) const
{
  requireOpenForRead();
  const QxDbSpatialFilterImpl* f = filterImpl();
  points = f->points;
  normal = f->normal;
  elevation = -f->clipSpaceTransform.entry[2][3];
  frontClip = f->frontClipZ;
  backClip = f->backClipZ;
  enabled = f->enabled;
}

void QxDbSpatialFilter::setClipBoundary(const QxGiClipBoundary& boundary, bool enabled)
{
  requireOpenForWrite();
  QxDbSpatialFilterImpl* f = filterImpl();
  const bool drawBoundary = f->drawBoundary;
  static_cast<QxGiClipBoundary&>(*f) = boundary;
  f->drawBoundary = drawBoundary;
  f->enabled = enabled;
  f->inverted = false;
  f->definitionChanged();
}

void QxDbSpatialFilter::getClipBoundary(QxGiClipBoundary& boundary, bool& enabled, bool plotting) const
{
  requireOpenForRead();
  const QxDbSpatialFilterImpl* f = filterImpl();
  boundary.normal = f->normal;
  boundary.origin = f->origin;
  boundary.points = f->inverted ? outerBoundary() : f->points;
  boundary.clipSpaceTransform = usable(f->clipSpaceTransform);
  boundary.inverseBlockTransform = usable(f->inverseBlockTransform);
  boundary.frontClipZ = f->frontClipZ;
  boundary.backClipZ = f->backClipZ;
  boundary.clippingFront = f->clippingFront;
  boundary.clippingBack = f->clippingBack;
  boundary.drawBoundary = false;
  if (QxDbDatabase* db = database()) {
    const std::int16_t frame = db->getXCLIPFRAME();
    boundary.drawBoundary = plotting ? frame == 1 : (frame == 1 || frame == 2);
  }
  enabled = f->enabled;
}

bool QxDbSpatialFilter::isEnabled() const
{
  requireOpenForRead();
  return filterImpl()->enabled;
}

bool QxDbSpatialFilter::isInverted() const
{
  requireOpenForRead();
  return filterImpl()->inverted;
}

void QxDbSpatialFilter::setInverted(bool inverted)
{
  requireOpenForWrite();
  filterImpl()->inverted = inverted;
  filterImpl()->outerBoundary = QxGePoint2dArray();
}

QxGeMatrix3d QxDbSpatialFilter::clipSpaceTransform() const
{
  requireOpenForRead();
  return usable(filterImpl()->clipSpaceTransform);
}

QxGeMatrix3d QxDbSpatialFilter::inverseBlockTransform() const
{
  requireOpenForRead();
  return usable(filterImpl()->inverseBlockTransform);
}

QxGeExtents3d QxDbSpatialFilter::boundaryExtents() const
{
  requireOpenForRead();
  QxDbSpatialFilterImpl* f = filterImpl();
  if (f->points.length() < 2)
    throw QxError(eNotInitializedYet);
  if (!f->extentsValid) {
    QxGeExtents3d box;
    for (const QxGePoint2d& point : f->points)
      box.addPoint(QxGePoint3d(point.x, point.y, 0.0));
    const double low = f->clippingBack ? f->backClipZ : -kQxGiNoClipPlane;
    const double high = f->clippingFront ? f->frontClipZ : kQxGiNoClipPlane;
    f->extentsMin = QxGePoint3d(box.minPoint().x, box.minPoint().y, low);
    f->extentsMax = QxGePoint3d(box.maxPoint().x, box.maxPoint().y, high);
    f->extentsValid = true;
  }
  return QxGeExtents3d(f->extentsMin, f->extentsMax);
}

// ---- DWG ------------------------------------------------------------------------

QxResult QxDbSpatialFilter::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbFilter::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbSpatialFilterImpl* f = filterImpl();
  readPoints(filer, f->points);
  f->normal = filer->readVector3d();
  f->origin = filer->readPoint3d();
  f->enabled = filer->readInt16() != 0;
  f->clippingFront = filer->readInt16() != 0;
  f->frontClipZ = f->clippingFront ? filer->readDouble() : kQxGiNoClipPlane;
  f->clippingBack = filer->readInt16() != 0;
  f->backClipZ = f->clippingBack ? filer->readDouble() : kQxGiNoClipPlane;
  readRows(filer, f->inverseBlockTransform);
  readRows(filer, f->clipSpaceTransform);
  f->extentsValid = false;
  f->outerBoundary = QxGePoint2dArray();
  if (filer->filerType() == kQxFileFiler)
    return eOk;
  f->inverted = filer->readBool();
  if (f->inverted)
    readPoints(filer, f->outerBoundary);
  return eOk;
}

void QxDbSpatialFilter::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbFilter::dwgOutFields(filer);
  const QxDbSpatialFilterImpl* f = filterImpl();
  writePoints(filer, f->points);
  filer->writeVector3d(f->normal);
  filer->writePoint3d(f->origin);
  filer->writeInt16(f->enabled ? 1 : 0);
  filer->writeInt16(f->clippingFront ? 1 : 0);
  if (f->clippingFront)
    filer->writeDouble(f->frontClipZ);
  filer->writeInt16(f->clippingBack ? 1 : 0);
  if (f->clippingBack)
    filer->writeDouble(f->backClipZ);
  writeRows(filer, f->inverseBlockTransform);
  writeRows(filer, f->clipSpaceTransform);
  if (filer->filerType() == kQxFileFiler)
    return;
  filer->writeBool(f->inverted);
  if (f->inverted)
    writePoints(filer, outerBoundary());
}

// ---- DXF ------------------------------------------------------------------------

namespace {

// The next point of an array sized by its count group; eInvalidIndex past
// the announced count.
void readNextPoint(QxDbDxfFiler* filer, QxGePoint2dArray& points, std::uint32_t& next)
{
  if (next >= points.length())
    throw QxError(eInvalidIndex);
  points[next++] = filer->readPoint2d();
}

// A count group: negative counts size nothing.
std::uint32_t countOf(QxDbDxfFiler* filer)
{
  const std::int16_t count = filer->readInt16();
  return count > 0 ? static_cast<std::uint32_t>(count) : 0u;
}

} // namespace

QxResult QxDbSpatialFilter::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = dxfInFilterFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbSpatialFilterImpl* f = filterImpl();
  std::uint32_t nextPoint = 0;
  int doubles = 0;
  while (!filer->atEndOfObject()) {
    switch (filer->nextItem()) {
    case 70:
      f->points.resize(countOf(filer));
      nextPoint = 0;
      break;
    case 10:
      readNextPoint(filer, f->points, nextPoint);
      break;
    case 11:
      f->origin = filer->readPoint3d();
      break;
    case 210:
      f->normal = filer->readVector3d();
      break;
    case 71:
      f->enabled = filer->readInt16() != 0;
      break;
    case 72:
      f->clippingFront = filer->readInt16() != 0;
      break;
    case 73:
      f->clippingBack = filer->readInt16() != 0;
      ++doubles;
      break;
    case 41:
      f->backClipZ = filer->readDouble();
      break;
    case 290:
      f->inverted = filer->readBool();
      break;
    case 170:
      f->outerBoundary.resize(countOf(filer));
      nextPoint = 0;
      break;
    case 12:
      readNextPoint(filer, f->outerBoundary, nextPoint);
      break;
    case 40:
      if (doubles == 0) {
        f->frontClipZ = filer->readDouble();
        doubles = 1;
        break;
      }
      // The two matrices follow as 24 values, row by row.
      for (int i = 0; i < 24; ++i) {
        if (i > 0 && filer->nextItem() != 40) {
          filer->pushBackItem();
          break;
        }
        QxGeMatrix3d& m = i < 12 ? f->inverseBlockTransform : f->clipSpaceTransform;
        m.entry[(i % 12) / 4][i % 4] = filer->readDouble();
      }
      break;
    default:
      break;
    }
  }
  f->extentsValid = false;
  return eOk;
}

void QxDbSpatialFilter::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbFilter::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  const QxDbSpatialFilterImpl* f = filterImpl();
  filer->writeInt16(70, static_cast<std::int16_t>(f->points.length()));
  for (const QxGePoint2d& point : f->points)
    filer->writePoint2d(10, point);
  filer->writeVector3d(210, f->normal);
  filer->writePoint3d(11, f->origin);
  filer->writeInt16(71, f->enabled ? 1 : 0);
  filer->writeInt16(72, f->clippingFront ? 1 : 0);
  if (f->clippingFront)
    filer->writeDouble(40, f->frontClipZ);
  filer->writeInt16(73, f->clippingBack ? 1 : 0);
  if (f->clippingBack)
    filer->writeDouble(41, f->backClipZ);
  for (const QxGeMatrix3d* m : {&f->inverseBlockTransform, &f->clipSpaceTransform})
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column)
        filer->writeDouble(40, m->entry[row][column]);
  if (filer->filerType() == kQxFileFiler)
    return;
  filer->writeBool(290, f->inverted);
  if (!f->inverted)
    return;
  const QxGePoint2dArray outer = outerBoundary();
  filer->writeInt16(170, static_cast<std::int16_t>(outer.length()));
  for (const QxGePoint2d& point : outer)
    filer->writePoint2d(12, point);
}

// ---- lookup ---------------------------------------------------------------------

QxDbSpatialFilterPtr qxDbOpenSpatialFilter(const QxDbObject* entity, QxDb::OpenMode mode)
{
  QxDbDictionaryPtr extension = qxDbOpenDictionaryOrThrow(entity->extensionDictionary(), QxDb::kForRead);
  if (!extension)
    return nullptr;
  QxDbDictionaryPtr filters = qxDbOpenDictionaryOrThrow(extension->getIdAt(QxString(u"ACAD_FILTER")), QxDb::kForRead);
  if (!filters)
    return nullptr;
  QxDbObjectPtr entry = filters->getIdAt(QxString(u"SPATIAL")).openObject(mode);
  if (!entry)
    return nullptr;
  auto* filter = dynamic_cast<QxDbSpatialFilter*>(entry.get());
  if (!filter)
    throw QxError(eNotThatKindOfClass);
  return QxDbSpatialFilterPtr(filter);
}
