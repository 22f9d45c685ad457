#include "dwg/io/QxDbEntityWithGrDataPEImpl.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

QxStaticRxObject<QxDbEntityWithGrDataPEImpl> g_implementation;

// Classes of other modules that draw from recorded graphics too.
constexpr const char16_t* kOtherClasses[] = {u"RText", u"AcDbSubDMesh"};

QxRxClass* extensionClass()
{
  QxRxClass* rxClass = QxDbEntityWithGrDataPE::desc();
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  return rxClass;
}

QxRxClass* proxyEntityClass()
{
  QxRxClass* rxClass = QxDbProxyEntity::desc();
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  return rxClass;
}

QxRxObjectPtr theImplementation() { return QxRxObjectPtr(&g_implementation); }

} // namespace

bool QxDbEntityWithGrDataPEImpl::worldDraw(const QxDbEntity* entity, QxGiWorldDraw* worldDraw)
{
  return drawStoredGraphics(entity, worldDraw);
}

bool QxDbEntityWithGrDataPEImpl::drawStoredGraphics(const QxDbEntity* entity, QxGiWorldDraw* worldDraw)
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

void qxAttachGrDataToProxyEntity() { proxyEntityClass()->addProtocolExtension(extensionClass(), &g_implementation); }

void qxDetachGrDataFromProxyEntity() { proxyEntityClass()->removeProtocolExtension(extensionClass()); }

void qxSetGrDataConstructor() { extensionClass()->setPseudoConstructor(&theImplementation); }

void qxRestoreGrDataConstructor() { extensionClass()->setPseudoConstructor(nullptr); }

void qxAttachGrDataToOthers()
{
  QxRxClass* extension = extensionClass();
  for (const char16_t* name : kOtherClasses)
    if (QxRxClass* rxClass = qxDbRegisteredClass(QxString(name)))
      rxClass->addProtocolExtension(extension, &g_implementation);
}

void qxDetachGrDataFromOthers()
{
  QxRxClass* extension = extensionClass();
  for (const char16_t* name : kOtherClasses)
    if (QxRxClass* rxClass = qxDbRegisteredClass(QxString(name))) {
      // Only this module's attachment goes.
      QxRxObjectPtr attached(rxClass->protocolExtension(extension), kQxAttach);
      if (attached.get() == &g_implementation)
        rxClass->removeProtocolExtension(extension);
    }
}
