// The repairs that end a recovering load: the database gets working ids
// for its symbol tables (records their table lost are put back), its named
// objects dictionary with the standard entries, and the records every
// drawing must have. Each repair is counted and reported like the other
// recovery errors.
#include "dwg/io/QxDbRecover.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutManager.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

// The symbol tables, by built-in class numbers of table and record, with
// the database's id of each.
struct TableRow {
  unsigned tableClass;
  unsigned recordClass;
  QxDbObjectId QxDbDatabaseImpl::*id;
  const char* tableClassName;
};

const TableRow kTableRows[] = {
    {48, 49, &QxDbDatabaseImpl::idBlockTable, "QxDbBlockTable"},
    {50, 51, &QxDbDatabaseImpl::idLayerTable, "QxDbLayerTable"},
    {52, 53, &QxDbDatabaseImpl::idTextStyleTable, "QxDbTextStyleTable"},
    {56, 57, &QxDbDatabaseImpl::idLinetypeTable, "QxDbLinetypeTable"},
    {60, 61, &QxDbDatabaseImpl::idViewTable, "QxDbViewTable"},
    {62, 63, &QxDbDatabaseImpl::idUCSTable, "QxDbUCSTable"},
    {64, 65, &QxDbDatabaseImpl::idViewportTable, "QxDbViewportTable"},
    {66, 67, &QxDbDatabaseImpl::idRegAppTable, "QxDbRegAppTable"},
    {68, 69, &QxDbDatabaseImpl::idDimStyleTable, "QxDbDimStyleTable"},
    {70, 71, &QxDbDatabaseImpl::idVXTable, "QxDbVXTable"},
};

constexpr int kVersionR14 = 21;
constexpr int kVersionR15 = 23;

enum : int {
  kMsgCreated = 567,
  kMsgOwner = 589,
  kMsgAdd = 810,
  kMsgRecordSkipped = 821,
  kMsgRootObject = 822,
  kMsgRootTables = 823,
  kMsgEntryCreated = 824,
  kMsgMlineStandard = 826,
  kMsgPlotStyleNormal = 827,
  kMsgRegAppAcad = 828,
  kMsgByBlock = 829,
  kMsgByLayer = 830,
  kMsgContinuous = 831,
  kMsgLayerZero = 832,
  kMsgPaperNoLayout = 833,
  kMsgModelNoLayout = 834,
  kMsgPaperSpace = 835,
  kMsgModelSpace = 836,
  kMsgFailed = 783,
  kMsgClassMissing = 812,
  kMsgAddClass = 813,
  kMsgLayoutName = 500,
  kMsgSkip = 780,
  kMsgRemainsEntry = 811,
  kMsgInvalidClass = 825,
};

template <class T>
QxSmartPtr<T> openAs(const QxDbObjectId& id, QxDb::OpenMode mode = QxDb::kForRead)
{
  if (id.isNull())
    return nullptr;
  QxDbObjectPtr object;
  try {
    object = id.openObject(mode);
  } catch (const QxError&) {
    return nullptr;
  }
  return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
}

bool opens(const QxDbObjectId& id) { return openAs<QxDbObject>(id) != nullptr; }

QxString className(unsigned number, const char* fallback)
{
  if (QxRxClass* rxClass = qxDbBuiltInClass(number))
    return rxClass->name();
  return QxString(fallback);
}

} // namespace

void QxDbRecover::repairDatabase(QxDbDatabase* db, int version)
{
  if (version > kVersionR14) {
    ensureClass(db, QxDbDictionaryWithDefault::desc());
    ensureClass(db, qxDbBuiltInClass(80));
    ensureClass(db, qxDbBuiltInClass(82));
  }
  recoverRootTables(db, 0, 8);
  recoverDictionaries(db, version);
  recoverStandardRecords(db, version);
  // The viewport entity header table: files after R2000 do not name it.
  if (errorCount() == 0) {
    if (version <= kVersionR15) {
      recoverRootTables(db, 9, 9);
      checkTableRecords(db, 9);
    }
    return;
  }
  attachEntities(db, version);
  checkLayouts(db, version);
  if (version > kVersionR14)
    layoutExtraPaperSpaces(db);
}

