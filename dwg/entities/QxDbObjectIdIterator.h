// The three entity iterators of the entity containers: over the paged id
// list of a container in a database, over the paged object list of a
// container outside any database, and over an entity chain of an older
// file (each entity links its previous and next entity). Every iterator
// is made with a reference count of one and is not started.
#pragma once

#include "dwg/core/QxDbBlockIterator.h"

template <class T> class QxLinkedArray;

// Over `list` (not owned; eNullObjectPointer for null). `holder`, when
// given, is kept referenced while the iterator lives (the owner of the
// list).
QxDbObjectIteratorPtr qxNewObjectIdIterator(const QxLinkedArray<QxDbObjectId>* list,
                                            const QxRxObject* holder = nullptr);
// Over objects outside any database: objectId answers eNotApplicable,
// entity the object itself whatever the mode, and erased items are never
// passed over.
QxDbObjectIteratorPtr qxNewNonDBROIterator(const QxLinkedArray<QxDbObject*>* list,
                                           const QxRxObject* holder = nullptr);
// Over the chain from `first` to `last` following the entities' links.
QxDbObjectIteratorPtr qxNewAc15ListIterator(QxDbObjectId first, QxDbObjectId last);
