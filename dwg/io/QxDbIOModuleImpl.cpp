#include "dwg/io/QxDbIOModuleImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "dwg/io/QxDxfDataSections.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxProxyClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <memory>

namespace {

constexpr std::int32_t kDwgFileType = 0;
constexpr std::int32_t kAsciiDxfFileType = 1;
constexpr std::int32_t kBinaryDxfFileType = 2;

void writeDxfFile(QxDbDatabase* database, QxStreamBuf* output, bool binary, std::int32_t version,
                  std::int32_t precision)
{
  if (!*qxDwgVersionName(version))
    throw QxError(eInvalidFileVersion);
  std::unique_ptr<QxDbCommonDxfFilerImpl> filer;
  if (binary) {
    qxWriteBinaryDxfSentinel(output);
    filer = std::make_unique<QxDbBinaryDxfFilerImpl>();
  } else {
    filer = std::make_unique<QxDbAsciiDxfFilerImpl>();
    filer->setPrecision(precision);
  }
  QxSmartPtr<QxDbDxfWriter> writer = QxDbDxfWriter::createObject();
  std::int32_t maintenance = 0;
  if (database->sourceFileVersion(&maintenance) != version)
    maintenance = 0;
  writer->setOutputVersion(version, maintenance);
  writer->setStream(output);
  writer->setPreviewImage(qxDxfThumbnailBytes(database->dbImpl()->thumbnail));
  writer->setFiler(filer.get());
  writer->writeDatabase(database);
  writer->setFiler(nullptr);
}

} // namespace

void QxDbIOModuleImpl::initApp()
{
  qxDwgIoRegisterClasses();
  try {
    qxProxyRegisterClasses();
  } catch (...) {
    qxDwgIoRemoveClasses();
    throw;
  }
}

void QxDbIOModuleImpl::uninitApp()
{
  try {
    qxProxyRemoveClasses();
  } catch (...) {
    qxDwgIoRemoveClasses();
    throw;
  }
  qxDwgIoRemoveClasses();
}

void QxDbIOModuleImpl::readFile(QxDbDatabase* database, QxStreamBuf* input, bool partialLoad,
                                QxDbAuditInfo* auditInfo, const QxString& password, bool allowCodePageConversion)
{
  if (!database || !input)
    throw QxError(eInvalidInput);
  QxSmartPtr<QxDbFilerController> loader = qxDwgLoaderFactory(input, auditInfo != nullptr);
  loader->setAuditInfo(auditInfo);
  loader->setPartialLoad(partialLoad);
  if (!password.isEmpty())
    loader->setPassword(password);
  loader->startDbLoading(database);
  loader->endProgress();
  loader->endDbLoading();
  if (allowCodePageConversion)
    loader->refreshTablesForCodePage();
  if (!partialLoad)
    database->finishLoading();
}

void QxDbIOModuleImpl::writeFile(QxDbDatabase* database, QxStreamBuf* output, std::int32_t fileType,
                                 std::int32_t version, bool, std::int32_t dxfPrecision)
{
  if (fileType == kAsciiDxfFileType || fileType == kBinaryDxfFileType) {
    if (!database || !output)
      throw QxError(eInvalidInput);
    writeDxfFile(database, output, fileType == kBinaryDxfFileType, version, dxfPrecision);
    return;
  }
  // Of DWG files only release 12 can be written so far.
  if (fileType != kDwgFileType || version != QxDwgR12::kLastVersion)
    throw QxError(eNotImplementedYet);
  if (!database || !output)
    throw QxError(eInvalidInput);
  QxSmartPtr<QxDwgR12FileWriter> writer = QxDwgR12FileWriter::createObject();
  writer->writeFile(output, database);
}

QxRxModule* qxDbIOModuleCreate(const QxString& name)
{
  return new QxRxStaticModule<QxDbIOModuleImpl>(name);
}
