// The layer table: only layer records, layer "0" present and first.
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 50;
constexpr unsigned kRecordClass = 51;

constexpr int kLayerZeroMissing = 508;
constexpr int kLayerZeroIndex = 509;
constexpr int kNotIndex = 538;
constexpr int kSetToIndex = 555;
constexpr int kInvalid = 549;
constexpr int kCreated = 567;

class LayerTableImpl : public QxDbSymbolTableImpl {
public:
  LayerTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"LAYER"); }
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbLayerTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbLayerTableRecord, kQxAttach); }

} // namespace

QxRxClass* QxDbLayerTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbLayerTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbLayerTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbLayerTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbLayerTable"), kRecordClass, newRecord,
                                 QxString(u"AcDbLayerTableRecord"), QxString(u"LAYER"));
}

void QxDbLayerTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbLayerTable::QxDbLayerTable() : QxDbSymbolTable(new LayerTableImpl) {}

QxDbLayerTable::~QxDbLayerTable() = default;

void QxDbLayerTable::generateUsageData()
{
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> ids;
  auto setInUse = [](const QxDbObjectId& id, bool inUse) {
    QxSmartPtr<QxDbLayerTableRecord> layer = qxDbOpenOrThrow<QxDbLayerTableRecord>(id);
    QxDbLayerTableRecordImpl::of(layer.get())->inUse = inUse;
  };
  for (QxDbSymbolTableIteratorPtr it = newIterator(); !it->done(); it->step()) {
    ids.append(it->getRecordId());
    setInUse(it->getRecordId(), true);
  }
  if (QxDbDatabase* db = database())
    db->purgeIds(ids);
  for (const QxDbObjectId& id : ids)
    setInUse(id, false);
}

void QxDbLayerTable::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTable::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  QxDbSymbolTableImpl* t = tableImpl();
  const QxString zero(u"0");
  int count = 0;
  std::uint32_t position = 0;
  if (!t->find(zero, false, position)) {
    ++count;
    auditInfo->printError(subject.get(), qxDbAuditMessage(host, kLayerZeroMissing), qxDbAuditMessage(host, kInvalid),
                          qxDbAuditMessage(host, kCreated));
    if (fix) {
      requireOpenForWrite();
      QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
      record->setName(zero);
      add(record.get());
    }
  }
  if (t->find(zero, false, position)) {
    const std::uint32_t item = t->sortedIndex.getAt(position);
    if (item >= t->items.length())
      throw QxError(eInvalidIndex);
    if (item != 0) {
      ++count;
      auditInfo->printError(subject.get(), qxDbAuditMessage(host, kLayerZeroIndex, static_cast<int>(item)),
                            qxDbAuditMessage(host, kNotIndex, 0), qxDbAuditMessage(host, kSetToIndex, 0));
      if (fix) {
        requireOpenForWrite();
        t->moveToFront(t->items.getAt(item));
      }
    }
  }
  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
