// Audit of the data every object has: its extension dictionary and its
// persistent reactors.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxError.h"

namespace {

// Message numbers of the object audit.
constexpr int kInvalidMessage = 549;
constexpr int kSetToNullMessage = 565;
constexpr int kRemovedMessage = 568;
constexpr int kReactorIdMessage = 587;
constexpr int kExtensionDictionaryIdMessage = 588;

} // namespace

QxDbHostAppServices* qxDbAuditHost(const QxDbObject* object)
{
  QxDbDatabase* database = object ? object->database() : nullptr;
  return database ? database->appServices() : nullptr;
}

QxDbObjectPtr qxDbAuditSubject(const QxDbObject* object)
{
  if (!object || object->objectId().isNull())
    return QxDbObjectPtr();
  return object->objectId().openObject(QxDb::kForRead, true);
}

void QxDbObject::audit(QxDbAuditInfo* auditInfo)
{
  if (!auditInfo->fixErrors()) {
    requireOpenForRead();
    impl_->audit(this, auditInfo);
    return;
  }
  requireOpenForWrite(true, true);
  const int before = auditInfo->errorsCounted();
  impl_->audit(this, auditInfo);
  // An audit that finds nothing leaves the object as it was.
  if (auditInfo->errorsCounted() == before)
    impl_->setModified(false);
}

void QxDbObjectImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  int count = 0;

  const QxDbObjectId dictionaryId = extensionDictionaryId();
  if (!dictionaryId.isErased()) {
    const QxDbObjectPtr dictionary = dictionaryId.openObject(QxDb::kForRead);
    const QxDbDatabase* database = object->database();
    const bool valid = dictionary && dynamic_cast<QxDbDictionary*>(dictionary.get()) &&
                       !(database && dictionaryId == database->getNamedObjectsDictionaryId());
    if (!valid) {
      count = 1;
      const QxString shown = dictionary ? qxDbObjectDescription(dictionary.get()) : qxDbIdHandleText(dictionaryId);
      auditInfo->printError(subject.get(), qxDbAuditMessage(host, kExtensionDictionaryIdMessage, shown.c_str()),
                            qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kSetToNullMessage));
      if (fix)
        setExtensionDictionaryId(QxDbObjectId());
    }
  }

  QxArray<QxDbObjectId>& reactors = persistentReactors();
  for (std::uint32_t i = 0; i < reactors.length();) {
    const QxDbObjectId reactorId = reactors[i];
    if (reactorId.isNull() || reactorId.openObject(QxDb::kForRead, true)) {
      ++i;
      continue;
    }
    ++count;
    auditInfo->printError(subject.get(),
                          qxDbAuditMessage(host, kReactorIdMessage, qxDbIdHandleText(reactorId).c_str()),
                          qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kRemovedMessage));
    if (fix)
      reactors.removeAt(i);
    else
      ++i;
  }

  if (count != 0) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
  auditXData(object, auditInfo);
}

void QxDbObjectImpl::auditXData(QxDbObject*, QxDbAuditInfo*) {}
