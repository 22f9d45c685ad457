#include "dwg/core/QxRxEvent.h"

#include "dwg/core/QxEditor.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxRxEventReactor, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxEditorReactor, QxRxEventReactor)
QX_DEFINE_RX_MEMBERS(QxRxEvent, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxEditor, QxRxEvent)

#define QX_RXEVENT_NOTE(Name, Params) \
  void QxRxEventReactor::Name Params {}
#include "dwg/core/QxRxEventReactorNotes.def"
#undef QX_RXEVENT_NOTE

#define QX_EDITOR_NOTE(Name, Params) \
  void QxEditorReactor::Name Params {}
#include "dwg/core/QxEditorReactorNotes.def"
#undef QX_EDITOR_NOTE

namespace {

// The registry entry under `key` as the interface `asked` (reference
// added), or null.
QxRxObject* registeredAs(const char16_t* key, const QxRxClass* asked)
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry || !asked)
    return nullptr;
  QxRxObjectPtr entry = registry->getAt(QxString(key));
  return entry ? entry->queryProtocol(asked) : nullptr;
}

} // namespace

QxSmartPtr<QxRxEvent> qxRxEvent()
{
  return QxSmartPtr<QxRxEvent>(static_cast<QxRxEvent*>(registeredAs(kQxRxEventKey, QxRxEvent::desc())), kQxAttach);
}

QxSmartPtr<QxEditor> qxEditor()
{
  return QxSmartPtr<QxEditor>(static_cast<QxEditor*>(registeredAs(kQxEditorKey, QxEditor::desc())), kQxAttach);
}
