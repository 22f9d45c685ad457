// Copying and cloning of database objects: copyFrom, deep clone and wblock
// clone, and the placing of clones into their owners.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbMangledName.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectNotify.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

namespace {

// A new object of the class of `object`.
QxDbObjectPtr newObjectOfClass(const QxDbObject* object)
{
  QxRxObjectPtr made = object->classDescriptor()->create();
  auto* created = dynamic_cast<QxDbObject*>(made.get());
  if (!created)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbObject::desc());
  return QxDbObjectPtr(created);
}

// The name of the external-reference block whose records are bound.
QxString xrefBlockName(QxDbObjectId blockId)
{
  QxDbObjectPtr object = blockId.openObject(QxDb::kForRead, true);
  const auto* record = dynamic_cast<const QxDbSymbolTableRecord*>(object.get());
  return record ? record->getName() : QxString();
}

bool startsWithAnonymousPrefix(const QxString& name)
{
  return name.length() >= 2 && name[0] == u'*' && (name[1] == u'A' || name[1] == u'a');
}

// The name a clone takes in its destination dictionary, from the entry
// name of its source: bound names get the xref block's name in front.
QxString boundEntryName(const QxString& name, QxDbObjectId sourceOwner, const QxDbDictionary* destination,
                        QxDbIdMapping& idMap)
{
  if (idMap.xrefBlockId().isNull())
    return name;
  const QxString prefix = xrefBlockName(idMap.xrefBlockId());
  QxDbIdPair ownerPair(sourceOwner, QxDbObjectId());
  if (idMap.lookup(ownerPair) && ownerPair.cloned)
    return name;
  switch (static_cast<int>(idMap.duplicateRecordCloning())) {
  case QxDb::kDuplicateXrefMangle:
    for (int counter = 0;; ++counter) {
      QxString candidate = qxDbMangledName(prefix, counter, name);
      if (!destination->has(candidate))
        return candidate;
    }
  case 9:
    return name;
  default: {
    QxString result(prefix);
    result.append(QxString(u"|"));
    result.append(name);
    return result;
  }
  }
}

} // namespace

void qxDbCloneFileOut(const QxDbObject* object, QxDbDwgFiler* filer)
{
  object->requireOpenForRead();
  object->dwgOutFields(filer);
}

void qxDbCloneFileIn(QxDbObject* object, QxDbDwgFiler* filer)
{
  const QxResult result = object->dwgInFields(filer);
  if (result != eOk)
    throw QxError(result);
}

// ---- copying ---------------------------------------------------------------

void QxDbObject::copyContentsFrom(const QxRxObject* other) { copyFrom(other); }

void QxDbObject::copyFrom(const QxRxObject* source)
{
  if (!source)
    throw QxError(eNullObjectPointer);
  const auto* from = dynamic_cast<const QxDbObject*>(source);
  if (!from)
    throw QxError_NotThatKindOfClass(source->classDescriptor(), QxDbObject::desc());
  if (from->classDescriptor() != classDescriptor())
    throw QxError(eWrongObjectType);
  QxDbDatabase* database = impl_->database();
  if (QxDbDatabase* sourceDatabase = from->impl()->database()) {
    if (!database)
      impl_->setDatabase(database = sourceDatabase);
    else if (database != sourceDatabase)
      throw QxError(eWrongDatabase);
  }
  QxDbDwgCopyFilerForClone filer(database);
  qxDbCloneFileOut(from, &filer);
  filer.seek(0, kQxSeekFromStart);
  const QxArray<QxDbObjectId> kept = impl_->persistentReactors();
  try {
    qxDbCloneFileIn(this, &filer);
  } catch (...) {
    impl_->persistentReactors() = kept;
    throw;
  }
  impl_->persistentReactors() = kept;
  qxDbNotifyCopied(from, this);
}

// ---- cloning ---------------------------------------------------------------

void QxDbObject::setCloneOwner(bool isPrimary, QxDbObject* clone, QxDbObject* owner) const
{
  if (!isPrimary)
    return;
  if (owner) {
    owner->requireOpenForRead();
    if (owner->isDatabaseResident()) {
      clone->setOwnerId(owner->objectId());
      return;
    }
  }
  QxDbDatabase* database = clone->impl()->database();
  if (!database)
    throw QxError(eNoDatabase);
  database->requireOpenForRead();
  clone->setOwnerId(database->objectId());
}

QxDbObjectPtr QxDbObject::doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  requireOpenForRead();
  QxDbIdPair pair(objectId(), QxDbObjectId());
  if (idMap.lookup(pair) && (pair.cloned || !pair.value.isNull()))
    return QxDbObjectPtr();
  QxDbDatabase* destination = idMap.destinationDatabase();
  if (!destination)
    throw QxError(eNoDatabase);
  QxDbObjectPtr clone = newObjectOfClass(this);
  destination->addObject(clone.get());

  QxSmartPtr<QxDbDeepCloneFiler> filer = qxNewDeepCloneFiler(idMap);
  qxDbCloneFileOut(this, filer.get());
  filer->seek(0, kQxSeekFromStart);
  qxDbCloneFileIn(clone.get(), filer.get());
  setCloneOwner(isPrimary, clone.get(), owner);

  idMap.lookup(pair);
  pair.value = clone->objectId();
  pair.cloned = true;
  pair.primary = isPrimary;
  idMap.assign(pair);
  clone->impl()->setFlag(kQxObjNoUndo, true);
  filer->processReferences();
  return clone;
}

