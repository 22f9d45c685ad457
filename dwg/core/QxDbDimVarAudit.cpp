// The audits of dimension-variable sets and of override lists.
#include "dwg/core/QxDbDimVarAudit.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimVarOverride.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymUtil.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

#include <cstring>

namespace {

constexpr int kDatabaseHeader = 503;
constexpr int kSystemVariable = 528; // "System Variable "%ls""
constexpr int kNotInTable = 532;
constexpr int kShapeFile = 533;
constexpr int kNotIntRange = 544;
constexpr int kNotRealRange = 545;
constexpr int kInvalid = 549;
constexpr int kSetToReal = 554;
constexpr int kSetToInt = 555;
constexpr int kSetToNull = 565;
constexpr int kSetToDefault = 566;
constexpr int kRemoved = 568;
constexpr int kNamed = 578; // "%ls"
constexpr int kOverrideCode = 699;
constexpr int kOverrides = 700;

// One variable set under audit: where reports go and the fix values.
struct SetAudit {
  QxAuditInfo* info;
  QxDbDatabase* database;
  const QxDbObject* owner;
  QxDbHostAppServices* host;
  QxDbDimVars defaults;

  template <class... A> QxString text(int code, A... arguments) const
  {
    return qxDbSymTabAuditText(host, code, arguments...);
  }

  // Reports one problem of the variable `name` under the owner or the
  // database header.
  void print(const QxString& name, const QxString& validation, const QxString& fix) const
  {
    if (owner)
      info->printError(owner, text(kNamed, name.c_str()), validation, fix);
    else
      info->printError(text(kDatabaseHeader), text(kSystemVariable, name.c_str()), validation, fix);
  }

  // Counts and reports one problem; true when it is to be fixed.
  bool report(const QxString& name, const QxString& validation, const QxString& fix) const
  {
    info->errorsFound(1);
    print(name, validation, fix);
    if (!info->fixErrors())
      return false;
    info->errorsFixed(1);
    return true;
  }
};

// "DIMADEC" as the audit names it: "Dimadec".
QxString mixedName(const char* name)
{
  QxString text(name);
  text.makeLower();
  return text.isEmpty() ? text : QxString(name).left(1) + text.mid(1);
}

bool named(const char* name, std::initializer_list<const char*> names)
{
  for (const char* candidate : names) {
    if (std::strcmp(name, candidate) == 0)
      return true;
  }
  return false;
}

template <class T>
void auditInteger(const SetAudit& audit, const char* name, T& value, T fix)
{
  const QxHeaderVarInfo* info = qxHeaderVarFind(name);
  if (!info || info->check != QxHeaderVarCheckKind::Range)
    return;
  const int lower = static_cast<int>(info->lower);
  const int upper = static_cast<int>(info->upper);
  if (value >= lower && value <= upper)
    return;
  if (audit.report(mixedName(name), audit.text(kNotIntRange, lower, upper), audit.text(kSetToInt, int(fix))))
    value = fix;
}

void auditValue(const SetAudit& audit, const char* name, std::int16_t& value, std::int16_t fix)
{
  auditInteger(audit, name, value, fix);
}

void auditValue(const SetAudit& audit, const char* name, std::int8_t& value, std::int8_t fix)
{
  // One byte, taken without sign.
  std::uint8_t byte = static_cast<std::uint8_t>(value);
  auditInteger(audit, name, byte, static_cast<std::uint8_t>(fix));
  value = static_cast<std::int8_t>(byte);
}

void auditValue(const SetAudit& audit, const char* name, double& value, double fix)
{
  const QxHeaderVarInfo* info = qxHeaderVarFind(name);
  if (!info)
    return;
  if (named(name, {"DIMTFAC", "DIMTXT"})) {
    if (!(value > 0))
      throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(mixedName(name)));
    return;
  }
  if (info->check == QxHeaderVarCheckKind::NonNegative) {
    if (value < 0)
      throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(mixedName(name)));
    return;
  }
  // DIMJOGANG is not audited.
  if (info->check != QxHeaderVarCheckKind::Range || named(name, {"DIMJOGANG"}))
    return;
  if (value >= info->lower && value <= info->upper)
    return;
  if (audit.report(mixedName(name), audit.text(kNotRealRange, info->lower, info->upper), audit.text(kSetToReal, fix)))
    value = fix;
}

void auditValue(const SetAudit& audit, const char* name, std::int32_t& lineweight, std::int32_t)
{
  constexpr std::int32_t kByBlock = -2;
  if (qxHeaderVarIsLineweight(lineweight))
    return;
  if (audit.report(mixedName(name), audit.text(kInvalid), audit.text(kSetToInt, int(kByBlock))))
    lineweight = kByBlock;
}

void auditValue(const SetAudit& audit, const char* name, QxCmColor& color, const QxCmColor&)
{
  if (!named(name, {"DIMCLRD", "DIMCLRE", "DIMCLRT"}))
    return;
  if (qxAuditColorIndex(color, audit.info, audit.host))
    return;
  // The colour check counted the problem; this only names the variable.
  audit.print(mixedName(name), QxString(), QxString());
}

