#include "dwg/io/QxDwgRecover.h"

#include "dwg/core/QxDbClassesSection.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "dwg/io/QxObjLoadResolver.h"
#include "dwg/io/QxObjectDwgRecoverStream.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <climits>
#include <cstring>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgRecover, QxDwgFileLoader, [] { return QxRxObjectPtr(QxDwgRecover::createObject()); })

namespace {

constexpr std::size_t kSentinelSize = 16;
const std::uint8_t kHeaderStart[kSentinelSize] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                  0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kClassesStart[kSentinelSize] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                   0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const std::uint8_t kClassesEnd[kSentinelSize] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                                 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
const std::uint8_t kSecondHeaderStart[kSentinelSize] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                                        0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};

// Writers leave up to this many bytes between the classes' end sentinel
// and the first object.
constexpr std::uint64_t kObjectsGapLimit = 1024;
constexpr std::uint16_t kObjectCrcSeed = 0xC0C1;
constexpr int kMapPageLimit = 2034;
// The progress meter steps once per this many bytes of object map or of
// objects scanned to rebuild it.
constexpr std::uint64_t kMeterBytes = 2032;
constexpr int kVersionR14 = 21;
constexpr int kVersionR2010 = 28;
// More section records than a second header can hold are damage.
constexpr std::int32_t kSecondHeaderRecordLimit = 64;

// Message numbers of the kit's message table.
enum : int {
  kMsgRemoved = 568,
  kMsgRecover = 809,
  kMsgHeaderLocator = 775,
  kMsgClassesLocator = 776,
  kMsgObjectMapLocator = 777,
  kMsgLocatorRecords = 778,
  kMsgCrc = 779,
  kMsgSkip = 780,
  kMsgAddress = 781,
  kMsgFailed = 783,
  kMsgRecoveryFailed = 784,
  kMsgMapRebuilt = 786,
  kMsgHeaderErrors = 790,
  kMsgObjectMap = 792,
  kMsgHeader = 793,
  kMsgSecondHeader = 794,
  kMsgClasses = 795,
  kMsgHandseed = 796,
  kMsgObjectCrc = 797,
  kMsgFreeSpaceSize = 798,
  kMsgFreeSpace = 799,
  kMsgTemplate = 800,
  kMsgPreview = 801,
  kMsgUnknownSection = 802,
  kMsgAfterFreeSpace = 803,
  kMsgByFreeSpaceEnd = 804,
  kMsgNoSecondSentinel = 805,
  kMsgResize = 806,
  kMsgReconstruct = 807,
  kMsgMapErrors = 808,
  kMsgClassesList = 814,
  kMsgObject = 815,
  kMsgInvalidOffset = 816,
  kMsgBadSizeAt = 818,
  kMsgHandleDiffers = 819,
  kMsgInvalidData = 820,
  kMsgUnlocatable = 837,
  kMsgRecoveringObjects = 874,
  kMsgMapFromObjects = 875,
  kMsgLoadingMap = 876,
};

std::uint64_t streamLength(QxStreamBuf* in) { return in->length(); }

} // namespace

QxDwgRecover::QxDwgRecover() = default;
QxDwgRecover::~QxDwgRecover() = default;

QxSmartPtr<QxDwgRecover> QxDwgRecover::createObject() { return QxRxObjectImpl<QxDwgRecover>::createObject(); }

QxString QxDwgRecover::entryName(std::size_t index) const
{
  const std::vector<Entry>& list = entries();
  if (index >= list.size() || list[index].id.isNull())
    return QxString(u"0");
  return list[index].id.handle().toHexString();
}

// ---- the two halves -------------------------------------------------------

void QxDwgRecover::startDbLoading(QxDbDatabase* database)
{
  if (!stream() || !database)
    throw QxError(eInvalidInput);
  useCrcStream();
  attachDatabase(database);
  database->dbImpl()->fileController = this;
  if (QxAuditInfo* audit = auditInfo())
    setRecoverAuditInfo(audit);
  start(database);
  try {
    loadDrawing();
  } catch (const QxError&) {
    printSummary();
    printInfo(message(kMsgRecoveryFailed));
    database->dbImpl()->fileController = nullptr;
    throw;
  }
}

