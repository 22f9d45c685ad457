#include "dwg/io/QxDbIOModuleImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "dwg/io/QxDbIOModuleFilers.h"
#include "dwg/io/QxDxfDataSections.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR18FileLoader.h"
#include "dwg/io/QxGrDataSaver.h"
#include "dwg/io/QxProxyConversion.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <cstring>
#include <memory>
#include <vector>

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

void QxDbIOModuleImpl::initApp() { qxDbIoRegisterClasses(); }

void QxDbIOModuleImpl::uninitApp() { qxDbIoRemoveClasses(); }

QxSmartPtr<QxDbFilerController> QxDbIOModuleImpl::createFileLoader(QxStreamBuf* input, bool recover)
{
  if (!input)
    throw QxError(eInvalidInput);
  return qxDwgLoaderFactory(input, recover);
}

void QxDbIOModuleImpl::readFile(QxDbDatabase* database, QxStreamBuf* input, bool partialLoad,
                                QxDbAuditInfo* auditInfo, const QxString& password, bool allowCodePageConversion)
{
  if (!database || !input)
    throw QxError(eInvalidInput);
  QxSmartPtr<QxDbFilerController> loader = createFileLoader(input, auditInfo != nullptr);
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

QxTimeStamp QxDbIOModuleImpl::summaryInfoDate(QxStreamBuf* input)
{
  // Only the paged files (AC1018, and AC1024 and later through the
  // AC1018 loader's class) hold the date where the AC1018 loader reads it.
  QxSmartPtr<QxDbFilerController> loader = createFileLoader(input, false);
  const QxRxClass* loaderClass = loader->classDescriptor();
  auto* paged = dynamic_cast<QxDwgR18FileLoader*>(loader.get());
  if (paged && loaderClass && loaderClass->isDerivedFrom(QxDwgR18FileLoader::desc()))
    return paged->readSummaryDate();
  return QxTimeStamp();
}

QxSmartPtr<QxDbObject> QxDbIOModuleImpl::createProxyObject(const QxDbObject* object, std::int32_t version,
                                                           std::int32_t maintenance)
{
  return qxMakeProxyObject(object, version, maintenance);
}

QxSmartPtr<QxDbEntity> QxDbIOModuleImpl::createProxyEntity(const QxDbEntity* entity, std::int32_t version,
                                                           std::int32_t maintenance)
{
  return qxMakeProxyEntity(entity, version, maintenance);
}

QxSmartPtr<QxResBuf> QxDbIOModuleImpl::objectDxfData(const QxDbObject* object)
{
  return qxDxfGroupsOf(object, QxString());
}

QxResult QxDbIOModuleImpl::restoreSourceObject(QxDbObject* proxy, QxDbFilerController* controller)
{
  return qxRestoreFromProxy(proxy, controller);
}

void QxDbIOModuleImpl::recordProxyGraphics(const QxGiDrawable* drawable, QxBinaryData& bytes, std::int32_t version)
{
  if (!drawable)
    throw QxError(eInvalidInput);
  const auto* object = dynamic_cast<const QxDbObject*>(drawable);
  std::vector<std::uint8_t> recorded;
  qxRecordGraphics(drawable, object ? object->database() : nullptr, version, recorded);
  bytes.resize(static_cast<std::uint32_t>(recorded.size()));
  if (!recorded.empty())
    std::memcpy(bytes.data(), recorded.data(), recorded.size());
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModuleImpl::createDxfFileLoader(QxDbDatabase* database, QxStreamBuf* input)
{
  return QxSmartPtr<QxDbDxfFiler>(LSFileFiler<QxDbDxfLoader>::createObject(database, input).get());
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModuleImpl::createDxfFileWriter(QxDbDatabase* database, QxStreamBuf* output)
{
  return QxSmartPtr<QxDbDxfFiler>(LSFileFiler<QxDbDxfWriter>::createObject(database, output).get());
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModuleImpl::createMlnDxfFiler()
{
  return QxSmartPtr<QxDbDxfFiler>(QxDbMlnDxfFilerImpl::createObject().get());
}

QxRxModule* qxDbIOModuleCreate(const QxString& name)
{
  return new QxRxStaticModule<QxDbIOModuleImpl>(name);
}
