// The DXF form of a proxy's data: the proxy groups after the common
// groups, or the source object's own groups kept in encoded form.
#pragma once

#include "runtime/core/QxResult.h"

class QxDbDxfFiler;
class QxProxyStuff;

// Reads what follows the common groups: the proxy groups under their
// subclass marker, else the rest of the record as the source object's
// own groups. eNoClassId when no class is known afterwards.
QxResult qxProxyDxfInFields(QxProxyStuff& stuff, QxDbDxfFiler* filer);
void qxProxyDxfOutFields(QxProxyStuff& stuff, QxDbDxfFiler* filer);
