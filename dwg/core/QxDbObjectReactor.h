// A transient listener attached to one database object. The object holds
// no reference on it: the owner keeps it alive and removes it before
// destroying it. Every operation is empty in the base.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbObject;

class QxDbObjectReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectReactor);

public:
  virtual void copied(const QxDbObject* object, const QxDbObject* copy);
  virtual void erased(const QxDbObject* object, bool erasing);
  // Sent by the final release just before the object is deleted.
  virtual void deleted(const QxDbObject* object);
  virtual void openedForModify(const QxDbObject* object);
  virtual void modified(const QxDbObject* object);
  virtual void graphicsModified(const QxDbObject* object);
  virtual void modifiedByUndo(const QxDbObject* object);
  virtual void xDataModified(const QxDbObject* object);
  virtual void creationUndone(const QxDbObject* object);
  virtual void creationRedone(const QxDbObject* object);
  virtual void closing(QxDbObjectId objectId);
  // An entity the object owns has changed.
  virtual void subObjModified(const QxDbObject* object, const QxDbObject* subObject);

protected:
  QxDbObjectReactor() = default;
};
