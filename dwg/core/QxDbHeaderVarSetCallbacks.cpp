#include "dwg/core/QxDbHeaderVarSetCallbacks.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"

#include <cstring>

// ---- value conversions ------------------------------------------------------------------

QxCmColor qxSysVarColorFromResBuf(const QxResBuf* value)
{
  if (!value)
    throw QxError(eInvalidResBuf);
  if (value->restype() == QxResBuf::kRtColor)
    return value->getColor();
  const QxDxfValueType type = qxDxfCodeType(value->restype());
  if (type != kDxfInt16 && type != kDxfInt32)
    throw QxError(eInvalidResBuf);
  int index = value->getInt16();
  if (index < 0 || index > 257)
    index = 0;
  QxCmColor color;
  color.setColorIndex(static_cast<std::int16_t>(index));
  return color;
}

QxHeaderVarTransparency qxSysVarTransparencyFromResBuf(const QxResBuf* value)
{
  if (!value || value->restype() != 5005)
    throw QxError(eInvalidResBuf);
  QxString text = value->getString();
  text.trimLeft();
  text.trimRight();
  text.makeUpper();
  if (text == QxString(u"BYLAYER"))
    return 0;
  if (text == QxString(u"BYBLOCK"))
    return 0x01000000u;
  if (text == QxString(u"."))
    return 0x03000000u;
  if (text.isEmpty())
    throw QxError(eInvalidInput);
  unsigned percent = 0;
  for (int i = 0; i < text.length(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9')
      throw QxError(eOutOfRange);
    // Stops growing once past the limit, so long texts cannot overflow.
    if (percent <= 90)
      percent = percent * 10 + static_cast<unsigned>(c - u'0');
  }
  if (percent > 90)
    throw QxError(eOutOfRange);
  const auto alpha = static_cast<unsigned>((100 - static_cast<double>(percent)) / 100 * 255);
  return 0x02000000u | alpha;
}

namespace {

// ---- readers by the type of the stored value ---------------------------------------------

bool isInt32Buffer(const QxResBuf* rb) { return qxDxfCodeType(rb->restype()) == kDxfInt32; }

void readValue(QxDbDatabase*, const QxResBuf* rb, bool& out) { out = rb->getBool(); }
void readValue(QxDbDatabase*, const QxResBuf* rb, std::int8_t& out) { out = rb->getInt8(); }
void readValue(QxDbDatabase*, const QxResBuf* rb, std::int16_t& out) { out = rb->getInt16(); }
// The 32-bit enumerations take a 16-bit value sign-extended; a 32-bit
// buffer (the form their getters answer) is taken whole, so that a value
// beyond 16 bits is not cut into another, acceptable one.
void readValue(QxDbDatabase*, const QxResBuf* rb, std::int32_t& out)
{
  out = isInt32Buffer(rb) ? rb->getInt32() : rb->getInt16();
}
void readValue(QxDbDatabase*, const QxResBuf* rb, double& out) { out = rb->getDouble(); }
void readValue(QxDbDatabase*, const QxResBuf* rb, QxString& out) { out = rb->getString(); }
void readValue(QxDbDatabase* database, const QxResBuf* rb, QxDbObjectId& out) { out = rb->getObjectId(database); }
void readValue(QxDbDatabase*, const QxResBuf* rb, QxCmColor& out) { out = qxSysVarColorFromResBuf(rb); }
void readValue(QxDbDatabase*, const QxResBuf* rb, QxHeaderVarTransparency& out)
{
  out = qxSysVarTransparencyFromResBuf(rb);
}
void readValue(QxDbDatabase*, const QxResBuf* rb, QxGePoint2d& out)
{
  const QxGePoint3d& point = rb->getPoint3d();
  out = QxGePoint2d(point.x, point.y);
}
void readValue(QxDbDatabase*, const QxResBuf* rb, QxGePoint3d& out) { out = rb->getPoint3d(); }

const QxResBuf* requireBuffer(const QxResBuf* rb)
{
  if (!rb)
    throw QxError(eInvalidResBuf);
  return rb;
}

// ---- the callbacks ----------------------------------------------------------------------

template <class T, void (QxDbDatabase::*Set)(const T&)>
void plainSetter(QxDbDatabase* database, const QxResBuf* rb)
{
  if (!database)
    return;
  T value{};
  readValue(database, requireBuffer(rb), value);
  (database->*Set)(value);
}

// LOFTPARAM: the byte of an 8-bit reading, sign-extended.
void setLoftParam(QxDbDatabase* database, const QxResBuf* rb)
{
  if (!database)
    return;
  requireBuffer(rb);
  database->setLOFTPARAM(isInt32Buffer(rb) ? rb->getInt32() : rb->getInt8());
}

// The values kept in the database record: the write prologue, the undo
// record with the old value, then the change between its two
// announcements to the editors. The current value set again is still
// recorded and announced.
QxDbUndoFiler* startRecord(QxDbDatabase* database, std::int16_t code)
{
  database->requireOpenForWrite(false, true);
  return qxDbStartDatabaseUndoRecord(database, code);
}

void setBindType(QxDbDatabase* database, const QxResBuf* rb)
{
  if (!database)
    return;
  const std::int16_t value = requireBuffer(rb)->getInt16();
  if (static_cast<std::uint16_t>(value) > 1)
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(QxString(u"BINDTYPE"), 0, 1));
  QxDbDatabaseImpl* impl = database->dbImpl();
  if (QxDbUndoFiler* recorder = startRecord(database, kQxDbUndoBindType))
    recorder->writeInt16(impl->bindType);
  const QxString name(u"BINDTYPE");
  qxDbAnnounceHeaderVarToEditors(database, name, false);
  impl->bindType = value;
  qxDbAnnounceHeaderVarToEditors(database, name, true);
}

// The buffer is read only after the first announcement: a buffer of
// another kind fails there and the string keeps its value.
template <int Index>
void setUserString(QxDbDatabase* database, const QxResBuf* rb)
{
  if (!database)
    return;
  QxDbDatabaseImpl* impl = database->dbImpl();
  if (QxDbUndoFiler* recorder = startRecord(database, static_cast<std::int16_t>(kQxDbUndoUserString1 + Index)))
    recorder->writeString(impl->userStrings[Index]);
  QxString name;
  name.format(u"*USERS%d", Index + 1);
  qxDbAnnounceHeaderVarToEditors(database, name, false);
  impl->userStrings[Index] = requireBuffer(rb)->getString();
  qxDbAnnounceHeaderVarToEditors(database, name, true);
}

// ---- registration -----------------------------------------------------------------------

// Variables not read by name have no entry and get no set callback.
void giveSetter(QxRxDictionary* dictionary, const char* name, QxSysVarSetFn setter)
{
  QxString key(name);
  key.makeUpper();
  if (auto* info = static_cast<QxSysVarInfo*>(dictionary->getAt(key).get()))
    info->setter = setter;
}

} // namespace

