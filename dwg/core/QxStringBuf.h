// Reads the lines of a text file held in a byte stream, in any of seven
// encodings, optionally detecting a byte-order mark. The readers of
// linetype, hatch pattern and other text definition files use it.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxStringBuf : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxStringBuf);

public:
  enum Encoding : std::int32_t {
    kBytes = 0,      // each byte one character 0..255; asks for detection in attach
    kAnsi = 1,       // the system's ANSI code page, converted per line
    kUtf8 = 2,       // decoded per line
    kUtf16LE = 3,
    kUtf16BE = 4,
    kUtf32LE = 5,
    kUtf32BE = 6,
  };

  QxStringBuf() = default;
  ~QxStringBuf() override;

  // Holds `stream` (releasing any earlier one) and sets the encoding.
  // Encoding 0 asks for detection from the first bytes: a byte-order mark
  // names its encoding, an empty stream or one starting 01 00 00 00 reads
  // as bytes, anything else in the ANSI code page. The stream is left at
  // its start.
  void attach(QxStreamBuf* stream, std::int32_t encoding);
  std::int32_t encoding() const { return encoding_; }

  // The next line without its line end. A line end is one CR or LF with
  // one more CR or LF right behind it. At the start of the stream the
  // length of the encoding's byte-order mark is skipped, mark or not.
  virtual QxString readLine();
  // The next character; `second` receives the low unit of a surrogate
  // pair, else 0. UTF-32 values above 0x10FFFF and 0xFFFF read as '?'.
  char16_t readChar(char16_t& second);

private:
  std::uint32_t unitSize() const;
  QxStreamBuf& requireStream() const;

  QxStreamBufPtr stream_;
  std::int32_t encoding_ = kBytes;
};

// The codes of UTF-16 and UTF-32 in the machine's own byte order.
std::int32_t qxNativeUtf16Encoding();
std::int32_t qxNativeUtf32Encoding();
