#include "dwg/core/QxDbObjectImpl.h"

#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxXDataBuffer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxObject.h"

QxDbObjectImpl::QxDbObjectImpl()
{
  // -1 while the record is built, then the creator's reference.
  referenceCount_.store(1, std::memory_order_release);
}

QxDbObjectImpl::~QxDbObjectImpl()
{
  // The graphics node belongs to the graphics system and is not told here:
  // the object base keeps no reference on it.
  if (!stub_ && extensionObject_)
    qxReleaseReference(extensionObject_);
  extensionObject_ = nullptr;
  delete xData_;
}

void QxDbObjectImpl::setModified(bool modified)
{
  if (modified)
    flags_ |= kQxObjModified;
  else
    flags_ &= ~(kQxObjModified | kQxObjXDataModified);
}

QxEntityContainer* QxDbObjectImpl::entityContainer() const { return nullptr; }

bool QxDbObjectImpl::mayBeDropped() const { return true; }

QxRxClass* QxDbObjectImpl::dxfClass(QxRxClass* rxClass) const { return rxClass; }

void QxDbObjectImpl::onSubObjectModified(QxDbObject*, const QxDbObject*, QxDbObject*) {}

QxDbObjectContextDataManager* QxDbObjectImpl::closeHelper() const { return nullptr; }

bool QxDbObjectImpl::isAnnotative() const { return false; }

void QxDbObjectImpl::setErasedBit(bool erased)
{
  if (!stub_)
    return;
  if (erased)
    stub_->setFlag(kQxStubErased);
  else
    stub_->clearFlag(kQxStubErased);
}

void QxDbObjectImpl::setOpenMode(int mode)
{
  switch (mode) {
  case 0:
    flags_ |= kQxObjOpen;
    break;
  case 1:
    flags_ |= kQxObjOpenForWrite | kQxObjOpen;
    break;
  case 2:
    flags_ |= kQxObjOpenForNotify | kQxObjOpenForWrite | kQxObjOpen;
    break;
  case -1:
    flags_ &= ~kQxObjCloseMask;
    undoEpoch_ = kQxObjNoEpoch;
    transactionEpoch_ = kQxObjNoEpoch;
    undoSuspension_.store(0, std::memory_order_release);
    break;
  default:
    throw QxError(eInvalidInput);
  }
}

int QxDbObjectImpl::openMode() const
{
  if (flags_ & kQxObjOpenForWrite)
    return 1;
  if (flags_ & kQxObjOpen)
    return 0;
  if (flags_ & kQxObjOpenForNotify)
    return 2;
  return -1;
}

QxDbObjectId QxDbObjectImpl::ownerId() const { return stub_ ? QxDbObjectId(stub_->owner) : QxDbObjectId(); }

QxResult QxDbObjectImpl::setOwnerId(QxDbObjectId owner)
{
  if (!stub_)
    return eNotInDatabase;
  stub_->owner = owner.stub();
  return eOk;
}

void QxDbObjectImpl::setExtensionObject(QxRxObject* object)
{
  if (object == extensionObject_)
    return;
  if (object)
    qxAddReference(object);
  QxRxObject* old = extensionObject_;
  extensionObject_ = object;
  if (old)
    qxReleaseReference(old);
}

void QxDbObjectImpl::resetToDetached()
{
  undoEpoch_ = 0;
  transactionEpoch_ = 0;
  undoSuspension_.store(0, std::memory_order_release);
  flags_ = (flags_ & ~kQxObjDetachMask) | kQxObjInitialFlags;
  stub_ = nullptr;
  extensionDictionary_.setNull();
}

bool qxDbContainsId(const QxArray<QxDbObjectId>& ids, QxDbObjectId id, std::uint32_t start)
{
  if (ids.isEmpty())
    return false;
  if (start >= ids.length())
    throw QxError_InvalidIndex();
  for (std::uint32_t i = start; i < ids.length(); ++i) {
    if (ids[i] == id)
      return true;
  }
  return false;
}
