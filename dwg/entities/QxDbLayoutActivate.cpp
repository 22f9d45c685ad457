// Activation of a layout (its values become the header's), the default
// sun of viewports and viewport records, and the camera update.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"

#include <cmath>

namespace {

// Whether activation may add the objects a sheet lacks (its overall
// viewport, a default sun). The database object of this kit is always open
// for write, so the test is whether a file is being read into it: a file
// brings its own objects.
bool addsDefaults(QxDbDatabase* database) { return !database->dbImpl()->isLoading; }

// The model layout: the UCS of the active "*Active" record.
void activateModel(QxDbDatabase* database)
{
  const auto table = qxDbOpenOrThrow<QxDbViewportTable>(database->getViewportTableId());
  const auto record = qxDbOpenOrThrow<QxDbViewportTableRecord>(table->getActiveViewportId());
  // Hook: the record applies its UCS to the database (plan views not
  // propagated) once viewport records offer that step.
}

QxDbViewportPtr openViewport(QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForRead);
  if (!qxDbIsViewport(object.get()))
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbViewport::desc());
  return QxDbViewportPtr(static_cast<QxDbViewport*>(object.get()));
}

// The overall viewport of a sheet that has none: the paper limits grown by
// 5.8 % in each direction, centred on them.
void createOverallViewport(QxDbLayout* layout, QxDbDatabase* database)
{
  const auto block = qxDbOpenOrThrow<QxDbBlockTableRecord>(layout->getBlockTableRecordId(), QxDb::kForWrite);
  QxDbViewportPtr viewport = QxDbViewport::createObject();
  block->addEntity(viewport.get());
  viewport->setDatabaseDefaults(database);
  viewport->setLayer(database->getLayerZeroId());
  layout->setDefaultPaper(database);
  const QxGePoint2d lo = database->getPLIMMIN();
  const QxGePoint2d hi = database->getPLIMMAX();
  double w = hi.x - lo.x;
  double h = hi.y - lo.y;
  if (std::fabs(w) <= 1e-10 || std::fabs(h) <= 1e-10) {
    const QxDbLayoutImpl* l = layout->layoutImpl();
    w = l->paperWidth;
    h = l->paperHeight;
  }
  const QxGePoint3d centre{lo.x + w / 2.0, lo.y + h / 2.0, 0.0};
  viewport->setCenterPoint(centre);
  viewport->setViewCenter(QxGePoint2d{centre.x, centre.y});
  viewport->setWidth(w * 1.058);
  viewport->setHeight(h * 1.058);
  viewport->setViewHeight(h * 1.058);
}

} // namespace

void QxDbLayoutImpl::activate(QxDbLayout* layout, QxDbDatabase* database)
{
  if (isModelType()) {
    activateModel(database);
    return;
  }
  const bool ownPsltscale = (layoutOptions & QxDbLayout::kPsltscale) != 0;
  database->setPSLTSCALE(ownPsltscale);
  database->setPLIMCHECK((layoutOptions & QxDbLayout::kLimcheck) != 0);
  database->setPINSBASE(insBase);

  syncViewportLists(layout);
  QxDbViewportPtr overall;
  if (viewportIds.isEmpty()) {
    if (addsDefaults(database))
      createOverallViewport(layout, database);
  } else {
    overall = openViewport(viewportIds[0]);
    const QxGePoint2d lo = limMin;
    const QxGePoint2d hi = limMax;
    if (!layout->setDefaultPaper(database)) {
      database->setPLIMMIN(lo);
      database->setPLIMMAX(hi);
    } else {
      // Each limit coordinate takes the plot origin of the other axis.
      database->setPLIMMIN(QxGePoint2d{lo.x - plotOrigin.y, lo.y - plotOrigin.x});
      database->setPLIMMAX(QxGePoint2d{hi.x - plotOrigin.y, hi.y - plotOrigin.x});
    }
  }
  database->setPEXTMIN(extMin);
  database->setPEXTMAX(extMax);
  // Hook: the overall viewport applies its paper-space view, and the active
  // viewport (the first live one of the last-active list after it) its
  // model-space UCS, once viewports offer those steps.
  (void)overall;
}

