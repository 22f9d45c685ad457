// QxDbProxyExt: the protocol extension through which other parts of the kit
// ask a proxy about the class it stands for, without knowing the proxy
// classes. The input/output module attaches one static implementation to
// the proxy entity class and one to the proxy object class.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxDbObject;
class QxString;

class QxDbProxyExt : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbProxyExt);

public:
  // Each needs the proxy open ("Not opened for read" otherwise).
  virtual std::int32_t sourceProxyFlags(const QxDbObject* proxy) const = 0;
  virtual QxString sourceClassName(const QxDbObject* proxy) const = 0;
  virtual QxString sourceDxfName(const QxDbObject* proxy) const = 0;
  virtual QxString sourceAppName(const QxDbObject* proxy) const = 0;
  // Replaces `ids` by the ids the proxy refers to.
  virtual void sourceReferences(const QxDbObject* proxy, QxArray<QxDbObjectId>& ids) const = 0;

protected:
  QxDbProxyExt() = default;
};

// Attach and detach the two implementations (the entity's first).
void qxAttachProxyExt();
void qxDetachProxyExt();
