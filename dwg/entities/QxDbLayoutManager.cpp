#include "dwg/entities/QxDbLayoutManager.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "dwg/entities/QxDbPlotSettingsValidator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>

namespace {

constexpr unsigned kLayoutClass = 82;

QxSmartPtr<QxDbPlotSettingsValidator> validatorOf(QxDbDatabase* database)
{
  QxDbHostAppServices* host = database->appServices();
  QxRxObject* object = host ? host->plotSettingsValidator() : nullptr;
  return QxSmartPtr<QxDbPlotSettingsValidator>(dynamic_cast<QxDbPlotSettingsValidator*>(object));
}

// Follows one layout copy through its clone run: names the new layout when
// the references are about to be translated and binds its block at the end.
class QxCloneEventReactor : public QxRxEventReactor {
public:
  QxCloneEventReactor(QxDbObjectId sourceId, const QxString& newName, std::int32_t newTabOrder)
      : sourceId_(sourceId), newName_(newName), newTabOrder_(newTabOrder)
  {
  }

  QxDbObjectId resultId() const { return resultId_; }

  void beginDeepCloneXlation(QxDbIdMapping& mapping, QxResult*) override
  {
    if (!resultId_.isNull())
      return;
    QxDbLayoutPtr clone;
    if (mapping.sourceDatabase() == mapping.destinationDatabase()) {
      QxDbIdPair pair(sourceId_, QxDbObjectId());
      if (!mapping.lookup(pair) || pair.value.isNull())
        return;
      clone = qxDbOpenOrThrow<QxDbLayout>(pair.value, QxDb::kForWrite);
    } else {
      QxDbDatabase* destination = mapping.destinationDatabase();
      QxDbDictionaryPtr dictionary =
          qxDbOpenDictionaryOrThrow(destination->getLayoutDictionaryId(true), QxDb::kForWrite);
      QxDbLayoutPtr source = qxDbOpenOrThrow<QxDbLayout>(sourceId_, QxDb::kForRead);
      QxDbObjectPtr copy = source->wblockClone(dictionary.get(), mapping, true);
      clone = QxDbLayoutPtr(dynamic_cast<QxDbLayout*>(copy.get()));
      if (!clone)
        return;
    }
    clone->setLayoutName(newName_);
    if (newTabOrder_ != 0)
      clone->setTabOrder(newTabOrder_);
    resultId_ = clone->objectId();
  }

  void endDeepClone(QxDbIdMapping& mapping) override
  {
    if (resultId_.isNull() || mapping.sourceDatabase() == mapping.destinationDatabase())
      return;
    QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(resultId_, QxDb::kForRead);
    QxDbObjectPtr block = layout->getBlockTableRecordId().openObjectOrThrow(QxDb::kForWrite);
    if (auto* record = dynamic_cast<QxDbBlockTableRecord*>(block.get()))
      record->setLayoutId(resultId_);
  }

private:
  QxDbObjectId sourceId_;
  QxString newName_;
  std::int32_t newTabOrder_;
  QxDbObjectId resultId_;
};

} // namespace

// ---- reactor -----------------------------------------------------------------

QX_DEFINE_RX_MEMBERS(QxDbLayoutManagerReactor, QxRxObject)

