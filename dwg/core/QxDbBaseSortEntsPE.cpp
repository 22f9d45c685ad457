#include "dwg/core/QxDbBaseSortEntsPE.h"

#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbSortentsTableImpl.h"
#include "runtime/core/QxError.h"

QX_DEFINE_RX_MEMBERS(QxDbBaseSortEntsPE, QxRxObject)

QxDbBaseSortEntsPEImpl& QxDbBaseSortEntsPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseSortEntsPEImpl> extension;
  return extension;
}

QxDbObjectId QxDbBaseSortEntsPEImpl::sortTableBlockId(const QxRxObject* table) const
{
  const auto* sortents = dynamic_cast<const QxDbSortentsTable*>(table);
  if (!sortents)
    throw QxError_NotThatKindOfClass(table ? table->classDescriptor() : nullptr, QxDbSortentsTable::desc());
  return sortents->sortImpl()->resolveBlockId();
}
