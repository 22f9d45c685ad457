#include "dwg/core/QxDbDeepCloneFiler.h"

#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxError.h"

namespace {
constexpr std::uint32_t kClonePageSize = 256;
constexpr std::int64_t kQueuedIdSize = 8;

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbDeepCloneFiler, QxDbDwgFiler)
QX_DEFINE_RX_MEMBERS(QxDbWblockCloneFiler, QxDbDeepCloneFiler)

QxDbDeepCloneFiler::QxDbDeepCloneFiler(QxDbIdMapping& mapping)
    : QxDbDwgCopyFiler(mapping.sourceDatabase(), kClonePageSize), mapping_(&mapping)
{
}

QxDbDeepCloneFiler::~QxDbDeepCloneFiler() = default;

QxDbFilerType QxDbDeepCloneFiler::filerType() const { return kQxDeepCloneFiler; }
bool QxDbDeepCloneFiler::collectsReferences() const { return true; }

bool QxDbDeepCloneFiler::pairOf(const QxDbObjectId& id, QxDbIdPair& pair, bool& present) const
{
  if (id.isNull() || id.isErased())
    return false;
  pair = QxDbIdPair(id, QxDbObjectId());
  present = mapping_->lookup(pair);
  return true;
}

void QxDbDeepCloneFiler::queue(const QxDbObjectId& id)
{
  if (queued_.insert(id.stub()).second)
    queue_.push_back(id);
}

void QxDbDeepCloneFiler::collectOwnership(const QxDbObjectId& id)
{
  QxDbIdPair pair;
  bool present = false;
  if (!pairOf(id, pair, present))
    return;
  if (!present || pair.value.isNull())
    queue(id);
  else if (pair.ownerTranslated)
    return;
  pair.ownerTranslated = true;
  pair.primary = false;
  mapping_->assign(pair);
}

void QxDbDeepCloneFiler::collectReference(const QxDbObjectId& id)
{
  QxDbIdPair pair;
  bool present = false;
  if (!pairOf(id, pair, present) || (present && !pair.value.isNull()))
    return;
  queue(id);
  pair.primary = false;
  mapping_->assign(pair);
}

void QxDbDeepCloneFiler::writeSoftOwnershipId(const QxDbObjectId& id)
{
  QxDbDwgCopyFiler::writeSoftOwnershipId(id);
  collectOwnership(id);
}

void QxDbDeepCloneFiler::writeHardOwnershipId(const QxDbObjectId& id)
{
  QxDbDwgCopyFiler::writeHardOwnershipId(id);
  collectOwnership(id);
}

void QxDbDeepCloneFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  if (kind == kQxSoftOwnershipRef || kind == kQxHardOwnershipRef)
    collectReference(id);
}

void QxDbDeepCloneFiler::startReferences(std::int64_t offset, QxDbSeekOrigin origin)
{
  const std::int64_t size = static_cast<std::int64_t>(queue_.size()) * kQueuedIdSize;
  std::int64_t target = offset;
  if (origin == kQxSeekFromCurrent)
    target += static_cast<std::int64_t>(next_) * kQueuedIdSize;
  else if (origin == kQxSeekFromEnd)
    target += size;
  if (target < 0 || target > size || target % kQueuedIdSize)
    throw QxError(eInvalidInput);
  next_ = static_cast<std::size_t>(target / kQueuedIdSize);
}

bool QxDbDeepCloneFiler::nextReference(QxDbObjectId& id)
{
  if (next_ >= queue_.size())
    return false;
  id = queue_[next_++];
  return true;
}

void QxDbDeepCloneFiler::processReferences(std::int64_t offset, QxDbSeekOrigin origin)
{
  startReferences(offset, origin);
  QxDbObjectId id;
  while (nextReference(id)) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    if (!object)
      continue;
    QxDbIdPair ownerPair(object->ownerId(), QxDbObjectId());
    QxDbObjectPtr ownerClone;
    if (!ownerPair.key.isNull() && mapping_->lookup(ownerPair) && !ownerPair.value.isNull())
      ownerClone = ownerPair.value.openObject(QxDb::kForRead);
    cloneQueued(object.get(), ownerClone.get());
  }
}

void QxDbDeepCloneFiler::cloneQueued(QxDbObject* object, QxDbObject* ownerClone)
{
  object->deepClone(ownerClone, *mapping_, false);
}

// ---- wblock clone ----------------------------------------------------------

QxDbWblockCloneFiler::QxDbWblockCloneFiler(QxDbIdMapping& mapping) : QxDbDeepCloneFiler(mapping) {}

QxDbFilerType QxDbWblockCloneFiler::filerType() const { return kQxWblockCloneFiler; }

void QxDbWblockCloneFiler::writeSoftOwnershipId(const QxDbObjectId& id)
{
  QxDbDwgCopyFiler::writeSoftOwnershipId(id);
  QxDbIdPair pair;
  bool present = false;
  if (!pairOf(id, pair, present) || (present && pair.ownerTranslated))
    return;
  pair.ownerTranslated = true;
  pair.primary = false;
  idMapping().assign(pair);
}

void QxDbWblockCloneFiler::writeHardPointerId(const QxDbObjectId& id)
{
  QxDbDwgCopyFiler::writeHardPointerId(id);
  collectReference(id);
}

void QxDbWblockCloneFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  if (kind == kQxHardPointerRef || kind == kQxHardOwnershipRef)
    collectReference(id);
}

void QxDbWblockCloneFiler::cloneQueued(QxDbObject* object, QxDbObject* ownerClone)
{
  object->wblockClone(ownerClone, idMapping(), false);
}

QxSmartPtr<QxDbDeepCloneFiler> qxNewDeepCloneFiler(QxDbIdMapping& mapping)
{
  return QxSmartPtr<QxDbDeepCloneFiler>(new QxRxObjectImpl<QxDbDeepCloneFiler>(mapping), kQxAttach);
}

QxSmartPtr<QxDbWblockCloneFiler> qxNewWblockCloneFiler(QxDbIdMapping& mapping)
{
  return QxSmartPtr<QxDbWblockCloneFiler>(new QxRxObjectImpl<QxDbWblockCloneFiler>(mapping), kQxAttach);
}
