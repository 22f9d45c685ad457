#include "dwg/entities/QxEntityContainer.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/entities/QxDbObjectIdIterator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <unordered_map>
#include <vector>

namespace {

// Built-in class number of the sequence end.
constexpr unsigned kSequenceEndClass = 6;

QxDbObjectId ownerIdOf(const QxObjectContainer* container)
{
  const QxDbObjectImpl* owner = container->ownerImpl();
  return owner ? owner->objectId() : QxDbObjectId();
}

QxDbDatabase* ownerDatabaseOf(const QxObjectContainer* container)
{
  const QxDbObjectImpl* owner = container->ownerImpl();
  return owner ? owner->database() : nullptr;
}

// Whether the database lets an entity move from one owner to another:
// while undo is played back.
bool permitsOwnerChange(QxDbDatabase* database)
{
  const QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(database);
  return d && (d->undoFlags & kQxDbUndoPlayback) != 0;
}

// A warning of the host services of the owner's database, when it has any.
void warnHost(const QxObjectContainer* container, QxResult code, QxDbObjectId id)
{
  QxDbDatabase* database = ownerDatabaseOf(container);
  if (QxDbHostAppServices* host = database ? database->appServices() : nullptr)
    host->warnAboutObject(nullptr, code, id);
}

void makeWritable(QxDbObject* object)
{
  if (!object->isWriteEnabled())
    object->upgradeOpen();
}

} // namespace

// ---- QxObjectContainer --------------------------------------------------------------

QxObjectContainer::QxObjectContainer(std::int32_t pageSize)
    : QxLinkedArray<QxDbObjectId>(pageSize), objects_(pageSize)
{
}

QxObjectContainer::~QxObjectContainer()
{
  releaseHeldObjects();
  cachedIterator_ = nullptr;
}

void QxObjectContainer::releaseCachedIterator() { cachedIterator_ = nullptr; }

void QxObjectContainer::releaseHeldObjects()
{
  for (auto p = objects_.start(); !objects_.done(p); objects_.next(p)) {
    if (QxDbObject* object = objects_.at(p))
      object->releaseReference();
  }
  objects_.clear();
  idsMode_ = true;
}

void QxObjectContainer::clearEntries()
{
  releaseCachedIterator();
  chainFirst_.setNull();
  chainLast_.setNull();
  releaseHeldObjects();
  clear();
}

void QxObjectContainer::removeId(QxDbObjectId id)
{
  releaseCachedIterator();
  removeFirst(id);
}

void QxObjectContainer::removeEntryAt(Position position)
{
  releaseCachedIterator();
  removeAt(position);
}

QxDbObjectId QxObjectContainer::prepareObject(QxDbObject* object)
{
  const QxDbObjectId ownerId = ownerIdOf(this);
  if (ownerId.isNull()) {
    if (!object->objectId().isNull())
      throw QxError(eOwnerNotInDatabase);
    return QxDbObjectId();
  }
  QxDbDatabase* database = ownerDatabaseOf(this);
  const QxDbObjectId id = object->objectId();
  if (id.isNull())
    return database->addObject(object, ownerId);
  const QxDbObjectId current = object->ownerId();
  if (current == ownerId)
    return id;
  if (!current.isNull() && !permitsOwnerChange(database))
    throw QxError(eAlreadyInDb);
  makeWritable(object);
  object->setOwnerId(ownerId);
  return id;
}

void QxObjectContainer::storePrepared(QxDbObject* object, QxDbObjectId prepared, const Position* before,
                                      const QxLinkedArray<QxDbObject*>::Position* heldBefore)
{
  releaseCachedIterator();
  if (!prepared.isNull() || !ownerIdOf(this).isNull()) {
    if (before)
      insertAt(*before, prepared);
    else
      append(prepared);
    return;
  }
  object->addReference();
  if (heldBefore)
    objects_.insertAt(*heldBefore, object);
  else
    objects_.append(object);
  idsMode_ = false;
}

