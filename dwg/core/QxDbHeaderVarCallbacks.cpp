#include "dwg/core/QxDbHeaderVarCallbacks.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarSetCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbObjectContext.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <cstdio>

// ---- database times in local time ---------------------------------------------------

namespace {

QxTimeStamp toLocal(QxTimeStamp stamp)
{
  const QxTimeStamp stored = stamp;
  try {
    stamp.toLocalTime();
  } catch (const QxError& error) {
    if (error.code() != eOutOfRange)
      throw;
    return stored;
  }
  return stamp;
}

} // namespace

QxTimeStamp QxDbDatabase::getTDCREATE() const { return toLocal(getTDUCREATE()); }

QxTimeStamp QxDbDatabase::getTDUPDATE() const { return toLocal(getTDUUPDATE()); }

// ---- storing a value in a buffer ------------------------------------------------------

void qxTransparencySysVarText(QxHeaderVarTransparency transparency, QxResBuf& buffer)
{
  buffer.setRestype(5005);
  const unsigned alpha = transparency & 0xFF;
  switch (transparency >> 24) {
  case 0:
    buffer.setString(QxString(u"ByLayer"));
    break;
  case 1:
    buffer.setString(QxString(u"ByBlock"));
    break;
  case 2: {
    // The opacity as a whole percent, a half going up, shown as the
    // transparency percent.
    const unsigned opaque = (alpha * 200 + 255) / 510;
    char text[8];
    std::snprintf(text, sizeof text, "%u", 100 - opaque);
    buffer.setString(QxString(text));
    break;
  }
  case 3:
    buffer.setString(QxString(u"."));
    break;
  default:
    buffer.setString(QxString());
    break;
  }
}

namespace {

// Integers and booleans under their code: 16-bit (booleans as 0 or 1),
// 32-bit, 8-bit, 64-bit or a boolean.
void storeInteger(QxResBuf& rb, int code, std::int64_t value)
{
  rb.setRestype(code);
  switch (code) {
  case 5003:
    rb.setInt16(std::int16_t(value));
    break;
  case 5010:
    rb.setInt32(std::int32_t(value));
    break;
  case 280:
    rb.setInt8(std::int8_t(value));
    break;
  case 160:
    rb.setInt64(value);
    break;
  case 290:
    rb.setBool(value != 0);
    break;
  default:
    throw QxError(eInvalidResBuf);
  }
}

void store(QxResBuf& rb, int code, bool value) { storeInteger(rb, code, value ? 1 : 0); }
void store(QxResBuf& rb, int code, std::int8_t value) { storeInteger(rb, code, value); }
void store(QxResBuf& rb, int code, std::int16_t value) { storeInteger(rb, code, value); }
void store(QxResBuf& rb, int code, std::int32_t value) { storeInteger(rb, code, value); }
void store(QxResBuf& rb, int code, std::int64_t value) { storeInteger(rb, code, value); }

// Transparencies are the only unsigned 32-bit values of the table.
void store(QxResBuf& rb, int, QxHeaderVarTransparency value) { qxTransparencySysVarText(value, rb); }

void store(QxResBuf& rb, int code, double value)
{
  rb.setRestype(code);
  rb.setDouble(value);
}

void store(QxResBuf& rb, int code, const QxTimeStamp& value) { store(rb, code, value.julianDate()); }

void store(QxResBuf& rb, int code, const QxString& value)
{
  rb.setRestype(code);
  rb.setString(value);
}

void store(QxResBuf& rb, int code, const QxDbObjectId& value)
{
  rb.setRestype(code);
  rb.setObjectId(value);
}

void store(QxResBuf& rb, int code, const QxCmColor& value)
{
  rb.setRestype(code);
  rb.setColor(value);
}

void store(QxResBuf& rb, int code, const QxGePoint2d& value)
{
  rb.setRestype(code);
  rb.setPoint3d(QxGePoint3d(value.x, value.y, 0.0));
}

// The current annotation scale, by name ("" for none).
void store(QxResBuf& rb, int code, const QxRxObjectPtr& scale)
{
  auto* context = dynamic_cast<QxDbObjectContext*>(scale.get());
  store(rb, code, context ? context->name() : QxString());
}

// Every getter: nothing for a null database; otherwise a fresh buffer
// filled from `read`.
template <class Read>
QxSmartPtr<QxResBuf> makeBuffer(QxDbDatabase* database, int code, Read&& read)
{
  if (!database)
    return QxSmartPtr<QxResBuf>();
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(QxResBuf::kRtNone);
  store(*rb, code, read(*database));
  return rb;
}

// The getter of a variable that the database's getter answers.
template <class T, T (QxDbDatabase::*Get)() const, int Code>
QxSmartPtr<QxResBuf> tableGetter(QxDbDatabase* database)
{
  return makeBuffer(database, Code, [](const QxDbDatabase& db) { return (db.*Get)(); });
}

template <int Index>
QxSmartPtr<QxResBuf> userStringGetter(QxDbDatabase* database)
{
  return makeBuffer(database, 5005,
                    [](const QxDbDatabase& db) { return QxDbDatabaseImpl::of(&db)->userStrings[Index]; });
}

QxSmartPtr<QxResBuf> bindTypeGetter(QxDbDatabase* database)
{
  return makeBuffer(database, 5003, [](const QxDbDatabase& db) { return QxDbDatabaseImpl::of(&db)->bindType; });
}

QxSmartPtr<QxResBuf> undoMarksGetter(QxDbDatabase* database)
{
  return makeBuffer(database, 5010, [](const QxDbDatabase& db) { return db.undoMarkCount(); });
}

QxSmartPtr<QxResBuf> tdCreateGetter(QxDbDatabase* database)
{
  return makeBuffer(database, 5001, [](const QxDbDatabase& db) { return db.getTDCREATE(); });
}

QxSmartPtr<QxResBuf> tdUpdateGetter(QxDbDatabase* database)
{
  return makeBuffer(database, 5001, [](const QxDbDatabase& db) { return db.getTDUPDATE(); });
}

// DIMADEC by name takes -1 for "as many places as DIMDEC".
void dimadecSetter(QxDbDatabase* database, const QxResBuf* value)
{
  if (!database)
    return;
  std::int16_t places = value->getInt16();
  if (std::uint16_t(places + 1) > 9)
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(QxString(u"dimadec"), -1, 8));
  if (places == -1)
    places = database->getDIMDEC();
  database->setDIMADEC(places);
}

