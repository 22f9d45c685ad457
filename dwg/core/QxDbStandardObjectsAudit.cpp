// The audit of the objects every drawing needs: the root dictionaries and
// the standard symbol tables and records. What is missing is reported and,
// when the audit fixes errors, made again.
#include "dwg/core/QxDbHeaderChecks.h"

#include "dwg/core/QxDbAbstractViewTable.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

// Message numbers of the audit texts.
enum : int {
  kDatabase = 502,
  kLinetypeMissing = 510,
  kContinuousIndex = 511,
  kMissingSymbolTable = 512,
  kTextStyleMissing = 515,
  kDimStyleMissing = 516,
  kMlineStyleMissing = 517,
  kActiveViewportMissing = 518,
  kNamedObjectsMissing = 523,
  kDictionaryMissing = 524,
  kNotValue = 538,
  kSetToValue = 555,
  kCreated = 567,
};

// One audit run: reports count one error found (and one fixed after a
// repair) and are printed when there is audit information; without it the
// caller's fix argument decides and nothing is counted.
struct Audit {
  QxDbDatabase* database;
  QxAuditInfo* info;
  bool fix;
  QxDbHostAppServices* host;

  QxString text(int code) const { return qxDbAuditMessage(host, code); }
  QxString text(int code, int value) const { return qxDbAuditMessage(host, code, value); }
  void report(const QxString& name, const QxString& value)
  {
    if (!info)
      return;
    info->errorsFound(1);
    info->printError(name, value, QxString(), text(kCreated));
  }
  void report(const QxRxObject* object, const QxString& value)
  {
    if (!info)
      return;
    info->errorsFound(1);
    info->printError(object, value, QxString(), text(kCreated));
  }
  void repaired()
  {
    if (info)
      info->errorsFixed(1);
  }
};

Audit startAudit(QxDbDatabase* database, QxAuditInfo* info, bool fix)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  return Audit{database, info, info ? info->fixErrors() : fix, database->appServices()};
}

bool usable(const QxDbObjectId& id) { return !id.isNull() && !id.isErased(); }

// Named objects dictionary, groups, multiline styles, plot settings and
// plot style names.
void auditRootObjects(Audit& audit)
{
  QxDbDatabase* db = audit.database;
  QxDbDatabaseImpl* record = db->dbImpl();
  if (!usable(record->idNamedObjectsDictionary)) {
    audit.report(audit.text(kDatabase), audit.text(kNamedObjectsMissing));
    if (audit.fix) {
      QxDbDictionaryPtr root = QxDbDictionary::createObject();
      record->idNamedObjectsDictionary = db->addObject(root.get());
      audit.repaired();
    }
  }
  if (!usable(record->idNamedObjectsDictionary))
    return;

  if (db->getGroupDictionaryId(true).isNull()) {
    audit.report(audit.text(kDatabase), qxDbAuditMessage(audit.host, kDictionaryMissing, u"ACAD_GROUP"));
    if (audit.fix) {
      QxDbDictionaryPtr groups = QxDbDictionary::createObject();
      groups->setTreatElementsAsHard(true);
      record->idGroupDictionary =
          qxDbOpenDictionary(record->idNamedObjectsDictionary, QxDb::kForWrite)
              ->setAt(QxString(u"ACAD_GROUP"), groups.get());
      audit.repaired();
    }
  }

  const QxString mlineKey(u"ACAD_MLINESTYLE");
  QxDbDictionaryPtr styles = qxDbOpenDictionary(db->getMLineStyleDictionaryId(true), QxDb::kForRead);
  if (!styles) {
    audit.report(audit.text(kDatabase), qxDbAuditMessage(audit.host, kDictionaryMissing, mlineKey.c_str()));
    if (audit.fix) {
      QxDbDictionaryPtr root = qxDbOpenDictionary(record->idNamedObjectsDictionary, QxDb::kForWrite);
      root->remove(mlineKey);
      QxDbDictionaryPtr made = QxDbDictionary::createObject();
      record->idMLStyleDictionary = root->setAt(mlineKey, made.get());
      styles = made;
      audit.repaired();
    }
  }
  if (styles) {
    const QxString standardKey(u"Standard");
    const QxDbObjectPtr standard = styles->getAt(standardKey);
    if (!dynamic_cast<const QxDbMlineStyle*>(standard.get())) {
      audit.report(styles.get(), audit.text(kMlineStyleMissing));
      if (audit.fix) {
        styles->upgradeOpen();
        styles->remove(standardKey);
        QxDbMlineStylePtr made = qxCreateStandardMlineStyle(db->getLinetypeByLayerId());
        styles->setAt(standardKey, made.get());
        audit.repaired();
      }
    }
    const QxDbObjectId standardId = styles->getIdAt(standardKey);
    const QxDbObjectPtr current = record->header.m_CMLSTYLE.openObject(QxDb::kForRead);
    if (audit.fix && !dynamic_cast<const QxDbMlineStyle*>(current.get()) && !standardId.isNull())
      record->header.m_CMLSTYLE = standardId;
  }

  db->getPlotSettingsDictionaryId(true);
  db->getPlotStyleNameDictionaryId(true);
}

