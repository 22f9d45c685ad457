// The entity iterator of blocks and the drawing of a block's entities.
#include "dwg/core/QxDbBlockIterator.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiContext.h"

QX_DEFINE_RX_MEMBERS(QxDbObjectIterator, QxRxObject)

namespace {

class BlockEntityIterator : public QxDbObjectIterator {
public:
  explicit BlockEntityIterator(QxArray<QxDbObjectId> ids) : ids_(std::move(ids)) {}

  void start(bool atBeginning, bool skipErased) override
  {
    position_ = atBeginning ? 0 : static_cast<std::int64_t>(ids_.length()) - 1;
    settle(atBeginning, skipErased);
  }
  bool done() const override { return position_ < 0 || position_ >= static_cast<std::int64_t>(ids_.length()); }
  QxDbObjectId objectId() const override
  {
    return done() ? QxDbObjectId() : ids_[static_cast<std::uint32_t>(position_)];
  }
  QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode, bool openErased) const override
  {
    const QxDbObjectId id = objectId();
    if (id.isNull())
      return QxSmartPtr<QxDbEntity>();
    QxDbObjectPtr object = id.openObject(mode, openErased);
    return QxSmartPtr<QxDbEntity>(dynamic_cast<QxDbEntity*>(object.get()));
  }
  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    position_ += forward ? 1 : -1;
    settle(forward, skipErased);
  }
  bool seekEntity(const QxDbEntity* entity) override { return seekId(entity ? entity->objectId() : QxDbObjectId()); }
  bool seekId(QxDbObjectId id) override
  {
    for (std::uint32_t i = 0; i < ids_.length(); ++i) {
      if (ids_[i] == id) {
        position_ = i;
        return true;
      }
    }
    position_ = static_cast<std::int64_t>(ids_.length());
    return false;
  }

private:
  // Passes over erased entities in the walking direction.
  void settle(bool forward, bool skipErased)
  {
    while (skipErased && !done() && ids_[static_cast<std::uint32_t>(position_)].isErased())
      position_ += forward ? 1 : -1;
  }

  QxArray<QxDbObjectId> ids_;
  std::int64_t position_ = 0;
};

} // namespace

QxDbObjectIteratorPtr QxDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased, bool sorted) const
{
  requireOpenForRead();
  if (sorted) {
    if (QxDbObjectIteratorPtr ordered = qxDbNewDrawOrderIterator(this, atBeginning, skipErased))
      return ordered;
  }
  QxDbBlockTableRecordImpl* b = blockImpl();
  // An attached external reference walks its drawing's model space.
  if (QxDbDatabase* xref = b->xrefDatabase) {
    QxDbObjectPtr object = QxDbDatabaseImpl::of(xref)->idModelSpace.openObjectOrThrow(QxDb::kForRead);
    auto* space = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    if (!space)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), desc());
    if (space != this)
      return space->newIterator(atBeginning, skipErased, sorted);
  }
  return b->QxEntityContainer::newIterator(atBeginning, skipErased, this);
}

bool QxDbBlockTableRecord::subWorldDraw(QxGiWorldDraw* worldDraw) const
{
  requireOpenForRead();
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (!worldDraw || b->hasState(kQxBlockDrawing))
    return true;
  b->setState(kQxBlockDrawing, true);
  struct Guard {
    QxDbBlockTableRecordImpl* b;
    ~Guard() { b->setState(kQxBlockDrawing, false); }
  } guard{b};
  const bool resident = !objectId().isNull();
  QxGiContext* context = worldDraw->context();
  for (QxDbObjectIteratorPtr it = newIterator(true, true, true); !it->done(); it->step(true)) {
    if (context && context->regenAbort())
      break;
    QxSmartPtr<QxDbEntity> entity = it->entity(QxDb::kForRead);
    if (!entity)
      continue;
    if (!resident && qxDbIsOfDwgClass(entity.get(), u"AcDbAttributeDefinition"))
      continue;
    entity->worldDraw(worldDraw);
  }
  return true;
}
