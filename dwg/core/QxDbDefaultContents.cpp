// The default contents of a new drawing, or of a drawing read from an old
// (R12 and earlier) file before the file's own objects arrive: tables, the
// named objects dictionary and its standard entries, the standard records,
// the two spaces, the standard dimension style, the default materials and
// styles, and the dates. The creation order fixes the handles.
#include "dwg/core/QxDbDatabase.h"

#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSpaceBlock.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUndoSuspension.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutManager.h"
#include "dwg/entities/QxDbLayoutUpdater.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxTimeStamp.h"

namespace {

struct DefaultTable {
  unsigned classNumber;
  QxDbObjectId QxDbDatabaseImpl::*id;
  const char* className;
  // Missing while the kit has no class for it: its handle is kept free so
  // that the objects after it take their usual handles.
  bool mayBeMissing;
};

// In creation order.
const DefaultTable kDefaultTables[] = {
    {48, &QxDbDatabaseImpl::idBlockTable, "QxDbBlockTable", false},
    {50, &QxDbDatabaseImpl::idLayerTable, "QxDbLayerTable", false},
    {52, &QxDbDatabaseImpl::idTextStyleTable, "QxDbTextStyleTable", false},
    {56, &QxDbDatabaseImpl::idLinetypeTable, "QxDbLinetypeTable", false},
    {60, &QxDbDatabaseImpl::idViewTable, "QxDbViewTable", false},
    {62, &QxDbDatabaseImpl::idUCSTable, "QxDbUCSTable", false},
    {64, &QxDbDatabaseImpl::idViewportTable, "QxDbViewportTable", false},
    {66, &QxDbDatabaseImpl::idRegAppTable, "QxDbRegAppTable", false},
    {68, &QxDbDatabaseImpl::idDimStyleTable, "QxDbDimStyleTable", false},
    {70, &QxDbDatabaseImpl::idVXTable, "QxDbVXTable", false},
};

constexpr unsigned kLinetypeTableClass = 56;

// Handles a new drawing leaves unused: 4 before the linetype table, 0x13
// after the standard records.
constexpr std::uint64_t kFreeBeforeLinetypeTable = 4;
constexpr std::uint64_t kFreeAfterStandardRecords = 0x13;

// Leaves handle `free` unused when it is the next one.
void skipHandle(QxDbDatabase* database, std::uint64_t free)
{
  // A load that fills the gaps below its file's seed leaves nothing unused.
  if (database->dbImpl()->handleTree->fillingGaps())
    return;
  if (database->handseed() == QxDbHandle(free))
    database->dbImpl()->handleTree->raiseNextHandle(QxDbHandle(free + 1));
}

// Leaves the next handle unused.
void skipNextHandle(QxDbDatabase* database)
{
  skipHandle(database, database->handseed().value());
}

template <class T>
QxSmartPtr<T> openForWrite(QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForWrite);
  auto* typed = dynamic_cast<T*>(object.get());
  if (!typed)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return QxSmartPtr<T>(typed);
}

// Adds a record to the table of `tableId` and answers its id.
QxDbObjectId addRecord(QxDbObjectId tableId, QxDbSymbolTableRecord* record)
{
  return openForWrite<QxDbSymbolTable>(tableId)->add(record);
}

// Makes the record of built-in class `number` (the not-loaded error names
// `className` when the class is missing).
template <class T>
QxSmartPtr<T> newRecord(unsigned number, const char* className)
{
  QxDbObjectPtr object = qxDbCreateBuiltInObject(number, T::desc(), className);
  return QxSmartPtr<T>(static_cast<T*>(object.get()));
}

void createTables(QxDbDatabase* database)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  for (const DefaultTable& row : kDefaultTables) {
    if (row.classNumber == kLinetypeTableClass)
      skipHandle(database, kFreeBeforeLinetypeTable);
    if (row.mayBeMissing && !qxDbBuiltInClass(row.classNumber)) {
      skipNextHandle(database);
      continue;
    }
    QxDbObjectPtr table = qxDbCreateBuiltInObject(row.classNumber, QxDbSymbolTable::desc(), row.className);
    if (!table)
      throw qxDbClassNotLoadedError(row.className);
    db->*row.id = database->addObject(table.get());
  }
}

