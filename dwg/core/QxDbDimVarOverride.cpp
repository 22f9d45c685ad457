// Dimension-variable overrides in an object's "ACAD" extended data: the
// list operations, value resolution through the dimension styles, and the
// per-variable setters and getters generated from QxDbDimVarOverride.def.
#include "dwg/core/QxDbDimVarOverride.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

#include <cstring>

namespace {

constexpr int kAppName = 1001;
constexpr int kText = 1000;
constexpr int kControl = 1002;
constexpr int kInt16 = 1070;
// The obsolete arrowhead block names (5, 6, 7) sit this far below the
// block ids (342, 343, 344).
constexpr int kByNameOffset = 337;

const char16_t* const kAcad = u"ACAD";

bool isControl(const QxResBuf* rb, const char16_t* text)
{
  return rb->restype() == kControl && rb->getString() == QxString(text);
}

QxResBufPtr newItem(int code)
{
  return QxResBuf::newRb(code);
}

QxResBufPtr newText(int code, const char16_t* text) { return qxNewResBufString(code, QxString(text)); }

// ---- validation rules ----

using TableOf = QxDbObjectId (QxDbDatabase::*)() const;

struct OverrideRule {
  QxString name; // "Dimadec"
  int dxfCode;
  QxHeaderVarCheckKind check;
  double lower;
  double upper;
  double reportLower;
  double reportUpper;
  TableOf table;
};

struct RuleException {
  const char* name;
  QxHeaderVarCheckKind check;
  double widen;
  TableOf table;
};

// What the variable rows do not say: DIMTXT and DIMTFAC must be above 0,
// DIMJOGANG's ends are tested 1e-10 wider than reported, and the tables
// the ids belong to.
const RuleException kExceptions[] = {
    {"DIMTXT", QxHeaderVarCheckKind::Positive, 0, nullptr},
    {"DIMTFAC", QxHeaderVarCheckKind::Positive, 0, nullptr},
    {"DIMJOGANG", QxHeaderVarCheckKind::Range, 1e-10, nullptr},
    {"DIMBLK", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getBlockTableId},
    {"DIMBLK1", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getBlockTableId},
    {"DIMBLK2", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getBlockTableId},
    {"DIMLDRBLK", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getBlockTableId},
    {"DIMLTYPE", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getLinetypeTableId},
    {"DIMLTEX1", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getLinetypeTableId},
    {"DIMLTEX2", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getLinetypeTableId},
    {"DIMTXSTY", QxHeaderVarCheckKind::Special, 0, &QxDbDatabase::getTextStyleTableId},
};

OverrideRule makeRule(const char* upperName, const char* mixedName)
{
  const QxHeaderVarInfo* info = qxHeaderVarFind(upperName);
  if (!info)
    throw QxError(eInvalidInput);
  OverrideRule rule{QxString(mixedName), info->dxfGroup, info->check, info->lower, info->upper,
                    info->lower, info->upper, nullptr};
  for (const RuleException& exception : kExceptions) {
    if (std::strcmp(exception.name, upperName) != 0)
      continue;
    rule.check = exception.check;
    rule.table = exception.table;
    rule.reportLower = rule.lower + exception.widen;
    rule.reportUpper = rule.upper - exception.widen;
  }
  return rule;
}

[[noreturn]] void refuse(const OverrideRule& rule)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(rule.name));
}

template <class T>
void checkInteger(const OverrideRule& rule, T value)
{
  if (rule.check == QxHeaderVarCheckKind::Range && (value < rule.lower || value > rule.upper))
    throw QxError_InvalidSysvarValue(
        qxMakeInvalidSysvarIntError(rule.name, static_cast<int>(rule.lower), static_cast<int>(rule.upper)));
}

void checkValue(const OverrideRule& rule, QxDbObject*, std::int16_t value) { checkInteger(rule, value); }
void checkValue(const OverrideRule& rule, QxDbObject*, std::uint8_t value) { checkInteger(rule, value); }

