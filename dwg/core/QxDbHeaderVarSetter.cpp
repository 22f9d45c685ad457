#include "dwg/core/QxDbHeaderVarSetter.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseHelpers.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <type_traits>

namespace {

// The name a refused value is reported under: dimension variables keep
// their lower-case spelling.
QxString errorName(const QxDbHeaderVarRule& rule)
{
  QxString name(rule.name);
  if (rule.dimension)
    name.makeLower();
  return name;
}

[[noreturn]] void refuse(const QxDbHeaderVarRule& rule)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(errorName(rule)));
}

[[noreturn]] void refuseOutsideInts(const QxDbHeaderVarRule& rule)
{
  throw QxError_InvalidSysvarValue(
      qxMakeInvalidSysvarIntError(errorName(rule), static_cast<int>(rule.lower), static_cast<int>(rule.upper)));
}

[[noreturn]] void refuseOutsideReals(const QxDbHeaderVarRule& rule)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarRealError(errorName(rule), rule.reportLower, rule.reportUpper));
}

// ---- checks ----

template <class T>
void checkInteger(const QxDbHeaderVarRule& rule, T value)
{
  switch (rule.check) {
  case QxHeaderVarCheckKind::Range: {
    bool outside;
    if (rule.lower >= 0) {
      // With a lower end of 0 a negative value is out of range: compared
      // without sign in its own width.
      using U = std::make_unsigned_t<T>;
      const auto v = static_cast<U>(value);
      outside = v < static_cast<U>(rule.lower) || v > static_cast<U>(rule.upper);
    } else {
      outside = value < static_cast<T>(rule.lower) || value > static_cast<T>(rule.upper);
    }
    if (outside)
      refuseOutsideInts(rule);
    break;
  }
  case QxHeaderVarCheckKind::Lineweight:
    if (!qxHeaderVarIsLineweight(static_cast<double>(value)))
      refuse(rule);
    break;
  default:
    break;
  }
}

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int8_t value) { checkInteger(rule, value); }
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int16_t value)
{
  if (rule.pointMode && ((value & ~0x60) < 0 || (value & ~0x60) > 4))
    refuse(rule);
  if (rule.nonZero && value == 0)
    refuse(rule);
  checkInteger(rule, value);
}
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int32_t value) { checkInteger(rule, value); }
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::uint32_t value)
{
  // Transparencies: the method in the most significant byte.
  if (rule.refuseNone && (value >> 24) == 3)
    refuse(rule);
  checkInteger(rule, value);
}

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, bool value)
{
  // A bool holds 0 or 1; a range of 0..1 can only pass.
  checkInteger(rule, static_cast<std::uint8_t>(value));
}

void checkValue(QxDbDatabase* database, const QxDbHeaderVarRule& rule, double value)
{
  if (rule.mleaderScale)
    qxCheckMLeaderScale(QxString(rule.name), value, database);
  // Every comparison with a NaN is false: it passes every test.
  switch (rule.check) {
  case QxHeaderVarCheckKind::Range:
    if (value < rule.lower || value > rule.upper)
      refuseOutsideReals(rule);
    break;
  case QxHeaderVarCheckKind::NonNegative:
    if (value < 0)
      refuse(rule);
    break;
  case QxHeaderVarCheckKind::Positive:
    if (value <= 0)
      refuse(rule);
    break;
  default:
    break;
  }
}

// Whether the symbol table `tableId` holds `id`. A table that does not
// open reports its own error; an object that is no symbol table gives
// QxError_NotThatKindOfClass.
bool tableHolds(const QxDbObjectId& tableId, const QxDbObjectId& id)
{
  const QxSmartPtr<QxDbObject> object = tableId.openObjectOrThrow(QxDb::kForRead);
  const auto* table = dynamic_cast<const QxDbSymbolTable*>(object.get());
  if (!table)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbSymbolTable::desc());
  return table->has(id);
}

