// The kit's window onto the operating system: files as streams, file
// times and sizes, message texts of result codes, the system code page,
// GUIDs, module lookup, environment variables, the temporary folder and
// the user's name. The host hands one services object to the runtime.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/io/QxStreamBuf.h"

#include <cstdarg>
#include <cstdint>
#include <string>

class QxString;
class QxGuidBytes;
class QxRxModule;
enum QxCodePageId : int;

class QxRxSystemServices : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxSystemServices);

public:
  // Opens a file as a stream. access: 0x80000000 read, 0x40000000 write;
  // shareMode: 0x10 exclusive, 0x20 others may read, 0x30 others may
  // write, 0x40 others may read and write; creation: 1 create new,
  // 2 create always, 3 open existing, 4 open always, 5 truncate existing.
  // Default: a null stream.
  virtual QxStreamBufPtr createFile(const QxString& path, std::uint32_t access, std::uint32_t shareMode,
                                    std::uint32_t creation);
  // True when the file can be opened with the access bits. Default: false.
  virtual bool accessFile(const QxString& path, std::uint32_t access);
  // Creation and modification time in seconds since 1970, or -1.
  virtual std::int64_t getFileCTime(const QxString& path) = 0;
  virtual std::int64_t getFileMTime(const QxString& path) = 0;
  // Size in bytes, or -1 when there is no such file.
  virtual std::int64_t getFileSize(const QxString& path) = 0;
  // The message of a result code; with an argument list its text is used
  // as a printf-style format.
  virtual QxString formatMessage(int code, va_list* argList = nullptr) = 0;
  // formatMessage with the arguments that follow the code.
  virtual QxString formatMsg(int code, ...);
  // The code page of the system's ANSI code page.
  virtual QxCodePageId systemCodePage() = 0;
  // A new GUID in the braced text form.
  virtual QxString createGuidString();
  // A new GUID.
  virtual QxGuidBytes createGuid();
  // Creates the module of that name from the static module map: a row
  // matches the name itself or the name followed by ".tx", case and all.
  // Without a match: null when silent, else QxError_FileNotFound.
  virtual QxRxModule* loadModuleByName(const QxString& moduleName, bool silent);
  // Deletes a module through its deleteModule.
  virtual void releaseModule(QxRxModule* module);
  // The module file name of an application: the trimmed name with ".tx"
  // appended unless it ends so already.
  virtual QxString moduleFileName(const QxString& applicationName);
  // Receives warnings that are not errors. Default: discards them.
  virtual void warning(const char* warningGroup, const QxString& message);
  // warning with no group.
  virtual void warningMessage(const QxString& message);
  // Reserved queries; both answer 3.
  virtual int reservedQuery1();
  virtual int reservedQuery2();
  // 0 and the value, or 26 "Key not found" with the value untouched.
  virtual QxResult getEnvVar(const QxString& name, QxString& value) = 0;
  // 0, or 466 "Can not set environment variable".
  virtual QxResult setEnvVar(const QxString& name, const QxString& value) = 0;
  // The temporary folder, ending in "/"; empty when there is none.
  virtual QxString getTempPath();
  // kind 1: the logon name; any other kind: the user's full name.
  virtual QxString getUserName(int kind);
  // A new GUID in the text form without braces.
  virtual QxString createGuidStringPlain();
};

using QxRxSystemServicesPtr = QxSmartPtr<QxRxSystemServices>;

// The services object the runtime runs with (borrowed), or null while no
// runtime runs. The runtime's start sets it and its stop clears it.
QxRxSystemServices* qxSystemServices();
void qxSetSystemServices(QxRxSystemServices* services);

// The message of a result code as the system services word it; without
// services, the kit's own table. argList as in formatMessage.
QxString qxFormatResultMessage(int code, va_list* argList = nullptr);

// A new GUID as text without braces, from the system services when the
// runtime runs and straight from the platform otherwise.
QxString qxNewGuidTextPlain();

// Text at the operating-system boundary: kit strings to UTF-8 and back.
std::string qxOsText(const QxString& text);
QxString qxFromOsText(const std::string& text);
// A name (of a file or a variable) for the operating system: false when
// the name has no exact UTF-8 form (a lone surrogate) or holds a zero
// character, since the system would take it for another name.
bool qxOsName(const QxString& name, std::string& out);
