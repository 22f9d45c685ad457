// The kit's system services on Linux: files through POSIX with UTF-8
// names, the environment, the result-code messages and the system code
// page. The host's services class derives from it.
#pragma once

#include "runtime/io/QxSystemServices.h"

class RxSystemServicesImpl : public QxRxSystemServices {
public:
  // Seeds the run-time library's random generator with the time and
  // picks the system code page from the platform's ANSI code page.
  RxSystemServicesImpl();

  QxStreamBufPtr createFile(const QxString& path, std::uint32_t access, std::uint32_t shareMode,
                            std::uint32_t creation) override;
  bool accessFile(const QxString& path, std::uint32_t access) override;
  std::int64_t getFileCTime(const QxString& path) override;
  std::int64_t getFileMTime(const QxString& path) override;
  std::int64_t getFileSize(const QxString& path) override;
  QxString formatMessage(int code, va_list* argList = nullptr) override;
  QxCodePageId systemCodePage() override;
  QxResult getEnvVar(const QxString& name, QxString& value) override;
  QxResult setEnvVar(const QxString& name, const QxString& value) override;

  // The message of a code from the kit's table: codes 0 to 903 give their
  // text (a format when argList is given), others "Unknown message (code: %d)".
  static QxString tableMessage(int code, va_list* argList);
  // The code page of a Windows ANSI code page number (0 for others).
  static QxCodePageId codePageOfAnsi(unsigned ansiCodePage);

private:
  QxCodePageId systemCodePage_;
};
