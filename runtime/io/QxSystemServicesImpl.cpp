#include "runtime/io/QxSystemServicesImpl.h"

#include "platform/QxPlatformCodePage.h"
#include "platform/QxPlatformFiles.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <cstdlib>
#include <ctime>

RxSystemServicesImpl::RxSystemServicesImpl()
{
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  systemCodePage_ = codePageOfAnsi(qxplatform::systemAnsiCodePage());
}

QxCodePageId RxSystemServicesImpl::codePageOfAnsi(unsigned ansiCodePage)
{
  switch (ansiCodePage) {
  case 874: return CP_ANSI_874;
  case 932: return CP_ANSI_932;
  case 936: return CP_ANSI_936;
  case 949: return CP_ANSI_949;
  case 950: return CP_ANSI_950;
  case 1200: return CP_UNDEFINED_43;
  case 1250: return CP_ANSI_1250;
  case 1251: return CP_ANSI_1251;
  case 1252: return CP_ANSI_1252;
  case 1253: return CP_ANSI_1253;
  case 1254: return CP_ANSI_1254;
  case 1255: return CP_ANSI_1255;
  case 1256: return CP_ANSI_1256;
  case 1257: return CP_ANSI_1257;
  default: return CP_UNDEFINED;
  }
}

QxStreamBufPtr RxSystemServicesImpl::createFile(const QxString& path, std::uint32_t access,
                                                std::uint32_t shareMode, std::uint32_t creation)
{
  return qxOpenFileStream(path, access, shareMode, creation);
}

bool RxSystemServicesImpl::accessFile(const QxString& path, std::uint32_t access)
{
  if (path.length() >= 3 && path.charAt(0) == u'r' && path.charAt(1) == u'x' && path.charAt(2) == u':')
    return false;
  // The access bits, shifted down, are 2 for read and 1 for write.
  const std::uint32_t bits = access / kQxFileWrite;
  std::string name;
  return qxOsName(path, name) && qxplatform::canAccessFile(name, (bits & 2) != 0, (bits & 1) != 0);
}

std::int64_t RxSystemServicesImpl::getFileCTime(const QxString& path)
{
  std::string name;
  return qxOsName(path, name) ? qxplatform::fileCreationTime(name) : -1;
}

std::int64_t RxSystemServicesImpl::getFileMTime(const QxString& path)
{
  std::string name;
  return qxOsName(path, name) ? qxplatform::fileModificationTime(name) : -1;
}

std::int64_t RxSystemServicesImpl::getFileSize(const QxString& path)
{
  std::string name;
  return qxOsName(path, name) ? qxplatform::fileSize(name) : -1;
}

QxString RxSystemServicesImpl::tableMessage(int code, va_list* argList)
{
  // Only a text of the table is a format; "Unknown message" takes the code.
  if (argList && qxResultTableText(code))
    return qxResultMessageV(code, *argList);
  return qxResultMessage(code);
}

QxString RxSystemServicesImpl::formatMessage(int code, va_list* argList)
{
  return tableMessage(code, argList);
}

QxCodePageId RxSystemServicesImpl::systemCodePage()
{
  return systemCodePage_;
}

QxResult RxSystemServicesImpl::getEnvVar(const QxString& name, QxString& value)
{
  std::string osName, text;
  if (!qxOsName(name, osName) || !qxplatform::getEnv(osName, text))
    return eKeyNotFound;
  value = qxFromOsText(text);
  return eOk;
}

QxResult RxSystemServicesImpl::setEnvVar(const QxString& name, const QxString& value)
{
  std::string osName, osValue;
  if (!qxOsName(name, osName) || !qxOsName(value, osValue) || !qxplatform::setEnv(osName, osValue))
    return eCantSetEnvVar;
  return eOk;
}
