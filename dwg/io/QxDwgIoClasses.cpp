#include "dwg/io/QxDwgIoClasses.h"

#include "dwg/io/QxClassRegistration.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDbDxfEntityReaders.h"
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

void addRow(int row) { kClasses[row].init(); }
void removeRow(int row) { kClasses[row].uninit(); }

} // namespace

void qxDwgIoRegisterClasses()
{
  qxAddAllOrNone(kClassCount, &addRow, &removeRow);
}

void qxDwgIoRemoveClasses()
{
  qxRemoveAllLastFirst(kClassCount, &removeRow);
}