void QxDbRecover::checkTableRecords(QxDbDatabase* db, int r)
{
  const TableRow& row = kTableRows[r];
  QxRxClass* recordClass = qxDbBuiltInClass(row.recordClass);
  if (!recordClass)
    return;
  const QxDbObjectId tableId = db->dbImpl()->*row.id;
  QxArray<QxDbObjectId> ids;
  if (QxSmartPtr<QxDbSymbolTable> table = openAs<QxDbSymbolTable>(tableId))
    ids = QxDbSymbolTableImpl::of(table.get())->items;
  for (std::uint32_t i = 0; i < ids.length(); ++i) {
    const QxDbObjectId id = ids[i];
    QxSmartPtr<QxDbSymbolTableRecord> record = openAs<QxDbSymbolTableRecord>(id);
    if (!record || record->classDescriptor()->isDerivedFrom(recordClass))
      continue;
    // A record of another table: one of this table's class, with its
    // name, takes its id.
    const QxString recordName = recordClass->name();
    reportError(message(kMsgInvalidClass, qxDbObjectDescription(record.get()).c_str()), recordName, recordName);
    const QxString name = record->getName();
    record = nullptr;
    // The record class is registered (checked above): the name given for
    // a missing class is never shown.
    QxSmartPtr<QxDbSymbolTableRecord> replacement =
        qxDbCreateBuiltIn<QxDbSymbolTableRecord>(row.recordClass, row.tableClassName);
    if (!replacement)
      throw QxError(eNotThatKindOfClass);
    replacement->setName(name);
    QxDbHandle handle = id.handle();
    id.killObject();
    db->addObject(replacement.get(), tableId, &handle);
  }
}

void QxDbRecover::attachEntities(QxDbDatabase*, int version)
{
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry entry = entries_[i];
    if (entry.loaded || entry.invalid || !entry.rxClass)
      continue;
    if (!entry.rxClass->isDerivedFrom(QxDbEntity::desc())) {
      releaseRecord(entry.id);
      continue;
    }
    try {
      QxDbObjectPtr object = entry.id.openObjectOrThrow();
      auto* entity = dynamic_cast<QxDbEntity*>(object.get());
      if (!entity)
        throw QxError(eNotThatKindOfClass);
      // A block holds its begin and end apart from its entity list.
      if (dynamic_cast<QxDbBlockBegin*>(entity) || dynamic_cast<QxDbBlockEnd*>(entity))
        continue;
      QxSmartPtr<QxDbBlockTableRecord> block = openAs<QxDbBlockTableRecord>(entity->ownerId(), QxDb::kForWrite);
      // The block's own list first, while the chain links of old files
      // still lead through it.
      const bool inList = block && QxDbBlockTableRecordImpl::of(block.get())->indexOf(entry.id) >= 0;
      if (version <= kVersionR15)
        QxDbEntityImpl::of(entity)->setLinks(nullptr);
      if (block && !inList)
        block->addEntity(entity);
    } catch (const QxError&) {
      // An entity of a class the kit cannot make was left out when read
      // (the host was told): nothing remains of it to attach.
      const Entry& after = entries_[i];
      if (after.loaded || after.invalid)
        reportError(message(kMsgRemainsEntry), kMsgSkip);
    }
  }
}

