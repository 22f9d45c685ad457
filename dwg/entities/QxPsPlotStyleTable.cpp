#include "dwg/entities/QxPsPlotStyleServicesImpl.h"
#include "dwg/entities/QxPsPlotStyleTableImpl.h"

#include "runtime/core/QxError.h"

namespace {

// The custom lineweights of a new table, in millimetres.
constexpr double kDefaultLineweights[] = {0.0,  0.05, 0.09, 0.1,  0.13, 0.15, 0.18, 0.2, 0.25,
                                          0.3,  0.35, 0.4,  0.45, 0.5,  0.53, 0.6,  0.65, 0.7,
                                          0.8,  0.9,  1.0,  1.06, 1.2,  1.4,  1.58, 2.0,  2.11};
// Room of the list of all styles in a new table.
constexpr std::uint32_t kReservedStyles = 256;

// The position of the first entry that is `style`, or -1.
std::int64_t positionOf(const QxPsPlotStyleList& list, const QxPsPlotStyle* style)
{
  for (std::uint32_t i = 0; i < list.length(); ++i)
    if (list[i].get() == style)
      return i;
  return -1;
}

} // namespace

QxPsPlotStylePtr QxPsPlotStyleImpl::createObject() { return QxRxObjectImpl<QxPsPlotStyleImpl, QxPsPlotStyle>::createObject(); }

QxPsPlotStyleTableImpl::QxPsPlotStyleTableImpl() : services_(qxPsCurrentPlotStyleServices())
{
  for (double value : kDefaultLineweights)
    lineweights_.append(value);
  added_.reserve(kReservedStyles);
}

QxPsPlotStyleTableImpl::~QxPsPlotStyleTableImpl() = default;

QxPsPlotStyleTablePtr QxPsPlotStyleTableImpl::createObject()
{
  return QxRxObjectImpl<QxPsPlotStyleTableImpl, QxPsPlotStyleTable>::createObject();
}

QxRxObjectPtr QxPsPlotStyleTableImpl::cloneObject() const
{
  QxPsPlotStyleTablePtr copy = createObject();
  static_cast<QxPsPlotStyleTableImpl*>(copy.get())->copyFrom(this);
  return QxRxObjectPtr(copy.get());
}

void QxPsPlotStyleTableImpl::copyContentsFrom(const QxRxObject* other)
{
  const auto* table = dynamic_cast<const QxPsPlotStyleTable*>(other);
  if (!table)
    throw QxError_NotThatKindOfClass(other ? other->classDescriptor() : nullptr, QxPsPlotStyleTable::desc());
  copyFrom(table);
}

void QxPsPlotStyleTableImpl::copyFrom(const QxPsPlotStyleTable* other)
{
  setDescription(other->description());
  setScaleFactor(other->scaleFactor());
  setApplyScaleFactor(other->isApplyScaleFactor());
  setDisplayCustomLineweightUnits(other->isDisplayCustomLineweightUnits());
  setAciTableAvailable(other->isAciTableAvailable());
  // Our own tables share their list; others are copied value by value.
  QxArray<double> lineweights;
  if (const auto* impl = dynamic_cast<const QxPsPlotStyleTableImpl*>(other)) {
    lineweights = impl->lineweights_;
  } else {
    for (std::uint32_t i = 0; i < other->lineweightCount(); ++i)
      lineweights.append(other->lineweightAt(i));
  }
  setLineweights(lineweights);
  QxPsPlotStyleNameMap names = other->nameMap();
  setNameMap(names);
  setPlotStyleList(other->plotStyleList());
}

double QxPsPlotStyleTableImpl::lineweightAt(std::uint32_t index) const
{
  if (index >= lineweights_.length())
    throw QxError(eInvalidIndex);
  return lineweights_[index];
}

QxPsPlotStylePtr QxPsPlotStyleTableImpl::plotStyleAt(std::uint32_t index) const
{
  if (index >= indexed_.length())
    throw QxError(eInvalidIndex);
  return indexed_[index];
}

QxPsPlotStylePtr QxPsPlotStyleTableImpl::findPlotStyle(const QxString& name) const
{
  auto found = names_.find(name);
  return found == names_.end() ? QxPsPlotStylePtr() : found->second;
}

QxPsPlotStylePtr QxPsPlotStyleTableImpl::addNewPlotStyle(const QxString& name)
{
  QxPsPlotStylePtr style = QxPsPlotStyleImpl::createObject();
  QxString text = name;
  if (text.isEmpty())
    text.format(u"Style %d", static_cast<int>(plotStyleCount()));
  style->setName(text);
  style->setLocalizedName(text);
  addPlotStyle(style.get());
  return style;
}

QxPsPlotStylePtr QxPsPlotStyleTableImpl::removePlotStyle(const QxPsPlotStyle* style)
{
  if (!style)
    throw QxError(eInvalidInput);
  auto found = names_.find(style->localizedName());
  if (found == names_.end())
    throw QxError(eInvalidInput);
  // The table's own style of that name goes, whichever object was given.
  const QxPsPlotStylePtr removed = found->second;
  names_.erase(found);
  std::int64_t at = positionOf(added_, removed.get());
  if (at >= 0)
    added_.removeAt(static_cast<std::uint32_t>(at));
  else
    at = 0;
  const std::int64_t indexedAt = positionOf(indexed_, removed.get());
  if (indexedAt >= 0) {
    indexed_.removeAt(static_cast<std::uint32_t>(indexedAt));
    at = indexedAt;
  }
  if (indexed_.isEmpty())
    return QxPsPlotStylePtr();
  return plotStyleAt(static_cast<std::uint32_t>(at > 0 ? at - 1 : 0));
}

void QxPsPlotStyleTableImpl::setLineweightAt(double value, std::uint32_t index)
{
  if (index >= lineweights_.length())
    throw QxError(eInvalidIndex);
  lineweights_[index] = value;
}

void QxPsPlotStyleTableImpl::setNameMap(QxPsPlotStyleNameMap& map)
{
  names_ = map;
  map.clear();
}

void QxPsPlotStyleTableImpl::addPlotStyle(QxPsPlotStyle* style)
{
  if (!style)
    throw QxError(eInvalidInput);
  const QxPsPlotStylePtr held(style);
  // An equal name (case ignored) keeps the style filed first.
  names_.emplace(style->localizedName(), held);
  added_.append(held);
  indexed_.append(held);
}

void QxPsPlotStyleTableImpl::setAciOrder(const QxArray<QxString>& names)
{
  const std::uint32_t count = names.length();
  QxPsPlotStyleList ordered;
  ordered.resize(count == 0 ? kReservedStyles : count);
  bool complete = count != 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto found = names_.find(names[i]);
    if (names[i].isEmpty() || found == names_.end()) {
      complete = false;
      break;
    }
    ordered[i] = found->second;
  }
  indexed_ = complete ? ordered : added_;
}