void QxDwgRecover::endDbLoading()
{
  if (!database())
    return;
  startProgress(database(), message(kMsgRecoveringObjects));
  setProgressLimit(static_cast<int>(std::min<std::size_t>(entries().size(), INT_MAX)));
  loadPendingObjects();
  endProgress();
  try {
    repairDatabase(database(), dwgVersion());
    loadPendingObjects();
    eraseLostMadeUpIds();
  } catch (const QxError&) {
    printSummary();
    printInfo(message(kMsgRecoveryFailed));
    database()->dbImpl()->fileController = nullptr;
    throw;
  }
  printSummary();
}

void QxDwgRecover::loadDrawing() { recoverFileHeader(); }

// ---- reports --------------------------------------------------------------

void QxDwgRecover::reportDamage(const QxString& problem, const QxString& action, bool)
{
  objectDamaged_ = true;
  // A read that failed: the object is named, the failure given as the
  // validation. An object that was made and then dropped is "Removed"; a
  // read that failed before any object was made is skipped.
  if (action == QxString(u"Removed") && currentEntry_ < entries().size()) {
    QxDbStub* stub = entries()[currentEntry_].id.stub();
    if (stub && stub->hasFlag(kQxStubPermanentlyErased))
      reportError(message(kMsgInvalidData, entryName(currentEntry_).c_str()), problem, message(kMsgRemoved));
    else
      reportError(message(kMsgObject, entryName(currentEntry_).c_str()), problem, message(kMsgSkip));
  } else {
    reportError(problem, QxString(), action);
  }
}

bool QxDwgRecover::keepDamagedObject(QxDbObject* object, const QxError& error)
{
  if (currentEntry_ >= entries().size() || !object)
    return false;
  // Classes whose objects are of no use half read; those not built yet
  // are simply not found.
  static const char16_t* const removed[] = {u"AcDbRegion",      u"AcDbMline",       u"AcDbOle2Frame",
                                            u"AcDbXrecord",     u"AcDbProxyObject", u"AcDbProxyEntity",
                                            u"AcDbSpatialIndex", u"AcDbLayerIndex"};
  for (const char16_t* name : removed) {
    const QxRxClass* rxClass = qxDbRegisteredClass(QxString(name));
    if (rxClass && object->classDescriptor()->isDerivedFrom(rxClass))
      return false;
  }
  objectDamaged_ = true;
  reportError(message(kMsgInvalidData, qxDbObjectDescription(object).c_str()), error.description(),
              message(kMsgRecover));
  return true;
}

QxDbObjectId QxDwgRecover::madeUpId(const QxDbHandle& handle)
{
  QxDbDatabase* db = database();
  if (!rebuilt_ || !db || handle.isNull())
    return QxDbObjectId();
  const QxDbDatabaseImpl* impl = db->dbImpl();
  const std::uint64_t next = std::max<std::uint64_t>(impl->handleTree->nextHandle().value(), impl->handseedFloor);
  if (handle.value() >= next)
    return QxDbObjectId();
  const QxDbObjectId id = db->getObjectId(handle, true);
  madeUpIds_.push_back(id);
  return id;
}

void QxDwgRecover::eraseLostMadeUpIds()
{
  for (const QxDbObjectId& id : madeUpIds_)
    if (QxDbStub* stub = id.stub(); stub && !id.openObject())
      stub->setFlag(kQxStubErased);
  madeUpIds_.clear();
}

void QxDwgRecover::crcMismatch(int part)
{
  const QxString name =
      part == kQxDwgCrcObject ? message(kMsgObjectCrc, entryName(currentEntry_).c_str()) : message(part);
  reportError(message(kMsgCrc, name.c_str()), QxString(), QxString());
}

// ---- sections -------------------------------------------------------------