void checkValue(const OverrideRule& rule, QxDbObject* object, std::int32_t lineweight)
{
  qxDbValidateLineWeight(rule.name, object->database(), lineweight);
}

void checkValue(const OverrideRule& rule, QxDbObject*, double value)
{
  switch (rule.check) {
  case QxHeaderVarCheckKind::Range:
    if (value < rule.lower || value > rule.upper)
      throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarRealError(rule.name, rule.reportLower, rule.reportUpper));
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

void checkValue(const OverrideRule& rule, QxDbObject* object, const QxDbObjectId& id)
{
  if (id.isNull() || !rule.table)
    return;
  QxDbDatabase* database = object->database();
  if (!database)
    database = id.database();
  if (!database)
    refuse(rule);
  qxDbValidateSymbolId(rule.name, database, id, (database->*rule.table)(), true);
}

void checkValue(const OverrideRule&, QxDbObject*, const QxString&) {}
void checkValue(const OverrideRule&, QxDbObject*, const QxCmColor&) {}

// The override encoding of a setter's argument; bytes as their unsigned
// value.
QxResBufPtr encode(std::uint8_t value) { return qxDbDimVarResBuf(static_cast<std::int16_t>(value)); }
template <class T> QxResBufPtr encode(const T& value) { return qxDbDimVarResBuf(value); }

template <class Arg>
void setOverride(const OverrideRule& rule, QxDbObject* object, const Arg& value, bool validate)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  if (validate && !object->isModifiedByUndo()) {
    object->database(); // not open: 61
    checkValue(rule, object, value);
  }
  QxResBufPtr buffer = encode(value);
  if (rule.dxfCode >= 342 && rule.dxfCode <= 344)
    qxDbRemoveDimVarOverride(object, rule.dxfCode - kByNameOffset);
  qxDbSetDimVarOverride(object, rule.dxfCode, buffer.get());
}

// Reads a stored value with the accessor of the variable's type and checks
// it as the setter would.
template <class Field>
void checkStored(const OverrideRule& rule, QxDbObject* object, const QxResBuf& value, QxDbDatabase* database)
{
  Field field{};
  qxDbDimVarRead(field, value, database);
  checkValue(rule, object, static_cast<typename QxDimOverrideTypes<Field>::Arg>(field));
}

// One rule per variable, made on first use.
#define QX_DIM_OVERRIDE(Name, tail)                                                                \
  const OverrideRule& rule##tail()                                                                 \
  {                                                                                                \
    static const OverrideRule rule = makeRule(#Name, "Dim" #tail);                                 \
    return rule;                                                                                   \
  }
#include "dwg/core/QxDbDimVarOverride.def"
#undef QX_DIM_OVERRIDE

// ---- getters ----

template <class Field>
typename QxDimOverrideTypes<Field>::Value resolve(const DimStyleRef& ref, const QxDbObject* object, int dxfCode,
                                                  Field QxDbDimVars::*member)
{
  using Value = typename QxDimOverrideTypes<Field>::Value;
  QxDbDatabase* database = ref.dimStyleId.isNull() ? object->database() : ref.dimStyleId.database();
  if (QxResBufPtr value = qxDbGetDimVarValue(ref.dimStyleId, dxfCode, object)) {
    Field field{};
    qxDbDimVarRead(field, *value, database);
    return static_cast<Value>(field);
  }
  QxDbDimVars defaults;
  if (database) {
    if (QxDbHostAppServices* host = database->appServices())
      host->warnAboutObject(nullptr, eInvalidDimStyleResBufData, object->objectId());
    defaults.setDefaults(database->getMEASUREMENT() == 1);
  }
  return static_cast<Value>(defaults.*member);
}

// The arrowhead getters resolve through qxDbGetDimBlockOverride.
QxDbObjectId resolve(const DimStyleRef& ref, const QxDbObject* object, int dxfCode,
                     QxDbObjectId QxDbDimVars::*member)
{
  if (dxfCode >= 342 && dxfCode <= 344)
    return qxDbGetDimBlockOverride(ref.dimStyleId, object, dxfCode);
  return resolve<QxDbObjectId>(ref, object, dxfCode, member);
}

} // namespace

