#include "dwg/io/QxDwgR12EntityWriters.h"

#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR12Layout.h"
#include "dwg/io/QxDwgR12XDataIterator.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>
#include <string_view>

using namespace QxDwgR12;

namespace {

bool isDefaultNormal(const QxGeVector3d& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }

void writeNormal(QxR12DwgFiler& filer, const QxGeVector3d& n) { filer.writePoint3d(QxGePoint3d(n.x, n.y, n.z)); }

// Block begin: the owning block's base point and external reference path.
void writeBlockBegin(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity)
{
  QxDwgR12EntityHeader& h = writer.entityHeader();
  QxDbObjectPtr owner = entity->ownerId().openObject();
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(owner.get());
  const QxGePoint3d base = block ? block->origin() : QxGePoint3d();
  filer.writePoint2d(QxGePoint2d(base.x, base.y));
  h.elevation = base.z;
  const QxString path = block ? block->xrefPathName() : QxString();
  if (!path.isEmpty()) {
    h.options |= 2;
    filer.writeString(path);
  }
}

void writeNothing(QxDwgR12FileWriter&, QxR12DwgFiler&, QxDbEntity*) {}

void writeBlockReference(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity)
{
  auto* reference = static_cast<QxDbBlockReference*>(entity);
  QxDwgR12EntityHeader& h = writer.entityHeader();
  const QxDbObjectId block = reference->blockTableRecord();
  filer.writeInt16(block.isNull() ? std::int16_t{0} : static_cast<std::int16_t>(writer.recordIndexOf(kBLOCK, block)));
  // The insertion point in the plane of the extrusion.
  const QxGeVector3d normal = reference->normal();
  QxGePoint3d position = reference->position();
  position.transformBy(QxGeMatrix3d::worldToPlane(normal));
  filer.writePoint2d(QxGePoint2d(position.x, position.y));
  h.elevation = position.z;
  QxSmartPtr<QxDbObjectIterator> attributes = reference->attributeIterator();
  const bool hasSequence = (attributes && !attributes->done()) || reference->openSequenceEnd(QxDb::kForRead) != nullptr;
  if (hasSequence) {
    h.flags |= kInsertHasAttributes;
    writer.sequenceOpen = true;
    writer.sequenceAddress = h.recordAddress;
  } else {
    writer.sequenceOpen = false;
  }
  const QxGeScale3d scale = reference->scaleFactors();
  if (scale.sx != 1.0) {
    h.options |= 1;
    filer.writeDouble(scale.sx);
  }
  if (scale.sy != 1.0) {
    h.options |= 2;
    filer.writeDouble(scale.sy);
  }
  if (reference->rotation() != 0.0) {
    h.options |= 4;
    filer.writeDouble(reference->rotation());
  }
  if (scale.sz != 1.0) {
    h.options |= 8;
    filer.writeDouble(scale.sz);
  }
  if (!isDefaultNormal(normal)) {
    h.options |= 0x100;
    writeNormal(filer, normal);
  }
}

void writeSequenceEnd(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity*)
{
  if (!writer.sequenceOpen)
    return;
  filer.writeInt32(static_cast<std::int32_t>(writer.sequenceAddress));
  writer.sequenceOpen = false;
}

void writeViewport(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity)
{
  auto* viewport = static_cast<QxDbViewport*>(entity);
  filer.writePoint3d(viewport->centerPoint());
  filer.writeDouble(viewport->width());
  filer.writeDouble(viewport->height());
  const int number = writer.viewportCounter++;
  filer.writeInt16(static_cast<std::int16_t>(number));
  // The viewport's VX record learns where its entity record starts.
  writer.linkViewport(viewport->objectId(), writer.entityHeader().recordAddress);
  if (writer.activeViewport != 0)
    return;
  // The active viewport is the one the database's active VX record names,
  // else the first one written.
  const QxDbObjectId activeVx = writer.database()->dbImpl()->currentVpEntHeaderId;
  bool active = activeVx.isNull();
  if (!active) {
    QxDbObjectPtr object = activeVx.openObject();
    if (auto* vx = dynamic_cast<QxDbVXTableRecord*>(object.get()))
      active = vx->viewportId() == viewport->objectId();
    else
      active = true;
  }
  if (active)
    writer.activeViewport = number;
}

// Sorted by class name for the binary search; a class without a writer is
// left out silently.
constexpr QxDwgR12EntityWriter kClasses[] = {
    {u"AcDb2LineAngularDimension", 23, nullptr},
    {u"AcDb2dPolyline", 19, nullptr},
    {u"AcDb2dVertex", 20, nullptr},
    {u"AcDb3PointAngularDimension", 23, nullptr},
    {u"AcDb3dPolyline", 19, nullptr},
    {u"AcDb3dPolylineVertex", 20, nullptr},
    {u"AcDbAlignedDimension", 23, nullptr},
    {u"AcDbArc", 8, nullptr},
    {u"AcDbAttribute", 16, nullptr},
    {u"AcDbAttributeDefinition", 15, nullptr},
    {u"AcDbBlockBegin", 12, &writeBlockBegin},
    {u"AcDbBlockEnd", 13, &writeNothing},
    {u"AcDbBlockReference", 14, &writeBlockReference},
    {u"AcDbCircle", 3, nullptr},
    {u"AcDbDiametricDimension", 23, nullptr},
    {u"AcDbEllipse", 5, nullptr},
    {u"AcDbFace", 22, nullptr},
    {u"AcDbFaceRecord", 20, nullptr},
    {u"AcDbLine", 1, nullptr},
    {u"AcDbMInsertBlock", 14, nullptr},
    {u"AcDbOrdinateDimension", 23, nullptr},
    {u"AcDbPoint", 2, nullptr},
    {u"AcDbPolyFaceMesh", 19, nullptr},
    {u"AcDbPolyFaceMeshVertex", 20, nullptr},
    {u"AcDbPolygonMesh", 19, nullptr},
    {u"AcDbPolygonMeshVertex", 20, nullptr},
    {u"AcDbRadialDimension", 23, nullptr},
    {u"AcDbRegion", 10, nullptr},
    {u"AcDbRotatedDimension", 23, nullptr},
    {u"AcDbSequenceEnd", 17, &writeSequenceEnd},
    {u"AcDbShape", 4, nullptr},
    {u"AcDbSolid", 11, nullptr},
    {u"AcDbSpline", 6, nullptr},
    {u"AcDbText", 7, nullptr},
    {u"AcDbTrace", 9, nullptr},
    {u"AcDbViewport", 24, &writeViewport},
};

bool isPointKind(int kind) { return kind == 1 || kind == 2 || kind == 21 || kind == 22; }

// The entity's extended data in the release 12 layout, application by
// application, each headed by its 1001 group.
std::vector<std::uint8_t> convertXData(QxDwgR12FileWriter& writer, const QxDbEntity* entity)
{
  std::vector<std::uint8_t> bytes;
  QxSmartPtr<QxResBuf> head = entity->xData();
  if (!head)
    return bytes;
  QxDbDatabase* db = writer.database();
  QxBinaryData block;
  QxSmartPtr<QxXDataIterator> it =
      qxNewDwgR12XDataIterator(&block, &writer.tableList(kLAYER), &writer.tableList(kAPPID), db);
  for (const QxResBuf* rb = head.get(); rb; rb = rb->next())
    it->setFromResbuf(rb, db);
  bytes.assign(block.data(), block.data() + block.length());
  return bytes;
}

} // namespace

