#include "dwg/io/QxDwgR12FileLoader.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR12EntityReaders.h"
#include "dwg/io/QxDwgR12TableReaders.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"

#include <algorithm>

#include <cstring>

QX_DEFINE_RX_MEMBERS(QxDwgR12FileLoader, QxDwgFileController)
QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR12Loader, QxDwgR12FileLoader,
                          [] { return QxRxObjectPtr(QxDwgR12Loader::createObject()); })

using namespace QxDwgR12;

namespace {

// "Loading .dwg file..."
constexpr int kLoadingDwgMessage = 870;

// When a header value is in the file.
enum class Holds { Read, Absent, Zero };

// One value of each form, stored into a variable of the database's type.
struct FormValue {
  double real = 0.0;
  std::int64_t integer = 0;
  QxGePoint3d point;
  QxString text;
  std::uint32_t day = 0;
  std::uint32_t ms = 0;
};

constexpr std::uint32_t kLastMillisecond = 86399999;

// The file header's bytes. The forms and conditions of the header variable
// table are members named after them, so that the table picks them by name.
struct HeaderReader {
  const std::vector<std::uint8_t>& bytes;
  int version;
  int release;
  int codePage = 0;

  Holds holds(bool read) const { return read ? Holds::Read : Holds::Absent; }
  Holds Always() const { return Holds::Read; }
  Holds V10() const { return holds(version >= 10); }
  Holds V10OrRelease105() const { return holds(version >= 10 || release > 104); }
  Holds V11() const { return holds(version >= 11); }
  Holds V11Release81() const { return holds(version >= 11 && release >= 81); }
  Holds V12() const { return holds(version >= 12); }
  Holds V14() const { return holds(version >= 14); }
  Holds V14Release205() const { return holds(version >= 14 && release > 204); }
  Holds V16OrZero() const { return version >= 16 ? Holds::Read : Holds::Zero; }

  const std::uint8_t* at(int offset, int size) const
  {
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > bytes.size())
      throw QxError(eEndOfFile);
    return bytes.data() + offset;
  }
  std::uint64_t little(int offset, int size) const { return qxDwgLoadLittle(at(offset, size), size); }
  double real(int offset) const { return qxDwgSanitizedDouble(little(offset, 8)); }
  std::int16_t shortValue(int offset) const { return static_cast<std::int16_t>(little(offset, 2)); }
  QxString text(int offset, int size) const
  {
    const char* p = reinterpret_cast<const char*>(at(offset, size));
    int length = 0;
    while (length < size && p[length] != '\0')
      ++length;
    return qxDwgR12DecodeText(p, length, codePage);
  }

  FormValue Real(int offset) const
  {
    FormValue v;
    v.real = real(offset);
    return v;
  }
  FormValue Short(int offset) const
  {
    FormValue v;
    v.integer = shortValue(offset);
    return v;
  }
  FormValue Bool16(int offset) const { return Short(offset); }
  FormValue Color(int offset) const { return Short(offset); }
  FormValue Byte(int offset) const
  {
    FormValue v;
    v.integer = static_cast<std::int64_t>(little(offset, 1));
    return v;
  }
  FormValue Bool8(int offset) const { return Byte(offset); }
  FormValue Point2d(int offset) const
  {
    FormValue v;
    v.point = QxGePoint3d(real(offset), real(offset + 8), 0.0);
    return v;
  }
  FormValue Point3d(int offset) const
  {
    FormValue v;
    v.point = QxGePoint3d(real(offset), real(offset + 8), real(offset + 16));
    return v;
  }
  FormValue Date(int offset) const
  {
    FormValue v;
    v.day = static_cast<std::uint32_t>(little(offset, 4));
    v.ms = std::min(static_cast<std::uint32_t>(little(offset + 4, 4)), kLastMillisecond);
    return v;
  }
  FormValue Handle(int offset) const
  {
    FormValue v;
    v.integer = static_cast<std::int64_t>(little(offset, 8));
    return v;
  }
  FormValue Text(int offset, int size) const
  {
    FormValue v;
    v.text = text(offset, size);
    return v;
  }
  FormValue Text15(int offset) const { return Text(offset, 15); }
  FormValue Text16(int offset) const { return Text(offset, 16); }
  FormValue Text31(int offset) const { return Text(offset, 31); }
  FormValue Text32(int offset) const { return Text(offset, 32); }
  FormValue Text45(int offset) const { return Text(offset, 45); }
};