// Whether the dictionary `dictionaryId` holds `id` as an entry. A missing
// dictionary holds nothing.
bool dictionaryHolds(const QxDbObjectId& dictionaryId, const QxDbObjectId& id)
{
  if (dictionaryId.isNull())
    return false;
  const QxSmartPtr<QxDbObject> object = dictionaryId.openObjectOrThrow(QxDb::kForRead);
  const auto* dictionary = dynamic_cast<const QxDbDictionary*>(object.get());
  if (!dictionary)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbDictionary::desc());
  return dictionary->has(id);
}

void checkValue(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const QxDbObjectId& value)
{
  if (value.isNull()) {
    if (!rule.nullAllowed)
      refuse(rule);
    return;
  }
  if (rule.table && !tableHolds((database->*rule.table)(), value))
    refuse(rule);
  if (rule.dictionary && !dictionaryHolds(rule.dictionary(database), value))
    refuse(rule);
}

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, const QxCmColor& value)
{
  if (rule.refuseNone && value.colorMethod() == QxCmEntityColor::kNone)
    refuse(rule);
}

template <class T>
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule&, const T&)
{
}

// ---- equality ----

// Points compare within the default tolerance (operator== of the geometry
// types), texts letter by letter, ids after redirection.
template <class T>
bool isEqual(const QxDbHeaderVarRule&, const T& a, const T& b)
{
  return a == b;
}

bool isEqual(const QxDbHeaderVarRule& rule, double a, double b)
{
  if (rule.tolerance > 0)
    return !(a - b > rule.tolerance) && !(a - b < -rule.tolerance);
  return a == b;
}

void announce(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const QxString& name, bool changed)
{
  QxDbDatabaseImpl* impl = database->dbImpl();
  if (changed) {
    impl->notifyHeaderVarChanged(database, name);
    (impl->*rule.changed)(database);
  } else {
    impl->notifyHeaderVarChanging(database, name);
    (impl->*rule.changing)(database);
  }
  qxDbAnnounceHeaderVarToEditors(database, name, changed);
}

template <class T>
void recordOld(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const T& old)
{
  database->requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(database, rule.info->undoCode))
    qxDbUndoWriteValue(recorder, *rule.info, old);
}

} // namespace

template <class T>
void qxDbCheckHeaderVarValue(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const T& value)
{
  checkValue(database, rule, value);
}

bool qxDbIsReplayingUndo(const QxDbDatabase* database)
{
  return database->isModifiedByUndo() || (database->dbImpl()->undoFlags & kQxDbUndoPlayback) != 0;
}

template <class T>
bool qxDbSetHeaderVar(QxDbDatabase* database, const QxDbHeaderVarRule& rule, T& field, const T& value)
{
  const bool checks = rule.dimension || !qxDbIsReplayingUndo(database);
  if (checks && rule.annotativeLock && database->dbImpl()->annotativeDwgLocks > 0)
    refuse(rule);
  if (rule.tolerance > 0 && isEqual(rule, field, value))
    return false;
  if (checks)
    checkValue(database, rule, value);
  if (!rule.alwaysChange && isEqual(rule, field, value))
    return false;
  // Dimension variables are spelt in lower case and announced in upper
  // case; the rule holds the upper-case spelling.
  const QxString name(rule.name);
  if (rule.dimension) {
    recordOld(database, rule, field);
    announce(database, rule, name, false);
  } else {
    announce(database, rule, name, false);
    recordOld(database, rule, field);
  }
  field = value;
  announce(database, rule, name, true);
  return true;
}

bool qxDbReplayHeaderVarUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  return qxDbReplayDimVarUndo(database, filer, code) || qxDbReplayHeaderSetterUndo(database, filer, code) ||
         qxDbReplayTextSetterUndo(database, filer, code) || qxDbReplayMLeaderSetterUndo(database, filer, code);
}