// ---- the list ----

QxResBuf* qxDbFindDimVarList(QxResBuf* chain)
{
  for (QxResBuf* rb = chain; rb; rb = rb->next()) {
    if (isControl(rb, u"{"))
      return rb;
  }
  return nullptr;
}

QxResBuf* qxDbFindDimVarPair(QxResBuf* open, int dxfCode)
{
  for (QxResBuf* current = open; current;) {
    QxResBuf* item = current->next();
    if (!item || item->restype() == kControl || !item->next() || item->restype() != kInt16)
      return nullptr;
    if (item->getInt16() == dxfCode)
      return item->next();
    current = item->next();
  }
  return nullptr;
}

QxResBufPtr qxDbGetDimVarOverride(const QxDbObject* object, int dxfCode)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  QxResBufPtr chain = object->xData(QxString(kAcad));
  QxResBuf* open = qxDbFindDimVarList(chain.get());
  QxResBuf* value = open ? qxDbFindDimVarPair(open, dxfCode) : nullptr;
  if (!value)
    return nullptr;
  QxResBufPtr copy = QxResBuf::newRb(value->restype());
  copy->copyContentsFrom(value);
  return copy;
}

QxResBufPtr qxDbGetDimVarOverride(int dxfCode, const QxDbObject* object)
{
  return qxDbGetDimVarOverride(object, dxfCode);
}

void qxDbSetDimVarOverride(QxDbObject* object, int dxfCode, QxResBuf* value)
{
  if (!object || !value)
    throw QxError(eNullObjectPointer);
  QxResBufPtr chain = object->xData(QxString(kAcad));
  if (!chain)
    chain = newText(kAppName, kAcad);
  QxResBuf* open = qxDbFindDimVarList(chain.get());
  if (QxResBuf* existing = open ? qxDbFindDimVarPair(open, dxfCode) : nullptr) {
    existing->copyContentsFrom(value);
  } else {
    if (!open) {
      QxResBufPtr list = newText(kText, u"DSTYLE");
      open = list->setNext(newText(kControl, u"{").get());
      open->setNext(newText(kControl, u"}").get());
      chain->insert(list.get());
    }
    QxResBufPtr code = newItem(kInt16);
    code->setInt16(static_cast<std::int16_t>(dxfCode));
    value->setNext(nullptr);
    code->setNext(value);
    open->insert(code.get());
  }
  object->setXData(chain.get());
}

void qxDbRemoveDimVarOverride(QxDbObject* object, int dxfCode)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  QxResBufPtr chain = object->xData(QxString(kAcad));
  QxResBuf* previous = qxDbFindDimVarList(chain.get());
  if (!previous)
    return;
  for (QxResBuf* item = previous->next(); item && item->next(); item = previous->next()) {
    if (item->restype() == kInt16) {
      if (item->getInt16() == dxfCode) {
        // The rest is held while the pair is released.
        const QxResBufPtr rest(item->next()->next());
        previous->setNext(rest.get());
        object->setXData(chain.get());
        return;
      }
      previous = item->next();
      continue;
    }
    if (isControl(item, u"}"))
      return;
    throw QxError(eBadDxfSequence);
  }
}

// ---- resolution ----

QxResBufPtr qxDbGetDimStyleValue(QxDbObjectId styleId, int dxfCode, QxDbDatabase* database)
{
  if (!styleId.isNull()) {
    QxDbObjectPtr object = styleId.openObject(QxDb::kForRead);
    if (auto* style = dynamic_cast<QxDbDimStyleTableRecord*>(object.get()))
      return style->dimVars().getByDxfCode(dxfCode);
  }
  if (!database)
    return nullptr;
  const auto style = qxDbOpenOrThrow<QxDbDimStyleTableRecord>(qxDbFirstDimStyleId(database));
  return style->dimVars().getByDxfCode(dxfCode);
}

