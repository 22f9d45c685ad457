// The layout's viewport lists: a cache of the viewports its block holds,
// in block order and in last-active order, and the iterator over them.
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "runtime/core/QxError.h"

namespace {

const QxDbLayoutImpl* readable(const QxDbLayout* layout)
{
  return static_cast<const QxDbLayoutImpl*>(layout->requireOpenForRead());
}

// The index of `id` in `ids`; -1 when it is not there.
int indexOf(const QxArray<QxDbObjectId>& ids, QxDbObjectId id)
{
  for (std::uint32_t i = 0; i < ids.length(); ++i)
    if (ids[i] == id)
      return int(i);
  return -1;
}

// Walks one of a layout's lists; it sees changes of the list, and holds
// the layout for its life.
class LayoutVpIter : public QxDbObjectIterator {
public:
  LayoutVpIter(const QxDbLayout* layout, const QxArray<QxDbObjectId>* list, bool atBeginning, bool skipErased)
      : layout_(layout), list_(list), skipErased_(skipErased)
  {
    if (!list_->isEmpty())
      position_ = atBeginning ? 0 : list_->length() - 1;
    skipErasedHere(atBeginning);
  }

  void start(bool atBeginning, bool skipErased) override
  {
    skipErased_ = skipErased;
    position_ = 0;
    skipErasedHere(atBeginning);
  }
  bool done() const override { return position_ >= list_->length(); }
  QxDbObjectId objectId() const override
  {
    if (done())
      throw QxError(eInvalidIndex);
    return (*list_)[position_];
  }
  QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode, bool openErased) const override
  {
    const QxDbObjectPtr object = objectId().openObject(mode, openErased);
    if (!object)
      return QxSmartPtr<QxDbEntity>();
    auto* entity = dynamic_cast<QxDbEntity*>(object.get());
    if (!entity)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbEntity::desc());
    return QxSmartPtr<QxDbEntity>(entity);
  }
  void step(bool forward, bool skipErased) override
  {
    skipErased_ = skipErased;
    do {
      position_ = forward ? position_ + 1 : (position_ == 0 ? list_->length() : position_ - 1);
    } while (skipErased_ && !done() && (*list_)[position_].isErased());
  }
  bool seekEntity(const QxDbEntity* entity) override { return seekId(entity ? entity->objectId() : QxDbObjectId()); }
  bool seekId(QxDbObjectId id) override
  {
    const int at = indexOf(*list_, id);
    if (at < 0)
      return false;
    position_ = std::uint32_t(at);
    return true;
  }

private:
  void skipErasedHere(bool forward)
  {
    if (skipErased_ && !done() && (*list_)[position_].isErased())
      step(forward, skipErased_);
  }

  QxDbLayoutPtr layout_;
  const QxArray<QxDbObjectId>* list_;
  bool skipErased_;
  std::uint32_t position_ = 0;
};

QxDbObjectIteratorPtr newIterator(const QxDbLayout* layout, const QxArray<QxDbObjectId>* list)
{
  return QxRxObjectImpl<LayoutVpIter, QxDbObjectIterator>::createObject(layout, list, true, true);
}

// The viewports of `blockId` in block order; `withErased` keeps erased
// ones. False when the block does not open.
bool blockViewports(QxDbObjectId blockId, bool withErased, QxArray<QxDbObjectId>& found)
{
  const QxDbObjectPtr object = blockId.openObject(QxDb::kForRead);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (!block)
    return false;
  const auto ids = block->iterationIds(!withErased);
  for (const QxDbObjectId& id : ids) {
    const QxDbObjectPtr entity = id.openObject(QxDb::kForRead, withErased);
    if (entity && qxDbIsViewport(entity.get()))
      found.append(id);
  }
  return true;
}

} // namespace

bool qxDbIsViewport(const QxDbObject* object) { return qxDbIsOfDwgClass(object, u"AcDbViewport"); }

void QxDbLayoutImpl::moveRecentToFront(QxDbObjectId id)
{
  if (id.isNull() || recentViewportIds.isEmpty() || recentViewportIds[0] == id)
    return;
  const int at = indexOf(recentViewportIds, id);
  if (at < 0)
    return;
  recentViewportIds.removeAt(std::uint32_t(at));
  recentViewportIds.insertAt(0, id);
}

void QxDbLayoutImpl::resetViewportLists()
{
  viewportIds.clear();
  recentViewportIds.clear();
  recentViewportIds.append(QxDbObjectId());
}

