#include "dwg/core/QxDbHeaderVarSetter.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <type_traits>

bool qxDbIsValidLineWeight(std::int32_t value, bool explicitOnly)
{
  static constexpr std::int32_t kStandard[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                               53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (std::int32_t standard : kStandard) {
    if (value == standard)
      return true;
  }
  return !explicitOnly && value >= -3 && value <= -1;
}

namespace {

// A variable's name (plain ASCII) as a kit string.
QxString nameText(const char* name)
{
  char16_t wide[48] = {};
  std::size_t i = 0;
  for (; name[i] && i + 1 < sizeof(wide) / sizeof(wide[0]); ++i)
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
  return QxString(wide, static_cast<int>(i));
}

// The name a refused value is reported under: dimension variables keep
// their lower-case spelling.
QxString errorName(const QxDbHeaderVarRule& rule)
{
  QxString name = nameText(rule.name);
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
  double lower = rule.lower;
  double upper = rule.upper;
  // DIMJOGANG tests 5 to 90 degrees widened by 1e-10 and reports the
  // ends themselves.
  if (std::strcmp(rule.name, "DIMJOGANG") == 0) {
    lower += 1e-10;
    upper -= 1e-10;
  }
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarRealError(errorName(rule), lower, upper));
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
    if (!qxDbIsValidLineWeight(static_cast<std::int32_t>(value), false))
      refuse(rule);
    break;
  default:
    break;
  }
}

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int8_t value) { checkInteger(rule, value); }
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int16_t value) { checkInteger(rule, value); }
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::int32_t value) { checkInteger(rule, value); }
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, std::uint32_t value) { checkInteger(rule, value); }

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, bool value)
{
  // A bool holds 0 or 1; a range of 0..1 can only pass.
  checkInteger(rule, static_cast<std::uint8_t>(value));
}

void checkValue(QxDbDatabase*, const QxDbHeaderVarRule& rule, double value)
{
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

// Whether the symbol table `tableId` holds `id`: the id must be of this
// database and its object must be owned by the table. The table itself is
// opened first, so a table that does not open reports its own error.
bool tableHolds(QxDbDatabase* database, const QxDbObjectId& tableId, const QxDbObjectId& id)
{
  tableId.openObjectOrThrow(QxDb::kForRead);
  if (id.database() != database)
    return false;
  QxSmartPtr<QxDbObject> record = id.openObject(QxDb::kForRead);
  return record && record->ownerId() == tableId;
}

void checkValue(QxDbDatabase* database, const QxDbHeaderVarRule& rule, const QxDbObjectId& value)
{
  if (value.isNull()) {
    if (!rule.nullAllowed)
      refuse(rule);
    return;
  }
  if (rule.table && !tableHolds(database, (database->*rule.table)(), value))
    refuse(rule);
}

template <class T>
void checkValue(QxDbDatabase*, const QxDbHeaderVarRule&, const T&)
{
}

// ---- equality ----

template <class T>
bool isEqual(const T& a, const T& b)
{
  return a == b;
}

// Points compare within the default tolerance (operator== of the geometry
// types).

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

// The database replays recorded changes: header-variable checks are
// skipped.
bool isReplayingUndo(const QxDbDatabase* database)
{
  return database->isModifiedByUndo() || (database->dbImpl()->undoFlags & kQxDbUndoPlayback) != 0;
}

} // namespace

template <class T>
void qxDbSetHeaderVar(QxDbDatabase* database, const QxDbHeaderVarRule& rule, T& field, const T& value)
{
  if (rule.dimension || !isReplayingUndo(database))
    checkValue(database, rule, value);
  if (isEqual(field, value))
    return;
  // Dimension variables are spelt in lower case and announced in upper
  // case; the rule holds the upper-case spelling.
  const QxString name = nameText(rule.name);
  if (rule.dimension) {
    recordOld(database, rule, field);
    announce(database, rule, name, false);
  } else {
    announce(database, rule, name, false);
    recordOld(database, rule, field);
  }
  field = value;
  announce(database, rule, name, true);
}

bool qxDbReplayHeaderVarUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  return qxDbReplayDimVarUndo(database, filer, code);
}

#define QX_HVS_INSTANTIATE(T)                                                                      \
  template void qxDbSetHeaderVar(QxDbDatabase*, const QxDbHeaderVarRule&, T&, const T&);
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

