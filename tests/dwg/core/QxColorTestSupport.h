// Helpers for the colour and result-buffer tests: a bit stream that
// answers a chosen version and filer type, and system services that keep
// the warnings they receive.
#pragma once

#include "dwg/core/QxDwgStream.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An in-memory bit stream that reports `version` and `type`, as a file
// stream of that version would.
class QxDwgTestFiler : public QxDwgStream {
public:
  explicit QxDwgTestFiler(int version, QxDbFilerType type = kQxFileFiler) : version_(version), type_(type) {}

  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance = nullptr) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }

  // Writing into `bits`, then trimming it to what was written.
  void open() { openWriteBuffer(bits.bytes); }
  void close()
  {
    bits.bitCount = tell();
    closeWriteBuffer();
  }
  void openForReading(QxBitBuffer& source) { attachBitBuffer(&source); }

  QxBitBuffer bits;

private:
  int version_;
  QxDbFilerType type_;
};

// Installs system services that keep warnings for its lifetime and puts
// the previous services back afterwards.
class QxWarningCapture {
public:
  QxWarningCapture() : previous_(qxSystemServices()) { qxSetSystemServices(&services_); }
  ~QxWarningCapture() { qxSetSystemServices(previous_); }
  QxWarningCapture(const QxWarningCapture&) = delete;
  QxWarningCapture& operator=(const QxWarningCapture&) = delete;

  const std::vector<std::string>& warnings() const { return services_.warnings; }

private:
  class Services : public RxSystemServicesImpl {
  public:
    void warning(const char*, const QxString& message) override
    {
      std::string text;
      for (int i = 0; i < message.length(); ++i)
        text += char(message[i]);
      warnings.push_back(text);
    }
    std::vector<std::string> warnings;
  };

  QxStaticRxObject<Services> services_;
  QxRxSystemServices* previous_;
};

// A test that keeps the warnings it causes.
class QxCapturedWarnings : public testing::Test {
protected:
  const std::vector<std::string>& warnings() const { return capture_.warnings(); }

private:
  QxWarningCapture capture_;
};
