#include "dwg/io/QxDwgR12Recover.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR12TableReaders.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "dwg/io/QxR12DwgFiler.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR12Recover, QxDwgR12FileLoader,
                          [] { return QxRxObjectPtr(QxDwgR12Recover::createObject()); })

using namespace QxDwgR12;

namespace {

enum Message : int {
  kMsgSkip = 780,
  kMsgCrc = 779,
  kMsgFailed = 784,
  kMsgTotal = 789,
  kMsgHeader = 842,
  kMsgSecondHeader = 843,
  kMsgTable = 844,
  kMsgRecord = 845,
  kMsgEntity = 846,
  kMsgHandle = 847,
  kMsgIndex = 848,
  kMsgGenerated = 535,
};

// Second-header table entries at most (writers store 10).
constexpr int kMostSecondHeaderTables = 64;
// The resynchronising scan after a damaged entity record: candidates per
// window, and the longest record (its length is a 16-bit word).
constexpr std::size_t kScanWindow = 64 * 1024;
constexpr std::size_t kLongestRecord = 0xffff;

QxString hexText(std::uint64_t value)
{
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return QxString(text);
}

QxString className(int table)
{
  const TableInfo* info = tableInfo(table);
  return info ? QxString(info->recordClassName) : QxString();
}

} // namespace

QxDwgR12Recover::QxDwgR12Recover() = default;
QxDwgR12Recover::~QxDwgR12Recover() = default;

QxSmartPtr<QxDwgR12Recover> QxDwgR12Recover::createObject()
{
  return QxRxObjectImpl<QxDwgR12Recover>::createObject();
}

void QxDwgR12Recover::report(const QxString& problem) { reportError(problem, QxString(), message(kMsgSkip)); }

void QxDwgR12Recover::startDbLoading(QxDbDatabase* database)
{
  useCrcStream();
  QxDwgR12FileLoader::startDbLoading(database);
  if (QxAuditInfo* audit = auditInfo())
    setRecoverAuditInfo(audit);
  start(database);
}

void QxDwgR12Recover::endDbLoading()
{
  try {
    QxDwgR12FileLoader::endDbLoading();
  } catch (const QxError&) {
    printInfo(message(kMsgTotal, errorCount()));
    printInfo(message(kMsgFailed));
    releaseFileBytes();
    throw;
  }
  printInfo(message(kMsgTotal, errorCount()));
  releaseFileBytes();
}

// ---- header ----------------------------------------------------------------

void QxDwgR12Recover::readHeader()
{
  try {
    QxDwgR12FileLoader::readHeader();
  } catch (const QxError&) {
    report(message(kMsgHeader));
  }
  if (dwgVersion() <= 13)
    return;
  try {
    readSecondHeader();
  } catch (const QxError&) {
    report(message(kMsgSecondHeader));
    findEntitySectionBounds();
  }
  // Without a second header the sentinels still find the entities.
  if (entitiesStart_ == 0 || entitiesEnd_ == 0)
    findEntitySectionBounds();
}

void QxDwgR12Recover::readSecondHeader()
{
  QxStreamBuf* in = stream();
  const std::uint64_t found = findPattern(in, kSecondHeaderSentinel, sizeof kSecondHeaderSentinel);
  if (found == 0)
    return;
  if (!seekSection(static_cast<std::int64_t>(found + sizeof kSecondHeaderSentinel), u"Second header"))
    return;
  QxR12DwgFiler filer(in, this);
  filer.readInt16();
  filer.readInt16();
  std::uint32_t* sections[4] = {&entitiesStart_, &entitiesEnd_, &blocksStart_, &extraStart_};
  for (std::uint32_t* section : sections) {
    const std::uint32_t value = static_cast<std::uint32_t>(filer.readInt32());
    if (*section == 0)
      *section = value;
  }
  const std::int16_t handles = filer.readInt16();
  const std::uint64_t seed = static_cast<std::uint64_t>(filer.readInt64());
  if ((handles & 0xff) && kept_.handleSeed == 0)
    kept_.handleSeed = seed;
  const int count = filer.readInt16();
  if (count < 0 || count > kMostSecondHeaderTables)
    throw QxError(eInvalidInput);
  for (int i = 0; i < count; ++i) {
    const int number = filer.readInt16();
    const std::int16_t size = filer.readInt16();
    const std::uint16_t records = static_cast<std::uint16_t>(filer.readInt16());
    const std::uint32_t address = static_cast<std::uint32_t>(filer.readInt32());
    const int table = secondHeaderTable(number);
    if (table == 0)
      continue;
    QxDwgR12TableList& list = tableList(table);
    if (list.recordSize == 0)
      list.recordSize = size;
    if (list.count == 0)
      list.count = records;
    if (list.address == 0)
      list.address = address;
  }
}

void QxDwgR12Recover::findEntitySectionBounds()
{
  QxStreamBuf* in = stream();
  if (entitiesStart_ == 0) {
    const std::uint64_t at = findPattern(in, kEntitiesStartSentinel, sizeof kEntitiesStartSentinel);
    entitiesStart_ = at ? static_cast<std::uint32_t>(at + sizeof kEntitiesStartSentinel) : 0;
  }
  if (entitiesEnd_ == 0)
    entitiesEnd_ = static_cast<std::uint32_t>(findPattern(in, kEntitiesEndSentinel, sizeof kEntitiesEndSentinel));
}

