// The layouts of a drawing in tab order, as a generic iterator.
#pragma once

#include "runtime/core/QxRxDictionary.h"

class QxDbDatabase;

// Opens "ACAD_LAYOUT" (made when missing) and holds each layout, open for
// read, sorted by tab order. An entry that is no layout throws
// eNotThatKindOfClass; entries that do not open are passed over.
QxSmartPtr<QxRxIterator> qxDbNewLayoutIterator(QxDbDatabase* database);
