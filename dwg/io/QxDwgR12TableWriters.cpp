#include "dwg/io/QxDwgR12TableWriters.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbViewParameters.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/entities/QxDbViewTableRecord.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR12Layout.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cmath>

using namespace QxDwgR12;

namespace {

void writeVector3(QxR12DwgFiler& filer, const QxGeVector3d& v) { filer.writePoint3d(QxGePoint3d(v.x, v.y, v.z)); }
void writeVector2(QxR12DwgFiler& filer, const QxGeVector2d& v) { filer.writePoint2d(QxGePoint2d(v.x, v.y)); }

// Flags byte, name, external reference block index.
void writeCommonHead(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record,
                     std::uint8_t extraFlags = 0)
{
  QxDbSymbolTableRecordImpl* impl = QxDbSymbolTableRecordImpl::of(record);
  filer.writeUInt8(static_cast<std::uint8_t>((impl->getFlags() | extraFlags) & ~kRecordUnreferenced));
  writer.writeFixedString(filer, impl->name(), kRecordNameSize, record->objectId());
  const QxDbObjectId xref = impl->xrefBlockId();
  filer.writeInt16(xref.isNull() ? std::int16_t{-1} : static_cast<std::int16_t>(writer.recordIndexOf(kBLOCK, xref)));
}

std::int16_t viewMode(const QxDbAbstractViewTableRecord* view)
{
  return static_cast<std::int16_t>((view->perspectiveEnabled() ? 1 : 0) | (view->frontClipEnabled() ? 2 : 0) |
                                   (view->backClipEnabled() ? 4 : 0) | (view->frontClipAtEye() ? 16 : 0));
}

// A block of a space or layout, by record or by name (older files name
// further paper spaces "*PAPER_SPACE0" ... without layouts).
bool isSpaceBlock(QxDwgR12FileWriter& writer, QxDbBlockTableRecord* block)
{
  if (block->isLayout() || block->objectId() == writer.database()->getModelSpaceId() ||
      block->objectId() == writer.database()->getPaperSpaceId())
    return true;
  const QxString name = block->getName();
  for (const char16_t* prefix : {u"*Model_Space", u"*Paper_Space"}) {
    const QxString start(prefix);
    if (name.length() >= start.length() && name.left(start.length()).compareNoCase(start) == 0)
      return true;
  }
  return false;
}

bool writeBlock(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  // The spaces are the entity section; other layouts' blocks have no
  // place in a file of this release.
  if (isSpaceBlock(writer, static_cast<QxDbBlockTableRecord*>(record)))
    return false;
  writeCommonHead(writer, filer, record);
  writer.noteBlockOffset(record->objectId(), filer.tell());
  filer.writeInt32(0x40000000);
  return true;
}

bool writeLinetype(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  QxDbDatabase* db = writer.database();
  if (record->objectId() == db->getLinetypeByLayerId() || record->objectId() == db->getLinetypeByBlockId())
    return false;
  auto* linetype = static_cast<QxDbLinetypeTableRecord*>(record);
  writeCommonHead(writer, filer, record);
  writer.writeFixedString(filer, linetype->comments(), kDescriptionSize, record->objectId());
  filer.writeUInt8('A');
  const int dashes = std::clamp(linetype->numDashes(), 0, kMaxDashes);
  filer.writeUInt8(static_cast<std::uint8_t>(dashes));
  double length = linetype->patternLength();
  if (length == 0.0)
    for (int i = 0; i < dashes; ++i)
      length += std::fabs(linetype->dashLengthAt(i));
  filer.writeDouble(length);
  for (int i = 0; i < dashes; ++i)
    filer.writeDouble(linetype->dashLengthAt(i));
  return true;
}

bool writeLayer(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* layer = static_cast<QxDbLayerTableRecord*>(record);
  QxDbDatabase* db = writer.database();
  writeCommonHead(writer, filer, record);
  const std::int16_t color = layer->colorIndex();
  filer.writeInt16(layer->isOff() ? static_cast<std::int16_t>(-color) : color);
  const QxDbObjectId linetype = layer->linetypeObjectId();
  std::int16_t index = kLinetypeByLayer;
  if (linetype == db->getLinetypeByBlockId()) {
    index = kLinetypeByBlock;
  } else if (!linetype.isNull() && linetype != db->getLinetypeByLayerId()) {
    const int listed = writer.findRecordIndex(kLTYPE, linetype);
    index = static_cast<std::int16_t>(listed >= 0 ? listed : writer.recordIndexOf(kLTYPE, db->getLinetypeContinuousId()));
  }
  filer.writeInt16(index);
  // No room for a further word: the record's last two bytes are its CRC.
  return true;
}

bool writeTextStyle(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* style = static_cast<QxDbTextStyleTableRecord*>(record);
  const bool shapeFile = style->isShapeFile();
  writeCommonHead(writer, filer, record, shapeFile ? 1 : 0);
  filer.writeDouble(style->textSize());
  filer.writeDouble(style->xScale());
  filer.writeDouble(style->obliqueAngle());
  filer.writeUInt8(static_cast<std::uint8_t>((style->isBackward() ? 2 : 0) | (style->isUpsideDown() ? 4 : 0)));
  filer.writeDouble(style->priorSize());
  writer.writeFixedString(filer, style->fileName(), kFontNameSize, record->objectId());
  if (!shapeFile)
    writer.writeFixedString(filer, style->bigFontFileName(), kFontNameSize, record->objectId());
  return true;
}

bool writeView(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* view = static_cast<QxDbViewTableRecord*>(record);
  writeCommonHead(writer, filer, record);
  filer.writeDouble(view->height());
  filer.writePoint2d(view->centerPoint());
  filer.writeDouble(view->width());
  writeVector3(filer, view->viewDirection());
  filer.writeInt16(0);
  filer.writePoint3d(view->target());
  filer.writeDouble(view->lensLength());
  filer.writeDouble(view->twistAngle());
  filer.writeDouble(view->frontClipDistance());
  filer.writeDouble(view->backClipDistance());
  filer.writeInt16(view->renderMode());
  return true;
}

bool writeUcs(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  writeCommonHead(writer, filer, record);
  const QxDbUcsAxes axes = static_cast<QxDbUCSTableRecord*>(record)->axes();
  filer.writePoint3d(axes.origin);
  writeVector3(filer, axes.xAxis);
  writeVector3(filer, axes.yAxis);
  return true;
}

bool writeViewport(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* vport = static_cast<QxDbViewportTableRecord*>(record);
  writeCommonHead(writer, filer, record);
  filer.writePoint2d(vport->lowerLeftCorner());
  filer.writePoint2d(vport->upperRightCorner());
  filer.writePoint3d(vport->target());
  writeVector3(filer, vport->viewDirection());
  filer.writeDouble(vport->twistAngle());
  const double height = vport->height();
  filer.writeDouble(height);
  filer.writePoint2d(vport->centerPoint());
  // A zero width is stored as ratio 0, which reads back as the height.
  const double width = vport->width();
  filer.writeDouble(std::fabs(width) > 1e-300 ? height / width : 0.0);
  filer.writeDouble(vport->lensLength());
  filer.writeDouble(vport->frontClipDistance());
  filer.writeDouble(vport->backClipDistance());
  filer.writeInt16(viewMode(vport));
  filer.writeInt16(static_cast<std::int16_t>(vport->circleSides()));
  filer.writeInt16(vport->fastZoom() ? 1 : 0);
  filer.writeInt16(static_cast<std::int16_t>((vport->isUcsIconVisible() ? 1 : 0) | (vport->isUcsIconAtUcsOrigin() ? 2 : 0)));
  filer.writeInt16(vport->isSnapOn() ? 1 : 0);
  filer.writeInt16(vport->isGridOn() ? 1 : 0);
  filer.writeInt16(vport->isIsoSnapStyle() ? 1 : 0);
  filer.writeInt16(static_cast<std::int16_t>(vport->snapIsoPair()));
  filer.writeDouble(vport->snapAngle());
  filer.writePoint2d(vport->snapBase());
  writeVector2(filer, vport->snapIncrement());
  writeVector2(filer, vport->gridIncrement());
  return true;
}

bool writeRegApp(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  writeCommonHead(writer, filer, record);
  return true;
}

bool writeDimStyle(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  const QxDbDimVars& vars = static_cast<QxDbDimStyleTableRecord*>(record)->dimVars();
  writeCommonHead(writer, filer, record);
  const double reals[] = {vars.m_DIMSCALE, vars.m_DIMASZ, vars.m_DIMEXO,  vars.m_DIMDLI,  vars.m_DIMEXE,
                          vars.m_DIMRND,   vars.m_DIMDLE, vars.m_DIMTP,   vars.m_DIMTM,   vars.m_DIMTXT,
                          vars.m_DIMCEN,   vars.m_DIMTSZ, vars.m_DIMALTF, vars.m_DIMLFAC, vars.m_DIMTVP};
  for (double value : reals)
    filer.writeDouble(value);
  const bool flags[] = {vars.m_DIMTOL, vars.m_DIMLIM, vars.m_DIMTIH, vars.m_DIMTOH, vars.m_DIMSE1, vars.m_DIMSE2};
  for (bool value : flags)
    filer.writeUInt8(value ? 1 : 0);
  filer.writeUInt8(static_cast<std::uint8_t>(vars.m_DIMTAD));
  filer.writeUInt8(static_cast<std::uint8_t>(vars.m_DIMZIN));
  filer.writeUInt8(vars.m_DIMALT ? 1 : 0);
  filer.writeUInt8(static_cast<std::uint8_t>(vars.m_DIMALTD));
  const bool more[] = {vars.m_DIMTOFL, vars.m_DIMSAH, vars.m_DIMTIX, vars.m_DIMSOXD};
  for (bool value : more)
    filer.writeUInt8(value ? 1 : 0);
  writer.writeFixedString(filer, vars.m_DIMPOST, kDimTextSize, record->objectId());
  writer.writeFixedString(filer, vars.m_DIMAPOST, kDimTextSize, record->objectId());
  for (QxDbObjectId block : {vars.m_DIMBLK, vars.m_DIMBLK1, vars.m_DIMBLK2})
    writer.writeFixedString(filer, qxDwgR12RecordName(block), kDimBlockNameSize, record->objectId());
  for (const QxCmColor* color : {&vars.m_DIMCLRD, &vars.m_DIMCLRE, &vars.m_DIMCLRT})
    filer.writeInt16(color->colorIndex());
  filer.writeDouble(vars.m_DIMTFAC);
  filer.writeDouble(vars.m_DIMGAP);
  return true;
}

// The next entry of a VX record is stored as its position in the table,
// which the loader turns back into the link.
std::int16_t vxPosition(QxDbDatabase* db, QxDbObjectId id)
{
  if (id.isNull())
    return 0;
  QxDbObjectPtr object = db->getVXTableId().openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return 0;
  int position = 0;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done() && position <= 0x7fff; it->step(), ++position)
    if (it->getRecordId() == id)
      return static_cast<std::int16_t>(position);
  return 0;
}