std::uint64_t QxDwgRecover::locateSection(std::uint64_t address, std::uint64_t secondAddress, int nameMessage,
                                          const std::uint8_t* sentinel)
{
  QxStreamBuf* in = stream();
  const QxString name = message(nameMessage);
  // An address is taken when the section's sentinel stands there (when it
  // has one): a damaged locator may still point inside the file.
  auto reaches = [&](std::uint64_t at) {
    if (!seekToSection(in, at, name))
      return false;
    if (!sentinel)
      return true;
    std::uint8_t found[kSentinelSize] = {};
    if (qxBytesLeft(in) >= kSentinelSize)
      in->getBytes(found, kSentinelSize);
    in->seek(static_cast<std::int64_t>(at), SeekFromStart);
    if (std::memcmp(found, sentinel, kSentinelSize) == 0)
      return true;
    reportError(message(kMsgAddress, name.c_str(), static_cast<unsigned>(at)), kMsgSkip);
    return false;
  };
  if (address != 0 && reaches(address))
    return address;
  if (secondAddress != 0 && secondAddress != address && reaches(secondAddress))
    return secondAddress;
  if (sentinel) {
    const std::uint64_t found = findPattern(in, sentinel, kSentinelSize);
    if (found != 0 && seekToSection(in, found, name))
      return found;
  }
  reportError(message(kMsgUnlocatable, name.c_str()), kMsgFailed);
  throw QxError(eRecoveryFailed);
}

void QxDwgRecover::recoverFileHeader()
{
  const int version = dwgVersion();
  try {
    readFileHeader();
  } catch (const QxError&) {
    reportError(message(kMsgLocatorRecords), kMsgSkip);
    int maintenance = 0;
    dwgVersion(&maintenance);
    noteFileVersion(version, maintenance, 0);
  }
  const std::pair<std::int32_t, int> required[] = {
      {headerOffset, kMsgHeaderLocator}, {classesOffset, kMsgClassesLocator}, {objectMapOffset, kMsgObjectMapLocator}};
  for (const auto& [address, what] : required)
    if (address == 0)
      reportError(message(what), kMsgSkip);

  std::uint64_t afterFreeSpace = 0;
  if (freeSpaceOffset != 0)
    recoverFreeSpace(afterFreeSpace);
  recoverSecondHeader(afterFreeSpace);
  recoverClasses();
  recoverObjectMap();
  recoverHeaderVariables();
  recoverTemplate();
  try {
    readDrawingPreview();
  } catch (const QxError&) {
    reportError(message(kMsgPreview), kMsgSkip);
  }
  recoverAuxHeader();
  releaseFileBytes();
}

void QxDwgRecover::recoverFreeSpace(std::uint64_t& after)
{
  QxStreamBuf* in = stream();
  try {
    if (!seekToSection(in, static_cast<std::uint32_t>(freeSpaceOffset), message(kMsgFreeSpace)))
      return;
    readObjFreeSpace();
    const std::uint64_t end = std::uint64_t(static_cast<std::uint32_t>(freeSpaceOffset)) +
                              static_cast<std::uint32_t>(freeSpaceSize);
    after = in->tell();
    if (after != end)
      reportError(message(kMsgFreeSpaceSize), kMsgSkip);
  } catch (const QxError&) {
    reportError(message(kMsgFreeSpace), kMsgSkip);
  }
}

void QxDwgRecover::recoverSecondHeader(std::uint64_t afterFreeSpace)
{
  const std::uint64_t freeSpaceEnd =
      std::uint64_t(static_cast<std::uint32_t>(freeSpaceOffset)) + static_cast<std::uint32_t>(freeSpaceSize);
  auto tryAt = [&](std::uint64_t address, int failure) {
    bool accepted = false;
    try {
      accepted = readSecondHeader(address);
    } catch (const QxError&) {
      accepted = false;
    }
    if (!accepted)
      reportError(message(failure), kMsgSkip);
    return accepted;
  };
  if (afterFreeSpace != 0 && tryAt(afterFreeSpace, kMsgAfterFreeSpace))
    return;
  if (freeSpaceEnd != 0 && freeSpaceEnd != afterFreeSpace && tryAt(freeSpaceEnd, kMsgByFreeSpaceEnd))
    return;
  const std::uint64_t found = findPattern(stream(), kSecondHeaderStart, kSentinelSize);
  if (found != 0)
    tryAt(found, kMsgNoSecondSentinel);
}

