// Layer filters: a tree of named views on the layers of a drawing.
// Property filters select layers by an expression (QxDbFilterExpr.h),
// groups list layers by id; the root "All" accepts every layer and the
// built-in "All Used Layers" the layers in use. A nested filter only
// accepts what its parent accepts.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

class QxDbDatabase;
class QxDbDxfFiler;
class QxDbLayerTableRecord;
class QxDbObjectId;
class QxLyBoolExpr;
class QxLyLayerFilterImpl;

using QxLyLayerFilterPtr = QxSmartPtr<class QxLyLayerFilter>;
using QxLyLayerFilterArray = QxArray<QxLyLayerFilterPtr>;

class QxLyLayerFilter : public QxRxObject {
public:
  // Run-time class "AcLyLayerFilter" (see qxLyRegisterLayerFilterClasses).
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // A property filter with an empty name and no expression.
  static QxLyLayerFilterPtr createObject();
  ~QxLyLayerFilter() override;
  QxLyLayerFilter(const QxLyLayerFilter&) = delete;
  QxLyLayerFilter& operator=(const QxLyLayerFilter&) = delete;

  virtual QxString name() const;
  // False (name kept) for a name holding any of < > / \ " : ; ? * | , = `.
  virtual bool setName(const QxString& name);
  virtual bool allowRename() const;
  // The parent; not owned.
  virtual QxLyLayerFilter* parent() const;
  // The nested filters in insertion order.
  virtual const QxLyLayerFilterArray& getNestedFilters() const;
  // Appends `filter` and becomes its parent.
  virtual void addNested(QxLyLayerFilter* filter);
  // Drops the first occurrence of `filter` and clears its parent.
  virtual void removeNested(QxLyLayerFilter* filter);
  virtual QxResult generateNested();
  virtual bool dynamicallyGenerated() const;
  virtual bool allowNested() const;
  virtual bool allowDelete() const;
  virtual bool isProxy() const;
  virtual bool isIdFilter() const;
  // Whether the filter (and every parent) accepts the layer.
  virtual bool filter(QxDbLayerTableRecord* layer) const;
  virtual QxString filterExpression() const;
  // eOk, or eInvalidInput (expression kept) for a text that does not
  // parse; the empty text removes the expression.
  virtual QxResult setFilterExpression(const QxString& expression);
  // True only for the very same filter.
  virtual bool compareTo(const QxLyLayerFilter* other) const;
  // Groups up to the end of the data: 300 name, 301 expression (90
  // ignored); the filer's database becomes the context of evaluation.
  virtual QxResult readFrom(QxDbDxfFiler* filer);
  // 90 1, 300 name, 301 expression.
  virtual void writeTo(QxDbDxfFiler* filer) const;

  // The parsed expression, null without one.
  const QxLyBoolExpr* filterExpressionTree() const;
  QxLyLayerFilterImpl* filterImpl() const { return impl_; }

protected:
  QxLyLayerFilter();
  explicit QxLyLayerFilter(QxLyLayerFilterImpl* impl);

private:
  QxLyLayerFilterImpl* impl_;
};

class QxLyLayerGroup : public QxLyLayerFilter {
public:
  // Run-time class "AcLyLayerGroup".
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static QxSmartPtr<QxLyLayerGroup> createObject();

  bool isIdFilter() const override;
  // The parent test, then: the layer's id is listed (an empty list
  // accepts nothing).
  bool filter(QxDbLayerTableRecord* layer) const override;
  // 300 name, 330 layer ids (90 ignored).
  QxResult readFrom(QxDbDxfFiler* filer) override;
  // 90 1, 300 name, one 330 per id.
  void writeTo(QxDbDxfFiler* filer) const override;

  // Duplicates are kept.
  virtual void addLayerId(const QxDbObjectId& id);
  // Whether the id was listed.
  virtual bool removeLayerId(const QxDbObjectId& id);
  virtual const QxArray<QxDbObjectId>& layerIds() const;

protected:
  QxLyLayerGroup();
};

// The built-in filters the manager makes itself: not renamed, deleted or
// stored.
class QxLyGeneratedFilter : public QxLyLayerFilter {
public:
  bool allowRename() const override { return false; }
  bool dynamicallyGenerated() const override { return true; }
  bool allowDelete() const override { return false; }

protected:
  QxLyGeneratedFilter() = default;
};

// The root "All": accepts every layer.
class QxLyRootFilter : public QxLyGeneratedFilter {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  bool filter(QxDbLayerTableRecord* layer) const override;

protected:
  QxLyRootFilter() = default;
};

// "All Used Layers": accepts the layers in use.
class QxLyInUseFilter : public QxLyGeneratedFilter {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  bool filter(QxDbLayerTableRecord* layer) const override;

protected:
  QxLyInUseFilter() = default;
};

// Registers "AcLyLayerFilter", "AcLyLayerGroup", "QxLyRootFilter",
// "QxLyInUseFilter", "QxLyLayerFilterManager" and
// "QxLyLayerFilterManagerImpl"; eExtendedError when registered already.
void qxLyRegisterLayerFilterClasses();
// eNotInitializedYet when they are not registered.
void qxLyUnregisterLayerFilterClasses();
