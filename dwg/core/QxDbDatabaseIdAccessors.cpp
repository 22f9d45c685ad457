// The database's cached ids: the standard dictionaries under the named
// objects dictionary (made on request), the standard records of its
// tables, the first records of two tables, and where the database came
// from.
#include "dwg/core/QxDbDatabaseIdAccessors.h"

#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbUndoSuspension.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

// The built-in class number of the dimension style table.
constexpr unsigned kDimStyleTableClass = 68;

// ---- the standard dictionaries

// Fills a dictionary just made under its key (closed again by then).
using Fill = void (*)(QxDbDatabase* database, QxDbObjectId dictionary);

// ACAD_MLINESTYLE: the multiline style "Standard" (from the ByLayer
// linetype) under "Standard".
void fillStandardMLineStyle(QxDbDatabase* database, QxDbObjectId dictionaryId)
{
  QxDbMlineStylePtr style = qxCreateStandardMlineStyle(database->getLinetypeByLayerId());
  qxDbOpenOrThrow<QxDbDictionary>(dictionaryId, QxDb::kForWrite)->setAt(QxString(u"Standard"), style.get());
}

// ACAD_PLOTSTYLENAME (a dictionary with default): a placeholder under
// "Normal" as its default entry.
void fillPlotStyleNames(QxDbDatabase*, QxDbObjectId dictionaryId)
{
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionaryWithDefault>(dictionaryId, QxDb::kForWrite);
  QxDbPlaceHolderPtr normal = QxDbPlaceHolder::createObject();
  dictionary->setDefaultId(dictionary->setAt(QxString(u"Normal"), normal.get()));
}
// The built-in visual styles, once their class is registered.
void fillDefaultVisualStyles(QxDbDatabase* database, QxDbObjectId)
{
  if (QxDbVisualStyle::desc())
    qxEnsureBuiltInVisualStyles(database);
}
// ACAD_SCALELIST: the default scales of the drawing's measurement.
void fillDefaultScaleList(QxDbDatabase* database, QxDbObjectId) { qxDbCreateDefaultScales(database); }

// The materials "ByLayer", "ByBlock" and "Global", whose ids the database
// caches.
void fillDefaultMaterials(QxDbDatabase* database, QxDbObjectId) { qxDbEnsureMaterialDictionary(database); }

struct StandardDictionary {
  QxDbObjectId QxDbDatabaseImpl::*cache;
  const char16_t* key;
  // Whether an erased entry is replaced (else only a missing one).
  bool replacesErased;
  bool suspendsUndo;
  Fill fill;
};

#define QX_STD_DICT(Name, key, replacesErased, suspendsUndo, fill)                                  \
  QX_STD_DICT_FIELD(Name, Name, key, replacesErased, suspendsUndo, fill)
#define QX_STD_DICT_FIELD(Name, Field, key, replacesErased, suspendsUndo, fill)                     \
  const StandardDictionary k##Name = {&QxDbDatabaseImpl::id##Field##Dictionary, key, replacesErased, suspendsUndo, fill};
QX_STD_DICT(Color, u"ACAD_COLOR", true, true, nullptr)
QX_STD_DICT(DetailViewStyle, u"ACAD_DETAILVIEWSTYLE", false, true, nullptr)
QX_STD_DICT(Group, u"ACAD_GROUP", true, false, nullptr)
QX_STD_DICT(Layout, u"ACAD_LAYOUT", true, true, nullptr)
QX_STD_DICT_FIELD(MLineStyle, MLStyle, u"ACAD_MLINESTYLE", true, false, fillStandardMLineStyle)
QX_STD_DICT(MLeaderStyle, u"ACAD_MLEADERSTYLE", false, true, nullptr)
QX_STD_DICT(Material, u"ACAD_MATERIAL", true, true, fillDefaultMaterials)
QX_STD_DICT(PlotSettings, u"ACAD_PLOTSETTINGS", true, true, nullptr)
QX_STD_DICT(PlotStyleName, u"ACAD_PLOTSTYLENAME", true, true, fillPlotStyleNames)
QX_STD_DICT(ScaleList, u"ACAD_SCALELIST", true, true, fillDefaultScaleList)
QX_STD_DICT(SectionViewStyle, u"ACAD_SECTIONVIEWSTYLE", false, true, nullptr)
QX_STD_DICT(TableStyle, u"ACAD_TABLESTYLE", false, true, nullptr)
QX_STD_DICT(VisualStyle, u"ACAD_VISUALSTYLE", true, true, fillDefaultVisualStyles)
#undef QX_STD_DICT_FIELD
#undef QX_STD_DICT