bool QxDwgRecover::readSecondHeader(std::uint64_t address)
{
  QxStreamBuf* in = stream();
  if (!seekToSection(in, address, message(kMsgNoSecondSentinel)))
    throw QxError(eInvalidInput);
  std::uint8_t sentinel[kSentinelSize] = {};
  if (qxBytesLeft(in) < kSentinelSize)
    return false;
  in->getBytes(sentinel, kSentinelSize);
  // Anything else at this address is not the second header.
  if (std::memcmp(sentinel, kSecondHeaderStart, kSentinelSize) != 0)
    return false;
  setCurrentCrc(kObjectCrcSeed);
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  const bool trailer = version > 19 && !(version == 20 && maintenance < 6);
  const std::int64_t size = qxReadInt32(in);
  const std::int64_t body = size - 6 - (trailer ? 8 : 0);
  if (body < 0 || static_cast<std::uint64_t>(body) + 2 > qxBytesLeft(in))
    return false;
  readSectionBytes(body);
  checkSectionCrc(kMsgSecondHeader);
  QxDwgFileStream reader;
  reader.attachBytesBound(&sectionBuffer(), this);
  std::uint32_t addresses[6] = {};
  if (static_cast<std::uint64_t>(static_cast<std::uint32_t>(reader.readInt32())) != address)
    return true;
  for (int i = 0; i < 6 + 5 + 2; ++i)
    reader.readRawChar();
  reader.readInt16();
  reader.readRawShort();
  const std::int32_t count = reader.readInt32();
  if (count < 0 || count > kSecondHeaderRecordLimit)
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const int number = reader.readRawChar();
    const std::uint32_t at = static_cast<std::uint32_t>(reader.readInt32());
    reader.readInt32(); // the section's size: recovery goes by addresses
    if (number >= 0 && number < 6)
      addresses[number] = at;
  }
  std::copy(addresses, addresses + 6, secondAddress_);
  return true;
}

void QxDwgRecover::recoverClasses()
{
  QxDbDwgClassRecord record;
  classInProgress = &record;
  try {
    classesOffset = static_cast<std::int32_t>(locateSection(static_cast<std::uint32_t>(classesOffset),
                                                            secondAddress_[1], kMsgClasses, kClassesStart));
    readClasses();
  } catch (const QxError&) {
    reportError(message(kMsgClassesList), kMsgSkip);
    // The record the section broke in still counts once both its names
    // were read; a lost DXF name is the class name without its
    // four-letter prefix.
    if (!record.applicationName.isEmpty() && !record.className.isEmpty()) {
      record.wasZombie = false;
      record.itemClassId = kQxDwgObjectClassId;
      if (record.dxfName.isEmpty())
        record.dxfName = record.className.mid(4);
      try {
        QxRxObjectPtr described = describeClass(record);
        registerFileClass(static_cast<QxRxClass*>(described.get()),
                          static_cast<int>(database()->dbImpl()->classList.size()));
      } catch (const QxError&) {
        // A class that cannot be described stays out of the list.
      }
    }
  }
  classInProgress = nullptr;
}

void QxDwgRecover::recoverHeaderVariables()
{
  QxDbDatabase* db = database();
  try {
    headerOffset = static_cast<std::int32_t>(
        locateSection(static_cast<std::uint32_t>(headerOffset), secondAddress_[0], kMsgHeader, kHeaderStart));
    readHeaderVariables();
    if (dwgVersion() <= kVersionR14)
      resolveDimArrowNames();
    const std::uint64_t seed = db->dbImpl()->handseedFloor;
    const QxDbHandle next = db->dbImpl()->handleTree->nextHandle();
    if (seed != 0 && seed < next.value())
      reportError(message(kMsgHandseed, QxDbHandle(seed).toHexString().c_str(), next.toHexString().c_str()),
                  QxString(), QxString());
  } catch (const QxError&) {
    reportError(message(kMsgHeaderErrors), kMsgSkip);
  }
}

void QxDwgRecover::recoverTemplate()
{
  if (templateOffset == 0 || templateSize == 0)
    return;
  QxStreamBuf* in = stream();
  try {
    if (!seekToSection(in, static_cast<std::uint32_t>(templateOffset), message(kMsgTemplate)))
      return;
    const std::uint16_t length = static_cast<std::uint16_t>(qxReadInt16(in));
    if (length != 0) {
      qxCheckCountFits(in, length, eInvalidInput);
      in->seek(length, SeekFromCurrent);
    }
    const std::int16_t measurement = qxReadInt16(in);
    if (measurement == 0 || measurement == 1)
      database()->dbImpl()->header.m_MEASUREMENT = measurement;
    else
      throw QxError(eInvalidInput);
  } catch (const QxError&) {
    reportError(message(kMsgTemplate), kMsgSkip);
  }
}

