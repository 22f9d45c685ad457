#include "dwg/io/QxDwgR12FileWriter.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR12EntityWriters.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "dwg/io/QxDwgR12TableReaders.h"
#include "dwg/io/QxDwgR12TableWriters.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"

#include <algorithm>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR12FileWriter, QxDwgFileController,
                          [] { return QxRxObjectPtr(QxDwgR12FileWriter::createObject()); })

using namespace QxDwgR12;

namespace {

constexpr int kReleaseCode = 205;
constexpr std::uint32_t kBlockSizeFlag = 0x40000000u;
constexpr int kTableBufferSize = 2048;
constexpr std::uint32_t kEntityBodySize = 1024;
constexpr std::uint32_t kCommonPartSize = 256;
constexpr std::uint32_t kIoPage = 4096;
constexpr int kMostRecords = 0xffff;

template <class T> QxSmartPtr<T> openAs(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
{
  QxDbObjectPtr object = id.openObject(mode);
  return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
}

void putZeros(QxStreamBuf* out, std::uint64_t count)
{
  static const std::uint8_t zeros[kIoPage] = {};
  while (count > 0) {
    const std::uint32_t step = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, kIoPage));
    out->putBytes(zeros, step);
    count -= step;
  }
}

// Header values by form: the inverse of the loader's forms, written at
// their offsets through a filer over the header bytes.
struct HeaderPut {
  QxDwgR12FileWriter& writer;
  QxR12DwgFiler& filer;

  QxR12DwgFiler& at(int offset)
  {
    filer.stream()->seek(offset, SeekFromStart);
    return filer;
  }
  void Real(int offset, double value) { at(offset).writeDouble(value); }
  void Short(int offset, std::int64_t value) { at(offset).writeInt16(static_cast<std::int16_t>(value)); }
  void Bool16(int offset, bool value) { Short(offset, value ? 1 : 0); }
  void Bool8(int offset, bool value) { at(offset).writeUInt8(value ? 1 : 0); }
  void Byte(int offset, std::int64_t value) { at(offset).writeUInt8(static_cast<std::uint8_t>(value)); }
  void Point2d(int offset, const QxGePoint2d& value) { at(offset).writePoint2d(value); }
  void Point3d(int offset, const QxGePoint3d& value) { at(offset).writePoint3d(value); }
  void Color(int offset, const QxCmColor& value) { Short(offset, value.colorIndex()); }
  void Date(int offset, const QxTimeStamp& value)
  {
    at(offset).writeInt32(static_cast<std::int32_t>(value.julianDay()));
    filer.writeInt32(static_cast<std::int32_t>(value.msecsPastMidnight()));
  }
  void Handle(int offset, std::uint64_t value) { at(offset).writeInt64(static_cast<std::int64_t>(value)); }
  void Text(int offset, const QxString& value, int size) { writer.writeFixedString(at(offset), value, size); }
  void Text15(int offset, const QxString& value) { Text(offset, value, 15); }
  void Text16(int offset, const QxString& value) { Text(offset, value, 16); }
  void Text31(int offset, const QxString& value) { Text(offset, value, 31); }
  void Text32(int offset, const QxString& value) { Text(offset, value, 32); }
  void Text45(int offset, const QxString& value) { Text(offset, value, 45); }
};

} // namespace

QxDwgR12FileWriter::QxDwgR12FileWriter() = default;
QxDwgR12FileWriter::~QxDwgR12FileWriter() = default;

QxSmartPtr<QxDwgR12FileWriter> QxDwgR12FileWriter::createObject()
{
  return QxRxObjectImpl<QxDwgR12FileWriter>::createObject();
}

QxDwgR12TableList& QxDwgR12FileWriter::tableList(int table)
{
  if (table < 1 || table > kTableCount)
    throw QxError(eInvalidIndex);
  return tables_[table];
}

int QxDwgR12FileWriter::recordIndexOf(int table, QxDbObjectId id) const
{
  const int index = id.isNull() ? -1 : findRecordIndex(table, id);
  if (index < 0)
    throw QxError(eInvalidIndex);
  return index;
}

