#include "dwg/io/QxProxyEntityDrawing.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "runtime/gi/QxGiContext.h"

QxProxyEntityDrawing& QxProxyEntityDrawing::instance()
{
  static QxProxyEntityDrawing drawing;
  return drawing;
}

bool QxProxyEntityDrawing::worldDraw(const QxDbEntity* entity, QxGiWorldDraw* worldDraw)
{
  if (!entity || !worldDraw)
    return true;
  QxDbDatabase* database = nullptr;
  if (QxGiContext* context = worldDraw->context())
    database = dynamic_cast<QxDbDatabase*>(qxBaseDatabaseObject(context->database()));
  if (!database)
    database = entity->database();
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  const int show = host ? host->getPROXYSHOW() : 1;
  if (show == 1) {
    const QxBinaryData& graphics = entity->entityImpl()->graphicsData;
    GrDataDrawer drawer(graphics.data(), graphics.length(), database);
    return drawer.play(worldDraw);
  }
  if (show == 2)
    qxDrawBoundingFrame(entity, database, *worldDraw);
  return true;
}
