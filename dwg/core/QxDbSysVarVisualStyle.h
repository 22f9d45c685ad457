// The visual-style system variables (QxDbSysVarVisualStyle.def): views onto
// numbered properties of the visual style of the active viewport. Reading
// converts the properties into the variable's value; setting converts back
// and writes them. A named style is never changed: the first change gives
// the viewport a private anonymous copy ("*A<n>", description "*", type
// 10), which later changes edit.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

class QxCmColor;
class QxDbDatabase;
class QxDbVisualStyle;
class QxResBuf;
class QxString;

enum class QxDbVsVar : int {
#define QX_VS_SYSVAR(Name, Kind, Prop, Bits, Amount, Lo, Hi, Faces) Name,
#include "dwg/core/QxDbSysVarVisualStyle.def"
#undef QX_VS_SYSVAR
};

// The variable's value: integers in 16-bit buffers (5003), colours as text
// (5005).
QxSmartPtr<QxResBuf> qxDbGetVisualStyleVar(QxDbDatabase* database, QxDbVsVar variable);
// The store step: the value test (QxError_InvalidSysvarValue), then the
// properties of the style to change and the face adjustment.
void qxDbStoreVisualStyleVar(QxDbDatabase* database, QxDbVsVar variable, const QxResBuf* value);

// The active viewport's visual style, open for read: its own, else the
// dictionary's "2dWireframe"; eNullObjectPointer when neither opens.
QxSmartPtr<QxDbVisualStyle> qxDbActiveVisualStyle(QxDbDatabase* database);
// The style to change, open for write: the viewport's anonymous style, or
// a new anonymous copy of its named style attached to the viewport.
QxSmartPtr<QxDbVisualStyle> qxDbActiveVisualStyleForChange(QxDbDatabase* database);

// The colour a visual-style colour variable is given as text: "BYENTITY"
// or "257" none, "BYLAYER" or "256" by layer, anything else through the
// colour text reader, which must give a colour other than by layer; the
// invalid-value error naming `name` otherwise.
QxCmColor qxDbVisualStyleColorFromText(const QxString& text, const QxString& name);

// Keeps faces shown when obscured edges change: with `flag` the face
// style 0 becomes 1 and the face colour mode 0 becomes 2; without it, and
// only while obscured edges are on, face style 1 with edges becomes 0 and
// colour mode 2 becomes 1.
void qxDbMatchFacesToObscuredEdges(QxDbVisualStyle* style, bool flag);
