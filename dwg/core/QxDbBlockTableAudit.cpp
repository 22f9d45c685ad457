// The block table's audit: its listed entries and its two space records.
#include "dwg/core/QxDbBlockTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableImpl.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kMsgInvalid = 549;
constexpr int kMsgCreated = 567;
constexpr int kMsgRemoved = 568;
constexpr int kMsgRepaired = 570;
constexpr int kMsgDuplicateEntry = 667;
constexpr int kMsgRecordName = 668;
constexpr int kMsgEntryObject = 738;
constexpr int kMsgRecordMissing = 751;

struct SpaceCheck {
  const char16_t* name;
  QxDbObjectId QxDbBlockTableImpl::*field;
  bool paper;
};

} // namespace

void QxDbBlockTable::audit(QxDbAuditInfo* auditInfo)
{
  if (auditInfo)
    QxDbSymbolTable::audit(auditInfo);
  const bool fix = !auditInfo || auditInfo->fixErrors();
  QxDbBlockTableImpl* t = QxDbBlockTableImpl::of(this);
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  const QxDbObject* reported = subject ? subject.get() : this;
  const QxString invalid = qxDbSymTabAuditText(host, kMsgInvalid);
  int count = 0;
  auto report = [&](const QxString& text, int action) {
    ++count;
    if (auditInfo)
      auditInfo->printError(reported, text, invalid, qxDbSymTabAuditText(host, action));
  };
  auto makeWritable = [this] {
    if (!isWriteEnabled())
      upgradeOpen();
  };

  for (std::uint32_t i = 0; i < t->items.length(); ++i) {
    const QxDbObjectId id = t->items[i];
    if (id.isNull())
      continue;
    QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
    auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    QxString text;
    if (record && (id == t->modelSpaceId || id == t->paperSpaceId))
      text = qxDbSymTabAuditText(host, kMsgDuplicateEntry, id == t->modelSpaceId ? u"*Model_Space" : u"*Paper_Space");
    else if (!record)
      text = qxDbSymTabAuditText(host, kMsgEntryObject,
                                 (object ? qxDbObjectDescription(object.get()) : qxDbHandleText(id.handle())).c_str());
    if (!text.isEmpty()) {
      report(text, kMsgRemoved);
      if (fix) {
        makeWritable();
        t->removeItem(i);
      }
      continue;
    }
    if (!fix)
      continue;
    object = nullptr;
    QxDbObjectPtr writable = id.openObject(QxDb::kForWrite, true);
    if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(writable.get())) {
      block->blockImpl()->renumber(static_cast<int>(i));
      block->blockImpl()->blockReferences.clear();
    }
  }

  QxDbDatabase* db = database();
  const int version = qxDbFileVersion(db);
  const SpaceCheck spaces[] = {
      {u"*Model_Space", &QxDbBlockTableImpl::modelSpaceId, false},
      {u"*Paper_Space", &QxDbBlockTableImpl::paperSpaceId, true},
  };
  for (const SpaceCheck& space : spaces) {
    QxDbObjectId& id = t->*space.field;
    QxDbObjectPtr object = id.isNull() ? QxDbObjectPtr() : id.openObject(fix ? QxDb::kForWrite : QxDb::kForRead, true);
    auto* record = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    if (record) {
      QxDbBlockTableRecordImpl* b = record->blockImpl();
      if (fix)
        b->blockReferences.clear();
      const bool named = space.paper ? qxDbIsPaperSpaceName(b->fullName(), version)
                                     : qxDbIsModelSpaceName(b->fullName(), version);
      if (!named) {
        report(qxDbSymTabAuditText(host, kMsgRecordName, space.name, b->fullName().c_str()), kMsgRepaired);
        if (fix)
          b->setNameRaw(QxString(space.name));
      }
      continue;
    }
    report(qxDbSymTabAuditText(host, kMsgRecordMissing, space.name), kMsgCreated);
    if (!fix || !db)
      continue;
    // The new record is owned by this table, like every space record.
    makeWritable();
    QxDbBlockTableRecordPtr created = QxDbBlockTableRecord::createObject();
    created->blockImpl()->setNameRaw(QxString(space.name));
    id = qxDbAdoptRecord(this, created.get());
    if (!space.paper)
      db->dbImpl()->idModelSpace = id;
  }
  if (auditInfo) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
