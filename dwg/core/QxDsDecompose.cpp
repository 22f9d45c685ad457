// The data store kept in dictionaries and xrecords, for saving in a file
// form that has no store section.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxDsSchema.h"
#include "runtime/core/QxError.h"

#include <ctime>
#include <string>

namespace {

constexpr int kDecomposedSchemas = 6;

} // namespace

namespace QxDs {

void decomposeStore(QxDbDatabase* database, std::int64_t secondsSince1970)
{
  if (!database)
    throw QxError(eNoDatabase);
  const std::int64_t now = secondsSince1970 < 0 ? static_cast<std::int64_t>(std::time(nullptr)) : secondsSince1970;

  QxDbDictionaryPtr root = qxDbOpenOrThrow<QxDbDictionary>(database->getNamedObjectsDictionaryId(), QxDb::kForWrite);
  QxDbDictionaryPtr decomposed = QxDbDictionary::createObject();
  root->setAt(QxString(u"AcDsDecomposeData"), decomposed.get());
  QxResBufPtr xdata = QxResBuf::newRb(1001);
  xdata->setString(QxString(u"ACAD"));
  QxResBufPtr version = QxResBuf::newRb(1070);
  version->setInt16(2);
  xdata->setNext(version.get());
  decomposed->setXData(xdata.get());

  QxDbDictionaryPtr records = QxDbDictionary::createObject();
  decomposed->setAt(QxString(u"AcDsRecords"), records.get());
  QxDbDictionaryPtr schemas = QxDbDictionary::createObject();
  decomposed->setAt(QxString(u"AcDsSchemas"), schemas.get());

  const std::int64_t stamp = now & 0xFFFFF8;
  std::vector<QxDbHandle> handles;
  std::vector<QxDbObjectId> ids;
  for (int k = 0; k < kDecomposedSchemas; ++k) {
    const std::string name = std::to_string(stamp + 0x7FFFF000010LL + 0x10LL * k);
    QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
    const QxDbObjectId id = schemas->setAt(QxString(name.c_str()), xrecord.get());
    ids.push_back(id);
    handles.push_back(id.handle());
  }

  buildDefaultSchemas(database, &handles);

  DataStorage* storage = qxDbDataStorage(database);
  for (int k = 0; k < kDecomposedSchemas; ++k) {
    QxDbXrecordPtr xrecord = qxDbOpenOrThrow<QxDbXrecord>(ids[static_cast<std::size_t>(k)], QxDb::kForWrite);
    Schema* schema = storage->schemaAt(k);
    if (!schema)
      throw QxError(eInvalidIndex);
    QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), database);
    schema->writeDecomposed(filer.get());
    filer->flush();
  }
}

} // namespace QxDs