// Makes a new dictionary under the entry's key of the named objects
// dictionary `root` (upgraded to write, closed here) and caches its id.
QxDbObjectId createStandardDictionary(QxDbDatabase* database, QxDbObjectPtr& root, const StandardDictionary& row)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  QxDbUndoSuspension suspension(db, row.suspendsUndo);
  root->upgradeOpen();
  QxDbObjectId& cache = db->*row.cache;
  {
    QxDbDictionaryPtr dictionary = row.fill == fillPlotStyleNames
                                       ? QxDbDictionaryPtr(QxDbDictionaryWithDefault::createObject())
                                       : QxDbDictionary::createObject();
    cache = static_cast<QxDbDictionary*>(root.get())->setAt(QxString(row.key), dictionary.get());
  }
  root = nullptr;
  if (row.fill)
    row.fill(database, cache);
  return cache;
}

QxDbObjectId standardDictionary(const QxDbDatabase* constDatabase, const StandardDictionary& row, bool create)
{
  auto* database = const_cast<QxDbDatabase*>(constDatabase);
  QxDbDatabaseImpl* db = database->dbImpl();
  QxDbObjectId& cache = db->*row.cache;
  if (!cache.isErased() || db->idNamedObjectsDictionary.isNull())
    return cache;
  QxDbObjectPtr object;
  if (&row == &kPlotStyleName) {
    // This one does not insist: a root that does not open gives nothing.
    object = db->idNamedObjectsDictionary.openObject();
    if (!object)
      return QxDbObjectId();
  } else {
    object = db->idNamedObjectsDictionary.openObjectOrThrow();
  }
  auto* root = dynamic_cast<QxDbDictionary*>(object.get());
  if (!root)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbDictionary::desc());
  cache = root->getIdAt(QxString(row.key));
  if (!create)
    return cache;
  if (&row == &kScaleList) {
    // An empty scale list counts as missing.
    QxDbObjectPtr found = cache.openObject();
    auto* list = dynamic_cast<QxDbDictionary*>(found.get());
    if (list && list->numEntries() != 0)
      return cache;
    found = nullptr;
    return createStandardDictionary(database, object, row);
  }
  if (row.replacesErased ? cache.isErased() : cache.isNull())
    return createStandardDictionary(database, object, row);
  return cache;
}

// ---- records of the tables

QxRxClass* dimStyleTableClass()
{
  QxRxClass* registered = qxDbBuiltInClass(kDimStyleTableClass);
  return registered ? registered : QxDbSymbolTable::desc();
}

// Copies the linetype table's two slots into the caches.
void refreshLinetypeSlots(QxDbDatabaseImpl* db)
{
  QxDbLinetypeTablePtr table = qxDbOpenOrThrow<QxDbLinetypeTable>(db->idLinetypeTable);
  const QxDbLinetypeTableImpl* slots = QxDbLinetypeTableImpl::of(table.get());
  db->idLinetypeByBlock = slots->byBlockId;
  db->idLinetypeByLayer = slots->byLayerId;
}

// Looks `name` up in the table `tableId` into `cache` when the cache is
// null or erased and the database has the table.
template <class Table>
QxDbObjectId cachedRecord(QxDbObjectId& cache, QxDbObjectId tableId, const char16_t* name)
{
  if (cache.isErased() && !tableId.isNull())
    cache = qxDbOpenOrThrow<Table>(tableId)->getAt(QxString(name));
  return cache;
}

