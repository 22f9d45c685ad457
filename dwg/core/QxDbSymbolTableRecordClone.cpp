// Records cloned into a symbol table: the duplicate-name rules of the
// clone run (keep, replace, mangle, unmangle) and the names of records
// bound from or attached as an external reference.
#include "dwg/core/QxDbSymbolTableRecord.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbMangledName.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"

namespace {

// Bounds the renaming loops: a table cannot hold this many namesakes.
constexpr int kMaxNameCounter = 1 << 20;

enum class AddOutcome { kPlaced, kRetry };

QxString recordName(QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
  const auto* record = dynamic_cast<const QxDbSymbolTableRecord*>(object.get());
  return record ? record->recordImpl()->name() : QxString();
}

void warnHost(QxDbDatabase* db, QxResult code, QxDbObjectId source)
{
  if (QxDbHostAppServices* host = db ? db->appServices() : nullptr)
    host->warnAboutObject(nullptr, code, source);
}

// The audit name an unnamed clone takes.
QxString generatedName(const QxDbSymbolTableRecord* record, QxDbObjectId source, QxDbIdMapping& idMap)
{
  QxDbObjectPtr sourceObject = source.openObject(QxDb::kForRead, true);
  if (idMap.cloneContext() == QxDb::kCloneXrefAttach && sourceObject)
    return qxDbAuditGeneratedName(sourceObject.get()) + u"_XREF";
  if (!record->objectId().isNull())
    return qxDbAuditGeneratedName(record);
  return sourceObject ? qxDbAuditGeneratedName(sourceObject.get()) : qxDbAuditGeneratedName(record);
}

// Adds the clone to the table under the duplicate rule of the run. kRetry
// when the name is taken and the rule asks the caller for another name.
AddOutcome addClonedRecord(QxDbIdPair& pair, QxDbSymbolTable* table, QxDbIdMapping& idMap,
                           QxDbSymbolTableRecord* record)
{
  const QxDb::DuplicateRecordCloning duplicates = idMap.duplicateRecordCloning();
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      table->add(record);
      return AddOutcome::kPlaced;
    } catch (const QxError& error) {
      switch (error.code()) {
      case eDuplicateRecordName: {
        QxDbObjectId existing;
        qxErrorObjectId(error, existing);
        if (duplicates == QxDb::kDuplicateXrefMangle || duplicates == QxDb::kDuplicateMangle)
          return AddOutcome::kRetry;
        pair.value = existing;
        if (duplicates == QxDb::kDuplicateReplace) {
          // The existing id takes the cloned data; the table lists it
          // already.
          idMap.assign(pair);
          record->setOwnerId(table->objectId());
          record->swapIdWith(existing, false, false);
          return AddOutcome::kPlaced;
        }
        pair.cloned = false;
        idMap.assign(pair);
        if (QxDbDatabase* destination = idMap.destinationDatabase())
          record->setOwnerId(destination->objectId());
        return AddOutcome::kPlaced;
      }
      case eNotThatKindOfClass:
        warnHost(table->database(), eNotThatKindOfClass, pair.key);
        pair.value = QxDbObjectId();
        idMap.assign(pair);
        return AddOutcome::kPlaced;
      case eEmptyRecordName: {
        warnHost(table->database(), eEmptyRecordName, pair.key);
        const QxDbObjectId unnamed = table->getAt(QxString());
        if (!unnamed.isNull()) {
          pair.value = unnamed;
          idMap.assign(pair);
          return AddOutcome::kPlaced;
        }
        if (attempt > 0)
          throw;
        record->setOwnerId(QxDbObjectId());
        record->recordImpl()->setNameRaw(generatedName(record, pair.key, idMap));
        continue;
      }
      default:
        throw;
      }
    }
  }
  return AddOutcome::kPlaced;
}

// Tries `makeName(n)` for n = 0, 1, ... until the clone is placed.
template <class MakeName>
void addWithCounter(QxDbIdPair& pair, QxDbSymbolTable* table, QxDbIdMapping& idMap, QxDbSymbolTableRecord* record,
                    MakeName makeName)
{
  for (int n = 0; n < kMaxNameCounter; ++n) {
    record->recordImpl()->setNameRaw(makeName(n));
    if (addClonedRecord(pair, table, idMap, record) == AddOutcome::kPlaced)
      return;
  }
  throw QxError(eOutOfRange);
}

} // namespace

void QxDbSymbolTableRecord::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  auto* table = dynamic_cast<QxDbSymbolTable*>(owner);
  if (!table) {
    QxDbObject::appendToOwner(pair, owner, idMap);
    return;
  }
  if (!isWriteEnabled())
    upgradeOpen();
  QxDbSymbolTableRecordImpl* impl = recordImpl();
  const QxString name = impl->name();
  const QxDbObjectId xrefBlock = idMap.xrefBlockId();

  if (!xrefBlock.isNull()) {
    const QxString blockName = recordName(xrefBlock);
    switch (idMap.cloneContext()) {
    case QxDb::kCloneXrefBind:
      addWithCounter(pair, table, idMap, this, [&](int n) { return qxDbMangledName(blockName, n, name); });
      return;
    case QxDb::kCloneXrefAttach:
      impl->setXrefBlockIdRaw(xrefBlock);
      impl->setFlags(static_cast<std::uint8_t>(impl->getFlags() | kQxSymDependent));
      impl->setNameRaw(blockName + u"|" + name);
      impl->addClonedAndMarkResolved(pair, table, idMap, this);
      return;
    default:
      addClonedRecord(pair, table, idMap, this);
      return;
    }
  }

  switch (idMap.duplicateRecordCloning()) {
  case QxDb::kDuplicateMangle:
    addWithCounter(pair, table, idMap, this, [&](int n) { return qxDbMangledName(QxString(), n, name); });
    return;
  case QxDb::kDuplicateUnmangle:
    impl->decorateName(idMap.cloneContext(), 5, name, 0, QxString());
    addClonedRecord(pair, table, idMap, this);
    return;
  case QxDb::kDuplicateXrefMangle:
    // Without an xref block there is no prefix: numbered names as mangling.
    addWithCounter(pair, table, idMap, this, [&](int n) { return qxDbMangledName(QxString(), n, name); });
    return;
  default:
    addClonedRecord(pair, table, idMap, this);
    return;
  }
}

void QxDbSymbolTableRecordImpl::addClonedAndMarkResolved(QxDbIdPair& pair, QxDbSymbolTable* table,
                                                         QxDbIdMapping& idMap, QxDbSymbolTableRecord* record)
{
  addClonedRecord(pair, table, idMap, record);
  QxDbIdPair mapped(pair.key, QxDbObjectId());
  if (!idMap.lookup(mapped) || mapped.value.isNull())
    mapped.value = pair.value;
  if (mapped.value.isNull())
    return;
  QxDbObjectPtr object;
  if (mapped.value != record->objectId())
    object = mapped.value.openObject(QxDb::kForWrite, true);
  auto* target = object ? dynamic_cast<QxDbSymbolTableRecord*>(object.get()) : record;
  if (!target)
    return;
  QxDbSymbolTableRecordImpl* impl = target->recordImpl();
  if (impl->getFlags() & kQxSymDependent)
    impl->setFlags(static_cast<std::uint8_t>(impl->getFlags() | kQxSymResolved));
}
