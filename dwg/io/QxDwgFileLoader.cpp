#include "dwg/io/QxDwgFileLoader.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbClassesSection.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbIndex.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderFiling.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/io/QxDbRecover.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/io/QxDwgFileSecurity.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "dwg/io/QxObjLoadResolver.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

QX_DEFINE_RX_MEMBERS(QxDwgInController, QxDwgFileController)
QX_DEFINE_RX_MEMBERS_CTOR(QxDwgFileLoader, QxDwgInController,
                          [] { return QxRxObjectPtr(QxDwgFileLoader::createObject()); })

namespace {

constexpr std::uint16_t kObjectCrcSeed = 0xC0C1;
constexpr int kSentinelSize = 16;
// Object-map pages hold at most this many bytes.
constexpr std::int64_t kMapPageLimit = 2032;
// Version codes: R14 (the last that splits after the object prefix), R2007
// (from which the header keeps its references apart),
// R2010 (object records carry the handle-stream size).
constexpr int kVersionR14 = 21;
constexpr int kVersionR2007 = 27;
// The 2007 format and its pre-release: UTF-16 texts, and classes that run
// to the end of their data.
constexpr int kFirst2007FormatVersion = 26;
constexpr int kVersionAC1027 = 31;
constexpr std::size_t kPlainHeaderSize = 0x80;
constexpr int kVersionR2010 = 28;
// Class records carry instance counts and class versions from here on.
constexpr int kVersionClassCounts = 24;
constexpr int kProxyEntityType = 498;
constexpr int kProxyObjectType = 499;
// Messages of a recovering load.
constexpr int kMsgRecoverStart = 774;
constexpr int kMsgRecoveryFailed = 784;
constexpr int kMsgTotalErrors = 789;

// Host message texts of loading.
constexpr int kPreLoadingMessage = 868;
constexpr int kLoadingHandlesMessage = 869;
constexpr int kLoadingDwgMessage = 870;
constexpr int kLoadingFromMessage = 871;

QxString hostMessage(QxDbDatabase* database, int code)
{
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  return host ? host->composeMessage(code) : QxString();
}

// The XOR of the file header CRC for each count of locator records.
std::uint16_t locatorCrcMask(std::int32_t count)
{
  switch (count) {
  case 3:
    return 0xA598;
  case 4:
    return 0x8101;
  case 5:
    return 0x3CC4;
  case 6:
    return 0x8461;
  default:
    return 0;
  }
}

const char16_t* fixedTypeClassName(int type)
{
  switch (type) {
#define QX_DWG_OBJECT_TYPE(number, name)                                                           \
  case number:                                                                                     \
    return u## #name;
#include "dwg/io/QxDwgObjectTypes.def"
#undef QX_DWG_OBJECT_TYPE
  default:
    return nullptr;
  }
}

bool isR24Layout(int version, int maintenance) { return (version > 27 && maintenance > 3) || version == 33; }

void skipBytes(QxStreamBuf* stream, std::int64_t count) { stream->seek(count, SeekFromCurrent); }

QxString hexText(std::int64_t value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
  return QxString(text);
}

} // namespace

// ---- QxDwgInController ----------------------------------------------------

QxDwgInController::QxDwgInController() = default;
QxDwgInController::~QxDwgInController() = default;

void QxDwgInController::readSectionBytes(std::int64_t count)
{
  QxStreamBuf* in = stream();
  if (!in || count < 0 || static_cast<std::uint64_t>(count) > qxBytesLeft(in))
    throw QxError(eInvalidInput);
  sectionBuffer_.resize(static_cast<std::uint32_t>(count));
  if (count)
    in->getBytes(sectionBuffer_.data(), static_cast<std::uint32_t>(count));
}

void QxDwgInController::readVbaSection(QxStreamBuf* section, std::uint32_t count, QxBinaryData& bytes)
{
  QxStreamBufPtr saved(stream());
  setStream(section);
  try {
    section->seek(16, SeekFromStart);
    readSectionBytes(count);
  } catch (...) {
    setStream(saved.get());
    throw;
  }
  setStream(saved.get());
  bytes = sectionBuffer_;
}

void QxDwgInController::readPreview(QxThumbnailImage& preview)
{
  preview.clear();
  QxStreamBuf* in = stream();
  if (!in || previewOffset <= 0)
    return;
  try {
    const std::uint64_t fileLength = in->length();
    in->seek(std::int64_t{previewOffset} + kSentinelSize, SeekFromStart);
    qxReadInt32(in);
    const int count = in->getByte();
    if (count < 1 || count > 3)
      return;
    struct Entry {
      std::uint8_t code;
      std::int32_t start;
      std::int32_t size;
    } entries[3];
    bool seen[7] = {};
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      Entry e;
      e.code = in->getByte();
      if (e.code != 1 && e.code != 2 && e.code != 3 && e.code != 6)
        return;
      if (seen[e.code]) {
        skipBytes(in, 8);
        continue;
      }
      seen[e.code] = true;
      e.start = qxReadInt32(in);
      e.size = qxReadInt32(in);
      // Entries outside the file are damaged: no preview.
      if (e.start < 0 || e.size < 0 || std::uint64_t(e.start) + std::uint64_t(e.size) > fileLength)
        return;
      entries[kept++] = e;
    }
    for (int i = 0; i < kept; ++i) {
      const Entry& e = entries[i];
      if (e.size == 0)
        continue;
      QxBinaryData* target = e.code == 1 ? &preview.header : e.code == 2 ? &preview.bmp : e.code == 3 ? &preview.wmf : &preview.png;
      target->resize(static_cast<std::uint32_t>(e.size));
      in->seek(e.start, SeekFromStart);
      in->getBytes(target->data(), static_cast<std::uint32_t>(e.size));
    }
  } catch (const QxError&) {
    preview.clear();
  }
}

