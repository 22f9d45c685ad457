#include "dwg/io/QxDwgIoClasses.h"

#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "dwg/io/QxDsFileController.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR12Recover.h"
#include "dwg/io/QxDwgR18FileLoader.h"
#include "dwg/io/QxDwgR24FileLoader.h"
#include "dwg/io/QxDwgRecover.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxDwgR21FileLoader.h"
#include "dwg/io/QxDwgR21FileSection.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxError.h"

#include <optional>

namespace {

struct ClassRow {
  void (*init)();
  void (*uninit)();
};

const ClassRow kClasses[] = {
#define QX_DWGIO_CLASS(ClassName) {&ClassName::rxInit, &ClassName::rxUninit},
#include "dwg/io/QxDwgIoClasses.def"
#undef QX_DWGIO_CLASS
};

constexpr int kClassCount = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));

// Removes rows [0, count) last first; the first failure is thrown at the
// end unless `quiet`.
void removeRows(int count, bool quiet)
{
  std::optional<QxError> first;
  for (int i = count - 1; i >= 0; --i) {
    try {
      kClasses[i].uninit();
    } catch (const QxError& error) {
      if (!first)
        first = error;
    }
  }
  if (first && !quiet)
    throw *first;
}

} // namespace

void qxDwgIoRegisterClasses()
{
  int done = 0;
  try {
    for (; done < kClassCount; ++done)
      kClasses[done].init();
  } catch (...) {
    removeRows(done, true);
    throw;
  }
}

void qxDwgIoRemoveClasses()
{
  removeRows(kClassCount, false);
}
