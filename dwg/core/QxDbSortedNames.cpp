#include "dwg/core/QxDbSortedNames.h"

#include "runtime/text/QxString.h"

#include <algorithm>
#include <vector>

bool qxNameLessNoCase(const QxString& a, const QxString& b) { return a.compareNoCase(b) < 0; }

QxBaseDictionaryImpl::QxBaseDictionaryImpl() = default;

QxBaseDictionaryImpl::~QxBaseDictionaryImpl() = default;

void QxBaseDictionaryImpl::sort()
{
  if (sorted)
    return;
  std::vector<std::uint32_t> order(sortedIndex.begin(), sortedIndex.end());
  // The names are checked before the sort so that a bad position throws
  // here instead of inside the comparison.
  for (std::uint32_t index : order)
    itemName(index);
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return qxNameLessNoCase(itemName(a), itemName(b)); });
  for (std::uint32_t i = 0; i < order.size(); ++i)
    sortedIndex.at(i) = order[i];
  sorted = true;
}

bool QxBaseDictionaryImpl::find(const QxString& key, std::uint32_t& position)
{
  sort();
  std::uint32_t first = 0;
  std::uint32_t count = sortedIndex.length();
  while (count > 0) {
    const std::uint32_t half = count / 2;
    const std::uint32_t mid = first + half;
    if (qxNameLessNoCase(itemName(sortedIndex.getAt(mid)), key)) {
      first = mid + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  position = first;
  if (first >= sortedIndex.length())
    return false;
  return !qxNameLessNoCase(key, itemName(sortedIndex.getAt(first)));
}
