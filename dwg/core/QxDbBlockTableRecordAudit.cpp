// The audit of block table records: block begin and end, the attribute
// definition flag, the draw-order entry, the anonymous flag and anonymous
// names.
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr int kMsgInvalid = 549;
constexpr int kMsgSetFalse = 563;
constexpr int kMsgSetTrue = 564;
constexpr int kMsgCreated = 567;
constexpr int kMsgRemoved = 568;
constexpr int kMsgUnerased = 571;
constexpr int kMsgNotSortents = 666;
constexpr int kMsgRecordName = 668;
constexpr int kMsgNameCharacters = 670;

// The texts of one marker kind: missing, erased, wrongly owned.
struct MarkerTexts {
  int missing;
  int erased;
  int badOwner;
};

template <class Marker>
QxDbObjectId newMarker(QxDbBlockTableRecord* record)
{
  QxSmartPtr<Marker> created = Marker::createObject();
  return record->database()->addObject(created.get(), record->objectId());
}

// Checks the begin or end marker in `field`; answers the errors found.
template <class Marker>
int auditMarker(QxDbBlockTableRecord* record, QxDbObjectId& field, const MarkerTexts& texts, QxDbAuditInfo* info,
                QxDbHostAppServices* host)
{
  const bool fix = info->fixErrors();
  const QxString invalid = qxDbSymTabAuditText(host, kMsgInvalid);
  int count = 0;
  auto makeNew = [&] {
    if (!fix || !record->database())
      return;
    if (!record->isWriteEnabled())
      record->upgradeOpen();
    record->requireOpenForWrite();
    field = newMarker<Marker>(record);
  };
  QxDbObjectPtr marker = field.isNull() ? QxDbObjectPtr() : field.openObject(QxDb::kForRead, true);
  if (!marker || marker->classDescriptor() != Marker::desc()) {
    ++count;
    info->printError(record, qxDbSymTabAuditText(host, texts.missing), invalid, qxDbSymTabAuditText(host, kMsgCreated));
    makeNew();
    return count;
  }
  if (marker->isErased()) {
    ++count;
    info->printError(record, qxDbSymTabAuditText(host, texts.erased), invalid,
                     qxDbSymTabAuditText(host, kMsgUnerased));
    if (fix) {
      marker = nullptr;
      marker = field.openObject(QxDb::kForWrite, true);
      if (marker)
        marker->erase(false);
    }
  }
  const QxDbObjectId owner = marker ? marker->ownerId() : QxDbObjectId();
  if (!owner.isNull() && owner != record->objectId()) {
    ++count;
    const QxString handle = qxDbHandleText(owner.handle());
    info->printError(record, qxDbSymTabAuditText(host, texts.badOwner, handle.c_str()), invalid,
                     qxDbSymTabAuditText(host, kMsgCreated));
    marker = nullptr;
    makeNew();
  }
  return count;
}

bool startsWithNoCase(const QxString& text, const char16_t* head)
{
  const QxString h(head);
  return text.length() >= h.length() && text.left(h.length()).compareNoCase(h) == 0;
}

} // namespace

void QxDbBlockTableRecordImpl::auditName(QxDbBlockTableRecord* record, QxDbAuditInfo* info)
{
  const QxString& base = baseName_;
  if (base.length() < 2 || base[0] != u'*')
    return;
  QxString replacement;
  const char16_t second = base[1];
  if (second == u'M' || second == u'm') {
    if (base.compareNoCase(QxString(u"*Model_Space")) != 0)
      replacement = QxString(u"*N");
  } else if (second == u'P' || second == u'p') {
    if (base.compareNoCase(QxString(u"*Paper_Space")) != 0)
      replacement = QxString(u"*N");
  } else if (base.length() > 2 && base[2] != u'|') {
    replacement = base.left(2);
  }
  if (replacement.isEmpty())
    return;
  QxDbHostAppServices* host = qxDbAuditHost(record);
  info->errorsFound(1);
  info->printError(record, qxDbSymTabAuditText(host, kMsgNameCharacters), qxDbSymTabAuditText(host, kMsgInvalid),
                   replacement);
  if (!info->fixErrors())
    return;
  if (!record->isWriteEnabled())
    record->upgradeOpen();
  record->requireOpenForWrite();
  setNameRaw(replacement);
  info->errorsFixed(1);
}

void QxDbBlockTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  if (!auditInfo)
    return;
  QxDbBlockTableRecordImpl* b = blockImpl();
  b->auditName(this, auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxString invalid = qxDbSymTabAuditText(host, kMsgInvalid);
  int count = 0;
  if (database()) {
    count += auditMarker<QxDbBlockBegin>(this, b->blockBeginId, {660, 661, 662}, auditInfo, host);
    count += auditMarker<QxDbBlockEnd>(this, b->blockEndId, {663, 664, 665}, auditInfo, host);
  }

  // The entity list: repeated entries and entities a block may not hold.
  if (fix && !isWriteEnabled())
    upgradeOpen();
  b->QxEntityContainer::audit(auditInfo);

  // The attribute-definition flag follows the entities, silently.
  if (b->layoutId.isNull()) {
    bool found = false;
    for (QxDbObjectId id : b->entityArray()) {
      QxDbObjectPtr entity = id.openObject(QxDb::kForRead);
      if (entity && qxDbIsOfDwgClass(entity.get(), u"AcDbAttributeDefinition")) {
        found = true;
        break;
      }
    }
    if (found != b->hasFlag(kQxBlockHasAttributes) && fix) {
      if (!isWriteEnabled())
        upgradeOpen();
      b->setFlag(kQxBlockHasAttributes, found);
    }
  }

  // "ACAD_SORTENTS" must hold a draw-order table.
  if (!b->extensionDictionaryId().isNull()) {
    QxDbObjectPtr object = b->extensionDictionaryId().openObjectOrThrow(QxDb::kForRead);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
    if (!dictionary)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbDictionary::desc());
    QxDbObjectPtr entry = dictionary->getAt(QxString(u"ACAD_SORTENTS"));
    if (entry && !qxDbIsOfDwgClass(entry.get(), u"AcDbSortentsTable")) {
      ++count;
      const QxString handle = qxDbHandleText(entry->objectId().handle());
      auditInfo->printError(this, qxDbSymTabAuditText(host, kMsgNotSortents, handle.c_str()), invalid,
                            qxDbSymTabAuditText(host, kMsgRemoved));
      if (fix) {
        const QxDbObjectId entryId = entry->objectId();
        entry = nullptr;
        object = nullptr;
        QxDbObjectPtr writable = b->extensionDictionaryId().openObjectOrThrow(QxDb::kForWrite);
        static_cast<QxDbDictionary*>(writable.get())->removeId(entryId);
      }
    }
  }

  // The anonymous flag follows the name.
  const QxString full = b->fullName();
  const bool space = full.compareNoCase(QxString(u"*Model_Space")) == 0 || startsWithNoCase(full, u"*Paper_Space");
  const bool anonymous = !space && full.length() > 1 && full[0] == u'*';
  if (anonymous != b->hasFlag(kQxBlockAnonymous)) {
    ++count;
    auditInfo->printError(this, qxDbSymTabAuditText(host, kMsgRecordName, u"<Invalid Anonymous Flag>", full.c_str()),
                          invalid, qxDbSymTabAuditText(host, anonymous ? kMsgSetTrue : kMsgSetFalse));
    if (fix) {
      if (!isWriteEnabled())
        upgradeOpen();
      requireOpenForWrite();
      b->setFlag(kQxBlockAnonymous, anonymous);
    }
  }
  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
