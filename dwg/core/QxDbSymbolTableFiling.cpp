// DWG and DXF filing of symbol tables and of the fields every record
// shares: the table's id list, the TABLE ... ENDTAB section, and the
// record's name, flags and xref block.
#include "dwg/core/QxDbSymbolTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectDxfOut.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>

namespace {

// Capacity reserved ahead for an announced item count; a damaged count
// must not reserve memory the data cannot fill.
constexpr std::uint32_t kMaxReservedItems = 4096;

// Version numbers of the flag forms of records.
constexpr int kVersionShortFlags = 25; // AC1018 and older file the three flag bits
constexpr int kVersionR12 = 16;        // AC1009

// Built-in class numbers whose tables file their ids differently.
constexpr unsigned kLayerTableClass = 50;
constexpr unsigned kTextStyleTableClass = 52;
constexpr unsigned kLinetypeTableClass = 56;

bool isOfBuiltInClass(const QxDbObject* object, unsigned number)
{
  const QxRxClass* rxClass = qxDbBuiltInClass(number);
  return rxClass && object->classDescriptor()->isDerivedFrom(rxClass);
}

bool retainsXrefSettings(const QxDbFiler* filer)
{
  const QxDbDatabase* db = filer->database();
  return db && db->getVISRETAIN();
}

// Whether a record opened for writing a file is written: it belongs to
// the table's database and is not xref-dependent unless `keepDependent`.
bool isWrittenToFile(const QxDbSymbolTableRecord* record, const QxDbDatabase* database, bool keepDependent)
{
  return record->database() == database && (keepDependent || !record->isDependent());
}

// Which items of a table a filer receives as they are; the others go as
// null ids. Settled once per table.
enum class FiledItems {
  kAll,             // every item
  kOwnDatabase,     // the items of the table's database
  kWrittenRecords,  // the records isWrittenToFile keeps
};

FiledItems filedItems(const QxDbSymbolTable* table, const QxDbFiler* filer)
{
  if (retainsXrefSettings(filer)) {
    if (isOfBuiltInClass(table, kLayerTableClass) || isOfBuiltInClass(table, kTextStyleTableClass))
      return FiledItems::kAll;
    if (isOfBuiltInClass(table, kLinetypeTableClass))
      return FiledItems::kOwnDatabase;
  }
  return FiledItems::kWrittenRecords;
}

// The id a file filer receives for one item.
QxDbObjectId fileId(const QxDbSymbolTable* table, QxDbObjectId id, FiledItems filed)
{
  if (filed == FiledItems::kAll)
    return id;
  if (filed == FiledItems::kOwnDatabase)
    return id.database() == table->database() ? id : QxDbObjectId();
  QxDbSymbolTableRecordPtr record = qxDbOpenRecord(id, QxDb::kForRead);
  return record && isWrittenToFile(record.get(), table->database(), false) ? id : QxDbObjectId();
}

// Reads and drops the groups of the current object up to the next group 0.
void skipObject(QxDbDxfFiler* filer)
{
  filer->nextItem();
  while (!filer->atEndOfObject())
    filer->nextItem();
}

// Reports a table record that was not added: to the audit info of the
// filer's controller when a damaged file is recovered (one error found and
// fixed), else through the host services of the table's database.
void reportDroppedRecord(const QxDbFiler* filer, const QxDbDatabase* db, const QxDbSymbolTableRecord* record,
                         QxResult code)
{
  QxString message = qxResultMessage(code == eDuplicateRecordName ? 672 : 669);
  if (code == eDuplicateRecordName)
    message.format(QxString(message).c_str(), record->recordImpl()->name().c_str());
  const QxString ignored = qxResultMessage(698);
  if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
    audit->errorsFound(1);
    audit->errorsFixed(1);
    audit->printError(record, message, qxResultMessage(549), ignored);
    return;
  }
  QxDbHostAppServices* services = db ? db->appServices() : nullptr;
  if (!services)
    return;
  const QxString text = qxDbObjectDescription(record) + u": " + message + u" - " + ignored;
  services->warning(text);
}

} // namespace

QxSmartPtr<QxDbObject> QxDbFilerController::readDxfObject(QxDbDxfFiler* filer)
{
  skipObject(filer);
  return QxSmartPtr<QxDbObject>();
}

// ---- tables: DWG -------------------------------------------------------------

