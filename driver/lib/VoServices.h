// The driver's services object: the kit's system services (files,
// environment, result-code messages, code page) and the host services of
// a drawing application (file search, progress meter, password prompt,
// warnings) in one object that lives for the whole process. Also the
// driver's assertion handler.
#pragma once

#include "driver/lib/VoFileSearch.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxBrepBuilder;
class QxDbDatabase;
class QxError;

namespace vo {

// The system-services part. Driver paths may use "\" as the separator; the
// file calls hand the system the path with "/".
class ExSystemServices : public RxSystemServicesImpl {
public:
  ~ExSystemServices() override;

  // Read or write stream of the driver; an empty path throws "No
  // filename" (51), other failures as the stream raises them.
  QxStreamBufPtr createFile(const QxString& path, std::uint32_t access, std::uint32_t shareMode,
                            std::uint32_t creation) override;
  bool accessFile(const QxString& path, std::uint32_t access) override;
  std::int64_t getFileCTime(const QxString& path) override;
  std::int64_t getFileMTime(const QxString& path) override;
  std::int64_t getFileSize(const QxString& path) override;
  // The driver's result-code messages.
  QxString formatMessage(int code, va_list* argList = nullptr) override;
};

// A progress meter that reports its start and counts nothing.
class HostProgressMeter {
public:
  virtual ~HostProgressMeter();
  // Prints prefix + "------- Started " + text unless quiet.
  virtual void start(const QxString& text);
  virtual void stop();
  virtual void step();
  virtual void setLimit(int limit);

  QxString prefix;
  int limit = 0;
  int count = 0;
  int lastReported = 0;
  bool quiet = false;
};

// The host-application part.
class ExHostAppServices : public HostProgressMeter {
public:
  ~ExHostAppServices() override;

  HostProgressMeter* progressMeter() { return this; }

  // Lets the modeler geometry creator published in the service dictionary
  // install a builder for the body type `kind` in `builder`, and answers
  // the creator's result. Without a creator, or when its class makes no
  // object, the answer is eNoInterface; an entry that is not a run-time
  // class, or a class whose objects are no creators, raises
  // QxError_NotThatKindOfClass.
  QxResult createBrepBuilder(QxBrepBuilder& builder, int kind);

  // The path of a file a drawing names, or empty. Default: the kit's
  // standard search.
  virtual QxString findFile(const QxString& name, QxDbDatabase* database, int hint);
  // Asks for the password of a drawing; false when none was given.
  virtual bool PromptPassword(const QxString& drawingName, QxString& password);

  // Hand the error's full description (with the group) to the warning sink.
  void reportError(const char* warningGroup, const QxError& error);
  void reportError(const QxError& error);
  // Where host warnings end: kit warnings are not shown.
  virtual void hostWarning(const char* warningGroup, const QxString& message);
};

class MyServices : public ExSystemServices, public ExHostAppServices {
public:
  MyServices();
  ~MyServices() override;

  QxString findFile(const QxString& name, QxDbDatabase* database, int hint) override;
  // Asks on the terminal, without echo, for at most nine characters and
  // stores them in upper case; true when a password was given. Only when
  // standard input is a terminal: a batch run gets false at once.
  bool PromptPassword(const QxString& drawingName, QxString& password) override;

  FileSearch& fileSearch() { return fileSearch_; }

private:
  FileSearch fileSearch_;
};

// The one services object of the process, made on first use.
MyServices& Services();

// The kit's assertion handler: with the debug switch on it prints the
// expression, file and line; the kit always goes on.
void AssertCallback(const char* expression, const char* fileName, int line);

// The kit's start for a run: installs AssertCallback, starts the runtime
// with the services object and silences its progress meter. True when
// this call started the runtime. StopKit undoes one StartKit.
bool StartKit();
void StopKit();

// The characters a password reply may have.
inline constexpr int kPasswordLength = 9;
// A password from a reply: its text in upper case (the system's mapping).
QxString PasswordFromReply(QxString reply);

} // namespace vo