// "Continuous" leads the ordinary linetypes: found elsewhere it is
// reported with its place and, when fixing, exchanged with the first.
void auditContinuousFirst(Audit& audit, QxDbSymbolTable* linetypes)
{
  QxDbSymbolTableImpl* t = QxDbSymbolTableImpl::of(linetypes);
  std::uint32_t position = 0;
  if (!t->find(QxString(u"Continuous"), false, position))
    return;
  const std::uint32_t item = t->sortedIndex.getAt(position);
  if (item == 0)
    return;
  if (audit.info) {
    audit.info->errorsFound(1);
    audit.info->printError(linetypes, audit.text(kContinuousIndex, static_cast<int>(item)),
                           audit.text(kNotValue, 0), audit.text(kSetToValue, 0));
  }
  if (!audit.fix)
    return;
  if (!linetypes->isWriteEnabled())
    linetypes->upgradeOpen();
  linetypes->requireOpenForWrite();
  t->moveToFront(t->items.getAt(item));
  audit.repaired();
}

// The registered applications: "ACAD" exists and comes first. Without a
// database audit info of the caller's a quiet one carries the fix switch
// and its counts are handed on.
void auditRegApps(Audit& audit, QxDbRegAppTable* regApps)
{
  if (auto* info = dynamic_cast<QxDbAuditInfo*>(audit.info)) {
    regApps->auditAcadRegApp(info);
    return;
  }
  QxDbAuditInfo quiet;
  quiet.setFixErrors(audit.fix);
  if (audit.fix && !regApps->isWriteEnabled())
    regApps->upgradeOpen();
  const int found = regApps->auditAcadRegApp(&quiet);
  if (audit.info) {
    audit.info->errorsFound(found);
    if (audit.fix)
      audit.info->errorsFixed(found);
  }
}

// The standard records of the linetype, text style, dimension style,
// viewport and layer tables.
void auditDefaultRecords(Audit& audit)
{
  QxDbDatabase* db = audit.database;
  QxDbDatabaseImpl* record = db->dbImpl();

  // Linetypes: ByBlock, ByLayer and Continuous.
  QxDbSymbolTablePtr linetypes =
      qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host, record->idLinetypeTable, QxDbLinetypeTable::desc());
  if (linetypes) {
    const struct {
      const char16_t* name;
      const char16_t* description;
      QxDbObjectId QxDbDatabaseImpl::*id;
    } kStandardLinetypes[] = {{u"ByBlock", u"", &QxDbDatabaseImpl::idLinetypeByBlock},
                              {u"ByLayer", u"", &QxDbDatabaseImpl::idLinetypeByLayer},
                              {u"Continuous", u"Solid line", &QxDbDatabaseImpl::idLinetypeContinuous}};
    bool continuousFound = false;
    for (const auto& standard : kStandardLinetypes) {
      QxDbObjectId& id = record->*standard.id;
      const QxDbObjectId found = linetypes->getAt(QxString(standard.name));
      if (usable(found)) {
        id = found;
        continuousFound = standard.id == &QxDbDatabaseImpl::idLinetypeContinuous;
        continue;
      }
      const QxDbObjectId made = qxAuditCreateLinetype(audit.info, audit.fix, audit.host, linetypes.get(),
                                                      QxString(standard.name), QxString(standard.description));
      if (!made.isNull())
        id = made;
    }
    // A "Continuous" made just now stays where it was added.
    if (continuousFound)
      auditContinuousFirst(audit, linetypes.get());
  }

  // Text style "Standard".
  QxDbSymbolTablePtr textStyles = qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host,
                                                         record->idTextStyleTable, QxDbTextStyleTable::desc());
  const bool metric = record->header.m_MEASUREMENT != 0;
  if (textStyles) {
    QxDbObjectId standard = textStyles->getAt(QxString(u"Standard"));
    if (!usable(standard)) {
      audit.report(audit.text(kDatabase), audit.text(kTextStyleMissing));
      if (audit.fix) {
        QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
        style->setName(QxString(u"Standard"));
        style->setPriorSize(metric ? 2.5 : 0.2);
        standard = textStyles->add(style.get());
        style->setFileName(QxString(u"txt"));
        audit.repaired();
      }
    }
    if (audit.fix && usable(standard)) {
      record->idTextStyleStandard = standard;
      if (!usable(record->header.m_TEXTSTYLE))
        record->header.m_TEXTSTYLE = standard;
      if (!usable(record->header.dimVars.m_DIMTXSTY))
        record->header.dimVars.m_DIMTXSTY = standard;
    }
  }

  // The standard dimension style.
  QxDbSymbolTablePtr dimStyles = qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host,
                                                        record->idDimStyleTable, QxDbDimStyleTable::desc());
  if (dimStyles) {
    const QxString name(metric ? u"ISO-25" : u"Standard");
    QxDbObjectId standard = dimStyles->getAt(name);
    if (!usable(standard)) {
      QxDbSymbolTableIteratorPtr first = dimStyles->newIterator();
      standard = first->done() ? QxDbObjectId() : first->getRecordId();
    }
    if (standard.isNull()) {
      audit.report(dimStyles.get(), audit.text(kDimStyleMissing));
      if (audit.fix) {
        QxDbDimStyleTableRecordPtr style = QxDbDimStyleTableRecord::createObject();
        style->setName(name);
        QxDbDimVars vars;
        vars.setDefaults(metric);
        vars.m_DIMTXSTY = record->idTextStyleStandard;
        style->setDimVars(vars);
        standard = dimStyles->add(style.get());
        audit.repaired();
      }
    }
    if (audit.fix && usable(standard)) {
      record->idDimStyleStandard = standard;
      if (!usable(record->header.m_DIMSTYLE))
        record->header.m_DIMSTYLE = standard;
    }
  }

  // The "*Active" viewport.
  QxDbSymbolTablePtr viewports = qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host,
                                                        record->idViewportTable, QxDbViewportTable::desc());
  if (viewports && !viewports->has(QxString(u"*Active"))) {
    audit.report(viewports.get(), audit.text(kActiveViewportMissing));
    if (audit.fix) {
      QxDbViewportTableRecordPtr active = QxDbViewportTableRecord::createObject();
      active->setName(QxString(u"*Active"));
      active->resetToDefaults(metric);
      viewports->add(active.get());
      audit.repaired();
    }
  }

  // Layer "0".
  QxDbSymbolTablePtr layers =
      qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host, record->idLayerTable, QxDbLayerTable::desc());
  if (layers && audit.fix && record->idLayerZero.isNull())
    record->idLayerZero = layers->getAt(QxString(u"0"));

  QxDbSymbolTablePtr regApps =
      qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host, record->idRegAppTable, QxDbRegAppTable::desc());
  if (auto* table = dynamic_cast<QxDbRegAppTable*>(regApps.get()))
    auditRegApps(audit, table);
  qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host, record->idViewTable, QxDbViewTable::desc());
  qxAuditOpenSymbolTable(db, audit.info, audit.fix, audit.host, record->idUCSTable, QxDbUCSTable::desc());
}

} // namespace

