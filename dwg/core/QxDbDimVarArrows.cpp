#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDgMutexPool.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/text/QxString.h"

#include <optional>

QxDbObjectId QxDbEntitiesModule::createArrowheadBlock(const QxString&, QxDbDatabase*) { return QxDbObjectId(); }

QxDbObjectId qxDbArrowheadBlockId(const QxString& name, QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  if (name.isEmpty() || name == QxString(u"."))
    return QxDbObjectId();
  // While several threads load, the lookup holds the block table's lock.
  std::optional<QxDgScopedPoolLock> lock;
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  if (db->multiThreadedMode == 2 && qxMultiThreaded())
    lock.emplace(db->objectLocks, database->getBlockTableId().stub());
  QxDbObjectId id;
  {
    QxSmartPtr<QxDbBlockTable> table = qxDbOpenBlockTable(database, QxDb::kForRead);
    id = table->getAt(name);
    if (id.isNull() && name.c_str()[0] != u'_')
      id = table->getAt(QxString(u"_") + name);
  }
  if (id.isNull()) {
    if (QxSmartPtr<QxDbEntitiesModule> module = qxDbEntitiesModule())
      id = module->createArrowheadBlock(name, database);
  }
  return id;
}

QxString qxDbArrowheadName(QxDbObjectId blockId)
{
  if (blockId.isNull())
    return QxString();
  const auto block = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId);
  const QxString name = block->getName();
  return name.c_str()[0] == u'_' ? QxString(name.c_str() + 1) : name;
}

bool qxDbIsListedArrowheadName(const QxString& name)
{
  const char16_t* text = name.c_str();
  for (char16_t separator : {u'|', u'$'}) {
    const char16_t* last = nullptr;
    for (const char16_t* at = text; *at; ++at) {
      if (*at == separator)
        last = at;
    }
    if (last)
      text = last + 1;
  }
  if (*text == u'_')
    ++text;
  const QxString bare(text);
  for (const char16_t* listed : {u"None", u"Oblique", u"ArchTick", u"DotSmall", u"Integral", u"Small"}) {
    if (bare.compareNoCase(listed) == 0)
      return true;
  }
  return false;
}
