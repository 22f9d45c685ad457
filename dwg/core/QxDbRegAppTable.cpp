// The registered application table and its records.
#include "dwg/core/QxDbRegAppTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 66;
constexpr unsigned kRecordClass = 67;

// Message numbers of the audit texts.
constexpr int kAcadMissing = 513;
constexpr int kAcadIndex = 514;
constexpr int kNotValue = 538;
constexpr int kInvalid = 549;
constexpr int kSetTo = 555;
constexpr int kCreated = 567;

class RegAppTableImpl : public QxDbSymbolTableImpl {
public:
  RegAppTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"APPID"); }
};

class RegAppRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  // Filed in DWG and read by nothing else.
  std::uint8_t extraByte = 0;
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbRegAppTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbRegAppTableRecord, kQxAttach); }

} // namespace

// ---- table --------------------------------------------------------------------

QxRxClass* QxDbRegAppTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbRegAppTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbRegAppTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbRegAppTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbRegAppTable"), kRecordClass, newRecord, QxString(u"AcDbRegAppTableRecord"),
                                 QxString(u"APPID"));
}

void QxDbRegAppTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbRegAppTable::QxDbRegAppTable() : QxDbSymbolTable(new RegAppTableImpl) {}

QxDbRegAppTable::~QxDbRegAppTable() = default;

int QxDbRegAppTable::auditAcadRegApp(QxDbAuditInfo* auditInfo)
{
  const bool fix = !auditInfo || auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  auto report = [&](const QxString& value, const QxString& validation, const QxString& defaultText) {
    if (auditInfo)
      auditInfo->printError(subject ? subject.get() : this, value, validation, defaultText);
  };
  int count = 0;
  const QxString acad(u"ACAD");
  QxDbSymbolTableImpl* t = tableImpl();
  std::uint32_t position = 0;
  if (!t->find(acad, false, position)) {
    ++count;
    report(qxDbSymTabAuditText(host, kAcadMissing), qxDbSymTabAuditText(host, kInvalid), qxDbSymTabAuditText(host, kCreated));
    if (fix) {
      QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
      record->setName(acad);
      add(record.get());
    }
  }
  if (t->find(acad, false, position)) {
    const std::uint32_t item = t->sortedIndex.getAt(position);
    if (item != 0) {
      ++count;
      report(qxDbSymTabAuditText(host, kAcadIndex, int(item)), qxDbSymTabAuditText(host, kNotValue, 0), qxDbSymTabAuditText(host, kSetTo, 0));
      if (fix) {
        requireOpenForWrite();
        t->moveToFront(t->items.getAt(item));
      }
    }
  }
  if (auditInfo) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
  return count;
}

// ---- record -------------------------------------------------------------------

QxRxClass* QxDbRegAppTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbRegAppTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbRegAppTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbRegAppTableRecordPtr QxDbRegAppTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbRegAppTableRecord>(kRecordClass, "QxDbRegAppTableRecord");
}

QxDbRegAppTableRecord::QxDbRegAppTableRecord() : QxDbSymbolTableRecord(new RegAppRecordImpl) {}

QxDbRegAppTableRecord::~QxDbRegAppTableRecord() = default;

QxString QxDbRegAppTableRecord::dxfSubclassName() const { return QxString(u"AcDbRegAppTableRecord"); }

QxResult QxDbRegAppTableRecord::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  if (erasing && db && objectId() == db->getRegAppAcadId())
    return eCannotBeErasedByCaller;
  return QxDbSymbolTableRecord::doErase(erasing);
}

QxResult QxDbRegAppTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  static_cast<RegAppRecordImpl*>(recordImpl())->extraByte = filer->readUInt8();
  return eOk;
}

void QxDbRegAppTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  filer->writeUInt8(static_cast<const RegAppRecordImpl*>(recordImpl())->extraByte);
}

QxResult QxDbRegAppTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (filer->atSubclassData(QxString(u"AcDbRegAppTableRecord")))
    qxDbReadRecordNameAndFlags(this, filer, true);
  return eOk;
}

QxResult QxDbRegAppTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  qxDbReadRecordNameAndFlags(this, filer, true);
  return eOk;
}

// ---- database ------------------------------------------------------------------

bool QxDbDatabase::addRegAppIfMissing(const QxString& name)
{
  QxDbObjectPtr object = getRegAppTableId().openObject(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbRegAppTable*>(object.get());
  if (!table)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbRegAppTable::desc());
  if (table->has(name))
    return false;
  QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
  record->setName(name);
  table->add(record.get());
  return true;
}