namespace {

using TableGetter = QxDbObjectId (QxDbDatabase::*)() const;

// What a table row cannot say, by variable.
using DictionaryGetter = QxDbObjectId (*)(const QxDbDatabase*);

// The dictionaries of the named objects dictionary whose entries ids name,
// made when missing so that the check finds one.
QxDbObjectId plotStyleNames(const QxDbDatabase* d) { return d->getPlotStyleNameDictionaryId(true); }
QxDbObjectId materials(const QxDbDatabase* d) { return d->getMaterialDictionaryId(true); }
QxDbObjectId mlineStyles(const QxDbDatabase* d) { return d->getMLineStyleDictionaryId(true); }
QxDbObjectId tableStyles(const QxDbDatabase* d) { return d->getTableStyleDictionaryId(true); }
QxDbObjectId detailViewStyles(const QxDbDatabase* d) { return d->getDetailViewStyleDictionaryId(true); }
QxDbObjectId sectionViewStyles(const QxDbDatabase* d) { return d->getSectionViewStyleDictionaryId(true); }
QxDbObjectId visualStyles(const QxDbDatabase* d) { return d->getVisualStyleDictionaryId(true); }
QxDbObjectId mleaderStyles(const QxDbDatabase* d) { return d->getMLeaderStyleDictionaryId(true); }

struct RuleAdjustment {
  const char* name;
  TableGetter table;     // ids: records of this table
  bool nullAllowed;      // ids
  bool refuseNone;       // colours and transparencies
  bool lineweight;       // a lineweight check for a special row
  double widen;          // the tested ends lie this far beyond the reported ones
  double tolerance;      // reals equal within it, compared first
  DictionaryGetter dictionary = nullptr; // ids: entries of this dictionary
};

constexpr RuleAdjustment kAdjustments[] = {
    {"DIMBLK", &QxDbDatabase::getBlockTableId, true, false, false, 0, 0},
    {"DIMBLK1", &QxDbDatabase::getBlockTableId, true, false, false, 0, 0},
    {"DIMBLK2", &QxDbDatabase::getBlockTableId, true, false, false, 0, 0},
    {"DIMLDRBLK", &QxDbDatabase::getBlockTableId, true, false, false, 0, 0},
    {"DIMLTYPE", &QxDbDatabase::getLinetypeTableId, true, false, false, 0, 0},
    {"DIMLTEX1", &QxDbDatabase::getLinetypeTableId, true, false, false, 0, 0},
    {"DIMLTEX2", &QxDbDatabase::getLinetypeTableId, true, false, false, 0, 0},
    {"DIMTXSTY", &QxDbDatabase::getTextStyleTableId, true, false, false, 0, 0},
    {"CLAYER", &QxDbDatabase::getLayerTableId, false, false, false, 0, 0},
    {"CELTYPE", &QxDbDatabase::getLinetypeTableId, false, false, false, 0, 0},
    {"DIMSTYLE", &QxDbDatabase::getDimStyleTableId, false, false, false, 0, 0},
    {"CECOLOR", nullptr, true, true, false, 0, 0},
    {"CETRANSPARENCY", nullptr, true, true, false, 0, 0},
    {"CELWEIGHT", nullptr, true, false, true, 0, 0},
    {"TEXTSIZE", nullptr, true, false, false, 0, 1e-10},
    {"TEXTSTYLE", &QxDbDatabase::getTextStyleTableId, false, false, false, 0, 0},
    // 5 and 90 degrees, 90 and 180 degrees: tested 1e-10 wider than
    // reported (the table holds the tested ends, but for the visual-style
    // angles, whose rows hold the reported ones).
    {"UCSNAME", &QxDbDatabase::getUCSTableId, true, false, false, 0, 0},
    {"UCSBASE", &QxDbDatabase::getUCSTableId, true, false, false, 0, 0},
    {"PUCSNAME", &QxDbDatabase::getUCSTableId, true, false, false, 0, 0},
    {"PUCSBASE", &QxDbDatabase::getUCSTableId, true, false, false, 0, 0},
    {"CEPSNID", nullptr, true, false, false, 0, 0, &plotStyleNames},
    {"CMATERIAL", nullptr, true, false, false, 0, 0, &materials},
    {"DRAGVS", nullptr, true, false, false, 0, 0, &visualStyles},
    {"INTERFEREOBJVS", nullptr, true, false, false, 0, 0, &visualStyles},
    {"INTERFEREVPVS", nullptr, true, false, false, 0, 0, &visualStyles},
    {"CMLSTYLE", nullptr, false, false, false, 0, 0, &mlineStyles},
    {"CTABLESTYLE", nullptr, false, false, false, 0, 0, &tableStyles},
    {"CVIEWDETAILSTYLE", nullptr, false, false, false, 0, 0, &detailViewStyles},
    {"CVIEWSECTIONSTYLE", nullptr, false, false, false, 0, 0, &sectionViewStyles},
    {"CMLEADERSTYLE", nullptr, false, false, false, 0, 0, &mleaderStyles},
    {"DIMJOGANG", nullptr, true, false, false, 1e-10, 0},
    {"LATITUDE", nullptr, true, false, false, 1e-10, 0},
    {"LONGITUDE", nullptr, true, false, false, 1e-10, 0},
    {"VSADRAFTANGLEHIGH", nullptr, true, false, false, -1e-10, 0},
    {"VSADRAFTANGLELOW", nullptr, true, false, false, -1e-10, 0},
};

} // namespace

