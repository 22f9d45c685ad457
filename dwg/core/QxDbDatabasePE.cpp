#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbBaseBlockPE.h"
#include "dwg/core/QxDbBaseBlockRefPE.h"
#include "dwg/core/QxDbBaseLayerPE.h"
#include "dwg/core/QxDbBaseLayoutPE.h"
#include "dwg/core/QxDbBaseSortEntsPE.h"
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLayoutIterator.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

namespace {

// Watches a database for the graphics system and tells its callback when
// the database goes away; every other notification does nothing.
class QxDbGsXrefUnloadReactor : public QxDbDatabaseReactor {
public:
  explicit QxDbGsXrefUnloadReactor(QxDbBaseDatabasePE::DatabaseUnloadReactor* callback) : callback_(callback) {}
  void onDatabaseDestroying(const QxDbDatabase* database) override
  {
    if (callback_)
      callback_->onDatabaseUnloading(const_cast<QxDbDatabase*>(database));
  }

private:
  QxDbBaseDatabasePE::DatabaseUnloadReactor* callback_;
};

// `id` opened for read as a dictionary; null when it does not open, a
// non-dictionary throws eNotThatKindOfClass.
QxDbObjectId dictionaryEntryOrNull(QxDbObjectId dictionaryId, const QxString& name)
{
  QxDbDictionaryPtr dictionary = qxDbOpenDictionaryOrThrow(dictionaryId);
  return dictionary ? dictionary->getIdAt(name) : QxDbObjectId();
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBaseDatabasePE, QxRxObject)

QxDbBaseDatabasePE::DatabaseUnloadReactor::~DatabaseUnloadReactor() = default;

QxDbBaseDatabase* qxBaseDatabase(QxRxObject* database) { return reinterpret_cast<QxDbBaseDatabase*>(database); }

QxRxObject* qxBaseDatabaseObject(QxDbBaseDatabase* database) { return reinterpret_cast<QxRxObject*>(database); }

QxSmartPtr<QxDbBaseDatabasePE> qxBaseDatabasePE(const QxRxObject* database)
{
  if (!database || !QxDbBaseDatabasePE::desc())
    return nullptr;
  QxRxObject* answer = database->queryProtocol(QxDbBaseDatabasePE::desc());
  auto* extension = dynamic_cast<QxDbBaseDatabasePE*>(answer);
  if (!extension) {
    if (answer)
      answer->releaseReference();
    return nullptr;
  }
  return QxSmartPtr<QxDbBaseDatabasePE>(extension, kQxAttach);
}

QxRxObjectPtr QxBaseDatabasePEImpl::openObjectChecked(QxDbObjectId id, bool forWrite) const
{
  QxRxObjectPtr object = openObject(id);
  if (forWrite && object && !upgradeOpen(object.get()))
    throw QxError(eNotApplicable);
  return object;
}

QxDbDatabasePE& QxDbDatabasePE::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbDatabasePE> extension;
  return extension;
}

QxDbDatabase* QxDbDatabasePE::dwg(QxRxObject* database)
{
  auto* db = dynamic_cast<QxDbDatabase*>(database);
  if (!db)
    throw QxError_NotThatKindOfClass(database ? database->classDescriptor() : nullptr, QxDbDatabase::desc());
  return db;
}

QxDbHostAppServices* QxDbDatabasePE::appServices(QxRxObject* database) const { return dwg(database)->appServices(); }
QxString QxDbDatabasePE::fileName(QxRxObject* database) const { return dwg(database)->getFilename(); }
void QxDbDatabasePE::beginTransaction(QxRxObject* database) const { dwg(database)->beginTransaction(); }
void QxDbDatabasePE::rollbackTransaction(QxRxObject* database) const { dwg(database)->rollbackTransaction(); }
void QxDbDatabasePE::openUndoStep(QxRxObject* database) const { dwg(database)->openUndoStep(); }
void QxDbDatabasePE::redoStep(QxRxObject* database) const { dwg(database)->redoStep(); }

