#include "dwg/core/QxDbIndex.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbIndexImpl.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <cmath>

namespace {

constexpr std::uint32_t kMillisecondsPerDay = 86400000u;

QxDbIndexImpl* indexImpl(const QxDbIndex* index) { return static_cast<QxDbIndexImpl*>(index->impl()); }

const QxString& subclassName()
{
  static const QxString name(u"AcDbIndex");
  return name;
}

void setStamp(QxTimeStamp& stamp, std::uint32_t day, std::uint32_t milliseconds)
{
  stamp.setPackedValues(day, milliseconds < kMillisecondsPerDay ? milliseconds : kMillisecondsPerDay - 1);
}

// A dictionary that `id` opens as, in `mode`; null when it does not open,
// eNotThatKindOfClass for another object.
bool isOfRegisteredClass(const QxRxObject* object, const char16_t* className)
{
  const QxRxClass* wanted = qxDbRegisteredClass(QxString(className));
  return wanted && object->classDescriptor() && object->classDescriptor()->isDerivedFrom(wanted);
}

QxRxClass* g_indexClass = nullptr;

} // namespace

QxRxClass* QxDbIndex::desc() { return g_indexClass; }
QxRxClass* QxDbIndex::classDescriptor() const { return g_indexClass; }

QxRxObject* QxDbIndex::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_indexClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbIndex::rxInit()
{
  if (g_indexClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"INDEX");
  const QxString application(u"AutoCAD 2000");
  g_indexClass = qxNewRxClass(subclassName(), QxDbObject::desc(), nullptr, 20, 0, 0, &dxfName, &application,
                              nullptr, 384);
}

void QxDbIndex::rxUninit()
{
  if (!g_indexClass)
    throw QxError(eNotInitializedYet);
  qxDeleteRxClass(g_indexClass);
  g_indexClass = nullptr;
}

QxDbIndex::QxDbIndex() : QxDbObject(new QxDbIndexImpl) {}

QxDbIndex::QxDbIndex(QxDbIndexImpl* impl) : QxDbObject(impl) {}

QxDbIndex::~QxDbIndex() = default;

QxTimeStamp QxDbIndex::lastUpdated() const
{
  requireOpenForRead();
  return indexImpl(this)->lastUpdated;
}

void QxDbIndex::setLastUpdated(const QxTimeStamp& stamp)
{
  requireOpenForWrite();
  indexImpl(this)->lastUpdated = stamp;
}

bool QxDbIndex::isUptoDate() const
{
  QxDbDatabase* db = database();
  if (!db)
    return false;
  const QxTimeStamp& mine = indexImpl(this)->lastUpdated;
  const QxTimeStamp updated = db->getTDUPDATE();
  if (mine.julianDay() != updated.julianDay())
    return mine.julianDay() > updated.julianDay();
  return mine.msecsPastMidnight() >= updated.msecsPastMidnight();
}

QxRxObjectPtr QxDbIndex::newIterator(const QxDbFilter*) const { return nullptr; }

QxResult QxDbIndex::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  qxDwgInDate(indexImpl(this)->lastUpdated, filer);
  return eOk;
}

void QxDbIndex::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  qxDwgOutDate(indexImpl(this)->lastUpdated, filer);
}

void qxDwgInDate(QxTimeStamp& date, QxDbDwgFiler* filer)
{
  const auto day = static_cast<std::uint32_t>(filer->readInt32());
  const auto milliseconds = static_cast<std::uint32_t>(filer->readInt32());
  setStamp(date, day, milliseconds);
}

void qxDwgOutDate(const QxTimeStamp& date, QxDbDwgFiler* filer)
{
  filer->writeInt32(static_cast<std::int32_t>(date.julianDay()));
  filer->writeInt32(static_cast<std::int32_t>(date.msecsPastMidnight()));
}

QxResult QxDbIndex::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk || !filer->atSubclassData(subclassName()))
    return common;
  // A derived index's groups follow its own subclass marker.
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextItem() != 40)
      continue;
    const double julian = filer->readDouble();
    // A date the stamp cannot hold (negative, too large, not a number)
    // leaves it as it was.
    if (!(julian >= 0.0 && julian < 4294967296.0))
      continue;
    const double day = std::floor(julian);
    const double milliseconds = std::floor((julian - day) * kMillisecondsPerDay + 0.5);
    setStamp(indexImpl(this)->lastUpdated, static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(milliseconds));
  }
  return eOk;
}

void QxDbIndex::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(subclassName());
  const QxTimeStamp& stamp = indexImpl(this)->lastUpdated;
  filer->writeDouble(40, stamp.julianDay() + static_cast<double>(stamp.msecsPastMidnight()) / kMillisecondsPerDay);
}

void qxDbAddFilter(QxDbEntity* entity, QxDbObject* filter)
{
  if (!entity->isWriteEnabled())
    entity->upgradeOpen();
  QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(entity);
  const QxString filtersKey(u"ACAD_FILTER");
  QxDbDictionaryPtr filters = qxDbOpenDictionaryOrThrow(extension->getIdAt(filtersKey), QxDb::kForWrite);
  if (!filters) {
    filters = QxDbDictionary::createObject();
    filters->setTreatElementsAsHard(true);
    extension->setAt(filtersKey, filters.get());
  }
  filters->setAt(QxString(isOfRegisteredClass(filter, u"AcDbSpatialFilter") ? u"SPATIAL" : u"*A"), filter);
}

int qxDbIndexCount(const QxDbBlockTableRecord* block)
{
  QxDbDictionaryPtr extension = qxDbOpenDictionaryOrThrow(block->extensionDictionary(), QxDb::kForRead);
  if (!extension)
    return 0;
  QxDbDictionaryPtr indexes = qxDbOpenDictionaryOrThrow(extension->getIdAt(QxString(u"ACAD_INDEX")), QxDb::kForRead);
  return indexes ? static_cast<int>(indexes->numEntries()) : 0;
}

// ---- the change recorder of a block ----------------------------------------------------

QxDbBlockChangeRecorder* qxDbBlockChangeRecorder(QxDbBlockTableRecordImpl* block, bool create)
{
  if (!block)
    return nullptr;
  if (!block->changeRecorder && create) {
    const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(block->database());
    if (db && (db->blockFlags & kQxDbIndexTracking))
      block->changeRecorder = std::make_unique<QxDbBlockChangeRecorder>();
  }
  return block->changeRecorder.get();
}

void qxDbStartModelSpaceChangeRecorder(QxDbDatabase* database)
{
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  if (!db || !(db->blockFlags & kQxDbIndexTracking))
    return;
  QxDbObjectPtr object = database->getModelSpaceId().openObject(QxDb::kForRead);
  if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get()))
    qxDbBlockChangeRecorder(block->blockImpl(), true);
}

void qxDbNoteChangedEntity(QxDbBlockChangeRecorder* recorder, const QxDbObjectId& entityId)
{
  QxDbStub* stub = entityId.stub();
  if (!recorder || !stub || stub->hasFlag(kQxStubNotLogged))
    return;
  recorder->changed.push_back(stub);
  recorder->noted.insert(stub);
  ++recorder->count;
}
