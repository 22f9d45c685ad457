#include "dwg/io/QxDbProxyImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/io/QxProxyRoundTrip.h"
#include "dwg/io/QxProxyVersions.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

// While the data go out as the source object, they are filed as its class.
QxRxClass* filedClass(const QxProxyStuff& stuff, QxRxClass* own)
{
  return stuff.writeAsSource && stuff.source() ? stuff.source() : own;
}

} // namespace

QxRxClass* QxDbProxyEntityImpl::dxfClass(QxRxClass* rxClass) const { return filedClass(*this, rxClass); }

QxRxClass* QxDbProxyObjectImpl::dxfClass(QxRxClass* rxClass) const { return filedClass(*this, rxClass); }

void QxDbProxyEntityImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbEntityImpl::composeRoundTripData(object, format, version);
  // Release 12 files keep no proxy entities.
  if (version > kQxProxyLastR12Version)
    qxProxyComposeForSave(*this, object, format, version);
}

void QxDbProxyEntityImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbEntityImpl::decomposeRoundTripData(object, format, version);
  qxProxyComposeAfterLoad(*this, object, format, version);
}

void QxDbProxyObjectImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  qxProxyComposeForSave(*this, object, format, version);
}

void QxDbProxyObjectImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  qxProxyComposeAfterLoad(*this, object, format, version);
}

std::uint32_t qxProxyFlags(const QxProxyStuff& stuff) { return stuff.source() ? stuff.source()->proxyFlags() : 0; }

QxString qxProxySourceName(const QxProxyStuff& stuff) { return stuff.source() ? stuff.source()->name() : QxString(); }

QxString qxProxySourceDxfName(const QxProxyStuff& stuff)
{
  return stuff.source() ? stuff.source()->dxfName() : QxString();
}

QxString qxProxySourceAppName(const QxProxyStuff& stuff)
{
  return stuff.source() ? stuff.source()->applicationName() : QxString();
}

QxError qxProxyCloneRefused(const QxProxyStuff& stuff, QxDbObjectId id)
{
  const QxString text = qxProxySourceAppName(stuff) + u" - \"" + qxProxySourceName(stuff) + u"\"";
  return qxMakeErrorWithId(eNotAllowedForThisProxy, id, &text);
}

bool qxProxyWblockCloneAllowed(const QxProxyStuff& stuff, QxDbIdMapping& idMap)
{
  if (qxProxyFlags(stuff) & kQxProxyCloningAllowed)
    return true;
  switch (idMap.cloneContext()) {
  case QxDb::kCloneXrefBind:
  case QxDb::kCloneXrefAttach:
  case QxDb::kCloneInsert:
  case QxDb::kCloneXrefInsert:
  case QxDb::kCloneInsertCopy:
    return true;
  case QxDb::kCloneWblock:
    if (auto* standard = dynamic_cast<QxDbIdMappingImpl*>(&idMap); standard && standard->extraFlag)
      return true;
    break;
  default:
    break;
  }
  // Long transactions check their objects in and out whatever the flags.
  for (QxDbDatabase* db : {idMap.sourceDatabase(), idMap.destinationDatabase()})
    if (db && !db->longTransactionId().isNull())
      return true;
  return false;
}
