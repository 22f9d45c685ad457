#include "dwg/io/QxDxfHandleScan.h"

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxError.h"

std::vector<std::uint64_t> qxDxfScanObjectHandles(QxDbCommonDxfFilerImpl* f)
{
  std::vector<std::uint64_t> handles;
  const std::uint64_t at = f->tell();
  const std::uint64_t line = f->lineNumber();
  try {
    bool searching = false; // within an object's first subclass data, no handle yet
    bool sectionName = false;
    for (;;) {
      const int code = f->nextItem();
      if (code == 0) {
        const QxString name = f->readString();
        if (name.compareNoCase(u"EOF") == 0)
          break;
        sectionName = name.compareNoCase(u"SECTION") == 0;
        searching = !sectionName;
        continue;
      }
      if (sectionName && code == 2 && f->readString() == u"HEADER") {
        // Its variables ($HANDSEED among them) are no object handles.
        while (f->nextItem() != 0 || f->readString().compareNoCase(u"ENDSEC") != 0) {
        }
        sectionName = false;
        continue;
      }
      sectionName = false;
      if (code == 100 || code == 101 || code == 1001) {
        searching = false;
      } else if (searching && (code == 5 || code == 105)) {
        searching = false;
        const QxDbHandle handle = f->readHandle();
        if (!handle.isNull())
          handles.push_back(handle.value());
      }
    }
  } catch (const QxError&) {
    // The read proper reports what is wrong with the file.
  }
  f->seek(static_cast<std::int64_t>(at), kQxSeekFromStart);
  f->setLineNumber(line);
  return handles;
}
