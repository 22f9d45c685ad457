#include "dwg/core/QxDbAuditInfo.h"

#include "dwg/core/QxDbFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"

#include <cstdarg>

QxAuditInfo::QxAuditInfo() = default;
QxAuditInfo::~QxAuditInfo() = default;

void QxAuditInfo::printError(const QxRxObject* object, const QxString& value, const QxString& validation,
                             const QxString& defaultValue)
{
  const QxString name = object ? object->classDescriptor()->name() : QxString();
  printError(name, value, validation, defaultValue);
}

void QxAuditInfo::printError(const QxString&, const QxString&, const QxString&, const QxString&) {}

void QxAuditInfo::printInfo(const QxString&) {}

const QxAuditInfo::MsgInfo& QxAuditInfo::getLastInfo() { return lastInfo_; }

bool QxAuditInfo::setLastInfo(const MsgInfo& info)
{
  lastInfo_ = info;
  return lastInfo_.isError;
}

QxDbAuditInfo::QxDbAuditInfo() = default;
QxDbAuditInfo::~QxDbAuditInfo() = default;

void QxDbAuditInfo::printError(const QxRxObject* object, const QxString& value, const QxString& validation,
                               const QxString& defaultValue)
{
  const auto* dbObject = dynamic_cast<const QxDbObject*>(object);
  if (!dbObject) {
    QxAuditInfo::printError(object, value, validation, defaultValue);
    return;
  }
  printError(qxDbObjectDescription(dbObject), value, validation, defaultValue);
}

QxAuditInfo* qxFilerAuditInfo(const QxDbFiler* filer)
{
  const QxDbFilerController* controller = filer ? filer->controller() : nullptr;
  return controller ? controller->auditInfo() : nullptr;
}

QxString qxDbAuditMessage(QxDbHostAppServices* host, int code, ...)
{
  va_list arguments;
  va_start(arguments, code);
  QxString text;
  if (host)
    text = host->composeMessageV(code, &arguments);
  else if (QxRxSystemServices* services = qxSystemServices())
    text = services->formatMessage(code, &arguments);
  va_end(arguments);
  return text;
}