QxSmartPtr<QxDbSymbolTable> qxAuditOpenSymbolTable(QxDbDatabase* database, QxAuditInfo* info, bool fix,
                                                   QxDbHostAppServices* host, QxDbObjectId& tableId,
                                                   const QxRxClass* tableClass)
{
  if (!database || !tableClass)
    throw QxError(eNullObjectPointer);
  QxDbObjectPtr object = tableId.openObject(QxDb::kForWrite);
  if (object && object->classDescriptor() && object->classDescriptor()->isDerivedFrom(tableClass))
    return QxSmartPtr<QxDbSymbolTable>(dynamic_cast<QxDbSymbolTable*>(object.get()));
  object = nullptr;
  if (info) {
    info->errorsFound(1);
    info->printError(qxDbAuditMessage(host, kDatabase),
                     qxDbAuditMessage(host, kMissingSymbolTable, tableClass->name().c_str()),
                     QxString(), qxDbAuditMessage(host, kCreated));
  }
  if (!fix)
    throw QxError(eMissingSymbolTable);
  QxRxObjectPtr made = tableClass->create();
  auto* table = dynamic_cast<QxDbSymbolTable*>(made.get());
  if (!table)
    throw qxDbClassNotLoadedError(tableClass->name().ansiText());
  tableId = database->addObject(table);
  if (info)
    info->errorsFixed(1);
  return QxSmartPtr<QxDbSymbolTable>(table);
}

QxDbObjectId qxAuditCreateLinetype(QxAuditInfo* info, bool fix, QxDbHostAppServices* host, QxDbSymbolTable* table,
                                   const QxString& name, const QxString& description)
{
  if (info) {
    info->errorsFound(1);
    info->printError(table, qxDbAuditMessage(host, kLinetypeMissing, name.c_str()), QxString(),
                     qxDbAuditMessage(host, kCreated));
  }
  if (!fix || !table)
    return QxDbObjectId();
  QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
  record->setName(name);
  record->setComments(description);
  if (!table->isWriteEnabled())
    table->upgradeOpen();
  const QxDbObjectId id = table->add(record.get());
  if (info)
    info->errorsFixed(1);
  return id;
}

void qxDbAuditRootObjects(QxDbDatabase* database, QxAuditInfo* info, bool fix)
{
  Audit audit = startAudit(database, info, fix);
  auditRootObjects(audit);
}

void qxDbAuditDefaultRecords(QxDbDatabase* database, QxAuditInfo* info, bool fix)
{
  Audit audit = startAudit(database, info, fix);
  auditDefaultRecords(audit);
}

void qxDbAuditStandardObjects(QxDbDatabase* database, QxAuditInfo* info, bool fix)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  if (database->dbImpl()->idBlockTable.isNull())
    throw QxError(eMissingSymbolTable);
  Audit audit = startAudit(database, info, fix);
  auditDefaultRecords(audit);
  auditRootObjects(audit);
}