QxDbObjectId QxObjectContainer::appendObject(QxDbObject* object)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  if (ownerIdOf(this).isNull() && idsMode_ && !isEmpty())
    throw QxError(eNotInDatabase);
  const QxDbObjectId prepared = prepareObject(object);
  storePrepared(object, prepared, nullptr, nullptr);
  return prepared;
}

void QxObjectContainer::addToDatabase()
{
  QxDbDatabase* database = ownerDatabaseOf(this);
  const QxDbObjectId ownerId = ownerIdOf(this);
  if (idsMode_) {
    if (isEmpty())
      return;
    const QxDbObjectId first = (*this)[0];
    if (!first.isNull() && first.database() != database)
      throw QxError(eIllegalReplacement);
    return;
  }
  releaseCachedIterator();
  clear();
  QxLinkedArray<QxDbObject*> held(objects_);
  objects_.clear();
  // The held references move to `held`; each is given up once its object
  // has its id.
  try {
    for (auto p = held.start(); !held.done(p); held.next(p)) {
      QxDbObject* object = held.at(p);
      QxDbObjectId id = object->objectId();
      if (id.isNull()) {
        id = database->addObject(object, ownerId);
      } else {
        makeWritable(object);
        object->setOwnerId(ownerId);
      }
      append(id);
      held.at(p) = nullptr;
      object->releaseReference();
    }
  } catch (...) {
    for (auto p = held.start(); !held.done(p); held.next(p)) {
      if (QxDbObject* object = held.at(p))
        object->releaseReference();
    }
    idsMode_ = true;
    throw;
  }
  idsMode_ = true;
}

// ---- QxEntityContainer --------------------------------------------------------------

QxEntityContainer::QxEntityContainer(std::int32_t pageSize) : QxObjectContainer(pageSize) {}

QxEntityContainer::~QxEntityContainer() = default;

QxDbObjectId QxEntityContainer::prepareEntity(QxDbEntity* entity)
{
  if (!entity)
    throw QxError(eNullObjectPointer);
  if (!isValidSubentityClass(entity->classDescriptor()))
    throw QxError(eIllegalEntityType);
  return prepareObject(entity);
}

void QxEntityContainer::checkLooseAppend(const QxDbEntity* entity) const
{
  (void)entity;
  if (ownerIdOf(this).isNull() && idsMode_ && !isEmpty())
    throw QxError(eNotInDatabase);
}

QxDbObjectId QxEntityContainer::appendEntity(QxDbEntity* entity)
{
  resolvePendingChain();
  checkLooseAppend(entity);
  const QxDbObjectId prepared = prepareEntity(entity);
  storePrepared(entity, prepared, nullptr, nullptr);
  return prepared;
}

QxDbObjectId QxEntityContainer::insertEntityAfter(const QxDbEntity* reference, QxDbEntity* entity)
{
  resolvePendingChain();
  checkLooseAppend(entity);
  const bool ownerInDatabase = !ownerIdOf(this).isNull();
  Position before;
  QxLinkedArray<QxDbObject*>::Position heldBefore;
  if (!reference) {
    before = start();
    heldBefore = objects_.start();
  } else if (!ownerInDatabase) {
    if (!reference->objectId().isNull())
      throw QxError(eOwnerNotInDatabase);
    heldBefore = objects_.find(const_cast<QxDbEntity*>(reference));
    objects_.next(heldBefore);
    if (objects_.done(heldBefore))
      heldBefore = QxLinkedArray<QxDbObject*>::Position();
  } else {
    const QxDbObjectId referenceId = reference->objectId();
    if (referenceId.isNull())
      throw QxError(eNotInDatabase);
    before = find(referenceId);
    next(before);
    if (done(before))
      before = Position();
  }
  const QxDbObjectId prepared = prepareEntity(entity);
  storePrepared(entity, prepared, &before, &heldBefore);
  return prepared;
}

std::int32_t QxEntityContainer::indexOf(QxDbObjectId id)
{
  resolvePendingChain();
  std::int32_t index = 0;
  for (Position p = start(); !done(p); next(p)) {
    const QxDbObjectId entry = at(p);
    if (entry.isErased())
      continue;
    if (entry == id)
      return index;
    ++index;
  }
  return -1;
}

