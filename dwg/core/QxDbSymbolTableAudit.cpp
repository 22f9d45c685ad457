// Audits of symbol tables and of the names of their records: entries
// listed twice or refused, records without a valid name, and live records
// sharing a name.
#include "dwg/core/QxDbSymbolTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstdarg>
#include <vector>

namespace {

// Message numbers of the audit texts.
constexpr int kAuditGenerated = 535;
constexpr int kInvalid = 549;
constexpr int kRemoved = 568;
constexpr int kNameEmpty = 669;
constexpr int kNameCharacters = 670;
constexpr int kDuplicateName = 672;
constexpr int kEntryObject = 738;
constexpr int kMultipleEntries = 740;

} // namespace

QxString qxDbSymTabAuditText(QxDbHostAppServices* host, int code, ...)
{
  va_list args;
  va_start(args, code);
  va_list copy;
  va_copy(copy, args);
  QxString text = host ? host->composeMessageV(code, &args) : QxString();
  if (text.isEmpty())
    text = qxResultMessageV(code, copy);
  va_end(copy);
  va_end(args);
  return text;
}

QxString qxDbAuditGeneratedName(const QxDbObject* object)
{
  if (QxDbHostAppServices* host = qxDbAuditHost(object))
    return host->auditGeneratedName(object);
  return qxResultMessage(kAuditGenerated) + u"_" + qxDbHandleText(object->handle());
}

void QxDbSymbolTableImpl::removeItem(std::uint32_t index)
{
  for (std::uint32_t position = 0; position < sortedIndex.length(); ++position) {
    if (sortedIndex.getAt(position) == index) {
      sortedIndex.removeAt(position);
      break;
    }
  }
  items.at(index) = QxDbObjectId();
}

void qxDbAuditRecordName(QxDbSymbolTableRecord* record, QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecordImpl* r = record->recordImpl();
  const QxString name = r->name();
  int message = 0;
  int refused = -1;
  if (name.isEmpty()) {
    message = kNameEmpty;
  } else {
    refused = QxDbSymbolTableRecordImpl::validateName(name, false);
    if (refused < 0)
      return;
    message = kNameCharacters;
  }
  QxString repaired = qxDbAuditGeneratedName(record);
  const int bar = name.find(u'|');
  if (refused > bar && bar >= 0 && repaired.find(u'|') < 0)
    repaired = name.left(bar + 1) + repaired;
  QxDbHostAppServices* host = qxDbAuditHost(record);
  const QxDbObjectPtr subject = qxDbAuditSubject(record);
  auditInfo->printError(subject ? subject.get() : record, qxDbSymTabAuditText(host, message),
                        qxDbSymTabAuditText(host, kInvalid), repaired);
  auditInfo->errorsFound(1);
  if (!auditInfo->fixErrors())
    return;
  auditInfo->errorsFixed(1);
  record->upgradeOpen();
  r->setNameRaw(repaired);
  r->invalidateOwnerOrder();
}

void QxDbSymbolTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbObject::audit(auditInfo);
  if (recordImpl()->name().isEmpty())
    qxDbAuditRecordName(this, auditInfo);
}

void QxDbSymbolTable::audit(QxDbAuditInfo* auditInfo)
{
  QxDbObject::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  QxDbSymbolTableImpl* t = tableImpl();
  const QxString invalid = qxDbSymTabAuditText(host, kInvalid);
  const QxString removed = qxDbSymTabAuditText(host, kRemoved);
  const int countedBefore = auditInfo->errorsCounted();
  int count = 0;

  // Entries: each id once, each of a class the table takes.
  std::vector<QxDbStub*> marked;
  for (std::uint32_t index = 0; index < t->items.length(); ++index) {
    const QxDbObjectId id = t->items.getAt(index);
    if (id.isErased())
      continue;
    QxDbStub* stub = id.stub();
    if (stub->hasFlag(kQxStubAuditMark)) {
      ++count;
      auditInfo->printError(subject.get(), qxDbSymTabAuditText(host, kMultipleEntries, qxDbIdHandleText(id).c_str()),
                            invalid, removed);
      if (fix)
        t->removeItem(index);
      continue;
    }
    stub->setFlag(kQxStubAuditMark);
    marked.push_back(stub);
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    if (!object || !t->isValidRecordClass(object->classDescriptor())) {
      ++count;
      const QxString what = object ? qxDbObjectDescription(object.get()) : qxDbIdHandleText(id);
      auditInfo->printError(subject.get(), qxDbSymTabAuditText(host, kEntryObject, what.c_str()), invalid, removed);
      if (fix)
        t->removeItem(index);
    }
    if (auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get())) {
      record->recordImpl()->auditXrefDependence(record, auditInfo);
      qxDbAuditRecordName(record, auditInfo);
    }
  }
  if (fix && (count > 0 || auditInfo->errorsCounted() > countedBefore))
    t->sorted = false;
  for (QxDbStub* stub : marked)
    stub->clearFlag(kQxStubAuditMark);

  // Live records sharing a name: the earlier item keeps it. Erased
  // namesakes are allowed beside a live record.
  if (t->needsUniqueName(nullptr)) {
    t->sort();
    QxString lastName;
    QxDbObjectId lastId;
    std::uint32_t lastItem = 0;
    bool haveLast = false;
    std::vector<std::uint32_t> renamed;
    for (std::uint32_t position = 0; position < t->sortedIndex.length(); ++position) {
      const std::uint32_t item = t->sortedIndex.getAt(position);
      const QxDbObjectId id = t->items.getAt(item);
      if (id.isErased() || (haveLast && id == lastId))
        continue;
      QxDbObjectPtr object = id.openObject(QxDb::kForRead);
      auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
      if (!record || !t->needsUniqueName(record))
        continue;
      const QxString name = record->recordImpl()->name();
      if (name.isEmpty() || name[0] == u'*' || !haveLast || name.compareNoCase(lastName) != 0) {
        lastName = name;
        lastId = id;
        lastItem = item;
        haveLast = true;
        continue;
      }
      renamed.push_back(item > lastItem ? item : lastItem);
      if (item < lastItem) {
        lastItem = item;
        lastId = id;
      }
    }
    for (std::uint32_t item : renamed) {
      QxDbObjectPtr object = t->items.getAt(item).openObject(QxDb::kForRead);
      auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
      if (!record)
        continue;
      ++count;
      const QxString name = record->recordImpl()->name();
      const QxString newName = qxDbAuditGeneratedName(record);
      auditInfo->printError(record, qxDbSymTabAuditText(host, kDuplicateName, name.c_str()), invalid, newName);
      if (fix) {
        record->upgradeOpen();
        record->recordImpl()->setNameRaw(newName);
        t->sorted = false;
      }
    }
  }

  auditInfo->errorsFound(count);
  if (fix)
    auditInfo->errorsFixed(count);
}