void QxDwgInController::loadPreview(QxThumbnailImage& preview)
{
  preview.clear();
  QxStreamBuf* in = stream();
  if (!in)
    return;
  try {
    in->seek(13, SeekFromStart);
    previewOffset = qxReadInt32(in);
  } catch (const QxError&) {
    return;
  }
  readPreview(preview);
}

// ---- QxDwgFileLoader: construction and helpers ----------------------------

QxDwgFileLoader::QxDwgFileLoader()
{
  // A proxy cannot give its place away while the loader still reads it.
  setDefersProxyRestore(true);
}
QxDwgFileLoader::~QxDwgFileLoader() = default;

QxSmartPtr<QxDwgFileLoader> QxDwgFileLoader::createObject()
{
  return QxRxObjectImpl<QxDwgFileLoader>::createObject();
}

QxBinaryData& QxDwgFileLoader::nextObjectBuffer()
{
  if (nextBuffer_ >= objectBuffers_.size())
    objectBuffers_.emplace_back();
  return objectBuffers_[nextBuffer_++];
}

void QxDwgFileLoader::useCrcStream()
{
  QxStreamBuf* in = stream();
  if (crcStream_ && in == crcStream_.get())
    return;
  // The wrapper of the same stream is reused (the AC1018 loader comes back
  // to its objects section for every object it reads).
  if (!crcStream_ || crcStream_->wrappedStream() != in)
    crcStream_ = QxStreamWithCrc16::create(in);
  setStream(crcStream_.get());
}

std::uint16_t QxDwgFileLoader::currentCrc() const { return crcStream_ ? crcStream_->crc() : 0; }

void QxDwgFileLoader::setCurrentCrc(std::uint16_t seed)
{
  if (crcStream_)
    crcStream_->setCrc(seed);
}

void QxDwgFileLoader::checkSectionCrc(int part)
{
  QxStreamBuf* in = stream();
  in->getByte();
  in->getByte();
  if (crcStream_ && crcStream_->crc() != 0)
    crcMismatch(part);
}

void QxDwgFileLoader::crcMismatch(int) { throw QxError(eDwgCRCError); }

QxDbObjectId QxDwgFileLoader::idForObject(const QxDbHandle& handle) { return database()->getObjectId(handle, false); }

bool QxDwgFileLoader::keepDamagedObject(QxDbObject*, const QxError&) { return false; }

std::int64_t QxDwgFileLoader::objectLimit() const
{
  // Objects lie before the object map.
  return objectMapOffset > 0 ? objectMapOffset : static_cast<std::int64_t>(stream()->length());
}

void QxDwgFileLoader::reportDamage(const QxString& problem, const QxString& action, bool fixed)
{
  QxAuditInfo* audit = auditInfo();
  if (!audit)
    return;
  audit->errorsFound(1);
  if (fixed)
    audit->errorsFixed(1);
  audit->printError(QxString(u".dwg file"), problem, QxString(), action);
}

std::uint64_t QxDwgFileLoader::readModularChar(QxStreamBuf* stream, int* bytesRead)
{
  std::uint64_t value = 0;
  for (int n = 0; n < 10; ++n) {
    const std::uint8_t byte = stream->getByte();
    value |= std::uint64_t{byte & 0x7Fu} << (7 * n);
    if (!(byte & 0x80)) {
      if (bytesRead)
        *bytesRead = n + 1;
      return value;
    }
  }
  throw QxError(eDwgNeedsRecovery);
}

std::int64_t QxDwgFileLoader::readModularCharSigned(QxStreamBuf* stream, int* bytesRead)
{
  std::int64_t value = 0;
  for (int n = 0; n < 6; ++n) {
    const std::uint8_t byte = stream->getByte();
    if (byte & 0x80) {
      value |= std::int64_t{byte & 0x7F} << (7 * n);
      continue;
    }
    value |= std::int64_t{byte & 0x3F} << (7 * n);
    if (bytesRead)
      *bytesRead = n + 1;
    return (byte & 0x40) ? -value : value;
  }
  throw QxError(eDwgNeedsRecovery);
}

