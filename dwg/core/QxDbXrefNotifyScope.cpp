#include "dwg/core/QxDbXrefNotifyScope.h"

#include "dwg/core/QxEditor.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

// The event service as its implementation; null without one, a service of
// another class throws eNotThatKindOfClass.
QxSmartPtr<QxRxEventImpl> service()
{
  QxSmartPtr<QxRxEvent> event = qxRxEvent();
  if (!event)
    return nullptr;
  QxRxObject* impl = QxRxEventImpl::desc() ? event->queryProtocol(QxRxEventImpl::desc()) : nullptr;
  if (!impl)
    throw QxError_NotThatKindOfClass(event->classDescriptor(), QxRxEventImpl::desc());
  return QxSmartPtr<QxRxEventImpl>(static_cast<QxRxEventImpl*>(impl), kQxAttach);
}

template <class Call>
void toEditors(Call call)
{
  if (QxSmartPtr<QxRxEventImpl> events = service())
    events->fireToEditors([](QxEditorReactor* reactor, void* context) { (*static_cast<Call*>(context))(reactor); },
                          &call);
}

template <class Call>
void toAll(Call call)
{
  if (QxSmartPtr<QxRxEventImpl> events = service())
    events->fireToAll([](QxRxEventReactor* reactor, void* context) { (*static_cast<Call*>(context))(reactor); },
                      &call);
}

// A closing announcement: failures are dropped (see the header).
template <class Announce>
void closing(Announce announce) noexcept
{
  try {
    announce();
  } catch (...) {
  }
}

} // namespace

QxXrefResolveScope::QxXrefResolveScope(QxDbDatabase* database) : database_(database)
{
  bool veto = false;
  toEditors([&](QxEditorReactor* r) { r->xrefResolutionWillStart(database_, &veto); });
  if (!veto)
    return;
  toEditors([&](QxEditorReactor* r) { r->xrefResolutionAborted(database_); });
  throw QxError(eVetoed);
}

QxXrefResolveScope::~QxXrefResolveScope()
{
  closing([&] {
    if (pending_)
      toEditors([&](QxEditorReactor* r) { r->xrefResolutionAborted(database_); });
    else
      toEditors([&](QxEditorReactor* r) { r->xrefResolutionEnded(database_); });
  });
}

void QxXrefAttachScope::announceStart(const QxString& path, QxDbDatabase* referenced)
{
  referenced_ = referenced;
  toEditors([&](QxEditorReactor* r) { r->beginAttach(database_, path, referenced_); });
}

QxXrefAttachScope::~QxXrefAttachScope()
{
  closing([&] {
    if (pending_) {
      toEditors([&](QxEditorReactor* r) { r->abortAttach(database_); });
      return;
    }
    toEditors([&](QxEditorReactor* r) { r->otherAttach(database_, referenced_); });
    toEditors([&](QxEditorReactor* r) { r->endAttach(database_); });
  });
}

QxDeepCloneScope::QxDeepCloneScope(QxDbDatabase* database, QxDbIdMapping& mapping) : mapping_(mapping)
{
  toAll([&](QxRxEventReactor* r) { r->beginDeepClone(database, mapping_); });
}

QxDeepCloneScope::~QxDeepCloneScope()
{
  closing([&] {
    if (pending_)
      toAll([&](QxRxEventReactor* r) { r->abortDeepClone(mapping_); });
    else
      toAll([&](QxRxEventReactor* r) { r->endDeepClone(mapping_); });
  });
}