void qxDbRegisterHeaderVarSetCallbacks(QxRxDictionary* dictionary)
{
#define QX_DIM_VAR(Name, Type, ...)                                                                \
  if (std::strcmp(#Name, "DIMADEC") != 0)                                                          \
    giveSetter(dictionary, #Name, &plainSetter<QX_HDR_CPP_##Type, &QxDbDatabase::set##Name>);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
#define QX_HEADER_VAR_SETTER(Name, Type, ...)                                                      \
  giveSetter(dictionary, #Name, &plainSetter<QX_HDR_CPP_##Type, &QxDbDatabase::set##Name>);
#include "dwg/core/QxDbHeaderVarSetters.def"
#undef QX_HEADER_VAR_SETTER
  giveSetter(dictionary, "TILEMODE", &plainSetter<bool, &QxDbDatabase::setTILEMODE>);
  giveSetter(dictionary, "CMLEADERSTYLE", &plainSetter<QxDbObjectId, &QxDbDatabase::setCMLEADERSTYLE>);
  giveSetter(dictionary, "LOFTPARAM", &setLoftParam);
  giveSetter(dictionary, "BINDTYPE", &setBindType);
  giveSetter(dictionary, "USERS1", &setUserString<0>);
  giveSetter(dictionary, "USERS2", &setUserString<1>);
  giveSetter(dictionary, "USERS3", &setUserString<2>);
  giveSetter(dictionary, "USERS4", &setUserString<3>);
  giveSetter(dictionary, "USERS5", &setUserString<4>);
}
