#include "dwg/io/QxDwgIoClasses.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDbDxfEntityReaders.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "dwg/io/QxDbEntityWithGrDataPEImpl.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyExt.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxDsFileController.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "dwg/io/QxDwgR12FileWriter.h"
#include "dwg/io/QxDwgR12Recover.h"
#include "dwg/io/QxDwgR18FileLoader.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxDwgR21FileLoader.h"
#include "dwg/io/QxDwgR21FileSection.h"
#include "dwg/io/QxDwgR24FileLoader.h"
#include "dwg/io/QxDwgRecover.h"
#include "dwg/io/QxProxyClasses.h"
#include "dwg/io/QxProxyWrapperClasses.h"
#include "dwg/io/QxStreamWithCrc.h"

#include "runtime/core/QxError.h"

#include <optional>
#include <vector>

namespace {

// In stop order.
enum Stage : unsigned {
  Detach = 1u << 0,
  DetachOthers = 1u << 1,
  Constructor = 1u << 2,
  Proxy = 1u << 3,
  R12Dxf = 1u << 4,
  FileLayer = 1u << 5,
};

constexpr Stage kStopOrder[] = {Detach, DetachOthers, Constructor, Proxy, R12Dxf, FileLayer};
constexpr unsigned kAllStages = Detach | DetachOthers | Constructor | Proxy | R12Dxf | FileLayer;
constexpr unsigned kProxyStages = Detach | DetachOthers | Constructor | Proxy;

struct Row {
  Stage stage;
  void (*start)();
  void (*stop)();
};

const Row kRows[] = {
#define QX_DBIO_CLASS(Stage, ClassName) {Stage, &ClassName::rxInit, &ClassName::rxUninit},
#define QX_DBIO_STEP(Stage, start, stop) {Stage, &start, &stop},
#include "dwg/io/QxDwgIoClasses.def"
#undef QX_DBIO_CLASS
#undef QX_DBIO_STEP
};

// The rows of `stages` in start order, and in stop order. Without the
// started DWG core only the file layer takes part.
std::vector<const Row*> startRows(unsigned stages)
{
  if (!qxDbBuiltInClassTable())
    stages &= FileLayer;
  std::vector<const Row*> rows;
  for (const Row& row : kRows)
    if (row.stage & stages)
      rows.push_back(&row);
  return rows;
}

std::vector<const Row*> stopRows(unsigned stages)
{
  if (!qxDbBuiltInClassTable())
    stages &= FileLayer;
  std::vector<const Row*> rows;
  for (Stage stage : kStopOrder)
    if (stage & stages)
      for (const Row& row : kRows)
        if (row.stage == stage)
          rows.push_back(&row);
  return rows;
}

void registerStages(unsigned stages)
{
  const std::vector<const Row*> rows = startRows(stages);
  std::size_t done = 0;
  try {
    for (; done < rows.size(); ++done)
      rows[done]->start();
  } catch (...) {
    // Undone last first; their own errors are dropped for the first one.
    while (done > 0) {
      try {
        rows[--done]->stop();
      } catch (const QxError&) {
      }
    }
    throw;
  }
}

void removeStages(unsigned stages)
{
  std::optional<QxError> first;
  for (const Row* row : stopRows(stages)) {
    try {
      row->stop();
    } catch (const QxError& error) {
      if (!first)
        first = error;
    }
  }
  if (first)
    throw *first;
}

} // namespace

void qxDbIoRegisterClasses() { registerStages(kAllStages); }
void qxDbIoRemoveClasses() { removeStages(kAllStages); }
void qxDwgIoRegisterClasses() { registerStages(FileLayer); }
void qxDwgIoRemoveClasses() { removeStages(FileLayer); }
void qxProxyRegisterClasses() { registerStages(kProxyStages); }
void qxProxyRemoveClasses() { removeStages(kProxyStages); }
