// Block table records on close, erase, identity hand-over and wblock
// clone, and the file dependency entry of an external reference's path.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseHelpers.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxFileDependencyManager.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>

namespace {

bool isXrefOrOverlay(const QxDbBlockTableRecordImpl* b)
{
  return b->hasFlag(kQxBlockFromXref) || b->hasFlag(kQxBlockXrefOverlaid);
}

} // namespace

// ---- the file dependency entry --------------------------------------------------

void QxDbBlockTableRecordImpl::addPathDependency()
{
  qxAddFileDependency(database(), xrefFeature, xrefPath);
}

void QxDbBlockTableRecordImpl::removePathDependency(const QxString& path)
{
  qxRemoveFileDependency(database(), xrefFeature, path);
}

void QxDbBlockTableRecordImpl::registerXrefPath(const QxString& path, bool immediate)
{
  if (!immediate) {
    xrefPath = path;
    xrefPathRegistered = true;
    return;
  }
  if (path.isEmpty() && xrefPath.isEmpty())
    return;
  if (database()) {
    removePathDependency(xrefPath);
    xrefPath = path;
    addPathDependency();
    xrefPathRegistered = true;
  }
  xrefPath = path;
}

// ---- hooks ----------------------------------------------------------------------

void QxDbBlockTableRecord::doClose()
{
  QxDbSymbolTableRecord::doClose();
  QxDbBlockTableRecordImpl* b = blockImpl();
  // An erased block stays unregistered until it is unerased.
  if (!b->xrefPathRegistered && !b->xrefPath.isEmpty() && database() && !isErased()) {
    b->addPathDependency();
    b->xrefPathRegistered = true;
  }
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  const bool changed = b->QxDbObjectImpl::hasFlag(kQxObjModified | kQxObjGraphicsModified);
  // The markers are made only while their classes are registered: a close
  // never fails for them.
  if (changed && db && !db->readingFile && isWriteEnabled() && !objectId().isNull()) {
    if (b->blockBeginId.isNull() && QxDbBlockBegin::desc())
      openBlockBegin(QxDb::kForRead);
    if (b->blockEndId.isNull() && QxDbBlockEnd::desc())
      openBlockEnd(QxDb::kForRead);
  }
  if (changed && db && !db->readingFile && b->hasState(kQxBlockSortentsStale))
    b->syncSortentsTable(nullptr);
  b->setState(kQxBlockSortentsStale, false);
}

QxResult QxDbBlockTableRecord::doErase(bool erasing)
{
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (!b->QxDbObjectImpl::hasFlag(kQxObjModifiedByUndo)) {
    const QxResult base = QxDbSymbolTableRecord::doErase(erasing);
    if (base != eOk)
      return base;
  }
  if (!b->xrefPath.isEmpty()) {
    if (erasing) {
      b->removePathDependency(b->xrefPath);
      b->xrefPathRegistered = false;
    } else {
      b->addPathDependency();
      b->xrefPathRegistered = true;
    }
  }
  return eOk;
}

void QxDbBlockTableRecord::doTransferIdentityTo(QxDbObject* replacement)
{
  QxDbSymbolTableRecord::doTransferIdentityTo(replacement);
  QxDbBlockTableRecordImpl* b = blockImpl();
  b->removePathDependency(b->xrefPath);
  b->xrefPathRegistered = false;
  if (auto* other = dynamic_cast<QxDbBlockTableRecord*>(replacement))
    std::swap(b->blockReferences, other->blockImpl()->blockReferences);
}

// ---- wblock clone ---------------------------------------------------------------

QxDbObjectPtr QxDbBlockTableRecord::doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  const QxDbBlockTableRecordImpl* b = blockImpl();
  QxDbIdPair pair(objectId(), QxDbObjectId());
  if (idMap.lookup(pair) && (pair.cloned || !pair.value.isNull()))
    return QxDbObjectPtr();
  QxDbDatabase* destination = idMap.destinationDatabase();
  // Overlaid references met while binding all map to one anonymous block.
  if (!idMap.xrefBlockId().isNull() && b->hasFlag(kQxBlockXrefOverlaid) && destination) {
    idMap.assign(QxDbIdPair(objectId(), anonymousUBlockId(destination), true, true, isPrimary));
    return QxDbObjectPtr();
  }
  bool tableCloned = false;
  if (database()) {
    QxDbIdPair tablePair(database()->getBlockTableId(), QxDbObjectId());
    tableCloned = idMap.lookup(tablePair) && tablePair.cloned;
  }
  // An external reference already in the destination is taken as it is.
  if (isXrefOrOverlay(b) && !tableCloned && destination) {
    const QxDbObjectId existing = qxDbOpenBlockTable(destination, QxDb::kForRead)->getAt(b->fullName());
    if (!existing.isNull()) {
      idMap.assign(QxDbIdPair(objectId(), existing, false, true, isPrimary));
      return QxDbObjectPtr();
    }
  }
  QxDbObjectPtr object = QxDbSymbolTableRecord::doWblockClone(owner, idMap, isPrimary);
  if (!object)
    return object;
  auto* clone = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (!clone)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), desc());
  QxDbBlockTableRecordImpl* c = clone->blockImpl();
  if (isXrefOrOverlay(c) && !c->hasState(kQxBlockUnloaded) && c->hasFlag(kQxSymResolved)) {
    // The clone has no attached database.
    clone->requireOpenForWrite();
    c->setFlag(kQxSymResolved, false);
    c->setState(kQxBlockLongTransaction, false);
  }
  if (tableCloned)
    c->QxDbSymbolTableRecordImpl::setNameRaw(b->fullName());
  return object;
}