QxResBufPtr qxDbGetDimVarValue(QxDbObjectId styleId, int dxfCode, const QxDbObject* object)
{
  if (QxResBufPtr value = qxDbGetDimVarOverride(object, dxfCode))
    return value;
  return qxDbGetDimStyleValue(styleId, dxfCode, object->database());
}

QxDbObjectId qxDbGetDimBlockOverride(QxDbObjectId styleId, const QxDbObject* object, int dxfCode)
{
  QxDbDatabase* database = styleId.isNull() ? object->database() : styleId.database();
  if (QxResBufPtr handle = qxDbGetDimVarOverride(object, dxfCode))
    return database ? handle->getObjectId(database) : QxDbObjectId();
  if (QxResBufPtr name = qxDbGetDimVarOverride(object, dxfCode - kByNameOffset))
    return database ? qxDbArrowheadBlockId(name->getString(), database) : QxDbObjectId();
  if (QxResBufPtr handle = qxDbGetDimStyleValue(styleId, dxfCode, database)) {
    const QxDbObjectId id = database ? handle->getObjectId(database) : QxDbObjectId();
    if (!id.isNull())
      return id;
  }
  // Style sets keep no arrowhead names, so the by-name step of a style has
  // nothing to find.
  return QxDbObjectId();
}

// ---- checks ----

void qxDbValidateSymbolId(const QxString& name, QxDbDatabase*, QxDbObjectId id, QxDbObjectId tableId,
                          bool allowNull)
{
  if (id.isNull() && allowNull)
    return;
  QxDbObjectPtr object = tableId.openObjectOrThrow(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table || id.isNull() || !table->has(id))
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
}

void qxDbValidateLineWeight(const QxString& name, QxDbDatabase*, int value, bool forbidSpecial)
{
  if ((forbidSpecial && value < 0) || !qxHeaderVarIsLineweight(value))
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
}

// ---- generated families ----

#define QX_DIM_OVERRIDE(Name, tail)                                                                \
  void qxDbSetDim##tail(QxDbObject* object, const QX_DIM_OVERRIDE_ARG(Name) & value, bool validate) \
  {                                                                                                \
    setOverride(rule##tail(), object, value, validate);                                            \
  }                                                                                                \
  QX_DIM_OVERRIDE_VALUE(Name) DimStyleRef::dim##tail(const QxDbObject* object) const               \
  {                                                                                                \
    return resolve(*this, object, rule##tail().dxfCode, &QxDbDimVars::m_##Name);                   \
  }
#include "dwg/core/QxDbDimVarOverride.def"
#undef QX_DIM_OVERRIDE

void qxDbCheckDimVarOverrideValue(QxDbObject* object, int dxfCode, const QxResBuf& value, QxDbDatabase* database)
{
#define QX_DIM_OVERRIDE(Name, tail)                                                                \
  if (dxfCode == rule##tail().dxfCode)                                                             \
    return checkStored<decltype(QxDbDimVars::m_##Name)>(rule##tail(), object, value, database);
#include "dwg/core/QxDbDimVarOverride.def"
#undef QX_DIM_OVERRIDE
}

#define QX_DIM_HAS_OVERRIDE(tail)                                                                  \
  bool qxDbHasDim##tail##Override(const QxDbObject* object)                                        \
  {                                                                                                \
    return qxDbGetDimVarOverride(object, rule##tail().dxfCode) != nullptr;                         \
  }
QX_DIM_HAS_OVERRIDE(atfit)
QX_DIM_HAS_OVERRIDE(clrd)
QX_DIM_HAS_OVERRIDE(clrt)
QX_DIM_HAS_OVERRIDE(gap)
QX_DIM_HAS_OVERRIDE(ldrblk)
QX_DIM_HAS_OVERRIDE(scale)
QX_DIM_HAS_OVERRIDE(soxd)
QX_DIM_HAS_OVERRIDE(tix)
QX_DIM_HAS_OVERRIDE(tmove)
QX_DIM_HAS_OVERRIDE(tofl)
QX_DIM_HAS_OVERRIDE(txsty)
QX_DIM_HAS_OVERRIDE(txt)
#undef QX_DIM_HAS_OVERRIDE
