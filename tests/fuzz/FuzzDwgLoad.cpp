// Fuzz target: a whole DWG drawing read through the database, the loader
// chosen by the file's version string (R13 to R15, AC1018, AC1021, ...),
// then every object read. Odd-sized inputs are read with recovery.
// Damaged input must end in a QxError. A drawing that loads is saved as a
// release 12 file, which must read back.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int32_t kDwgFile = 0;
constexpr std::int32_t kRelease12 = 16;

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
  std::vector<std::uint8_t> bytes(data, data + size);
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
  QxDbAuditInfo audit;
  try {
    db->readFile(stream.get(), false, size % 2 ? &audit : nullptr, QxString(), false);
  } catch (const QxError&) {
    return 0;
  }
  QxSmartPtr<QxMemoryStream> saved = QxMemoryStream::create();
  try {
    db->writeFile(saved.get(), kDwgFile, kRelease12, false, 16);
  } catch (const QxError&) {
    return 0;
  }
  saved->rewind();
  QxSmartPtr<QxDbDatabase> back = QxDbDatabase::createObject();
  try {
    back->readFile(saved.get(), false, nullptr, QxString(), false);
  } catch (const QxError&) {
    std::abort();
  }
  return 0;
}
