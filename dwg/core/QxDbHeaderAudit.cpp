// The header audit of a database: every header variable against its rule
// (QxDbHeaderAudit.def), then the checks that span several objects.
#include "dwg/core/QxDbHeaderChecks.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimVarAudit.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxTimeStamp.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// Message numbers of the kit's audit texts.
enum : int {
  kDatabaseHeader = 503,
  kDictionaryText = 506,
  kSystemVariable = 528,
  kNotInTable = 532,
  kShapeFile = 533,
  kNotInt = 538,
  kNotAbove0 = 539,
  kNotAtLeast0 = 540,
  kEqualTo0 = 543,
  kNotIntRange = 544,
  kNotRealRange = 545,
  kInvalid = 549,
  kSetToReal = 554,
  kSetToInt = 555,
  kSetToText = 556,
  kSetToFalse = 563,
  kSetToTrue = 564,
  kSetToNull = 565,
  kRemoved = 568,
  kRepaired = 570,
  kLayoutId = 525,
  kLayoutInvalidBlock = 526,
  kLayoutNotPointedBack = 527,
  kSetToByLayer = 600,
  kSetToByLayerMaterial = 603,
  kInvalidClassType = 825,
};

constexpr double kRealTolerance = 1e-10;

QxDbHostAppServices* hostOf(QxDbDatabase* database) { return database ? database->appServices() : nullptr; }

template <class T>
QxString text(const QxHeaderVarCheck<T>& check, int code)
{
  return qxDbAuditMessage(hostOf(check.database), code);
}
template <class T, class A>
QxString text(const QxHeaderVarCheck<T>& check, int code, A a)
{
  return qxDbAuditMessage(hostOf(check.database), code, a);
}
template <class T, class A, class B>
QxString text(const QxHeaderVarCheck<T>& check, int code, A a, B b)
{
  return qxDbAuditMessage(hostOf(check.database), code, a, b);
}

// The integer checks share their texts.
template <class T>
bool integerRange(QxHeaderVarCheck<T>& check, bool valid, int lower, int upper)
{
  if (!valid)
    check.reportAndRepair(text(check, kNotIntRange, lower, upper),
                          text(check, kSetToInt, static_cast<int>(check.defaultValue)));
  return valid;
}

template <class T>
bool realCheck(QxHeaderVarCheck<T>& check, bool valid, const QxString& validation)
{
  if (!valid)
    check.reportAndRepair(validation, text(check, kSetToReal, static_cast<double>(check.defaultValue)));
  return valid;
}

// The database the id checks work in: the one given, else the id's.
QxDbDatabase* databaseOf(const QxHeaderVarCheck<QxDbObjectId>& check)
{
  return check.database ? check.database : check.value.database();
}

bool derivesFrom(const QxDbObject* object, const char16_t* className)
{
  QxRxClass* wanted = qxDbRegisteredClass(QxString(className));
  return object && wanted && object->classDescriptor() && object->classDescriptor()->isDerivedFrom(wanted);
}

// Whether the id is a record of the table and opens as an object of
// `className`. Kit errors while opening count as invalid.
bool isTableRecordOf(QxDbDatabase* database, const QxDbObjectId& tableId, const QxDbObjectId& id,
                     const char16_t* className)
{
  try {
    QxDbObjectPtr tableObject = tableId.openObject(QxDb::kForRead);
    auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
    if (!database || !table || !table->has(id))
      return false;
    return derivesFrom(id.openObject(QxDb::kForRead).get(), className);
  } catch (const QxError&) {
    return false;
  }
}

// Whether the id is an entry of the database's dictionary (made when
// missing) and opens as an object of `className`.
bool isDictionaryEntryOf(QxDbDatabase* database, QxDbObjectId (QxDbDatabase::*dictionaryId)(bool) const,
                         const QxDbObjectId& id, const char16_t* className)
{
  try {
    QxDbObjectPtr object = (database->*dictionaryId)(true).openObject(QxDb::kForRead);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
    if (!dictionary || !dictionary->has(id))
      return false;
    return derivesFrom(id.openObject(QxDb::kForRead).get(), className);
  } catch (const QxError&) {
    return false;
  }
}

} // namespace