void QxDbLayoutManagerReactor::onLayoutCreated(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRemoving(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRemoved(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRemoveAborted(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutCopying(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutCopied(const QxString&, QxDbObjectId, const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutCopyAborted(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRenaming(const QxString&, const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRenamed(const QxString&, const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutRenameAborted(const QxString&, const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutSwitched(const QxString&, QxDbObjectId) {}
void QxDbLayoutManagerReactor::onLayoutDeactivating(const QxString&, QxDbObjectId) {}

// ---- manager -----------------------------------------------------------------

QX_DEFINE_RX_MEMBERS_CTOR(QxDbLayoutManager, QxRxObject, QxDbLayoutManager::pseudoConstructor)

QxRxObjectPtr QxDbLayoutManager::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxDbLayoutManager>::createObject().get());
}

QxDbLayoutManager::QxDbLayoutManager() = default;

QxDbLayoutManager::~QxDbLayoutManager() = default;

void QxDbLayoutManager::makeLayoutCurrent(QxDbDatabase* database, QxDbObjectId layoutId)
{
  qxDbMakeLayoutCurrent(database, layoutId);
}

QxString QxDbLayoutManager::activeLayoutName(QxDbDatabase* database, bool allowModel)
{
  return qxDbActiveLayoutName(database, allowModel);
}

QxDbObjectId QxDbLayoutManager::activeLayoutBlockId(QxDbDatabase* database)
{
  return qxDbActiveLayoutBlockId(database);
}

QxDbObjectId QxDbLayoutManager::findLayout(QxDbDatabase* database, const QxString& name)
{
  return qxDbFindLayout(database, name);
}

void QxDbLayoutManager::eraseLayout(QxDbDatabase* database, const QxString& name) { qxDbEraseLayout(database, name); }

QxDbObjectId QxDbLayoutManager::newLayout(QxDbDatabase* database, const QxString& name, QxDbObjectId* blockId)
{
  return qxDbNewLayout(database, name, blockId);
}

void QxDbLayoutManager::renameLayout(QxDbDatabase* database, const QxString& oldName, const QxString& newName)
{
  qxDbRenameLayout(database, oldName, newName);
}

std::uint32_t QxDbLayoutManager::layoutCount(QxDbDatabase* database) { return qxDbLayoutCount(database); }

void QxDbLayoutManager::reserved1() { throw QxError(eNotImplementedYet); }

void QxDbLayoutManager::reserved2() { throw QxError(eNotImplementedYet); }

bool QxDbLayoutManager::isRegistered(const QxDbLayoutManagerReactor* reactor) const
{
  return std::any_of(reactors_.begin(), reactors_.end(),
                     [reactor](const QxSmartPtr<QxDbLayoutManagerReactor>& held) { return held.get() == reactor; });
}

void QxDbLayoutManager::addReactor(QxDbLayoutManagerReactor* reactor)
{
  if (reactor && !isRegistered(reactor))
    reactors_.emplace_back(reactor);
}

void QxDbLayoutManager::removeReactor(QxDbLayoutManagerReactor* reactor)
{
  const auto at = std::find_if(reactors_.begin(), reactors_.end(),
                               [reactor](const QxSmartPtr<QxDbLayoutManagerReactor>& held) { return held.get() == reactor; });
  if (at != reactors_.end())
    reactors_.erase(at);
}

QxDbObjectId QxDbLayoutManager::copyLayout(QxDbDatabase* database, QxDbLayout* source, const QxString& newName,
                                           std::int32_t newTabOrder)
{
  if (!source)
    return QxDbObjectId();
  const QxString sourceName = source->getLayoutName();
  const QxDbObjectId sourceId = source->objectId();
  notify([&](QxDbLayoutManagerReactor* r) { r->onLayoutCopying(sourceName, sourceId); });

  QxSmartPtr<QxCloneEventReactor> reactor = QxRxObjectImpl<QxCloneEventReactor>::createObject(sourceId, newName, newTabOrder);
  QxSmartPtr<QxRxEvent> events = qxRxEvent();
  if (events)
    events->addReactor(reactor.get());
  try {
    QxDbDatabase* sourceDb = source->database();
    const QxDbObjectId blockId = source->getBlockTableRecordId();
    if (sourceDb != database) {
      const QxString blockName = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId)->getName();
      database->insert(blockName, blockName, sourceDb);
    } else {
      QxDbIdMappingImpl mapping(database, database, QxDb::kCloneObjects);
      QxArray<QxDbObjectId> ids;
      ids.append(blockId);
      database->deepCloneObjects(ids, database->getBlockTableId(), mapping, true);
      ids.clear();
      ids.append(sourceId);
      database->deepCloneObjects(ids, source->ownerId(), mapping, false);
    }
  } catch (const QxError&) {
    // A failed copy is announced below, not passed on.
  }
  if (events)
    events->removeReactor(reactor.get());

  const QxDbObjectId resultId = reactor->resultId();
  if (resultId.isNull()) {
    notify([&](QxDbLayoutManagerReactor* r) { r->onLayoutCopyAborted(sourceName, sourceId); });
    return QxDbObjectId();
  }
  notify([&](QxDbLayoutManagerReactor* r) { r->onLayoutCopied(sourceName, sourceId, newName, resultId); });
  return resultId;
}

QxSmartPtr<QxDbLayoutManager> qxDbLayoutManagerOf(const QxDbDatabase* database)
{
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (!host || !QxDbLayoutManager::desc())
    return QxSmartPtr<QxDbLayoutManager>();
  try {
    QxRxObjectPtr manager = host->layoutManager();
    return QxSmartPtr<QxDbLayoutManager>(dynamic_cast<QxDbLayoutManager*>(manager.get()));
  } catch (const QxError&) {
    return QxSmartPtr<QxDbLayoutManager>();
  }
}

// ---- creation ----------------------------------------------------------------

QxDbObjectId qxAddLayout(QxDbDatabase* database, const QxString& name, QxDbObjectId blockId)
{
  QxDbObjectPtr object = qxDbCreateBuiltInObject(kLayoutClass, QxDbLayout::desc(), "QxDbLayout");
  QxDbLayoutPtr layout(static_cast<QxDbLayout*>(object.get()));
  if (!qxIsValidLayoutName(name, database))
    throw QxError(eRenameInvalidLayoutName);
  layout->setLayoutName(name);
  if (database->getMEASUREMENT() == 1)
    if (QxSmartPtr<QxDbPlotSettingsValidator> validator = validatorOf(database))
      validator->setPaperUnits(layout.get(), 1);
  layout->addToLayoutDict(database, blockId);
  const QxDbObjectId id = layout->objectId();
  layout = nullptr;
  object = nullptr;
  qxDbNotifyLayoutReactors(database, [&](QxDbLayoutManagerReactor* r) { r->onLayoutCreated(name, id); });
  return id;
}

QxDbObjectId qxCreateModelLayout(QxDbDatabase* database, QxDbObjectId modelSpaceId)
{
  const QxDbObjectId id = qxAddLayout(database, QxString(u"Model"), modelSpaceId);
  QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(id, QxDb::kForWrite);
  layout->setTabOrder(0);
  layout->setModelType(true);
  if (QxSmartPtr<QxDbPlotSettingsValidator> validator = validatorOf(database)) {
    validator->setStandardScaleType(layout.get(), 0);
    validator->setPlotType(layout.get(), 0);
    validator->setDeviceName(layout.get(), QxString(u"None"), QxString());
  }
  QxDbLayoutImpl* l = layout->layoutImpl();
  const QxGePoint2d limMax = database->getLIMMAX();
  l->limMax = limMax;
  l->insBase = database->getINSBASE();
  l->extMin = database->getEXTMIN();
  l->extMax = database->getEXTMAX();
  layout->setLayoutOption(QxDbLayout::kLimcheck, database->getLIMCHECK());
  return id;
}

QxDbObjectId qxCreateNumberedLayout(QxDbDatabase* database, QxDbObjectId blockId, int n)
{
  const QxString name = qxDbSymTabAuditText(database->appServices(), 500, n);
  const QxDbObjectId id = qxAddLayout(database, name, blockId);
  QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(id, QxDb::kForWrite);
  layout->setTabOrder(n);
  if (n == 1) {
    QxDbLayoutImpl* l = layout->layoutImpl();
    l->limMax = database->getPLIMMAX();
    l->insBase = database->getPINSBASE();
    l->extMin = database->getPEXTMIN();
    l->extMax = database->getPEXTMAX();
    layout->setLayoutOption(QxDbLayout::kPsltscale, database->getPSLTSCALE());
    layout->setLayoutOption(QxDbLayout::kLimcheck, database->getPLIMCHECK());
  }
  return id;
}
