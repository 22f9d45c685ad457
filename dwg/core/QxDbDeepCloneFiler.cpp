#include "dwg/core/QxDbDeepCloneFiler.h"

#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"

namespace {
constexpr std::uint32_t kClonePageSize = 256;
constexpr std::int64_t kQueuedIdSize = 8;

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbDeepCloneFiler, QxDbDwgFiler)
QX_DEFINE_RX_MEMBERS(QxDbWblockCloneFiler, QxDbDeepCloneFiler)

QxDbDeepCloneFiler::QxDbDeepCloneFiler(QxDbIdMapping& mapping)
    : QxDbDwgCopyFiler(mapping.sourceDatabase(), kClonePageSize), mapping_(&mapping),
      queue_(QxMemoryStream::create(kClonePageSize))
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
  if (!queued_.insert(id.stub()).second)
    return;
  QxDbStub* stub = id.stub();
  static_assert(sizeof(stub) == kQueuedIdSize);
  queue_->seek(0, SeekFromEnd);
  queue_->putBytes(&stub, sizeof(stub));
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
  queue_->seek(static_cast<std::int64_t>(readAt_), SeekFromStart);
  const std::uint64_t target = queue_->seek(offset, static_cast<QxFilerSeekType>(origin));
  if (target % kQueuedIdSize) {
    queue_->seek(static_cast<std::int64_t>(readAt_), SeekFromStart);
    throw QxError(eInvalidInput);
  }
  readAt_ = target;
}

bool QxDbDeepCloneFiler::nextReference(QxDbObjectId& id)
{
  if (readAt_ >= queue_->length())
    return false;
  queue_->seek(static_cast<std::int64_t>(readAt_), SeekFromStart);
  QxDbStub* stub = nullptr;
  queue_->getBytes(&stub, sizeof(stub));
  readAt_ += kQueuedIdSize;
  id = QxDbObjectId(stub);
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
