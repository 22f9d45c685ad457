#include "dwg/entities/QxDbSortedEntitiesIterator.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbSortentsTableImpl.h"
#include "runtime/core/QxError.h"

QxDbObjectIteratorPtr QxDbSortedEntitiesIterator::createObject(QxDbSortentsTable* table,
                                                               const QxDbBlockTableRecord* block, bool atBeginning,
                                                               bool skipErased)
{
  return QxRxObjectImpl<QxDbSortedEntitiesIterator, QxDbObjectIterator>::createObject(table, block, atBeginning,
                                                                                      skipErased);
}

QxDbSortedEntitiesIterator::QxDbSortedEntitiesIterator(QxDbSortentsTable* table, const QxDbBlockTableRecord* block,
                                                       bool atBeginning, bool skipErased)
    : table_(table), forward_(atBeginning), skipErased_(skipErased)
{
  if (!table)
    throw QxError(eNullObjectPointer);
  if (block)
    table->setBlockId(block->objectId());
  start(atBeginning, skipErased);
}

QxDbSortedEntitiesIterator::~QxDbSortedEntitiesIterator() = default;

void QxDbSortedEntitiesIterator::start(bool atBeginning) { start(atBeginning, skipErased_); }

void QxDbSortedEntitiesIterator::start(bool atBeginning, bool skipErased)
{
  QxDbSortentsTableImpl* s = table_->sortImpl();
  s->buildSortedList();
  if (!atBeginning && s->sortedList.empty())
    throw QxError(eInvalidIndex);
  forward_ = atBeginning;
  skipErased_ = skipErased;
  position_ = atBeginning ? 0 : static_cast<std::int64_t>(s->sortedList.size()) - 1;
  skip(forward_, skipErased_);
}

bool QxDbSortedEntitiesIterator::atEnd(bool forward) const
{
  const auto length = static_cast<std::int64_t>(table_->sortImpl()->sortedList.size());
  return forward ? position_ >= length : position_ < 0;
}

bool QxDbSortedEntitiesIterator::done() const { return atEnd(forward_); }

QxDbObjectId QxDbSortedEntitiesIterator::objectId() const
{
  if (atEnd(true) || atEnd(false))
    return QxDbObjectId();
  return table_->sortImpl()->entryAt(static_cast<std::size_t>(position_)).entity;
}

QxSmartPtr<QxDbEntity> QxDbSortedEntitiesIterator::entity(QxDb::OpenMode mode, bool openErased) const
{
  const QxDbObjectId id = objectId();
  if (id.isNull())
    return QxSmartPtr<QxDbEntity>();
  QxDbObjectPtr object = id.openObject(mode, openErased);
  return QxSmartPtr<QxDbEntity>(dynamic_cast<QxDbEntity*>(object.get()));
}

void QxDbSortedEntitiesIterator::step(bool forward) { step(forward, skipErased_); }

void QxDbSortedEntitiesIterator::step(bool forward, bool skipErased)
{
  // A step never leaves the ends, whichever way it goes.
  if (atEnd(forward))
    return;
  position_ += forward ? 1 : -1;
  skip(forward, skipErased);
}

void QxDbSortedEntitiesIterator::skip(bool forward, bool skipErased)
{
  const std::vector<QxDbSortEntry>& list = table_->sortImpl()->sortedList;
  const auto length = static_cast<std::int64_t>(list.size());
  while (position_ >= 0 && position_ < length) {
    const QxDbObjectId id = list[static_cast<std::size_t>(position_)].entity;
    if (!id.isNull() && (!skipErased || !id.isErased()))
      return;
    position_ += forward ? 1 : -1;
  }
}

bool QxDbSortedEntitiesIterator::seekEntity(const QxDbEntity* entity)
{
  return seekId(entity ? entity->objectId() : QxDbObjectId());
}

bool QxDbSortedEntitiesIterator::seekId(QxDbObjectId id)
{
  QxDbSortentsTableImpl* s = table_->sortImpl();
  if (id.isNull()) {
    position_ = 0;
  } else {
    s->syncSortHandles();
    position_ = static_cast<std::int64_t>(s->lowerBound(s->sortHandleOf(id)));
  }
  skip(forward_, skipErased_);
  return true;
}

void QxDbSortedEntitiesIterator::restartAt(QxDbObjectId id, bool forward, bool skipErased)
{
  table_->sortImpl()->buildSortedList();
  forward_ = forward;
  skipErased_ = skipErased;
  seekId(id);
}