void QxDwgRecover::recoverAuxHeader()
{
  if (auxHeaderOffset == 0)
    return;
  try {
    if (!seekToSection(stream(), static_cast<std::uint32_t>(auxHeaderOffset), message(kMsgUnknownSection)))
      return;
    readAuxHeader();
  } catch (const QxError&) {
    reportError(message(kMsgUnknownSection), kMsgSkip);
  }
}

// ---- the object map -------------------------------------------------------

void QxDwgRecover::addEntry(const QxDbObjectId& id, std::uint64_t offset)
{
  Entry entry;
  entry.id = id;
  entry.offset = offset;
  QxDbStub* stub = id.stub();
  if (stub->object) {
    // A second object under one handle: only the first is read.
    entry.invalid = true;
  } else {
    qxDbStubSetObject(stub, QxObjLoadResolver::create(stub, static_cast<std::int64_t>(offset)).get());
    stub->setFlag(kQxStubPlaceholder);
    entryAt_.emplace(offset, entries().size());
  }
  entries().push_back(entry);
}

void QxDwgRecover::recoverObjectMap()
{
  QxStreamBuf* in = stream();
  QxDbDatabase* db = database();
  try {
    const std::uint64_t start = locateSection(static_cast<std::uint32_t>(objectMapOffset), secondAddress_[2],
                                              kMsgObjectMap, nullptr);
    const std::uint64_t length = streamLength(in);
    std::uint64_t end = std::uint64_t(static_cast<std::uint32_t>(objectMapOffset)) +
                        static_cast<std::uint32_t>(objectMapSize);
    if (objectMapOffset == 0 || end > length)
      end = length;
    in->seek(static_cast<std::int64_t>(start), SeekFromStart);
    startProgress(db, message(kMsgLoadingMap));
    setProgressLimit(static_cast<int>(std::min<std::uint64_t>((end - std::min(start, end)) / kMeterBytes + 1, INT_MAX)));
    while (in->tell() < end) {
      meterProgress();
      setCurrentCrc(kObjectCrcSeed);
      const std::uint8_t high = in->getByte();
      const std::uint8_t low = in->getByte();
      const int pageSize = high << 8 | low;
      if (pageSize < 2 || pageSize > kMapPageLimit)
        throw QxError(eInvalidInput);
      int left = pageSize - 2;
      std::uint64_t handle = 0;
      std::int64_t offset = 0;
      while (left > 0) {
        int used = 0;
        int usedSigned = 0;
        handle += readModularChar(in, &used);
        offset += readModularCharSigned(in, &usedSigned);
        left -= used + usedSigned;
        if (handle == 0 || left < 0 || !db->getObjectId(QxDbHandle(handle), false).isNull())
          throw QxError(eInvalidInput);
        addEntry(db->getObjectId(QxDbHandle(handle), true), static_cast<std::uint64_t>(offset));
      }
      const std::uint16_t expected = currentCrc();
      const std::uint8_t crcHigh = in->getByte();
      const std::uint8_t crcLow = in->getByte();
      if ((crcHigh << 8 | crcLow) != expected) {
        reportError(message(kMsgCrc, message(kMsgObjectMap).c_str()), QxString(), QxString());
        throw QxError(eInvalidInput);
      }
      if (offset == 0)
        break;
    }
    endProgress();
    db->dbImpl()->loadsOnDemand = true;
  } catch (const QxError&) {
    endProgress();
    reportError(message(kMsgMapErrors), kMsgReconstruct);
    rebuildObjectMap();
  }
  classifyEntries();
}