void store(double& target, const FormValue& v) { target = v.real; }
void store(bool& target, const FormValue& v) { target = v.integer != 0; }
void store(std::int8_t& target, const FormValue& v) { target = static_cast<std::int8_t>(v.integer); }
void store(std::int16_t& target, const FormValue& v) { target = static_cast<std::int16_t>(v.integer); }
void store(std::uint64_t& target, const FormValue& v) { target = static_cast<std::uint64_t>(v.integer); }
void store(QxGePoint2d& target, const FormValue& v) { target = QxGePoint2d(v.point.x, v.point.y); }
void store(QxGePoint3d& target, const FormValue& v) { target = v.point; }
void store(QxString& target, const FormValue& v) { target = v.text; }
void store(QxCmColor& target, const FormValue& v) { target.setColorIndex(static_cast<std::int16_t>(v.integer)); }
void store(QxTimeStamp& target, const FormValue& v) { target.setJulian(v.day, v.ms); }

using Form = FormValue (HeaderReader::*)(int) const;
using Condition = Holds (HeaderReader::*)() const;

template <class T> void readHeaderValue(const HeaderReader& r, T& target, Form form, int offset, Condition when)
{
  switch ((r.*when)()) {
  case Holds::Read:
    store(target, (r.*form)(offset));
    break;
  case Holds::Zero:
    store(target, FormValue());
    break;
  case Holds::Absent:
    break;
  }
}

template <class T> QxSmartPtr<T> openForWrite(QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
  return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
}

QxSmartPtr<QxDbSymbolTable> openTable(QxDbDatabase* db, int table, QxDb::OpenMode mode)
{
  QxDbObjectPtr object = qxDwgR12TableId(db, table).openObject(mode);
  auto* symbolTable = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!symbolTable)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbSymbolTable::desc());
  return QxSmartPtr<QxDbSymbolTable>(symbolTable);
}

QxString decimal(const char16_t* prefix, int value)
{
  return QxString(prefix) + QxString(std::to_string(value).c_str());
}

} // namespace

// ---- construction ----------------------------------------------------------

QxDwgR12FileLoader::QxDwgR12FileLoader() = default;
QxDwgR12FileLoader::~QxDwgR12FileLoader() = default;

QxStreamWithCrc16* QxDwgR12FileLoader::crcStream() const { return dynamic_cast<QxStreamWithCrc16*>(stream()); }

void QxDwgR12FileLoader::useCrcStream()
{
  QxStreamBuf* in = stream();
  if (in && !crcStream()) {
    QxSmartPtr<QxStreamWithCrc16> wrapped = QxStreamWithCrc16::create(in);
    setStream(wrapped.get());
  }
}

QxDwgR12TableList& QxDwgR12FileLoader::tableList(int table)
{
  if (table < 1 || table > kTableCount)
    throw QxError(eInvalidIndex);
  return tables_[table];
}

// ---- the two halves of loading ------------------------------------------

void QxDwgR12FileLoader::startDbLoading(QxDbDatabase* database)
{
  QxStreamBuf* in = stream();
  if (!in || !database)
    throw QxError(eInvalidInput);
  in->seek(0, SeekFromStart);
  if (QxStreamWithCrc16* crc = crcStream())
    crc->setCrc(0);
  char name[kVersionSize + 1] = {};
  if (in->length() < static_cast<std::uint64_t>(kVersionSize))
    throw QxError(eBadDwgFile);
  in->getBytes(name, kVersionSize);
  if (name[0] != 'A' || name[1] != 'C')
    throw QxError(eBadDwgFile);
  const int version = qxDwgVersionFromName(name);
  if (version >= 0 && version < kFirstVersion)
    throw QxError(eUnsupportedEarlyDwgVersion);
  if (version < kFirstVersion || version > kLastVersion)
    throw QxError(eBadDwgFile);
  setFileVersion(version);
  QxDbFilerController::startDbLoading(database);
  QxDbDatabaseImpl* impl = database->dbImpl();
  impl->fileVersion = version;
  impl->fileMaintenanceVersion = 0;
  impl->sourceFileKind = 0;
}

void QxDwgR12FileLoader::endDbLoading()
{
  QxDbDatabase* db = database();
  if (!db)
    return;
  QxDbDatabaseImpl* impl = db->dbImpl();
  const bool wasLoading = impl->isLoading;
  impl->isLoading = true;
  QxDbHostAppServices* host = db->appServices();
  startProgress(db, host ? host->composeMessage(kLoadingDwgMessage) : QxString());
  setProgressLimit(100);
  try {
    readR12Drawing();
  } catch (...) {
    endProgress();
    impl->isLoading = wasLoading;
    throw;
  }
  endProgress();
  impl->isLoading = wasLoading;
}

