// The transform pass of exploded and inserted entities.
#include "dwg/entities/QxDbAppendTransformed.h"

#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"

#include <utility>
#include <vector>

void qxDbAppendOwnedEntity(QxDbBlockTableRecord* block, QxDbEntity* entity)
{
  block->requireOpenForWrite(false);
  entity->requireOpenForWrite();
  entity->setOwnerId(block->objectId());
  // Owned by the block already: the list's append hook stores the id.
  block->blockImpl()->appendEntity(entity);
}

void qxDbAppendOwnedEntity(QxDbBlockTableRecord* block, QxDbObjectId entityId)
{
  QxDbObjectPtr object = entityId.openObjectOrThrow(QxDb::kForWrite);
  auto* entity = dynamic_cast<QxDbEntity*>(object.get());
  if (!entity)
    throw QxError(eNotAnEntity);
  qxDbAppendOwnedEntity(block, entity);
}

namespace {

// The entity transformed in place when the matrix allows it, else its
// transformed copy; null when neither works.
QxDbEntityPtr transformOne(QxDbEntity* entity, const QxGeMatrix3d& transform)
{
  const bool exactReference = entity->classDescriptor() == QxDbBlockReference::desc();
  if (transform.isUniScaledOrtho() && (transform.det() > 0.0 || exactReference)) {
    if (entity->transformBy(transform) == eOk)
      return QxDbEntityPtr(entity);
    return QxDbEntityPtr();
  }
  QxDbEntityPtr copy;
  if (entity->transformedCopy(transform, copy) == eOk && copy)
    return copy;
  return QxDbEntityPtr();
}

// Explodes the entity and transforms each piece; false (and no pieces)
// when any piece fails.
bool explodeAndTransform(QxDbEntity* entity, const QxGeMatrix3d& transform, QxDbEntityPtrArray& pieces)
{
  QxDbEntityPtrArray parts;
  if (entity->explode(parts) != eOk || parts.isEmpty())
    return false;
  for (const QxDbEntityPtr& part : parts) {
    QxDbEntityPtr result = transformOne(part.get(), transform);
    if (!result) {
      pieces.clear();
      return false;
    }
    pieces.append(result);
  }
  return true;
}

class TransformPass {
public:
  TransformPass(QxDbBlockTableRecord* target, const QxGeMatrix3d& transform, QxArray<QxDbObjectId>* placed)
      : target_(target), transform_(transform), placed_(placed), db_(target->database())
  {
  }

  void place(QxDbEntity* entity)
  {
    openReferenceIfNeeded();
    QxDbObjectId id;
    if (entity->isDatabaseResident()) {
      id = entity->objectId();
      qxDbAppendOwnedEntity(target_, entity);
    } else {
      id = target_->addEntity(entity);
    }
    note(id);
  }

  // The anonymous block takes the entity.
  void gather(QxDbEntity* entity)
  {
    if (!anonymous_) {
      anonymous_ = QxDbBlockTableRecord::createObject();
      anonymous_->setName(QxString(u"*E"));
      db_->addObject(anonymous_.get());
      if (appended_)
        makeReference();
    }
    qxDbAppendOwnedEntity(anonymous_.get(), entity);
  }

  bool anonymousExists() const { return anonymous_ != nullptr; }
  bool appended() const { return appended_; }

  // Settles the anonymous block: named in the block table and inserted by
  // the reference with the transform.
  bool finish()
  {
    if (!anonymous_)
      return true;
    // What went into the anonymous block must be inserted even when
    // nothing else reached the target.
    openReferenceIfNeeded();
    if (reference_->setBlockTransform(transform_) != eOk)
      return false;
    QxDbObjectPtr table = db_->getBlockTableId().openObjectOrThrow(QxDb::kForWrite);
    auto* blocks = dynamic_cast<QxDbBlockTable*>(table.get());
    if (!blocks)
      throw QxError(eNotThatKindOfClass);
    blocks->add(anonymous_.get());
    reference_->setBlockTableRecord(anonymous_->objectId());
    return true;
  }

private:
  void openReferenceIfNeeded()
  {
    if (anonymous_ && !reference_)
      makeReference();
  }
  void makeReference()
  {
    reference_ = QxDbBlockReference::createObject();
    note(target_->addEntity(reference_.get()));
  }
  void note(QxDbObjectId id)
  {
    appended_ = true;
    if (placed_)
      placed_->append(id);
  }

  QxDbBlockTableRecord* target_;
  const QxGeMatrix3d& transform_;
  QxArray<QxDbObjectId>* placed_;
  QxDbDatabase* db_;
  QxDbBlockTableRecordPtr anonymous_;
  QxDbBlockReferencePtr reference_;
  bool appended_ = false;
};

} // namespace

QxResult qxDbTransformClones(const QxArray<QxDbObjectId>& entityIds, QxDbBlockTableRecord* target,
                             const QxGeMatrix3d& transform, QxArray<QxDbObjectId>* placed, QxDbIdMapping* mapping,
                             const QxGeVector3d& normal)
{
  if (!target || !target->database())
    throw QxError(eNoDatabase);
  TransformPass pass(target, transform, placed);
  std::vector<std::pair<QxDbObjectId, QxDbObjectId>> replaced;
  for (QxDbObjectId id : entityIds) {
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    auto* entity = dynamic_cast<QxDbEntity*>(object.get());
    if (!entity)
      continue;
    entity->setOwnerId(QxDbObjectId());
    if (QxDbEntityPtr result = transformOne(entity, transform)) {
      pass.place(result.get());
      if (result.get() != entity) {
        replaced.emplace_back(id, result->objectId());
        entity->erase();
      }
      continue;
    }
    QxDbEntityPtrArray pieces;
    bool split = false;
    auto* reference = dynamic_cast<QxDbBlockReference*>(entity);
    if (mapping && mapping->cloneContext() != QxDb::kCloneExplode) {
      split = explodeAndTransform(entity, transform, pieces);
    } else if (reference) {
      QxDbEntityPtr copy;
      if (reference->normal().isEqualTo(normal) &&
          qxDbBlockReferenceTransformedCopy(reference, transform, copy) == eOk && copy) {
        pieces.append(copy);
        split = true;
      }
    } else {
      split = explodeAndTransform(entity, transform, pieces);
    }
    if (!split) {
      pass.gather(entity);
      continue;
    }
    // The first piece takes the entity's place; the others take its
    // properties.
    for (std::uint32_t i = 0; i < pieces.length(); ++i) {
      QxDbEntity* piece = pieces[i].get();
      if (i == 0 && !piece->isDatabaseResident()) {
        entity->transferIdentityTo(piece, true, true);
      } else {
        piece->setPropertiesFrom(entity, false);
      }
      pass.place(piece);
    }
  }
  if (!pass.finish())
    return eCannotExplodeEntity;
  if (mapping && !replaced.empty()) {
    for (QxSmartPtr<QxDbIdMappingIter> it = mapping->newIterator(); !it->done(); it->next()) {
      QxDbIdPair pair;
      it->getPair(pair);
      for (const auto& [from, to] : replaced) {
        if (pair.value == from) {
          pair.value = to;
          mapping->assign(pair);
        }
      }
    }
  }
  return pass.appended() ? eOk : eCannotExplodeEntity;
}

QxResult qxDbAppendTransformedEntities(QxDbBlockTableRecord* block, const QxArray<QxDbObjectId>& entityIds,
                                       const QxGeMatrix3d& transform, QxArray<QxDbObjectId>* placed)
{
  return qxDbTransformClones(entityIds, block, transform, placed, nullptr, qxGeZAxis);
}
