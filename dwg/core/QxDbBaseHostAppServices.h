// The host services shared by every kind of drawing database: warnings,
// kit names and release numbers, message texts, environment variables,
// the temporary folder, the user name and the thread settings.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <cstdarg>

class QxDbBaseHostAppServices : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseHostAppServices);

public:
  QxDbBaseHostAppServices();
  ~QxDbBaseHostAppServices() override;

  virtual QxString productName();
  // The product name again, through productName.
  virtual QxString product();
  virtual QxString makerName();
  virtual QxString kitVersionText();
  virtual int releaseMajorVersion();
  virtual int releaseMinorVersion();

  // Warnings by code take their text from resultCodeText; every form ends
  // in warning(group, text), which a host overrides to show warnings.
  virtual void warning(const char* warningGroup, QxResult code);
  virtual void warning(QxResult code);
  virtual void warning(const char* warningGroup, const QxString& message);
  virtual void warning(const QxString& message);

  // The kit's message text of a code, and the text formatted with
  // printf-style arguments. Base: the system services' formatter.
  virtual QxString resultCodeText(QxResult code);
  QxString composeMessage(int code, ...);
  virtual QxString composeMessageV(int code, va_list* arguments);

  // Name of the font mapping file: empty, so no font map is loaded.
  virtual QxString fontMapFileName();
  // The folder for temporary files, from the system services.
  virtual QxString getTempPath();
  // Environment variables through the system services; eNullPtr when the
  // process has none.
  virtual QxResult getEnvVar(const QxString& name, QxString& value);
  virtual QxResult setEnvVar(const QxString& name, const QxString& value);
  // Kind 1 the logon name, any other kind the display form.
  virtual QxString getUserName(int kind);

  // Multi-threading mode: bit 0 loading, bit 1 regeneration.
  virtual short getMtMode() const;
  // Threads for a kind of work (bit of MtMode): 1 when that bit is off,
  // else the hardware's thread count.
  virtual unsigned numThreads(int workKind);
};
