// Overrules of database objects: the object overrule (open, close, erase,
// deep clone, wblock clone) and the properties overrule. Each default
// operation hands the call on to the next applicable overrule of the
// chain, or to the object's own operation when none is left.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxRxOverrule.h"

class QxDbObjectOverrule : public QxRxOverrule {
  QX_DECLARE_RX_MEMBERS(QxDbObjectOverrule);

public:
  virtual QxResult open(QxDbObject* subject, QxDb::OpenMode mode);
  virtual QxResult close(QxDbObject* subject);
  virtual QxResult erase(QxDbObject* subject, bool erasing);
  virtual QxDbObjectPtr deepClone(const QxDbObject* subject, QxDbObject* owner, QxDbIdMapping& idMap,
                                  bool isPrimary);
  virtual QxDbObjectPtr wblockClone(const QxDbObject* subject, QxDbObject* owner, QxDbIdMapping& idMap,
                                    bool isPrimary);

protected:
  QxDbObjectOverrule() = default;
};

class QxDbPropertiesOverrule : public QxRxOverrule {
  QX_DECLARE_RX_MEMBERS(QxDbPropertiesOverrule);

public:
  virtual QxResult propertiesQuery(const QxDbObject* subject, QxRxObject* query);
  // The properties operation of entities: hands on to the next applicable
  // overrule, else to the entity's own operation.
  virtual void propertiesOperation(QxDbObject* subject);

protected:
  QxDbPropertiesOverrule() = default;
};

// The chain kinds of the two overrule classes.
inline constexpr int kQxObjectOverruleKind = 1;
inline constexpr int kQxPropertiesOverruleKind = 2;
