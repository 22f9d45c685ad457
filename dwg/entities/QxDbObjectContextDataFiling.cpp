// DWG and DXF filing of object context data.
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbObjectContextDataImpl.h"
#include "runtime/text/QxString.h"

namespace {

const char16_t kDataSubclass[] = u"AcDbObjectContextData";
const char16_t kAnnotScaleSubclass[] = u"AcDbAnnotScaleObjectContextData";
// DXF files from AC1024 on carry version 4.
constexpr int kVersion4Files = 27;

QxDbBlkRefObjectContextDataImpl* blkRefImpl(const QxDbObject* object)
{
  return static_cast<QxDbBlkRefObjectContextDataImpl*>(object->impl());
}

} // namespace

// ---- DWG ------------------------------------------------------------------------

QxResult QxDbObjectContextDataImpl::dwgInContextFields(QxDbDwgFiler* filer)
{
  version = filer->readInt16();
  isDefault = filer->readBool();
  if (filer->filerType() != kQxFileFiler)
    runtimeFlag = filer->readBool();
  scaleId = filer->readHardPointerId();
  // A scale read anew is bound again on demand.
  context = nullptr;
  return eOk;
}

void QxDbObjectContextDataImpl::dwgOutContextFields(QxDbDwgFiler* filer) const
{
  filer->writeInt16(version);
  filer->writeBool(isDefault);
  if (filer->filerType() != kQxFileFiler)
    filer->writeBool(runtimeFlag);
  filer->writeHardPointerId(scaleId);
}

QxResult QxDbBlkRefObjectContextDataImpl::dwgInContextFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbAnnotScaleObjectContextDataImpl::dwgInContextFields(filer);
  if (base != eOk)
    return base;
  rotation = filer->readDouble();
  position = filer->readPoint3d();
  scaleFactors.sx = filer->readDouble();
  scaleFactors.sy = filer->readDouble();
  scaleFactors.sz = filer->readDouble();
  return eOk;
}

void QxDbBlkRefObjectContextDataImpl::dwgOutContextFields(QxDbDwgFiler* filer) const
{
  QxDbAnnotScaleObjectContextDataImpl::dwgOutContextFields(filer);
  filer->writeDouble(rotation);
  filer->writePoint3d(position);
  filer->writeDouble(scaleFactors.sx);
  filer->writeDouble(scaleFactors.sy);
  filer->writeDouble(scaleFactors.sz);
}

QxResult QxDbAnnotScaleObjectContextData::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  return dwgInContextFields(filer);
}

void QxDbAnnotScaleObjectContextData::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  dwgOutContextFields(filer);
}

// ---- DXF ------------------------------------------------------------------------

QxResult QxDbAnnotScaleObjectContextData::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  QxDbObjectContextDataImpl* record = contextImpl();
  if (filer->atSubclassData(QxString(kDataSubclass))) {
    while (!filer->atSubclassDataEnd()) {
      switch (filer->nextItem()) {
      case 70:
        record->version = filer->readInt16();
        break;
      case 290:
        record->isDefault = filer->readBool();
        break;
      default:
        break;
      }
    }
  }
  if (filer->atSubclassData(QxString(kAnnotScaleSubclass))) {
    if (filer->atEndOfObject() || filer->nextItem() != 340)
      return eBadDxfSequence;
    record->scaleId = filer->readObjectId();
    record->context = nullptr;
  }
  return eOk;
}

void QxDbAnnotScaleObjectContextData::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  QxDbObjectContextDataImpl* record = contextImpl();
  filer->writeSubclassMarker(QxString(kDataSubclass));
  if (filer->dwgVersion() > kVersion4Files)
    record->version = 4;
  else if (record->version >= 4)
    record->version = 3;
  filer->writeInt16(70, record->version);
  filer->writeBool(290, record->isDefault);
  filer->writeSubclassMarker(QxString(kAnnotScaleSubclass));
  filer->writeObjectId(340, record->scaleId);
}

QxResult QxDbBlkRefObjectContextData::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbAnnotScaleObjectContextData::dxfInFields(filer);
  if (base != eOk)
    return base;
  QxDbBlkRefObjectContextDataImpl* record = blkRefImpl(this);
  while (!filer->atEndOfObject()) {
    switch (filer->nextItem()) {
    case 10:
      record->position = filer->readPoint3d();
      break;
    case 41:
      record->scaleFactors.sx = filer->readDouble();
      break;
    case 42:
      record->scaleFactors.sy = filer->readDouble();
      break;
    case 43:
      record->scaleFactors.sz = filer->readDouble();
      break;
    case 50:
      record->rotation = filer->readAngle();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbBlkRefObjectContextData::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbAnnotScaleObjectContextData::dxfOutFields(filer);
  const QxDbBlkRefObjectContextDataImpl* record = blkRefImpl(this);
  filer->writeAngle(50, record->rotation);
  filer->writePoint3d(10, record->position);
  filer->writeDouble(41, record->scaleFactors.sx);
  filer->writeDouble(42, record->scaleFactors.sy);
  filer->writeDouble(43, record->scaleFactors.sz);
}
