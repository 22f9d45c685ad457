#include "dwg/core/QxDbDwgClassList.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

const QxDbDwgClassList::Item& QxDbDwgClassList::at(std::uint32_t position) const
{
  if (position >= items_.size())
    throw QxError_InvalidIndex();
  return items_[position];
}

std::int64_t QxDbDwgClassList::find(const QxString& name) const
{
  const auto found = index_.find(name);
  return found == index_.end() ? -1 : static_cast<std::int64_t>(found->second);
}

void QxDbDwgClassList::append(const QxString& name, QxRxClass* rxClass)
{
  items_.push_back(Item{name, QxRxObjectPtr(rxClass), -1});
  index_[name] = static_cast<std::uint32_t>(items_.size() - 1);
}

void QxDbDwgClassList::appendCopyOfFirst()
{
  if (items_.empty())
    throw QxError_InvalidIndex();
  Item copy = items_.front();
  copy.number = -1;
  items_.push_back(copy);
}
