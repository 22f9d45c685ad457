// The security parameters of a drawing: whether and how its file is
// encrypted and signed. The loader fills them from the file, the writers
// read them; the database keeps one copy.
#pragma once

#include "runtime/text/QxString.h"

#include <cstdint>

struct QxSecurityParams {
  // Zero: no security. Bit 0 encrypts the data, bit 1 the properties,
  // bit 4 signs the file.
  std::uint64_t flags = 0;
  QxString password;
  // The cryptographic provider, as the system's crypto services take it.
  std::uint32_t providerType = 0;
  QxString providerName;
  std::uint32_t algorithmId = 0;
  std::uint32_t keyLength = 0;
  // The signing certificate and time stamp.
  QxString certSubject;
  QxString certIssuer;
  QxString certSerialNumber;
  QxString comment;
  QxString timeServer;
};
