#include "dwg/core/QxDbDeepCloneObjects.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdTranslation.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <utility>
#include <vector>

namespace {

// ---- pre-mapping ---------------------------------------------------------------

void premap(QxDbIdMapping& mapping, QxDbObjectId from, QxDbObjectId to)
{
  if (from.isNull() || to.isNull())
    return;
  mapping.assign(QxDbIdPair(from, to, false, true, false));
}

QxDbObjectId namedEntry(QxDbObjectId dictionaryId, const QxString& name)
{
  QxDbObjectPtr object = dictionaryId.openObject();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  return dictionary ? dictionary->getIdAt(name) : QxDbObjectId();
}

// The destination's named dictionary `name`, made when missing.
QxDbObjectId namedEntryOrNew(QxDbObjectId dictionaryId, const QxString& name)
{
  const QxDbObjectId found = namedEntry(dictionaryId, name);
  if (!found.isNull())
    return found;
  QxDbObjectPtr object = dictionaryId.openObject(QxDb::kForWrite);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (!dictionary)
    return QxDbObjectId();
  QxDbDictionaryPtr made = QxDbDictionary::createObject();
  return dictionary->setAt(name, made.get());
}

// The standard records and tables in pre-mapping order, as database id
// fields, with the rule each follows.
enum class Premap { Plain, LiveSource, CreatedInDestination, NotForObjectWblock };
using IdField = QxDbObjectId QxDbDatabaseImpl::*;
struct PremappedId {
  IdField field;
  Premap rule;
};
const PremappedId kPremappedIds[] = {
    {&QxDbDatabaseImpl::idLayerTable, Premap::Plain},
    {&QxDbDatabaseImpl::idLayerZero, Premap::LiveSource},
    {&QxDbDatabaseImpl::idLayerDefpoints, Premap::CreatedInDestination},
    {&QxDbDatabaseImpl::idBlockTable, Premap::Plain},
    {&QxDbDatabaseImpl::idModelSpace, Premap::Plain},
    {&QxDbDatabaseImpl::idPaperSpace, Premap::NotForObjectWblock},
    {&QxDbDatabaseImpl::idLinetypeTable, Premap::Plain},
    {&QxDbDatabaseImpl::idLinetypeContinuous, Premap::Plain},
    {&QxDbDatabaseImpl::idLinetypeByBlock, Premap::Plain},
    {&QxDbDatabaseImpl::idLinetypeByLayer, Premap::Plain},
    {&QxDbDatabaseImpl::idDimStyleTable, Premap::Plain},
    {&QxDbDatabaseImpl::idRegAppTable, Premap::Plain},
    {&QxDbDatabaseImpl::idRegAppAcad, Premap::Plain},
    {&QxDbDatabaseImpl::idTextStyleTable, Premap::Plain},
    {&QxDbDatabaseImpl::idViewTable, Premap::Plain},
    {&QxDbDatabaseImpl::idViewportTable, Premap::Plain},
    {&QxDbDatabaseImpl::idUCSTable, Premap::Plain},
    {&QxDbDatabaseImpl::idNamedObjectsDictionary, Premap::Plain},
};

// The pair of ids one row maps, null when the row does not apply.
std::pair<QxDbObjectId, QxDbObjectId> premappedPair(const PremappedId& row, QxDbDatabase* source,
                                                    QxDbDatabase* destination, int cloneContext)
{
  const QxDbDatabaseImpl* from = QxDbDatabaseImpl::of(source);
  const QxDbDatabaseImpl* to = QxDbDatabaseImpl::of(destination);
  switch (row.rule) {
  case Premap::LiveSource:
    if ((from->*row.field).isErased())
      return {};
    break;
  case Premap::CreatedInDestination: {
    // The layer "Defpoints": the destination gets one when the source has it.
    const QxDbObjectId sourceLayer = source->getLayerDefpointsId(false);
    if (sourceLayer.isErased())
      return {};
    return {sourceLayer, destination->getLayerDefpointsId(true)};
  }
  case Premap::NotForObjectWblock:
    if (cloneContext == QxDb::kCloneWblockObjects)
      return {};
    return {source->getPaperSpaceId(), destination->getPaperSpaceId()};
  case Premap::Plain:
    break;
  }
  return {from->*row.field, to->*row.field};
}

// Named dictionaries made in the destination when the source has one.
const char16_t* const kCreatedDictionaries[] = {u"ACAD_GROUP", u"ACAD_LAYOUT", u"ACAD_PLOTSETTINGS",
                                                u"ACAD_PLOTSTYLENAME", u"ACAD_MLINESTYLE"};
// Named dictionaries mapped only when both databases have one.
const char16_t* const kSharedDictionaries[] = {u"ACAD_IMAGE_DICT", u"ACAD_COLOR",       u"ACAD_MATERIAL",
                                               u"ACAD_TABLESTYLE", u"ACAD_MLEADERSTYLE", u"ACAD_SCALELIST",
                                               u"ACAD_VISUALSTYLE", u"ACAD_POINTCLOUD_EX_DICT"};

} // namespace