int QxDwgR12FileWriter::findRecordIndex(int table, QxDbObjectId id) const
{
  if (table < 1 || table > kTableCount)
    throw QxError(eInvalidIndex);
  const auto found = recordIndices_[table].find(id);
  return found == recordIndices_[table].end() ? -1 : found->second;
}

void QxDwgR12FileWriter::writeFixedString(QxR12DwgFiler& filer, const QxString& text, int size, QxDbObjectId owner)
{
  if (filer.writeFixedText(text, size))
    return;
  if (QxDbHostAppServices* host = database() ? database()->appServices() : nullptr) {
    if (owner.isNull())
      host->warning(eStringTooLong);
    else
      host->warnAboutObject(nullptr, eStringTooLong, owner);
  }
}

void QxDwgR12FileWriter::setCrcSeed(std::uint16_t value)
{
  if (out_)
    out_->setCrc(value);
}

// ---- the whole file --------------------------------------------------------

void QxDwgR12FileWriter::writeFile(QxStreamBuf* output, QxDbDatabase* db)
{
  if (!output || !db)
    throw QxError(eInvalidInput);
  setFileVersion(kLastVersion);
  attachDatabase(db);
  out_ = QxStreamWithCrc16::create(output);
  setStream(out_.get());
  for (QxDwgR12TableList& list : tables_)
    list = QxDwgR12TableList();
  for (auto& indices : recordIndices_)
    indices.clear();
  blockLinks_.clear();
  viewportLinks_.clear();
  sequenceOpen = false;
  viewportCounter = 1;
  activeViewport = 0;
  startProgress(db, QxString());
  try {
    tableBuffer_ = QxMemoryStream::create(kTableBufferSize);
    {
      QxR12DwgFiler filer(tableBuffer_.get(), this);
      writeTableRecords(filer);
    }
    out_->seek(0, SeekFromStart);
    out_->setCrc(0);
    putZeros(out_.get(), kHeaderSize);
    writeEntitySection();
    tablesStart_ = out_->tell();
    // Where writeTables puts each table: after its sentinel and the
    // tables before it.
    std::uint64_t address = tablesStart_;
    for (int table = 1; table <= kTableCount; ++table) {
      address += kTableSentinelSize;
      tables_[table].address = static_cast<std::uint32_t>(address);
      address += static_cast<std::uint64_t>(tables_[table].recordSize) * tables_[table].count;
    }
    putZeros(out_.get(), address - tablesStart_);
    writeBlockSection();
    writeSecondHeader();
    out_->seek(static_cast<std::int64_t>(tablesStart_), SeekFromStart);
    writeTables();
    out_->seek(0, SeekFromStart);
    writeHeader();
  } catch (...) {
    endProgress();
    throw;
  }
  endProgress();
}

// ---- tables ----------------------------------------------------------------

void QxDwgR12FileWriter::writeTableRecords(QxR12DwgFiler& filer)
{
  QxDbDatabase* db = database();
  for (int table = 1; table <= kTableCount; ++table) {
    const TableInfo* info = tableInfo(table);
    QxDwgR12TableList& list = tables_[table];
    list.recordSize = info->recordSize;
    QxSmartPtr<QxDbSymbolTable> symbolTable = openAs<QxDbSymbolTable>(qxDwgR12TableId(db, table));
    if (!symbolTable)
      continue;
    for (QxDbSymbolTableIteratorPtr it = symbolTable->newIterator(); !it->done(); it->step()) {
      QxSmartPtr<QxDbSymbolTableRecord> record = openAs<QxDbSymbolTableRecord>(it->getRecordId());
      if (!record)
        continue;
      const std::uint64_t start = filer.tell();
      if (!qxDwgR12WriteTableRecord(*this, filer, record.get(), table))
        continue;
      const std::uint64_t end = start + static_cast<std::uint64_t>(info->recordSize);
      // The last two bytes of a record's place take its CRC.
      if (filer.tell() > end - 2)
        throw QxError(eInvalidInput);
      while (filer.tell() < end)
        filer.writeUInt8(0);
      recordIndices_[table].emplace(record->objectId(), static_cast<int>(list.ids.size()));
      list.ids.push_back(record->objectId());
      list.names.push_back(record->getName());
      list.used.push_back(0);
      // No index could reach the records beyond.
      if (list.ids.size() > static_cast<std::size_t>(kMostRecords))
        throw QxError(eInvalidIndex);
    }
    list.count = static_cast<std::uint32_t>(list.ids.size());
  }
}

