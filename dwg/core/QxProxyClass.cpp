#include "dwg/core/QxProxyClass.h"

#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxProxyStuff.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/text/QxString.h"

namespace {
QxRxObjectPtr newProxyClass() { return QxRxObjectPtr(QxProxyClass::createObject()); }
} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxProxyClass, QxRxClass, newProxyClass)

QxProxyClass::QxProxyClass() : QxRxClass(new QxRxClassImpl), record_(impl()) {}

QxProxyClass::~QxProxyClass() { delete record_; }

QxSmartPtr<QxProxyClass> QxProxyClass::createObject()
{
  if (!desc())
    throw QxError(eNotInitializedYet);
  return QxSmartPtr<QxProxyClass>(new QxRxObjectImpl<QxProxyClass>(), kQxAttach);
}

void QxProxyClass::copyContentsFrom(const QxRxObject* other)
{
  const auto* from = dynamic_cast<const QxRxClass*>(other);
  if (!from)
    throw QxError(eBadObjType);
  record_->name = from->name();
  record_->dxfName = from->dxfName();
  record_->applicationName = from->applicationName();
  record_->proxyFlags = from->proxyFlags();
  entity_ = QxDbEntity::desc() && from->isDerivedFrom(QxDbEntity::desc());
  record_->dwgVersion = from->classVersion(&record_->maintenanceVersion);
}

QxRxObjectPtr QxProxyClass::create() const
{
  QxRxClass* implemented = qxDbRegisteredClass(record_->name);
  if (implemented && implemented != this) {
    if (QxRxObjectPtr made = implemented->create())
      return made;
  }
  // The proxy that stands for the class keeps this class as its source.
  const char* proxyName = entity_ ? "AcDbProxyEntity" : "AcDbProxyObject";
  QxRxClass* proxy = qxDbRegisteredClass(QxString(proxyName));
  if (!proxy)
    throw qxDbClassNotLoadedError(proxyName);
  QxRxObjectPtr made = proxy->create();
  if (QxProxyStuff* stuff = qxProxyStuffOf(dynamic_cast<QxDbObject*>(made.get())))
    stuff->setSource(const_cast<QxProxyClass*>(this));
  return made;
}

bool QxProxyClass::isDerivedFrom(const QxRxClass* other) const
{
  if (!other)
    return false;
  if (other == this)
    return true;
  const QxRxClass* base = entity_ ? QxDbEntity::desc() : QxDbObject::desc();
  return base && base->isDerivedFrom(other);
}

void QxProxyClass::setClassName(const QxString& name) { record_->name = name; }
void QxProxyClass::setAppName(const QxString& name) { record_->applicationName = name; }
void QxProxyClass::setDxfName(const QxString& name) { record_->dxfName = name; }
void QxProxyClass::setProxyFlags(std::uint32_t flags) { record_->proxyFlags = flags; }
void QxProxyClass::setWasZombie(bool wasZombie) { wasZombie_ = wasZombie; }
void QxProxyClass::setItemClassId(int itemClassId) { entity_ = itemClassId == 498; }
void QxProxyClass::setInstanceCount(std::uint32_t count) { instanceCount_ = count; }

void QxProxyClass::setClassVersion(std::uint16_t version, std::uint16_t maintenance)
{
  record_->dwgVersion = version;
  record_->maintenanceVersion = maintenance;
}
