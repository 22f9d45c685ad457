// Appending entities to a block under a transformation: each entity is
// transformed in place when it takes the matrix, else replaced by its
// transformed copy or by its exploded pieces; what takes none of these is
// gathered into an anonymous block "*E" that a block reference carrying
// the matrix inserts. Used by the explode of block references and by the
// insert of one database into another.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"
#include "runtime/memory/QxArray.h"

class QxDbBlockReference;
class QxDbBlockTableRecord;
class QxDbEntity;
class QxDbIdMapping;
struct QxGeMatrix3d;
struct QxGeVector3d;
template <class T> class QxSmartPtr;

// Puts a resident entity into the entity list of `block` (open for
// write) and makes the block its owner.
void qxDbAppendOwnedEntity(QxDbBlockTableRecord* block, QxDbObjectId entityId);
// The same for an entity open for write.
void qxDbAppendOwnedEntity(QxDbBlockTableRecord* block, QxDbEntity* entity);

// The transform pass over `entityIds` (resident entities, their owners
// cleared first): what is placed in `target` goes to `placed` (when given)
// in order. With a mapping, pairs whose clone was replaced by a copy are
// pointed at the copy, and a clone context other than the explode of a
// block reference explodes entities that do not transform. Block
// references that do not transform must have the normal `normal`. True
// (eOk) when something was placed in `target`, else eCannotExplodeEntity.
QxResult qxDbTransformClones(const QxArray<QxDbObjectId>& entityIds, QxDbBlockTableRecord* target,
                             const QxGeMatrix3d& transform, QxArray<QxDbObjectId>* placed, QxDbIdMapping* mapping,
                             const QxGeVector3d& normal);

// The pass above without a mapping, for entities the caller made: the
// normal of block references is the world z axis.
QxResult qxDbAppendTransformedEntities(QxDbBlockTableRecord* block, const QxArray<QxDbObjectId>& entityIds,
                                       const QxGeMatrix3d& transform, QxArray<QxDbObjectId>* placed = nullptr);

// The transformed copy of a block reference: a copy of its class whose
// block transform is `transform` applied to the reference's; the copy has
// no attributes. The answer of setBlockTransform when it fails.
QxResult qxDbBlockReferenceTransformedCopy(const QxDbBlockReference* reference, const QxGeMatrix3d& transform,
                                           QxSmartPtr<QxDbEntity>& copy);
