// Viewport entity filing: the DWG form with its version switches, the
// "AcDbViewport" DXF form and the R12 DXF form.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/entities/QxDbObjectIdArrayRead.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportImpl.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kVersionAC1500 = 22;
constexpr int kVersionAC1015 = 23;
constexpr int kVersionSoftLayers = 24; // AC1018 and newer
constexpr int kVersionAC1018 = 25;
constexpr int kVersionAC701a = 26;
constexpr int kVersionAC1010 = 17;
// The paging filer carries the linked graphics view as an address.
constexpr QxDbFilerType kPageFiler = static_cast<QxDbFilerType>(5);

std::uint8_t checkedRenderMode(int mode) { return mode < 0 || mode > 6 ? 0 : static_cast<std::uint8_t>(mode); }

// The VX record id written for the viewport: only a viewport of the
// paper-space block keeps it.
QxDbObjectId filedVxRecord(const QxDbViewport* viewport)
{
  const QxDbDatabase* db = viewport->database();
  if (!db || viewport->ownerId() != db->getPaperSpaceId())
    return QxDbObjectId();
  return viewport->viewportImpl()->vxTableRecordId;
}

// The number written to DXF: -1 for a viewport that is off unless it is
// 1 or -1.
std::int16_t filedNumber(const QxDbViewport* viewport)
{
  const std::int16_t n = qxViewportNumber(viewport, false);
  if (n != -1 && n != 1 && viewport->viewportImpl()->hasStatus(QxDbViewport::kOff))
    return -1;
  return n;
}

// A file read of a paper-space viewport whose status was 0 leaves it off.
void offWhenStatusZero(QxDbViewport* viewport, QxDbDxfFiler* filer)
{
  QxDbViewportImpl* v = viewport->viewportImpl();
  const QxDbDatabase* db = viewport->database();
  if (filer->filerType() == kQxFileFiler && db && v->statusAsRead == 0 && viewport->ownerId() == db->getPaperSpaceId())
    v->setStatus(QxDbViewport::kOff, true);
}

} // namespace

// ---- DWG ---------------------------------------------------------------------------------

QxResult QxDbViewport::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbViewportImpl* v = viewportImpl();
  const int version = filer->dwgVersion();
  v->frameCenter = filer->readPoint3d();
  v->frameWidth = filer->readDouble();
  v->frameHeight = filer->readDouble();
  v->frozenLayers.clear();
  if (version < kVersionAC1500) {
    v->vxTableRecordId = filer->readHardPointerId();
  } else {
    v->target = filer->readPoint3d();
    v->viewDirection = filer->readVector3d();
    v->twistAngle = filer->readDouble();
    v->viewHeight = filer->readDouble();
    v->lensLength = filer->readDouble();
    v->frontClip = filer->readDouble();
    v->backClip = filer->readDouble();
    if (version != kVersionAC701a)
      v->snapAngle = filer->readDouble();
    v->viewCenter = filer->readPoint2d();
    if (version != kVersionAC701a)
      v->snapBase = filer->readPoint2d();
    v->snapIncrement = filer->readVector2d();
    v->gridIncrement = filer->readVector2d();
    v->circleSides = static_cast<std::uint16_t>(filer->readInt16());
    if (version >= kVersionAC701a)
      v->setting16 = filer->readInt16();
    if (version >= kVersionSoftLayers)
      qxReadSoftPointerIdArray(filer, v->frozenLayers, false);
    else
      qxReadHardPointerIdArray(filer, v->frozenLayers, false);
    v->nonRectClipEntityId = filer->readHardPointerId();
    if (version == kVersionAC1500 || version == kVersionAC1015)
      v->vxTableRecordId = filer->readHardPointerId();
    v->namedUcsId = filer->readHardPointerId();
    v->baseUcsId = filer->readHardPointerId();
    v->statusFlags = static_cast<std::uint32_t>(filer->readInt32());
    v->plotStyleSheet = filer->readString();
    v->renderMode = checkedRenderMode(filer->readUInt8());
    v->ucsIconAtUcsOrigin = filer->readBool();
    v->ucsPerViewport = filer->readBool();
    v->ucsOrigin = filer->readPoint3d();
    v->ucsXAxis = filer->readVector3d();
    v->ucsYAxis = filer->readVector3d();
    v->ucsElevation = filer->readDouble();
    v->ucsOrthoViewType = filer->readInt16();
    if (version >= kVersionSoftLayers)
      v->shadePlotMode = filer->readInt16();
    if (version >= kVersionAC701a) {
      v->backgroundId = filer->readSoftPointerId();
      v->QxDbViewParameters::visualStyleId = filer->readHardPointerId();
      v->shadePlotId = filer->readSoftPointerId();
      v->useDefaultLights = filer->readBool();
      v->defaultLightingType = filer->readUInt8();
      v->brightness = filer->readDouble();
      v->contrast = filer->readDouble();
      v->ambientColor.dwgIn(filer);
      v->sunId = filer->readHardOwnershipId();
    }
  }
  if (filer->filerType() == kPageFiler)
    v->attachedGsView = reinterpret_cast<QxGsView*>(static_cast<std::uintptr_t>(filer->readInt64()));
  return eOk;
}