// ---- sun and cameras ---------------------------------------------------------

QxRxObjectPtr qxNewSunObject()
{
  return qxCreateObjectByClassName(QxString(u"AcDbSun"), QxString(u"SCENEOE"));
}

namespace {

bool sunServiceApplies(const QxDbObject* object)
{
  QxDbDatabase* db = object ? object->database() : nullptr;
  return db && addsDefaults(db);
}

QxDbObject* asObject(const QxRxObjectPtr& object) { return dynamic_cast<QxDbObject*>(object.get()); }

// The sun of the model layout's active viewport record, or null.
QxDbObjectId modelSunId(QxDbDatabase* database)
{
  QxDbObjectPtr blockObject = database->getModelSpaceId().openObject(QxDb::kForRead);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
  if (!block)
    return QxDbObjectId();
  QxDbObjectPtr layoutObject = block->layoutId().openObject(QxDb::kForRead);
  auto* layout = dynamic_cast<QxDbLayout*>(layoutObject.get());
  if (!layout)
    return QxDbObjectId();
  QxDbObjectPtr recordObject = layout->activeViewportId().openObject(QxDb::kForRead);
  auto* record = dynamic_cast<QxDbViewportTableRecord*>(recordObject.get());
  if (!record)
    throw QxError_NotThatKindOfClass(recordObject ? recordObject->classDescriptor() : nullptr,
                                     QxDbViewportTableRecord::desc());
  return record->sunId();
}

bool isPaperOverall(QxDbViewport* viewport, QxDbDatabase* database)
{
  QxDbObjectPtr blockObject = database->getPaperSpaceId().openObject(QxDb::kForRead);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
  if (!block)
    return false;
  QxDbObjectPtr layoutObject = block->layoutId().openObject(QxDb::kForRead);
  auto* layout = dynamic_cast<QxDbLayout*>(layoutObject.get());
  return layout && layout->overallViewportId() == viewport->objectId();
}

// Opens `object` for write for the change when it is only readable.
void makeWritable(QxDbObject* object)
{
  if (!object->isWriteEnabled())
    object->upgradeOpen();
}

} // namespace

void qxEnsureDefaultSun(QxDbObject* object)
{
  if (!sunServiceApplies(object))
    return;
  QxDbDatabase* db = object->database();
  if (auto* record = dynamic_cast<QxDbViewportTableRecord*>(object)) {
    if (!record->sunId().isNull())
      return;
    makeWritable(record);
    QxRxObjectPtr sun = qxNewSunObject();
    if (QxDbObject* sunObject = asObject(sun))
      record->setSun(sunObject);
    return;
  }
  if (!qxDbIsViewport(object))
    return;
  auto* viewport = static_cast<QxDbViewport*>(object);
  if (!viewport->sunId().isNull())
    return;
  makeWritable(viewport);
  QxRxObjectPtr sun;
  if (!isPaperOverall(viewport, db)) {
    const QxDbObjectPtr modelSun = modelSunId(db).openObject(QxDb::kForRead);
    QxRxClass* sunClass = qxDbRegisteredClass(QxString(u"AcDbSun"));
    if (modelSun && sunClass && modelSun->classDescriptor()->isDerivedFrom(sunClass))
      sun = modelSun->cloneObject();
  }
  if (!sun)
    sun = qxNewSunObject();
  if (QxDbObject* sunObject = asObject(sun))
    viewport->setSun(sunObject);
}

void QxDbLayout::syncActiveViewportSunAndCameras()
{
  if (QxDbObjectPtr viewport = activeViewportId().openObject(QxDb::kForRead))
    qxEnsureDefaultSun(viewport.get());
  if (database())
    if (QxRxSystemServices* services = qxSystemServices())
      if (services->loadModuleByName(QxString(u"ACCAMERA"), true)) {
        // Hook: the camera module's database update once the kit has one.
      }
}