QxDbObjectId firstRecord(QxDbObjectId tableId, const QxRxClass* tableClass)
{
  if (tableId.isNull())
    return QxDbObjectId();
  QxDbSymbolTablePtr table = qxDbOpenOrThrow<QxDbSymbolTable>(tableId);
  if (tableClass && !table->classDescriptor()->isDerivedFrom(tableClass))
    qxDbThrowWrongClass(table.get(), tableClass);
  QxDbSymbolTableIteratorPtr it = table->newIterator(true, true);
  return it->done() ? QxDbObjectId() : it->getRecordId();
}

} // namespace

#define QX_STD_DICT_GETTER(Name)                                                                  \
  QxDbObjectId QxDbDatabase::get##Name##DictionaryId(bool createIfNotFound) const                  \
  {                                                                                                \
    return standardDictionary(this, k##Name, createIfNotFound);                                   \
  }
QX_STD_DICT_GETTER(Color)
QX_STD_DICT_GETTER(DetailViewStyle)
QX_STD_DICT_GETTER(Group)
QX_STD_DICT_GETTER(Layout)
QX_STD_DICT_GETTER(MLineStyle)
QX_STD_DICT_GETTER(MLeaderStyle)
QX_STD_DICT_GETTER(Material)
QX_STD_DICT_GETTER(PlotSettings)
QX_STD_DICT_GETTER(PlotStyleName)
QX_STD_DICT_GETTER(ScaleList)
QX_STD_DICT_GETTER(SectionViewStyle)
QX_STD_DICT_GETTER(TableStyle)
QX_STD_DICT_GETTER(VisualStyle)
#undef QX_STD_DICT_GETTER

QxDbObjectId QxDbDatabase::getSectionManagerId() const
{
  const QxDbObjectId rootId = dbImpl_->idNamedObjectsDictionary;
  if (rootId.isNull())
    return QxDbObjectId();
  return qxDbOpenOrThrow<QxDbDictionary>(rootId)->getIdAt(QxString(u"ACAD_SECTION_MANAGER"));
}

QxDbObjectId QxDbDatabase::getLayerZeroId() const
{
  return cachedRecord<QxDbLayerTable>(dbImpl_->idLayerZero, dbImpl_->idLayerTable, u"0");
}

QxDbObjectId QxDbDatabase::getLayerDefpointsId(bool createIfNotFound) const
{
  QxDbDatabaseImpl* db = dbImpl_;
  if (!db->idLayerDefpoints.isErased() || db->idLayerTable.isNull())
    return db->idLayerDefpoints;
  const QxString name(u"Defpoints");
  QxDbObjectId id = qxDbOpenOrThrow<QxDbSymbolTable>(db->idLayerTable)->getAt(name);
  if (id.isErased() && createIfNotFound) {
    QxDbUndoSuspension suspension(db, true);
    QxDbLayerTablePtr table = qxDbOpenOrThrow<QxDbLayerTable>(db->idLayerTable, QxDb::kForWrite);
    QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
    record->setName(name);
    id = table->add(record.get());
  }
  // A cache that still holds an erased id keeps it.
  if (!id.isNull() && db->idLayerDefpoints.isNull())
    db->idLayerDefpoints = id;
  return id;
}

QxDbObjectId QxDbDatabase::getLinetypeByBlockId() const
{
  if (dbImpl_->idLinetypeByBlock.isErased() && !dbImpl_->idLinetypeTable.isNull())
    refreshLinetypeSlots(dbImpl_);
  return dbImpl_->idLinetypeByBlock;
}

QxDbObjectId QxDbDatabase::getLinetypeByLayerId() const
{
  if (dbImpl_->idLinetypeByLayer.isErased() && !dbImpl_->idLinetypeTable.isNull())
    refreshLinetypeSlots(dbImpl_);
  return dbImpl_->idLinetypeByLayer;
}

QxDbObjectId QxDbDatabase::getLinetypeContinuousId() const
{
  QxDbDatabaseImpl* db = dbImpl_;
  if (db->idLinetypeContinuous.isErased() && !db->idLinetypeTable.isNull()) {
    cachedRecord<QxDbLinetypeTable>(db->idLinetypeContinuous, db->idLinetypeTable, u"Continuous");
    refreshLinetypeSlots(db);
  }
  return db->idLinetypeContinuous;
}

QxDbObjectId QxDbDatabase::getRegAppAcadId() const
{
  return cachedRecord<QxDbRegAppTable>(dbImpl_->idRegAppAcad, dbImpl_->idRegAppTable, u"ACAD");
}

QxDbObjectId QxDbDatabase::getModelSpaceId() const
{
  QxDbDatabaseImpl* db = dbImpl_;
  if (db->idModelSpace.isErased() && !db->idBlockTable.isNull())
    db->idModelSpace = qxDbOpenOrThrow<QxDbBlockTable>(db->idBlockTable)->getModelSpaceId();
  return db->idModelSpace;
}

QxDbObjectId QxDbDatabase::getPaperSpaceId() const
{
  // Without a block table the id the header carries is all there is.
  if (dbImpl_->idBlockTable.isNull())
    return dbImpl_->idPaperSpace;
  return qxDbOpenOrThrow<QxDbBlockTable>(dbImpl_->idBlockTable)->getPaperSpaceId();
}

// The standard materials are completed when one of their caches is null
// or erased.
QxDbObjectId QxDbDatabase::getMaterialGlobalId() const
{
  if (dbImpl_->idMaterialGlobal.isErased())
    qxDbEnsureMaterialDictionary(const_cast<QxDbDatabase*>(this));
  return dbImpl_->idMaterialGlobal;
}

QxDbObjectId QxDbDatabase::getMaterialByLayerId() const
{
  if (dbImpl_->idMaterialByLayer.isErased())
    qxDbEnsureMaterialDictionary(const_cast<QxDbDatabase*>(this));
  return dbImpl_->idMaterialByLayer;
}

QxDbObjectId QxDbDatabase::getMaterialByBlockId() const
{
  if (dbImpl_->idMaterialByBlock.isErased())
    qxDbEnsureMaterialDictionary(const_cast<QxDbDatabase*>(this));
  return dbImpl_->idMaterialByBlock;
}

QxDbObjectId QxDbDatabase::getFirstTextStyleId() const
{
  return firstRecord(dbImpl_->idTextStyleTable, QxDbTextStyleTable::desc());
}

QxDbObjectId QxDbDatabase::getFirstDimStyleId() const
{
  return firstRecord(dbImpl_->idDimStyleTable, dimStyleTableClass());
}

std::int32_t QxDbDatabase::sourceFileKind() const { return dbImpl_->sourceFileKind; }

std::int32_t QxDbDatabase::sourceFileVersion(std::int32_t* maintenance) const
{
  if (maintenance)
    *maintenance = dbImpl_->fileMaintenanceVersion;
  return dbImpl_->fileVersion;
}

bool qxDbDependencyNotificationsOff(const QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  return database->dbImpl()->dependencyNotificationsOff;
}

void qxDbConvertDictionaryEntryValue(const QxDbObjectId& dictionaryId, QxResBuf* buffer, int direction,
                                     const QxString* defaultName)
{
  if (!buffer)
    throw QxError(eNullObjectPointer);
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionary>(dictionaryId, QxDb::kForRead, true);
  const bool hasDefault = defaultName && !defaultName->isEmpty();
  if (direction == 1) {
    const QxString name = buffer->getString();
    QxDbObjectId id;
    if (!name.isEmpty()) {
      QxResult status = eOk;
      id = dictionary->getIdAt(name, &status);
      if (status != eOk && !(hasDefault && name == *defaultName))
        throw QxError(eInvalidInput);
    }
    buffer->setRestype(330);
    buffer->setObjectId(id);
    return;
  }
  const QxDbObjectId id = buffer->getObjectId(dictionary->database());
  QxString name = id.isNull() ? QxString() : dictionary->nameAt(id);
  if (name.isEmpty() && defaultName)
    name = *defaultName;
  buffer->setRestype(5005);
  buffer->setString(name);
}