QxDbHeaderVarRule qxDbHeaderVarRule(const char* name, QxHeaderVarCheckKind check, double lower, double upper,
                                    bool dimension, void (QxDbDatabaseImpl::*changing)(QxDbDatabase*),
                                    void (QxDbDatabaseImpl::*changed)(QxDbDatabase*))
{
  QxDbHeaderVarRule rule{name, qxHeaderVarFind(name), check, lower, upper, lower, upper, dimension, changing, changed};
  rule.pointMode = std::strcmp(name, "PDMODE") == 0;
  rule.nonZero = std::strcmp(name, "SPLINESEGS") == 0;
  rule.mleaderScale = std::strcmp(name, "MLEADERSCALE") == 0;
  rule.annotativeLock = std::strcmp(name, "ANNOTATIVEDWG") == 0;
  for (const RuleAdjustment& adjustment : kAdjustments) {
    if (std::strcmp(adjustment.name, name) != 0)
      continue;
    rule.table = adjustment.table;
    rule.nullAllowed = adjustment.nullAllowed;
    rule.refuseNone = adjustment.refuseNone;
    if (adjustment.lineweight)
      rule.check = QxHeaderVarCheckKind::Lineweight;
    rule.tolerance = adjustment.tolerance;
    rule.dictionary = adjustment.dictionary;
    if (adjustment.widen > 0) {
      // The row holds the tested ends.
      rule.reportLower = lower + adjustment.widen;
      rule.reportUpper = upper - adjustment.widen;
    } else if (adjustment.widen < 0) {
      // The row holds the reported ends.
      rule.lower = lower + adjustment.widen;
      rule.upper = upper - adjustment.widen;
    }
    break;
  }
  return rule;
}

#define QX_HVS_INSTANTIATE(T)                                                                      \
  template bool qxDbSetHeaderVar(QxDbDatabase*, const QxDbHeaderVarRule&, T&, const T&);             \
  template void qxDbCheckHeaderVarValue(QxDbDatabase*, const QxDbHeaderVarRule&, const T&);
QX_HVS_INSTANTIATE(double)
QX_HVS_INSTANTIATE(bool)
QX_HVS_INSTANTIATE(std::int8_t)
QX_HVS_INSTANTIATE(std::int16_t)
QX_HVS_INSTANTIATE(std::int32_t)
QX_HVS_INSTANTIATE(std::uint32_t)
QX_HVS_INSTANTIATE(QxGePoint2d)
QX_HVS_INSTANTIATE(QxGePoint3d)
QX_HVS_INSTANTIATE(QxDbObjectId)
QX_HVS_INSTANTIATE(QxString)
QX_HVS_INSTANTIATE(QxCmColor)
#undef QX_HVS_INSTANTIATE