void QxDwgR12FileLoader::readR12Drawing()
{
  QxDbDatabase* db = database();
  QxDbDatabaseImpl* impl = db->dbImpl();
  readHeader();
  progressStep_ = (extraSize_ + blocksSize_ + (entitiesEnd_ - entitiesStart_)) / 100u + 1u;
  countdown_ = progressStep_;

  // The default contents come after the header; what the header said of
  // the code page and the dates stays.
  const std::int32_t codePage = impl->header.m_DWGCODEPAGE;
  const QxTimeStamp created = impl->header.m_TDUCREATE;
  const QxTimeStamp updated = impl->header.m_TDUUPDATE;
  const QxTimeStamp inDrawing = impl->header.m_TDINDWG;
  const QxTimeStamp userTimer = impl->header.m_TDUSRTIMER;
  if (db->getBlockTableId().isNull())
    db->initialize(0);
  impl->header.m_DWGCODEPAGE = codePage;
  impl->header.m_TDUCREATE = created;
  impl->header.m_TDUUPDATE = updated;
  impl->header.m_TDINDWG = inDrawing;
  impl->header.m_TDUSRTIMER = userTimer;

  static const int kReadOrder[kTableCount] = {kBLOCK, kLTYPE, kLAYER, kVPORT, kUCS, kAPPID, kVIEW, kSTYLE, kDIMSTYLE, kVX};
  for (int table : kReadOrder)
    readTable(table);
  completeTables();
  readBlocks();
  readEntityList();
  for (int table = 1; table <= kTableCount; ++table)
    purgeTableRecords(table);
  if (!skippedKinds_.empty()) {
    if (QxDbHostAppServices* host = db->appServices())
      host->warning((QxString(u"Entities left out (class not available): ") +
                     QxString(std::to_string(skippedKinds_.size()).c_str()))
                        .c_str());
  }
}

// ---- file header -----------------------------------------------------------

void QxDwgR12FileLoader::readHeader()
{
  QxStreamBuf* in = stream();
  QxDbDatabaseImpl* impl = database()->dbImpl();
  const std::int32_t codePage = impl->header.m_DWGCODEPAGE;
  impl->header.setDefaults(0);
  impl->header.m_DWGCODEPAGE = codePage;

  const int version = dwgVersion();
  const std::uint64_t length = in->length();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHeaderSize)));
  in->seek(0, SeekFromStart);
  if (!bytes.empty())
    in->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));

  HeaderReader fixed{bytes, version, 0};
  releaseCode_ = fixed.shortValue(kReleaseCodeOffset);
  if ((version == 12 || version == 13) && releaseCode_ < 160)
    releaseCode_ = 160;
  entitiesStart_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset, 4));
  entitiesEnd_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset + 4, 4));
  blocksStart_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset + 8, 4));
  blocksSize_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset + 12, 4)) & kSectionSizeMask;
  extraStart_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset + 16, 4));
  extraSize_ = static_cast<std::uint32_t>(fixed.little(kEntitiesStartOffset + 20, 4)) & kSectionSizeMask;
  if (extraStart_ == 0)
    extraStart_ = blocksStart_ + blocksSize_;
  for (QxDwgR12TableList& list : tables_)
    list = QxDwgR12TableList();
  for (int table = 1; table <= kTableCount; ++table) {
    const TableInfo* info = tableInfo(table);
    if (version < info->firstVersion || (table == kAPPID && releaseCode_ <= 159))
      continue;
    QxDwgR12TableList& list = tables_[table];
    list.recordSize = fixed.shortValue(info->descriptorOffset);
    list.count = static_cast<std::uint32_t>(fixed.little(info->descriptorOffset + 2, 4));
    if (version <= 10)
      list.count &= 0xffff;
    list.address = static_cast<std::uint32_t>(fixed.little(info->descriptorOffset + 6, 4));
  }
  readHeaderVariables(bytes);

  if (version >= 14) {
    const std::uint16_t stored = static_cast<std::uint16_t>(fixed.little(kHeaderCrcOffset, 2));
    in->seek(kHeaderSize, SeekFromStart);
    if (crcStream() && (version > 16 || releaseCode_ == 205)) {
      const std::uint16_t computed = qxCrc16(0, bytes.data(), kHeaderCrcOffset) ^ kHeaderCrcMask;
      crcStream()->setCrc(static_cast<std::uint16_t>(computed ^ stored));
      checkCrc(u"Header");
    }
  }
}