void QxDwgR12FileWriter::writeTables()
{
  const std::uint64_t bufferSize = tableBuffer_->length();
  std::uint64_t next = 0;
  for (int table = 1; table <= kTableCount; ++table) {
    const TableInfo* info = tableInfo(table);
    const QxDwgR12TableList& list = tables_[table];
    out_->putBytes(info->sentinel, kTableSentinelSize);
    const std::uint64_t size = static_cast<std::uint64_t>(info->recordSize);
    for (std::size_t i = 0; i < list.ids.size(); ++i, next += size) {
      if (next + size > bufferSize)
        throw QxError(eInvalidInput);
      setCrcSeed(0);
      tableBuffer_->copyDataTo(out_.get(), next, next + size - 2);
      qxWriteInt16(out_.get(), static_cast<std::int16_t>(out_->crc() ^ info->crcMask));
    }
  }
}

void QxDwgR12FileWriter::patchTableBuffer(std::uint64_t position, std::uint32_t value)
{
  const std::uint64_t back = tableBuffer_->tell();
  tableBuffer_->seek(static_cast<std::int64_t>(position), SeekFromStart);
  qxWriteInt32(tableBuffer_.get(), static_cast<std::int32_t>(value));
  tableBuffer_->seek(static_cast<std::int64_t>(back), SeekFromStart);
}

void QxDwgR12FileWriter::linkViewport(QxDbObjectId viewport, std::uint32_t address)
{
  for (const QxDwgR12WriterLink& link : viewportLinks_)
    if (link.id == viewport)
      patchTableBuffer(link.position, address);
}

// ---- entities ----------------------------------------------------------------

void QxDwgR12FileWriter::writeEntitySection()
{
  QxDbDatabase* db = database();
  out_->putBytes(kEntitiesStartSentinel, sizeof kEntitiesStartSentinel);
  entitiesStart_ = static_cast<std::uint32_t>(out_->tell());
  if (QxSmartPtr<QxDbBlockTableRecord> model = openAs<QxDbBlockTableRecord>(db->getModelSpaceId()))
    writeSpaceEntities(model.get(), false);
  if (QxSmartPtr<QxDbBlockTableRecord> paper = openAs<QxDbBlockTableRecord>(db->getPaperSpaceId()))
    writeSpaceEntities(paper.get(), true);
  entitiesEnd_ = static_cast<std::uint32_t>(out_->tell());
  out_->putBytes(kEntitiesEndSentinel, sizeof kEntitiesEndSentinel);
}

void QxDwgR12FileWriter::writeBlockSection()
{
  blocksStart_ = static_cast<std::uint32_t>(out_->tell());
  for (const QxDwgR12WriterLink& link : blockLinks_) {
    QxSmartPtr<QxDbBlockTableRecord> block = openAs<QxDbBlockTableRecord>(link.id);
    if (!block)
      continue;
    patchTableBuffer(link.position, (static_cast<std::uint32_t>(out_->tell()) - blocksStart_) | kBlockSizeFlag);
    if (QxSmartPtr<QxDbBlockBegin> begin = block->openBlockBegin(QxDb::kForRead))
      writeEntity(begin.get());
    if (!block->isFromXref() && !block->isFromOverlayReference() && block->database() == database())
      writeSpaceEntities(block.get(), false);
    if (QxSmartPtr<QxDbBlockEnd> end = block->openBlockEnd(QxDb::kForRead))
      writeEntity(end.get());
  }
  blocksSize_ = static_cast<std::uint32_t>(out_->tell()) - blocksStart_;
}

