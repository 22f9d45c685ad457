// Text style records in DWG and DXF.
#include "dwg/core/QxDbTextStyleTableImpl.h"

#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"

namespace {

// Generation flags as files keep them.
constexpr std::uint8_t kGenBackward = 2;
constexpr std::uint8_t kGenUpsideDown = 4;

std::uint8_t generationFlags(const QxGiTextStyle& style)
{
  return static_cast<std::uint8_t>((style.isBackward() ? kGenBackward : 0) |
                                   (style.isUpsideDown() ? kGenUpsideDown : 0));
}

void setGenerationFlags(QxGiTextStyle& style, int flags)
{
  style.setBackward((flags & kGenBackward) != 0);
  style.setUpsideDown((flags & kGenUpsideDown) != 0);
}

void writeDxfValues(const QxDbTextStyleTableRecordImpl* impl, QxDbDxfFiler* filer)
{
  filer->writeDouble(40, impl->textSize());
  filer->writeDouble(41, impl->xScale());
  filer->writeAngle(50, impl->obliqueAngle());
  filer->writeInt16(71, generationFlags(*impl));
  filer->writeDouble(42, impl->priorSize);
  filer->writeString(3, impl->fileName());
  filer->writeString(4, impl->bigFontFileName());
}

} // namespace

QxResult QxDbTextStyleTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  impl->setShapeFlag(filer->readBool());
  impl->setVertical(filer->readBool());
  impl->setTextSize(filer->readDouble());
  impl->setXScale(filer->readDouble());
  impl->setObliqueAngle(filer->readDouble());
  setGenerationFlags(*impl, filer->readUInt8());
  impl->priorSize = filer->readDouble();
  impl->QxGiTextStyle::setFileName(filer->readString());
  impl->QxGiTextStyle::setBigFontFileName(filer->readString());
  if (filer->filerType() != kQxFileFiler) {
    const std::uint32_t bits = static_cast<std::uint32_t>(filer->readInt32());
    const QxString face = filer->readString();
    impl->setFaceAndDescriptor(face, bits);
    if (!face.isEmpty())
      impl->setShxFont(false);
  } else {
    readTrueTypeXData();
    impl->refreshDependencies(false);
  }
  return eOk;
}

void QxDbTextStyleTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  const QxDbTextStyleTableRecordImpl* impl = styleImpl();
  filer->writeBool(impl->isShapeFile());
  filer->writeBool(impl->isVertical());
  filer->writeDouble(impl->textSize());
  filer->writeDouble(impl->xScale());
  filer->writeDouble(impl->obliqueAngle());
  filer->writeUInt8(generationFlags(*impl));
  filer->writeDouble(impl->priorSize);
  filer->writeString(impl->fileName());
  filer->writeString(impl->bigFontFileName());
  if (filer->filerType() != kQxFileFiler) {
    filer->writeInt32(static_cast<std::int32_t>(impl->fontDescriptor()));
    filer->writeString(impl->faceName());
  }
}

void QxDbTextStyleTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  writeDxfValues(styleImpl(), filer);
}

void QxDbTextStyleTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields_R12(filer);
  writeDxfValues(styleImpl(), filer);
}

QxResult QxDbTextStyleTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbTextStyleTableRecord")))
    return eOk;
  return dxfInFields_R12(filer);
}

QxResult QxDbTextStyleTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    switch (filer->nextItem()) {
    case 2:
      impl->setNameRaw(filer->readString());
      break;
    case 3:
      setFileName(filer->readString());
      break;
    case 4:
      setBigFontFileName(filer->readString());
      break;
    case 40:
      impl->setTextSize(filer->readDouble());
      break;
    case 41:
      impl->setXScale(filer->readDouble());
      break;
    case 42:
      impl->priorSize = filer->readDouble();
      break;
    case 50:
      impl->setObliqueAngle(filer->readAngle());
      break;
    case 70:
      impl->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
      break;
    case 71:
      setGenerationFlags(*impl, filer->readInt16());
      break;
    default:
      break;
    }
  }
  if (filer->filerType() == kQxFileFiler)
    impl->clearDependenceWithoutBar();
  return eOk;
}