// The named objects dictionary with ACAD_GROUP and ACAD_PLOTSTYLENAME,
// the latter holding the placeholder "Normal"; answers that placeholder.
QxDbObjectId createRootDictionaries(QxDbDatabase* database)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  QxDbDictionaryPtr root = QxDbDictionary::createObject();
  db->idNamedObjectsDictionary = database->addObject(root.get());
  QxDbDictionaryPtr groups = QxDbDictionary::createObject();
  db->idGroupDictionary = root->setAt(QxString(u"ACAD_GROUP"), groups.get());
  // The plot style names: "Normal" is the default entry.
  QxDbDictionaryWithDefaultPtr plotStyles = QxDbDictionaryWithDefault::createObject();
  db->idPlotStyleNameDictionary = root->setAt(QxString(u"ACAD_PLOTSTYLENAME"), plotStyles.get());
  QxDbPlaceHolderPtr normal = QxDbPlaceHolder::createObject();
  const QxDbObjectId normalId = plotStyles->setAt(QxString(u"Normal"), normal.get());
  plotStyles->setDefaultId(normalId);
  return normalId;
}

struct StandardRecords {
  QxDbObjectId layerZero;
  QxDbObjectId textStyle;
};

StandardRecords createStandardRecords(QxDbDatabase* database, bool metric, QxDbObjectId normal)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  StandardRecords made;
  QxDbLayerTableRecordPtr zero = QxDbLayerTableRecord::createObject();
  zero->setName(QxString(u"0"));
  made.layerZero = addRecord(db->idLayerTable, zero.get());
  zero->setPlotStyleName(normal);
  zero = nullptr;

  QxDbTextStyleTableRecordPtr standard = newRecord<QxDbTextStyleTableRecord>(53, "QxDbTextStyleTableRecord");
  standard->setName(QxString(u"Standard"));
  standard->setPriorSize(metric ? 2.5 : 0.2);
  made.textStyle = addRecord(db->idTextStyleTable, standard.get());
  standard->setFileName(QxString(u"txt"));
  standard = nullptr;
  db->idTextStyleStandard = made.textStyle;

  QxDbRegAppTablePtr apps = openForWrite<QxDbRegAppTable>(db->idRegAppTable);
  if (!apps->has(QxString(u"ACAD"))) {
    QxDbRegAppTableRecordPtr acad = QxDbRegAppTableRecord::createObject();
    acad->setName(QxString(u"ACAD"));
    db->idRegAppAcad = apps->add(acad.get());
  }
  apps = nullptr;
  skipHandle(database, kFreeAfterStandardRecords);
  return made;
}

void createLinetypes(QxDbDatabase* database, bool skipRecords)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  for (const char16_t* name : {u"ByBlock", u"ByLayer"}) {
    QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
    record->setName(QxString(name));
    (name[2] == u'B' ? db->idLinetypeByBlock : db->idLinetypeByLayer) = addRecord(db->idLinetypeTable, record.get());
  }
  if (skipRecords)
    return;
  QxDbLinetypeTableRecordPtr continuous = QxDbLinetypeTableRecord::createObject();
  continuous->setName(QxString(u"Continuous"));
  continuous->setComments(QxString(u"Solid line"));
  db->idLinetypeContinuous = addRecord(db->idLinetypeTable, continuous.get());
}

// Adds an empty dictionary under `key` of the named objects dictionary.
QxDbObjectId addRootEntry(QxDbDatabaseImpl* db, const char16_t* key)
{
  QxDbDictionaryPtr entry = QxDbDictionary::createObject();
  return openForWrite<QxDbDictionary>(db->idNamedObjectsDictionary)->setAt(QxString(key), entry.get());
}

// The multiline style "Standard" in its dictionary; the dictionary is
// closed again before the style becomes current.
QxDbObjectId addStandardMlineStyle(QxDbDatabaseImpl* db)
{
  QxDbMlineStylePtr style = qxCreateStandardMlineStyle(db->idLinetypeByLayer);
  return openForWrite<QxDbDictionary>(db->idMLStyleDictionary)->setAt(QxString(u"Standard"), style.get());
}

QxDbObjectId createDimStyle(QxDbDatabase* database, bool metric, QxDbObjectId textStyle)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  QxDbDimStyleTableRecordPtr style = newRecord<QxDbDimStyleTableRecord>(69, "QxDbDimStyleTableRecord");
  style->setName(QxString(metric ? u"ISO-25" : u"Standard"));
  QxDbDimVars vars;
  vars.setDefaults(metric);
  vars.m_DIMTXSTY = textStyle;
  style->setDimVars(vars);
  const QxDbObjectId id = addRecord(db->idDimStyleTable, style.get());
  db->idDimStyleStandard = id;
  return id;
}

