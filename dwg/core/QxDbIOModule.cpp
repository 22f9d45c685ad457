#include "dwg/core/QxDbIOModule.h"

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxTimeStamp.h"

QxSmartPtr<QxDbFilerController> QxDbIOModule::createFileLoader(QxStreamBuf*, bool)
{
  throw QxError(eNotImplementedYet);
}

QxTimeStamp QxDbIOModule::summaryInfoDate(QxStreamBuf*) { throw QxError(eNotImplementedYet); }

QxSmartPtr<QxDbObject> QxDbIOModule::createProxyObject(const QxDbObject*, std::int32_t, std::int32_t)
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxDbEntity> QxDbIOModule::createProxyEntity(const QxDbEntity*, std::int32_t, std::int32_t)
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxResBuf> QxDbIOModule::objectDxfData(const QxDbObject*) { throw QxError(eNotImplementedYet); }

QxResult QxDbIOModule::restoreSourceObject(QxDbObject*, QxDbFilerController*) { return eNotImplementedYet; }

void QxDbIOModule::recordProxyGraphics(const QxGiDrawable*, QxBinaryData&, std::int32_t)
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModule::createDxfFileLoader(QxDbDatabase*, QxStreamBuf*)
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModule::createDxfFileWriter(QxDbDatabase*, QxStreamBuf*)
{
  throw QxError(eNotImplementedYet);
}

QxSmartPtr<QxDbDxfFiler> QxDbIOModule::createMlnDxfFiler() { throw QxError(eNotImplementedYet); }