void QxDbRecover::checkLayouts(QxDbDatabase* db, int version)
{
  if (version <= kVersionR14)
    return;
  const QxDbObjectId spaces[] = {db->getModelSpaceId(), db->getPaperSpaceId()};
  for (const QxDbObjectId& space : spaces) {
    try {
      QxSmartPtr<QxDbBlockTableRecord> block = openAs<QxDbBlockTableRecord>(space, QxDb::kForWrite);
      if (!block || openAs<QxDbLayout>(block->layoutId()))
        continue;
      // A layout of the dictionary that names this block.
      QxDbObjectId found;
      if (QxSmartPtr<QxDbDictionary> layouts = openAs<QxDbDictionary>(db->getLayoutDictionaryId(true))) {
        for (QxDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done() && found.isNull(); it->next())
          if (QxSmartPtr<QxDbLayout> layout = openAs<QxDbLayout>(it->objectId()))
            if (layout->getBlockTableRecordId() == space)
              found = it->objectId();
      }
      if (!found.isNull()) {
        block->setLayoutId(found);
        continue;
      }
      block = nullptr;
      if (space == db->getModelSpaceId())
        qxCreateModelLayout(db, space);
      else
        qxCreateNumberedLayout(db, space, 1);
    } catch (const QxError&) {
      // A space that cannot get a layout keeps none.
    }
  }
}

QxDbObjectId QxDbRecover::recreateRootObject(QxDbDatabase* db, QxDbObject* object, const QxString& name)
{
  reportError(message(kMsgRootObject, name.c_str()), kMsgCreated);
  return db->addObject(object);
}

void QxDbRecover::recoverRootTables(QxDbDatabase* db, int first, int last)
{
  QxDbDatabaseImpl* impl = db->dbImpl();
  for (int r = first; r <= last; ++r) {
    const TableRow& row = kTableRows[r];
    QxRxClass* tableClass = qxDbBuiltInClass(row.tableClass);
    QxRxClass* recordClass = qxDbBuiltInClass(row.recordClass);
    QxDbObjectId& cached = impl->*row.id;
    if (!openAs<QxDbSymbolTable>(cached)) {
      // The first table object of this kind the file holds.
      QxDbObjectId found;
      for (const Entry& entry : entries())
        if (!entry.invalid && tableClass && entry.rxClass == tableClass && entry.id != cached) {
          found = entry.id;
          break;
        }
      const QxString name = className(row.tableClass, row.tableClassName);
      if (!found.isNull() && openAs<QxDbSymbolTable>(found)) {
        if (!cached.isNull())
          reportError(message(kMsgRootObject, name.c_str()), kMsgCreated);
        cached = found;
      } else {
        QxDbObjectPtr table = qxDbCreateBuiltInObject(row.tableClass, QxDbSymbolTable::desc(), row.tableClassName);
        cached = recreateRootObject(db, table.get(), name);
      }
      if (!openAs<QxDbSymbolTable>(cached)) {
        reportError(message(kMsgRootTables), kMsgFailed);
        throw QxError(eRecoveryFailed);
      }
    }
    if (recordClass)
      collectLostRecords(cached, recordClass);
  }
}

void QxDbRecover::collectLostRecords(const QxDbObjectId& tableId, QxRxClass* recordClass)
{
  for (std::size_t i = 0; i < entries().size(); ++i) {
    const Entry entry = entries()[i];
    if (entry.invalid || entry.rxClass != recordClass)
      continue;
    if (QxSmartPtr<QxDbSymbolTable> listing = openAs<QxDbSymbolTable>(tableId); !listing || listing->has(entry.id))
      continue;
    QxSmartPtr<QxDbSymbolTableRecord> record = openAs<QxDbSymbolTableRecord>(entry.id, QxDb::kForWrite);
    QxSmartPtr<QxDbSymbolTable> table = openAs<QxDbSymbolTable>(tableId, QxDb::kForWrite);
    if (!table || !record)
      continue;
    try {
      reportError(message(kMsgRecordSkipped, qxDbObjectDescription(record.get()).c_str()), kMsgAdd);
      const QxString name = record->getName();
      auto* blocks = dynamic_cast<QxDbBlockTable*>(table.get());
      const bool modelName = name.compareNoCase(QxString(u"*Model_Space")) == 0;
      const bool paperName = name.compareNoCase(QxString(u"*Paper_Space")) == 0;
      if (blocks && modelName && !opens(blocks->getModelSpaceId()))
        blocks->getModelSpaceId() = entry.id;
      else if (blocks && paperName && !opens(blocks->getPaperSpaceId()))
        blocks->getPaperSpaceId() = entry.id;
      else {
        // Listed where its name sorts, next to a namesake when there is one.
        QxDbSymbolTableImpl* listing = QxDbSymbolTableImpl::of(table.get());
        std::uint32_t position = 0;
        listing->find(name, true, position);
        listing->insertItem(entry.id, position);
      }
      if (record->ownerId() != tableId) {
        const QxString tableText = qxDbObjectDescription(table.get());
        reportError(message(kMsgOwner, record->ownerId().handle().toHexString().c_str()), tableText, tableText);
        record->setOwnerId(tableId);
      }
    } catch (const QxError&) {
      // A record that cannot join its table stays out of it.
    }
  }
}