void QxEntityContainer::insertAtIndex(std::int32_t index, QxDbObjectId id)
{
  resolvePendingChain();
  if (!idsMode_)
    throw QxError(eNotInDatabase);
  releaseCachedIterator();
  std::int32_t live = 0;
  for (Position p = start(); !done(p); next(p)) {
    if (live >= index) {
      if (at(p) == id)
        return;
      insertAt(p, id);
      return;
    }
    if (!at(p).isErased())
      ++live;
  }
  append(id);
}

QxDbObjectId QxEntityContainer::firstEntityId()
{
  if (hasPendingChain())
    return chainFirst_;
  if (ownerIdOf(this).isNull())
    return QxDbObjectId();
  for (Position p = start(); !done(p); next(p)) {
    if (!at(p).isErased())
      return at(p);
  }
  return QxDbObjectId();
}

QxDbObjectIteratorPtr QxEntityContainer::newIterator(bool atBeginning, bool skipErased, const QxRxObject* holder)
{
  QxDbObjectIteratorPtr iterator;
  if (hasPendingChain())
    iterator = qxNewAc15ListIterator(chainFirst_, chainLast_);
  else if (idsMode_)
    iterator = qxNewObjectIdIterator(this, holder);
  else
    iterator = qxNewNonDBROIterator(&objects_, holder);
  iterator->start(atBeginning, skipErased);
  return iterator;
}

QxDbObjectId QxEntityContainer::nextEntityId(QxDbObjectId id)
{
  resolvePendingChain();
  if (!idsMode_)
    return QxDbObjectId();
  if (id.isNull() || !cachedIterator_) {
    cachedIterator_ = qxNewObjectIdIterator(this);
    cachedIterator_->start(true, false);
  }
  if (!id.isNull()) {
    if (cachedIterator_->done() || cachedIterator_->objectId() != id)
      cachedIterator_->seekId(id);
    cachedIterator_->step(true, false);
  }
  while (!cachedIterator_->done() && cachedIterator_->objectId().isErased())
    cachedIterator_->step(true, false);
  return cachedIterator_->done() ? QxDbObjectId() : cachedIterator_->objectId();
}

void QxEntityContainer::forEachOwned(const Visitor& visitor)
{
  resolvePendingChain();
  if (!idsMode_) {
    for (auto p = objects_.start(); !objects_.done(p); objects_.next(p)) {
      if (auto* entity = dynamic_cast<QxDbEntity*>(objects_.at(p)))
        visitor.visit(entity);
    }
    return;
  }
  for (Position p = start(); !done(p); next(p)) {
    QxDbObjectPtr object = at(p).openObject(QxDb::kForWrite, true);
    if (auto* entity = dynamic_cast<QxDbEntity*>(object.get()))
      visitor.visit(entity);
  }
}

namespace {

template <class F>
struct CallVisitor final : QxEntityContainer::Visitor {
  explicit CallVisitor(F f) : call(f) {}
  void visit(QxDbEntity* entity) const override { call(entity); }
  F call;
};

template <class F>
CallVisitor<F> visitorOf(F f)
{
  return CallVisitor<F>(f);
}

} // namespace

void QxEntityContainer::setColorIndex(std::int16_t index)
{
  forEachOwned(visitorOf([index](QxDbEntity* e) { e->setColorIndex(index, false); }));
}

void QxEntityContainer::setColor(const QxCmColor& color)
{
  forEachOwned(visitorOf([&color](QxDbEntity* e) { e->setColor(color, false); }));
}

void QxEntityContainer::setColorId(QxDbObjectId colorId)
{
  forEachOwned(visitorOf([colorId](QxDbEntity* e) { e->setColorId(colorId, false); }));
}

void QxEntityContainer::setMaterialMapper(const QxGiMapper* mapper)
{
  forEachOwned(visitorOf([mapper](QxDbEntity* e) { e->setMaterialMapper(mapper, false); }));
}

