// The crypt service that password-protected and signed drawings need. The
// kit registers none; a host that has one puts its class into the service
// dictionary under "QxDbCrypt".
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>
#include <vector>

struct QxDwgSecurityRecord;

class QxDbCrypt : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbCrypt);

public:
  // Sets up provider, algorithm and password of the record; false when
  // they cannot be used.
  virtual bool initialize(const QxDwgSecurityRecord& record) = 0;
  // Encrypt or decrypt `size` bytes in place; false on failure.
  virtual bool encryptData(std::uint8_t* data, std::uint32_t size) = 0;
  virtual bool decryptData(std::uint8_t* data, std::uint32_t size) = 0;
  // True when the service is set up to sign the drawing.
  virtual bool wantsSigning() = 0;
  // One block of the data being signed or verified.
  virtual void addDigestData(const std::uint8_t* data, std::uint32_t size) = 0;
  // Fills `signature` for the record; false on failure.
  virtual bool sign(const QxDwgSecurityRecord& record, std::vector<std::uint8_t>& signature) = 0;
  // Checks `signature` against the digest data; `status` and `argument`
  // mean what the service defines.
  virtual void verify(const std::vector<std::uint8_t>& signature, std::int32_t& status, void* argument) = 0;
};