// ---- tables ----------------------------------------------------------------

void QxDwgR12Recover::readTable(int table)
{
  try {
    QxDwgR12FileLoader::readTable(table);
  } catch (const QxError&) {
    report(message(kMsgTable, className(table).c_str()));
  }
}

std::uint32_t QxDwgR12Recover::tableRunsPastFile(int table, std::uint32_t fitting)
{
  report(message(kMsgTable, className(table).c_str()));
  return fitting;
}

void QxDwgR12Recover::readTableRecord(int table, QxR12DwgFiler& filer, QxDbSymbolTable* symbolTable, int index)
{
  try {
    QxDwgR12FileLoader::readTableRecord(table, filer, symbolTable, index);
  } catch (const QxError& error) {
    report(message(kMsgRecord, className(table).c_str(), index, error.description().c_str()));
  }
  // The lists keep one entry per record index, read or not.
  alignTableList(table, static_cast<std::size_t>(index) + 1);
}

QxDbObjectId QxDwgR12Recover::recordIdByIndex(int table, int index)
{
  try {
    const QxDbObjectId id = QxDwgR12FileLoader::recordIdByIndex(table, index);
    if (!id.isNull())
      return id;
  } catch (const QxError&) {
  }
  const QxString name = message(kMsgGenerated) + QxString(("_" + std::to_string(index)).c_str());
  reportError(message(kMsgIndex, index), name, name);
  QxDbObjectPtr tableObject = qxDwgR12TableId(database(), table).openObject(QxDb::kForWrite);
  auto* symbolTable = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
  if (!symbolTable)
    throw QxError(eInvalidIndex);
  const QxDbObjectId existing = symbolTable->getAt(name);
  if (!existing.isNull())
    return existing;
  QxSmartPtr<QxDbSymbolTableRecord> record = newTableRecord(table);
  record->setName(name);
  return symbolTable->add(record.get());
}

// ---- entities ----------------------------------------------------------------

bool QxDwgR12Recover::seekSection(std::int64_t address, const char16_t* name)
{
  if (address == 0)
    return false;
  return QxDwgR12FileLoader::seekSection(address, name);
}

void QxDwgR12Recover::checkCrc(const char16_t* name)
{
  QxStreamWithCrc16* crc = crcStream();
  if (crc && crc->crc() != 0) {
    report(message(kMsgCrc, name));
    crc->setCrc(0);
  }
}

void QxDwgR12Recover::handleTaken(std::uint64_t handle) { report(message(kMsgHandle, hexText(handle).c_str())); }

bool QxDwgR12Recover::readEntity(QxSmartPtr<QxDbEntity>& entity)
{
  const std::uint32_t start = static_cast<std::uint32_t>(stream()->tell());
  try {
    return QxDwgR12FileLoader::readEntity(entity);
  } catch (const QxError&) {
    entity = nullptr;
    const int kind = entityHeader().kind;
    const QxString name = isValidKind(kind) ? QxString(kindClassName(kind)) : QxString();
    report(message(kMsgEntity, name.c_str(), start));
    // The record counts as erased: nothing of it is kept.
    entityHeader().isErased = true;
    return nextEntity(start, entityHeader().length);
  }
}

bool QxDwgR12Recover::nextEntity(std::uint32_t start, std::uint16_t length)
{
  QxStreamBuf* in = stream();
  if (start != 0 && length != 0 && seekSection(std::int64_t{start} + length, u"NextEntity"))
    return true;
  if (dwgVersion() <= 13)
    return false;
  // Look for the next place where a whole record with a good CRC starts.
  // The range after the damaged record is read in windows; each holds the
  // longest record past its last candidate, so every candidate is checked
  // within one window.
  const bool checksCrc = crcStream() != nullptr;
  try {
    const std::uint64_t first = std::uint64_t{start} + 1;
    const std::uint64_t end = std::min<std::uint64_t>(in->length(), std::max<std::uint32_t>(rangeEnd(), start));
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t base = first; base < end; base += kScanWindow) {
      const std::uint64_t windowEnd = std::min<std::uint64_t>(end, base + kScanWindow + kLongestRecord);
      bytes.resize(static_cast<std::size_t>(windowEnd - base));
      in->seek(static_cast<std::int64_t>(base), SeekFromStart);
      in->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      const std::size_t candidates = std::min<std::size_t>(kScanWindow, bytes.size());
      for (std::size_t at = 0; at < candidates && at + 4 <= bytes.size(); ++at) {
        if (!isValidKind(bytes[at]))
          continue;
        const std::uint16_t recordLength = qxDwgLoadU16(bytes.data() + at + 2);
        if (recordLength <= 4 || at + recordLength > bytes.size())
          continue;
        if (!checksCrc || qxCrc16(kEntityCrcSeed, bytes.data() + at, recordLength) == 0) {
          in->seek(static_cast<std::int64_t>(base + at), SeekFromStart);
          return true;
        }
      }
    }
  } catch (const QxError&) {
  }
  return false;
}
