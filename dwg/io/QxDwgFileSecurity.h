// The security part of the R18 and later loaders and writers: the
// "AcDb:Security" section of password-protected drawings, the
// "AcDb:Signature" section of signed ones, and the search for the password.
#pragma once

#include "dwg/core/QxDbSecurityParams.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxSmartPtr.h"

#include <chrono>
#include <cstdint>
#include <vector>

class QxDbCrypt;
class QxDwgFileController;

// A drawing's digital signature; shared by whoever verifies or writes it.
class QxDwgSignatureRecord : public QxRxObject {
public:
  static QxSmartPtr<QxDwgSignatureRecord> createObject();

  std::int32_t marker = 0;
  std::vector<std::int32_t> values;
  std::vector<std::uint8_t> signature;
};

struct QxDwgSecurityRecord {
  QxDwgSecurityRecord();
  ~QxDwgSecurityRecord();

  QxSmartPtr<QxDbCrypt> crypt;
  // Flags, password, provider, algorithm (RC4 by default), key length
  // (40 bits by default) and the texts handed to the crypt service.
  QxSecurityParams params;
  QxSmartPtr<QxDwgSignatureRecord> signature;
};

// The marker of the security and signature sections.
inline constexpr std::uint32_t kQxDwgSecurityMarker = 0xABCDABCDu;

class QxDwgFileSecurity {
public:
  QxDwgFileSecurity();
  ~QxDwgFileSecurity();

  QxDwgSecurityRecord& record() { return record_; }
  const QxDwgSecurityRecord& record() const { return record_; }

  // Creates the crypt service registered under "QxDbCrypt" unless one is
  // attached: 308 "HostApp cannot decrypt data" without one, 306 ".dwg
  // file is encrypted" when its class makes nothing.
  void attachCryptService();
  // True when the record's password decrypts the test block to the key
  // text. A service that cannot be set up throws 452 with the provider.
  bool tryPassword(const std::vector<std::uint8_t>& testBlock);

  // Reads the security section from the loader's current stream, finds
  // the password (given, cached, or asked of the host) and hands the
  // record to the loader's database.
  void readSecuritySection(QxDwgFileController* loader);
  // Reads the signature section; false when no crypt service can be had.
  bool readSignatureSection(QxDwgFileController* loader);

  // With a crypt service, asks it to verify the signature; otherwise
  // throws "No service to verify Digital Signature!".
  void verifySignature(std::int32_t& status, void* argument);
  void addDigestData(const std::uint8_t* data, std::uint32_t size);
  bool wantsSignature();
  // Makes a fresh signature record and asks the service to fill it; the
  // record is kept only when it says yes.
  bool signData();

  void writeSecuritySection(QxDwgFileController* writer);
  void writeSignatureSection(QxDwgFileController* writer);

  // The pause before a given password is refused, against guessing.
  void setWrongPasswordPause(std::chrono::milliseconds pause) { wrongPasswordPause_ = pause; }
  std::chrono::milliseconds wrongPasswordPause() const { return wrongPasswordPause_; }

private:
  QxDwgSecurityRecord record_;
  std::chrono::milliseconds wrongPasswordPause_{2000};
};