std::uint64_t QxDwgFileLoader::readModularShort(QxStreamBuf* stream, int maxWords)
{
  std::uint64_t value = 0;
  for (int n = 0; n < maxWords; ++n) {
    const std::uint16_t word = static_cast<std::uint16_t>(qxReadInt16(stream));
    value |= std::uint64_t{word & 0x7FFFu} << (15 * n);
    if (!(word & 0x8000))
      break;
  }
  return value;
}

// ---- class lookup ---------------------------------------------------------

QxRxClass* QxDwgFileLoader::classForType(int type) const
{
  if (type == 0)
    throw QxError(eInvalidInput);
  QxRxClass* rxClass = nullptr;
  if (type >= 1 && type < static_cast<int>(kQxDbDwgTypeNumberCount)) {
    rxClass = qxDbBuiltInClass(static_cast<unsigned>(type));
    if (!rxClass) {
      // A fixed type whose class registers by name, or is not built: the
      // caller leaves the object out when nothing answers the name.
      const char16_t* name = fixedTypeClassName(type);
      if (!name)
        throw QxError(eDwgNeedsRecovery);
      return qxDbRegisteredClass(QxString(name));
    }
  } else if (type == static_cast<int>(kQxDbDwgTypeNumberCount)) {
    // The colour object of one pre-release generation of AC1018.
    int maintenance = 0;
    if (dwgVersion(&maintenance) == 25 && maintenance == 0 && database())
      rxClass = qxDbRegisteredClass(QxString(u"AcDbColor"));
  } else if (type == kProxyEntityType) {
    rxClass = qxDbBuiltInClass(84);
  } else if (type == kProxyObjectType) {
    rxClass = qxDbBuiltInClass(83);
  } else if (database()) {
    rxClass = database()->dbImpl()->classList.classOf(type);
  }
  if (!rxClass)
    throw QxError(eDwgNeedsRecovery);
  return rxClass;
}

// ---- the two halves of loading --------------------------------------------

void QxDwgFileLoader::startDbLoading(QxDbDatabase* database)
{
  if (!stream() || !database)
    throw QxError(eInvalidInput);
  useCrcStream();
  attachDatabase(database);
  database->dbImpl()->fileController = this;
  if (QxAuditInfo* audit = auditInfo()) {
    audit->setFixErrors(true);
    audit->printInfo(qxDbAuditMessage(database->appServices(), kMsgRecoverStart));
  }
  loadDrawing();
  qxDbStartModelSpaceChangeRecorder(database);
  // Listeners hear of the drawing once its file-level structures are in.
  const QxString fileName = database->getFilename();
  qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->dwgFileOpened(database, fileName); });
}

void QxDwgFileLoader::loadDrawing()
{
  readFileHeader();
  readObjectMap();
  readClasses();
  readHeaderVariables();
  if (dwgVersion() <= kVersionR14) {
    if (!partialLoad())
      startProgress(database(), hostMessage(database(), kPreLoadingMessage));
    resolveDimArrowNames();
    endProgress();
  }
  if (templateOffset > 0 && templateSize > 0) {
    stream()->seek(templateOffset, SeekFromStart);
    readTemplate(templateSize);
  }
  readDrawingPreview();
}

void QxDwgFileLoader::readDrawingPreview()
{
  readPreview(preview_);
  if (QxDbDatabase* db = database())
    db->dbImpl()->thumbnail = preview_;
}

QxSmartPtr<QxDbDatabase> QxDwgFileLoader::loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)())
{
  QxSmartPtr<QxDbDatabase> db = factory ? factory() : QxDbDatabase::createObject();
  useCrcStream();
  attachDatabase(db.get());
  readFileHeader();
  readHeaderVariables();
  attachDatabase(nullptr);
  return db;
}

void QxDwgFileLoader::resolveDimArrowNames()
{
  QxDbDatabase* db = database();
  QxSmartPtr<QxDbObject> tableObject = db->getBlockTableId().openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
  if (!table)
    return;
  QxDbDimVars& dim = db->dbImpl()->header.dimVars;
  QxDbObjectId* targets[3] = {&dim.m_DIMBLK, &dim.m_DIMBLK1, &dim.m_DIMBLK2};
  QxString* names = dimArrowNames();
  for (int i = 0; i < 3; ++i) {
    if (names[i].isEmpty() || names[i] == QxString(u"."))
      continue;
    QxDbObjectId block = table->getAt(names[i]);
    // A standard arrow the drawing lacks is made by the entity module.
    if (block.isNull()) {
      if (QxSmartPtr<QxDbEntitiesModule> entities = qxDbEntitiesModule())
        block = entities->createArrowheadBlock(names[i], db);
    }
    if (!block.isNull())
      *targets[i] = block;
  }
}

void QxDwgFileLoader::readAuxHeader()
{
  QxStreamBuf* in = stream();
  const int wide = dwgVersion() >= 32 ? 4 : 2;
  skipBytes(in, 3 + 2 + wide);
  auxSaveCount_ = qxReadInt32(in);
  skipBytes(in, 3 * 4 + 2 + wide + 2 + wide + 6 * 2 + 5 * 4 + 2 * 8 + 4);
  auxHandseedValue_ = qxReadInt32(in);
  skipBytes(in, 2 * 2 + 8 * 4);
  // The rest of the section is not used.
}