const QxDwgR12EntityWriter* qxDwgR12WriterFor(const QxDbEntity* entity)
{
  if (!entity || !entity->classDescriptor())
    return nullptr;
  const QxString name = entity->classDescriptor()->name();
  const std::u16string_view wanted(name.c_str(), static_cast<std::size_t>(name.length()));
  const auto* end = std::end(kClasses);
  const auto* found =
      std::lower_bound(std::begin(kClasses), end, wanted,
                       [](const QxDwgR12EntityWriter& row, std::u16string_view key) { return row.className < key; });
  if (found == end || found->className != wanted || !found->writeFields || !isValidKind(found->kind))
    return nullptr;
  return found;
}

void qxDwgR12PrepareHeader(QxDwgR12FileWriter& writer, QxDbEntity* entity)
{
  QxDwgR12EntityHeader& h = writer.entityHeader();
  QxDbDatabase* db = writer.database();
  const std::int16_t color = entity->colorIndex();
  if (color >= 0 && color < 256)
    h.flags |= kHasColor;
  const QxDbObjectId linetype = entity->linetypeId();
  if (!linetype.isNull() && linetype != db->getLinetypeByLayerId())
    h.flags |= kHasLinetype;
  if (h.elevation != 0.0 && !isPointKind(h.kind))
    h.flags |= kHasElevation;
  if (h.thickness != 0.0)
    h.flags |= kHasThickness;
  h.flags |= kHasHandle;
  h.handle = entity->handle().value();
  h.xdata = convertXData(writer, entity);
  if (!h.xdata.empty())
    h.extraFlags |= kHasXData;
  if (h.inPaperSpace)
    h.extraFlags |= kHasPaperSpaceWord;
  if (h.extraFlags)
    h.flags |= kHasExtraFlags;
}

void qxDwgR12WriteCommonPart(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbEntity* entity)
{
  QxDwgR12EntityHeader& h = writer.entityHeader();
  QxDbDatabase* db = writer.database();
  const QxDbObjectId layer = entity->layerId();
  filer.writeInt16(layer.isNull() ? std::int16_t{0} : static_cast<std::int16_t>(writer.recordIndexOf(kLAYER, layer)));
  filer.writeInt16(static_cast<std::int16_t>(h.options));
  if (h.flags & kHasExtraFlags) {
    filer.writeUInt8(h.extraFlags);
    if (h.extraFlags & kHasXData) {
      if (h.xdata.size() > 0x7fff)
        throw QxError(eInvalidInput);
      filer.writeInt16(static_cast<std::int16_t>(h.xdata.size()));
      filer.writeBytes(h.xdata.data(), static_cast<std::uint32_t>(h.xdata.size()));
    }
  }
  if (h.flags & kHasColor)
    filer.writeUInt8(static_cast<std::uint8_t>(entity->colorIndex()));
  if (h.flags & kHasLinetype) {
    const QxDbObjectId linetype = entity->linetypeId();
    filer.writeInt16(linetype == db->getLinetypeByBlockId() ? kLinetypeByBlock
                                                            : static_cast<std::int16_t>(writer.recordIndexOf(kLTYPE, linetype)));
  }
  if (h.flags & kHasElevation)
    filer.writeDouble(h.elevation);
  if (h.flags & kHasThickness)
    filer.writeDouble(h.thickness);
  if (h.flags & kHasHandle) {
    std::uint8_t bytes[8];
    int count = 0;
    for (std::uint64_t value = h.handle; value; value >>= 8)
      bytes[count++] = static_cast<std::uint8_t>(value);
    if (count == 0)
      bytes[count++] = 0;
    filer.writeUInt8(static_cast<std::uint8_t>(count));
    while (count > 0)
      filer.writeUInt8(bytes[--count]);
  }
  if (h.extraFlags & kHasPaperSpaceWord)
    filer.writeInt16(1);
}
