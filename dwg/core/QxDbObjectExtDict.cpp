// The extension dictionary of an object: making it, reviving an erased one,
// repairing its owner, named xrecords kept in it, dropping it when it is
// empty, and handing the round-trip steps on to it.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

// Message numbers of the owner repair.
constexpr int kInvalidMessage = 549;
constexpr int kSetToMessage = 556;
constexpr int kOwnerIdMessage = 589;

// Takes every live entry out of `dictionary` (open for write).
void removeAllEntries(QxDbDictionary* dictionary)
{
  const QxDbDictionaryImpl* entries = dictionary->dictImpl();
  while (dictionary->numEntries() != 0)
    dictionary->remove(entries->item(entries->slotAt(0)).name);
}

} // namespace

void QxDbObjectImpl::createExtensionDictionary(QxDbObject* object)
{
  if (!stub())
    throw QxError(eNoDatabase);
  const bool graphicsModified = hasFlag(kQxObjGraphicsModified);
  if (!extensionDictionary_.isNull()) {
    if (!extensionDictionary_.isErased())
      return;
    // An erased dictionary comes back emptied rather than a new one.
    QxDbObjectPtr erased = extensionDictionary_.openObject(QxDb::kForWrite, true);
    if (erased) {
      auto* dictionary = dynamic_cast<QxDbDictionary*>(erased.get());
      if (!dictionary)
        throw QxError_NotThatKindOfClass(erased->classDescriptor(), QxDbDictionary::desc());
      dictionary->erase(false);
      removeAllEntries(dictionary);
      dictionary->setTreatElementsAsHard(true);
      return;
    }
  }
  object->requireOpenForWrite();
  QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
  dictionary->setTreatElementsAsHard(true);
  const QxDbObjectId id = database()->addObject(dictionary.get(), objectId());
  dictionary->addPersistentReactor(objectId());
  extensionDictionary_ = id;
  setFlag(kQxObjGraphicsModified, graphicsModified);
}

QxDbObjectPtr QxDbObjectImpl::openExtensionDictionaryRepaired(QxDbAuditInfo* auditInfo)
{
  if (extensionDictionary_.isNull())
    return QxDbObjectPtr();
  QxDbObjectPtr opened = extensionDictionary_.openObject(QxDb::kForWrite);
  if (!dynamic_cast<QxDbDictionary*>(opened.get()))
    return QxDbObjectPtr();
  const QxDbObjectId self = objectId();
  const QxDbObjectId owner = opened->ownerId();
  if (owner == self)
    return opened;
  QxDbHostAppServices* host = database() ? database()->appServices() : nullptr;
  if (auditInfo) {
    auditInfo->errorsFound(1);
    auditInfo->errorsFixed(1);
    auditInfo->printError(opened.get(), qxDbAuditMessage(host, kOwnerIdMessage, qxDbIdHandleText(owner).c_str()),
                          qxDbAuditMessage(host, kInvalidMessage),
                          qxDbAuditMessage(host, kSetToMessage, qxDbIdHandleText(self).c_str()));
  } else if (host) {
    host->warnAboutObject(nullptr, eInvalidOwnerObject, extensionDictionary_);
  }
  opened->setOwnerId(self);
  return opened;
}

void QxDbObject::createExtensionDictionary() { requireOpenForRead()->createExtensionDictionary(this); }

QxDbXrecordPtr QxDbObject::xrecordByName(const QxString& name, int mergeStyle)
{
  requireOpenForRead();
  createExtensionDictionary();
  QxDbObjectPtr opened = extensionDictionary().openObject(QxDb::kForWrite);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
  if (!dictionary)
    throw QxError(eNotThatKindOfClass);
  QxDbObjectPtr existing = dictionary->getAt(name, QxDb::kForWrite);
  if (existing) {
    auto* xrecord = dynamic_cast<QxDbXrecord*>(existing.get());
    if (!xrecord)
      throw QxError(eNotThatKindOfClass);
    xrecord->setMergeStyle(mergeStyle);
    return QxDbXrecordPtr(xrecord);
  }
  if (!QxDbXrecord::desc())
    throw qxDbClassNotLoadedError("QxDbXrecord");
  QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
  dictionary->setAt(name, xrecord.get());
  return xrecord;
}

bool QxDbObject::releaseExtensionDictionary()
{
  requireOpenForRead();
  const QxDbObjectId dictionaryId = extensionDictionary();
  if (dictionaryId.isNull())
    return true;
  QxDbObjectPtr opened = dictionaryId.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
  if (!dictionary)
    return false;
  if (dictionary->numEntries() != 0)
    return false;
  // The reference goes with the dictionary, so no file names an erased
  // object.
  requireOpenForWrite();
  if (!dictionary->isWriteEnabled())
    dictionary->upgradeOpen();
  dictionary->erase(true);
  impl_->setExtensionDictionaryId(QxDbObjectId());
  return true;
}

void QxDbObjectImpl::composeRoundTripData(QxDbObject*, int format, int version)
{
  // An object reached twice in one save (directly and as an entry of a
  // dictionary) is composed once.
  if (QxDbStub* own = stub()) {
    if (own->hasFlag(kQxStubComposeMark))
      return;
    own->setFlag(kQxStubComposeMark);
  }
  if (extensionDictionary_.isNull())
    return;
  QxDbObjectPtr opened = extensionDictionary_.openObject(QxDb::kForWrite);
  if (dynamic_cast<QxDbDictionary*>(opened.get()))
    opened->impl()->composeRoundTripData(opened.get(), format, version);
}

void QxDbObjectImpl::decomposeRoundTripData(QxDbObject*, int format, int version)
{
  constexpr int kLastPlainVersion = 16; // AC1009
  if (version <= kLastPlainVersion || extensionDictionary_.isNull())
    return;
  QxDbObjectPtr opened = extensionDictionary_.isErased() ? QxDbObjectPtr() : extensionDictionary_.openObject(QxDb::kForWrite);
  if (!dynamic_cast<QxDbDictionary*>(opened.get())) {
    // Nothing a later save could write: the object forgets the id.
    extensionDictionary_ = QxDbObjectId();
    return;
  }
  opened->impl()->decomposeRoundTripData(opened.get(), format, version);
}

void QxDbObject::decomposeRoundTripDataOnce(int format, int version, QxAuditInfo*)
{
  if (!qxDbStubMarkDecomposed(requireOpenForRead()->stub()))
    return;
  impl_->decomposeRoundTripData(this, format, version);
}
