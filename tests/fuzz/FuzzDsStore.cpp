// Fuzz target: a data store (the "AcDb:AcDsPrototype_1b" section) read into
// a database, every record's data fetched, then the storage written as a
// new store and read back. Odd-sized inputs leave the records in the store
// (loading on demand). Damaged input must end in a QxError; what was read
// must write and read back without one.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/io/QxDsFileController.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"
#include "tests/fuzz/VoFuzzKit.h"

#include <cstdint>
#include <vector>

namespace {

void readStore(QxDbDatabase* db, QxStreamBuf* stream)
{
  QxSmartPtr<QxDs::FileController> reader = QxDs::FileController::createObject();
  reader->setDatabase(db);
  reader->setStream(stream);
  reader->read();
}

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
  db->dbImpl()->loadsOnDemand = size % 2 != 0;
  QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
  try {
    readStore(db.get(), stream.get());
    QxDs::DataStorage* storage = qxDbDataStorage(db.get());
    for (std::uint32_t slot : {0u, 1u})
      for (const auto& entry : storage->entries(slot))
        entry.second->data();
  } catch (const QxError&) {
    return 0;
  }
  // What was read writes, and the written store reads.
  QxSmartPtr<QxMemoryStream> written = QxMemoryStream::create();
  QxSmartPtr<QxDs::FileController> writer = QxDs::FileController::createObject();
  writer->setDatabase(db.get());
  writer->setStream(written.get());
  writer->write();
  written->rewind();
  QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
  readStore(copy.get(), written.get());
  return 0;
}