bool writeVx(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* vx = static_cast<QxDbVXTableRecord*>(record);
  writeCommonHead(writer, filer, record);
  const QxDbObjectId viewport = vx->viewportId();
  if (viewport.isNull()) {
    filer.writeInt32(-1);
    filer.writeInt16(0);
    return true;
  }
  writer.noteViewportLink(viewport, filer.tell());
  filer.writeInt32(0);
  filer.writeInt16(vxPosition(writer.database(), vx->nextId()));
  return true;
}

} // namespace

QxString qxDwgR12RecordName(QxDbObjectId id)
{
  if (id.isNull())
    return QxString();
  QxDbObjectPtr object = id.openObject();
  auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
  return record ? record->getName() : QxString();
}

bool qxDwgR12WriteTableRecord(QxDwgR12FileWriter& writer, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record,
                              int table)
{
  switch (table) {
  case kBLOCK:
    return writeBlock(writer, filer, record);
  case kLTYPE:
    return writeLinetype(writer, filer, record);
  case kLAYER:
    return writeLayer(writer, filer, record);
  case kSTYLE:
    return writeTextStyle(writer, filer, record);
  case kVIEW:
    return writeView(writer, filer, record);
  case kUCS:
    return writeUcs(writer, filer, record);
  case kVPORT:
    return writeViewport(writer, filer, record);
  case kAPPID:
    return writeRegApp(writer, filer, record);
  case kDIMSTYLE:
    return writeDimStyle(writer, filer, record);
  case kVX:
    return writeVx(writer, filer, record);
  default:
    throw QxError(eInvalidIndex);
  }
}
