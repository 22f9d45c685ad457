#include "dwg/core/QxDbIdTranslation.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"

QX_DEFINE_RX_MEMBERS(QxDbXlateFilerImpl, QxDbDwgFiler)

QxDbXlateFilerImpl::QxDbXlateFilerImpl() : QxDbDwgCopyFiler(nullptr, 8192) {}
QxDbXlateFilerImpl::~QxDbXlateFilerImpl() = default;

QxDbFilerType QxDbXlateFilerImpl::filerType() const { return kQxIdXlateFiler; }
bool QxDbXlateFilerImpl::collectsReferences() const { return false; }

QxDbObjectId QxDbXlateFilerImpl::translateId(QxDbObjectId id) const
{
  if (id.isNull())
    return id;
  QxDbIdPair pair(id, QxDbObjectId());
  if (mapping_ && mapping_->lookup(pair))
    return pair.value;
  return id.originalDatabase() == database() ? id : QxDbObjectId();
}

QxDbObjectId QxDbXlateFilerImpl::readTranslated() { return translateId(readId()); }
QxDbObjectId QxDbXlateFilerImpl::readSoftOwnershipId() { return readTranslated(); }
QxDbObjectId QxDbXlateFilerImpl::readHardOwnershipId() { return readTranslated(); }
QxDbObjectId QxDbXlateFilerImpl::readHardPointerId() { return readTranslated(); }
QxDbObjectId QxDbXlateFilerImpl::readSoftPointerId() { return readTranslated(); }

void QxDbXlateFilerImpl::translateObject(QxDbObject* object)
{
  QxDbObjectImpl* impl = object->impl();
  if (onlyMarked_ && !impl->hasFlag(kQxObjNoUndo))
    return;
  if (!mapping_)
    throw QxError(eNullPtr);
  const bool graphicsModified = impl->hasFlag(kQxObjGraphicsModified);
  seek(0, kQxSeekFromStart);
  setDatabase(mapping_->sourceDatabase());
  object->dwgOut(this);
  seek(0, kQxSeekFromStart);
  setDatabase(mapping_->destinationDatabase());
  const QxResult result = object->dwgIn(this);
  if (result != eOk)
    throw QxError(result);
  object->translateXDataIds(*mapping_);
  impl->setFlag(kQxObjNoUndo, false);
  impl->setFlag(kQxObjGraphicsModified, graphicsModified);
}

void QxDbXlateFilerImpl::translateIds(QxDbIdMapping& mapping)
{
  mapping_ = &mapping;
  QxSmartPtr<QxDbIdMappingIter> it = mapping.newIterator();
  for (; !it->done(); it->next()) {
    QxDbIdPair pair;
    it->getPair(pair);
    if (!pair.cloned)
      continue;
    QxDbObjectPtr clone = pair.value.openObjectOrThrow(QxDb::kForWrite);
    translateObject(clone.get());
    QxDbObjectPtr source = pair.key.openObjectOrThrow(QxDb::kForRead, true);
    qxDbNotifyCopied(source.get(), clone.get());
  }
}

// ---- owner update ------------------------------------------------------------

void OwnerIdUpdateFiler::writeSoftOwnershipId(const QxDbObjectId& id)
{
  QxDbStub* stub = id.stub();
  if (!stub)
    return;
  if (stub->hasFlag(kQxStubPlaceholderBits))
    id.openObject(QxDb::kForRead, true); // loads it; released at once
  stub->owner = owner_.stub();
}

void OwnerIdUpdateFiler::writeHardOwnershipId(const QxDbObjectId& id) { writeSoftOwnershipId(id); }

void OwnerIdUpdateFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  if (kind & 2)
    writeSoftOwnershipId(id);
}
