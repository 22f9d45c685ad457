// DWG and DXF filing of layouts.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"

namespace {

constexpr int kR2004Rule = 24;

bool isFileFiler(const QxDbFiler* filer) { return filer->filerType() == kQxFileFiler; }

// The first id of `ids` that is not erased; null when none.
QxDbObjectId firstLive(const QxArray<QxDbObjectId>& ids)
{
  for (const QxDbObjectId& id : ids)
    if (!id.isErased())
      return id;
  return QxDbObjectId();
}

// Reads a counted id list; null and erased ids are dropped unless `keepAll`.
void readIds(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool keepAll)
{
  const std::int32_t count = filer->readInt32();
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    if (keepAll || (!id.isNull() && !id.isErased()))
      ids.append(id);
  }
}

void writeIds(QxDbDwgFiler* filer, const QxArray<QxDbObjectId>& ids)
{
  filer->writeInt32(std::int32_t(ids.length()));
  for (const QxDbObjectId& id : ids)
    filer->writeSoftPointerId(id);
}

} // namespace

// ---- DWG ---------------------------------------------------------------------

void QxDbLayout::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbPlotSettings::dwgOutFields(filer);
  QxDbLayoutImpl* l = layoutImpl();
  const QxDbFilerType type = filer->filerType();
  if (type != kQxIdXlateFiler)
    l->syncViewportLists(this);
  const bool file = type == kQxFileFiler;
  const int version = filer->dwgVersion();

  filer->writeString(l->layoutName);
  filer->writeInt32(l->tabOrder);
  filer->writeInt16(std::int16_t(l->layoutOptions));
  filer->writePoint3d(l->insBase);
  // The limits are raw doubles in the file, which the 2D point form files.
  filer->writePoint2d(l->limMin);
  filer->writePoint2d(l->limMax);
  filer->writePoint3d(l->ucsOrigin);
  filer->writeVector3d(l->ucsXAxis);
  filer->writeVector3d(l->ucsYAxis);
  filer->writeDouble(l->elevation);
  filer->writeInt16(std::int16_t(l->orthographicType));
  filer->writePoint3d(l->extMin);
  filer->writePoint3d(l->extMax);
  QxArray<QxDbObjectId> liveViewports;
  if (version >= kR2004Rule) {
    if (file) {
      for (const QxDbObjectId& id : l->viewportIds)
        if (!id.isErased())
          liveViewports.append(id);
      filer->writeInt32(std::int32_t(liveViewports.length()));
    } else {
      filer->writeInt32(std::int32_t(l->viewportIds.length()));
    }
  }

  if (type == kQxPurgeFiler)
    filer->writeHardPointerId(l->blockTableRecordId);
  else
    filer->writeSoftPointerId(l->blockTableRecordId);
  if (file)
    filer->writeSoftPointerId(firstLive(l->recentViewportIds));
  filer->writeHardPointerId(l->baseUcsId);
  filer->writeHardPointerId(l->namedUcsId);
  if (version >= kR2004Rule) {
    const QxArray<QxDbObjectId>& ids = file ? liveViewports : l->viewportIds;
    for (const QxDbObjectId& id : ids)
      filer->writeSoftPointerId(id);
    if (!file)
      writeIds(filer, l->recentViewportIds);
  }
}