void QxDwgFileLoader::readObjFreeSpace()
{
  QxStreamBuf* in = stream();
  skipBytes(in, 4 + 4 + 8);
  objectsOffset = qxReadInt32(in);
  const int count = in->getByte();
  qxCheckCountFits(in, std::int64_t{count} * 8, eDwgNeedsRecovery);
  skipBytes(in, std::int64_t{count} * 8);
}

void QxDwgFileLoader::readTemplate(std::int64_t size)
{
  QxStreamBuf* in = stream();
  if (size < 0)
    size = static_cast<std::int64_t>(qxBytesLeft(in));
  if (size > 2)
    skipBytes(in, size - 2);
  if (qxReadInt16(in) == 1)
    database()->dbImpl()->header.m_MEASUREMENT = 1;
}

void QxDwgFileLoader::readSummaryInfo()
{
  QxStreamBuf* in = stream();
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(database());
  while (info->numCustomInfo() > 0)
    info->deleteCustomSummaryInfo(0);
  void (QxDbDatabaseSummaryInfo::*const setters[])(const QxString&) = {
      &QxDbDatabaseSummaryInfo::setTitle,          &QxDbDatabaseSummaryInfo::setSubject,
      &QxDbDatabaseSummaryInfo::setAuthor,         &QxDbDatabaseSummaryInfo::setKeywords,
      &QxDbDatabaseSummaryInfo::setComments,       &QxDbDatabaseSummaryInfo::setLastSavedBy,
      &QxDbDatabaseSummaryInfo::setRevisionNumber, &QxDbDatabaseSummaryInfo::setHyperlinkBase};
  for (auto setter : setters)
    (info.get()->*setter)(readText16());
  // Editing time and the two dates: not kept.
  skipBytes(in, 2 * 4 + 2 * 8);
  const int count = static_cast<std::uint16_t>(qxReadInt16(in));
  // Each pair holds at least its two counts.
  qxCheckCountFits(in, std::int64_t{count} * 4, eDwgObjectImproperlyRead);
  for (int i = 0; i < count; ++i) {
    const QxString key = readText16();
    const QxString value = readText16();
    info->addCustomSummaryInfo(key, value);
  }
  qxDbStoreSummaryInfo(info.get());
}

void QxDwgFileLoader::endDbLoading()
{
  QxDbDatabase* db = database();
  if (!db)
    return;
  if (!partialLoad()) {
    // The file's own name, after the last "/" or "\\".
    QxString name = db->getFilename();
    const int slash = std::max(name.reverseFind(u'/'), name.reverseFind(u'\\'));
    if (slash >= 0)
      name = name.mid(slash + 1);
    QxDbHostAppServices* host = db->appServices();
    const QxString text = !host ? QxString()
                          : name.isEmpty() ? host->composeMessage(kLoadingDwgMessage)
                                           : host->composeMessage(kLoadingFromMessage, name.c_str());
    startProgress(db, text);
  }
  loadPendingObjects();
  if (!partialLoad())
    endProgress();
  QxAuditInfo* audit = auditInfo();
  if (!audit) {
    // A drawing whose block table did not read is of no use without a
    // recovery.
    QxDbObjectPtr blocks = db->getBlockTableId().openObject(QxDb::kForRead);
    if (!dynamic_cast<QxDbSymbolTable*>(blocks.get()))
      throw QxError(eDwgNeedsRecovery);
    return;
  }
  // A recovering load repairs the database as the R13-R15 recovery does;
  // its repairs add to the errors the load found.
  QxDbRecover repair;
  repair.setRecoverAuditInfo(audit);
  repair.attach(database());
  try {
    repair.repairDatabase(database(), dwgVersion());
    loadPendingObjects();
  } catch (const QxError&) {
    repair.printInfo(repair.message(kMsgRecoveryFailed));
    throw;
  }
  repair.printInfo(repair.message(kMsgTotalErrors, audit->numErrorsFound() + repair.errorCount()));
}

void QxDwgFileLoader::loadPendingObjects()
{
  QxDbDatabase* db = database();
  if (!db)
    return;
  // The object pass: each read queues the objects its object owns.
  QxDbObjectId id;
  QxDbReferenceKind kind;
  while (takeQueuedReference(id, kind)) {
    QxDbStub* stub = id.stub();
    if (!stub || !stub->hasFlag(kQxStubPlaceholder))
      continue;
    auto* record = dynamic_cast<QxObjLoadResolver*>(stub->object);
    if (!record)
      continue;
    // As when opened: an object that does not read is left out and the
    // host is told, and the pass goes on.
    try {
      loadThroughRecord(stub, record->offset());
    } catch (const QxError& error) {
      if (QxDbHostAppServices* host = db->appServices())
        host->warnAboutObject(nullptr, error.code(), id);
    }
  }
}

