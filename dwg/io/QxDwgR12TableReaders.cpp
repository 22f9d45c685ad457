#include "dwg/io/QxDwgR12TableReaders.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/core/QxDbViewParameters.h"
#include "dwg/entities/QxDbViewTableRecord.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <string>

using namespace QxDwgR12;

namespace {

QxGePoint2d readPoint2(QxR12DwgFiler& filer) { return filer.readPoint2d(); }
QxGePoint3d readPoint3(QxR12DwgFiler& filer) { return filer.readPoint3d(); }
QxGeVector3d readVector3(QxR12DwgFiler& filer)
{
  const QxGePoint3d p = filer.readPoint3d();
  return QxGeVector3d(p.x, p.y, p.z);
}

bool hasBarAfterFirst(const QxString& name) { return name.find(u'|') > 0; }

void warn(QxDwgR12FileLoader& loader, const QxString& text)
{
  if (QxDbHostAppServices* host = loader.database()->appServices())
    host->warning(text.c_str());
}

void readBlock(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord*)
{
  const std::uint32_t offset = static_cast<std::uint32_t>(filer.readInt32()) & kSectionSizeMask;
  loader.addBlockOffset(offset);
}

void readLinetype(QxDwgR12FileLoader&, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* linetype = static_cast<QxDbLinetypeTableRecord*>(record);
  linetype->setComments(filer.readFixedText(kDescriptionSize));
  filer.readUInt8(); // alignment: always "A"
  const int dashes = std::min<int>(filer.readUInt8(), kMaxDashes);
  const double stored = filer.readDouble();
  linetype->setNumDashes(dashes);
  double sum = 0.0;
  for (int i = 0; i < dashes; ++i) {
    const double dash = filer.readDouble();
    linetype->setDashLengthAt(i, dash);
    sum += std::fabs(dash);
  }
  linetype->setPatternLength(dashes ? sum : stored);
}

void readLayer(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record, int index)
{
  auto* layer = static_cast<QxDbLayerTableRecord*>(record);
  const QxDwgR12TableList& list = loader.tableList(kLAYER);
  const std::uint8_t flags = list.flags[static_cast<std::size_t>(index)];
  std::int16_t color = filer.readInt16();
  if (color < 0) {
    layer->setIsOff(true);
    color = static_cast<std::int16_t>(-color);
  }
  if (flags & kRecordUnreferenced) {
    color = 7;
  } else if (color < 1 || color > 255) {
    warn(loader, QxString(u"Color index ") + QxString(std::to_string(color).c_str()) + u" Not 1..255 - Set to 7");
    color = 7;
  }
  layer->setColorIndex(color);
  const std::int16_t linetype = filer.readInt16();
  if (loader.dwgVersion() >= 14)
    filer.readInt16();
  QxDbDatabase* db = loader.database();
  if (!db->dbImpl()->header.m_VISRETAIN && hasBarAfterFirst(record->getName()))
    return;
  if (linetype == kLinetypeByBlock) {
    layer->setLinetypeObjectId(db->getLinetypeByBlockId());
  } else if (linetype == kLinetypeByLayer) {
    layer->setLinetypeObjectId(db->getLinetypeByLayerId());
  } else if (linetype >= 0) {
    QxDwgR12TableList& linetypes = loader.tableList(kLTYPE);
    if (static_cast<std::size_t>(linetype) < linetypes.ids.size()) {
      linetypes.used[static_cast<std::size_t>(linetype)] = 1;
      layer->setLinetypeObjectId(linetypes.ids[static_cast<std::size_t>(linetype)]);
    }
  }
}

void readTextStyle(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record, int index)
{
  auto* style = static_cast<QxDbTextStyleTableRecord*>(record);
  const bool shapeFile = loader.tableList(kSTYLE).flags[static_cast<std::size_t>(index)] & 1;
  style->setTextSize(filer.readDouble());
  style->setXScale(filer.readDouble());
  style->setObliqueAngle(filer.readDouble());
  const std::uint8_t generation = filer.readUInt8();
  style->setBackward((generation & 2) != 0);
  style->setUpsideDown((generation & 4) != 0);
  style->setPriorSize(filer.readDouble());
  style->setFileName(filer.readFixedText(kFontNameSize));
  if (!shapeFile)
    style->setBigFontFileName(filer.readFixedText(kFontNameSize));
}

void readViewMode(QxDbAbstractViewTableRecord* view, std::int16_t mode)
{
  view->setPerspectiveEnabled((mode & 1) != 0);
  view->setFrontClipEnabled((mode & 2) != 0);
  view->setBackClipEnabled((mode & 4) != 0);
  view->setFrontClipAtEye((mode & 16) != 0);
}

void readView(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* view = static_cast<QxDbViewTableRecord*>(record);
  view->setHeight(filer.readDouble());
  view->setCenterPoint(readPoint2(filer));
  view->setWidth(filer.readDouble());
  view->setViewDirection(readVector3(filer));
  if (loader.dwgVersion() < 12)
    return;
  readViewMode(view, filer.readInt16());
  view->setTarget(readPoint3(filer));
  view->setLensLength(filer.readDouble());
  view->setTwistAngle(filer.readDouble());
  view->setFrontClipDistance(filer.readDouble());
  view->setBackClipDistance(filer.readDouble());
  const std::uint16_t render = static_cast<std::uint16_t>(filer.readInt16());
  view->setRenderMode((render & 0xff) >= 7 ? 0 : static_cast<std::uint8_t>(render & 0xff));
}

void readUcs(QxDwgR12FileLoader&, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  QxDbUcsAxes axes;
  axes.origin = readPoint3(filer);
  axes.xAxis = readVector3(filer);
  axes.yAxis = readVector3(filer);
  static_cast<QxDbUCSTableRecord*>(record)->setAxes(axes);
}

void readViewport(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* vport = static_cast<QxDbViewportTableRecord*>(record);
  QxGePoint2d lower = readPoint2(filer);
  QxGePoint2d upper = readPoint2(filer);
  vport->setTarget(readPoint3(filer));
  vport->setViewDirection(readVector3(filer));
  vport->setTwistAngle(filer.readDouble());
  const double height = filer.readDouble();
  vport->setHeight(height);
  vport->setCenterPoint(readPoint2(filer));
  const double ratio = filer.readDouble();
  vport->setWidth(std::fabs(ratio) <= 1e-10 ? height : height / ratio);
  vport->setLensLength(filer.readDouble());
  vport->setFrontClipDistance(filer.readDouble());
  vport->setBackClipDistance(filer.readDouble());
  readViewMode(vport, filer.readInt16());
  vport->setCircleSides(static_cast<std::uint16_t>(filer.readInt16()));
  vport->setFastZoom(filer.readInt16() != 0);
  const std::int16_t icon = filer.readInt16();
  vport->setUcsIconVisible((icon & 1) != 0);
  vport->setUcsIconAtUcsOrigin((icon & 2) != 0);
  vport->setSnapOn(filer.readInt16() != 0);
  vport->setGridOn(filer.readInt16() != 0);
  vport->setIsoSnapStyle(filer.readInt16() != 0);
  vport->setSnapIsoPair(static_cast<std::uint16_t>(filer.readInt16()));
  vport->setSnapAngle(filer.readDouble());
  vport->setSnapBase(readPoint2(filer));
  const QxGePoint2d snap = readPoint2(filer);
  vport->setSnapIncrement(QxGeVector2d(snap.x, snap.y));
  const QxGePoint2d grid = readPoint2(filer);
  vport->setGridIncrement(QxGeVector2d(grid.x, grid.y));
  // Corners outside the unit square, or not increasing, are repaired.
  if (lower.x < 0.0 || lower.y < 0.0 || upper.x > 1.0 || upper.y > 1.0 || lower.x >= upper.x || lower.y >= upper.y) {
    warn(loader, QxString(u"Tilemode Viewport corners Not within (0,0)..(1,1) - Set to (0,0)..(1,1)"));
    lower = QxGePoint2d(0.0, 0.0);
    upper = QxGePoint2d(1.0, 1.0);
  }
  vport->setLowerLeftCorner(lower);
  vport->setUpperRightCorner(upper);
}

void readRegApp(QxDwgR12FileLoader&, QxR12DwgFiler&, QxDbSymbolTableRecord* record)
{
  QxDbSymbolTableRecordImpl* impl = QxDbSymbolTableRecordImpl::of(record);
  impl->setFlags(static_cast<std::uint8_t>(impl->getFlags() & ~(kRecordXrefDependent | kRecordXrefResolved)));
}

void readDimStyle(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  auto* style = static_cast<QxDbDimStyleTableRecord*>(record);
  QxDbDimVars vars = style->dimVars();
  double* reals[] = {&vars.m_DIMSCALE, &vars.m_DIMASZ, &vars.m_DIMEXO, &vars.m_DIMDLI, &vars.m_DIMEXE,
                     &vars.m_DIMRND,   &vars.m_DIMDLE, &vars.m_DIMTP,  &vars.m_DIMTM,  &vars.m_DIMTXT,
                     &vars.m_DIMCEN,   &vars.m_DIMTSZ, &vars.m_DIMALTF, &vars.m_DIMLFAC, &vars.m_DIMTVP};
  for (double* value : reals)
    *value = filer.readDouble();
  bool* flags[] = {&vars.m_DIMTOL, &vars.m_DIMLIM, &vars.m_DIMTIH, &vars.m_DIMTOH, &vars.m_DIMSE1, &vars.m_DIMSE2};
  for (bool* value : flags)
    *value = filer.readUInt8() != 0;
  vars.m_DIMTAD = filer.readUInt8();
  vars.m_DIMZIN = static_cast<std::int8_t>(filer.readUInt8());
  vars.m_DIMALT = filer.readUInt8() != 0;
  vars.m_DIMALTD = filer.readUInt8();
  bool* more[] = {&vars.m_DIMTOFL, &vars.m_DIMSAH, &vars.m_DIMTIX, &vars.m_DIMSOXD};
  for (bool* value : more)
    *value = filer.readUInt8() != 0;
  vars.m_DIMPOST = filer.readFixedText(kDimTextSize);
  vars.m_DIMAPOST = filer.readFixedText(kDimTextSize);
  QxDbObjectId* blocks[] = {&vars.m_DIMBLK, &vars.m_DIMBLK1, &vars.m_DIMBLK2};
  QxDbObjectPtr blockTable = loader.database()->getBlockTableId().openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(blockTable.get());
  for (QxDbObjectId* block : blocks) {
    const QxString name = filer.readFixedText(kDimBlockNameSize);
    *block = name.isEmpty() || !table ? QxDbObjectId() : table->getAt(name);
  }
  QxCmColor* colors[] = {&vars.m_DIMCLRD, &vars.m_DIMCLRE, &vars.m_DIMCLRT};
  for (QxCmColor* color : colors)
    color->setColorIndex(filer.readInt16());
  vars.m_DIMTFAC = filer.readDouble();
  vars.m_DIMGAP = filer.readDouble();
  style->setDimVars(vars);
}

void readVx(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record)
{
  std::int32_t address = filer.readInt32();
  const std::int16_t previous = filer.readInt16();
  if (address != -1) {
    if (address < 0)
      address = static_cast<std::int32_t>((static_cast<std::uint32_t>(address) & 0x7fffffffu) + loader.extraStart());
    if (previous != 0)
      QxDbSymbolTableRecordImpl::of(record)->setNameRaw(QxString(std::to_string(previous).c_str()));
  }
  loader.viewportLinks().push_back({record->objectId(), address == -1 ? -1 : std::int64_t{address}});
}

} // namespace

