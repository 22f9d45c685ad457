#include "dwg/io/QxDwgR12EntityReaders.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxDwgR12XDataIterator.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "runtime/core/QxError.h"

#include <cmath>

using namespace QxDwgR12;

namespace {

// Scale factors must lie strictly between these in magnitude.
constexpr double kSmallestScale = 1e-15;
constexpr double kLargestScale = 1e99;

// The common part of every body: properties, handle, paper-space word;
// then the entity enters the database and takes its layer and linetype.
struct CommonPart {
  QxDbObjectId layer;
  QxDbObjectId linetype;
  int color = 256;
};

CommonPart readCommonFields(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer)
{
  QxDwgR12EntityHeader& h = loader.entityHeader();
  QxDbDatabase* db = loader.database();
  const int version = loader.dwgVersion();
  const QxDbObjectId layer = h.layerIndex < 0 ? db->getLayerZeroId() : loader.recordIdByIndex(kLAYER, h.layerIndex);
  int color = 256;
  if (h.flags & kHasColor)
    color = filer.readUInt8();
  QxDbObjectId linetype = db->getLinetypeByLayerId();
  if (h.flags & kHasLinetype) {
    if (version <= 13) {
      const int index = filer.readUInt8();
      linetype = index == 255 ? db->getLinetypeByBlockId() : loader.recordIdByIndex(kLTYPE, index);
    } else {
      const std::int16_t index = filer.readInt16();
      if (index == kLinetypeByBlock)
        linetype = db->getLinetypeByBlockId();
      else if (index != kLinetypeByLayer)
        linetype = loader.recordIdByIndex(kLTYPE, index);
    }
  }
  const int kind = h.kind;
  const bool pointKind = kind == 1 || kind == 2 || kind == 21 || kind == 22;
  if ((h.flags & kHasElevation) && (version <= 11 || !pointKind))
    h.elevation = filer.readDouble();
  if (h.flags & kHasThickness)
    h.thickness = filer.readDouble();
  if ((h.flags & kHasHandle) && version >= 12) {
    const int count = filer.readUInt8();
    std::uint64_t handle = 0;
    for (int i = 0; i < count; ++i)
      handle = handle << 8 | filer.readUInt8();
    h.handle = handle;
  }
  if ((h.extraFlags & kHasPaperSpaceWord) && version >= 14)
    h.inPaperSpace = (filer.readInt16() & 1) != 0;
  return CommonPart{layer, linetype, color};
}

void readCommonPart(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbEntity* entity)
{
  const CommonPart common = readCommonFields(loader, filer);
  loader.addEntity(entity, loader.entityHeader().handle);
  qxDwgR12ReadXData(loader, entity);
  entity->setColorIndex(static_cast<std::int16_t>(common.color));
  entity->setLayer(common.layer);
  entity->setLinetype(common.linetype);
}

QxGePoint3d withElevation(const QxGePoint2d& p, double elevation) { return QxGePoint3d(p.x, p.y, elevation); }

QxGeVector3d validNormal(const QxGePoint3d& p)
{
  const QxGeVector3d v(p.x, p.y, p.z);
  const double length = v.length();
  if (length < 2e-8)
    return QxGeVector3d(0.0, 0.0, 1.0);
  return QxGeVector3d(v.x / length, v.y / length, v.z / length);
}

double validScale(double value)
{
  const double magnitude = std::fabs(value);
  return magnitude > kSmallestScale && magnitude < kLargestScale ? value : 1.0;
}

// Block begin: the base point and the path belong to the block record.
void readBlockBegin(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer)
{
  QxDwgR12EntityHeader& h = loader.entityHeader();
  const int version = loader.dwgVersion();
  // The block record keeps its own begin entity; the common part is read
  // over.
  readCommonFields(loader, filer);
  const QxGePoint2d base = filer.readPoint2d();
  if (version >= 12 && (h.options & 1))
    filer.readDouble();
  QxString path;
  if (version >= 14) {
    if (h.options & 2)
      path = filer.readString();
    if (h.options & 4)
      filer.readString();
  }
  const QxDbObjectId blockId = loader.currentBlock();
  if (blockId.isNull())
    return;
  QxDbObjectPtr object = blockId.openObject(QxDb::kForWrite);
  if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get())) {
    block->setOrigin(withElevation(base, h.elevation));
    if (!path.isEmpty())
      block->setXrefPathName(path);
  }
}

// A frame smaller than this is refused by the viewport; the default stays.
constexpr double kSmallestFrame = 1e-50;

