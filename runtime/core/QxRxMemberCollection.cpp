#include "runtime/core/QxRxMemberCollection.h"

QxRxMemberCollection::~QxRxMemberCollection() = default;

int QxRxMemberCollectionImpl::count() const
{
  return static_cast<int>(members_.length());
}

QxRxObject* QxRxMemberCollectionImpl::getAt(std::uint32_t index) const
{
  return members_.getAt(index).get();
}

void QxRxMemberCollectionImpl::add(QxRxObject* member)
{
  members_.append(QxRxObjectPtr(member));
}

bool QxRxMemberCollectionImpl::remove(const QxRxObject* member)
{
  for (std::uint32_t i = 0; i < members_.length(); ++i) {
    if (members_.getAt(i).get() == member) {
      members_.removeAt(i);
      return true;
    }
  }
  return false;
}
