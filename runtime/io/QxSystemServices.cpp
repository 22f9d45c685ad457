#include "runtime/io/QxSystemServices.h"

#include "platform/QxPlatformCodePage.h"
#include "platform/QxPlatformFiles.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxGuid.h"
#include "runtime/text/QxString.h"

#include <atomic>

QX_DEFINE_RX_MEMBERS(QxRxSystemServices, QxRxObject)

namespace {

std::atomic<QxRxSystemServices*> g_services{nullptr};

// Text forms of the GUID formatter: with braces and without.
constexpr int kBracedGuidForm = 2;
constexpr int kPlainGuidForm = 1;

QxGuidBytes platformGuid()
{
  const qxplatform::GuidParts p = qxplatform::createGuid();
  return QxGuidBytes(p.data1, p.data2, p.data3, p.data4);
}

} // namespace

QxStreamBufPtr QxRxSystemServices::createFile(const QxString&, std::uint32_t, std::uint32_t, std::uint32_t)
{
  return QxStreamBufPtr();
}

bool QxRxSystemServices::accessFile(const QxString&, std::uint32_t)
{
  return false;
}

QxString QxRxSystemServices::formatMsg(int code, ...)
{
  va_list args;
  va_start(args, code);
  QxString message;
  try {
    message = formatMessage(code, &args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return message;
}

QxString QxRxSystemServices::createGuidString()
{
  return createGuid().toString(kBracedGuidForm);
}

QxGuidBytes QxRxSystemServices::createGuid()
{
  return platformGuid();
}

QxRxModule* QxRxSystemServices::loadModuleByName(const QxString& moduleName, bool silent)
{
  if (const QxStaticModuleMapEntry* row = qxStaticModuleMap()) {
    for (; row->name; ++row) {
      if (moduleName == row->name || moduleName == QxString(row->name) + u".tx") {
        if (QxRxModule* module = row->create ? row->create(moduleName) : nullptr)
          return module;
        break;
      }
    }
  }
  if (silent)
    return nullptr;
  throw QxError_FileNotFound(moduleName);
}

void QxRxSystemServices::releaseModule(QxRxModule* module)
{
  if (module)
    module->deleteModule();
}

QxString QxRxSystemServices::moduleFileName(const QxString& applicationName)
{
  QxString name(applicationName);
  name.trimLeft();
  name.trimRight();
  const int dot = name.reverseFind(u'.');
  bool hasTx = false;
  if (dot > 0) {
    QxString extension = name.mid(dot);
    extension.makeLower();
    hasTx = extension == u".tx";
  }
  if (!hasTx)
    name += u".tx";
  return name;
}

void QxRxSystemServices::warning(const char*, const QxString&)
{
}

void QxRxSystemServices::warningMessage(const QxString& message)
{
  warning(nullptr, message);
}

int QxRxSystemServices::reservedQuery1()
{
  return 3;
}

int QxRxSystemServices::reservedQuery2()
{
  return 3;
}

QxString QxRxSystemServices::getTempPath()
{
  return qxFromOsText(qxplatform::tempFolder());
}

QxString QxRxSystemServices::getUserName(int kind)
{
  return qxFromOsText(kind == 1 ? qxplatform::userLogonName() : qxplatform::userDisplayName());
}

QxString QxRxSystemServices::createGuidStringPlain()
{
  return platformGuid().toString(kPlainGuidForm);
}

QxRxSystemServices* qxSystemServices()
{
  return g_services.load(std::memory_order_acquire);
}

void qxSetSystemServices(QxRxSystemServices* services)
{
  g_services.store(services, std::memory_order_release);
}

QxString qxFormatResultMessage(int code, va_list* argList)
{
  if (QxRxSystemServices* services = qxSystemServices())
    return services->formatMessage(code, argList);
  return RxSystemServicesImpl::tableMessage(code, argList);
}

QxString qxNewGuidTextPlain()
{
  if (QxRxSystemServices* services = qxSystemServices())
    return services->createGuidStringPlain();
  return platformGuid().toString(kPlainGuidForm);
}

std::string qxOsText(const QxString& text)
{
  std::string out;
  qxplatform::wideToMultiByte(qxplatform::kUtf8CodePage, text.c_str(), static_cast<std::size_t>(text.length()),
                              out, nullptr);
  return out;
}

bool qxOsName(const QxString& name, std::string& out)
{
  out.clear();
  bool replaced = false;
  qxplatform::wideToMultiByte(qxplatform::kUtf8CodePage, name.c_str(), static_cast<std::size_t>(name.length()),
                              out, &replaced);
  return !replaced && out.find('\0') == std::string::npos;
}

QxString qxFromOsText(const std::string& text)
{
  std::u16string wide;
  qxplatform::multiByteToWide(qxplatform::kUtf8CodePage, text.data(), text.size(), wide, false);
  return QxString(wide.c_str(), static_cast<int>(wide.size()));
}
