// A named section of a 2007-format drawing ("AcDb:Header",
// "AcDb:AcDbObjects", ...): a paged stream with its name and hash code.
#pragma once

#include "dwg/io/QxDwgR21PagedStream.h"
#include "runtime/text/QxString.h"

class QxDwgR21FileSection : public QxDwgR21PagedStream {
public:
  QX_DECLARE_RX_MEMBERS(QxDwgR21FileSection);

  static QxSmartPtr<QxDwgR21FileSection> create();

  std::uint64_t hashCode = 0;
  // The sixth field of the section description, kept for writing back.
  std::uint64_t unknown = 0;
  QxString name;
};

using QxDwgR21FileSectionPtr = QxSmartPtr<QxDwgR21FileSection>;