QxDbObjectPtr QxDbObject::doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  requireOpenForRead();
  QxDbDatabase* destination = idMap.destinationDatabase();
  if (owner) {
    owner->requireOpenForRead();
    if (owner->impl()->database() != destination) {
      QxError error(eInvalidOwnerObject);
      error.setPreviousError(QxError(eWrongDatabase));
      throw error;
    }
  }
  const int context = idMap.cloneContext();
  if (context == QxDb::kCloneXrefBind) {
    QxDbDatabase* source = impl_->database();
    const QxDbObjectId paperSpace = source ? source->getPaperSpaceId() : QxDbObjectId();
    if (!paperSpace.isNull() && ownerId() == paperSpace)
      return QxDbObjectPtr();
  }
  QxDbIdPair pair(objectId(), QxDbObjectId());
  if (idMap.lookup(pair) && (pair.cloned || !pair.value.isNull()))
    return QxDbObjectPtr();
  if (isPrimary) {
    QxDbIdPair ownerPair(ownerId(), QxDbObjectId());
    if (!ownerPair.key.isNull() && (!idMap.lookup(ownerPair) || ownerPair.value.isNull()) && owner) {
      owner->requireOpenForRead();
      ownerPair.value = owner->objectId();
      idMap.assign(ownerPair);
    }
  }
  if (!destination)
    throw QxError(eNoDatabase);

  QxSmartPtr<QxDbWblockCloneFiler> filer = qxNewWblockCloneFiler(idMap);
  qxDbCloneFileOut(this, filer.get());
  QxDbObjectPtr clone;
  if (context == QxDb::kCloneInsert) {
    clone = QxDbObjectPtr(const_cast<QxDbObject*>(this));
    if (!clone->isWriteEnabled())
      clone->upgradeOpen();
  } else {
    clone = newObjectOfClass(this);
  }
  if (clone->impl()->database() != destination || !clone->isDatabaseResident())
    destination->addObject(clone.get());
  filer->seek(0, kQxSeekFromStart);
  qxDbCloneFileIn(clone.get(), filer.get());
  if (isPrimary) {
    if (owner && owner->isDatabaseResident())
      clone->setOwnerId(owner->objectId());
    else
      clone->setOwnerId(destination->objectId());
  }
  clone->impl()->setFlag(kQxObjNoUndo, true);
  idMap.lookup(pair);
  pair.value = clone->objectId();
  pair.cloned = true;
  pair.primary = isPrimary;
  idMap.assign(pair);
  filer->processReferences();

  if (objectId().isErased()) {
    clone->erase(true);
    idMap.remove(pair.key);
    return QxDbObjectPtr();
  }
  return clone;
}

// ---- placing clones into owners ----------------------------------------------

void QxDbObject::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  if (dynamic_cast<QxDbDictionary*>(owner)) {
    addCloneToOwner(pair, owner, idMap);
    return;
  }
  if (!owner)
    throw QxError(eInvalidOwnerObject);
  setOwnerId(owner->objectId());
}

void QxDbObject::addCloneToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  auto* dictionary = dynamic_cast<QxDbDictionary*>(owner);
  if (!dictionary)
    throw QxError(eInvalidOwnerObject);
  requireOpenForRead();
  const QxDbObjectId previousOwner = ownerId();
  removePersistentReactor(previousOwner);
  if (dictionary->has(objectId()))
    return;

  QxString name(u"*A");
  bool named = false;
  QxDbObjectPtr source = pair.key.openObject(QxDb::kForRead, true);
  const QxDbObjectId sourceOwnerId = source ? source->ownerId() : QxDbObjectId();
  if (QxDbObjectPtr sourceOwner = sourceOwnerId.openObject(QxDb::kForRead, true)) {
    if (auto* sourceDictionary = dynamic_cast<QxDbDictionary*>(sourceOwner.get())) {
      const QxString entry = sourceDictionary->nameAt(pair.key);
      if (!entry.isEmpty() && !startsWithAnonymousPrefix(entry)) {
        name = boundEntryName(entry, sourceOwnerId, dictionary, idMap);
        named = true;
      }
    }
  }
  const QxDbObjectId existing = named ? dictionary->getIdAt(name) : QxDbObjectId();
  if (existing.isNull()) {
    dictionary->setAt(name, this);
    if (dictionary->impl()->hasFlag(kQxObjNoUndo))
      setOwnerId(previousOwner);
  } else if (idMap.cloneContext() == QxDb::kCloneBlock) {
    // The clone takes the existing entry's place: the ids are exchanged,
    // so the entry now names the clone.
    pair.value = existing;
    const QxDbObjectId cloneId = objectId();
    swapIdWith(existing, false, false);
    if (QxDbObjectPtr displaced = cloneId.openObject(QxDb::kForWrite, true))
      displaced->removePersistentReactor(dictionary->objectId());
    addPersistentReactor(dictionary->objectId());
  } else {
    pair.value = existing;
    QxDbDatabase* destination = idMap.destinationDatabase();
    if (!destination)
      throw QxError(eNoDatabase);
    destination->requireOpenForRead();
    setOwnerId(destination->objectId());
    pair.primary = false;
  }
  idMap.assign(pair);
}

QxString qxDbMangledName(const QxString& prefix, int counter, const QxString& name)
{
  QxString result;
  result.format(u"%ls$%d$%ls", prefix.c_str(), counter, name.c_str());
  return result;
}