void QxDwgR12FileWriter::writeSpaceEntities(QxDbBlockTableRecord* owner, bool paperSpace)
{
  inPaperSpace_ = paperSpace;
  for (const QxDbObjectId& id : owner->entityIds()) {
    QxSmartPtr<QxDbEntity> entity = openAs<QxDbEntity>(id);
    if (!entity || !writeEntity(entity.get()))
      continue;
    if (dynamic_cast<QxDbBlockReference*>(entity.get()))
      writeSubEntities(entity.get());
  }
  inPaperSpace_ = false;
}

void QxDwgR12FileWriter::writeSubEntities(QxDbEntity* owner)
{
  auto* reference = dynamic_cast<QxDbBlockReference*>(owner);
  if (!reference)
    return;
  bool hasMembers = false;
  if (QxSmartPtr<QxDbObjectIterator> it = reference->attributeIterator()) {
    for (; !it->done(); it->step()) {
      hasMembers = true;
      if (QxSmartPtr<QxDbEntity> member = it->entity())
        writeEntity(member.get());
    }
  }
  if (QxSmartPtr<QxDbSequenceEnd> end = reference->openSequenceEnd(QxDb::kForRead))
    writeEntity(end.get());
  else if (hasMembers)
    throw QxError(eIncompleteComplexObject);
}

bool QxDwgR12FileWriter::writeEntity(QxDbEntity* entity)
{
  meterProgress();
  const QxDwgR12EntityWriter* kindWriter = qxDwgR12WriterFor(entity);
  if (!kindWriter)
    return false;
  const int kind = kindWriter->kind;
  entity_ = QxDwgR12EntityHeader();
  entity_.kind = kind;
  entity_.inPaperSpace = inPaperSpace_;
  const std::uint64_t address = out_->tell();
  entity_.recordAddress = static_cast<std::uint32_t>(address);

  QxSmartPtr<QxMemoryStream> body = QxMemoryStream::create(kEntityBodySize);
  {
    QxR12DwgFiler filer(body.get(), this);
    kindWriter->writeFields(*this, filer, entity);
  }
  qxDwgR12PrepareHeader(*this, entity);
  QxSmartPtr<QxMemoryStream> common = QxMemoryStream::create(kCommonPartSize);
  {
    QxR12DwgFiler filer(common.get(), this);
    qxDwgR12WriteCommonPart(*this, filer, entity);
  }
  const std::uint64_t commonSize = common->length();
  const std::uint64_t bodySize = body->length();
  const std::uint64_t length = commonSize + bodySize + 6;
  if (length > 0xffff)
    throw QxError(eInvalidInput);
  setCrcSeed(kEntityCrcSeed);
  out_->putByte(static_cast<std::uint8_t>(kind));
  out_->putByte(entity_.flags);
  qxWriteInt16(out_.get(), static_cast<std::int16_t>(length));
  common->copyDataTo(out_.get(), 0, commonSize);
  body->copyDataTo(out_.get(), 0, bodySize);
  qxWriteInt16(out_.get(), static_cast<std::int16_t>(out_->crc()));
  return true;
}

// ---- the two headers -------------------------------------------------------

std::uint64_t QxDwgR12FileWriter::handleSeed() const
{
  QxDbDatabase* db = database();
  return std::max<std::uint64_t>(db->handseed().value(), db->dbImpl()->handseedFloor);
}

