// Filling a header variable check: the value, where it lives, its repair
// value and the two texts an audit report names it by.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHeaderChecks.h"
#include "dwg/core/QxDbObject.h"
#include "geometry/QxGeBasics.h"

namespace {

constexpr int kDatabaseHeader = 503;
constexpr int kSystemVariable = 528; // "System Variable "%ls""
constexpr int kNamed = 578;          // "%ls"

} // namespace

template <class T>
void QxHeaderVarCheck<T>::init(QxDbDatabase* db, const QxString& variableName, T* variable, const T& fallback,
                               QxAuditInfo* info, const QxDbObject* owner)
{
  name = variableName;
  database = db;
  value = variable ? *variable : T{};
  auditInfo = info;
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (owner) {
    nameText = qxDbObjectDescription(owner);
    valueText = qxDbAuditMessage(host, kNamed, name.c_str());
  } else {
    nameText = qxDbAuditMessage(host, kDatabaseHeader);
    valueText = qxDbAuditMessage(host, kSystemVariable, name.c_str());
  }
  storage = variable;
  defaultValue = fallback;
}

#define QX_HEADER_CHECK_KIND(T)                                                                    \
  template void QxHeaderVarCheck<T>::init(QxDbDatabase*, const QxString&, T*, const T&, QxAuditInfo*, \
                                          const QxDbObject*);
QX_HEADER_CHECK_KIND(std::int8_t)
QX_HEADER_CHECK_KIND(std::int16_t)
QX_HEADER_CHECK_KIND(double)
QX_HEADER_CHECK_KIND(QxDbObjectId)
QX_HEADER_CHECK_KIND(QxCmColor)
QX_HEADER_CHECK_KIND(std::int32_t)
QX_HEADER_CHECK_KIND(std::uint32_t)
QX_HEADER_CHECK_KIND(QxGePoint2d)
QX_HEADER_CHECK_KIND(QxGePoint3d)
QX_HEADER_CHECK_KIND(QxString)
#undef QX_HEADER_CHECK_KIND