void QxDwgR12FileLoader::readHeaderVariables(const std::vector<std::uint8_t>& bytes)
{
  QxDbDatabaseImpl* impl = database()->dbImpl();
  QxDbHeaderVars& header = impl->header;
  const HeaderReader r{bytes, dwgVersion(), releaseCode_, header.m_DWGCODEPAGE};
  kept_ = QxDwgR12HeaderValues();
#define QX_R12_VAR(Offset, Form, Name, When) \
  readHeaderValue(r, header.m_##Name, &HeaderReader::Form, Offset, &HeaderReader::When);
#define QX_R12_DIMVAR(Offset, Form, Name, When) \
  readHeaderValue(r, header.dimVars.m_##Name, &HeaderReader::Form, Offset, &HeaderReader::When);
#define QX_R12_KEPT(Offset, Form, Member, When) \
  readHeaderValue(r, kept_.Member, &HeaderReader::Form, Offset, &HeaderReader::When);
#include "dwg/io/QxDwgR12Header.def"
#undef QX_R12_VAR
#undef QX_R12_DIMVAR
#undef QX_R12_KEPT
  if (header.m_TREEDEPTH == 0)
    header.m_TREEDEPTH = 3020;
  if (kept_.codePage >= 1 && kept_.codePage <= 45)
    header.m_DWGCODEPAGE = kept_.codePage;
  QxString menu = kept_.menu + kept_.menuTail;
  if (!menu.isEmpty())
    header.m_MENUNAME = menu;
}

// ---- tables ----------------------------------------------------------------

void QxDwgR12FileLoader::readTable(int table)
{
  QxDwgR12TableList& list = tableList(table);
  if (list.count == 0)
    return;
  QxStreamBuf* in = stream();
  if (!seekSection(list.address, u"Table"))
    throw QxError(eEndOfFile);
  // Every record holds at least its flags and name.
  const std::uint64_t step = static_cast<std::uint64_t>(std::max(list.recordSize, 1 + kRecordNameSize));
  const std::uint64_t room = in->length() - std::min<std::uint64_t>(in->length(), list.address);
  std::uint32_t count = list.count;
  if (count > room / step)
    count = tableRunsPastFile(table, static_cast<std::uint32_t>(room / step));
  QxSmartPtr<QxDbSymbolTable> symbolTable = openTable(database(), table, QxDb::kForWrite);
  QxR12DwgFiler filer(in, this);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t position = in->tell();
    readTableRecord(table, filer, symbolTable.get(), static_cast<int>(i));
    const std::uint64_t next = position + static_cast<std::uint64_t>(std::max(list.recordSize, 0));
    if (in->tell() < next)
      in->seek(static_cast<std::int64_t>(next), SeekFromStart);
  }
}

std::uint32_t QxDwgR12FileLoader::tableRunsPastFile(int, std::uint32_t) { throw QxError(eEndOfFile); }

void QxDwgR12FileLoader::alignTableList(int table, std::size_t count)
{
  QxDwgR12TableList& list = tableList(table);
  list.ids.resize(count);
  list.names.resize(count);
  list.flags.resize(count, 0);
  list.used.resize(count, 0);
  if (table == kBLOCK)
    blockOffsets_.resize(count, 0);
}

QxSmartPtr<QxDbSymbolTableRecord> QxDwgR12FileLoader::newTableRecord(int table)
{
  const TableInfo* info = tableInfo(table);
  if (!info)
    throw QxError(eInvalidIndex);
  QxDbObjectPtr made = qxDbCreateBuiltInObject(info->recordClassNumber, QxDbSymbolTableRecord::desc(), info->recordClassName);
  return QxSmartPtr<QxDbSymbolTableRecord>(static_cast<QxDbSymbolTableRecord*>(made.get()));
}

void QxDwgR12FileLoader::readTableRecord(int table, QxR12DwgFiler& filer, QxDbSymbolTable* symbolTable, int index)
{
  QxSmartPtr<QxDbSymbolTableRecord> record = newTableRecord(table);
  readCommonHead(filer, record.get(), table, index);
  nameRecord(symbolTable, record.get(), table, index);
  const QxDbObjectId id = symbolTable->add(record.get());
  QxDwgR12TableList& list = tables_[table];
  list.ids.push_back(id);
  list.names.push_back(record->getName());
  list.used.push_back(0);
  qxDwgR12ReadTableFields(*this, filer, record.get(), table, index);
}

void QxDwgR12FileLoader::readCommonHead(QxR12DwgFiler& filer, QxDbSymbolTableRecord* record, int table, int index)
{
  (void)index;
  const std::uint8_t flags = filer.readUInt8();
  const QxString name = filer.readFixedText(kRecordNameSize);
  std::int16_t xrefIndex = -1;
  if (dwgVersion() >= 14)
    xrefIndex = filer.readInt16();
  QxDwgR12TableList& list = tables_[table];
  list.flags.push_back(flags);
  QxDbSymbolTableRecordImpl* impl = QxDbSymbolTableRecordImpl::of(record);
  impl->setFlags(static_cast<std::uint8_t>(flags & ~(kRecordUnreferenced | kRecordXrefResolved | kRecordXrefDependent)));
  impl->setNameRaw(name);
  const int bar = name.find(u'|');
  if (xrefIndex >= 0 && bar > 0) {
    const QxDwgR12TableList& blocks = tables_[kBLOCK];
    if (static_cast<std::size_t>(xrefIndex) < blocks.ids.size() && !blocks.ids[xrefIndex].isNull())
      impl->setXrefBlockId(blocks.ids[xrefIndex]);
  }
}

void QxDwgR12FileLoader::nameRecord(QxDbSymbolTable* symbolTable, QxDbSymbolTableRecord* record, int table, int index)
{
  QxDbSymbolTableRecordImpl* impl = QxDbSymbolTableRecordImpl::of(record);
  QxString name = impl->name();
  if (table == kVX) {
    impl->setNameRaw(QxString());
    return;
  }
  if (table == kBLOCK) {
    if (name.isEmpty())
      name = QxString(u"*U");
    // Anonymous blocks are numbered by the table.
    if (name.length() > 2 && name.c_str()[0] == u'*')
      name = name.left(2);
    record->setName(name);
    if (name.c_str()[0] == u'*')
      return;
  } else {
    if (name.isEmpty())
      name = decimal(u"$TEMP_REC", index);
    if (table == kVPORT) {
      impl->setNameRaw(name);
      return;
    }
  }
  if (symbolTable->has(name)) {
    const QxString clash = name;
    do {
      name = clash + decimal(u"_", index);
      if (symbolTable->has(name))
        name = name + decimal(u"_", index);
    } while (symbolTable->has(name));
    if (QxAuditInfo* audit = auditInfo()) {
      audit->errorsFound(1);
      audit->errorsFixed(1);
    }
    if (QxDbHostAppServices* host = database()->appServices())
      host->warning((QxString(u"Duplicate record name \"") + clash + u"\" - Repaired").c_str());
  }
  if (table == kBLOCK)
    record->setName(name);
  else
    impl->setNameRaw(name);
}

QxDbObjectId QxDwgR12FileLoader::recordIdByIndex(int table, int index)
{
  QxDwgR12TableList& list = tableList(table);
  if (index < 0)
    throw QxError(eInvalidIndex);
  if (static_cast<std::size_t>(index) < list.ids.size()) {
    list.used[static_cast<std::size_t>(index)] = 1;
    return list.ids[static_cast<std::size_t>(index)];
  }
  if (!list.ids.empty())
    throw QxError(eInvalidIndex);
  // The file holds none: the database's own record at that position.
  QxSmartPtr<QxDbSymbolTable> symbolTable = openTable(database(), table, QxDb::kForRead);
  int position = 0;
  for (QxSmartPtr<QxDbSymbolTableIterator> it = symbolTable->newIterator(); !it->done(); it->step(), ++position)
    if (position == index)
      return it->getRecordId();
  throw QxError(eInvalidIndex);
}

void QxDwgR12FileLoader::completeTables()
{
  QxDbDatabase* db = database();
  QxDbDatabaseImpl* impl = db->dbImpl();
  {
    QxSmartPtr<QxDbSymbolTable> layers = openTable(db, kLAYER, QxDb::kForWrite);
    QxDbObjectId zero = layers->getAt(QxString(u"0"));
    if (zero.isNull()) {
      QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
      record->setName(QxString(u"0"));
      zero = layers->add(record.get());
    }
    impl->header.m_CLAYER = zero;
  }
  {
    QxSmartPtr<QxDbSymbolTable> styles = openTable(db, kSTYLE, QxDb::kForWrite);
    QxDbObjectId standard = styles->getAt(QxString(u"Standard"));
    if (standard.isNull()) {
      QxDbTextStyleTableRecordPtr record = qxDbCreateBuiltIn<QxDbTextStyleTableRecord>(53, "AcDbTextStyleTableRecord");
      record->setName(QxString(u"Standard"));
      standard = styles->add(record.get());
      record->setFileName(QxString(u"txt"));
    }
    impl->header.m_TEXTSTYLE = standard;
    impl->header.dimVars.m_DIMTXSTY = standard;
    impl->idTextStyleStandard = standard;
  }
  db->addRegAppIfMissing(QxString(u"ACAD"));
  {
    QxSmartPtr<QxDbSymbolTable> linetypes = openTable(db, kLTYPE, QxDb::kForWrite);
    if (linetypes->getAt(QxString(u"Continuous")).isNull()) {
      QxDbLinetypeTableRecordPtr record = qxDbCreateBuiltIn<QxDbLinetypeTableRecord>(57, "AcDbLinetypeTableRecord");
      record->setName(QxString(u"Continuous"));
      linetypes->add(record.get());
      record->setComments(QxString(u"Solid line"));
    }
  }
  qxDwgR12CompleteActiveViewport(*this);
  {
    QxSmartPtr<QxDbSymbolTable> styles = openTable(db, kDIMSTYLE, QxDb::kForWrite);
    QxDbObjectId standard = styles->getAt(QxString(u"Standard"));
    const QxDwgR12TableList& list = tables_[kDIMSTYLE];
    for (std::size_t i = 0; standard.isNull() && i < list.ids.size(); ++i)
      if (!(list.flags[i] & kRecordUnreferenced))
        standard = list.ids[i];
    if (standard.isNull()) {
      QxSmartPtr<QxDbDimStyleTableRecord> record = qxDbCreateBuiltIn<QxDbDimStyleTableRecord>(69, "AcDbDimStyleTableRecord");
      record->setName(QxString(u"Standard"));
      standard = styles->add(record.get());
      QxDbDimVars vars = record->dimVars();
      vars.m_DIMTXSTY = impl->header.m_TEXTSTYLE;
      record->setDimVars(vars);
    }
    impl->header.m_DIMSTYLE = standard;
  }
  {
    QxSmartPtr<QxDbSymbolTable> blocks = openTable(db, kBLOCK, QxDb::kForRead);
    const QxString* names[3] = {&kept_.dimBlk, &kept_.dimBlk1, &kept_.dimBlk2};
    QxDbObjectId* targets[3] = {&impl->header.dimVars.m_DIMBLK, &impl->header.dimVars.m_DIMBLK1,
                                &impl->header.dimVars.m_DIMBLK2};
    for (int i = 0; i < 3; ++i)
      *targets[i] = names[i]->isEmpty() ? QxDbObjectId() : blocks->getAt(*names[i]);
  }
  resolveHeaderIndices();
}

void QxDwgR12FileLoader::resolveHeaderIndices()
{
  QxDbHeaderVars& header = database()->dbImpl()->header;
  // An index outside the records read, or a null id, leaves the variable.
  auto resolve = [this](int table, int index, QxDbObjectId& target) {
    QxDwgR12TableList& list = tables_[table];
    if (index < 0 || static_cast<std::size_t>(index) >= list.ids.size())
      return;
    list.used[static_cast<std::size_t>(index)] = 1;
    if (!list.ids[static_cast<std::size_t>(index)].isNull())
      target = list.ids[static_cast<std::size_t>(index)];
  };
  resolve(kLAYER, kept_.layerIndex, header.m_CLAYER);
  resolve(kSTYLE, kept_.textStyleIndex, header.m_TEXTSTYLE);
  resolve(kDIMSTYLE, kept_.dimStyleIndex, header.m_DIMSTYLE);
  resolve(kUCS, kept_.ucsIndex, header.m_UCSNAME);
  resolve(kUCS, kept_.paperUcsIndex, header.m_PUCSNAME);
  const int linetype = kept_.linetypeIndex;
  const bool old = dwgVersion() <= 13;
  if (linetype == kLinetypeByBlock || (old && linetype == 255))
    header.m_CELTYPE = database()->getLinetypeByBlockId();
  else if (linetype == kLinetypeByLayer || (old && linetype == 256))
    header.m_CELTYPE = database()->getLinetypeByLayerId();
  else
    resolve(kLTYPE, linetype, header.m_CELTYPE);
}

void QxDwgR12FileLoader::purgeTableRecords(int table)
{
  const QxDwgR12TableList& list = tables_[table];
  const bool keepXrefRecords = database()->dbImpl()->header.m_VISRETAIN;
  for (std::size_t i = 0; i < list.ids.size(); ++i) {
    const bool unreferenced = (list.flags[i] & kRecordUnreferenced) && !list.used[i];
    const bool xrefRecord = !keepXrefRecords && (list.flags[i] & kRecordXrefDependent);
    if ((!unreferenced && !xrefRecord) || list.ids[i].isNull())
      continue;
    if (QxDbObjectPtr record = list.ids[i].openObject(QxDb::kForWrite))
      record->erase(true);
  }
}

// ---- entity sections -----------------------------------------------------

bool QxDwgR12FileLoader::seekSection(std::int64_t address, const char16_t*)
{
  QxStreamBuf* in = stream();
  if (address < 0 || static_cast<std::uint64_t>(address) > in->length())
    return false;
  in->seek(address, SeekFromStart);
  return true;
}

void QxDwgR12FileLoader::checkCrc(const char16_t*)
{
  QxStreamWithCrc16* crc = crcStream();
  if (crc && crc->crc() != 0)
    throw QxError(eDwgCRCError);
}

void QxDwgR12FileLoader::readBlocks()
{
  const QxDwgR12TableList& list = tables_[kBLOCK];
  for (std::size_t i = 0; i < list.ids.size() && i < blockOffsets_.size(); ++i) {
    if ((list.flags[i] & kRecordUnreferenced) || list.ids[i].isNull())
      continue;
    if (!seekSection(std::int64_t{blocksStart_} + blockOffsets_[i], u"BlockRecord"))
      continue;
    currentBlock_ = list.ids[i];
    readEntities(currentBlock_, currentBlock_, blocksStart_, blocksStart_ + blocksSize_);
  }
  currentBlock_ = QxDbObjectId();
}

void QxDwgR12FileLoader::readEntityList()
{
  QxDbDatabase* db = database();
  if (seekSection(entitiesStart_, u"EntityList"))
    readEntities(db->getPaperSpaceId(), db->getModelSpaceId(), extraStart_, entitiesEnd_);
  for (QxDbObjectId space : {db->getModelSpaceId(), db->getPaperSpaceId()}) {
    if (QxSmartPtr<QxDbBlockTableRecord> block = openForWrite<QxDbBlockTableRecord>(space)) {
      block->openBlockBegin(QxDb::kForRead);
      block->openBlockEnd(QxDb::kForRead);
    }
  }
}

void QxDwgR12FileLoader::appendToOwner(QxDbObjectId owner, QxDbEntity* entity)
{
  QxSmartPtr<QxDbBlockTableRecord> block = openForWrite<QxDbBlockTableRecord>(owner);
  if (!block)
    throw QxError(eNotInDatabase);
  block->addEntity(entity);
}

void QxDwgR12FileLoader::readEntities(QxDbObjectId paperOwner, QxDbObjectId modelOwner, std::uint32_t base,
                                      std::uint32_t end)
{
  QxStreamBuf* in = stream();
  jumpBase_ = base;
  rangeEnd_ = end;
  jumpTargets_.clear();
  inBlock_ = paperOwner == modelOwner;
  while (in->tell() < rangeEnd_ && !in->isEof()) {
    insertHasAttributes = false;
    QxSmartPtr<QxDbEntity> entity;
    if (!readEntity(entity))
      break;
    const int kind = entity_.kind;
    if (entity_.isErased || kind == 12 || kind == 16 || kind == 17 || kind == kJumpKind || kind == 20)
      continue;
    if (kind == 13) {
      if (inBlock_)
        break;
      continue;
    }
    if (!entity)
      continue;
    appendToOwner(entity_.inPaperSpace ? paperOwner : modelOwner, entity.get());
    if ((kind == 14 && insertHasAttributes) || kind == 19) {
      if (!readSubEntities(entity.get()))
        break;
    }
  }
}

bool QxDwgR12FileLoader::readSubEntities(QxDbEntity* owner)
{
  QxStreamBuf* in = stream();
  polylineOwner = owner->objectId();
  bool closed = false;
  while (in->tell() < rangeEnd_ && !in->isEof()) {
    QxSmartPtr<QxDbEntity> entity;
    if (!readEntity(entity))
      break;
    if (entity_.isErased || entity_.kind == kJumpKind)
      continue;
    if (entity_.kind == 17) {
      if (entity)
        qxDwgR12CloseSequence(*this, owner, entity.get());
      closed = true;
      break;
    }
    // Members whose class is not there are left out with the host told.
    if (entity)
      qxDwgR12AppendSubEntity(*this, owner, entity.get());
  }
  polylineOwner = QxDbObjectId();
  return closed;
}

void QxDwgR12FileLoader::handleTaken(std::uint64_t) {}

void QxDwgR12FileLoader::addEntity(QxDbEntity* entity, std::uint64_t handle)
{
  QxDbDatabase* db = database();
  QxDbHandle wanted(handle);
  // A handle the drawing's own records already hold gets a new one.
  if (handle != 0 && !db->getObjectId(QxDbHandle(handle)).isNull()) {
    handleTaken(handle);
    wanted = QxDbHandle();
  }
  addedInRecord_ = db->addObject(entity, QxDbObjectId(), &wanted);
}

void QxDwgR12FileLoader::reportSkippedKind(int kind) { skippedKinds_.push_back(kind); }

bool QxDwgR12FileLoader::readEntity(QxSmartPtr<QxDbEntity>& result)
{
  result = nullptr;
  QxStreamBuf* in = stream();
  QxStreamWithCrc16* crc = crcStream();
  if (crc)
    crc->setCrc(kEntityCrcSeed);
  const int version = dwgVersion();
  entity_.kind = 0;
  entity_.isErased = false;
  entity_.flags = 0;
  entity_.length = 0;
  entity_.layerIndex = 0;
  entity_.options = 0;
  entity_.extraFlags = 0;
  entity_.inPaperSpace = false;
  entity_.elevation = 0.0;
  entity_.thickness = 0.0;
  entity_.handle = 0;
  entity_.xdata.clear();
  const std::uint64_t start = in->tell();
  entity_.recordAddress = static_cast<std::uint32_t>(start);

  const std::uint8_t kindByte = in->getByte();
  if (kindByte == kEndOfList)
    return false;
  entity_.isErased = (kindByte & kErasedBit) != 0;
  entity_.kind = kindByte & 0x7f;
  entity_.flags = in->getByte();
  entity_.length = static_cast<std::uint16_t>(qxReadInt16(in));
  if (!isValidKind(entity_.kind))
    throw QxError(eIllegalEntityType);

  if (entity_.kind == kJumpKind) {
    const std::uint32_t value = static_cast<std::uint32_t>(qxReadInt32(in));
    const std::uint32_t offset = value & kJumpOffsetMask;
    const bool toExtra = (value & kJumpToExtraSection) != 0;
    std::int64_t target = 0;
    if (inBlock_) {
      target = std::int64_t{blocksStart_} + offset;
      rangeEnd_ = blocksStart_ + blocksSize_;
      if (toExtra && blocksStart_ + blocksSize_ == extraStart_)
        rangeEnd_ += extraSize_;
    } else if (toExtra) {
      target = std::int64_t{extraStart_} + offset;
      rangeEnd_ = extraStart_ + extraSize_;
    } else {
      target = offset;
      rangeEnd_ = entitiesEnd_;
    }
    countdown_ -= entity_.length;
    // A jump back to a place already jumped to would loop for ever.
    if (std::find(jumpTargets_.begin(), jumpTargets_.end(), target) != jumpTargets_.end())
      return false;
    jumpTargets_.push_back(target);
    if (!seekSection(target, u"Entity NEXTLOCATION"))
      return false;
    return true;
  }

  entity_.layerIndex = qxReadInt16(in);
  entity_.options = static_cast<std::uint16_t>(qxReadInt16(in));
  const std::uint64_t recordEnd = start + entity_.length;
  if (entity_.flags & kHasExtraFlags) {
    entity_.extraFlags = in->getByte();
    if (entity_.extraFlags & kHasXData) {
      const std::uint16_t size = static_cast<std::uint16_t>(qxReadInt16(in));
      // Extended data never reaches past its record.
      if (in->tell() + size > recordEnd)
        throw QxError(eInvalidInput);
      entity_.xdata.resize(size);
      if (size)
        in->getBytes(entity_.xdata.data(), size);
    }
  }
  const std::int64_t remaining =
      static_cast<std::int64_t>(recordEnd) - static_cast<std::int64_t>(in->tell()) - (version >= 14 ? 2 : 0);
  if (remaining < 0)
    throw QxError(eInvalidInput);
  body_.resize(static_cast<std::size_t>(remaining));
  if (remaining)
    in->getBytes(body_.data(), static_cast<std::uint32_t>(remaining));
  if (!entity_.isErased) {
    QxStreamBufPtr memory = QxFlatMemStream::create(body_.data(), body_.size());
    QxR12DwgFiler filer(memory.get(), this);
    addedInRecord_ = QxDbObjectId();
    try {
      result = qxDwgR12ReadEntityBody(*this, filer);
    } catch (const QxError&) {
      // What the record put into the database before it failed goes again.
      if (!addedInRecord_.isNull())
        if (QxDbObjectPtr added = addedInRecord_.openObject(QxDb::kForWrite))
          added->erase(true);
      addedInRecord_ = QxDbObjectId();
      throw;
    }
  }
  if (version >= 14) {
    // The stored CRC, read only to run it through the CRC stream.
    qxReadInt16(in);
    checkCrc(u"Object");
  }
  countdown_ -= entity_.length;
  if (countdown_ <= 0) {
    countdown_ = progressStep_ - countdown_;
    meterProgress();
  }
  return true;
}

// ---- the plain loader ------------------------------------------------------

QxDwgR12Loader::QxDwgR12Loader() = default;
QxDwgR12Loader::~QxDwgR12Loader() = default;

QxSmartPtr<QxDwgR12Loader> QxDwgR12Loader::createObject() { return QxRxObjectImpl<QxDwgR12Loader>::createObject(); }

void QxDwgR12Loader::startDbLoading(QxDbDatabase* database)
{
  useCrcStream();
  QxDwgR12FileLoader::startDbLoading(database);
}