// ---- file header, object map, classes, header -----------------------------

void QxDwgFileLoader::readFileHeader()
{
  QxStreamBuf* in = stream();
  in->rewind();
  setCurrentCrc(0);
  std::uint8_t head[13];
  in->getBytes(head, sizeof head);
  const int maintenance = head[11];
  const int version = dwgVersion();
  setFileVersion(version, maintenance);
  previewOffset = qxReadInt32(in);
  in->getByte(); // writer's version code
  in->getByte(); // writer's maintenance release
  const std::int16_t codePage = qxReadInt16(in);
  const std::int32_t count = qxReadInt32(in);
  qxCheckCountFits(in, std::int64_t{count} * 9, eDwgNeedsRecovery);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t number = in->getByte();
    const std::int32_t offset = qxReadInt32(in);
    const std::int32_t size = qxReadInt32(in);
    switch (number) {
    case 0:
      headerOffset = offset;
      headerSize = size;
      break;
    case 1:
      classesOffset = offset;
      classesSize = size;
      break;
    case 2:
      objectMapOffset = offset;
      objectMapSize = size;
      break;
    case 3:
      freeSpaceOffset = offset;
      freeSpaceSize = size;
      break;
    case 4:
      templateOffset = offset;
      templateSize = size;
      break;
    case 5:
      auxHeaderOffset = offset;
      auxHeaderSize = size;
      break;
    default:
      break;
    }
  }
  setCurrentCrc(static_cast<std::uint16_t>(currentCrc() ^ locatorCrcMask(count)));
  checkSectionCrc(kQxDwgCrcSections);
  noteFileVersion(version, maintenance, codePage);
}

int QxDwgFileLoader::parsePlainHeader(QxStreamBuf* file)
{
  std::uint8_t head[kPlainHeaderSize];
  file->seek(0, SeekFromStart);
  file->getBytes(head, sizeof head);
  int maintenance = head[0x0B];
  previewOffset = static_cast<std::int32_t>(qxDwgLoadLittle(head + 0x0D, 4));
  const std::uint16_t codePage = static_cast<std::uint16_t>(qxDwgLoadLittle(head + 0x13, 2));
  securityFlags_ = static_cast<std::uint32_t>(qxDwgLoadLittle(head + 0x18, 4));
  const int version = dwgVersion();
  if (version > kVersionAC1027)
    maintenance = static_cast<int>(qxDwgLoadLittle(head + 0x3C, 4));
  noteFileVersion(version, maintenance, codePage);
  return maintenance;
}

void QxDwgFileLoader::readSecuritySections(QxDwgFileSecurity& security, QxStreamBuf* securitySection,
                                           QxStreamBuf* signatureSection)
{
  // The security section sets up the cipher of encrypted sections (no
  // crypt service: 308); the signature is kept for checkSignature.
  if (securityFlags_ != 0 && securitySection) {
    useSection(securitySection, false);
    security.readSecuritySection(this);
  }
  if (signatureSection) {
    useSection(signatureSection, false);
    security.readSignatureSection(this);
  }
}

void QxDwgFileLoader::useSection(QxStreamBuf* section, bool checked)
{
  section->rewind();
  setStream(section);
  if (checked)
    useCrcStream();
  else
    stopCrcChecks();
}

void QxDwgFileLoader::noteFileVersion(int version, int maintenance, int codePage)
{
  QxDbDatabase* db = database();
  if (!db)
    return;
  QxDbDatabaseImpl* impl = db->dbImpl();
  impl->fileVersion = version;
  impl->fileMaintenanceVersion = maintenance;
  impl->sourceFileKind = 0;
  if (codePage > 0)
    impl->header.m_DWGCODEPAGE = codePage;
}

void QxDwgFileLoader::readObjectMap()
{
  QxStreamBuf* in = stream();
  QxDbDatabase* db = database();
  if (!sectionsAreStreams && (objectMapOffset <= 0 || static_cast<std::uint64_t>(objectMapOffset) >= in->length()))
    throw QxError(eDwgNeedsRecovery);
  in->seek(objectMapOffset, SeekFromStart);
  if (!partialLoad())
    startProgress(db, hostMessage(db, kLoadingHandlesMessage));
  setProgressLimit(static_cast<int>(objectMapSize / kMapPageLimit) + 1);
  std::int64_t pageSizes = 0;
  for (;;) {
    setCurrentCrc(kObjectCrcSeed);
    const std::uint8_t high = in->getByte();
    const std::uint8_t low = in->getByte();
    std::int64_t left = (std::int64_t{high} << 8 | low) - 2;
    if (left < 0 || left > kMapPageLimit)
      throw QxError(eDwgNeedsRecovery);
    pageSizes += left + 2;
    for (; pageSizes >= kMapPageLimit; pageSizes -= kMapPageLimit)
      meterProgress();
    std::uint64_t handle = 0;
    std::int64_t offset = 0;
    while (left > 0) {
      int used = 0;
      int usedSigned = 0;
      handle += readModularChar(in, &used);
      offset += readModularCharSigned(in, &usedSigned);
      left -= used + usedSigned;
      if (handle == 0)
        throw QxError(eDwgNeedsRecovery);
      QxDbStub* stub = db->getObjectId(QxDbHandle(handle), true).stub();
      qxDbStubSetObject(stub, QxObjLoadResolver::create(stub, offset).get());
      stub->setFlag(kQxStubPlaceholder);
    }
    in->getByte();
    in->getByte();
    if (offset == 0)
      break;
  }
  endProgress();
  db->dbImpl()->loadsOnDemand = true;
}