void QxDbRecover::ensureDictionaryEntry(QxDbDictionary* root, QxDbObjectId& cached, const QxString& className,
                                         const QxString& key, QxDbObjectPtr (*make)())
{
  const QxDbObjectId entry = root->getIdAt(key);
  if (opens(cached)) {
    if (!opens(entry))
      if (QxDbObjectPtr object = openAs<QxDbObject>(cached, QxDb::kForWrite))
        root->setAt(key, object.get());
    return;
  }
  if (opens(entry)) {
    cached = entry;
    return;
  }
  reportError(message(kMsgEntryCreated, className.c_str(), key.c_str()), kMsgCreated);
  if (!entry.isNull())
    root->remove(key);
  QxDbObjectPtr object = make();
  cached = root->setAt(key, object.get());
}

void QxDbRecover::recoverDictionaries(QxDbDatabase* db, int version)
{
  QxDbDatabaseImpl* impl = db->dbImpl();
  if (!openAs<QxDbDictionary>(impl->idNamedObjectsDictionary)) {
    QxDbDictionaryPtr made = QxDbDictionary::createObject();
    impl->idNamedObjectsDictionary = recreateRootObject(db, made.get(), QxDbDictionary::desc()->name());
  }
  QxSmartPtr<QxDbDictionary> root = openAs<QxDbDictionary>(impl->idNamedObjectsDictionary, QxDb::kForWrite);
  if (!root)
    throw QxError(eRecoveryFailed);
  const QxString plain(u"AcDbDictionary");
  auto makeDictionary = []() { return QxDbObjectPtr(QxDbDictionary::createObject()); };
  auto makeWithDefault = []() { return QxDbObjectPtr(QxDbDictionaryWithDefault::createObject()); };
  ensureDictionaryEntry(root.get(), impl->idGroupDictionary, plain, QxString(u"ACAD_GROUP"), makeDictionary);
  ensureDictionaryEntry(root.get(), impl->idMLStyleDictionary, plain, QxString(u"ACAD_MLINESTYLE"), makeDictionary);
  if (QxSmartPtr<QxDbDictionary> styles = openAs<QxDbDictionary>(impl->idMLStyleDictionary, QxDb::kForWrite)) {
    if (!styles->has(QxString(u"Standard"))) {
      reportError(message(kMsgMlineStandard), kMsgCreated);
      QxSmartPtr<QxDbMlineStyle> standard = qxCreateStandardMlineStyle(impl->idLinetypeByLayer);
      styles->setAt(QxString(u"Standard"), standard.get());
    }
  }

  const QxString plotStyles(u"ACAD_PLOTSTYLENAME");
  if (version > kVersionR14 || !impl->idPlotStyleNameDictionary.isNull() || root->has(plotStyles)) {
    ensureDictionaryEntry(root.get(), impl->idPlotStyleNameDictionary, QxString(u"AcDbDictionaryWithDefault"),
                          plotStyles, makeWithDefault);
    if (QxSmartPtr<QxDbDictionaryWithDefault> names =
            openAs<QxDbDictionaryWithDefault>(impl->idPlotStyleNameDictionary, QxDb::kForWrite)) {
      if (!opens(names->defaultId())) {
        reportError(message(kMsgPlotStyleNormal), kMsgCreated);
        QxDbPlaceHolderPtr normal = QxDbPlaceHolder::createObject();
        names->setDefaultId(names->setAt(QxString(u"Normal"), normal.get()));
      }
    }
  }
  const QxString plotSettings(u"ACAD_PLOTSETTINGS");
  if (version > kVersionR14 || !impl->idPlotSettingsDictionary.isNull() || root->has(plotSettings)) {
    ensureDictionaryEntry(root.get(), impl->idPlotSettingsDictionary, plain, plotSettings, makeDictionary);
    ensureDictionaryEntry(root.get(), impl->idLayoutDictionary, plain, QxString(u"ACAD_LAYOUT"), makeDictionary);
  }
}