void QxDbViewport::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbEntity::dwgOutFields(filer);
  const QxDbViewportImpl* v = viewportImpl();
  const int version = filer->dwgVersion();
  filer->writePoint3d(v->frameCenter);
  filer->writeDouble(v->frameWidth);
  filer->writeDouble(v->frameHeight);
  if (version < kVersionAC1500) {
    filer->writeHardPointerId(filedVxRecord(this));
  } else {
    filer->writePoint3d(v->target);
    filer->writeVector3d(v->viewDirection);
    filer->writeDouble(v->twistAngle);
    filer->writeDouble(v->viewHeight);
    filer->writeDouble(v->lensLength);
    filer->writeDouble(v->frontClip);
    filer->writeDouble(v->backClip);
    if (version != kVersionAC701a)
      filer->writeDouble(v->snapAngle);
    filer->writePoint2d(v->viewCenter);
    if (version != kVersionAC701a)
      filer->writePoint2d(v->snapBase);
    filer->writeVector2d(v->snapIncrement);
    filer->writeVector2d(v->gridIncrement);
    filer->writeInt16(static_cast<std::int16_t>(v->circleSides));
    if (version >= kVersionAC701a)
      filer->writeInt16(v->setting16);
    // A file keeps only the live layers; in-memory copies keep the list.
    QxArray<QxDbObjectId> layers;
    for (const QxDbObjectId& id : v->frozenLayers) {
      if (filer->filerType() != kQxFileFiler || (!id.isNull() && !id.isErased()))
        layers.append(id);
    }
    filer->writeInt32(static_cast<std::int32_t>(layers.length()));
    for (const QxDbObjectId& id : layers) {
      if (version >= kVersionSoftLayers)
        filer->writeSoftPointerId(id);
      else
        filer->writeHardPointerId(id);
    }
    filer->writeHardPointerId(v->nonRectClipEntityId);
    if (version == kVersionAC1500 || version == kVersionAC1015)
      filer->writeHardPointerId(filedVxRecord(this));
    filer->writeHardPointerId(v->namedUcsId);
    filer->writeHardPointerId(v->baseUcsId);
    filer->writeInt32(static_cast<std::int32_t>(v->statusFlags));
    filer->writeString(v->plotStyleSheet);
    filer->writeUInt8(v->renderMode);
    filer->writeBool(v->ucsIconAtUcsOrigin);
    filer->writeBool(v->ucsPerViewport);
    filer->writePoint3d(v->ucsOrigin);
    filer->writeVector3d(v->ucsXAxis);
    filer->writeVector3d(v->ucsYAxis);
    filer->writeDouble(v->ucsElevation);
    filer->writeInt16(static_cast<std::int16_t>(v->ucsOrthoViewType));
    if (version >= kVersionSoftLayers)
      filer->writeInt16(v->shadePlotMode);
    if (version >= kVersionAC701a) {
      filer->writeSoftPointerId(v->backgroundId);
      filer->writeHardPointerId(v->QxDbViewParameters::visualStyleId);
      filer->writeSoftPointerId(v->shadePlotId);
      filer->writeBool(v->useDefaultLights);
      filer->writeUInt8(v->defaultLightingType);
      filer->writeDouble(v->brightness);
      filer->writeDouble(v->contrast);
      v->ambientColor.dwgOut(filer);
      filer->writeHardOwnershipId(v->sunId);
    }
  }
  // The sun is saved with files that have no place for its id.
  if (version >= kVersionAC1010 && version <= kVersionAC1018 && !v->sunId.isNull())
    filer->addObjectReference(v->sunId, kQxHardOwnershipRef);
  if (filer->filerType() == kPageFiler)
    filer->writeInt64(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(v->attachedGsView)));
}

// ---- DXF ---------------------------------------------------------------------------------

