// DXF filing of block table records: the "AcDbBlockTableRecord" groups.
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kVersionLists = 22; // layout, preview and reference lists
constexpr int kVersionUnits = 26; // insert units, explodable, scaling

} // namespace

QxResult QxDbBlockTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbBlockTableRecord")))
    return eOk;
  QxDbBlockTableRecordImpl* b = blockImpl();
  b->preview.clear();
  b->blockReferences.clear();
  b->dependentRecords.clear();
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    switch (filer->nextItem()) {
    case 2:
      b->setNameRaw(filer->readString());
      break;
    case 70:
      b->insertUnits = filer->readInt16();
      break;
    case 280:
      b->explodable = filer->readInt8() != 0;
      break;
    case 281:
      b->blockScaling = filer->readUInt8();
      break;
    case 310: {
      QxBinaryData chunk;
      filer->readBinaryChunk(chunk);
      for (std::uint8_t byte : chunk)
        b->preview.append(byte);
      break;
    }
    case 340:
      b->layoutId = filer->readObjectId();
      break;
    case 102: {
      if (filer->readString() != u"{BLKREFS")
        break;
      // A bracketed list: dependent records are kept, references are
      // rebuilt from the references themselves.
      int depth = 1;
      while (depth > 0 && !filer->atEndOfObject()) {
        const int code = filer->nextItem();
        if (code == 102) {
          const QxString text = filer->readString();
          if (text.left(1) == u"{")
            ++depth;
          else if (text.left(1) == u"}")
            --depth;
        } else if (code == 332) {
          b->dependentRecords.append(filer->readObjectId());
        }
      }
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}

void QxDbBlockTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  const int version = filer->dwgVersion();
  if (version < kVersionLists)
    return;
  const QxDbBlockTableRecordImpl* b = blockImpl();
  if (filer->filerType() == kQxBagFiler)
    filer->writeObjectId(360, b->blockBeginId);
  filer->writeObjectId(340, b->layoutId);
  if (!b->preview.isEmpty()) {
    QxBinaryData bytes;
    for (std::uint8_t byte : b->preview)
      bytes.append(byte);
    filer->writeBinaryChunkArray(310, bytes);
  }
  if (!b->blockReferences.isEmpty()) {
    filer->writeString(102, QxString(u"{BLKREFS"));
    for (QxDbObjectId id : b->blockReferences)
      filer->writeObjectId(331, id);
    for (QxDbObjectId id : b->dependentRecords)
      filer->writeObjectId(332, id);
    filer->writeString(102, QxString(u"}"));
  }
  if (version >= kVersionUnits) {
    filer->writeInt16(70, b->insertUnits);
    filer->writeInt8(280, b->explodable ? 1 : 0);
    filer->writeUInt8(281, b->blockScaling);
  }
}