void QxDbSymbolTable::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbSymbolTableImpl* t = tableImpl();
  filer->writeInt32(static_cast<std::int32_t>(t->items.length()));
  const bool file = filer->filerType() == kQxFileFiler;
  const FiledItems filed = file ? filedItems(this, filer) : FiledItems::kAll;
  for (std::uint32_t i = 0; i < t->items.length(); ++i)
    filer->writeSoftOwnershipId(fileId(this, t->items.getAt(i), filed));
}

QxResult QxDbSymbolTable::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    return eDwgObjectImproperlyRead;
  QxDbSymbolTableImpl* t = tableImpl();
  t->clearItems();
  t->sorted = true;
  const std::uint32_t reserved = std::min(static_cast<std::uint32_t>(count), kMaxReservedItems);
  t->items.reserve(reserved);
  t->sortedIndex.reserve(reserved);
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftOwnershipId();
    if (id.isNull()) {
      t->items.append(id);
      continue;
    }
    t->sorted = t->insertItem(id, t->sortedIndex.length()) == 0;
  }
  if (filer->filerType() == kQxFileFiler) {
    while (!t->items.isEmpty() && t->items.last().isNull())
      t->items.removeLast();
  }
  return eOk;
}

// ---- tables: DXF ---------------------------------------------------------------

void QxDbSymbolTable::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  const QxDbSymbolTableImpl* t = tableImpl();
  filer->writeString(2, t->dxfTableName());
  filer->writeHandle(5, handle());
  const auto reactors = persistentReactors();
  if (!reactors.isEmpty()) {
    filer->writeString(102, QxString(u"{ACAD_REACTORS"));
    for (const QxDbObjectId& reactor : reactors)
      filer->writeObjectId(330, reactor);
    filer->writeString(102, QxString(u"}"));
  }
  const QxDbObjectId extension = extensionDictionary();
  if (!extension.isNull()) {
    filer->writeString(102, QxString(u"{ACAD_XDICTIONARY"));
    filer->writeObjectId(360, extension);
    filer->writeString(102, QxString(u"}"));
  }
  filer->writeObjectId(330, ownerId());
  filer->writeSubclassMarker(QxString(u"AcDbSymbolTable"));

  std::uint32_t count = t->items.length();
  if (filer->filerType() == kQxFileFiler) {
    const bool keepDependent = retainsXrefSettings(filer);
    count = 0;
    for (QxDbSymbolTableIteratorPtr it = newIterator(true, true); !it->done(); it->step(true, true)) {
      QxDbSymbolTableRecordPtr record = it->getRecord(QxDb::kForRead);
      if (record && isWrittenToFile(record.get(), database(), keepDependent))
        ++count;
    }
  }
  filer->writeInt16(70, static_cast<std::int16_t>(count));
}

void QxDbSymbolTable::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  filer->writeString(2, tableImpl()->dxfTableName());
  filer->writeInt16(70, static_cast<std::int16_t>(tableImpl()->items.length()));
}

QxResult QxDbSymbolTable::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (filer->atSubclassData(QxString(u"AcDbSymbolTable"))) {
    while (!filer->atSubclassDataEnd())
      filer->nextItem();
  }
  return eOk;
}

QxResult QxDbSymbolTable::dxfInFields_R12(QxDbDxfFiler* filer)
{
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    filer->nextItem();
  return eOk;
}

void QxDbSymbolTable::dxfOut(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  qxDbDxfOutObjectBody(this, filer);
  if (filer->filerType() != kQxFileFiler)
    return;
  const bool keepDependent = retainsXrefSettings(filer);
  for (QxDbSymbolTableIteratorPtr it = newIterator(true, true); !it->done(); it->step(true, true)) {
    QxDbSymbolTableRecordPtr record = it->getRecord(QxDb::kForRead);
    if (record && isWrittenToFile(record.get(), database(), keepDependent))
      qxDbDxfOutObjectBody(record.get(), filer);
  }
  filer->writeName(0, QxString(u"ENDTAB"));
}

