// The database's layout operations: finding, creating, renaming, erasing
// and making layouts current, and the repair of the layouts of a drawing
// just read.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "dwg/entities/QxDbLayoutManager.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <vector>

namespace {

QxString nameOf(QxDbObjectId layoutId)
{
  return qxDbOpenOrThrow<QxDbLayout>(layoutId, QxDb::kForRead)->getLayoutName();
}

void notifyTilemodeChanging(QxDbDatabase* database)
{
  const QxString name(u"TILEMODE");
  QxDbDatabaseImpl* db = database->dbImpl();
  db->notifyHeaderVarChanging(database, name);
  db->notifyTILEMODEChanging(database);
  qxDbAnnounceHeaderVarToEditors(database, name, false);
}

} // namespace

QxDbObjectId qxDbFindLayout(QxDbDatabase* db, const QxString& name)
{
  QxDbDictionaryPtr dictionary = qxDbOpenDictionary(db->getLayoutDictionaryId(), QxDb::kForRead);
  return dictionary ? dictionary->getIdAt(name) : QxDbObjectId();
}

std::uint32_t qxDbLayoutCount(QxDbDatabase* db)
{
  QxDbDictionaryPtr dictionary = qxDbOpenDictionary(db->getLayoutDictionaryId(), QxDb::kForRead);
  return dictionary ? dictionary->numEntries() : 0;
}

QxDbObjectId qxDbActiveLayoutBlockId(QxDbDatabase* db)
{
  return db->getTILEMODE() ? db->getModelSpaceId() : db->getPaperSpaceId();
}

QxString qxDbActiveLayoutName(QxDbDatabase* db, bool allowModel)
{
  const QxDbObjectId blockId = allowModel ? qxDbActiveLayoutBlockId(db) : db->getPaperSpaceId();
  const QxDbObjectId layoutId = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId, QxDb::kForRead)->layoutId();
  QxDbDictionaryPtr dictionary = qxDbOpenDictionary(db->getLayoutDictionaryId(), QxDb::kForRead);
  if (!dictionary || layoutId.isNull() || !dictionary->has(layoutId))
    return QxString();
  return dictionary->nameAt(layoutId);
}

QxDbObjectId qxDbNewLayout(QxDbDatabase* db, const QxString& name, QxDbObjectId* blockId)
{
  QxDbObjectId newBlockId;
  {
    QxSmartPtr<QxDbBlockTable> table = qxDbOpenOrThrow<QxDbBlockTable>(db->getBlockTableId(), QxDb::kForWrite);
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(u"*Paper_Space"));
    newBlockId = table->add(block.get());
  }
  const QxDbObjectId layoutId = qxAddLayout(db, name, newBlockId);
  if (blockId)
    *blockId = newBlockId;
  return layoutId;
}

void qxDbRenameLayout(QxDbDatabase* db, const QxString& oldName, const QxString& newName)
{
  const QxDbObjectId id = qxDbFindLayout(db, oldName);
  qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutRenaming(oldName, newName, id); });
  try {
    qxDbOpenOrThrow<QxDbLayout>(id, QxDb::kForWrite)->setLayoutName(newName);
  } catch (...) {
    qxDbNotifyLayoutReactors(db,
                             [&](QxDbLayoutManagerReactor* r) { r->onLayoutRenameAborted(oldName, newName, id); });
    throw;
  }
  qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutRenamed(oldName, newName, id); });
}

void qxDbMakeLayoutCurrent(QxDbDatabase* db, QxDbObjectId layoutId)
{
  const QxDbObjectId current = qxDbCurrentLayoutId(db);
  if (layoutId == current)
    return;
  db->recordLayoutChange(true, current, layoutId);
  qxDbSwitchLayout(db, layoutId, current);
  db->recordLayoutChange(false, current, layoutId);
  const QxString name = nameOf(layoutId);
  qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutSwitched(name, layoutId); });
}

void qxDbMakeLayoutCurrent(QxDbDatabase* db, const QxString& name)
{
  const QxDbObjectId id = qxDbFindLayout(db, name);
  if (id.isNull())
    throw QxError(eSetFailed);
  qxDbMakeLayoutCurrent(db, id);
}

