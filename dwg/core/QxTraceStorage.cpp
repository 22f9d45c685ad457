#include "dwg/core/QxTraceStorage.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

QX_DEFINE_RX_MEMBERS_CTOR(QxTraceStorage, QxRxObject, QxTraceStorage::pseudoConstructor)

QxTraceStorage::~QxTraceStorage() = default;

QxRxObjectPtr QxTraceStorage::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxTraceStorage>::createObject());
}

QxTraceStoragePtr QxTraceStorage::create()
{
  QxRxClass* rxClass = desc();
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  const QxRxObjectPtr object = rxClass->create();
  return QxTraceStoragePtr(dynamic_cast<QxTraceStorage*>(object.get()));
}

void QxTraceStorage::setData(const QxBinaryData& data)
{
  data_ = data;
  position_ = 0;
}
