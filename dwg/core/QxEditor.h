// The editor-level face of the event service and its reactor, which adds
// the editor notifications (system variables, commands, external-reference
// resolution) to those of the event reactor.
#pragma once

#include "dwg/core/QxRxEvent.h"

// The listener of editor events. Every notification does nothing by
// default. The service passes the editor notifications only to reactors
// that answer the class query for QxEditorReactor.
class QxEditorReactor : public QxRxEventReactor {
  QX_DECLARE_RX_MEMBERS(QxEditorReactor);

public:
#define QX_EDITOR_NOTE(Name, Params) virtual void Name Params;
#include "dwg/core/QxEditorReactorNotes.def"
#undef QX_EDITOR_NOTE
};

// The editor interface of the event service; it adds no operations.
class QxEditor : public QxRxEvent {
  QX_DECLARE_RX_MEMBERS(QxEditor);
};

// The event service from the system registry ("QxEditor"); null when it is
// not there or of another class.
QxSmartPtr<QxEditor> qxEditor();
