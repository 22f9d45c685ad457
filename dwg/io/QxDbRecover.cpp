#include "dwg/io/QxDbRecover.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/io/QxObjLoadResolver.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstdarg>

namespace {

constexpr int kDwgFileMessage = 501;
constexpr int kAddressMessage = 781;
constexpr int kFileTooShortMessage = 782;
constexpr int kFailedMessage = 783;
constexpr int kSkipMessage = 780;
constexpr int kStartMessage = 774;
constexpr int kEntriesMessage = 787;
constexpr int kLoadedMessage = 788;
constexpr int kErrorsMessage = 789;

} // namespace

QxDbRecover::QxDbRecover() = default;
QxDbRecover::~QxDbRecover() = default;

void QxDbRecover::releaseRecord(const QxDbObjectId& id)
{
  QxDbStub* stub = id.stub();
  if (!stub || !stub->hasFlag(kQxStubPlaceholder) || !dynamic_cast<QxObjLoadResolver*>(stub->object))
    return;
  qxDbStubSetObject(stub, nullptr);
  stub->clearFlag(kQxStubPlaceholder);
}

void QxDbRecover::attach(QxDbDatabase* database) { host_ = database ? database->appServices() : nullptr; }

void QxDbRecover::start(QxDbDatabase* database)
{
  attach(database);
  if (audit_) {
    audit_->setFixErrors(true);
    printInfo(message(kStartMessage));
  }
}

void QxDbRecover::printSummary()
{
  int loaded = 0;
  int damaged = 0;
  int rejected = 0;
  for (const Entry& entry : entries_) {
    if (entry.loaded) {
      ++loaded;
      if (entry.invalid)
        ++damaged;
    } else if (entry.invalid) {
      ++rejected;
    }
  }
  printInfo(message(kEntriesMessage, static_cast<int>(entries_.size())));
  printInfo(message(kLoadedMessage, loaded, damaged, rejected));
  printInfo(message(kErrorsMessage, errors_));
}

void QxDbRecover::setRecoverAuditInfo(QxAuditInfo* auditInfo)
{
  if (!auditInfo)
    throw QxError(eNullObjectPointer);
  audit_ = auditInfo;
}

QxString QxDbRecover::message(int code, ...) const
{
  va_list arguments;
  va_start(arguments, code);
  QxString text;
  if (host_)
    text = host_->composeMessageV(code, &arguments);
  else if (QxRxSystemServices* services = qxSystemServices())
    text = services->formatMessage(code, &arguments);
  va_end(arguments);
  return text;
}

void QxDbRecover::reportError(const QxString& value, int defaultMessage)
{
  reportError(value, QxString(), defaultMessage ? message(defaultMessage) : QxString());
}

void QxDbRecover::reportError(const QxString& value, const QxString& validation, const QxString& defaultValue)
{
  ++errors_;
  if (audit_)
    audit_->printError(message(kDwgFileMessage), value, validation, defaultValue);
}

void QxDbRecover::printInfo(const QxString& text)
{
  if (audit_)
    audit_->printInfo(text);
}

std::uint64_t QxDbRecover::findPattern(QxStreamBuf* stream, const std::uint8_t* bytes, std::size_t length)
{
  length %= 256;
  if (!fileBytesRead_) {
    const std::uint64_t size = stream->length();
    if (size == 0) {
      reportError(message(kFileTooShortMessage), kFailedMessage);
      throw QxError(eRecoveryFailed);
    }
    const std::uint64_t position = stream->tell();
    fileBytes_.resize(static_cast<std::size_t>(size));
    stream->seek(0, SeekFromStart);
    stream->getBytes(fileBytes_.data(), static_cast<std::uint32_t>(size));
    stream->seek(position < size ? static_cast<std::int64_t>(position) : 0, SeekFromStart);
    fileBytesRead_ = true;
  }
  if (length == 0 || fileBytes_.size() < length)
    return 0;
  const auto found = std::search(fileBytes_.begin(), fileBytes_.end(), bytes, bytes + length);
  return found == fileBytes_.end() ? 0 : static_cast<std::uint64_t>(found - fileBytes_.begin());
}

void QxDbRecover::releaseFileBytes()
{
  fileBytes_.clear();
  fileBytes_.shrink_to_fit();
  fileBytesRead_ = false;
}

bool QxDbRecover::seekToSection(QxStreamBuf* stream, std::uint64_t address, const QxString& name)
{
  const std::uint64_t position = stream->tell();
  const std::uint64_t size = stream->length();
  if (address != 0 && address < size) {
    try {
      stream->seek(static_cast<std::int64_t>(address), SeekFromStart);
      return true;
    } catch (const QxError&) {
    }
  }
  reportError(message(kAddressMessage, name.c_str(), static_cast<unsigned>(address)), kSkipMessage);
  stream->seek(position < size ? static_cast<std::int64_t>(position) : 0, SeekFromStart);
  return false;
}
