// The application variables by name: their values live in the database's
// host services, which store without checks; the callbacks here check the
// range and announce the change to the editors around the store.
#include "dwg/core/QxDbHeaderVarSetCallbacks.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseHelpers.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <type_traits>

namespace {

// Positions of the application variables within their block of the table.
enum AppVarIndex : int {
#define QX_APP_VAR(Name, ...) kAppVar_##Name,
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR
};

template <int Index>
const QxHeaderVarInfo& infoOf()
{
  return qxHeaderVarTable()[kQxHeaderVarCount + kQxDimVarCount + Index];
}

QxDbHostAppServices* servicesOf(const QxDbDatabase* database)
{
  QxDbHostAppServices* services = database->appServices();
  if (!services)
    throw QxError(eNullObjectPointer);
  return services;
}

// ---- readers ----

// Flags of 8 bits read as an 8-bit integer (code 280) or as a boolean.
void readValue(const QxHeaderVarInfo&, const QxResBuf* rb, bool& out) { out = rb->getBool(); }
void readValue(const QxHeaderVarInfo& info, const QxResBuf* rb, std::int8_t& out)
{
  out = info.resbufCode == 280 ? rb->getInt8() : static_cast<std::int8_t>(rb->getBool() ? 1 : 0);
}
void readValue(const QxHeaderVarInfo&, const QxResBuf* rb, std::int16_t& out) { out = rb->getInt16(); }
// LWDEFAULT and PROXYSHOW are 16-bit values kept in 32 bits: sign-extended
// (a 32-bit buffer, their getters' form, is taken whole).
void readValue(const QxHeaderVarInfo& info, const QxResBuf* rb, std::int32_t& out)
{
  const bool narrow = std::strcmp(info.name, "LWDEFAULT") == 0 || std::strcmp(info.name, "PROXYSHOW") == 0;
  if (narrow && qxDxfCodeType(rb->restype()) != kDxfInt32)
    out = rb->getInt16();
  else
    out = rb->getInt32();
}
void readValue(const QxHeaderVarInfo&, const QxResBuf* rb, double& out) { out = rb->getDouble(); }
void readValue(const QxHeaderVarInfo&, const QxResBuf* rb, QxString& out) { out = rb->getString(); }

// ---- range checks ----

// Integers: the distance from the lower limit, without sign in the value's
// own width, is at most the width of the range; so a range from 0 refuses
// every negative value and one from a negative limit keeps its negatives.
template <class T>
void checkRange(const QxHeaderVarInfo& info, T value)
{
  if constexpr (std::is_same_v<T, double>) {
    if (info.check == QxHeaderVarCheckKind::Range && (value < info.lower || value > info.upper))
      throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarRealError(QxString(info.name), info.lower, info.upper));
  } else if constexpr (std::is_integral_v<T>) {
    if (info.check == QxHeaderVarCheckKind::Lineweight) {
      qxCheckLineweight(QxString(info.name), static_cast<int>(value), true);
    } else if (info.check == QxHeaderVarCheckKind::Range) {
      using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>;
      const auto lower = static_cast<std::int64_t>(info.lower);
      const auto upper = static_cast<std::int64_t>(info.upper);
      const auto offset = static_cast<U>(static_cast<std::int64_t>(value) - lower);
      if (offset > static_cast<U>(upper - lower))
        throw QxError_InvalidSysvarValue(
            qxMakeInvalidSysvarIntError(QxString(info.name), static_cast<int>(lower), static_cast<int>(upper)));
    }
  }
}

QxString upperName(const QxHeaderVarInfo& info)
{
  QxString name(info.name);
  name.makeUpper();
  return name;
}

template <class T, int Index, void (QxDbHostAppServices::*Set)(const T&)>
void appSetter(QxDbDatabase* database, const QxResBuf* rb)
{
  if (!database)
    return;
  if (!rb)
    throw QxError(eInvalidResBuf);
  const QxHeaderVarInfo& info = infoOf<Index>();
  T value{};
  readValue(info, rb, value);
  checkRange(info, value);
  QxDbHostAppServices* services = servicesOf(database);
  const QxString name = upperName(info);
  qxDbAnnounceHeaderVarToEditors(database, name, false);
  (services->*Set)(value);
  qxDbAnnounceHeaderVarToEditors(database, name, true);
}

// ---- getters ----

void store(QxResBuf& rb, int code, std::int64_t value)
{
  rb.setRestype(code);
  switch (code) {
  case 5003:
    rb.setInt16(static_cast<std::int16_t>(value));
    break;
  case 5010:
    rb.setInt32(static_cast<std::int32_t>(value));
    break;
  case 280:
    rb.setInt8(static_cast<std::int8_t>(value));
    break;
  case 290:
    rb.setBool(value != 0);
    break;
  default:
    throw QxError(eInvalidResBuf);
  }
}
void store(QxResBuf& rb, int code, double value)
{
  rb.setRestype(code);
  rb.setDouble(value);
}
void store(QxResBuf& rb, int code, const QxString& value)
{
  rb.setRestype(code);
  rb.setString(value);
}

template <class T, int Code, T (QxDbHostAppServices::*Get)() const>
QxSmartPtr<QxResBuf> appGetter(QxDbDatabase* database)
{
  if (!database)
    return QxSmartPtr<QxResBuf>();
  const T value = (servicesOf(database)->*Get)();
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(QxResBuf::kRtNone);
  if constexpr (std::is_integral_v<T>)
    store(*rb, Code, static_cast<std::int64_t>(value));
  else
    store(*rb, Code, value);
  return rb;
}

void enter(QxRxDictionary* dictionary, const char* name, QxSysVarGetFn getter, QxSysVarSetFn setter)
{
  QxSmartPtr<QxSysVarInfo> info = qxDbNewSysVarInfo();
  info->getter = getter;
  info->setter = setter;
  QxString key(name);
  key.makeUpper();
  dictionary->putAt(key, info.get());
}

} // namespace

void qxDbRegisterAppVarCallbacks(QxRxDictionary* dictionary)
{
#define QX_APP_VAR(Name, Type, Default, Check, Lo, Hi, Rb)                                         \
  enter(dictionary, #Name, &appGetter<QX_HDR_CPP_##Type, Rb, &QxDbHostAppServices::get##Name>,     \
        &appSetter<QX_HDR_CPP_##Type, kAppVar_##Name, &QxDbHostAppServices::set##Name>);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR
}
