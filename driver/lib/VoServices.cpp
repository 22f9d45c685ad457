#include "driver/lib/VoServices.h"

#include "driver/lib/VoFileStreams.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoResultMessages.h"
#include "driver/lib/VoText.h"
#include "driver/lib/VoWinOps.h"
#include "modeler/QxModelerGeometryCreator.h"
#include "runtime/core/QxAssert.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxFileStream.h"

#include <iostream>

namespace vo {

namespace {

// The path as the system takes it: "/" for every "\".
QxString systemPath(const QxString& path)
{
  QxString copy = path;
  copy.replaceChar(u'\\', u'/');
  return copy;
}

} // namespace

ExSystemServices::~ExSystemServices() = default;

QxStreamBufPtr ExSystemServices::createFile(const QxString& path, std::uint32_t access,
                                            std::uint32_t shareMode, std::uint32_t creation)
{
  if (path.isEmpty())
    throw QxError(eNoFileName);
  if (access & kQxFileWrite) {
    QxSmartPtr<QxWrFileBuf> stream = QxWrFileBuf::create();
    stream->open(path, shareMode, access, creation);
    return QxStreamBufPtr(static_cast<QxStreamBuf*>(stream.get()));
  }
  QxSmartPtr<QxRdFileBuf> stream = QxRdFileBuf::create();
  stream->open(path, shareMode, access, creation);
  return QxStreamBufPtr(static_cast<QxStreamBuf*>(stream.get()));
}

bool ExSystemServices::accessFile(const QxString& path, std::uint32_t access)
{
  return RxSystemServicesImpl::accessFile(systemPath(path), access);
}

std::int64_t ExSystemServices::getFileCTime(const QxString& path)
{
  return RxSystemServicesImpl::getFileCTime(systemPath(path));
}

std::int64_t ExSystemServices::getFileMTime(const QxString& path)
{
  return RxSystemServicesImpl::getFileMTime(systemPath(path));
}

std::int64_t ExSystemServices::getFileSize(const QxString& path)
{
  return RxSystemServicesImpl::getFileSize(systemPath(path));
}

QxString ExSystemServices::formatMessage(int code, va_list* argList)
{
  return ResultMessageText(std::uint32_t(code), argList);
}

HostProgressMeter::~HostProgressMeter() = default;

void HostProgressMeter::start(const QxString& text)
{
  if (quiet)
    return;
  QxString line;
  line.format(u"%ls------- Started %ls\n", prefix.c_str(), text.c_str());
  WriteConsoleText(line);
}

void HostProgressMeter::stop() {}

void HostProgressMeter::step() {}

void HostProgressMeter::setLimit(int) {}

ExHostAppServices::~ExHostAppServices() = default;

QxResult ExHostAppServices::createBrepBuilder(QxBrepBuilder& builder, int kind)
{
  const QxRxDictionaryPtr services = qxServiceDictionary();
  const QxRxObjectPtr entry = services ? services->getAt(QxString(kQxModelerGeometryCreatorKey)) : nullptr;
  if (!entry)
    return eNoInterface;
  // Both conversions test the class and raise the wrong-class error.
  const QxRxClassPtr creatorClass = entry;
  const QxModelerGeometryCreatorPtr creator = creatorClass->create();
  // A class whose creation yields nothing offers no creator either.
  if (!creator)
    return eNoInterface;
  return creator->createBrepBuilder(builder, kind);
}

QxString ExHostAppServices::findFile(const QxString& name, QxDbDatabase* database, int hint)
{
  return StandardFindFile(name, database, hint);
}

bool ExHostAppServices::PromptPassword(const QxString&, QxString& password)
{
  password.makeEmpty();
  return false;
}

void ExHostAppServices::reportError(const char* warningGroup, const QxError& error)
{
  hostWarning(warningGroup, error.description());
}

void ExHostAppServices::reportError(const QxError& error)
{
  hostWarning(nullptr, error.description());
}

void ExHostAppServices::hostWarning(const char*, const QxString&) {}

MyServices::MyServices() = default;

MyServices::~MyServices() = default;

QxString MyServices::findFile(const QxString& name, QxDbDatabase* database, int hint)
{
  return fileSearch_.findFile(name, database, hint);
}

QxString PasswordFromReply(QxString reply)
{
  reply.makeUpper();
  return reply;
}

bool MyServices::PromptPassword(const QxString& drawingName, QxString& password)
{
  password.makeEmpty();
  // Nobody can answer a batch run: it gets no password and never waits.
  if (!StdinIsTerminal())
    return false;
  std::cout << "Enter password to open drawing: " << ToUtf8(drawingName) << std::endl;
  QxString reply;
  ReadTerminalReplyNoEcho(reply, kPasswordLength);
  password = PasswordFromReply(reply);
  return !password.isEmpty();
}

MyServices& Services()
{
  static QxStaticRxObject<MyServices> services;
  return services;
}

void AssertCallback(const char* expression, const char* fileName, int line)
{
  if (!DebugSwitch())
    return;
  std::cout << "\nAssertion Failed: " << (expression ? expression : "") << "\nfile: "
            << (fileName ? fileName : "") << "\nline: " << line << "\n";
  std::cout.flush();
}

bool StartKit()
{
  qxSetAssertHandler(AssertCallback);
  const bool started = qxInitializeRuntime(&Services());
  // Nothing of the meter is printed during a normal run.
  Services().quiet = true;
  return started;
}

void StopKit()
{
  qxUninitializeRuntime();
}

} // namespace vo
