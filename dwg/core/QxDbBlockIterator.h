// QxDbObjectIterator: walks the entities of an entity container (a block's
// entities, the attributes or vertices of a complex entity), in list
// order, forwards or backwards, optionally passing over erased entities.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/memory/QxArray.h"

class QxDbEntity;

class QxDbObjectIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectIterator);

public:
  virtual ~QxDbObjectIterator() = default;
  // Back to the first (or, with false, the last) entity; with
  // `skipErased` erased entities are passed over in that direction.
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  // The current entity's id; null when done.
  virtual QxDbObjectId objectId() const = 0;
  // The current entity opened in `mode`; null when done or when it does
  // not open.
  virtual QxSmartPtr<QxDbEntity> entity(QxDb::OpenMode mode = QxDb::kForRead, bool openErased = false) const = 0;
  // One step; with `skipErased` erased entities are passed over.
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  // Places the iterator at `entity` (at `id`); false (and done) when the
  // list does not hold it.
  virtual bool seekEntity(const QxDbEntity* entity) = 0;
  virtual bool seekId(QxDbObjectId id) = 0;

protected:
  QxDbObjectIterator() = default;
};

using QxDbObjectIteratorPtr = QxSmartPtr<QxDbObjectIterator>;