template <class T>
void QxHeaderVarCheck<T>::reportAndRepair(const QxString& validation, const QxString& defaultText)
{
  if (!auditInfo)
    return;
  auditInfo->errorsFound(1);
  auditInfo->printError(nameText, valueText, validation, defaultText);
  if (!auditInfo->fixErrors())
    return;
  auditInfo->errorsFixed(1);
  if (storage)
    *storage = defaultValue;
}

// ---- integers ----

template <>
bool QxHeaderVarCheck<std::int8_t>::checkBool()
{
  const bool valid = static_cast<std::uint8_t>(value) <= 1;
  if (!valid)
    reportAndRepair(text(*this, kInvalid), text(*this, defaultValue ? kSetToTrue : kSetToFalse));
  return valid;
}

template <>
bool QxHeaderVarCheck<std::int8_t>::checkInt8Range(int lower, int upper)
{
  return integerRange(*this, value >= lower && value <= upper, lower, upper);
}

template <>
bool QxHeaderVarCheck<std::int16_t>::checkInt16Range(int lower, int upper)
{
  return integerRange(*this, value >= lower && value <= upper, lower, upper);
}

template <>
bool QxHeaderVarCheck<std::int16_t>::checkUInt16Range(int lower, int upper)
{
  const auto v = static_cast<std::uint16_t>(value);
  return integerRange(*this, v >= lower && v <= upper, lower, upper);
}

template <>
bool QxHeaderVarCheck<std::int16_t>::checkNonZero()
{
  if (value != 0)
    return true;
  reportAndRepair(text(*this, kEqualTo0), text(*this, kSetToInt, static_cast<int>(defaultValue)));
  return false;
}

template <>
bool QxHeaderVarCheck<std::int16_t>::checkPointMode()
{
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & ~0x60u;
  const bool valid = bits <= 4;
  if (!valid)
    reportAndRepair(text(*this, kInvalid), text(*this, kSetToInt, static_cast<int>(defaultValue)));
  return valid;
}

template <>
bool QxHeaderVarCheck<std::int32_t>::checkInt32Range(int lower, int upper)
{
  return integerRange(*this, value >= lower && value <= upper, lower, upper);
}

template <>
bool QxHeaderVarCheck<std::int32_t>::checkLineweight(bool allowByValues)
{
  const bool valid = qxHeaderVarIsLineweight(value) && (allowByValues || value >= 0);
  if (!valid)
    reportAndRepair(text(*this, kInvalid), text(*this, kSetToInt, static_cast<int>(defaultValue)));
  return valid;
}

// ---- reals ----

template <>
bool QxHeaderVarCheck<double>::checkRealRange(double lower, double upper)
{
  return realCheck(*this, value >= lower - kRealTolerance && value <= upper + kRealTolerance,
                   text(*this, kNotRealRange, lower, upper));
}

template <>
bool QxHeaderVarCheck<double>::checkRealRangeExact(double lower, double upper)
{
  return realCheck(*this, value >= lower && value <= upper, text(*this, kNotRealRange, lower, upper));
}

template <>
bool QxHeaderVarCheck<double>::checkRealAtLeast(double lower)
{
  return realCheck(*this, value >= lower, text(*this, kNotAtLeast0));
}

template <>
bool QxHeaderVarCheck<double>::checkRealAbove(double lower)
{
  return realCheck(*this, value > lower, text(*this, kNotAbove0));
}

template <>
bool QxHeaderVarCheck<double>::checkRealPositive()
{
  return realCheck(*this, value > 0, text(*this, kNotAbove0));
}

// ---- colours and transparencies ----

