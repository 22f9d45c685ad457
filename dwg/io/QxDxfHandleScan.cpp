#include "dwg/io/QxDxfHandleScan.h"

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/io/QxDxfReadSupport.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxError.h"

std::vector<std::uint64_t> qxDxfScanObjectHandles(QxDbCommonDxfFilerImpl* f)
{
  std::vector<std::uint64_t> handles;
  const QxDxfRead::Mark start(f);
  try {
    // Within an object's first subclass data, no handle yet; a section's
    // name and the header's variables ($HANDSEED among them) come before
    // any object.
    bool searching = false;
    for (;;) {
      const int code = f->nextItem();
      if (code == 0) {
        const QxString name = f->readString();
        if (QxDxfRead::is(name, u"EOF"))
          break;
        searching = !QxDxfRead::is(name, u"SECTION");
        continue;
      }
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
  start.rewind();
  return handles;
}
