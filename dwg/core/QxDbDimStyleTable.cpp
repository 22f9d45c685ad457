// Dimension style records and their table: classes, the variable set and
// the record audit.
#include "dwg/core/QxDbDimStyleTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimVarAudit.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"


namespace {

constexpr unsigned kTableClass = 68;
constexpr unsigned kRecordClass = 69;

constexpr int kNamed = 578;      // "%ls"
constexpr int kNotPositive = 539; // "Not >0"
constexpr int kSetToReal = 554;  // "Set to %g"

class DimStyleTableImpl : public QxDbSymbolTableImpl {
public:
  DimStyleTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"DIMSTYLE"); }
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbDimStyleTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbDimStyleTableRecord, kQxAttach); }

} // namespace

// ---- table ------------------------------------------------------------------

QxRxClass* QxDbDimStyleTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbDimStyleTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbDimStyleTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbDimStyleTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbDimStyleTable"), kRecordClass, newRecord,
                                 QxString(u"AcDbDimStyleTableRecord"), QxString(u"DIMSTYLE"));
}

void QxDbDimStyleTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbDimStyleTable::QxDbDimStyleTable() : QxDbSymbolTable(new DimStyleTableImpl) {}

QxDbDimStyleTable::~QxDbDimStyleTable() = default;

// ---- record -----------------------------------------------------------------

QxRxClass* QxDbDimStyleTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbDimStyleTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbDimStyleTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbDimStyleTableRecordPtr QxDbDimStyleTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbDimStyleTableRecord>(kRecordClass, "QxDbDimStyleTableRecord");
}

QxDbDimStyleTableRecord::QxDbDimStyleTableRecord() : QxDbSymbolTableRecord(new QxDbDimStyleTableRecordImpl) {}

QxDbDimStyleTableRecord::~QxDbDimStyleTableRecord() = default;

QxDbDimStyleTableRecordImpl* QxDbDimStyleTableRecord::dimStyleImpl() const
{
  return static_cast<QxDbDimStyleTableRecordImpl*>(recordImpl());
}

QxString QxDbDimStyleTableRecord::dxfSubclassName() const { return QxString(u"AcDbDimStyleTableRecord"); }

const QxDbDimVars& QxDbDimStyleTableRecord::dimVars() const
{
  requireOpenForRead();
  return dimStyleImpl()->vars;
}

void QxDbDimStyleTableRecord::setDimVars(const QxDbDimVars& vars)
{
  requireOpenForWrite();
  dimStyleImpl()->vars = vars;
}

void QxDbDimStyleTableRecord::setDimVarByDxfCode(int dxfCode, const QxResBuf* value)
{
  requireOpenForWrite();
  QxDbDimVars copy = dimStyleImpl()->vars;
  copy.setByDxfCode(dxfCode, value, database());
  dimStyleImpl()->vars = copy;
}

void QxDbDimStyleTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  QxDbDimVars& vars = dimStyleImpl()->vars;
  qxDbAuditDimVars(vars, auditInfo, database(), subject ? subject.get() : this);
  if (vars.m_DIMLFAC != 0.0)
    return;
  QxDbHostAppServices* host = qxDbAuditHost(this);
  auditInfo->errorsFound(1);
  auditInfo->printError(subject ? subject.get() : this, qxDbSymTabAuditText(host, kNamed, u"Dimlfac"),
                        qxDbSymTabAuditText(host, kNotPositive), qxDbSymTabAuditText(host, kSetToReal, 1.0));
  if (auditInfo->fixErrors()) {
    auditInfo->errorsFixed(1);
    vars.m_DIMLFAC = 1.0;
  }
}

QxDbObjectId qxDbFirstDimStyleId(QxDbDatabase* database)
{
  if (!database)
    return QxDbObjectId();
  QxDbObjectPtr object = database->getDimStyleTableId().openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return QxDbObjectId();
  QxDbSymbolTableIteratorPtr it = table->newIterator(true, true);
  return it->done() ? QxDbObjectId() : it->getRecordId();
}
