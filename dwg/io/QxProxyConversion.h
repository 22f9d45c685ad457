// Between live objects and proxies: a proxy made from a live object for a
// file version that cannot hold its class, a proxy turned back into an
// object of its class, and the decision whether a proxy is filed as its
// source object.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"

#include <vector>

class QxDbEntity;
class QxDbFiler;
class QxDbFilerController;
class QxDbObject;
class QxProxyStuff;

template <class T> class QxSmartPtr;

// A new proxy holding the object's own data as its class writes them for
// `version` and `maintenance`, its extended data and (entities) its common
// properties and stored graphics. "QxDbQxDbProxyEntity is not loaded" /
// "QxDbQxDbProxyObject is not loaded" while the proxy classes are missing.
QxSmartPtr<QxDbEntity> qxMakeProxyEntity(const QxDbEntity* entity, int version, int maintenance);
QxSmartPtr<QxDbObject> qxMakeProxyObject(const QxDbObject* object, int version, int maintenance);

// Whether the proxy's stored data go out as its source object to `filer`:
// a file filer of the data's kind (DXF or DWG) whose version is the data's,
// or, up to AC1014, newer than the data's.
void qxProxyPrepareForFiler(QxProxyStuff& stuff, const QxDbFiler* filer, bool dxfFiler);

// Makes that decision for one write and clears it again when the write
// ends, normally or by an error.
class QxProxyWriteAsSourceScope {
public:
  QxProxyWriteAsSourceScope(QxProxyStuff& stuff, const QxDbFiler* filer, bool dxfFiler);
  ~QxProxyWriteAsSourceScope();
  QxProxyWriteAsSourceScope(const QxProxyWriteAsSourceScope&) = delete;
  QxProxyWriteAsSourceScope& operator=(const QxProxyWriteAsSourceScope&) = delete;

private:
  QxProxyStuff& stuff_;
};

// Replaces a resident proxy by an object of its source class when that
// class can be created now, the object taking the proxy's id. 0 when the
// proxy was replaced or stays; eObjectToBeDeleted when the conversion
// failed for a built-in class and the proxy was dropped. Errors of the
// conversion are reported (through the controller's audit when it has
// one), never thrown. A controller that defers restoring only collects
// the proxy's id.
QxResult qxRestoreFromProxy(QxDbObject* proxy, QxDbFilerController* controller);

// After a proxy read its fields from `filer`: a read from a file offers
// the proxy for restoring through the filer's controller. The read's
// result, or the restore's.
QxResult qxProxyOfferAfterRead(QxDbObject* proxy, QxDbFiler* filer, QxResult readResult);

// Restores the proxies `controller` collected while deferring, until it
// holds none; answers the ids whose proxies were replaced (their new
// objects have not finished their load yet).
std::vector<QxDbObjectId> qxRestoreDeferredProxies(QxDbFilerController& controller);
