#include "dwg/io/QxDbIOModuleImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxProxyClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

constexpr std::int32_t kDwgFileType = 0;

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
                                 std::int32_t version, bool, std::int32_t)
{
  // Only release 12 DWG files can be written so far.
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
