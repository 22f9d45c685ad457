#include "dwg/io/QxObjLoadResolver.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/io/QxDwgFileLoader.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

QxRxObjectPtr QxObjLoadResolver::create(QxDbStub* stub, std::int64_t offset)
{
  return QxRxObjectPtr(QxRxObjectImpl<QxObjLoadResolver, QxRxObject>::createObject(stub, offset));
}

QxRxObject* QxObjLoadResolver::queryProtocol(const QxRxClass* asked) const
{
  if (!asked || !QxDbObject::desc() || !asked->isDerivedFrom(QxDbObject::desc()))
    return QxRxObject::queryProtocol(asked);
  // The read lets go of this record: nothing of it is touched afterwards.
  QxDbStub* stub = stub_;
  const std::int64_t offset = offset_;
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(stub->database);
  auto* loader = db ? dynamic_cast<QxDwgFileLoader*>(db->fileController.get()) : nullptr;
  if (!loader)
    return nullptr;
  QxSmartPtr<QxDbObject> object;
  try {
    object = loader->loadThroughRecord(stub, offset);
  } catch (const QxError&) {
    return nullptr;
  }
  if (!object)
    return nullptr;
  object->addReference();
  return object.get();
}
