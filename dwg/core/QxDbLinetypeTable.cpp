// The linetype table.
#include "dwg/core/QxDbLinetypeTableImpl.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 56;
constexpr unsigned kRecordClass = 57;

class LinetypeTableImpl : public QxDbSymbolTableImpl {
public:
  bool isValidRecordClass(const QxRxClass* recordClass) const override
  {
    const QxRxClass* records = qxDbBuiltInClass(kRecordClass);
    return recordClass && records && recordClass->isDerivedFrom(records);
  }
  QxString dxfTableName() const override { return QxString(u"LTYPE"); }
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbLinetypeTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbLinetypeTableRecord, kQxAttach); }

} // namespace

QxRxClass* QxDbLinetypeTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbLinetypeTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbLinetypeTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbLinetypeTable::rxInit()
{
  if (qxDbBuiltInClass(kTableClass) || qxDbBuiltInClass(kRecordClass))
    throw QxError(eExtendedError);
  QxDbDwgClassMap* map = qxDbBuiltInClassTable();
  qxDbRegisterBuiltInClass(map, kTableClass, QxDbSymbolTable::desc(), newTable, QxString(u"AcDbLinetypeTable"),
                           QxString(u"TABLE"), 19, 0, 0, 387);
  try {
    qxDbRegisterBuiltInClass(map, kRecordClass, QxDbSymbolTableRecord::desc(), newRecord,
                             QxString(u"AcDbLinetypeTableRecord"), QxString(u"LTYPE"), 19, 0, 0, 387);
  } catch (...) {
    qxDbUnregisterBuiltInClass(map, kTableClass);
    throw;
  }
}

void QxDbLinetypeTable::rxUninit()
{
  if (!qxDbBuiltInClass(kTableClass) || !qxDbBuiltInClass(kRecordClass))
    throw QxError(eNotInitializedYet);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kRecordClass);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kTableClass);
}

QxDbLinetypeTable::QxDbLinetypeTable() : QxDbSymbolTable(new LinetypeTableImpl) {}

QxDbLinetypeTable::~QxDbLinetypeTable() = default;
