// The extension dictionary of an object: making it, reviving an erased one,
// named xrecords kept in it and dropping it when it is empty.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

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
    QxDbObjectPtr erased = extensionDictionary_.openObject(QxDb::kForWrite, true);
    if (auto* dictionary = dynamic_cast<QxDbDictionary*>(erased.get())) {
      dictionary->erase(false);
      removeAllEntries(dictionary);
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

void QxDbObjectImpl::composeRoundTripData(QxDbObject*, int, int) {}

void QxDbObjectImpl::decomposeRoundTripData(QxDbObject*, int format, int version)
{
  constexpr int kLastPlainVersion = 16; // AC1009
  if (version <= kLastPlainVersion)
    return;
  QxDbObjectPtr opened = extensionDictionary_.isErased() ? QxDbObjectPtr() : extensionDictionary_.openObject(QxDb::kForWrite);
  if (opened)
    opened->impl()->decomposeRoundTripData(opened.get(), format, version);
}

void QxDbObject::decomposeRoundTripDataOnce(int format, int version)
{
  QxDbStub* stub = requireOpenForRead()->stub();
  if (stub) {
    if (stub->hasFlag(kQxStubDecomposed))
      return;
    stub->setFlag(kQxStubDecomposed);
  }
  impl_->decomposeRoundTripData(this, format, version);
}
