// The host services' part in reading drawings: the password cache, the
// stream-reading entry point, the ".history" companion file and the
// progress meter.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxPwdCache.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <mutex>

QxSmartPtr<QxPwdCache> QxDbHostAppServices::passwordCache()
{
  std::lock_guard<QxMutex> guard(passwordCacheLock_);
  if (!passwordCache_)
    passwordCache_ = QxPwdCache::createObject();
  return passwordCache_;
}

QxSmartPtr<QxDbDatabase> QxDbHostAppServices::readDrawingFile(QxStreamBuf* input, bool allowCodePageConversion,
                                                              bool partialLoad, const QxString& password)
{
  QxSmartPtr<QxDbDatabase> database = createDatabase(false);
  database->readFile(input, partialLoad, nullptr, password, allowCodePageConversion);
  return database;
}

QxSmartPtr<QxDbDatabase> QxDbHostAppServices::recoverDrawingFile(const QxString& fileName, QxDbAuditInfo* auditInfo,
                                                                 const QxString& password)
{
  constexpr std::uint32_t kRead = 0x80000000u;
  constexpr std::uint32_t kOthersMayRead = 0x20;
  constexpr std::uint32_t kOpenExisting = 3;
  QxRxSystemServices* system = qxSystemServices();
  QxStreamBufPtr input = system ? system->createFile(fileName, kRead, kOthersMayRead, kOpenExisting) : nullptr;
  if (!input)
    throw QxError(eFileNotFound);
  QxDbAuditInfo ownAudit;
  QxDbAuditInfo* audit = auditInfo ? auditInfo : &ownAudit;
  audit->setFixErrors(true);
  QxSmartPtr<QxDbDatabase> database = createDatabase(false);
  database->readFile(input.get(), false, audit, password, false);
  return database;
}

QxSmartPtr<QxStreamBuf> QxDbHostAppServices::openHistoryFile(QxDbDatabase* database)
{
  constexpr std::uint32_t kReadWrite = 0xC0000000u;
  constexpr std::uint32_t kOthersMayRead = 0x20;
  constexpr std::uint32_t kOpenExisting = 3;
  QxRxSystemServices* system = qxSystemServices();
  if (!database || !system)
    return nullptr;
  const QxString drawing = database->getFilename();
  if (drawing.isEmpty())
    return nullptr;
  const QxString path = drawing + QxString(u".history");
  if (!system->accessFile(path, kReadWrite))
    return nullptr;
  return system->createFile(path, kReadWrite, kOthersMayRead, kOpenExisting);
}

QxDbHostProgressMeter* QxDbHostAppServices::newProgressMeter() { return nullptr; }

void QxDbHostAppServices::releaseProgressMeter(QxDbHostProgressMeter* meter) { delete meter; }

QxDbHostProgressMeter::~QxDbHostProgressMeter() = default;
void QxDbHostProgressMeter::start(const QxString&) {}
void QxDbHostProgressMeter::stop() {}
void QxDbHostProgressMeter::meterProgress() {}
void QxDbHostProgressMeter::setLimit(int) {}