QxResult QxDbSymbolTable::dxfIn(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const bool skipDependent = filer->filerType() == kQxFileFiler && !retainsXrefSettings(filer);
  const bool r12 = filer->dwgVersion() <= kVersionR12;
  QxDbFilerController* controller = filer->controller();
  for (;;) {
    if (filer->nextItem() != 0)
      throw QxError(eBadDxfSequence);
    if (filer->readString() == u"ENDTAB")
      return eOk;
    filer->pushBackItem();
    QxDbObjectPtr object;
    if (controller)
      object = controller->readDxfObject(filer);
    else
      skipObject(filer);
    if (!object)
      continue;
    auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
    if (!record)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbSymbolTableRecord::desc());
    if (skipDependent && (record->recordImpl()->getFlags() & kQxSymDependent))
      continue;
    try {
      add(record);
    } catch (const QxError& error) {
      QxDbObjectId holder;
      if (error.code() == eDuplicateRecordName && r12 && qxErrorObjectId(error, holder)) {
        // Older files may list a name twice: the later record's data and
        // place win (a record made before the table was read, such as an
        // application named by extended data, takes the file's place).
        QxDbObjectPtr existing = holder.openObjectOrThrow(QxDb::kForWrite);
        existing->copyContentsFrom(record);
        tableImpl()->moveToEnd(holder);
        continue;
      }
      if (error.code() != eDuplicateRecordName && error.code() != eEmptyRecordName)
        throw;
      reportDroppedRecord(filer, database(), record, error.code());
    }
  }
}

// ---- records -----------------------------------------------------------------

void QxDbSymbolTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbSymbolTableRecordImpl* r = recordImpl();
  const std::uint8_t flags = r->getFlags();
  const bool dependent = (flags & kQxSymDependent) != 0;
  filer->writeString(r->filedName());
  if (filer->filerType() != kQxFileFiler) {
    filer->writeUInt8(flags);
  } else if (saveVersion(filer) > kVersionShortFlags) {
    filer->writeInt16(dependent ? 256 : 0);
  } else {
    filer->writeBool(true);
    filer->writeInt16(static_cast<std::int16_t>((flags >> 5) & 1));
    filer->writeBool(dependent);
  }
  filer->writeHardPointerId(dependent ? r->xrefBlockId() : QxDbObjectId());
}

QxResult QxDbSymbolTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbSymbolTableRecordImpl* r = recordImpl();
  r->setNameRaw(filer->readString());
  std::uint8_t flags = r->getFlags();
  auto setBit = [&flags](std::uint8_t bit, bool on) {
    flags = on ? static_cast<std::uint8_t>(flags | bit) : static_cast<std::uint8_t>(flags & ~bit);
  };
  if (filer->filerType() != kQxFileFiler) {
    flags = filer->readUInt8();
  } else if (saveVersion(filer) > kVersionShortFlags) {
    setBit(kQxSymDependent, (filer->readInt16() & 0x100) != 0);
  } else {
    setBit(kQxSymReferenced, filer->readBool());
    setBit(kQxSymResolved, (filer->readInt16() & 1) != 0);
    setBit(kQxSymDependent, filer->readBool());
  }
  r->setFlags(flags);
  r->setXrefBlockIdRaw(filer->readHardPointerId());
  return eOk;
}

QxResult QxDbSymbolTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (filer->atSubclassData(QxString(u"AcDbSymbolTableRecord"))) {
    while (!filer->atSubclassDataEnd())
      filer->nextItem();
  }
  return eOk;
}

void QxDbSymbolTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(u"AcDbSymbolTableRecord"));
  filer->writeSubclassMarker(dxfSubclassName());
  const QxDbSymbolTableRecordImpl* r = recordImpl();
  const QxString name = r->dxfName();
  if (name.isEmpty() && !mayBeUnnamedInDxf())
    throw QxError(eInvalidSymbolTableName);
  filer->writeString(2, name);
  if (writesDxfFlags())
    filer->writeInt16(70, static_cast<std::int16_t>(r->getFlags() & ~kQxSymReferenced));
}

void QxDbSymbolTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  const QxDbSymbolTableRecordImpl* r = recordImpl();
  filer->writeString(2, r->dxfName());
  filer->writeInt16(70, static_cast<std::int16_t>(r->getFlags() & ~kQxSymReferenced));
}

void qxDbReadRecordNameAndFlags(QxDbSymbolTableRecord* record, QxDbDxfFiler* filer, bool toObjectEnd)
{
  QxDbSymbolTableRecordImpl* r = record->recordImpl();
  for (;;) {
    const bool end = toObjectEnd ? filer->atEndOfObject() || filer->atExtendedData() : filer->atSubclassDataEnd();
    if (end)
      return;
    switch (filer->nextItem()) {
    case 2:
      r->setNameRaw(filer->readString());
      break;
    case 70:
      r->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
      break;
    default:
      break;
    }
  }
}