void QxDbRecover::recoverStandardRecords(QxDbDatabase* db, int version)
{
  QxDbDatabaseImpl* impl = db->dbImpl();
  // Table rows: 0 block, 1 layer, 2 text style, 3 linetype, 4 view, 5 UCS,
  // 6 viewport, 7 registered application, 8 dimension style.
  checkTableRecords(db, 7);
  if (QxSmartPtr<QxDbRegAppTable> apps = openAs<QxDbRegAppTable>(impl->idRegAppTable, QxDb::kForWrite)) {
    if (!apps->has(QxString(u"ACAD"))) {
      reportError(message(kMsgRegAppAcad), kMsgCreated);
      QxDbRegAppTableRecordPtr acad = QxDbRegAppTableRecord::createObject();
      acad->setName(QxString(u"ACAD"));
      impl->idRegAppAcad = apps->add(acad.get());
    }
  }

  for (int row : {2, 5, 6, 4, 3})
    checkTableRecords(db, row);
  if (QxSmartPtr<QxDbLinetypeTable> linetypes = openAs<QxDbLinetypeTable>(impl->idLinetypeTable, QxDb::kForWrite)) {
    struct Standard {
      QxDbObjectId QxDbDatabaseImpl::*id;
      const char16_t* name;
      int report;
      const char16_t* comments;
    } const standards[] = {
        {&QxDbDatabaseImpl::idLinetypeByBlock, u"ByBlock", kMsgByBlock, nullptr},
        {&QxDbDatabaseImpl::idLinetypeByLayer, u"ByLayer", kMsgByLayer, nullptr},
        {&QxDbDatabaseImpl::idLinetypeContinuous, u"Continuous", kMsgContinuous, u"Solid line"},
    };
    for (const Standard& standard : standards) {
      QxDbObjectId& cached = impl->*standard.id;
      if (opens(cached))
        continue;
      const QxDbObjectId inTable = linetypes->getAt(QxString(standard.name));
      if (opens(inTable)) {
        cached = inTable;
        continue;
      }
      reportError(message(standard.report), kMsgCreated);
      QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
      record->setName(QxString(standard.name));
      if (standard.comments)
        record->setComments(QxString(standard.comments));
      cached = linetypes->add(record.get());
    }
  }

  checkTableRecords(db, 1);
  if (QxSmartPtr<QxDbLayerTable> layers = openAs<QxDbLayerTable>(impl->idLayerTable, QxDb::kForWrite)) {
    if (!layers->has(QxString(u"0"))) {
      reportError(message(kMsgLayerZero), kMsgCreated);
      QxDbLayerTableRecordPtr zero = QxDbLayerTableRecord::createObject();
      zero->setName(QxString(u"0"));
      impl->idLayerZero = layers->add(zero.get());
      if (QxSmartPtr<QxDbDictionaryWithDefault> names =
              openAs<QxDbDictionaryWithDefault>(impl->idPlotStyleNameDictionary)) {
        if (openAs<QxDbPlaceHolder>(names->defaultId()))
          zero->setPlotStyleName(names->defaultId());
      }
    } else if (!opens(impl->idLayerZero)) {
      impl->idLayerZero = layers->getAt(QxString(u"0"));
    }
  }

  checkTableRecords(db, 0);
  if (QxSmartPtr<QxDbBlockTable> blocks = openAs<QxDbBlockTable>(impl->idBlockTable, QxDb::kForWrite)) {
    struct Space {
      QxDbObjectId QxDbDatabaseImpl::*cached;
      QxDbObjectId& (QxDbBlockTable::*own)();
      const char16_t* name;
      int missing;
      int noLayout;
    } const spaces[] = {
        {&QxDbDatabaseImpl::idPaperSpace, &QxDbBlockTable::getPaperSpaceId, u"*Paper_Space", kMsgPaperSpace,
         kMsgPaperNoLayout},
        {&QxDbDatabaseImpl::idModelSpace, &QxDbBlockTable::getModelSpaceId, u"*Model_Space", kMsgModelSpace,
         kMsgModelNoLayout},
    };
    for (const Space& space : spaces) {
      QxDbObjectId& cached = impl->*space.cached;
      QxDbObjectId& own = (blocks.get()->*space.own)();
      if (!openAs<QxDbBlockTableRecord>(cached) && openAs<QxDbBlockTableRecord>(own))
        cached = own;
      if (QxSmartPtr<QxDbBlockTableRecord> record = openAs<QxDbBlockTableRecord>(cached)) {
        own = cached;
        if (version > kVersionR14 && record->layoutId().isNull())
          reportError(message(space.noLayout), kMsgCreated);
        continue;
      }
      reportError(message(space.missing), kMsgCreated);
      QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
      record->setName(QxString(space.name));
      own = QxDbObjectId();
      cached = blocks->add(record.get());
      own = cached;
    }
  }
  checkTableRecords(db, 8);
}