void QxDwgFileLoader::readClasses()
{
  if (dwgVersion() >= kFirst2007FormatVersion) {
    QxDwgR21FileSplitStream splitter;
    readClassRecords(splitter, true);
    return;
  }
  QxDwgFileStream reader;
  readClassRecords(reader, false);
}

void QxDwgFileLoader::readClassRecords(QxDwgFileStream& reader, bool split)
{
  QxStreamBuf* in = stream();
  if (classesOffset <= 0 && !sectionsAreStreams)
    return;
  in->seek(std::int64_t{classesOffset} + kSentinelSize, SeekFromStart);
  const std::int32_t size = qxReadInt32(in);
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  if (isR24Layout(version, maintenance))
    qxReadInt32(in);
  if (size == 0)
    return;
  readSectionBytes(size);
  reader.attachBytesBound(&sectionBuffer(), this);
  std::uint64_t end = version < kFirst2007FormatVersion ? std::uint64_t(size) * 8 - 8 : std::uint64_t(size) * 8;
  if (split) {
    // The records end where the string stream begins.
    reader.splitStream();
    end = std::min<std::uint64_t>(end, reader.bitLength());
  }
  QxDbDatabaseImpl* impl = database()->dbImpl();
  auto load = [&](const QxDbDwgClassRecord& record) {
    if (record.number < QxDbDwgClassList::kFirstNumber || record.number > 0xFFFF)
      throw QxError(eDwgNeedsRecovery);
    QxRxObjectPtr described = describeClass(record);
    const std::uint32_t index = static_cast<std::uint32_t>(record.number - QxDbDwgClassList::kFirstNumber);
    // Numbers are dense in files; a gap repeats the first class.
    while (impl->classList.size() < index && impl->classList.size() > 0)
      impl->classList.appendCopyOfFirst();
    if (impl->classList.size() == index)
      registerFileClass(static_cast<QxRxClass*>(described.get()), static_cast<int>(index));
  };
  readClassesSection(&reader, end, load, classInProgress);
}

QxRxObjectPtr QxDwgFileLoader::describeClass(const QxDbDwgClassRecord& record) const
{
  // From AC1018 on the record tells the instance count and the class's
  // own version, which a save writes back.
  const bool counts = dwgVersion() >= kVersionClassCounts;
  return qxDbClassOfRecord(record, counts, counts);
}

void QxDwgFileLoader::readHeaderVariables()
{
  if (dwgVersion() >= kFirst2007FormatVersion) {
    QxDwgR21FileSplitStream splitter;
    readHeaderSection(splitter);
    return;
  }
  QxDwgFileSplitStream splitter;
  readHeaderSection(splitter);
}

QxString QxDwgFileLoader::readText16()
{
  return dwgVersion() >= kFirst2007FormatVersion ? readUtf16Text16() : QxDwgInController::readText16();
}

QxAnsiString QxDwgFileLoader::readText32()
{
  return dwgVersion() >= kFirst2007FormatVersion ? QxAnsiString(readUtf16Text32(), CP_UTF_8)
                                            : QxDwgInController::readText32();
}

void QxDwgFileLoader::readHeaderSection(QxDwgFileSplitStream& splitter)
{
  QxDbDatabase* db = database();
  splitter.setOwnId(db->objectId());
  QxStreamBuf* in = stream();
  if (headerOffset <= 0 && !sectionsAreStreams)
    throw QxError(eDwgNeedsRecovery);
  in->seek(std::int64_t{headerOffset} + kSentinelSize, SeekFromStart);
  setCurrentCrc(kObjectCrcSeed);
  const std::int32_t size = qxReadInt32(in);
  int maintenance = 0;
  if (isR24Layout(dwgVersion(&maintenance), maintenance))
    qxReadInt32(in);
  readSectionBytes(size);
  // Some writers put one more zero word before the header data of R2010
  // and later; the data proper starts with its (never zero) bit size.
  if (dwgVersion() >= kVersionR2010 && size >= 4) {
    const std::uint8_t* data = sectionBuffer().data();
    if ((data[0] | data[1] | data[2] | data[3]) == 0 && qxBytesLeft(in) >= 6) {
      QxBinaryData& buffer = sectionBuffer();
      std::memmove(buffer.data(), buffer.data() + 4, static_cast<std::size_t>(size) - 4);
      in->getBytes(buffer.data() + size - 4, 4);
    }
  }
  checkSectionCrc(kQxDwgCrcHeader);
  // Before R2007 the header keeps its references among its fields.
  if (dwgVersion() < kVersionR2007)
    splitter.setSplitMode(false);
  splitter.attachBytesBound(&sectionBuffer(), this);
  splitter.splitStream();
  ::readHeaderVariables(*db->dbImpl(), &splitter, dimArrowNames());
  splitter.closeWriteBuffer();
}