// ---- notifications -------------------------------------------------------------

void qxDbFireBeginTranslation(QxDbIdMapping& mapping)
{
  QxSmartPtr<QxRxEventImpl> service = qxRxEventImpl();
  if (!service)
    return;
  std::vector<QxSmartPtr<QxRxEventReactor>> told;
  auto call = [&](QxRxEventReactor* reactor) {
    told.emplace_back(reactor);
    QxResult result = eOk;
    reactor->beginDeepCloneXlation(mapping, &result);
  };
  try {
    qxDbFireEventReactors(call);
  } catch (...) {
    const QxArray<QxSmartPtr<QxRxEventReactor>> live = service->reactors();
    for (const QxSmartPtr<QxRxEventReactor>& reactor : told) {
      for (std::uint32_t i = 0; i < live.length(); ++i) {
        if (live[i].get() == reactor.get()) {
          reactor->abortDeepClone(mapping);
          break;
        }
      }
    }
    throw;
  }
}

void qxDbPrepareIdMapping(QxDbIdMapping& mapping)
{
  QxDbDatabase* source = mapping.sourceDatabase();
  QxDbDatabase* destination = mapping.destinationDatabase();
  if (!destination || source == destination)
    return;
  if (!source)
    throw QxError(eNoDatabase);
  QxDbIdPair whole(source->objectId(), QxDbObjectId());
  if (mapping.lookup(whole) && whole.cloned)
    return;
  const QxDbDatabaseImpl* from = QxDbDatabaseImpl::of(source);
  const QxDbDatabaseImpl* to = QxDbDatabaseImpl::of(destination);
  for (const PremappedId& row : kPremappedIds) {
    const auto [sourceId, destinationId] = premappedPair(row, source, destination, mapping.cloneContext());
    premap(mapping, sourceId, destinationId);
  }
  const QxDbObjectId sourceDictionaries = from->idNamedObjectsDictionary;
  const QxDbObjectId destinationDictionaries = to->idNamedObjectsDictionary;
  if (sourceDictionaries.isNull() || destinationDictionaries.isNull())
    return;
  for (const char16_t* name : kCreatedDictionaries) {
    const QxDbObjectId sourceEntry = namedEntry(sourceDictionaries, QxString(name));
    if (!sourceEntry.isNull())
      premap(mapping, sourceEntry, namedEntryOrNew(destinationDictionaries, QxString(name)));
  }
  for (const char16_t* name : kSharedDictionaries)
    premap(mapping, namedEntry(sourceDictionaries, QxString(name)),
           namedEntry(destinationDictionaries, QxString(name)));
}

void qxDbTranslateOwners(QxDbIdMapping& mapping, QxArray<QxDbObjectPtr>& discarded)
{
  QxDbDatabase* destination = mapping.destinationDatabase();
  std::uint32_t keys = 0;
  for (QxSmartPtr<QxDbIdMappingIter> it = mapping.newIterator(); !it->done(); it->next())
    ++keys;
  discarded.reserve(discarded.length() + keys);

  for (QxSmartPtr<QxDbIdMappingIter> it = mapping.newIterator(); !it->done(); it->next()) {
    QxDbIdPair pair;
    it->getPair(pair);
    if (!pair.cloned || pair.ownerTranslated)
      continue;
    QxDbObjectPtr clone = pair.value.openObjectOrThrow(QxDb::kForWrite);
    const QxDbObjectId filedOwner = clone->ownerId();
    QxDbObjectId newOwner;
    QxDbIdPair ownerPair(filedOwner, QxDbObjectId());
    if (!filedOwner.isNull() && filedOwner.database() == destination)
      newOwner = filedOwner;
    else if (!filedOwner.isNull() && mapping.lookup(ownerPair))
      newOwner = ownerPair.value;
    // An owner that was never cloned, or that maps to nothing, leaves the
    // clone without a place.
    if (newOwner.isNull()) {
      discarded.append(clone);
      mapping.assign(QxDbIdPair(pair.key, QxDbObjectId(), false, true, pair.primary));
      continue;
    }
    if (newOwner.database() != destination)
      throw QxError(eInvalidOwnerObject);

    QxDbObjectPtr owner = newOwner == destination->objectId() ? QxDbObjectPtr(destination)
                                                               : newOwner.openObjectOrThrow(QxDb::kForWrite);
    QxDbStub* stubBefore = clone->objectId().stub();
    clone->appendToOwner(pair, owner.get(), mapping);
    if (pair.value == clone->objectId()) {
      if (clone->objectId().stub() != stubBefore && stubBefore &&
          QxDbObjectId(stubBefore->owner).database() != destination)
        stubBefore->owner = destination->objectId().stub();
    } else {
      discarded.append(clone);
      QxDbObjectPtr kept = pair.value.openObject(QxDb::kForRead, true);
      if (!kept || !kept->impl()->hasFlag(kQxObjNoUndo))
        pair.cloned = false;
    }
    pair.ownerTranslated = true;
    mapping.assign(pair);
  }
}