QxSmartPtr<QxGiContext> QxDbDatabasePE::createDrawingContext(QxRxObject* database) const
{
  QxDbDatabase* db = dwg(database);
  QxRxClass* contextClass = QxGiContextForDbDatabase::desc();
  if (!contextClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = contextClass->create();
  auto* context = dynamic_cast<QxGiContextForDbDatabase*>(made.get());
  if (!context)
    throw QxError(eNotInitializedYet);
  context->setDatabase(db, true);
  return QxSmartPtr<QxGiContext>(context);
}

QxRxIteratorPtr QxDbDatabasePE::layerIterator(QxRxObject* database) const
{
  const auto table = qxDbOpenOrThrow<QxDbSymbolTable>(dwg(database)->getLayerTableId());
  return QxRxObjectImpl<SymbolTableIteratorWrapper, QxRxIterator>::createObject(table->newIterator(true, true));
}

QxRxIteratorPtr QxDbDatabasePE::visualStyleIterator(QxRxObject* database) const
{
  QxDbDictionaryPtr styles = qxDbOpenDictionaryOrThrow(dwg(database)->getVisualStyleDictionaryId(true));
  if (!styles)
    throw QxError(eNullObjectId);
  return QxRxIteratorPtr(styles->newIterator().get());
}

QxDbObjectId QxDbDatabasePE::visualStyleIdByName(QxRxObject* database, const QxString& name) const
{
  return dictionaryEntryOrNull(dwg(database)->getVisualStyleDictionaryId(false), name);
}

QxDbObjectId QxDbDatabasePE::layoutIdByName(QxRxObject* database, const QxString& name) const
{
  return dictionaryEntryOrNull(dwg(database)->getLayoutDictionaryId(false), name);
}

QxRxIteratorPtr QxDbDatabasePE::layoutIterator(QxRxObject* database) const
{
  return qxDbNewLayoutIterator(dwg(database));
}

QxTimeStamp QxDbDatabasePE::creationDate(QxRxObject* database) const { return dwg(database)->getTDCREATE(); }
QxTimeStamp QxDbDatabasePE::updateDate(QxRxObject* database) const { return dwg(database)->getTDUPDATE(); }
QxString QxDbDatabasePE::fingerprintGuid(QxRxObject* database) const { return dwg(database)->getFINGERPRINTGUID(); }
QxString QxDbDatabasePE::versionGuid(QxRxObject* database) const { return dwg(database)->getVERSIONGUID(); }
std::int32_t QxDbDatabasePE::insertionUnits(QxRxObject* database) const { return dwg(database)->getINSUNITS(); }
std::int32_t QxDbDatabasePE::measurement(QxRxObject* database) const { return dwg(database)->getMEASUREMENT(); }

bool QxDbDatabasePE::linetypeData(QxRxObject* database, QxDbObjectId linetypeId, QxGiLinetypeData& data) const
{
  QxDbDatabase* db = dwg(database);
  data.flags &= ~static_cast<std::uint32_t>(QxGiLinetypeData::kByLayer | QxGiLinetypeData::kByBlock);
  if (!qxFillGiLinetypeData(linetypeId, 1.0, data))
    return false;
  // The annotation scale divides the pattern of ordinary linetypes in
  // model space with MSLTSCALE once the database keeps its current scale;
  // until then the pattern is taken unscaled.
  if (linetypeId == db->getLinetypeByLayerId())
    data.flags |= QxGiLinetypeData::kByLayer;
  else if (linetypeId == db->getLinetypeByBlockId())
    data.flags |= QxGiLinetypeData::kByBlock;
  return true;
}

bool QxDbDatabasePE::textStyleData(QxRxObject* database, QxDbObjectId textStyleId, QxGiTextStyle& style) const
{
  dwg(database);
  QxDbObjectPtr object = textStyleId.openObject(QxDb::kForRead);
  if (!object)
    return false;
  auto* record = dynamic_cast<QxDbTextStyleTableRecord*>(object.get());
  if (!record)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbTextStyleTableRecord::desc());
  qxFillGiTextStyle(record, style);
  return true;
}

QxDbObjectId QxDbDatabasePE::objectIdOf(const QxRxObject* object) const
{
  const auto* dbObject = dynamic_cast<const QxDbObject*>(object);
  if (!dbObject)
    return QxDbObjectId();
  if (!dbObject->isDatabaseResident())
    throw QxError(eNotOpenForRead);
  return dbObject->objectId();
}

QxDbObjectId QxDbDatabasePE::objectIdFromHandle(QxRxObject* database, std::uint64_t handle) const
{
  return dwg(database)->getObjectId(QxDbHandle(handle), false);
}

std::int32_t QxDbDatabasePE::codePage(QxRxObject* database) const { return dwg(database)->getDWGCODEPAGE(); }
QxDbObjectId QxDbDatabasePE::modelSpaceBlockId(QxRxObject* database) const { return dwg(database)->getModelSpaceId(); }
QxDbObjectId QxDbDatabasePE::paperSpaceBlockId(QxRxObject* database) const { return dwg(database)->getPaperSpaceId(); }

QxDbObjectId QxDbDatabasePE::currentLongTransaction(QxRxObject* database) const
{
  return dwg(database)->longTransactionId();
}

void QxDbDatabasePE::setMultiThreadedMode(QxRxObject* database, bool on) const
{
  if (!database)
    return;
  dwg(database)->setMultiThreadedMode(on ? 2 : 0);
}

QxRxObjectPtr QxDbDatabasePE::openObject(QxDbObjectId id) const { return QxRxObjectPtr(id.openObject(QxDb::kForRead).get()); }

bool QxDbDatabasePE::upgradeOpen(QxRxObject* object) const
{
  auto* dbObject = dynamic_cast<QxDbObject*>(object);
  if (!dbObject)
    return false;
  if (!dbObject->isDatabaseResident())
    throw QxError(eNotOpenForRead);
  if (!dbObject->isWriteEnabled())
    dbObject->upgradeOpen();
  return true;
}

