// The geographic coordinate-system classes and the services that call the
// extensions a geographic module attaches to them.
#include "dwg/core/QxDbGeoCoordinateSystem.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystem, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystemCategory, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystemCategoryPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystemPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystemTransformer, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbGeoCoordinateSystemTransformerPE, QxRxObject)

namespace {

// The extension of class `Extension` attached to `host`; null without one.
template <class Extension>
QxSmartPtr<Extension> extensionOf(const QxRxClass* host)
{
  if (!host || !Extension::desc())
    return nullptr;
  const QxRxObjectPtr answer(host->protocolExtension(Extension::desc()), kQxAttach);
  if (!answer)
    return nullptr;
  auto* extension = dynamic_cast<Extension*>(answer.get());
  if (!extension)
    throw QxError_NotThatKindOfClass(answer->classDescriptor(), Extension::desc());
  return QxSmartPtr<Extension>(extension);
}

} // namespace

void qxGeoInitClasses()
{
  QxDbGeoCoordinateSystem::rxInit();
  QxDbGeoCoordinateSystemCategory::rxInit();
  QxDbGeoCoordinateSystemCategoryPE::rxInit();
  QxDbGeoCoordinateSystemPE::rxInit();
  QxDbGeoCoordinateSystemTransformer::rxInit();
  QxDbGeoCoordinateSystemTransformerPE::rxInit();
}

void qxGeoUninitClasses()
{
  QxDbGeoCoordinateSystemTransformerPE::rxUninit();
  QxDbGeoCoordinateSystemTransformer::rxUninit();
  QxDbGeoCoordinateSystemPE::rxUninit();
  QxDbGeoCoordinateSystemCategoryPE::rxUninit();
  QxDbGeoCoordinateSystemCategory::rxUninit();
  QxDbGeoCoordinateSystem::rxUninit();
}

QxResult qxGeoCreateCoordinateSystem(const QxString& idOrDefinition,
                                     QxSmartPtr<QxDbGeoCoordinateSystem>& coordinateSystem)
{
  const auto extension = extensionOf<QxDbGeoCoordinateSystemPE>(QxDbGeoCoordinateSystem::desc());
  return extension ? extension->createObject(idOrDefinition, coordinateSystem) : eNullPtr;
}

QxResult qxGeoTransformPoint(const QxString& source, const QxString& target, const QxGePoint3d& point,
                             QxGePoint3d& transformed)
{
  const auto extension = extensionOf<QxDbGeoCoordinateSystemTransformerPE>(QxDbGeoCoordinateSystemTransformer::desc());
  return extension ? extension->transformPoint(source, target, point, transformed) : eNullPtr;
}

QxResult qxGeoCreateTransformer(const QxString& source, const QxString& target,
                                QxSmartPtr<QxDbGeoCoordinateSystemTransformer>& transformer)
{
  const auto extension = extensionOf<QxDbGeoCoordinateSystemTransformerPE>(QxDbGeoCoordinateSystemTransformer::desc());
  return extension ? extension->createObject(source, target, transformer) : eNullPtr;
}