void QxDbViewport::dxfOutFields(QxDbDxfFiler* filer) const
{
  const int version = filer->dwgVersion();
  if (version <= 13)
    return;
  QxDbEntity::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(u"AcDbViewport"));
  const QxDbViewportImpl* v = viewportImpl();
  const std::int16_t status = qxViewportStatus(this);
  const std::int16_t number = filedNumber(this);
  if (version <= 19)
    filer->writeInt16(68, status);
  filer->writePoint3d(10, v->frameCenter);
  filer->writeDouble(40, v->frameWidth);
  filer->writeDouble(41, v->frameHeight);
  if (version > 21)
    filer->writeInt16UnlessDefault(68, status, 0);
  else if (version > 16)
    filer->writeInt16(68, status);
  filer->writeInt16(69, number);
  if (version <= 21)
    return;
  filer->writePoint2d(12, v->viewCenter);
  filer->writePoint2d(13, v->snapBase);
  filer->writeVector2d(14, v->snapIncrement);
  filer->writeVector2d(15, v->gridIncrement);
  filer->writeVector3d(16, v->viewDirection);
  filer->writePoint3d(17, v->target);
  filer->writeDouble(42, v->lensLength);
  filer->writeDouble(43, v->frontClip);
  filer->writeDouble(44, v->backClip);
  filer->writeDouble(45, v->viewHeight);
  filer->writeAngle(50, v->snapAngle);
  filer->writeAngle(51, v->twistAngle);
  filer->writeInt16(72, static_cast<std::int16_t>(v->circleSides));
  for (const QxDbObjectId& id : v->frozenLayers) {
    if (!id.isNull() && !id.isErased())
      filer->writeObjectId(version < kVersionSoftLayers ? 341 : 331, id);
  }
  filer->writeInt32(90, static_cast<std::int32_t>(v->statusFlags));
  filer->writeObjectIdUnlessDefault(340, v->nonRectClipEntityId);
  filer->writeString(1, v->plotStyleSheet);
  filer->writeUInt8(281, v->renderMode);
  filer->writeInt16(71, v->ucsPerViewport ? 1 : 0);
  filer->writeInt16(74, v->ucsIconAtUcsOrigin ? 1 : 0);
  filer->writePoint3d(110, v->ucsOrigin, 16);
  filer->writeVector3d(111, v->ucsXAxis, 16);
  filer->writeVector3d(112, v->ucsYAxis, 16);
  filer->writeObjectIdUnlessDefault(345, v->namedUcsId);
  filer->writeObjectIdUnlessDefault(346, v->baseUcsId);
  filer->writeInt16(79, static_cast<std::int16_t>(v->ucsOrthoViewType));
  filer->writeDouble(146, v->ucsElevation, 16);
  if (version > kVersionAC1015)
    filer->writeInt16(170, v->shadePlotMode);
  if (version < kVersionAC701a)
    return;
  filer->writeInt16(61, v->setting16);
  filer->writeObjectIdUnlessDefault(332, v->backgroundId);
  filer->writeObjectIdUnlessDefault(333, v->shadePlotId);
  filer->writeObjectIdUnlessDefault(348, v->QxDbViewParameters::visualStyleId);
  filer->writeBool(292, v->useDefaultLights);
  filer->writeUInt8(282, v->defaultLightingType);
  filer->writeDouble(141, v->brightness);
  filer->writeDouble(142, v->contrast);
  v->ambientColor.dxfOut(filer, 1);
  filer->writeObjectIdUnlessDefault(361, v->sunId);
}