QxSmartPtr<QxDbDatabaseReactor> QxDbDatabasePE::addUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor,
                                                                 DatabaseUnloadReactor* callback) const
{
  QxDbDatabase* db = dwg(database);
  QxSmartPtr<QxDbDatabaseReactor> held =
      reactor ? QxSmartPtr<QxDbDatabaseReactor>(reactor)
              : QxRxObjectImpl<QxDbGsXrefUnloadReactor, QxDbDatabaseReactor>::createObject(callback);
  db->addReactor(held.get());
  return held;
}

void QxDbDatabasePE::removeUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor) const
{
  dwg(database)->removeReactor(reactor);
}

std::int32_t QxDbDatabasePE::obscuredLineSettings(QxRxObject* database, std::int32_t& color) const
{
  auto* db = dynamic_cast<QxDbDatabase*>(database);
  if (!db)
    return 0;
  color = db->getOBSCUREDCOLOR();
  return db->getOBSCUREDLTYPE();
}

namespace {

// The record classes the extensions attach to are registered before this
// step; a partial start-up without one skips it.
void attach(QxRxClass* target, QxRxClass* extensionClass, QxRxObject* extension)
{
  if (target)
    target->addProtocolExtension(extensionClass, extension);
}

void detach(QxRxClass* target, QxRxClass* extensionClass)
{
  if (target)
    target->removeProtocolExtension(extensionClass);
}

} // namespace

void qxDbStartBaseProtocolExtensions()
{
  QxDbBaseDatabasePE::rxInit();
  QxDbBaseLayerPE::rxInit();
  QxDbBaseMaterialPE::rxInit();
  QxDbBaseVisualStylePE::rxInit();
  QxDbBaseBlockPE::rxInit();
  QxDbBaseBlockRefPE::rxInit();
  QxDbBaseSortEntsPE::rxInit();
  QxBaseLayerPEImpl::rxInit();
  QxBaseMaterialPEImpl::rxInit();
  QxBaseVisualStylePEImpl::rxInit();
  QxDbBaseLayoutPE::rxInit();
  QxBaseLayoutPEImpl::rxInit();
  QxDbSetBasePlotSettingsPE::rxInit();
  QxSetBasePlotSettingsPEImpl::rxInit();
  attach(QxDbDatabase::desc(), QxDbBaseDatabasePE::desc(), &QxDbDatabasePE::instance());
  attach(QxDbLayerTableRecord::desc(), QxDbBaseLayerPE::desc(), &QxDbBaseLayerPEImpl::instance());
  attach(QxDbBlockTableRecord::desc(), QxDbBaseBlockPE::desc(), &QxDbBaseBlockPEImpl::instance());
  attach(QxDbBlockReference::desc(), QxDbBaseBlockRefPE::desc(), &QxDbBaseBlockRefPEImpl::instance());
  attach(QxDbSortentsTable::desc(), QxDbBaseSortEntsPE::desc(), &QxDbBaseSortEntsPEImpl::instance());
  attach(QxDbMaterial::desc(), QxDbBaseMaterialPE::desc(), &QxDbBaseMaterialPEImpl::instance());
  attach(QxDbVisualStyle::desc(), QxDbBaseVisualStylePE::desc(), &QxDbBaseVisualStylePEImpl::instance());
  attach(QxDbLayout::desc(), QxDbBaseLayoutPE::desc(), &QxDbBaseLayoutPEImpl::instance());
  attach(QxDbPlotSettings::desc(), QxDbSetBasePlotSettingsPE::desc(), &QxDbSetBasePlotSettingsPEImpl::instance());
}

void qxDbStopBaseProtocolExtensions()
{
  detach(QxDbPlotSettings::desc(), QxDbSetBasePlotSettingsPE::desc());
  detach(QxDbLayout::desc(), QxDbBaseLayoutPE::desc());
  detach(QxDbVisualStyle::desc(), QxDbBaseVisualStylePE::desc());
  detach(QxDbMaterial::desc(), QxDbBaseMaterialPE::desc());
  detach(QxDbSortentsTable::desc(), QxDbBaseSortEntsPE::desc());
  detach(QxDbBlockReference::desc(), QxDbBaseBlockRefPE::desc());
  detach(QxDbBlockTableRecord::desc(), QxDbBaseBlockPE::desc());
  detach(QxDbLayerTableRecord::desc(), QxDbBaseLayerPE::desc());
  detach(QxDbDatabase::desc(), QxDbBaseDatabasePE::desc());
  QxSetBasePlotSettingsPEImpl::rxUninit();
  QxDbSetBasePlotSettingsPE::rxUninit();
  QxBaseLayoutPEImpl::rxUninit();
  QxDbBaseLayoutPE::rxUninit();
  QxBaseVisualStylePEImpl::rxUninit();
  QxBaseMaterialPEImpl::rxUninit();
  QxBaseLayerPEImpl::rxUninit();
  QxDbBaseSortEntsPE::rxUninit();
  QxDbBaseBlockRefPE::rxUninit();
  QxDbBaseBlockPE::rxUninit();
  QxDbBaseVisualStylePE::rxUninit();
  QxDbBaseMaterialPE::rxUninit();
  QxDbBaseLayerPE::rxUninit();
  QxDbBaseDatabasePE::rxUninit();
}