template <>
bool QxHeaderVarCheck<QxCmColor>::checkColorNotNone()
{
  if (value.colorMethod() != QxCmEntityColor::kNone)
    return true;
  QxString colorText;
  if (defaultValue.isByLayer())
    colorText = QxString(u"ByLayer");
  else if (defaultValue.isByBlock())
    colorText = QxString(u"ByBlock");
  else
    colorText.format(u"%d", static_cast<int>(defaultValue.colorIndex()));
  reportAndRepair(text(*this, kInvalid), text(*this, kSetToText, colorText.c_str()));
  return false;
}

template <>
bool QxHeaderVarCheck<std::uint32_t>::checkTransparency()
{
  if ((value >> 24) != 3)
    return true;
  reportAndRepair(text(*this, kInvalid), text(*this, kSetToByLayer));
  return false;
}

// ---- object ids ----

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkLayer(bool allowNull)
{
  if (allowNull && value.isNull())
    return true;
  QxDbDatabase* db = databaseOf(*this);
  if (db && isTableRecordOf(db, db->getLayerTableId(), value, u"AcDbLayerTableRecord"))
    return true;
  defaultValue = db ? db->getLayerZeroId() : QxDbObjectId();
  reportAndRepair(text(*this, kInvalid), QxString(u"0"));
  return false;
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkLinetype(bool allowNull)
{
  if (allowNull && value.isNull())
    return true;
  QxDbDatabase* db = databaseOf(*this);
  if (db && isTableRecordOf(db, db->getLinetypeTableId(), value, u"AcDbLinetypeTableRecord"))
    return true;
  defaultValue = db ? db->getLinetypeByLayerId() : QxDbObjectId();
  reportAndRepair(text(*this, kInvalid), QxString(u"ByLayer"));
  return false;
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkDimStyle()
{
  QxDbDatabase* db = databaseOf(*this);
  if (db && isTableRecordOf(db, db->getDimStyleTableId(), value, u"AcDbDimStyleTableRecord"))
    return true;
  defaultValue = db ? db->getDimStyleStandardId() : QxDbObjectId();
  const bool metric = db && db->getMEASUREMENT() != 0;
  reportAndRepair(text(*this, kInvalid), QxString(metric ? u"ISO-25" : u"Standard"));
  return false;
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkTextStyle(bool allowNull)
{
  if (allowNull && value.isNull())
    return true;
  QxDbDatabase* db = databaseOf(*this);
  QxString validation;
  try {
    if (!db)
      throw QxError(eNoDatabase);
    const auto style = qxDbOpenOrThrow<QxDbTextStyleTableRecord>(value);
    QxDbObjectPtr tableObject = db->getTextStyleTableId().openObject(QxDb::kForRead);
    auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
    if (style->isShapeFile())
      validation = text(*this, kShapeFile);
    else if (!table || !table->has(value))
      validation = text(*this, kNotInTable);
    else
      return true;
  } catch (const QxError& error) {
    validation = error.description();
  }
  defaultValue = db ? db->getTextStyleStandardId() : QxDbObjectId();
  reportAndRepair(validation, QxString(u"Standard"));
  return false;
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkUcs()
{
  if (value.isNull())
    return true;
  QxDbDatabase* db = databaseOf(*this);
  if (db && isTableRecordOf(db, db->getUCSTableId(), value, u"AcDbUCSTableRecord"))
    return true;
  defaultValue = QxDbObjectId();
  reportAndRepair(text(*this, kInvalid), text(*this, kSetToNull));
  return false;
}

namespace {

// The dictionary-entry checks: null passes unless said, else an entry of
// the dictionary opening as `className`; repaired to null.
bool checkEntry(QxHeaderVarCheck<QxDbObjectId>& check, QxDbObjectId (QxDbDatabase::*dictionary)(bool) const,
                const char16_t* className, int defaultText)
{
  if (check.value.isNull())
    return true;
  QxDbDatabase* db = databaseOf(check);
  if (db && isDictionaryEntryOf(db, dictionary, check.value, className))
    return true;
  check.defaultValue = QxDbObjectId();
  check.reportAndRepair(text(check, kInvalid), text(check, defaultText));
  return false;
}

} // namespace

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkMlineStyle()
{
  QxDbDatabase* db = databaseOf(*this);
  if (db && !value.isNull() && isDictionaryEntryOf(db, &QxDbDatabase::getMLineStyleDictionaryId, value, u"AcDbMlineStyle"))
    return true;
  defaultValue = QxDbObjectId();
  if (db) {
    // The repair makes "Standard" when the dictionary lacks it.
    const bool creates = auditInfo && auditInfo->fixErrors();
    QxDbObjectPtr object = db->getMLineStyleDictionaryId().openObject(creates ? QxDb::kForWrite : QxDb::kForRead);
    if (auto* styles = dynamic_cast<QxDbDictionary*>(object.get())) {
      defaultValue = styles->getIdAt(QxString(u"Standard"));
      if (defaultValue.isNull() && creates) {
        QxDbMlineStylePtr standard = qxCreateStandardMlineStyle(db->getLinetypeByLayerId());
        defaultValue = styles->setAt(QxString(u"Standard"), standard.get());
      }
    }
  }
  reportAndRepair(text(*this, kInvalid), QxString(u"Standard"));
  return false;
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkMleaderStyle()
{
  return checkEntry(*this, &QxDbDatabase::getMLeaderStyleDictionaryId, u"AcDbMLeaderStyle", kSetToNull);
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkTableStyle()
{
  return checkEntry(*this, &QxDbDatabase::getTableStyleDictionaryId, u"AcDbTableStyle", kSetToNull);
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkMaterial()
{
  return checkEntry(*this, &QxDbDatabase::getMaterialDictionaryId, u"AcDbMaterial", kSetToByLayerMaterial);
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkDetailViewStyle()
{
  return checkEntry(*this, &QxDbDatabase::getDetailViewStyleDictionaryId, u"AcDbDetailViewStyle", kSetToNull);
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkSectionViewStyle()
{
  return checkEntry(*this, &QxDbDatabase::getSectionViewStyleDictionaryId, u"AcDbSectionViewStyle", kSetToNull);
}

template <>
bool QxHeaderVarCheck<QxDbObjectId>::checkVisualStyle()
{
  return checkEntry(*this, &QxDbDatabase::getVisualStyleDictionaryId, u"AcDbVisualStyle", kSetToNull);
}

// ---- the header audit ----

namespace {

enum class AuditCheck {
  None,
  Bool, Int8Range, Int16Range, UInt16Range, Int32Range, RealRange, RealRangeExact, RealAtLeast, RealAbove,
  RealPositive, NonZero, PointMode, Lineweight, ColorNotNone, Transparency, TextStyle, Layer, Linetype, DimStyle,
  Ucs, MlineStyle, MleaderStyle, TableStyle, Material, DetailViewStyle, SectionViewStyle, VisualStyle,
};

struct AuditRule {
  AuditCheck check = AuditCheck::None;
  double lower = 0;
  double upper = 0;
};

// The rule of a variable by name; None for variables without a check.
AuditRule ruleOf(const char* name)
{
  struct Row {
    const char* name;
    AuditRule rule;
  };
  static const Row kRows[] = {
#define QX_HDR_AUDIT(Name, Check, Lo, Hi) {#Name, {AuditCheck::Check, Lo, Hi}},
#include "dwg/core/QxDbHeaderAudit.def"
#undef QX_HDR_AUDIT
  };
  for (const Row& row : kRows)
    if (std::strcmp(row.name, name) == 0)
      return row.rule;
  return AuditRule();
}

// A rule that does not fit the variable's type is a fault of the table.
[[noreturn]] void misfit() { throw QxError(eNotApplicable); }

int lo(const AuditRule& rule) { return static_cast<int>(rule.lower); }
int hi(const AuditRule& rule) { return static_cast<int>(rule.upper); }

void run(QxHeaderVarCheck<std::int8_t>& c, const AuditRule& rule)
{
  switch (rule.check) {
  case AuditCheck::Bool: c.checkBool(); break;
  case AuditCheck::Int8Range: c.checkInt8Range(lo(rule), hi(rule)); break;
  default: misfit();
  }
}

void run(QxHeaderVarCheck<std::int16_t>& c, const AuditRule& rule)
{
  switch (rule.check) {
  case AuditCheck::Int16Range: c.checkInt16Range(lo(rule), hi(rule)); break;
  case AuditCheck::UInt16Range: c.checkUInt16Range(lo(rule), hi(rule)); break;
  case AuditCheck::NonZero: c.checkNonZero(); break;
  case AuditCheck::PointMode: c.checkPointMode(); break;
  default: misfit();
  }
}

void run(QxHeaderVarCheck<std::int32_t>& c, const AuditRule& rule)
{
  switch (rule.check) {
  case AuditCheck::Int32Range: c.checkInt32Range(lo(rule), hi(rule)); break;
  case AuditCheck::Lineweight: c.checkLineweight(true); break;
  default: misfit();
  }
}

void run(QxHeaderVarCheck<double>& c, const AuditRule& rule)
{
  switch (rule.check) {
  case AuditCheck::RealRange: c.checkRealRange(rule.lower, rule.upper); break;
  case AuditCheck::RealRangeExact: c.checkRealRangeExact(rule.lower, rule.upper); break;
  case AuditCheck::RealAtLeast: c.checkRealAtLeast(rule.lower); break;
  case AuditCheck::RealAbove: c.checkRealAbove(rule.lower); break;
  case AuditCheck::RealPositive: c.checkRealPositive(); break;
  default: misfit();
  }
}

void run(QxHeaderVarCheck<QxCmColor>& c, const AuditRule& rule)
{
  if (rule.check != AuditCheck::ColorNotNone)
    misfit();
  c.checkColorNotNone();
}

void run(QxHeaderVarCheck<std::uint32_t>& c, const AuditRule& rule)
{
  if (rule.check != AuditCheck::Transparency)
    misfit();
  c.checkTransparency();
}

void run(QxHeaderVarCheck<QxDbObjectId>& c, const AuditRule& rule)
{
  switch (rule.check) {
  case AuditCheck::TextStyle: c.checkTextStyle(false); break;
  case AuditCheck::Layer: c.checkLayer(false); break;
  case AuditCheck::Linetype: c.checkLinetype(false); break;
  case AuditCheck::DimStyle: c.checkDimStyle(); break;
  case AuditCheck::Ucs: c.checkUcs(); break;
  case AuditCheck::MlineStyle: c.checkMlineStyle(); break;
  case AuditCheck::MleaderStyle: c.checkMleaderStyle(); break;
  case AuditCheck::TableStyle: c.checkTableStyle(); break;
  case AuditCheck::Material: c.checkMaterial(); break;
  case AuditCheck::DetailViewStyle: c.checkDetailViewStyle(); break;
  case AuditCheck::SectionViewStyle: c.checkSectionViewStyle(); break;
  case AuditCheck::VisualStyle: c.checkVisualStyle(); break;
  default: misfit();
  }
}

// Booleans are kept as bool; their check sees the stored byte.
template <class T>
struct CheckOf {
  using Type = T;
};
template <>
struct CheckOf<bool> {
  using Type = std::int8_t;
};

struct Pass {
  QxDbDatabase* database;
  QxAuditInfo* auditInfo;
  QxString nameText;
};

template <class T>
void visit(Pass& pass, const char* name, T& field, const T& fallback)
{
  const AuditRule rule = ruleOf(name);
  if (rule.check == AuditCheck::None)
    return;
  using C = typename CheckOf<T>::Type;
  C stored = static_cast<C>(field);
  QxHeaderVarCheck<C> check;
  check.init(pass.database, QxString(name), &stored, static_cast<C>(fallback), pass.auditInfo);
  run(check, rule);
  field = static_cast<T>(stored);
}

// Variables of types no rule takes are visited without a check.
template <class T>
void visitUnchecked(Pass&, const char* name, T&, const T&)
{
  if (ruleOf(name).check != AuditCheck::None)
    misfit();
}

template <class T>
void visitVar(Pass& pass, const char* name, T& field, const T& fallback)
{
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> ||
                std::is_same_v<T, std::int32_t> || std::is_same_v<T, double> || std::is_same_v<T, QxCmColor> ||
                std::is_same_v<T, std::uint32_t> || std::is_same_v<T, QxDbObjectId>)
    visit(pass, name, field, fallback);
  else
    visitUnchecked(pass, name, field, fallback);
}

} // namespace

void qxDbAuditHeader(QxDbDatabase* database, QxAuditInfo* auditInfo)
{
  if (!database || !auditInfo)
    throw QxError(eNullObjectPointer);
  QxDbDatabaseImpl* impl = database->dbImpl();
  if (impl->idBlockTable.isNull())
    throw QxError(eMissingSymbolTable);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = database->appServices();
  QxDbHeaderVars& header = impl->header;

  // The standard records and dictionaries first: the variables below may
  // refer to what this makes.
  qxDbAuditDefaultRecords(database, auditInfo, fix);
  qxDbAuditRootObjects(database, auditInfo, fix);

  // The repair values: the defaults of the measurement the drawing declares.
  QxDbHeaderVars defaults;
  defaults.setDefaults(header.m_MEASUREMENT != 0 ? 1 : 0);

  Pass pass{database, auditInfo, qxDbAuditMessage(host, kDatabaseHeader)};
#define QX_HEADER_VAR(Name, Type, ...) visitVar(pass, #Name, header.m_##Name, defaults.m_##Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR

  int reports = 0;
  auto report = [&](const QxString& name, const QxString& value, const QxString& validation,
                    const QxString& defaultText) {
    ++reports;
    auditInfo->printError(name, value, validation, defaultText);
  };

  // The current plot style by name must be an entry of "ACAD_PLOTSTYLENAME".
  if (header.m_CEPSNTYPE == 3) {
    bool valid = false;
    try {
      QxDbObjectPtr named = header.m_CEPSNID.openObject(QxDb::kForRead);
      QxDbObjectPtr object = database->getPlotStyleNameDictionaryId(true).openObject(QxDb::kForRead);
      auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
      valid = named && dictionary && dictionary->has(header.m_CEPSNID);
    } catch (const QxError&) {
      valid = false;
    }
    if (!valid) {
      report(pass.nameText, qxDbAuditMessage(host, kSystemVariable, u"PlotStyleNameId"),
             qxDbAuditMessage(host, kInvalid), QxString(u"ByLayer"));
      if (fix) {
        header.m_CEPSNTYPE = 0;
        header.m_CEPSNID = QxDbObjectId();
      }
    }
  }

  // The orthographic UCS references.
  const struct {
    const char16_t* name;
    QxDbObjectId QxDbDatabaseImpl::*id;
  } kOrthoRefs[] = {{u"CurUcsOrthoRefId", &QxDbDatabaseImpl::idCurUcsOrthoRef},
                    {u"CurPUcsOrthoRefId", &QxDbDatabaseImpl::idCurPUcsOrthoRef}};
  for (const auto& ref : kOrthoRefs) {
    QxHeaderVarCheck<QxDbObjectId> check;
    check.init(database, QxString(ref.name), &(impl->*ref.id), QxDbObjectId(), auditInfo);
    check.checkUcs();
  }

  qxDbAuditDimVars(header.dimVars, auditInfo, database, database);

  // DIMLFAC must not be zero.
  const double dimlfac = header.dimVars.m_DIMLFAC;
  if (std::isnan(dimlfac) || (dimlfac >= -1e-7 && dimlfac <= 1e-7)) {
    report(pass.nameText, qxDbAuditMessage(host, kSystemVariable, u"Dimlfac"), qxDbAuditMessage(host, kNotAbove0),
           qxDbAuditMessage(host, kSetToReal, 1.0));
    if (fix)
      header.dimVars.m_DIMLFAC = 1.0;
  }

  const QxDbDictionaryPtr root = qxDbOpenDictionary(database->getNamedObjectsDictionaryId());

  // Every layout and its block must point at each other.
  if (root) {
    QxDbObjectPtr layoutsObject = root->getAt(QxString(u"ACAD_LAYOUT"), QxDb::kForWrite);
    if (auto* layouts = dynamic_cast<QxDbDictionary*>(layoutsObject.get())) {
      const QxString dictionaryText = qxDbAuditMessage(host, kDictionaryText, u"ACAD_LAYOUT");
      std::vector<QxDbObjectId> removals;
      for (auto entry = layouts->newIterator(); !entry->done(); entry->next()) {
        const QxDbObjectId layoutId = entry->objectId();
        const QxString handle = qxDbIdHandleText(layoutId);
        QxDbObjectPtr object = layoutId.openObject(QxDb::kForRead);
        const auto* layout = dynamic_cast<const QxDbLayout*>(object.get());
        if (!layout) {
          report(dictionaryText, qxDbAuditMessage(host, kLayoutId, handle.c_str()), qxDbAuditMessage(host, kInvalid),
                 qxDbAuditMessage(host, kRemoved));
          removals.push_back(layoutId);
          continue;
        }
        const QxDbObjectId blockId = layout->getBlockTableRecordId();
        QxDbObjectPtr blockObject = blockId.openObject(QxDb::kForRead);
        auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
        if (!block) {
          report(dictionaryText, qxDbAuditMessage(host, kLayoutInvalidBlock, handle.c_str()),
                 qxDbAuditMessage(host, kInvalid), qxDbAuditMessage(host, kRemoved));
          removals.push_back(layoutId);
          continue;
        }
        const QxDbObjectId named = block->layoutId();
        if (named == layoutId)
          continue;
        QxDbObjectPtr other = layouts->has(named) ? named.openObject(QxDb::kForRead) : QxDbObjectPtr();
        const bool otherLayout = dynamic_cast<const QxDbLayout*>(other.get()) != nullptr;
        report(dictionaryText,
               qxDbAuditMessage(host, kLayoutNotPointedBack, handle.c_str(), qxDbIdHandleText(blockId).c_str()),
               qxDbAuditMessage(host, kInvalid), qxDbAuditMessage(host, otherLayout ? kRemoved : kRepaired));
        if (!fix)
          continue;
        if (otherLayout) {
          removals.push_back(layoutId);
        } else {
          block->upgradeOpen();
          block->setLayoutId(layoutId);
        }
      }
      if (fix)
        for (const QxDbObjectId& id : removals)
          layouts->removeId(id);
    }
  }

  // The variable dictionary must be a dictionary.
  if (root) {
    const QxString key(u"AcDbVariableDictionary");
    const QxDbObjectId id = root->getIdAt(key);
    QxDbObjectPtr variables = id.openObject(QxDb::kForRead);
    if (variables && !dynamic_cast<QxDbDictionary*>(variables.get())) {
      report(qxDbAuditMessage(host, kDictionaryText, key.c_str()),
             qxDbAuditMessage(host, kInvalidClassType, qxDbObjectDescription(variables.get()).c_str()),
             qxDbAuditMessage(host, kInvalid), qxDbAuditMessage(host, kRemoved));
      if (fix) {
        variables = nullptr;
        root->upgradeOpen();
        root->remove(key);
      }
    }
  }

  if (reports) {
    auditInfo->errorsFound(reports);
    if (fix)
      auditInfo->errorsFixed(reports);
  }
}

void QxDbDatabaseImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  qxDbAuditHeader(static_cast<QxDbDatabase*>(object), auditInfo);
}

template void QxHeaderVarCheck<std::int8_t>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<std::int16_t>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<std::int32_t>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<std::uint32_t>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<double>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<QxCmColor>::reportAndRepair(const QxString&, const QxString&);
template void QxHeaderVarCheck<QxDbObjectId>::reportAndRepair(const QxString&, const QxString&);
