// Fuzz target: a whole DXF drawing, ASCII or binary, read through the
// database and the DXF loader. Odd-sized inputs are read with an audit
// information (the recovering path). Damaged input must end in a QxError.
// The preview alone is read from the same bytes first.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxThumbnailImage.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/text/QxString.h"
#include "tests/fuzz/VoFuzzKit.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  voFuzzStartKit();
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
  try {
    QxSmartPtr<QxDbDxfLoader> loader = QxDbDxfLoader::createObject();
    loader->setStream(stream.get());
    QxThumbnailImage preview;
    loader->readThumbnail(preview);
  } catch (const QxError&) {
  }
  stream->seek(0, SeekFromStart);
  QxDbAuditInfo audit;
  try {
    db->readFile(stream.get(), false, size % 2 ? &audit : nullptr, QxString(), false);
  } catch (const QxError&) {
  }
  return 0;
}
