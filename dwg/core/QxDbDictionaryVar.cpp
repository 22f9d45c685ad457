#include "dwg/core/QxDbDictionaryVar.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxDoubleText.h"

#include <cmath>
#include <limits>

class QxDbDictionaryVarImpl : public QxDbObjectImpl {
public:
  std::uint8_t schema = 0;
  QxString value;
};

namespace {

QxRxClass* g_dictionaryVarClass = nullptr;

const char16_t* const kVariableDictionary = u"AcDbVariableDictionary";
const char16_t* const kSubclass = u"DictionaryVariables";
// Reals from this magnitude on are refused.
constexpr double kRealLimit = 1e100;

QxDbDictionaryVarImpl* implOf(const QxDbDictionaryVar* variable)
{
  return static_cast<QxDbDictionaryVarImpl*>(variable->impl());
}

const QxDbDictionaryVarImpl* readable(const QxDbDictionaryVar* variable)
{
  return static_cast<const QxDbDictionaryVarImpl*>(variable->requireOpenForRead());
}

QxString realText(double value) { return qxFormatDouble(value, 'f', 6); }

bool isRefusedReal(double value) { return !(std::fabs(value) < kRealLimit); }

// A base-10 integer at the start of the text: white space, a sign, then
// digits as far as they go; 0 without digits. Values beyond 32 bits are
// held at the nearest limit.
std::int32_t parseInteger(const QxString& text)
{
  const char16_t* at = text.c_str();
  while (*at == u' ' || *at == u'\t' || *at == u'\n' || *at == u'\r' || *at == u'\f' || *at == u'\v')
    ++at;
  bool negative = false;
  if (*at == u'+' || *at == u'-')
    negative = *at++ == u'-';
  std::int64_t value = 0;
  const std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  for (; *at >= u'0' && *at <= u'9'; ++at)
    if (value < limit)
      value = value * 10 + (*at - u'0');
  if (negative)
    value = -value;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(value);
}

} // namespace

bool qxParseLeadingReal(QxString& text, double& value)
{
  const char16_t* start = text.c_str();
  const char16_t* end = start;
  const double parsed = qxParseDouble(start, &end);
  if (end == start)
    return false;
  value = parsed;
  text = *end ? QxString(end + 1) : QxString();
  return true;
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbDictionaryVar::desc() { return g_dictionaryVarClass; }

QxRxClass* QxDbDictionaryVar::classDescriptor() const { return g_dictionaryVarClass; }

QxRxObject* QxDbDictionaryVar::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_dictionaryVarClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbDictionaryVar::rxInit()
{
  qxDbRegisterDbxClass(g_dictionaryVarClass, QxString(u"AcDbDictionaryVar"), QxDbObject::desc(), pseudoConstructor, 20, 0, 0, u"DICTIONARYVAR", 0x180);
}

void QxDbDictionaryVar::rxUninit() { qxRemoveClassBody(g_dictionaryVarClass); }

QxRxObjectPtr QxDbDictionaryVar::pseudoConstructor() { return QxRxObjectPtr(createObject()); }

QxDbDictionaryVarPtr QxDbDictionaryVar::createObject()
{
  return QxDbDictionaryVarPtr(new QxDbDictionaryVar, kQxAttach);
}

QxDbDictionaryVar::QxDbDictionaryVar() : QxDbObject(new QxDbDictionaryVarImpl) {}

QxDbDictionaryVar::~QxDbDictionaryVar() = default;

// ---- values ------------------------------------------------------------------

std::uint8_t QxDbDictionaryVar::schema() const { return readable(this)->schema; }

void QxDbDictionaryVar::setSchema(std::uint8_t schema)
{
  requireOpenForWrite();
  implOf(this)->schema = schema;
}

QxString QxDbDictionaryVar::value() const { return readable(this)->value; }

void QxDbDictionaryVar::setValue(const QxString& value)
{
  requireOpenForWrite();
  implOf(this)->value = value;
}

void QxDbDictionaryVar::setIntValue(std::int32_t value)
{
  QxString text;
  text.format(u"%d", value);
  setValue(text);
}

void QxDbDictionaryVar::setBoolValue(bool value) { setValue(QxString(value ? u"1" : u"0")); }

void QxDbDictionaryVar::setRealValue(double value)
{
  if (isRefusedReal(value))
    raiseInvalidValue();
  setValue(realText(value));
}

void QxDbDictionaryVar::setPoint2dValue(const QxGePoint2d& value)
{
  if (isRefusedReal(value.x) || isRefusedReal(value.y))
    raiseInvalidValue();
  QxString text = realText(value.x);
  text += u";";
  text += realText(value.y);
  setValue(text);
}

bool QxDbDictionaryVar::getIntValue(std::int32_t& value) const
{
  const QxString& text = readable(this)->value;
  if (text.isEmpty())
    return false;
  value = parseInteger(text);
  return true;
}

bool QxDbDictionaryVar::getBoolValue(bool& value) const
{
  const QxString& text = readable(this)->value;
  value = !text.isEmpty() && parseInteger(text) != 0;
  return !text.isEmpty();
}

bool QxDbDictionaryVar::getRealValue(double& value) const
{
  const QxString& text = readable(this)->value;
  if (text.isEmpty())
    return false;
  value = qxParseDouble(text.c_str());
  return true;
}

bool QxDbDictionaryVar::getPoint2dValue(QxGePoint2d& value) const
{
  QxString text = readable(this)->value;
  double x = 0.0;
  double y = 0.0;
  if (!qxParseLeadingReal(text, x) || !qxParseLeadingReal(text, y))
    return false;
  value.x = x;
  value.y = y;
  return true;
}

void QxDbDictionaryVar::raiseInvalidValue() const
{
  QxDbDatabase* database = objectId().database();
  if (!database)
    throw QxError(eInvalidInput);
  QxString name;
  const QxDbDictionaryPtr root =
      qxDbOpenDictionary(QxDbDatabaseImpl::of(database)->idNamedObjectsDictionary, QxDb::kForRead);
  const QxDbDictionaryPtr variables =
      root ? qxDbOpenDictionary(root->getIdAt(QxString(kVariableDictionary)), QxDb::kForRead) : QxDbDictionaryPtr();
  if (variables) {
    QxDbDictionaryIteratorPtr it = variables->newIterator(kQxDictSortedIter);
    if (it->setPosition(objectId()))
      name = it->name();
  }
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
}

// ---- filing ------------------------------------------------------------------

QxResult QxDbDictionaryVar::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbDictionaryVarImpl* v = implOf(this);
  v->schema = filer->readUInt8();
  v->value = filer->readString();
  return eOk;
}