void QxEntityContainer::setTransparency(std::uint32_t transparency)
{
  forEachOwned(visitorOf([transparency](QxDbEntity* e) { e->setTransparency(transparency, false); }));
}

void QxEntityContainer::setDatabaseDefaults(QxDbDatabase* database)
{
  forEachOwned(visitorOf([database](QxDbEntity* e) { e->setDatabaseDefaults(database, true); }));
}

void QxEntityContainer::setLayer(QxDbObjectId layerId)
{
  forEachOwned(visitorOf([layerId](QxDbEntity* e) { e->setLayer(layerId, false, true); }));
}

void QxEntityContainer::setLinetype(QxDbObjectId linetypeId)
{
  forEachOwned(visitorOf([linetypeId](QxDbEntity* e) { e->setLinetype(linetypeId, false); }));
}

void QxEntityContainer::setMaterial(QxDbObjectId materialId)
{
  forEachOwned(visitorOf([materialId](QxDbEntity* e) { e->setMaterial(materialId, false); }));
}

void QxEntityContainer::setVisualStyle(QxDbObjectId styleId, int kind)
{
  forEachOwned(visitorOf([styleId, kind](QxDbEntity* e) { e->setVisualStyle(styleId, kind, false); }));
}

void QxEntityContainer::setPlotStyleName(int type, QxDbObjectId id)
{
  forEachOwned(visitorOf([type, id](QxDbEntity* e) { e->setPlotStyleName(type, id, false); }));
}

void QxEntityContainer::setLinetypeScale(double scale)
{
  forEachOwned(visitorOf([scale](QxDbEntity* e) { e->setLinetypeScale(scale, false); }));
}

void QxEntityContainer::setVisibility(int visibility)
{
  forEachOwned(visitorOf([visibility](QxDbEntity* e) { e->setVisibility(visibility, false); }));
}

void QxEntityContainer::setLineWeight(int lineWeight)
{
  forEachOwned(visitorOf([lineWeight](QxDbEntity* e) { e->setLineWeight(lineWeight, false); }));
}

void QxEntityContainer::setPropertiesFrom(const QxDbEntity* source)
{
  forEachOwned(visitorOf([source](QxDbEntity* e) { e->setPropertiesFrom(source, false); }));
}

// ---- load and save hooks ------------------------------------------------------------

void QxEntityContainer::composeForLoad(int format, int version, QxAuditInfo* auditInfo)
{
  (void)auditInfo;
  resolvePendingChain();
  if (!idsMode_)
    return;
  for (Position p = start(); !done(p); next(p)) {
    if (at(p).isErased())
      continue;
    QxDbObjectPtr object = at(p).openObject(QxDb::kForWrite);
    if (object)
      object->decomposeRoundTripDataOnce(format, version);
  }
}

void QxEntityContainer::composeRoundTripData(int format, int version)
{
  resolvePendingChain();
  if (!idsMode_)
    return;
  for (Position p = start(); !done(p); next(p)) {
    if (at(p).isErased())
      continue;
    // Closed again when the pointer goes.
    QxDbObjectPtr object = at(p).openObject(QxDb::kForWrite);
    if (object)
      object->impl()->composeRoundTripData(object.get(), format, version);
  }
}

// ---- the entity chain of older files ------------------------------------------------

void QxEntityContainer::resolveEntityChain(QxDbDwgFiler* filer) { resolveChain(filer ? qxFilerAuditInfo(filer) : nullptr); }

void QxEntityContainer::resolvePendingChain()
{
  if (hasPendingChain())
    resolveChain(nullptr);
}

namespace {

// Takes the links out of an entity: {previous, next}; false when it has
// none.
bool takeLinks(QxDbEntity* entity, QxDbObjectId& previous, QxDbObjectId& next)
{
  QxDbEntityLinks* links = QxDbEntityImpl::of(entity)->takeLinks();
  if (!links)
    return false;
  previous = links->previous;
  next = links->next;
  if (--links->uses == 0)
    delete links;
  return true;
}

} // namespace