QxResult QxDbLayout::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbPlotSettings::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbLayoutImpl* l = layoutImpl();
  const QxDbFilerType type = filer->filerType();
  const bool file = type == kQxFileFiler;
  const bool keepAll = type == kQxUndoFiler;
  const int version = filer->dwgVersion();
  l->viewportIds.clear();
  l->recentViewportIds.clear();

  l->layoutName = filer->readString();
  l->tabOrder = filer->readInt32();
  l->layoutOptions = std::uint16_t(filer->readInt16());
  l->insBase = filer->readPoint3d();
  l->limMin = filer->readPoint2d();
  l->limMax = filer->readPoint2d();
  l->ucsOrigin = filer->readPoint3d();
  l->ucsXAxis = filer->readVector3d();
  l->ucsYAxis = filer->readVector3d();
  l->elevation = filer->readDouble();
  l->orthographicType = filer->readInt16();
  l->extMin = filer->readPoint3d();
  l->extMax = filer->readPoint3d();
  const std::int32_t count = version >= kR2004Rule ? filer->readInt32() : 0;

  l->blockTableRecordId = type == kQxPurgeFiler ? filer->readHardPointerId() : filer->readSoftPointerId();
  QxDbObjectId lastActive;
  if (file) {
    lastActive = filer->readSoftPointerId();
    QxDbDatabase* db = filer->database() ? filer->database() : l->database();
    if (!lastActive.isNull() && db && l->blockTableRecordId == db->getModelSpaceId()) {
      // Hook: from AC1021 on the viewport table takes the id as its active
      // record once the viewport table class is in the kit.
      lastActive = QxDbObjectId();
    }
  }
  l->baseUcsId = filer->readHardPointerId();
  l->namedUcsId = filer->readHardPointerId();

  if (version < kR2004Rule) {
    l->recentViewportIds.append(lastActive);
    return eOk;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    if (keepAll || (!id.isNull() && !id.isErased()))
      l->viewportIds.append(id);
  }
  if (!file) {
    readIds(filer, l->recentViewportIds, keepAll);
    return eOk;
  }
  l->recentViewportIds = l->viewportIds;
  const bool liveLastActive = !lastActive.isNull() && !lastActive.isErased();
  if (l->viewportIds.isEmpty()) {
    if (liveLastActive) {
      l->recentViewportIds.clear();
      l->recentViewportIds.append(lastActive);
    } else if (!l->isModelType()) {
      rebuildViewportListsByNumber();
    }
  } else if (liveLastActive) {
    l->moveRecentToFront(lastActive);
  }
  return eOk;
}

// ---- DXF ---------------------------------------------------------------------

void QxDbLayout::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbPlotSettings::dxfOutFields(filer);
  const QxDbLayoutImpl* l = layoutImpl();
  filer->writeSubclassMarker(QxString(u"AcDbLayout"));
  filer->writeString(1, l->layoutName);
  filer->writeInt16(70, std::int16_t(l->layoutOptions));
  filer->writeInt16(71, std::int16_t(l->tabOrder));
  filer->writePoint2d(10, l->limMin);
  filer->writePoint2d(11, l->limMax);
  filer->writePoint3d(12, l->insBase);
  filer->writePoint3d(14, l->extMin);
  filer->writePoint3d(15, l->extMax);
  filer->writeDouble(146, l->elevation);
  filer->writePoint3d(13, l->ucsOrigin);
  filer->writeVector3d(16, l->ucsXAxis);
  filer->writeVector3d(17, l->ucsYAxis);
  filer->writeInt16(76, std::int16_t(l->orthographicType));
  filer->writeObjectId(330, l->blockTableRecordId);
  filer->writeObjectIdUnlessDefault(331, activeViewportId());
  filer->writeObjectIdUnlessDefault(345, l->namedUcsId);
  filer->writeObjectIdUnlessDefault(346, l->baseUcsId);
}

QxResult QxDbLayout::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbPlotSettings::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbLayout")))
    return eOk;
  QxDbLayoutImpl* l = layoutImpl();
  const bool file = isFileFiler(filer);
  l->resetViewportLists();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextItem()) {
    case 1: l->layoutName = filer->readString(); break;
    case 10: l->limMin = filer->readPoint2d(); break;
    case 11: l->limMax = filer->readPoint2d(); break;
    case 12: l->insBase = filer->readPoint3d(); break;
    case 13: l->ucsOrigin = filer->readPoint3d(); break;
    case 14: l->extMin = filer->readPoint3d(); break;
    case 15: l->extMax = filer->readPoint3d(); break;
    case 16: l->ucsXAxis = filer->readVector3d(); break;
    case 17: l->ucsYAxis = filer->readVector3d(); break;
    case 70: l->layoutOptions = std::uint16_t(filer->readInt16()); break;
    case 71: l->tabOrder = filer->readInt16(); break;
    case 72: l->paperUnits = filer->readInt16(); break;
    case 76: l->orthographicType = filer->readInt16(); break;
    case 146: l->elevation = filer->readDouble(); break;
    case 330: l->blockTableRecordId = filer->readObjectId(); break;
    case 331: {
      QxDbObjectId id = filer->readObjectId();
      QxDbDatabase* db = filer->database() ? filer->database() : l->database();
      if (file && !id.isNull() && db && l->blockTableRecordId == db->getModelSpaceId()) {
        // Hook: from AC1021 on the viewport table takes the id as its
        // active record once the viewport table class is in the kit.
        id = QxDbObjectId();
      }
      l->recentViewportIds[0] = id;
      break;
    }
    case 345: l->namedUcsId = filer->readObjectId(); break;
    case 346: l->baseUcsId = filer->readObjectId(); break;
    default: break;
    }
  }
  if (file)
    rebuildViewportListsByNumber();
  return eOk;
}