int QxDwgRecover::peekObject(std::uint64_t limit, QxDbHandle* handle, std::uint64_t& size)
{
  QxStreamBuf* in = stream();
  const std::uint64_t at = in->tell();
  setCurrentCrc(kObjectCrcSeed);
  size = readModularShort(in, 2);
  const std::uint64_t position = in->tell();
  const std::uint64_t left = limit > position ? limit - position : 0;
  if (left < size) {
    const std::uint64_t cut = left >= 2 ? left - 2 : 0;
    reportError(message(kMsgBadSizeAt, static_cast<unsigned>(at), static_cast<int>(size)),
                cut ? kMsgResize : kMsgSkip);
    size = cut;
  }
  if (size == 0) {
    if (left >= size)
      reportError(message(kMsgBadSizeAt, static_cast<unsigned>(at), 0), kMsgSkip);
    return -1;
  }
  QxBinaryData& buffer = sectionBuffer();
  buffer.resize(static_cast<std::uint32_t>(size));
  in->getBytes(buffer.data(), static_cast<std::uint32_t>(size));
  if (qxBytesLeft(in) >= 2)
    in->seek(2, SeekFromCurrent);
  QxDwgFileSplitStream reader;
  reader.attachBytesBound(&buffer, this);
  const int type = reader.readObjectType();
  if (handle) {
    const int version = dwgVersion();
    if (version > kVersionR14 && version < kVersionR2010)
      reader.splitStream();
    *handle = reader.readDbHandle();
  }
  return type;
}

std::uint64_t QxDwgRecover::firstObjectAfter(std::uint64_t from, std::uint64_t end)
{
  QxStreamBuf* in = stream();
  // Whether an object whose CRC matches starts at `at`; `next` is then
  // where the following one starts.
  auto objectAt = [&](std::uint64_t at, std::uint64_t& next) {
    try {
      in->seek(static_cast<std::int64_t>(at), SeekFromStart);
      setCurrentCrc(kObjectCrcSeed);
      const std::uint64_t size = readModularShort(in, 2);
      if (size == 0 || size + 2 > qxBytesLeft(in) || in->tell() + size + 2 > end)
        return false;
      // Read, not skipped: the CRC runs over what is read.
      QxBinaryData& buffer = sectionBuffer();
      buffer.resize(static_cast<std::uint32_t>(size + 2));
      in->getBytes(buffer.data(), static_cast<std::uint32_t>(size + 2));
      next = in->tell();
      return currentCrc() == 0;
    } catch (const QxError&) {
      return false;
    }
  };
  // The first place where two objects in a row have matching CRCs (one
  // CRC alone matches by chance too often); writers differ in what they
  // leave after the classes.
  for (std::uint64_t at = from; at < end && at <= from + kObjectsGapLimit; ++at) {
    std::uint64_t next = 0;
    std::uint64_t after = 0;
    if (objectAt(at, next) && (next >= end || objectAt(next, after)))
      return at;
  }
  throw QxError(eRecoveryFailed);
}

void QxDwgRecover::rebuildObjectMap()
{
  QxStreamBuf* in = stream();
  QxDbDatabase* db = database();
  rebuilt_ = true;
  printInfo(message(kMsgMapRebuilt));
  const std::uint64_t length = streamLength(in);
  std::uint64_t start = 0;
  for (const Entry& entry : entries())
    if (entry.offset != 0 && entry.offset < length && (start == 0 || entry.offset < start))
      start = entry.offset;
  if (start == 0) {
    objectMapOffset = 0;
    const std::uint64_t found = findPattern(in, kClassesEnd, kSentinelSize);
    if (found == 0)
      throw QxError(eRecoveryFailed);
    start = firstObjectAfter(found + kSentinelSize, length);
  }
  std::uint64_t end = length;
  if (objectMapOffset > 0 && static_cast<std::uint64_t>(objectMapOffset) < end)
    end = static_cast<std::uint32_t>(objectMapOffset);
  if (start >= end)
    throw QxError(eRecoveryFailed);

  for (const Entry& entry : entries())
    releaseRecord(entry.id);
  entries().clear();
  entryAt_.clear();

  in->seek(static_cast<std::int64_t>(start), SeekFromStart);
  startProgress(db, message(kMsgMapFromObjects));
  setProgressLimit(static_cast<int>(std::min<std::uint64_t>((end - start) / kMeterBytes + 1, INT_MAX)));
  std::uint64_t metered = start;
  while (in->tell() < end) {
    const std::uint64_t at = in->tell();
    for (; at - metered >= kMeterBytes; metered += kMeterBytes)
      meterProgress();
    QxDbHandle handle;
    std::uint64_t size = 0;
    int type = -1;
    try {
      type = peekObject(end, &handle, size);
    } catch (const QxError&) {
      // What could not be parsed is skipped; the next object follows.
      if (size != 0 && at + 2 + size + 2 <= end) {
        in->seek(static_cast<std::int64_t>(at + 2 + size + 2), SeekFromStart);
        continue;
      }
      break;
    }
    if (type < 0)
      break;
    if (handle.isNull())
      continue;
    QxRxClass* rxClass = nullptr;
    try {
      rxClass = classForType(type);
    } catch (const QxError&) {
      continue;
    }
    addEntry(db->getObjectId(handle, true), at);
    entries().back().rxClass = rxClass;
  }
  endProgress();
  if (entries().empty())
    throw QxError(eRecoveryFailed);
  db->dbImpl()->loadsOnDemand = true;
}

