// Fuzz target: a whole DWG drawing read through the database, the loader
// chosen by the file's version string (R13 to R15, AC1018, AC1021, ...),
// then every object read. Odd-sized inputs are read with recovery.
// Damaged input must end in a QxError. A drawing that loads is saved as a
// release 12 file, which must read back.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"
#include "tests/fuzz/VoFuzzKit.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int32_t kDwgFile = 0;
constexpr std::int32_t kRelease12 = 16;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  voFuzzStartKit();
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
