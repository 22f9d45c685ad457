// The object context protocol of annotative objects: the shared bodies
// that the extensions of annotative entity classes derive from. They work
// on the object's context data manager (its record's close helper); a
// class's own extension makes its kind of context data and may replace
// any of the other operations.
#pragma once

#include "dwg/entities/QxDbObjectContextInterface.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbObjectContextData;

class QxDbObjectContextPE : public QxDbObjectContextInterface {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextPE);

public:
  // Whether the object's manager has a sub-manager of that name.
  bool supportsCollection(const QxDbObject* object, const QxString& collectionName) const override;
  bool hasContext(const QxDbObject* object, const QxDbObjectContext* context) const override;
  // Makes data for the context from the default's context (the first data
  // becomes the default) and saves the manager of a resident object.
  // eNotImplementedYet for an object without manager, eInvalidInput for
  // no context.
  QxResult addContext(QxDbObject* object, const QxDbObjectContext* context) const override;
  // Drops the context's data; a removed default annotation scale passes to
  // the first remaining data, which the object then takes up.
  // eNotImplementedYet without manager or sub-manager.
  QxResult removeContext(QxDbObject* object, const QxDbObjectContext* context) const override;

  // eNotImplementedYet without manager; else eOk whatever the sub-manager
  // answers.
  virtual QxResult setDefaultContext(QxDbObject* object, const QxDbObjectContext* context) const;
  // The flagged default, else the first data; null without data.
  virtual QxSmartPtr<QxDbObjectContextData> defaultContextData(const QxDbObject* object,
                                                               const QxString& collectionName) const;
  // New, non-database data of the object for `context`, derived from its
  // state for `from`.
  virtual QxSmartPtr<QxDbObjectContextData> createContextData(const QxDbObject* object,
                                                              const QxDbObjectContext* context,
                                                              const QxDbObjectContext* from) const = 0;
  virtual QxSmartPtr<QxDbObjectContextData> contextData(const QxDbObject* object,
                                                        const QxDbObjectContext* context) const;
  // Recomposes an entity decomposed by an older file, marks it annotative
  // when it has annotation scale data and lets it take up its default.
  virtual void applyDefaultContextData(QxDbObject* object) const;

protected:
  QxDbObjectContextPE() = default;
};