void QxDwgRecover::classifyEntries()
{
  QxStreamBuf* in = stream();
  const std::uint64_t length = streamLength(in);
  const std::uint64_t mapAddress = static_cast<std::uint32_t>(objectMapOffset);
  for (std::size_t i = 0; i < entries().size(); ++i) {
    Entry& entry = entries()[i];
    if (entry.invalid || entry.rxClass)
      continue;
    try {
      if ((mapAddress != 0 && entry.offset >= mapAddress) || entry.offset >= length)
        throw QxError(eDwgNeedsRecovery);
      in->seek(static_cast<std::int64_t>(entry.offset), SeekFromStart);
      readModularShort(in, 2);
      std::uint8_t head[3] = {};
      in->getBytes(head, std::min<std::uint64_t>(3, qxBytesLeft(in)));
      QxBinaryData bytes;
      bytes.resize(3);
      std::memcpy(bytes.data(), head, 3);
      QxDwgFileStream reader;
      reader.attachBytesBound(&bytes, this);
      entry.rxClass = classForType(reader.readObjectType());
    } catch (const QxError&) {
      const QxString handle = entryName(i);
      if (mapAddress == 0 || entry.offset < mapAddress)
        reportError(message(kMsgObject, handle.c_str()), kMsgSkip);
      else
        reportError(message(kMsgInvalidOffset, handle.c_str(), static_cast<unsigned>(entry.offset)), kMsgSkip);
      releaseRecord(entry.id);
      entry.invalid = true;
    }
  }
}

// ---- objects --------------------------------------------------------------

QxDbObjectId QxDwgRecover::idForObject(const QxDbHandle& handle)
{
  if (currentEntry_ >= entries().size())
    return QxDwgFileLoader::idForObject(handle);
  // The object belongs to the id the map gave it, whatever handle its
  // data holds: another id's object is never replaced.
  const Entry& entry = entries()[currentEntry_];
  if (entry.id.handle() != handle)
    reportError(message(kMsgHandleDiffers, entryName(currentEntry_).c_str(), handle.toHexString().c_str()),
                entry.id.handle().toHexString(), entry.id.handle().toHexString());
  return entry.id;
}

QxSmartPtr<QxDbObject> QxDwgRecover::loadObjectAt(std::int64_t offset)
{
  const auto found = entryAt_.find(static_cast<std::uint64_t>(offset));
  if (found == entryAt_.end())
    return QxDwgFileLoader::loadObjectAt(offset);
  const std::size_t index = found->second;
  const std::uint64_t mapAddress = static_cast<std::uint32_t>(objectMapOffset);
  if (mapAddress != 0 && static_cast<std::uint64_t>(offset) >= mapAddress) {
    const QxString handle = entryName(index);
    reportError(message(kMsgInvalidOffset, handle.c_str(), static_cast<unsigned>(offset)), kMsgSkip);
    reportError(message(kMsgObject, handle.c_str()), kMsgSkip);
    entries()[index].invalid = true;
    return nullptr;
  }
  const std::size_t outerEntry = currentEntry_;
  const bool outerDamaged = objectDamaged_;
  currentEntry_ = index;
  objectDamaged_ = false;
  QxSmartPtr<QxDbObject> object;
  try {
    QxObjectDwgRecoverStream splitter(this);
    object = readObject(splitter, offset);
  } catch (...) {
    currentEntry_ = outerEntry;
    objectDamaged_ = outerDamaged;
    throw;
  }
  Entry& entry = entries()[index];
  if (objectDamaged_)
    entry.invalid = true;
  if (object)
    entry.loaded = true;
  currentEntry_ = outerEntry;
  objectDamaged_ = outerDamaged;
  return object;
}