void QxEntityContainer::resolveChain(QxAuditInfo* auditInfo)
{
  const QxDbObjectId first = chainFirst_;
  const QxDbObjectId last = chainLast_;
  chainFirst_.setNull();
  chainLast_.setNull();
  releaseCachedIterator();
  // The previous links met, kept for the repair; an entity met twice ends
  // the walk (a chain that comes back on itself).
  std::unordered_map<const QxDbStub*, QxDbObjectId> previousOf;
  QxDbObjectId id = first;
  while (!id.isNull() && !previousOf.count(id.stub())) {
    append(id);
    QxSmartPtr<QxDbEntity> entity = qxDbCastOrThrow<QxDbEntity>(id.openObject(QxDb::kForRead, true));
    QxDbObjectId previous, nextId;
    if (!entity || !takeLinks(entity.get(), previous, nextId)) {
      previousOf.emplace(id.stub(), QxDbObjectId());
      break;
    }
    previousOf.emplace(id.stub(), previous);
    id = nextId;
  }
  const QxDbObjectId listLast = isEmpty() ? QxDbObjectId() : at(Position{lastPage(), lastPage()->count - 1});
  if (listLast == last)
    return;
  if (!auditInfo) {
    warnHost(this, eInvalidInput, ownerIdOf(this));
    return;
  }
  QxDbObjectPtr owner = ownerIdOf(this).openObject(QxDb::kForRead, true);
  QxDbHostAppServices* host = ownerDatabaseOf(this) ? ownerDatabaseOf(this)->appServices() : nullptr;
  auditInfo->printError(owner.get(),
                        qxDbSymTabAuditText(host, 741, qxDbIdHandleText(listLast).c_str(), qxDbIdHandleText(last).c_str()),
                        qxDbSymTabAuditText(host, 549), qxDbSymTabAuditText(host, 570));
  auditInfo->errorsFound(1);
  auditInfo->errorsFixed(1);
  // Back from the recorded last entity along the previous links, each one
  // in front of the one put in before, until the list's last entry.
  Position insertBefore;
  std::unordered_map<const QxDbStub*, bool> met;
  for (id = last; !id.isNull() && id != listLast && !previousOf.count(id.stub()) && !met.count(id.stub());) {
    met.emplace(id.stub(), true);
    QxSmartPtr<QxDbEntity> entity = qxDbCastOrThrow<QxDbEntity>(id.openObject(QxDb::kForRead, true));
    if (!entity)
      break;
    if (done(insertBefore)) {
      append(id);
      insertBefore = Position{lastPage(), lastPage()->count - 1};
    } else {
      insertAt(insertBefore, id);
      insertBefore = find(id);
    }
    QxDbObjectId previous, nextId;
    if (!takeLinks(entity.get(), previous, nextId))
      break;
    id = previous;
  }
}

// ---- audit ---------------------------------------------------------------------------

void QxEntityContainer::audit(QxDbAuditInfo* auditInfo)
{
  if (!auditInfo)
    return;
  if (hasPendingChain())
    resolveChain(auditInfo);
  if (!idsMode_)
    return;
  QxDbDatabase* database = ownerDatabaseOf(this);
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  QxDbObjectPtr owner = ownerIdOf(this).openObject(QxDb::kForRead, true);
  const bool fix = auditInfo->fixErrors();
  const QxString invalid = qxDbSymTabAuditText(host, 549);
  const QxString removed = qxDbSymTabAuditText(host, 568);
  int found = 0;
  for (Position p = start(); !done(p); next(p)) {
    const QxDbObjectId id = at(p);
    if (id.isErased())
      continue;
    QxDbStub* stub = id.stub();
    if (stub->hasFlag(kQxStubAuditMark)) {
      ++found;
      auditInfo->printError(owner.get(), qxDbSymTabAuditText(host, 740, qxDbIdHandleText(id).c_str()), invalid, removed);
      if (fix) {
        releaseCachedIterator();
        at(p) = QxDbObjectId();
      }
      continue;
    }
    stub->setFlag(kQxStubAuditMark);
    QxDbObjectPtr entity = id.openObject(QxDb::kForRead);
    if (entity && !isValidSubentityClass(entity->classDescriptor())) {
      ++found;
      auditInfo->printError(owner.get(),
                            qxDbSymTabAuditText(host, 743, qxDbObjectDescription(entity.get()).c_str()), invalid,
                            removed);
      if (fix) {
        releaseCachedIterator();
        at(p) = QxDbObjectId();
      }
    }
  }
  for (Position p = start(); !done(p); next(p)) {
    if (QxDbStub* stub = at(p).stub())
      stub->clearFlag(kQxStubAuditMark);
  }
  auditInfo->errorsFound(found);
  if (fix)
    auditInfo->errorsFixed(found);
}

