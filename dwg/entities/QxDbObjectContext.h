// Object contexts: light run-time objects that stand for one setting of
// a drawing under which annotative objects keep data of their own (the
// annotation scales are the contexts the kit knows). Contexts live in
// named collections; each database's context manager finds a collection
// by name. Nothing here is filed: the collections are rebuilt from the
// drawing's objects (the scale list) whenever those are loaded.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <map>

class QxDbObject;

class QxDbObjectContext : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContext);

public:
  virtual QxString name() const = 0;
  virtual QxResult setName(const QxString& name) = 0;
  // The id of the database object the context mirrors (null when none).
  virtual QxDbObjectId uniqueIdentifier() const = 0;
  // The name of the collection the context belongs in.
  virtual QxString collectionName() const = 0;

protected:
  QxDbObjectContext() = default;
};

using QxDbObjectContextPtr = QxSmartPtr<QxDbObjectContext>;

class QxDbObjectContextCollectionIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextCollectionIterator);

public:
  virtual void start() = 0;
  // False at the end, else steps on and answers true.
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // The member at the position; null when done.
  virtual QxDbObjectContextPtr getContext() const = 0;

protected:
  QxDbObjectContextCollectionIterator() = default;
};

using QxDbObjectContextCollectionIteratorPtr = QxSmartPtr<QxDbObjectContextCollectionIterator>;

class QxDbObjectContextCollection : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextCollection);

public:
  virtual QxString collectionName() const = 0;
  // The current context; `requester` is the object that asks (may be
  // null; the annotation scale collections answer all alike).
  virtual QxDbObjectContextPtr currentContext(const QxDbObject* requester = nullptr) const = 0;
  // Makes the member of the context's name current (names are compared,
  // not objects). eInvalidInput for null or an unnamed context,
  // eKeyNotFound when no member has the name.
  virtual QxResult setCurrentContext(const QxDbObjectContext* context) = 0;
  virtual QxResult addContext(QxDbObjectContext* context) = 0;
  virtual QxResult removeContext(const QxString& name) = 0;
  // Context locking is not supported by the kit's collections.
  virtual QxResult lockContext(const QxDbObjectContext* context) = 0;
  virtual QxResult unlockContext() = 0;
  virtual bool locked() const = 0;
  virtual QxDbObjectContextPtr getContext(const QxString& name) const = 0;
  virtual bool hasContext(const QxString& name) const = 0;
  // A new iterator standing on the first member (in name order).
  virtual QxDbObjectContextCollectionIteratorPtr newIterator() const = 0;

protected:
  QxDbObjectContextCollection() = default;
};

using QxDbObjectContextCollectionPtr = QxSmartPtr<QxDbObjectContextCollection>;

// Orders names by their UTF-16 code units (case counts).
struct QxDbContextNameLess {
  bool operator()(const QxString& a, const QxString& b) const { return a.compare(b) < 0; }
};

// The per-database register of context collections by name.
class QxDbObjectContextManager : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbObjectContextManager);

public:
  // The collection registered under `name` (no reference added); null
  // when none.
  QxDbObjectContextCollection* contextCollection(const QxString& name) const;
  // eInvalidInput for an empty name or a null collection. A name already
  // registered keeps its first collection; both answer eOk.
  QxResult registerContextCollection(const QxString& name, QxDbObjectContextCollection* collection);

protected:
  QxDbObjectContextManager() = default;

private:
  std::map<QxString, QxDbObjectContextCollectionPtr, QxDbContextNameLess> collections_;
};

using QxDbObjectContextManagerPtr = QxSmartPtr<QxDbObjectContextManager>;
