// The DXF body every object writes the same way, apart from dxfOut so that
// writers that bypass an object's own dxfOut (the symbol tables) share it.
#pragma once

class QxDbDxfFiler;
class QxDbObject;

// Group 0 with the object's DXF name, its fields in the form of the filer's
// version (the R12 fields up to R12), then its extended data.
void qxDbDxfOutObjectBody(const QxDbObject* object, QxDbDxfFiler* filer);