// ---- copying ------------------------------------------------------------------------

void QxEntityContainer::copyEntitiesFrom(QxEntityContainer* source)
{
  clearEntries();
  if (!source)
    return;
  source->resolvePendingChain();
  std::vector<QxDbObjectPtr> originals;
  if (source->idsMode_) {
    for (Position p = source->start(); !source->done(p); source->next(p)) {
      if (source->at(p).isErased())
        continue;
      QxDbObjectPtr object = source->at(p).openObject(QxDb::kForRead);
      if (object)
        originals.push_back(object);
    }
  } else {
    for (auto p = source->objects_.start(); !source->objects_.done(p); source->objects_.next(p))
      originals.push_back(QxDbObjectPtr(source->objects_.at(p)));
  }
  for (const QxDbObjectPtr& original : originals) {
    QxRxObjectPtr made = original->cloneObject();
    auto* clone = dynamic_cast<QxDbEntity*>(made.get());
    if (!clone)
      throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbEntity::desc());
    checkLooseAppend(clone);
    const QxDbObjectId prepared = prepareEntity(clone);
    storePrepared(clone, prepared, nullptr, nullptr);
  }
}

// ---- DXF ----------------------------------------------------------------------------

void QxEntityContainer::dxfOutEntities(QxDbDxfFiler* filer)
{
  if (!filer || filer->filerType() != kQxFileFiler)
    return;
  resolvePendingChain();
  if (!idsMode_)
    return;
  for (Position p = start(); !done(p); next(p)) {
    if (at(p).isErased())
      continue;
    if (QxDbObjectPtr object = at(p).openObject(QxDb::kForRead))
      object->dxfOut(filer);
  }
}

// ---- DWG ----------------------------------------------------------------------------

namespace {

constexpr int kLastChainVersion = 23;

bool chainsEntities(const QxDbDwgFiler* filer)
{
  return filer->filerType() == kQxFileFiler && filer->dwgVersion() <= kLastChainVersion;
}

} // namespace

void QxEntityContainer::writeIds(QxDbDwgFiler* filer, bool withErased)
{
  std::int32_t count = 0;
  for (Position p = start(); !done(p); next(p)) {
    if (withErased || !at(p).isErased())
      ++count;
  }
  filer->writeInt32(count);
  for (Position p = start(); !done(p); next(p)) {
    if (withErased || !at(p).isErased())
      filer->writeHardOwnershipId(at(p));
  }
}

void QxEntityContainer::readIds(QxDbDwgFiler* filer)
{
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  releaseCachedIterator();
  chainFirst_.setNull();
  chainLast_.setNull();
  clear();
  // Read one by one: a damaged count runs out of data instead of sizing
  // the list first.
  for (std::int32_t i = 0; i < count; ++i)
    append(filer->readHardOwnershipId());
}

