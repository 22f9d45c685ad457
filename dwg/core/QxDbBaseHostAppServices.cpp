#include "dwg/core/QxDbBaseHostAppServices.h"

#include "runtime/io/QxSystemServices.h"

#include <thread>

QX_DEFINE_RX_MEMBERS(QxDbBaseHostAppServices, QxRxObject)

QxDbBaseHostAppServices::QxDbBaseHostAppServices() = default;
QxDbBaseHostAppServices::~QxDbBaseHostAppServices() = default;

QxString QxDbBaseHostAppServices::productName() { return QxString(); }
QxString QxDbBaseHostAppServices::product() { return productName(); }
QxString QxDbBaseHostAppServices::makerName() { return QxString(); }
QxString QxDbBaseHostAppServices::kitVersionText() { return QxString(); }
int QxDbBaseHostAppServices::releaseMajorVersion() { return 23; }
int QxDbBaseHostAppServices::releaseMinorVersion() { return 2; }

void QxDbBaseHostAppServices::warning(const char* warningGroup, QxResult code)
{
  warning(warningGroup, resultCodeText(code));
}

void QxDbBaseHostAppServices::warning(QxResult code) { warning(nullptr, resultCodeText(code)); }

void QxDbBaseHostAppServices::warning(const char*, const QxString&) {}

void QxDbBaseHostAppServices::warning(const QxString& message) { warning(nullptr, message); }

QxString QxDbBaseHostAppServices::resultCodeText(QxResult code) { return composeMessageV(int(code), nullptr); }

QxString QxDbBaseHostAppServices::composeMessage(int code, ...)
{
  va_list arguments;
  va_start(arguments, code);
  QxString text = composeMessageV(code, &arguments);
  va_end(arguments);
  return text;
}

QxString QxDbBaseHostAppServices::composeMessageV(int code, va_list* arguments)
{
  if (QxRxSystemServices* services = qxSystemServices())
    return services->formatMessage(code, arguments);
  return QxString();
}

QxString QxDbBaseHostAppServices::fontMapFileName() { return QxString(); }

QxString QxDbBaseHostAppServices::getTempPath()
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? services->getTempPath() : QxString();
}

QxResult QxDbBaseHostAppServices::getEnvVar(const QxString& name, QxString& value)
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? services->getEnvVar(name, value) : eNullPtr;
}

QxResult QxDbBaseHostAppServices::setEnvVar(const QxString& name, const QxString& value)
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? services->setEnvVar(name, value) : eNullPtr;
}

QxString QxDbBaseHostAppServices::getUserName(int kind)
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? services->getUserName(kind) : QxString();
}

short QxDbBaseHostAppServices::getMtMode() const { return 0; }

unsigned QxDbBaseHostAppServices::numThreads(int workKind)
{
  if ((getMtMode() & workKind) == 0)
    return 1;
  const unsigned threads = std::thread::hardware_concurrency();
  return threads ? threads : 1;
}
