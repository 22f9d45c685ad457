// Database operations that forward to the library modules (audit, file
// reading and writing, the default styles) or read small parts of the
// implementation record (variable and image dictionaries, orthographic UCS
// origins, security parameters, the external-reference block).
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIOModule.h"
#include "dwg/core/QxDbModuleLoad.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <array>

namespace {

constexpr char16_t kImageDictionaryKey[] = u"ACAD_IMAGE_DICT";
constexpr int kObjectsAuditedMessage = 504;
constexpr int kAuditTotalsMessage = 505;

using OriginGetter = QxGePoint3d (QxDbDatabase::*)() const;

// The origins by view kind 1 (top) to 6 (right).
constexpr std::array<OriginGetter, 6> kModelOrigins = {
    &QxDbDatabase::getUCSORGTOP,  &QxDbDatabase::getUCSORGBOTTOM, &QxDbDatabase::getUCSORGFRONT,
    &QxDbDatabase::getUCSORGBACK, &QxDbDatabase::getUCSORGLEFT,   &QxDbDatabase::getUCSORGRIGHT,
};
constexpr std::array<OriginGetter, 6> kPaperOrigins = {
    &QxDbDatabase::getPUCSORGTOP,  &QxDbDatabase::getPUCSORGBOTTOM, &QxDbDatabase::getPUCSORGFRONT,
    &QxDbDatabase::getPUCSORGBACK, &QxDbDatabase::getPUCSORGLEFT,   &QxDbDatabase::getPUCSORGRIGHT,
};

QxGePoint3d originOf(const QxDbDatabase* database, const std::array<OriginGetter, 6>& getters, int view)
{
  if (view < 1 || view > 6)
    throw QxError(eInvalidInput);
  return (database->*getters[static_cast<std::size_t>(view - 1)])();
}

} // namespace

// ---- the entity module's database services ----------------------------------------

QxSmartPtr<QxDbEntitiesModule> qxDbRequireEntitiesModule()
{
  return qxDbModuleOf<QxDbEntitiesModule>(kQxDbEntitiesModuleName, true);
}

void QxDbEntitiesModule::auditDatabase(QxDbDatabase*, QxDbAuditInfo*) {}

void QxDbEntitiesModule::createDefaultTableStyle(QxDbDatabase*) {}

void QxDbEntitiesModule::createDefaultMLeaderStyle(QxDbDatabase*) {}

// ---- audit and files ---------------------------------------------------------------

void QxDbDatabase::audit(QxDbAuditInfo* auditInfo)
{
  if (!auditInfo)
    throw QxError(eNullObjectPointer);
  qxDbRequireEntitiesModule()->auditDatabase(this, auditInfo);
  QxDbHostAppServices* host = appServices();
  auditInfo->printInfo(qxDbAuditMessage(host, kObjectsAuditedMessage, auditInfo->numObjectsAudited()));
  auditInfo->printInfo(
      qxDbAuditMessage(host, kAuditTotalsMessage, auditInfo->numErrorsFound(), auditInfo->numErrorsFixed()));
}

void QxDbDatabase::readFile(QxStreamBuf* input, bool partialLoad, QxDbAuditInfo* auditInfo, const QxString& password,
                            bool flag)
{
  qxDbModuleOf<QxDbIOModule>(kQxDbIOModuleName, true)->readFile(this, input, partialLoad, auditInfo, password, flag);
}

void QxDbDatabase::writeFile(QxStreamBuf* output, std::int32_t fileType, std::int32_t version, bool preview,
                             std::int32_t dxfPrecision)
{
  qxDbModuleOf<QxDbIOModule>(kQxDbIOModuleName, true)
      ->writeFile(this, output, fileType, version, preview, dxfPrecision);
}

void QxDbDatabase::finishLoading()
{
  // Taken out first: the controller's work may end up here again.
  QxSmartPtr<QxDbFilerController> controller = std::move(dbImpl_->fileController);
  if (controller)
    controller->finishLoading(this);
}

// ---- styles and dictionaries -------------------------------------------------------

QxDbObjectId QxDbDatabase::getMLeaderStyle()
{
  qxDbRequireEntitiesModule()->createDefaultMLeaderStyle(this);
  return getCMLEADERSTYLE();
}

QxDbObjectId QxDbDatabase::getTableStyle()
{
  qxDbRequireEntitiesModule()->createDefaultTableStyle(this);
  return getCTABLESTYLE();
}

QxDbDictionaryVarPtr QxDbDatabase::getDictionaryVar(const QxString& name, QxDb::OpenMode mode)
{
  return qxGetDictionaryVar(this, name, mode);
}

QxDbObjectId QxDbDatabase::getImageDictionaryId() const
{
  QxDbDictionaryPtr root = qxDbOpenDictionaryOrThrow(getNamedObjectsDictionaryId(), QxDb::kForRead);
  return root ? root->getIdAt(QxString(kImageDictionaryKey)) : QxDbObjectId();
}

// ---- state of the implementation record --------------------------------------------

QxGePoint3d QxDbDatabase::orthoUcsOrigin(int view) const { return originOf(this, kModelOrigins, view); }

QxGePoint3d QxDbDatabase::paperOrthoUcsOrigin(int view) const { return originOf(this, kPaperOrigins, view); }

bool QxDbDatabase::securityParams(QxSecurityParams& params) const
{
  params = dbImpl_->securityParams;
  return params.flags != 0 && !params.password.isEmpty();
}

void QxDbDatabase::setSecurityParams(const QxSecurityParams& params) { dbImpl_->securityParams = params; }

QxDbObjectId QxDbDatabase::xrefBlockId() const { return dbImpl_->xrefBlockId; }