QxSmartPtr<QxDbEntity> readViewport(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer)
{
  QxDwgR12EntityHeader& h = loader.entityHeader();
  QxDbViewportPtr viewport = QxDbViewport::createObject();
  readCommonPart(loader, filer, viewport.get());
  viewport->setCenterPoint(filer.readPoint3d());
  const double width = filer.readDouble();
  const double height = filer.readDouble();
  if (width >= kSmallestFrame)
    viewport->setWidth(width);
  if (height >= kSmallestFrame)
    viewport->setHeight(height);
  const std::int16_t number = filer.readInt16();

  // The VX record that names this record's address describes the viewport.
  for (const QxDwgR12ViewportLink& link : loader.viewportLinks()) {
    if (link.entityAddress != h.recordAddress || link.vxRecord.isNull())
      continue;
    QxDbObjectPtr object = link.vxRecord.openObject(QxDb::kForWrite);
    auto* vx = dynamic_cast<QxDbVXTableRecord*>(object.get());
    if (!vx)
      break;
    // The VX table reader left the previous entry's position as the name.
    const QxString previous = vx->getName();
    int position = 0;
    for (int i = 0; i < previous.length() && i < 6 && previous.c_str()[i] >= u'0' && previous.c_str()[i] <= u'9'; ++i)
      position = position * 10 + (previous.c_str()[i] - u'0');
    const QxDwgR12TableList& vxList = loader.tableList(kVX);
    if (position > 0 && static_cast<std::size_t>(position) < vxList.ids.size())
      vx->setNextId(vxList.ids[static_cast<std::size_t>(position)]);
    vx->setName(number == 1 ? QxString(u"1") : QxString());
    vx->setViewportId(viewport->objectId());
    const bool on = vx->isOn();
    object = nullptr;
    if (on)
      viewport->setOn();
    else
      viewport->setOff();
    break;
  }
  return QxSmartPtr<QxDbEntity>(viewport.get());
}

} // namespace

QxSmartPtr<QxDbEntity> qxDwgR12ReadEntityBody(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer)
{
  QxDwgR12EntityHeader& h = loader.entityHeader();
  const int version = loader.dwgVersion();
  switch (h.kind) {
  case 12:
    readBlockBegin(loader, filer);
    return nullptr;
  case 13:
    return nullptr;
  case 14: {
    if (h.options & 0xf0) {
      // A grid of inserts needs the multi-insert class, which is not there.
      readCommonFields(loader, filer);
      loader.reportSkippedKind(h.kind);
      return nullptr;
    }
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    readCommonPart(loader, filer, reference.get());
    const std::int16_t blockIndex = filer.readInt16();
    const QxGePoint2d position = filer.readPoint2d();
    double scale[3] = {1.0, 1.0, 1.0};
    double rotation = 0.0;
    if (h.options & 1)
      scale[0] = filer.readDouble();
    if (h.options & 2)
      scale[1] = filer.readDouble();
    if (h.options & 4)
      rotation = filer.readDouble();
    if (h.options & 8)
      scale[2] = filer.readDouble();
    QxGeVector3d normal(0.0, 0.0, 1.0);
    if (version >= 12 && (h.options & 0x100))
      normal = validNormal(filer.readPoint3d());
    reference->setBlockTableRecord(loader.recordIdByIndex(kBLOCK, blockIndex));
    reference->setNormal(normal);
    // The insertion point is stored in the plane of the extrusion.
    QxGePoint3d inWorld = withElevation(position, h.elevation);
    inWorld.transformBy(QxGeMatrix3d::planeToWorld(normal));
    reference->setPosition(inWorld);
    reference->setRotation(rotation);
    reference->setScaleFactors(QxGeScale3d(validScale(scale[0]), validScale(scale[1]), validScale(scale[2])));
    if (h.flags & kInsertHasAttributes) {
      loader.insertHasAttributes = true;
      loader.sequenceOpen = true;
    }
    return QxSmartPtr<QxDbEntity>(reference.get());
  }
  case 17: {
    QxDbSequenceEndPtr end = QxDbSequenceEnd::createObject();
    readCommonPart(loader, filer, end.get());
    if (loader.sequenceOpen) {
      filer.readInt32();
      loader.sequenceOpen = false;
    }
    return QxSmartPtr<QxDbEntity>(end.get());
  }
  case 24:
    return readViewport(loader, filer);
  case 19:
    // A polyline opens a sequence even when its class is not there.
    loader.sequenceOpen = true;
    [[fallthrough]];
  default:
    // The common part still marks the layer and linetype used.
    readCommonFields(loader, filer);
    loader.reportSkippedKind(h.kind);
    return nullptr;
  }
}

void qxDwgR12AppendSubEntity(QxDwgR12FileLoader& loader, QxDbEntity* owner, QxDbEntity* member)
{
  if (auto* reference = dynamic_cast<QxDbBlockReference*>(owner)) {
    reference->appendAttribute(member);
    return;
  }
  (void)loader;
}

void qxDwgR12CloseSequence(QxDwgR12FileLoader& loader, QxDbEntity* owner, QxDbEntity* sequenceEnd)
{
  (void)loader;
  auto* reference = dynamic_cast<QxDbBlockReference*>(owner);
  if (!reference)
    return;
  auto* impl = static_cast<QxDbBlockReferenceImpl*>(reference->impl());
  impl->setSequenceEndId(sequenceEnd->objectId());
  sequenceEnd->setOwnerId(reference->objectId());
}