void QxDwgR12FileWriter::writeSecondHeader()
{
  out_->putBytes(kSecondHeaderSentinel, sizeof kSecondHeaderSentinel);
  const std::uint64_t start = out_->tell();
  setCrcSeed(0);
  QxR12DwgFiler filer(out_.get(), this);
  filer.writeInt16(16);
  filer.writeInt16(138);
  filer.writeInt32(static_cast<std::int32_t>(entitiesStart_));
  filer.writeInt32(static_cast<std::int32_t>(entitiesEnd_));
  filer.writeInt32(static_cast<std::int32_t>(blocksStart_));
  filer.writeInt32(static_cast<std::int32_t>(start - 32));
  const std::uint64_t seed = handleSeed();
  filer.writeInt16(seed != 0 ? 1 : 0);
  filer.writeInt64(static_cast<std::int64_t>(seed));
  filer.writeInt16(kTableCount);
  for (int table = 1; table <= kTableCount; ++table) {
    int number = 0;
    while (number < 12 && secondHeaderTable(number) != table)
      ++number;
    const QxDwgR12TableList& list = tables_[table];
    filer.writeInt16(static_cast<std::int16_t>(number));
    filer.writeInt16(static_cast<std::int16_t>(list.recordSize));
    filer.writeInt16(static_cast<std::int16_t>(list.count & 0xffff));
    filer.writeInt32(static_cast<std::int32_t>(list.address));
  }
  filer.writeInt32(static_cast<std::int32_t>(start - 16));
  qxWriteInt16(out_.get(), static_cast<std::int16_t>(out_->crc() ^ kSecondHeaderCrcMask));
  out_->putBytes(kSecondHeaderEndSentinel, sizeof kSecondHeaderEndSentinel);
}