// ---- registration ---------------------------------------------------------------------

QxRxDictionary* g_sysVarDictionary = nullptr;

void enter(const char* name, QxSysVarGetFn getter, int code = 0)
{
  QxSmartPtr<QxSysVarInfo> info = qxDbNewSysVarInfo();
  info->getter = getter;
  info->converter = qxDbSysVarConverterOf(name, code);
  QxString key(name);
  key.makeUpper();
  g_sysVarDictionary->putAt(key, info.get());
}

// Variables with result-buffer code 0 are not read by name through the
// table's getters.
template <int Code>
struct TableEntry {
  template <class T, T (QxDbDatabase::*Get)() const>
  static void enter(const char* name)
  {
    ::enter(name, &tableGetter<T, Get, Code>, Code);
  }
};

template <>
struct TableEntry<0> {
  template <class T, T (QxDbDatabase::*Get)() const>
  static void enter(const char*)
  {
  }
};

void registerVariables()
{
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                       \
  TableEntry<Rb>::enter<QX_HDR_CPP_##Type, &QxDbDatabase::get##Name>(#Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                    \
  TableEntry<Rb>::enter<QX_HDR_CPP_##Type, &QxDbDatabase::get##Name>(#Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
  enter("TDCREATE", &tdCreateGetter);
  enter("TDUPDATE", &tdUpdateGetter);
  enter("USERS1", &userStringGetter<0>);
  enter("USERS2", &userStringGetter<1>);
  enter("USERS3", &userStringGetter<2>);
  enter("USERS4", &userStringGetter<3>);
  enter("USERS5", &userStringGetter<4>);
  enter("BINDTYPE", &bindTypeGetter);
  enter("UNDOMARKS", &undoMarksGetter);
  qxDbRegisterAppVarCallbacks(g_sysVarDictionary);
  qxDbRegisterHeaderVarSetCallbacks(g_sysVarDictionary);
  if (QxSmartPtr<QxSysVarInfo> dimadec = qxDbFindSysVar(QxString(u"DIMADEC")))
    dimadec->setter = &dimadecSetter;
  qxDbRegisterNonHeaderSysVars();
}

void putInRegistry(const char16_t* name, QxRxObject* object)
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry)
    throw QxError(eNotInitializedYet);
  registry->putAt(QxString(name), object);
}

} // namespace

QxSmartPtr<QxSysVarInfo> qxDbNewSysVarInfo()
{
  return QxRxObjectImpl<QxSysVarInfo, QxSysVarInfo>::createObject();
}

void qxDbInitSysVarRegistry()
{
  QxRxDictionaryPtr variables = qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always);
  putInRegistry(kQxSysVarDictName, variables.get());
  g_sysVarDictionary = variables.get();
  putInRegistry(kQxSetVarDictName,
                qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always).get());
  try {
    registerVariables();
  } catch (...) {
    qxDbUninitSysVarRegistry();
    throw;
  }
}

void qxDbUninitSysVarRegistry()
{
  if (QxRxDictionary* registry = qxSystemRegistry()) {
    registry->remove(QxString(kQxSysVarDictName));
    registry->remove(QxString(kQxSetVarDictName));
  }
  g_sysVarDictionary = nullptr;
}

QxRxDictionary* qxDbSysVarDictionary() { return g_sysVarDictionary; }

QxSmartPtr<QxSysVarInfo> qxDbFindSysVar(const QxString& name)
{
  if (!g_sysVarDictionary)
    return QxSmartPtr<QxSysVarInfo>();
  return QxSmartPtr<QxSysVarInfo>(static_cast<QxSysVarInfo*>(g_sysVarDictionary->getAt(name).get()));
}

QxSmartPtr<QxResBuf> qxDbGetSysVar(QxDbDatabase* database, const QxString& name)
{
  QxSmartPtr<QxSysVarInfo> info = qxDbFindSysVar(name);
  if (!info || !info->getter)
    throw QxError(eInvalidInput);
  return info->getter(database);
}

void qxDbSetSysVar(QxDbDatabase* database, const QxString& name, const QxResBuf* value)
{
  QxSmartPtr<QxSysVarInfo> info = qxDbFindSysVar(name);
  if (!info)
    throw QxError(eInvalidInput);
  if (!info->setter)
    throw QxError(eNotApplicable);
  info->setter(database, value);
}
