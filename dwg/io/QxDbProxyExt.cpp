#include "dwg/io/QxDbProxyExt.h"

#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyObject.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxDbProxyExt, QxRxObject)

namespace {

void copyIds(const QxProxyReferenceArray& references, QxArray<QxDbObjectId>& ids)
{
  ids.clear();
  for (const QxProxyReference& reference : references)
    ids.append(reference.id);
}

// Answers for a proxy of class `Proxy`; another object is the wrong class.
template <class Proxy>
class ProxyExt : public QxDbProxyExt {
public:
  std::int32_t sourceProxyFlags(const QxDbObject* proxy) const override { return of(proxy)->sourceProxyFlags(); }
  QxString sourceClassName(const QxDbObject* proxy) const override { return of(proxy)->sourceClassName(); }
  QxString sourceDxfName(const QxDbObject* proxy) const override { return of(proxy)->sourceDxfName(); }
  QxString sourceAppName(const QxDbObject* proxy) const override { return of(proxy)->sourceAppName(); }
  void sourceReferences(const QxDbObject* proxy, QxArray<QxDbObjectId>& ids) const override
  {
    copyIds(of(proxy)->sourceReferences(), ids);
  }

private:
  static const Proxy* of(const QxDbObject* object)
  {
    const auto* proxy = dynamic_cast<const Proxy*>(object);
    if (!proxy)
      throw QxError(object ? eNotThatKindOfClass : eInvalidInput);
    return proxy;
  }
};

// Static, never freed: references are not counted.
QxStaticRxObject<ProxyExt<QxDbProxyEntity>> QxDbProxyEntityExt;
QxStaticRxObject<ProxyExt<QxDbProxyObject>> QxDbProxyObjectExt;

QxRxClass* requireClass(QxRxClass* rxClass)
{
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  return rxClass;
}

} // namespace

void qxAttachProxyExt()
{
  QxRxClass* extension = requireClass(QxDbProxyExt::desc());
  requireClass(QxDbProxyEntity::desc())->addProtocolExtension(extension, &QxDbProxyEntityExt);
  requireClass(QxDbProxyObject::desc())->addProtocolExtension(extension, &QxDbProxyObjectExt);
}

void qxDetachProxyExt()
{
  QxRxClass* extension = requireClass(QxDbProxyExt::desc());
  requireClass(QxDbProxyEntity::desc())->removeProtocolExtension(extension);
  requireClass(QxDbProxyObject::desc())->removeProtocolExtension(extension);
}
