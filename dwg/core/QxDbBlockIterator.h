// QxDbObjectIterator: walks the entities of a block table record, in list
// order, forwards or backwards, optionally passing over erased entities.
// The iterator holds a snapshot of the ids taken when it was made.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/memory/QxArray.h"

class QxDbEntity;

class QxDbObjectIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectIterator);

public:
  virtual ~QxDbObjectIterator() = default;
  // Back to the first (or, with false, the last) entity.
  virtual void start(bool atBeginning = true) = 0;
  virtual bool done() const = 0;
  // The current entity's id; null when done.
  virtual QxDbObjectId objectId() const = 0;
  // The current entity opened in `mode`; null when done or when it does
  // not open.
  virtual QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const = 0;
  // One step; erased entities are passed over as the iterator was made.
  virtual void step(bool forward = true) = 0;
  // Places the iterator at `id`; false (and done) when the block does not
  // hold it.
  virtual bool seek(QxDbObjectId id) = 0;

protected:
  QxDbObjectIterator() = default;
};

using QxDbObjectIteratorPtr = QxSmartPtr<QxDbObjectIterator>;

// An iterator over a snapshot of `ids` (erased entries passed over when
// `skipErased`), started at the first or the last.
QxDbObjectIteratorPtr qxDbNewIdListIterator(const QxArray<QxDbObjectId>& ids, bool atBeginning = true,
                                            bool skipErased = true);