// ---- objects --------------------------------------------------------------

QxSmartPtr<QxDbObject> QxDwgFileLoader::loadObjectAt(std::int64_t offset)
{
  QxDwgFileSplitStream splitter;
  return readObject(splitter, offset);
}

QxSmartPtr<QxDbObject> QxDwgFileLoader::loadThroughRecord(QxDbStub* stub, std::int64_t offset)
{
  // The record leaves the slot; the reference it held is kept until the
  // read is over.
  QxRxObjectPtr record(stub->object, kQxAttach);
  stub->object = nullptr;
  stub->setFlag(kQxStubBeingLoaded);
  QxSmartPtr<QxDbObject> object;
  try {
    object = loadObjectAt(offset);
  } catch (...) {
    stub->clearFlag(kQxStubBeingLoaded | kQxStubPlaceholder);
    throw;
  }
  stub->clearFlag(kQxStubBeingLoaded | kQxStubPlaceholder);
  return object;
}

QxSmartPtr<QxDbObject> QxDwgFileLoader::readObject(QxDwgFileSplitStream& splitter, std::int64_t offset)
{
  QxSmartPtr<QxDbObject> result;
  if (offset < 0 || offset >= objectLimit()) {
    reportDamage(QxString(u"Object Unknown has invalid offset ") + hexText(offset), QxString(u"Resize"), false);
    return result;
  }
  QxStreamBuf* in = stream();
  const std::size_t bufferMark = nextBuffer_;
  try {
    in->seek(offset, SeekFromStart);
    QxBinaryData& buffer = nextObjectBuffer();
    setCurrentCrc(kObjectCrcSeed);
    const int version = dwgVersion();
    std::uint64_t size = readModularShort(in, version < kVersionR2010 ? 2 : 5);
    const std::uint64_t left = qxBytesLeft(in);
    if (size + 2 > left) {
      if (!auditInfo())
        throw QxError(eDwgNeedsRecovery);
      reportDamage(QxString(u"Object at address ") + hexText(offset) + u" has invalid size " +
                       QxString(std::to_string(size).c_str()),
                   QxString(u"Resize"), false);
      size = left >= 2 ? left - 2 : 0;
    }
    std::uint64_t handleBits = 0;
    if (version >= kVersionR2010)
      handleBits = readModularChar(in);
    buffer.resize(static_cast<std::uint32_t>(size));
    if (size)
      in->getBytes(buffer.data(), static_cast<std::uint32_t>(size));
    checkSectionCrc();
    splitter.attachBytesBound(&buffer, this);
    if (version >= kVersionR2010) {
      if (handleBits > size * 8)
        throw QxError(eDwgObjectImproperlyRead);
      splitter.setDataBitSize(size * 8 - handleBits);
      splitter.splitStream();
    }
    loadObjectData(splitter, result);
    splitter.closeWriteBuffer();
  } catch (const QxError& error) {
    nextBuffer_ = bufferMark;
    if (!auditInfo())
      throw;
    reportDamage(error.description(), QxString(u"Removed"), true);
    result = nullptr;
    return result;
  }
  nextBuffer_ = bufferMark;
  if (bufferMark == 0) {
    runDeferredPostLoads();
    restoreDeferredProxies(result);
  }
  if (!partialLoad())
    meterProgress();
  return result;
}

void QxDwgFileLoader::runDeferredPostLoads()
{
  if (runningDeferred_)
    return;
  runningDeferred_ = true;
  // Steps that read further objects add to the list as it is worked off.
  for (std::size_t i = 0; i < deferredPostLoads_.size(); ++i) {
    const QxDbObjectId id = deferredPostLoads_[i];
    if (QxDbObjectPtr object = id.openObject(QxDb::kForWrite)) {
      finishObjectLoad(object.get(), kDwgFormat);
      object->impl()->setModified(false);
    }
  }
  deferredPostLoads_.clear();
  runningDeferred_ = false;
}

void QxDwgFileLoader::restoreDeferredProxies(QxSmartPtr<QxDbObject>& result)
{
  if (restoringProxies_ || deferredProxyCount() == 0)
    return;
  restoringProxies_ = true;
  const QxDbObjectId readId = result ? result->objectId() : QxDbObjectId();
  try {
    for (const QxDbObjectId& id : qxRestoreDeferredProxies(*this)) {
      // The proxy finished its load; the object in its place has not.
      id.stub()->clearFlag(kQxStubDecomposed);
      if (QxDbObjectPtr object = id.openObject(QxDb::kForWrite)) {
        finishObjectLoad(object.get(), kDwgFormat);
        object->impl()->setModified(false);
      }
    }
  } catch (...) {
    restoringProxies_ = false;
    throw;
  }
  restoringProxies_ = false;
  if (result && !readId.isNull() && result->objectId() != readId)
    result = QxSmartPtr<QxDbObject>(dynamic_cast<QxDbObject*>(readId.stub()->object));
}

