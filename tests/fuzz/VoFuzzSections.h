// What the fuzz targets of the paged layers share: reading a section to
// its end the way a loader would, in bounded chunks.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Reads `section` from its start to its end; a damaged section stops at
// its QxError, so that the next section still gets its turn.
inline void voFuzzReadSection(QxStreamBuf* section, std::vector<std::uint8_t>& buffer)
{
  section->rewind();
  try {
    while (!section->isEof()) {
      const std::uint64_t left = section->length() - section->tell();
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, buffer.size()));
      section->getBytes(buffer.data(), n);
    }
  } catch (const QxError&) {
  }
}
