// The object context protocol: whether an object keeps data for a context
// collection or a context, and the adding and removing of contexts. Every
// object answers through the default extension attached to the object
// class ("not supported"); annotative entity classes attach their own.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

class QxDbObject;
class QxDbObjectContext;
class QxString;

class QxDbObjectContextInterface : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextInterface);

public:
  virtual bool supportsCollection(const QxDbObject* object, const QxString& collectionName) const = 0;
  virtual bool hasContext(const QxDbObject* object, const QxDbObjectContext* context) const = 0;
  virtual QxResult addContext(QxDbObject* object, const QxDbObjectContext* context) const = 0;
  virtual QxResult removeContext(QxDbObject* object, const QxDbObjectContext* context) const = 0;

protected:
  QxDbObjectContextInterface() = default;
};

// The answer of objects without context data: nothing is supported, and
// adding or removing answers eNotApplicable.
class QxDbObjectContextDefaultPE : public QxDbObjectContextInterface {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextDefaultPE);

public:
  QxDbObjectContextDefaultPE() = default;
  bool supportsCollection(const QxDbObject* object, const QxString& collectionName) const override;
  bool hasContext(const QxDbObject* object, const QxDbObjectContext* context) const override;
  QxResult addContext(QxDbObject* object, const QxDbObjectContext* context) const override;
  QxResult removeContext(QxDbObject* object, const QxDbObjectContext* context) const override;
};

// Module start: the interface and default classes, then one default
// extension attached to the object class. The stop removes them.
void qxDbStartObjectContextProtocol();
void qxDbStopObjectContextProtocol();