// The block and linetype ids: null, or a record of `table` that opens as
// a `Record`; anything else is reported "Invalid" and set to `fix`.
template <class Record>
void auditRecordId(const SetAudit& audit, const char* name, QxDbObjectId& id, QxDbObjectId table,
                   const QxString& fixText, QxDbObjectId fix)
{
  if (id.isNull())
    return;
  try {
    qxDbValidateSymbolId(mixedName(name), audit.database, id, table, true);
    QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForRead);
    if (dynamic_cast<Record*>(object.get()))
      return;
  } catch (const QxError&) {
  }
  if (audit.report(mixedName(name), audit.text(kInvalid), fixText))
    id = fix;
}

void auditTextStyle(const SetAudit& audit, const char* name, QxDbObjectId& id)
{
  if (id.isNull())
    return;
  QxString validation;
  try {
    const auto style = qxDbOpenOrThrow<QxDbTextStyleTableRecord>(id);
    if (style->isShapeFile()) {
      validation = audit.text(kShapeFile);
    } else {
      QxDbObjectPtr table = audit.database->getTextStyleTableId().openObjectOrThrow(QxDb::kForRead);
      auto* styles = dynamic_cast<QxDbSymbolTable*>(table.get());
      if (styles && styles->has(id))
        return;
      validation = audit.text(kNotInTable);
    }
  } catch (const QxError& error) {
    validation = error.description();
  }
  if (audit.report(mixedName(name), validation, QxString(u"Standard")))
    id = QxDbSymbolUtil::standardTextStyleId(audit.database);
}

void auditValue(const SetAudit& audit, const char* name, QxDbObjectId& id, const QxDbObjectId&)
{
  if (!audit.database)
    return;
  QxDbDatabase* db = audit.database;
  if (named(name, {"DIMBLK", "DIMBLK1", "DIMBLK2", "DIMLDRBLK"}))
    auditRecordId<QxDbBlockTableRecord>(audit, name, id, db->getBlockTableId(), audit.text(kSetToNull), QxDbObjectId());
  else if (named(name, {"DIMLTYPE", "DIMLTEX1", "DIMLTEX2"}))
    auditRecordId<QxDbLinetypeTableRecord>(audit, name, id, db->getLinetypeTableId(), QxString(u"ByLayer"),
                                           db->getLinetypeByLayerId());
  else if (named(name, {"DIMTXSTY"}))
    auditTextStyle(audit, name, id);
}

// Bools and texts are not audited.
void auditValue(const SetAudit&, const char*, bool&, bool) {}
void auditValue(const SetAudit&, const char*, QxString&, const QxString&) {}

} // namespace

void qxDbAuditDimVars(QxDbDimVars& vars, QxAuditInfo* auditInfo, QxDbDatabase* database, const QxDbObject* owner)
{
  SetAudit audit{auditInfo, database, owner, database ? database->appServices() : nullptr, QxDbDimVars()};
  audit.defaults.setDefaults(database && database->getMEASUREMENT() == 1);
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                     \
  auditValue(audit, #Name, vars.m_##Name, audit.defaults.m_##Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
}

void qxDbAuditDimVarOverrides(QxAuditInfo* auditInfo, QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  if (!object)
    return;
  QxResBufPtr chain = object->xData(QxString(u"ACAD"));
  if (!chain)
    return;
  QxDbDatabase* database = id.database();
  QxDbDimVars defaults;
  defaults.setDefaults(database && database->getMEASUREMENT() == 1);
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  const bool fix = auditInfo->fixErrors();
  int count = 0;
  try {
    QxResBuf* open = qxDbFindDimVarList(chain.get());
    for (QxResBuf* item = open ? open->next() : nullptr; item && item->restype() == 1070;) {
      const int code = item->getInt16();
      QxResBuf* value = item->next();
      if (!value)
        throw QxError(eInvalidInput);
      try {
        qxDbCheckDimVarOverrideValue(object.get(), code, *value, database);
      } catch (const QxError_InvalidSysvarValue& error) {
        ++count;
        auditInfo->printError(object.get(), qxDbSymTabAuditText(host, kOverrideCode, code), error.description(),
                              qxDbSymTabAuditText(host, kSetToDefault));
        if (fix) {
          if (QxResBufPtr replacement = defaults.getByDxfCode(code))
            value->copyContentsFrom(replacement.get());
        }
      }
      item = value->next();
    }
  } catch (const QxError&) {
    ++count;
    auditInfo->printError(object.get(), qxDbSymTabAuditText(host, kOverrides), qxDbSymTabAuditText(host, kInvalid),
                          qxDbSymTabAuditText(host, kRemoved));
    chain->setNext(nullptr);
  }
  if (!count)
    return;
  auditInfo->errorsFound(count);
  if (!fix)
    return;
  object->upgradeOpen();
  object->setXData(chain.get());
  auditInfo->errorsFixed(count);
}