void qxDbTranslateClones(QxDbIdMapping& mapping)
{
  QxArray<QxDbObjectPtr> discarded;
  qxDbTranslateOwners(mapping, discarded);
  QxDbXlateFilerImpl translator;
  translator.setOnlyMarkedObjects(true);
  translator.translateIds(mapping);
  OwnerIdUpdateFiler owners(mapping.destinationDatabase(), QxDbObjectId());
  while (!discarded.isEmpty()) {
    QxDbObjectPtr object = discarded[discarded.length() - 1];
    if (object->impl()->hasFlag(kQxObjNoUndo))
      translator.translateObject(object.get());
    qxDbCloneFileOut(object.get(), &owners);
    object->objectId().killObject();
    discarded.removeAt(discarded.length() - 1);
  }
}

// ---- the database operations ---------------------------------------------------------

void QxDbDatabase::deepCloneObjects(const QxArray<QxDbObjectId>& ids, QxDbObjectId ownerId, QxDbIdMapping& mapping,
                                    bool deferTranslation)
{
  if (ownerId.isNull())
    throw QxError(eOwnerNotSet);
  if (ownerId.database() != this || (mapping.sourceDatabase() && mapping.sourceDatabase() != this))
    throw QxError(eWrongDatabase);
  QxDbIdMappingImpl* impl = QxDbIdMappingImpl::cast(&mapping);
  if (!impl->source) {
    impl->source = this;
    impl->destination = this;
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->beginDeepClone(this, mapping); });
    beginTransaction();
  }
  try {
    for (std::uint32_t i = 0; i < ids.length(); ++i) {
      QxDbObjectPtr object = ids[i].openObject();
      if (!object)
        continue;
      QxDbObjectPtr owner = ownerId.openObject();
      object->deepClone(owner.get(), mapping, true);
    }
    if (!deferTranslation) {
      qxDbFireBeginTranslation(mapping);
      qxDbTranslateClones(mapping);
      commitTransaction();
      qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->endDeepClone(mapping); });
    }
  } catch (...) {
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->abortDeepClone(mapping); });
    rollbackTransaction();
    throw;
  }
}

void QxDbDatabase::wblockCloneObjects(const QxArray<QxDbObjectId>& ids, QxDbObjectId ownerId, QxDbIdMapping& mapping,
                                      QxDb::DuplicateRecordCloning duplicates, bool deferTranslation)
{
  QxDbDatabase* source = mapping.sourceDatabase();
  if (!source) {
    if (ids.isEmpty())
      return;
    source = ids[0].database();
  }
  if (ownerId.isNull())
    throw QxError(eOwnerNotSet);
  QxDbIdMappingImpl* impl = QxDbIdMappingImpl::cast(&mapping);
  QxDbDatabase* ownerDatabase = ownerId.database();
  if (!impl->destination)
    impl->destination = ownerDatabase;
  else if (impl->destination != ownerDatabase)
    throw QxError(eWrongDatabase);
  QxDbDatabase* destination = mapping.destinationDatabase();
  if (!destination)
    throw QxError(eNoDatabase);
  if (duplicates != QxDb::kDuplicateIgnore && duplicates != QxDb::kDuplicateReplace &&
      duplicates != QxDb::kDuplicateMangle && duplicates != QxDb::kDuplicateUnmangle)
    throw QxError(eInvalidInput);

  QxDbDatabase* sourceBefore = impl->source;
  if (!sourceBefore) {
    if (impl->context == QxDb::kCloneObjects)
      impl->context = QxDb::kCloneWblockObjects;
    impl->duplicates = duplicates;
    impl->source = source;
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->beginDeepClone(destination, mapping); });
    destination->beginTransaction();
  }
  try {
    qxDbPrepareIdMapping(mapping);
    if (sourceBefore != source)
      qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->beginWblockObjects(source, mapping); });
    for (std::uint32_t i = 0; i < ids.length(); ++i) {
      QxDbObjectPtr object = ids[i].openObject();
      if (!object)
        continue;
      QxDbObjectPtr owner = ownerId.openObject();
      object->wblockClone(owner.get(), mapping, true);
    }
    if (!deferTranslation) {
      qxDbFireBeginTranslation(mapping);
      qxDbTranslateClones(mapping);
      destination->commitTransaction();
      qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->endDeepClone(mapping); });
    }
  } catch (...) {
    qxDbFireEventReactors([&](QxRxEventReactor* reactor) { reactor->abortDeepClone(mapping); });
    destination->rollbackTransaction();
    throw;
  }
}
