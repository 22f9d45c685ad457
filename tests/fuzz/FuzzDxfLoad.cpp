// Fuzz target: a whole DXF drawing, ASCII or binary, read through the
// database and the DXF loader. Odd-sized inputs are read with an audit
// information (the recovering path). Damaged input must end in a QxError.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The run time stays up for the whole run, as in the converter.
void startKit()
{
  static QxSmartPtr<QxRxSystemServices> services =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  if (!qxInitializeRuntime(services.get()) ||
      !qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate) ||
      !qxLoadStaticModule(QxString(kQxDbIOModuleName), &qxDbIOModuleCreate))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  startKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // Files that begin with "AC" go to the DWG loaders (fuzz_dwg_load).
  if (size >= 2 && data[0] == 'A' && data[1] == 'C')
    return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
  QxDbAuditInfo audit;
  try {
    db->readFile(stream.get(), false, size % 2 ? &audit : nullptr, QxString(), false);
  } catch (const QxError&) {
  }
  return 0;
}
