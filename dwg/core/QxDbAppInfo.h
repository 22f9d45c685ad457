// The application-information record that paged DWG files carry: which
// program wrote the file. The writers store it, the loaders read it back.
#pragma once

#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbBaseHostAppServices;

struct QxDbAppInfo {
  std::int32_t firstValue = 2;
  QxString name;
  std::int32_t secondValue = 3;
  QxString applicationVersion;
  QxString comment;
  QxString productInformation;
  // Each text is followed by 16 zero bytes in the file.
  static constexpr int kZeroBytesAfterText = 16;
};

// The record of this kit, with the product and company names of `host`
// (the kit's own when null).
QxDbAppInfo qxMakeAppInfo(QxDbBaseHostAppServices* host);
