// The two annotation scale collections of a database and their
// iterators. Members are kept by name in code-unit order; the current
// context is filled lazily from the database's current annotation scale.
#pragma once

#include "dwg/entities/QxDbAnnotationScale.h"

class QxDbDatabase;

using QxDbContextMap = std::map<QxString, QxDbObjectContextPtr, QxDbContextNameLess>;

// The body both collections share; the two registered classes below
// differ only in their name and member class.
class QxDbAnnotationScaleCollectionBase : public QxDbObjectContextCollection {
public:
  QxDbObjectContextPtr currentContext(const QxDbObject* requester = nullptr) const override;
  QxResult setCurrentContext(const QxDbObjectContext* context) override;
  QxResult addContext(QxDbObjectContext* context) override;
  QxResult removeContext(const QxString& name) override;
  QxResult lockContext(const QxDbObjectContext* context) override;
  QxResult unlockContext() override;
  bool locked() const override;
  QxDbObjectContextPtr getContext(const QxString& name) const override;
  bool hasContext(const QxString& name) const override;
  QxDbObjectContextCollectionIteratorPtr newIterator() const override;

  // The class a member must be of (or derive from).
  virtual QxRxClass* memberClass() const = 0;

  QxDbDatabase* database() const { return database_; }
  void setDatabase(QxDbDatabase* database) { database_ = database; }
  // The members by name. Files `context` under `name`, replacing a member
  // of that name.
  const QxDbContextMap& members() const { return members_; }
  void fileMember(const QxString& name, QxDbObjectContext* context);
  // Takes the member of `name` out; false when there is none.
  bool unfileMember(const QxString& name);
  // The current context as it is held (not filled in).
  QxDbObjectContext* heldCurrent() const { return current_.get(); }
  void setHeldCurrent(QxDbObjectContext* context) { current_ = QxDbObjectContextPtr(context); }

protected:
  QxDbAnnotationScaleCollectionBase() = default;
  virtual QxDbObjectContextCollectionIteratorPtr makeIterator() const = 0;
  // The current context as the database gives it (the collection has a
  // database).
  virtual QxDbObjectContextPtr currentFromDatabase() const = 0;

private:
  QxDbDatabase* database_ = nullptr;
  mutable QxDbObjectContextPtr current_;
  QxDbContextMap members_;
};

class QxDbAnnotationScaleCollection : public QxDbAnnotationScaleCollectionBase {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleCollection);

public:
  QxString collectionName() const override;
  QxRxClass* memberClass() const override;

protected:
  QxDbAnnotationScaleCollection() = default;
  QxDbObjectContextCollectionIteratorPtr makeIterator() const override;
  QxDbObjectContextPtr currentFromDatabase() const override;
};

class QxDbAnnotationScaleViewCollection : public QxDbAnnotationScaleCollectionBase {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleViewCollection);

public:
  QxString collectionName() const override;
  QxRxClass* memberClass() const override;

protected:
  QxDbAnnotationScaleViewCollection() = default;
  QxDbObjectContextCollectionIteratorPtr makeIterator() const override;
  QxDbObjectContextPtr currentFromDatabase() const override;
};

// Iterators over a collection's members (the map is not owned; the
// collection must outlive the iterator). A new iterator is unbound (done).
class QxDbAnnotationScaleIteratorBase : public QxDbObjectContextCollectionIterator {
public:
  void bind(const QxDbContextMap* members);
  void start() override;
  bool next() override;
  bool done() const override;
  QxDbObjectContextPtr getContext() const override;

protected:
  QxDbAnnotationScaleIteratorBase() = default;

private:
  const QxDbContextMap* members_ = nullptr;
  QxDbContextMap::const_iterator position_;
};

class QxDbAnnotationScaleCollectionIterator : public QxDbAnnotationScaleIteratorBase {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleCollectionIterator);

protected:
  QxDbAnnotationScaleCollectionIterator() = default;
};

class QxDbAnnotationScaleViewCollectionIterator : public QxDbAnnotationScaleIteratorBase {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleViewCollectionIterator);

protected:
  QxDbAnnotationScaleViewCollectionIterator() = default;
};

// New collections through the registered classes (eNotInitializedYet when
// not registered), bound to `database`.
QxSmartPtr<QxDbAnnotationScaleCollection> qxDbCreateAnnotationScaleCollection(QxDbDatabase* database);
QxSmartPtr<QxDbAnnotationScaleViewCollection> qxDbCreateAnnotationScaleViewCollection(QxDbDatabase* database);

// The database's two collections (no reference added); null when the
// manager has none of that name.
QxDbAnnotationScaleCollectionBase* qxDbAnnotationScales(QxDbDatabase* database);
QxDbAnnotationScaleCollectionBase* qxDbAnnotationScaleViews(QxDbDatabase* database);

// Registration of the context classes, the collections, their iterators
// and the manager (the DWG core module's start and stop).
void qxDbRegisterObjectContextClasses();
void qxDbUnregisterObjectContextClasses();