// The "*Active" viewport record with the view of the measurement system.
void createActiveViewport(QxDbDatabase* database, bool metric)
{
  QxDbViewportTableRecordPtr active = newRecord<QxDbViewportTableRecord>(65, "QxDbViewportTableRecord");
  active->setName(QxString(u"*Active"));
  active->resetToDefaults(metric);
  addRecord(database->dbImpl()->idViewportTable, active.get());
}

std::int32_t systemCodePage()
{
  QxRxSystemServices* services = qxSystemServices();
  return services ? static_cast<std::int32_t>(services->systemCodePage()) : 0;
}

} // namespace

QxDbObjectId qxDbAddSpaceBlock(QxDbDatabaseImpl* db, const char16_t* name, const char16_t* oldName, int version)
{
  QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
  block->setName(QxString(name));
  const QxDbObjectId id = addRecord(db->idBlockTable, block.get());
  if (version <= 16 && oldName)
    block->setName(QxString(oldName));
  return id;
}

void QxDbDatabase::initialize(int measurement)
{
  QxDbDatabaseImpl* db = dbImpl_;
  const bool metric = measurement != 0;
  int version = 33;
  bool skipRecords = false;
  if (!db->isLoading) {
    // Hook: loading the dimension block recompute module on the host's
    // request waits for the host services to offer that switch.
    db->setHeaderDefaults(measurement);
    db->fileName = QxString();
  } else {
    version = db->fileVersion;
    setINSUNITS(0);
    skipRecords = !db->isReadingDxf;
  }
  db->header.m_DWGCODEPAGE = systemCodePage();

  createTables(this);
  const QxDbObjectId normal = createRootDictionaries(this);
  StandardRecords standard;
  if (!skipRecords)
    standard = createStandardRecords(this, metric, normal);
  createLinetypes(this, skipRecords);

  db->idMLStyleDictionary = addRootEntry(db, u"ACAD_MLINESTYLE");
  setCMLSTYLE(addStandardMlineStyle(db));
  db->idPlotSettingsDictionary = addRootEntry(db, u"ACAD_PLOTSETTINGS");
  db->idLayoutDictionary = addRootEntry(db, u"ACAD_LAYOUT");

  // Later changes of the space header variables reach the layouts.
  addReactor(qxLayoutUpdater());
  const QxDbObjectId firstPaper = qxDbAddSpaceBlock(db, u"*Paper_Space", u"$PAPER_SPACE", version);
  const QxDbObjectId model = qxDbAddSpaceBlock(db, u"*Model_Space", u"$MODEL_SPACE", version);
  QxDbObjectId dimStyle;
  QxDbObjectId secondPaper;
  if (!db->isLoading) {
    secondPaper = qxDbAddSpaceBlock(db, u"*Paper_Space", nullptr, version);
    dimStyle = createDimStyle(this, metric, standard.textStyle);
  }
  skipNextHandle(this);

  if (!db->isLoading) {
    createActiveViewport(this, metric);
    // Each space block gets its layout: the paper space "Layout1", the
    // model "Model", the second paper block "Layout2".
    if (QxDbLayout::desc()) {
      qxCreateNumberedLayout(this, firstPaper, 1);
      qxCreateModelLayout(this, model);
      qxCreateNumberedLayout(this, secondPaper, 2);
    }
    // Hook: the default table style and multileader style of the entities
    // module once it exists.
    getVisualStyleDictionaryId(true);
    if (QxDbMaterial::desc())
      qxDbCreateMaterialDictionary(this);
    getScaleListDictionaryId(true);
  }

  if (!skipRecords) {
    setCLAYER(standard.layerZero);
    // Stored directly until the text style setter exists.
    db->header.m_TEXTSTYLE = standard.textStyle;
    setDIMTXSTY(standard.textStyle);
  }
  setCELTYPE(db->idLinetypeByLayer);
  db->header.m_DIMSTYLE = dimStyle;

  QxTimeStamp now(QxTimeStamp::kInitUniversalTime);
  db->header.m_TDUCREATE = now;
  now.setPackedValues(now.julianDay(), now.msecsPastMidnight() + 1);
  db->header.m_TDUUPDATE = now;
  QxTimeStamp oneMillisecond;
  oneMillisecond.setPackedValues(0, 1);
  db->header.m_TDINDWG = oneMillisecond;
  db->header.m_TDUSRTIMER = oneMillisecond;

  // Undo is recorded from here on.
  qxDbResumeUndo(db);
  // Hook: model space becomes the current space block of the layout
  // switch once the kit keeps one.
}