void QxEntityContainer::dwgOutFields(QxDbDwgFiler* filer)
{
  resolvePendingChain();
  const QxDbFilerType type = filer->filerType();
  if (chainsEntities(filer)) {
    QxDbObjectId first, last;
    for (Position p = start(); !done(p); next(p)) {
      if (at(p).isErased())
        continue;
      if (first.isNull())
        first = at(p);
      last = at(p);
    }
    filer->writeSoftPointerId(first);
    filer->writeSoftPointerId(last);
    // Each entity links its neighbours that are not erased.
    std::unordered_map<const QxDbStub*, bool> linked;
    QxDbObjectId previous;
    for (Position p = start(); !done(p); next(p)) {
      const QxDbObjectId id = at(p);
      if (id.isErased())
        continue;
      Position following = p;
      next(following);
      while (!done(following) && at(following).isErased())
        next(following);
      const QxDbObjectId nextId = done(following) ? QxDbObjectId() : at(following);
      if (!linked.emplace(id.stub(), true).second) {
        warnHost(this, eSelfReference, id);
      }
      if (QxDbObjectPtr object = id.openObject(QxDb::kForRead)) {
        if (auto* entity = dynamic_cast<QxDbEntity*>(object.get())) {
          auto* links = new QxDbEntityLinks{previous, nextId, 0};
          QxDbEntityImpl::of(entity)->setLinks(links);
        }
      }
      filer->addObjectReference(id, kQxHardOwnershipRef);
      previous = id;
    }
    return;
  }
  if (type == kQxFileFiler) {
    writeIds(filer, false);
    return;
  }
  if (type == kQxUndoFiler) {
    if (undoCarriesList()) {
      filer->writeBool(true);
      writeIds(filer, true);
    }
    return;
  }
  if (!idsMode_) {
    filer->writeInt32(0);
    return;
  }
  writeIds(filer, type == kQxIdXlateFiler);
}

void QxEntityContainer::dwgInFields(QxDbDwgFiler* filer)
{
  const QxDbFilerType type = filer->filerType();
  if (chainsEntities(filer)) {
    releaseCachedIterator();
    clear();
    chainFirst_ = filer->readSoftPointerId();
    chainLast_ = filer->readSoftPointerId();
    resolveEntityChain(filer);
    return;
  }
  if (type == kQxCopyFiler) {
    const std::int32_t count = filer->readInt32();
    if (count < 0)
      throw QxError(eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < count; ++i)
      filer->readHardOwnershipId();
    return;
  }
  if (type == kQxUndoFiler) {
    if (undoCarriesList() && filer->readBool())
      readIds(filer);
    return;
  }
  readIds(filer);
}

void QxEntityContainer::writeUndoData(QxDbDwgFiler* filer)
{
  resolvePendingChain();
  writeIds(filer, true);
}

void QxEntityContainer::readUndoData(QxDbDwgFiler* filer) { readIds(filer); }

// ---- the sequence-end flavour -------------------------------------------------------

QxEntitySeqEndContainer::QxEntitySeqEndContainer(std::int32_t pageSize) : QxEntityContainer(pageSize) {}

QxEntitySeqEndContainer::~QxEntitySeqEndContainer() = default;

bool QxEntitySeqEndContainer::needsSequenceEnd() const { return true; }

void QxEntitySeqEndContainer::forEachOwned(const Visitor& visitor)
{
  QxEntityContainer::forEachOwned(visitor);
  if (sequenceEndId_.isNull())
    return;
  QxDbObjectPtr object = sequenceEndId_.openObject(QxDb::kForWrite, true);
  if (auto* entity = dynamic_cast<QxDbEntity*>(object.get()))
    visitor.visit(entity);
}

void QxEntitySeqEndContainer::dxfOutEntities(QxDbDxfFiler* filer)
{
  QxEntityContainer::dxfOutEntities(filer);
  if (!filer || filer->filerType() != kQxFileFiler || sequenceEndId_.isNull())
    return;
  if (QxDbObjectPtr object = sequenceEndId_.openObject(QxDb::kForRead))
    object->dxfOut(filer);
}

void QxEntitySeqEndContainer::composeForLoad(int format, int version, QxAuditInfo* auditInfo)
{
  QxEntityContainer::composeForLoad(format, version, auditInfo);
  if (QxDbObjectPtr object = sequenceEndId_.openObject(QxDb::kForWrite))
    object->decomposeRoundTripDataOnce(format, version);
}

void QxEntitySeqEndContainer::composeRoundTripData(int format, int version)
{
  QxEntityContainer::composeRoundTripData(format, version);
  if (QxDbObjectPtr object = sequenceEndId_.openObject(QxDb::kForWrite))
    object->impl()->composeRoundTripData(object.get(), format, version);
}

