// Deferred fix-ups of entities read from DXF and the small helpers they
// share with other readers.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxString;

// A new object of the run-time class named `className` (made through the
// class's pseudo-constructor); null when the class is not registered or
// makes no database object.
QxDbObjectPtr qxCreateObjectByClassName(const QxString& className);
