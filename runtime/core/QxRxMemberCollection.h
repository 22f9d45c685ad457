// The property members of a class, kept by its descriptor.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxRxMemberCollection {
public:
  virtual ~QxRxMemberCollection();
  virtual int count() const = 0;
  // The member at `index` (no reference added); throws
  // QxError_InvalidIndex at or above count().
  virtual QxRxObject* getAt(std::uint32_t index) const = 0;
};

class QxRxMemberCollectionImpl : public QxRxMemberCollection {
public:
  int count() const override;
  QxRxObject* getAt(std::uint32_t index) const override;

  void add(QxRxObject* member);
  // Removes `member` (found by identity); false when it is not there.
  bool remove(const QxRxObject* member);

private:
  QxArray<QxRxObjectPtr> members_;
};

// What a class's member constructor fills: the collection and its class.
class QxRxMemberCollectionBuilder {
public:
  QxRxMemberCollectionBuilder(QxRxMemberCollectionImpl* collection, QxRxClass* owner)
      : collection_(collection), owner_(owner)
  {
  }
  void add(QxRxObject* member) { collection_->add(member); }
  QxRxClass* owner() const { return owner_; }

private:
  QxRxMemberCollectionImpl* collection_;
  QxRxClass* owner_;
};