QxDbObjectId QxEntitySeqEndContainer::nextEntityId(QxDbObjectId id)
{
  if (!id.isNull() && id == sequenceEndId_)
    return QxDbObjectId();
  const QxDbObjectId next = QxEntityContainer::nextEntityId(id);
  return next.isNull() ? sequenceEndId_ : next;
}

void QxEntitySeqEndContainer::createSequenceEnd()
{
  if (!sequenceEndId_.isNull())
    return;
  const QxDbObjectId ownerId = ownerIdOf(this);
  if (ownerId.isNull() || !ownerId.isValid())
    return;
  QxDbObjectPtr made = qxDbCreateBuiltInObject(kSequenceEndClass, QxDbEntity::desc(), "QxDbSequenceEnd");
  auto* sequenceEnd = static_cast<QxDbEntity*>(made.get());
  QxDbObjectPtr owner = ownerId.openObject(QxDb::kForRead);
  if (auto* ownerEntity = dynamic_cast<QxDbEntity*>(owner.get()))
    sequenceEnd->setPropertiesFrom(ownerEntity, false);
  owner = nullptr;
  sequenceEndId_ = ownerDatabaseOf(this)->addObject(sequenceEnd, ownerId);
}

void QxEntitySeqEndContainer::audit(QxDbAuditInfo* auditInfo)
{
  QxEntityContainer::audit(auditInfo);
  if (!auditInfo || (!needsSequenceEnd() && sequenceEndId_.isNull()))
    return;
  QxDbObjectPtr object = sequenceEndId_.openObject(QxDb::kForRead);
  if (object && qxDbIsOfDwgClass(object.get(), u"AcDbSequenceEnd"))
    return;
  object = nullptr;
  QxDbDatabase* database = ownerDatabaseOf(this);
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  QxDbObjectPtr owner = ownerIdOf(this).openObject(QxDb::kForRead, true);
  auditInfo->printError(owner.get(), qxDbSymTabAuditText(host, 738, u"SEQEND"), qxDbSymTabAuditText(host, 549),
                        qxDbSymTabAuditText(host, 567));
  auditInfo->errorsFound(1);
  if (!auditInfo->fixErrors())
    return;
  if (owner)
    makeWritable(owner.get());
  owner = nullptr;
  sequenceEndId_.setNull();
  createSequenceEnd();
  auditInfo->errorsFixed(1);
}

void QxEntitySeqEndContainer::dwgOutFields(QxDbDwgFiler* filer)
{
  QxEntityContainer::dwgOutFields(filer);
  filer->writeHardOwnershipId(sequenceEndId_);
}

void QxEntitySeqEndContainer::dwgInFields(QxDbDwgFiler* filer)
{
  QxEntityContainer::dwgInFields(filer);
  sequenceEndId_ = filer->readHardOwnershipId();
  if (filer->filerType() == kQxCopyFiler)
    sequenceEndId_.setNull();
}

// ---- plain id lists -----------------------------------------------------------------

void qxDwgOutIdList(QxDbDwgFiler* filer, const QxLinkedArray<QxDbObjectId>& list)
{
  using Position = QxLinkedArray<QxDbObjectId>::Position;
  const bool file = filer->filerType() == kQxFileFiler;
  std::int32_t count = 0;
  for (Position p = list.start(); !list.done(p); list.next(p)) {
    if (!file || !list.at(p).isErased())
      ++count;
  }
  filer->writeInt32(count);
  for (Position p = list.start(); !list.done(p); list.next(p)) {
    if (!file || !list.at(p).isErased())
      filer->writeSoftPointerId(list.at(p));
  }
}

void qxDwgInIdList(QxDbDwgFiler* filer, QxLinkedArray<QxDbObjectId>& list, bool unique)
{
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  list.clear();
  const bool file = filer->filerType() == kQxFileFiler;
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    if (file && (id.isNull() || (unique && !list.done(list.find(id)))))
      continue;
    list.append(id);
  }
}