void QxDbRecover::ensureClass(QxDbDatabase* db, QxRxClass* rxClass)
{
  if (!rxClass)
    return;
  QxDbDwgClassList& classes = db->dbImpl()->classList;
  const QxString name = rxClass->name();
  if (classes.find(name) >= 0)
    return;
  reportError(message(kMsgClassMissing, name.c_str()), kMsgAddClass);
  classes.append(name, rxClass);
}

void QxDbRecover::layoutExtraPaperSpaces(QxDbDatabase* db)
{
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxSmartPtr<QxDbBlockTable> blocks = openAs<QxDbBlockTable>(impl->idBlockTable);
  if (!blocks)
    return;
  const QxDbObjectId paper = db->getPaperSpaceId();
  const QxString prefix(u"*Paper_Space");
  std::vector<QxDbObjectId> extra;
  for (QxDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step()) {
    const QxDbObjectId id = it->getRecordId();
    QxSmartPtr<QxDbBlockTableRecord> block = openAs<QxDbBlockTableRecord>(id);
    if (id == paper || !block)
      continue;
    const QxString name = block->getName();
    if (name.length() >= prefix.length() && name.left(prefix.length()).compareNoCase(prefix) == 0)
      extra.push_back(id);
  }
  blocks = nullptr;
  for (const QxDbObjectId& id : extra) {
    try {
      QxSmartPtr<QxDbDictionary> layouts = openAs<QxDbDictionary>(db->getLayoutDictionaryId(true));
      QxSmartPtr<QxDbBlockTableRecord> block = openAs<QxDbBlockTableRecord>(id);
      if (!layouts || !block)
        continue;
      const QxDbObjectId layout = block->layoutId();
      if (!layout.isNull() && layouts->has(layout) && opens(layout))
        continue;
      // The first free "Layout<n>", counting from the number of layouts.
      int number = static_cast<int>(layouts->numEntries());
      while (layouts->has(message(kMsgLayoutName, number)))
        ++number;
      layouts = nullptr;
      block = nullptr;
      qxCreateNumberedLayout(db, id, number);
    } catch (const QxError&) {
      // A paper space that cannot get a layout keeps none.
    }
  }
}