void qxDbSwitchLayout(QxDbDatabase* db, QxDbObjectId newLayoutId, QxDbObjectId oldLayoutId)
{
  const bool oldLoadable = !oldLayoutId.isNull() && !oldLayoutId.isErased();
  if (oldLoadable) {
    const QxString oldName = nameOf(oldLayoutId);
    qxDbNotifyLayoutReactors(db,
                             [&](QxDbLayoutManagerReactor* r) { r->onLayoutDeactivating(oldName, oldLayoutId); });
  }
  QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(newLayoutId, QxDb::kForRead);
  const QxDbObjectId blockId = layout->getBlockTableRecordId();
  const bool isModel = blockId == db->getModelSpaceId();
  const bool needSwap = !isModel && blockId != db->getPaperSpaceId();
  db->recordLayoutSwitch(oldLayoutId, blockId == db->getPaperSpaceId() ? QxDbObjectId() : blockId);
  if (needSwap)
    qxDbOpenOrThrow<QxDbBlockTable>(db->getBlockTableId(), QxDb::kForWrite)->setPaperSpaceRecord(blockId);
  if (db->getTILEMODE() != isModel) {
    notifyTilemodeChanging(db);
    db->dbImpl()->header.m_TILEMODE = isModel;
    QxDbLayoutImpl* l = layout->layoutImpl();
    l->tabState = std::uint16_t(l->tabState | QxDbLayout::kTilemodeChangePending);
  }
  if (oldLoadable && !(db->dbImpl()->undoFlags & kQxDbUndoPlayback)) {
    QxDbLayoutPtr old = qxDbOpenOrThrow<QxDbLayout>(oldLayoutId, QxDb::kForRead);
    const bool psltscale = db->getPSLTSCALE();
    if (psltscale != old->psltscale()) {
      old->upgradeOpen();
      old->setPsltscale(psltscale);
    }
  }
  layout->layoutImpl()->activate(layout.get(), db);
  if (needSwap)
    db->dbImpl()->lastAppendedEntity = QxDbObjectId();
}

void qxDbRestoreCurrentLayout(QxDbDatabase* db, QxDbObjectId layoutId)
{
  // The paper-space block and the header values the switch changed come
  // back through their own undo records; TILEMODE is written by the switch
  // without one.
  QxDbObjectPtr object = layoutId.openObject(QxDb::kForRead);
  auto* layout = dynamic_cast<QxDbLayout*>(object.get());
  if (!layout)
    return;
  const bool isModel = layout->getBlockTableRecordId() == db->getModelSpaceId();
  if (db->getTILEMODE() == isModel)
    return;
  const QxString name(u"TILEMODE");
  QxDbDatabaseImpl* impl = db->dbImpl();
  notifyTilemodeChanging(db);
  impl->header.m_TILEMODE = isModel;
  impl->notifyHeaderVarChanged(db, name);
  impl->notifyTILEMODEChanged(db);
  qxDbAnnounceHeaderVarToEditors(db, name, true);
}

void qxDbEraseLayout(QxDbDatabase* db, const QxString& name)
{
  const QxDbObjectId id = qxDbFindLayout(db, name);
  if (id.isNull() || id.isErased())
    throw QxError(eInvalidKey);
  qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutRemoving(name, id); });
  const auto refuse = [&](QxResult code) {
    qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutRemoveAborted(name, id); });
    throw QxError(code);
  };
  const QxDbObjectId blockId = qxDbOpenOrThrow<QxDbLayout>(id, QxDb::kForRead)->getBlockTableRecordId();
  if (blockId == db->getModelSpaceId())
    refuse(eDelIsModelSpace);

  bool switched = false;
  // The layout that was current when the switch was recorded for undo.
  QxDbObjectId recordedFrom;
  if (blockId == db->getPaperSpaceId()) {
    const QxDbObjectId modelLayout = qxDbOpenOrThrow<QxDbBlockTableRecord>(db->getModelSpaceId(), QxDb::kForRead)->layoutId();
    QxDbObjectId successor;
    {
      QxDbDictionaryPtr dictionary = qxDbOpenDictionaryOrThrow(db->getLayoutDictionaryId(), QxDb::kForRead);
      for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
        const QxDbObjectId entry = it->objectId();
        if (entry != modelLayout && entry != id)
          successor = entry;
      }
    }
    if (successor.isNull())
      refuse(eDelLastLayout);
    const QxDbObjectId current = qxDbCurrentLayoutId(db);
    if (!db->getTILEMODE()) {
      if (current != successor) {
        db->recordLayoutChange(true, current, successor);
        qxDbSwitchLayout(db, successor, current);
        switched = true;
        recordedFrom = current;
      }
    } else if (current != successor) {
      QxDbLayoutPtr next = qxDbOpenOrThrow<QxDbLayout>(successor, QxDb::kForRead);
      if (next->getBlockTableRecordId() != db->getPaperSpaceId()) {
        qxDbOpenOrThrow<QxDbBlockTable>(db->getBlockTableId(), QxDb::kForWrite)->setPaperSpaceRecord(next->getBlockTableRecordId());
        next->layoutImpl()->activate(next.get(), db);
        switched = true;
      }
    }
  }

  std::int32_t erasedTab = 0;
  {
    QxSmartPtr<QxDbBlockTableRecord> block = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
    QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(id, QxDb::kForWrite);
    erasedTab = layout->getTabOrder();
    layout->erase();
    block->erase();
  }
  {
    QxDbDictionaryPtr dictionary = qxDbOpenDictionaryOrThrow(db->getLayoutDictionaryId(), QxDb::kForRead);
    for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next()) {
      QxDbLayoutPtr other = qxDbOpenOrThrow<QxDbLayout>(it->objectId(), QxDb::kForRead);
      if (other->getTabOrder() > erasedTab) {
        other->upgradeOpen();
        other->setTabOrder(other->getTabOrder() - 1);
      }
    }
  }
  if (switched) {
    const QxDbObjectId current = qxDbCurrentLayoutId(db);
    if (!recordedFrom.isNull())
      db->recordLayoutChange(false, recordedFrom, current);
    const QxString currentName = nameOf(current);
    qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutSwitched(currentName, current); });
  }
  qxDbNotifyLayoutReactors(db, [&](QxDbLayoutManagerReactor* r) { r->onLayoutRemoved(name, id); });
}