QxResult QxDbViewport::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbEntity::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbViewport")))
    return eOk;
  QxDbViewportImpl* v = viewportImpl();
  v->frozenLayers.clear();
  v->statusAsRead = -1;
  v->numberAsRead = -1;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 1:
      v->plotStyleSheet = filer->readString();
      break;
    case 10:
      v->frameCenter = filer->readPoint3d();
      break;
    case 12:
      v->viewCenter = filer->readPoint2d();
      break;
    case 13:
      v->snapBase = filer->readPoint2d();
      break;
    case 14:
      v->snapIncrement = filer->readVector2d();
      break;
    case 15:
      v->gridIncrement = filer->readVector2d();
      break;
    case 16:
      v->viewDirection = filer->readVector3d();
      break;
    case 17:
      v->target = filer->readPoint3d();
      break;
    case 40:
      v->frameWidth = filer->readDouble();
      break;
    case 41:
      v->frameHeight = filer->readDouble();
      break;
    case 42:
      v->lensLength = filer->readDouble();
      break;
    case 43:
      v->frontClip = filer->readDouble();
      break;
    case 44:
      v->backClip = filer->readDouble();
      break;
    case 45:
      v->viewHeight = filer->readDouble();
      break;
    case 50:
      v->snapAngle = filer->readAngle();
      break;
    case 51:
      v->twistAngle = filer->readAngle();
      break;
    case 61:
      v->setting16 = filer->readInt16();
      break;
    case 63:
      filer->pushBackItem();
      v->ambientColor.dxfIn(filer, 1);
      break;
    case 68:
      v->statusAsRead = filer->readInt16();
      break;
    case 69:
      v->numberAsRead = filer->readInt16();
      break;
    case 71:
      v->ucsPerViewport = filer->readInt16() != 0;
      break;
    case 72:
      v->circleSides = static_cast<std::uint16_t>(filer->readInt16());
      break;
    case 74:
      v->ucsIconAtUcsOrigin = filer->readInt16() != 0;
      break;
    case 79:
      v->ucsOrthoViewType = filer->readInt16();
      break;
    case 90:
      v->statusFlags = static_cast<std::uint32_t>(filer->readInt32());
      break;
    case 110:
      v->ucsOrigin = filer->readPoint3d();
      break;
    case 111:
      v->ucsXAxis = filer->readVector3d();
      break;
    case 112:
      v->ucsYAxis = filer->readVector3d();
      break;
    case 141:
      v->brightness = filer->readDouble();
      break;
    case 142:
      v->contrast = filer->readDouble();
      break;
    case 146:
      v->ucsElevation = filer->readDouble();
      break;
    case 170:
      v->shadePlotMode = filer->readInt16();
      break;
    case 281:
      v->renderMode = checkedRenderMode(filer->readInt16());
      break;
    case 282:
      v->defaultLightingType = static_cast<std::uint8_t>(filer->readInt16());
      break;
    case 292:
      v->useDefaultLights = filer->readBool();
      break;
    case 331:
    case 341: {
      const QxDbObjectId id = filer->readObjectId();
      if (!id.isNull())
        v->frozenLayers.append(id);
      break;
    }
    case 332:
      v->backgroundId = filer->readObjectId();
      break;
    case 333:
      v->shadePlotId = filer->readObjectId();
      break;
    case 340:
      v->nonRectClipEntityId = filer->readObjectId();
      break;
    case 345:
      v->namedUcsId = filer->readObjectId();
      break;
    case 346:
      v->baseUcsId = filer->readObjectId();
      break;
    case 348:
      v->QxDbViewParameters::visualStyleId = filer->readObjectId();
      break;
    case 361:
      v->sunId = filer->readObjectId();
      break;
    default: {
      const QxResult unknown = v->dxfInUnknownGroup(filer, code);
      if (unknown != eOk)
        return unknown;
      break;
    }
    }
  }
  offWhenStatusZero(this, filer);
  return eOk;
}

void QxDbViewport::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields_R12(filer);
  const QxDbViewportImpl* v = viewportImpl();
  const int version = filer->dwgVersion();
  if (version < 12)
    filer->writePoint2d(10, QxGePoint2d{v->frameCenter.x, v->frameCenter.y});
  else
    filer->writePoint3d(10, v->frameCenter);
  filer->writeDouble(40, v->frameWidth);
  filer->writeDouble(41, v->frameHeight);
  // A release 12 drawing has one paper space: the viewports of any other
  // layout go into a plain block, where a reader finds them off and
  // unnumbered. Write them so, and the file reads back as written.
  const QxDbDatabase* db = database();
  const bool inPaperSpace = !db || ownerId() == db->getPaperSpaceId();
  if (version > 13)
    filer->writeInt16(68, inPaperSpace ? qxViewportStatus(this) : std::int16_t{0});
  filer->writeInt16(69, inPaperSpace ? filedNumber(this) : std::int16_t{-1});
}

QxResult QxDbViewport::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbViewportImpl* v = viewportImpl();
  if (filer->filerType() == kQxFileFiler)
    v->ucsPerViewport = false;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    switch (code) {
    case 10:
      v->frameCenter.x = filer->readDouble();
      break;
    case 20:
      v->frameCenter.y = filer->readDouble();
      break;
    case 30:
      v->frameCenter.z = filer->readDouble();
      break;
    case 40:
      v->frameWidth = filer->readDouble();
      break;
    case 41:
      v->frameHeight = filer->readDouble();
      break;
    case 68:
      v->statusAsRead = filer->readInt16();
      break;
    case 69:
      v->numberAsRead = filer->readInt16();
      break;
    default: {
      const QxResult unknown = v->dxfInUnknownGroup(filer, code);
      if (unknown != eOk)
        return unknown;
      break;
    }
    }
  }
  offWhenStatusZero(this, filer);
  return eOk;
}
