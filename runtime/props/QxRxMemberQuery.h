// The member query engine: finds a member of an object by name along its
// class and the class's ancestors, widened by facet providers and query
// contexts; member iterators list the members of a set of classes.
#pragma once

#include "runtime/props/QxRxMember.h"

#include <cstdint>
#include <memory>

class QxRxMemberIteratorImpl;
// Descriptors of a query, each counted.
using QxRxClassArray = QxArray<QxRxClassPtr>;

// Lists members, each name once. Not a kit object: it travels in a
// QxSharedPtr.
class QxRxMemberIterator {
public:
  virtual ~QxRxMemberIterator();
  virtual bool done() const = 0;
  // Steps on; false when already at the end.
  virtual bool next() = 0;
  // The member at the position (no reference added); only while !done().
  virtual QxRxMember* current() const = 0;
  virtual QxRxMemberPtr find(const QxString& name) const = 0;
  virtual std::int32_t count() const = 0;
};

using QxRxMemberIteratorPtr = QxSharedPtr<QxRxMemberIterator>;

class QxRxMemberQueryContext : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxMemberQueryContext);

public:
  // The first member named `name` along the classes and their ancestors.
  virtual QxRxMemberPtr findMember(const QxRxClassArray& classes, const QxString& name) const = 0;
  virtual QxRxMemberIteratorPtr newMemberIterator(const QxRxClassArray& classes) const = 0;
  // Puts `member` (and what it brings along) into an iterator being built.
  virtual void collectMember(QxRxMemberIteratorImpl& iterator, QxRxMember* member) const = 0;
};

// A context that also finds promoted (child) members under their names.
class QxRxPromotingQueryContext : public QxRxMemberQueryContext {
  QX_DECLARE_RX_MEMBERS(QxRxPromotingQueryContext);
};

class QxRxFacetProvider : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxFacetProvider);

public:
  // May append descriptors to `classes` for `object`.
  virtual void addFacets(const QxRxObject* object, const QxRxMemberQueryContext* context,
                         QxRxClassArray& classes) = 0;
};

class QxRxMemberRemovalListener {
public:
  virtual ~QxRxMemberRemovalListener();
  virtual void memberRemoved(QxRxMember* member) = 0;
};

// The iterator the default contexts build: a hash map from name to member
// (the members stay owned by their collections).
class QxRxMemberIteratorImpl : public QxRxMemberIterator {
public:
  QxRxMemberIteratorImpl();
  ~QxRxMemberIteratorImpl() override;

  bool done() const override;
  bool next() override;
  QxRxMember* current() const override;
  QxRxMemberPtr find(const QxString& name) const override;
  std::int32_t count() const override;

  // Adds `member` under its name unless the name is taken; true when added.
  bool insertMember(QxRxMember* member);
  // The descriptors along whose ancestors a member collection exists.
  QxRxClassArray& classes() { return classes_; }
  // Puts the position at the first entry.
  void start();

private:
  struct Map;
  QxRxClassArray classes_;
  std::unique_ptr<Map> map_;
};

class QxRxMemberQueryEngine {
public:
  virtual ~QxRxMemberQueryEngine();
  // The member named `name` of `object` (reference owned by the result), or
  // null. Without a context and facets the object's class and its
  // ancestors are searched directly.
  virtual QxRxMemberPtr find(const QxRxObject* object, const QxString& name,
                             const QxRxMemberQueryContext* context = nullptr, bool withFacets = false) = 0;

  virtual void addFacetProvider(QxRxFacetProvider* provider) = 0;
  virtual void removeFacetProvider(QxRxFacetProvider* provider) = 0;
  virtual void addMemberRemovalListener(QxRxMemberRemovalListener* listener) = 0;
  virtual void removeMemberRemovalListener(QxRxMemberRemovalListener* listener) = 0;
  // Calls memberRemoved of every listener, in the order they were added.
  virtual void notifyMemberRemoved(QxRxMember* member) = 0;

  // The default context and the promoting context (static objects).
  virtual const QxRxMemberQueryContext* defaultContext() const = 0;
  virtual const QxRxPromotingQueryContext* promotingContext() const = 0;
};

// The process-wide engine, made on first call.
QxRxMemberQueryEngine* queryEngine();

// The kit's string hash: 5381, then hash * 33 + each 64-bit little-endian
// word of the UTF-16 text, the last partial word zero-extended.
std::uint64_t qxStringHash(const QxString& text);
