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

QxRxClass* QxDbDwgClassList::classOf(std::int64_t number) const
{
  if (number < kFirstNumber || number - kFirstNumber >= static_cast<std::int64_t>(items_.size()))
    return nullptr;
  // Items are only ever made from classes.
  return static_cast<QxRxClass*>(items_[static_cast<std::size_t>(number - kFirstNumber)].rxClass.get());
}

std::int32_t QxDbDwgClassList::numberOf(const QxRxClass* rxClass) const
{
  if (!rxClass)
    return -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].rxClass.get() == rxClass)
      return kFirstNumber + static_cast<std::int32_t>(i);
  return -1;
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

void QxDbDwgClassList::setAt(std::uint32_t position, const QxString& name, QxRxClass* rxClass)
{
  if (position >= items_.size())
    items_.resize(std::size_t{position} + 1);
  Item& item = items_[position];
  const auto old = index_.find(item.name);
  if (!item.name.isEmpty() && old != index_.end() && old->second == position)
    index_.erase(old);
  item = Item{name, QxRxObjectPtr(rxClass), -1};
  index_[name] = position;
}
