// The abstract view table and the view table.
#include "dwg/core/QxDbAbstractViewTable.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

QxRxClass* g_abstractViewTableClass = nullptr;

constexpr unsigned kViewTableClass = 60;
constexpr unsigned kViewRecordClass = 61;

QxRxObjectPtr noObject() { return QxRxObjectPtr(); }
QxRxObjectPtr newViewTable() { return QxRxObjectPtr(new QxDbViewTable, kQxAttach); }

class ViewTableImpl : public QxDbSymbolTableImpl {
public:
  ViewTableImpl() : QxDbSymbolTableImpl(kViewRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"VIEW"); }
};

} // namespace

// ---- abstract view table -------------------------------------------------------

QxRxClass* QxDbAbstractViewTable::desc() { return g_abstractViewTableClass; }

QxRxClass* QxDbAbstractViewTable::classDescriptor() const { return g_abstractViewTableClass; }

QxRxObject* QxDbAbstractViewTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_abstractViewTableClass))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbAbstractViewTable::rxInit()
{
  if (g_abstractViewTableClass || qxDbBuiltInClass(kViewTableClass))
    throw QxError(eExtendedError);
  g_abstractViewTableClass = qxNewRxClass(QxString(u"AcDbAbstractViewTable"), QxDbSymbolTable::desc(), noObject, 19,
                                          0, 0, nullptr, nullptr, nullptr, 384);
  try {
    qxDbRegisterTableClass(kViewTableClass, newViewTable, QxString(u"AcDbViewTable"));
  } catch (...) {
    qxRemoveClassBody(g_abstractViewTableClass);
    throw;
  }
}

void QxDbAbstractViewTable::rxUninit()
{
  if (!g_abstractViewTableClass || !qxDbBuiltInClass(kViewTableClass))
    throw QxError(eNotInitializedYet);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kViewTableClass);
  qxRemoveClassBody(g_abstractViewTableClass);
}

QxDbAbstractViewTable::QxDbAbstractViewTable(QxDbSymbolTableImpl* impl) : QxDbSymbolTable(impl) {}

QxDbAbstractViewTable::~QxDbAbstractViewTable() = default;

// ---- view table ------------------------------------------------------------------

QxRxClass* QxDbViewTable::desc() { return qxDbBuiltInClass(kViewTableClass); }

QxRxClass* QxDbViewTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbViewTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbAbstractViewTable::queryProtocol(asked);
}

QxDbViewTable::QxDbViewTable() : QxDbAbstractViewTable(new ViewTableImpl) {}

QxDbViewTable::~QxDbViewTable() = default;