void QxDbDictionaryVar::dwgOutFields(QxDbDwgFiler* filer) const
{
  const QxDbDictionaryVarImpl* v = readable(this);
  QxDbObject::dwgOutFields(filer);
  filer->writeUInt8(v->schema);
  filer->writeString(v->value);
}

QxResult QxDbDictionaryVar::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbDictionaryVarImpl* v = implOf(this);
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextItem()) {
    case 1:
      v->value = filer->readString();
      break;
    case 280:
      v->schema = std::uint8_t(filer->readInt16() & 0xFF);
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbDictionaryVar::dxfOutFields(QxDbDxfFiler* filer) const
{
  const QxDbDictionaryVarImpl* v = readable(this);
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeUInt8(280, v->schema);
  filer->writeString(1, v->value);
}

// ---- lookup ------------------------------------------------------------------

QxDbDictionaryVarPtr qxGetDictionaryVar(QxDbDatabase* database, const QxString& name, QxDb::OpenMode mode)
{
  if (!database)
    throw QxError(eNoDatabase);
  const bool write = mode == QxDb::kForWrite;
  QxDbDictionaryPtr root =
      qxDbOpenDictionary(QxDbDatabaseImpl::of(database)->idNamedObjectsDictionary, QxDb::kForRead);
  if (!root)
    return QxDbDictionaryVarPtr();
  QxDbDictionaryPtr variables = qxDbOpenDictionary(root->getIdAt(QxString(kVariableDictionary)), QxDb::kForRead);
  QxDbObjectPtr entry;
  if (variables) {
    entry = variables->getAt(name, mode);
  } else {
    if (!write)
      return QxDbDictionaryVarPtr();
    root->upgradeOpen();
    variables = QxDbDictionary::createObject();
    root->setAt(QxString(kVariableDictionary), variables.get());
  }
  if (entry) {
    auto* variable = dynamic_cast<QxDbDictionaryVar*>(entry.get());
    if (!variable)
      throw QxError_NotThatKindOfClass(entry->classDescriptor(), QxDbDictionaryVar::desc());
    return QxDbDictionaryVarPtr(variable);
  }
  if (!write)
    return QxDbDictionaryVarPtr();
  if (!g_dictionaryVarClass)
    throw QxError(eNotInitializedYet);
  const QxRxObjectPtr made = g_dictionaryVarClass->create();
  QxDbDictionaryVarPtr variable(dynamic_cast<QxDbDictionaryVar*>(made.get()));
  if (!variable)
    throw QxError(eWrongObjectType);
  variables->upgradeOpen();
  variables->setAt(name, variable.get());
  return variable;
}