QxResult QxDwgFileLoader::loadObjectData(QxDwgFileSplitStream& splitter, QxSmartPtr<QxDbObject>& result)
{
  QxDbDatabase* db = database();
  const int version = dwgVersion();
  const int type = splitter.readObjectType();
  if (version > kVersionR14 && version < kVersionR2010)
    splitter.splitStream();
  const QxDbHandle handle = splitter.readDbHandle();
  const QxDbObjectId id = idForObject(handle);
  if (id.isNull()) {
    if (auditInfo())
      reportDamage(QxString(u"Null object Id"), QxString(u"Skip"), true);
    else if (QxDbHostAppServices* host = db->appServices())
      host->warning(eNullObjectId);
    return eNullObjectId;
  }
  splitter.setOwnId(id);
  QxRxClass* rxClass = classForType(type);
  if (!rxClass) {
    if (QxDbHostAppServices* host = db->appServices())
      host->warnAboutObject(nullptr, eNotImplementedYet, id);
    return eNullObjectId;
  }
  // A class of the file without an implementation (and no proxies to
  // stand for it yet) is left out.
  QxSmartPtr<QxDbObject> object = qxDbCreateObjectOrNull(rxClass);
  if (!object) {
    if (type == 54 || type == 55 || type >= QxDbDwgClassList::kFirstNumber)
      return eNullObjectId;
    throw QxError(eDwgNeedsRecovery);
  }
  QxDbStub* stub = id.stub();
  QxDbDatabaseImpl* impl = db->dbImpl();
  const bool wasLoading = impl->isLoading;
  impl->isLoading = true;
  id.bindObject(object.get());
  stub->clearFlag(kQxStubPlaceholder);
  object->impl()->setOpenMode(1);
  QxResult answer = eOk;
  try {
    answer = readObjectFields(splitter, object.get());
    // Objects that decline their data would become proxies, which do not
    // exist yet: the object is left out.
    if (answer != eOk)
      throw qxMakeErrorWithId(answer == 1 ? eDwgObjectImproperlyRead : answer, id, nullptr, rxClass->name());
  } catch (const QxError& error) {
    const QxError named = qxMakeErrorWithId(error.code(), id, nullptr, rxClass->name());
    // Asked while the object is still open: the answer may describe it.
    bool keep = false;
    try {
      keep = keepDamagedObject(object.get(), named);
    } catch (const QxError&) {
      keep = false;
    }
    object->impl()->setModified(false);
    object->impl()->setOpenMode(-1);
    stub->setFlag(kQxStubLoaded);
    impl->isLoading = wasLoading;
    if (keep) {
      result = object;
      return eOk;
    }
    id.killObject();
    throw named;
  }
  // An object read while another one is being read waits: its post-load
  // step could open that one half read.
  if (nextBuffer_ > 1)
    deferredPostLoads_.push_back(id);
  else
    finishObjectLoad(object.get(), kDwgFormat);
  object->impl()->setModified(false);
  object->impl()->setOpenMode(-1);
  stub->setFlag(kQxStubLoaded);
  // What the object's reader left unread is reported, the object kept;
  // fewer than 8 bits of the handle stream are padding.
  QxDwgFileStream& handles = splitter.handleStream();
  if (splitter.splitMode() && handles.tellBits() <= handles.bitLength())
    handles.setBitLength(handles.bitLength() - (handles.bitLength() - handles.tellBits()) % 8);
  if (!splitter.atEndOfData() || (splitter.splitMode() && !handles.atEndOfData())) {
    if (QxDbHostAppServices* host = db->appServices())
      host->warnAboutObject(nullptr, eDwgObjectImproperlyRead, id);
  }
  impl->isLoading = wasLoading;
  result = object;
  return eOk;
}

QxResult QxDwgFileLoader::readObjectFields(QxDwgFileSplitStream& splitter, QxDbObject* object)
{
  object->readXDataDwg(&splitter);
  if (auto* entity = dynamic_cast<QxDbEntity*>(object)) {
    if (splitter.readBool()) {
      const std::uint64_t size = dwgVersion() > 27 ? static_cast<std::uint64_t>(splitter.readInt64())
                                                   : splitter.readRawLong();
      // The graphics lie inside the object's data.
      if (size > splitter.bitLength() / 8)
        throw QxError(eDwgObjectImproperlyRead);
      QxBinaryData& graphics = QxDbEntityImpl::of(entity)->graphicsData;
      graphics.resize(static_cast<std::uint32_t>(size));
      if (size)
        splitter.readBytes(graphics.data(), static_cast<std::uint32_t>(size));
    }
  }
  if (dwgVersion() <= kVersionR14)
    splitter.splitStream();
  return object->dwgInFields(&splitter);
}