void qxDwgR12ReadTableFields(QxDwgR12FileLoader& loader, QxR12DwgFiler& filer, QxDbSymbolTableRecord* record,
                             int table, int index)
{
  switch (table) {
  case kBLOCK:
    readBlock(loader, filer, record);
    break;
  case kLTYPE:
    readLinetype(loader, filer, record);
    break;
  case kLAYER:
    readLayer(loader, filer, record, index);
    break;
  case kSTYLE:
    readTextStyle(loader, filer, record, index);
    break;
  case kVIEW:
    readView(loader, filer, record);
    break;
  case kUCS:
    readUcs(loader, filer, record);
    break;
  case kVPORT:
    readViewport(loader, filer, record);
    break;
  case kAPPID:
    readRegApp(loader, filer, record);
    break;
  case kDIMSTYLE:
    readDimStyle(loader, filer, record);
    break;
  case kVX:
    readVx(loader, filer, record);
    break;
  default:
    throw QxError(eInvalidIndex);
  }
}

void qxDwgR12CompleteActiveViewport(QxDwgR12FileLoader& loader)
{
  QxDbDatabase* db = loader.database();
  QxDbObjectPtr tableObject = db->getViewportTableId().openObject(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
  if (!table)
    throw QxError_NotThatKindOfClass(tableObject ? tableObject->classDescriptor() : nullptr, QxDbSymbolTable::desc());
  if (!table->getAt(QxString(u"*Active")).isNull())
    return;
  const QxDwgR12HeaderValues& v = loader.headerValues();
  QxDbViewportTableRecordPtr vport = QxDbViewportTableRecord::createObject();
  vport->setName(QxString(u"*Active"));
  table->add(vport.get());
  vport->setCenterPoint(v.viewCenter);
  vport->setHeight(v.viewHeight);
  vport->setSnapOn(v.snapOn != 0);
  if (v.snapUnit.x > 1e-13 && v.snapUnit.y > 1e-13)
    vport->setSnapIncrement(QxGeVector2d(v.snapUnit.x, v.snapUnit.y));
  vport->setSnapBase(v.snapBase);
  vport->setSnapAngle(v.snapAngle);
  vport->setIsoSnapStyle(v.snapStyle != 0);
  vport->setSnapIsoPair(static_cast<std::uint16_t>(v.snapIsoPair));
  vport->setGridOn(v.gridOn != 0);
  vport->setGridIncrement(QxGeVector2d(v.gridUnit.x, v.gridUnit.y));
  const QxGeVector3d direction(v.viewDirection.x, v.viewDirection.y, v.viewDirection.z);
  if (direction.length() > 1e-12)
    vport->setViewDirection(direction);
  vport->setFastZoom(v.fastZoom != 0);
  vport->setTarget(v.target);
  if (v.lensLength > 0.0)
    vport->setLensLength(v.lensLength);
  vport->setFrontClipDistance(v.frontClip);
  vport->setBackClipDistance(v.backClip);
  vport->setTwistAngle(v.twist);
  vport->setPerspectiveEnabled((v.viewMode & 1) != 0);
  vport->setFrontClipEnabled((v.viewMode & 2) != 0);
}

QxDbObjectId qxDwgR12TableId(QxDbDatabase* db, int table)
{
  switch (table) {
#define QX_DWG_R12_TABLE(Number, Name, TableIdName, ClassNumber, ClassName, RecordSize, CrcMask, Offset, FirstVersion, Sentinel) \
  case Number:                                                                                                               \
    return db->get##TableIdName##Id();
#include "dwg/io/QxDwgR12Tables.def"
#undef QX_DWG_R12_TABLE
  default:
    return QxDbObjectId();
  }
}