void QxDwgR12FileWriter::writeHeader()
{
  QxDbDatabase* db = database();
  const QxDbHeaderVars& header = db->dbImpl()->header;
  QxDbHostAppServices* host = db->appServices();

  // What the loader keeps for the tables: indices, the active viewport,
  // the dimension block names.
  QxDwgR12HeaderValues kept;
  if (QxSmartPtr<QxDbViewportTable> vports = openAs<QxDbViewportTable>(db->getViewportTableId()))
    if (QxSmartPtr<QxDbViewportTableRecord> active = openAs<QxDbViewportTableRecord>(vports->getActiveViewportId())) {
      kept.viewCenter = active->centerPoint();
      kept.viewHeight = active->height();
      kept.snapOn = active->isSnapOn() ? 1 : 0;
      const QxGeVector2d snap = active->snapIncrement();
      kept.snapUnit = QxGePoint2d(snap.x, snap.y);
      kept.snapBase = active->snapBase();
      kept.snapAngle = active->snapAngle();
      kept.snapStyle = active->isIsoSnapStyle() ? 1 : 0;
      kept.snapIsoPair = static_cast<std::int16_t>(active->snapIsoPair());
      kept.gridOn = active->isGridOn() ? 1 : 0;
      const QxGeVector2d grid = active->gridIncrement();
      kept.gridUnit = QxGePoint2d(grid.x, grid.y);
      const QxGeVector3d direction = active->viewDirection();
      kept.viewDirection = QxGePoint3d(direction.x, direction.y, direction.z);
      kept.fastZoom = active->fastZoom() ? 1 : 0;
      kept.target = active->target();
      kept.lensLength = active->lensLength();
      kept.frontClip = active->frontClipDistance();
      kept.backClip = active->backClipDistance();
      kept.twist = active->twistAngle();
      kept.viewMode = static_cast<std::int16_t>((active->frontClipEnabled() ? 2 : 0) | (active->perspectiveEnabled() ? 1 : 0));
    }
  kept.layerIndex = static_cast<std::int16_t>(recordIndexOf(kLAYER, header.m_CLAYER));
  kept.textStyleIndex = static_cast<std::int16_t>(recordIndexOf(kSTYLE, header.m_TEXTSTYLE));
  kept.dimStyleIndex = static_cast<std::int16_t>(recordIndexOf(kDIMSTYLE, header.m_DIMSTYLE));
  kept.ucsIndex = header.m_UCSNAME.isNull() ? std::int16_t{-1} : static_cast<std::int16_t>(recordIndexOf(kUCS, header.m_UCSNAME));
  kept.paperUcsIndex =
      header.m_PUCSNAME.isNull() ? std::int16_t{-1} : static_cast<std::int16_t>(recordIndexOf(kUCS, header.m_PUCSNAME));
  const QxDbObjectId celtype = header.m_CELTYPE;
  if (celtype.isNull() || celtype == db->getLinetypeByLayerId())
    kept.linetypeIndex = kLinetypeByLayer;
  else if (celtype == db->getLinetypeByBlockId())
    kept.linetypeIndex = kLinetypeByBlock;
  else
    kept.linetypeIndex = static_cast<std::int16_t>(recordIndexOf(kLTYPE, celtype));
  const QxString menu = header.m_MENUNAME;
  kept.menu = menu.left(15);
  kept.menuTail = menu.length() > 15 ? menu.mid(15) : QxString();
  kept.dimBlk = qxDwgR12RecordName(header.dimVars.m_DIMBLK);
  kept.dimBlk1 = qxDwgR12RecordName(header.dimVars.m_DIMBLK1);
  kept.dimBlk2 = qxDwgR12RecordName(header.dimVars.m_DIMBLK2);
  kept.codePage = static_cast<std::int16_t>(header.m_DWGCODEPAGE);
  kept.handleSeed = handleSeed();
  kept.handlesFlag = 1;

  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  QxStreamBufPtr memory = QxFlatMemStream::create(bytes.data(), bytes.size());
  QxR12DwgFiler filer(memory.get(), this);
  HeaderPut put{*this, filer};
#define QX_R12_VAR(Offset, Form, Name, When) put.Form(Offset, header.m_##Name);
#define QX_R12_DIMVAR(Offset, Form, Name, When) put.Form(Offset, header.dimVars.m_##Name);
#define QX_R12_KEPT(Offset, Form, Member, When) put.Form(Offset, kept.Member);
#include "dwg/io/QxDwgR12Header.def"
#undef QX_R12_VAR
#undef QX_R12_DIMVAR
#undef QX_R12_KEPT

  // The fixed part: version, release, sections, table descriptors.
  put.at(0);
  filer.writeBytes("AC1009", kVersionSize);
  static const std::uint8_t kAfterVersion[11] = {0, 0, 0, 0, 0, 0, 1, 3, 0, 5, 0};
  filer.writeBytes(kAfterVersion, sizeof kAfterVersion);
  put.Short(kReleaseCodeOffset, kReleaseCode);
  put.Byte(0x13, 0);
  put.at(kEntitiesStartOffset);
  filer.writeInt32(static_cast<std::int32_t>(entitiesStart_));
  filer.writeInt32(static_cast<std::int32_t>(entitiesEnd_));
  filer.writeInt32(static_cast<std::int32_t>(blocksStart_));
  filer.writeInt32(static_cast<std::int32_t>(blocksSize_ | kBlockSizeFlag));
  // An empty extra entity section.
  filer.writeInt32(0);
  filer.writeInt32(static_cast<std::int32_t>(0x80000000u));
  for (int table = 1; table <= kTableCount; ++table) {
    const QxDwgR12TableList& list = tables_[table];
    put.at(tableInfo(table)->descriptorOffset);
    filer.writeInt16(static_cast<std::int16_t>(list.recordSize));
    filer.writeInt32(static_cast<std::int32_t>(list.count & 0xffff));
    filer.writeInt32(static_cast<std::int32_t>(list.address));
  }
  put.Point3d(0x0c8, QxGePoint3d(kept.viewCenter.x, kept.viewCenter.y, 0.0));
  put.Byte(0x14c, 15);
  put.Short(0x4ec, 1);
  put.Short(0x51e, 5);
  put.Short(0x520, 1);
  put.Short(0x635, activeViewport);
  if (host) {
    put.Short(0x130, host->getDRAGMODE());
    put.Short(0x190, host->getOSMODE());
    put.Short(0x2e3, host->getBLIPMODE());
    put.Short(0x319, host->getCOORDS());
    put.Short(0x3d9, host->getATTREQ());
    put.Short(0x3db, host->getATTDIA());
  }
  const std::uint16_t crc = static_cast<std::uint16_t>(qxCrc16(0, bytes.data(), kHeaderCrcOffset) ^ kHeaderCrcMask);
  put.Short(kHeaderCrcOffset, crc);
  setCrcSeed(0);
  out_->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
