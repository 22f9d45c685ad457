#include "dwg/core/QxDbLayoutIterator.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbLayout.h"
#include "runtime/core/QxError.h"

#include <algorithm>
#include <vector>

namespace {

class QxDbLayoutIterator : public QxRxIterator {
public:
  explicit QxDbLayoutIterator(std::vector<QxDbLayoutPtr> layouts) : layouts_(std::move(layouts)) {}

  bool done() const override { return index_ >= layouts_.size(); }
  // Steps on and tells whether a layout is left; at the end it stays there
  // and answers false, so `while (next())` loops end.
  bool next() override
  {
    if (index_ < layouts_.size())
      ++index_;
    return !done();
  }
  QxRxObjectPtr object() const override
  {
    return done() ? QxRxObjectPtr() : QxRxObjectPtr(layouts_[index_].get());
  }

private:
  std::vector<QxDbLayoutPtr> layouts_;
  std::size_t index_ = 0;
};

} // namespace

QxSmartPtr<QxRxIterator> qxDbNewLayoutIterator(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  QxDbDictionaryPtr dictionary = qxDbOpenDictionaryOrThrow(database->getLayoutDictionaryId(true));
  if (!dictionary)
    throw QxError(eNullObjectId);
  std::vector<QxDbLayoutPtr> layouts;
  for (auto entry = dictionary->newIterator(); !entry->done(); entry->next()) {
    QxDbObjectPtr object = entry->getObject(QxDb::kForRead);
    if (!object)
      continue;
    auto* layout = dynamic_cast<QxDbLayout*>(object.get());
    if (!layout)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbLayout::desc());
    layouts.emplace_back(layout);
  }
  std::stable_sort(layouts.begin(), layouts.end(),
                   [](const QxDbLayoutPtr& a, const QxDbLayoutPtr& b) { return a->getTabOrder() < b->getTabOrder(); });
  return QxRxObjectImpl<QxDbLayoutIterator, QxRxIterator>::createObject(std::move(layouts));
}
