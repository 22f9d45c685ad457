// The proxy object: its class, the proxy-flag gates and its filing.
#include "dwg/io/QxDbProxyObject.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/io/QxDbProxyImpl.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyStuffDxf.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kProxyObjectClass = 83;

QxRxObjectPtr newProxyObject() { return QxRxObjectPtr(new QxDbProxyObject, kQxAttach); }

QxDbProxyObjectImpl& recordOf(const QxDbObject* object) { return *static_cast<QxDbProxyObjectImpl*>(object->impl()); }

} // namespace

QxRxClass* QxDbProxyObject::desc() { return qxDbBuiltInClass(kProxyObjectClass); }

QxRxClass* QxDbProxyObject::classDescriptor() const { return desc(); }

QxRxObject* QxDbProxyObject::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbProxyObject::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kProxyObjectClass, QxDbObject::desc(), newProxyObject, QxString(u"AcDbProxyObject"),
                                QxString(u"ACAD_PROXY_OBJECT"), 0, 0, 0, 256);
}

void QxDbProxyObject::rxUninit() { qxDbUnregisterBuiltInClassOnce(kProxyObjectClass); }

QxDbProxyObjectPtr QxDbProxyObject::createObject()
{
  return qxDbCreateBuiltIn<QxDbProxyObject>(kProxyObjectClass, "QxDbQxDbProxyObject");
}

QxDbProxyObject::QxDbProxyObject() : QxDbObject(new QxDbProxyObjectImpl) {}

QxDbProxyObject::~QxDbProxyObject() = default;

QxString QxDbProxyObject::sourceClassName() const
{
  requireOpenForRead();
  return qxProxySourceName(recordOf(this));
}

int QxDbProxyObject::sourceProxyFlags() const
{
  requireOpenForRead();
  return static_cast<int>(qxProxyFlags(recordOf(this)));
}

QxString QxDbProxyObject::sourceDxfName() const
{
  requireOpenForRead();
  return qxProxySourceDxfName(recordOf(this));
}

QxString QxDbProxyObject::sourceAppName() const
{
  requireOpenForRead();
  return qxProxySourceAppName(recordOf(this));
}

QxProxyReferenceArray QxDbProxyObject::sourceReferences() const
{
  requireOpenForRead();
  return static_cast<const QxProxyStuff&>(recordOf(this)).references;
}

QxResult QxDbProxyObject::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  // A proxy that learns its class from the record may have a real class now.
  const bool classKnown = recordOf(this).source() != nullptr;
  const QxResult result = qxProxyDwgInFields(recordOf(this), filer);
  return classKnown ? result : qxProxyOfferAfterRead(this, filer, result);
}

void QxDbProxyObject::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  qxProxyDwgOutFields(recordOf(this), filer);
}

void QxDbProxyObject::dxfOut(QxDbDxfFiler* filer) const
{
  const QxProxyWriteAsSourceScope scope(recordOf(this), filer, true);
  QxDbObject::dxfOut(filer);
}

QxResult QxDbProxyObject::dxfIn(QxDbDxfFiler* filer)
{
  return qxProxyOfferAfterRead(this, filer, QxDbObject::dxfIn(filer));
}

QxResult QxDbProxyObject::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  return qxProxyDxfInFields(recordOf(this), filer);
}

void QxDbProxyObject::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  qxProxyDxfOutFields(recordOf(this), filer);
}

int QxDbProxyObject::mergeStyle() const
{
  const std::uint32_t flags = qxProxyFlags(recordOf(this));
  if (flags & kQxProxyMergeStyleReplace)
    return 2;
  if (flags & kQxProxyMergeStyleMangle)
    return 4;
  return 1;
}

QxResult QxDbProxyObject::doErase(bool erasing)
{
  if (erasing && !(qxProxyFlags(recordOf(this)) & kQxProxyEraseAllowed))
    return eNotAllowedForThisProxy;
  return QxDbObject::doErase(erasing);
}

QxDbObjectPtr QxDbProxyObject::doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  if (!(qxProxyFlags(recordOf(this)) & kQxProxyCloningAllowed)) {
    switch (idMap.cloneContext()) {
    case QxDb::kCloneCopy:
    case QxDb::kCloneExplode:
    case QxDb::kCloneObjects:
      return QxDbObjectPtr();
    default:
      throw qxProxyCloneRefused(recordOf(this), objectId());
    }
  }
  return QxDbObject::doDeepClone(owner, idMap, isPrimary);
}

QxDbObjectPtr QxDbProxyObject::doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  if (!qxProxyWblockCloneAllowed(recordOf(this), idMap))
    throw qxProxyCloneRefused(recordOf(this), objectId());
  return QxDbObject::doWblockClone(owner, idMap, isPrimary);
}