void qxDbRepairLayouts(QxDbDatabase* db)
{
  QxDbDictionaryPtr dictionary = qxDbOpenDictionaryOrThrow(db->getLayoutDictionaryId(true), QxDb::kForWrite);
  std::vector<QxDbObjectId> entries;
  for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
    entries.push_back(it->objectId());

  const bool fromDxf = db->sourceFileKind() == 1;
  const QxDbObjectId modelSpace = db->getModelSpaceId();
  const QxDbObjectId paperSpace = db->getPaperSpaceId();
  bool hasModel = false;
  bool hasPaper = false;
  std::vector<QxDbLayoutPtr> layouts;
  for (const QxDbObjectId id : entries) {
    QxDbObjectPtr object;
    try {
      object = id.openObject(QxDb::kForWrite);
    } catch (const QxError&) {
    }
    auto* layout = dynamic_cast<QxDbLayout*>(object.get());
    if (!layout) {
      dictionary->removeId(id);
      continue;
    }
    const QxDbObjectId blockId = layout->getBlockTableRecordId();
    hasModel = hasModel || blockId == modelSpace;
    hasPaper = hasPaper || blockId == paperSpace;
    QxDbObjectPtr blockObject;
    try {
      blockObject = blockId.openObject(QxDb::kForWrite);
    } catch (const QxError&) {
    }
    if (!blockObject) {
      layout->erase();
      continue;
    }
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
    if (!block)
      throw QxError_NotThatKindOfClass(blockObject->classDescriptor(), QxDbBlockTableRecord::desc());
    if (block->layoutId() != id)
      block->setLayoutId(id);
    if (fromDxf)
      layout->rebuildViewportListsByNumber();
    layouts.emplace_back(layout);
  }
  dictionary = nullptr;

  if (!hasModel && !modelSpace.isNull())
    layouts.push_back(qxDbOpenOrThrow<QxDbLayout>(qxCreateModelLayout(db, modelSpace), QxDb::kForWrite));
  if (!hasPaper && !paperSpace.isNull()) {
    const QxString name = qxDbSymTabAuditText(db->appServices(), 500, 1);
    QxDbLayoutPtr layout = qxDbOpenOrThrow<QxDbLayout>(qxAddLayout(db, name, paperSpace), QxDb::kForWrite);
    layout->setTabOrder(1);
    QxDbLayoutImpl* l = layout->layoutImpl();
    l->limMax = db->getPLIMMAX();
    l->extMin = db->getPEXTMIN();
    l->extMax = db->getPEXTMAX();
    l->insBase = db->getPINSBASE();
    layout->setLayoutOption(QxDbLayout::kPsltscale, db->getPSLTSCALE());
    layout->setLayoutOption(QxDbLayout::kLimcheck, db->getPLIMCHECK());
    if (fromDxf)
      layout->rebuildViewportListsByNumber();
    // Hook: drawings of AC1015 and older take the paper viewports from the
    // viewport entity header table once the layout can read it.
    layouts.push_back(layout);
  }

  std::stable_sort(layouts.begin(), layouts.end(), [](const QxDbLayoutPtr& a, const QxDbLayoutPtr& b) {
    return a->layoutImpl()->tabOrder < b->layoutImpl()->tabOrder;
  });
  for (std::size_t i = 0; i < layouts.size(); ++i)
    layouts[i]->layoutImpl()->tabOrder = std::int32_t(i);
}