void QxDbLayoutImpl::syncViewportLists(const QxDbLayout* layout)
{
  layout->requireOpenForRead();
  if (viewportIds.length() == recentViewportIds.length())
    return;
  QxDbDatabase* db = database();
  if (db && blockTableRecordId == db->getModelSpaceId()) {
    viewportIds.clear();
    recentViewportIds.clear();
    return;
  }
  QxArray<QxDbObjectId> found;
  if (!blockViewports(blockTableRecordId, true, found))
    return;
  viewportIds = found;
  const QxDbObjectId lastActive = recentViewportIds.isEmpty() ? QxDbObjectId() : recentViewportIds[0];
  recentViewportIds = viewportIds;
  if (!lastActive.isNull() && !viewportIds.isEmpty())
    moveRecentToFront(lastActive);
}

QxSmartPtr<QxDbObjectIterator> QxDbLayout::newViewportIterator() const
{
  QxDbLayoutImpl* l = layoutImpl();
  l->syncViewportLists(this);
  return newIterator(this, &l->viewportIds);
}

QxSmartPtr<QxDbObjectIterator> QxDbLayout::newRecentViewportIterator() const
{
  QxDbLayoutImpl* l = layoutImpl();
  l->syncViewportLists(this);
  return newIterator(this, &l->recentViewportIds);
}

QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> QxDbLayout::getViewportArray() const
{
  QxDbLayoutImpl* l = layoutImpl();
  l->syncViewportLists(this);
  QxArray<QxDbObjectId> ids;
  for (const QxDbObjectId& id : l->viewportIds)
    if (!id.isErased())
      ids.append(id);
  return ids;
}

QxDbObjectId QxDbLayout::overallViewportId() const
{
  QxDbLayoutImpl* l = layoutImpl();
  l->syncViewportLists(this);
  return l->viewportIds.isEmpty() ? QxDbObjectId() : l->viewportIds[0];
}

QxDbObjectId QxDbLayout::paperSpaceViewportId() const { return overallViewportId(); }

QxDbObjectId QxDbLayout::activeViewportId() const
{
  const QxDbLayoutImpl* l = readable(this);
  QxDbDatabase* db = l->database();
  if (db && !l->blockTableRecordId.isNull() && l->blockTableRecordId == db->getModelSpaceId()) {
    // The viewport table's active record: the first "*Active" record.
    return qxDbLookUpRecord(db->getViewportTableId(), QxString(u"*Active"));
  }
  QxDbObjectIteratorPtr it = newRecentViewportIterator();
  return it->done() ? QxDbObjectId() : it->objectId();
}

QxDbObjectId QxDbLayout::currentViewportId() const { return activeViewportId(); }

void QxDbLayout::setActiveViewportId(QxDbObjectId viewportId)
{
  const QxDbObjectPtr viewport = viewportId.openObjectOrThrow(QxDb::kForWrite);
  if (!qxDbIsViewport(viewport.get()))
    throw QxError(eNotThatKindOfClass);
  QxDbLayoutImpl* l = layoutImpl();
  l->syncViewportLists(this);
  if (indexOf(l->viewportIds, viewportId) < 0)
    throw QxError(eInvalidInput);
  requireOpenForWrite();
  const int at = indexOf(l->recentViewportIds, viewportId);
  if (at >= 0)
    l->recentViewportIds.removeAt(std::uint32_t(at));
  l->recentViewportIds.insertAt(0, viewportId);
  // Hook: the current layout applies the viewport's paper or model UCS to
  // the database once the viewport entity offers it.
}

void QxDbLayout::setCurrentViewportId(QxDbObjectId viewportId) { setActiveViewportId(viewportId); }

void QxDbLayout::resetViewportLists() const
{
  requireOpenForRead();
  layoutImpl()->resetViewportLists();
}

void QxDbLayout::rebuildViewportListsByNumber() const
{
  QxDbLayoutImpl* l = layoutImpl();
  QxArray<QxDbObjectId> found;
  if (!blockViewports(l->blockTableRecordId, false, found))
    return;
  l->viewportIds.clear();
  if (found.isEmpty())
    return;
  // Hook: block order stands for the order by viewport number, and for
  // the order by status, until the viewport entity reports the number and
  // status it was read with.
  l->viewportIds = found;
  const QxDbObjectId lastActive = l->recentViewportIds.length() == 1 ? l->recentViewportIds[0] : QxDbObjectId();
  l->recentViewportIds = found;
  l->moveRecentToFront(lastActive);
}
