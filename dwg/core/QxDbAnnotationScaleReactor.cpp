#include "dwg/core/QxDbAnnotationScaleReactor.h"

#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabaseNotifyWalk.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"

QX_DEFINE_RX_MEMBERS(QxDbAnnotationScaleReactor, QxRxObject)

void QxDbAnnotationScaleReactor::onAnnotationScaleChanged(QxDbDatabase*, QxDbViewport*, QxDbAnnotationScale*, bool) {}

void QxDbAnnotationScaleReactorMgr::addReactor(QxDbAnnotationScaleReactor* reactor)
{
  if (reactor)
    reactors_.append(reactor);
}

void QxDbAnnotationScaleReactorMgr::removeReactor(QxDbAnnotationScaleReactor* reactor)
{
  const QxArray<QxDbAnnotationScaleReactor*>& entries = reactors_;
  for (std::uint32_t i = 0; i < entries.length(); ++i) {
    if (entries[i] == reactor) {
      reactors_.removeAt(i);
      return;
    }
  }
}

void QxDbAnnotationScaleReactorMgr::notifyAnnotationScaleChanged(QxDbDatabase* database, QxDbViewport* viewport,
                                                                 QxDbAnnotationScale* scale, bool noPreviousScale)
{
  try {
    qxdbnotify::walkAttached(reactors_, true, [&](QxDbAnnotationScaleReactor* reactor) {
      reactor->onAnnotationScaleChanged(database, viewport, scale, noPreviousScale);
    });
  } catch (const QxError&) {
    // A failed listener does not undo the scale change.
  }
}

namespace {

QxSmartPtr<QxRxDictionary> requireServiceDictionary()
{
  QxSmartPtr<QxRxDictionary> services = qxServiceDictionary();
  if (!services)
    throw QxError(eNotInitializedYet);
  return services;
}

} // namespace

QxDbAnnotationScaleReactorMgr* qxDbAnnotationScaleReactorMgr()
{
  QxSmartPtr<QxRxDictionary> services = qxServiceDictionary();
  if (!services)
    return nullptr;
  QxRxObjectPtr found = services->getAt(QxString(kQxAnnotationScaleReactorMgrKey));
  return static_cast<QxDbAnnotationScaleReactorMgr*>(found.get());
}

void qxDbStartAnnotationScaleReactorMgr()
{
  QxRxObjectPtr manager = QxRxObjectImpl<QxDbAnnotationScaleReactorMgr, QxRxObject>::createObject();
  requireServiceDictionary()->putAt(QxString(kQxAnnotationScaleReactorMgrKey), manager.get());
}

void qxDbStopAnnotationScaleReactorMgr()
{
  requireServiceDictionary()->remove(QxString(kQxAnnotationScaleReactorMgrKey));
}
