// Exploding an entity into a block, and the replacement of entities that an
// older DWG version cannot hold by what they draw. The drawing-based
// explodes come from the entity module, loaded on demand.
#pragma once

#include "dwg/core/QxDbEntity.h"
#include "runtime/core/QxRxModule.h"

class QxResBuf;

// The name of the entity module.
inline constexpr char16_t kQxDbEntitiesModuleName[] = u"VK_DbEntities";

// The explode vectorizers of the entity module: each draws the entity and
// appends the entities it produces to `parts`.
class QxDbEntitiesModule : public QxRxModule {
public:
  // Turns an entity's round-trip "ACAD" extended data (`data`) back into
  // live data after a file of `format` was loaded; nothing here.
  virtual void restoreRoundTripData(int format, const QxResBuf* data, QxDbObject* object);
  // The parts for a save to a version after AC1009.
  virtual void explodeForSave(const QxDbEntity* entity, QxDbEntityPtrArray& parts) = 0;
  // The parts for a save to AC1009 or older, drawn with five deviations.
  virtual void explodeWithDeviations(const QxDbEntity* entity, const double deviations[5], QxDbEntityPtrArray& parts) = 0;
  virtual QxResult explodeGeometryOp(const QxDbEntity* entity, QxDbEntityPtrArray& parts) = 0;
  // The parts of a block reference (its block's entities, transformed),
  // and the parts it draws; eNotImplementedYet here.
  virtual QxResult explodeBlockReference(const QxDbEntity* reference, QxDbEntityPtrArray& parts);
  virtual QxResult explodeBlockReferenceGeometry(const QxDbEntity* reference, QxDbEntityPtrArray& parts);
  // Recomposes the annotative object a decomposed copy stands for; nothing
  // here.
  virtual void composeAnnotativeObject(QxDbEntity* entity);
  // Makes the standard arrowhead block of `name` in `database` and answers
  // its id; null here.
  virtual QxDbObjectId createArrowheadBlock(const QxString& name, QxDbDatabase* database);
  // Audits every object of `database`, counting the objects audited and
  // the errors found and fixed in `auditInfo`; nothing here.
  virtual void auditDatabase(QxDbDatabase* database, QxDbAuditInfo* auditInfo);
  // Make sure CTABLESTYLE and CMLEADERSTYLE name a style, creating
  // "Standard" when the style dictionary is empty; nothing here.
  virtual void createDefaultTableStyle(QxDbDatabase* database);
  virtual void createDefaultMLeaderStyle(QxDbDatabase* database);
};

// The entity module, loaded on demand; null when it is not there.
QxSmartPtr<QxDbEntitiesModule> qxDbEntitiesModule();
// The same for callers that cannot do without it: a module that is not
// there raises the loader's error (QxError_FileNotFound).
QxSmartPtr<QxDbEntitiesModule> qxDbRequireEntitiesModule();

// Replaces `entity` (its reference is given up before the return) for a save
// to `version` by what it draws. With one part that is not resident and
// `inPlace` false, the part is answered in `replacement`; otherwise the part
// takes the entity's place (swapping ids with a resident part, else taking
// over its identity). Nothing drawn: an entity open for write is erased.
// Several parts go into a new anonymous block "*X" inserted by a block
// reference with the entity's properties, which is the replacement or,
// in place, takes over the entity's identity (the entity's owner must be
// a block). eNoDatabase for versions up to AC1009 or several parts
// without a database.
void qxReplaceByOlderForm(QxDbObjectPtr& replacement, QxDbEntityPtr entity, int version, bool inPlace);
