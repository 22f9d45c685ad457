#include "dwg/core/QxDbBaseBlockPE.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

const QxDbBlockTableRecord& asBlock(const QxRxObject* object)
{
  const auto* block = dynamic_cast<const QxDbBlockTableRecord*>(object);
  if (!block)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbBlockTableRecord::desc());
  return *block;
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBaseBlockPE, QxRxObject)

QxDbBaseBlockPEImpl& QxDbBaseBlockPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseBlockPEImpl> extension;
  return extension;
}

bool QxDbBaseBlockPEImpl::hasReferenceList(const QxRxObject* block) const
{
  return asBlock(block).blockImpl()->hasState(kQxBlockReferencesChanged);
}

bool QxDbBaseBlockPEImpl::isExternalReference(const QxRxObject* block) const { return asBlock(block).isFromXref(); }

QxDbDatabase* QxDbBaseBlockPEImpl::externalReferenceDatabase(const QxRxObject* block) const
{
  return asBlock(block).xrefDatabase();
}

QxDbObjectId QxDbBaseBlockPEImpl::layoutIdOfBlock(const QxRxObject* block) const
{
  const QxDbBlockTableRecord& record = asBlock(block);
  return record.isLayout() ? record.layoutId() : QxDbObjectId();
}

bool QxDbBaseBlockPEImpl::isAnonymous(const QxRxObject* block) const { return asBlock(block).isAnonymous(); }

QxString QxDbBaseBlockPEImpl::blockName(const QxRxObject* block) const { return asBlock(block).getName(); }
