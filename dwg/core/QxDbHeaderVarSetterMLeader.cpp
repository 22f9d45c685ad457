// CMLEADERSTYLE: the current multileader style. The store step runs the
// setter frame without its compare step; the public setter then brings
// MLEADERSCALE in line with the style.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbUndo.h"

void QxDbDatabase::assignCMLEADERSTYLE(const QxDbObjectId& value)
{
  static const QxDbHeaderVarRule rule = [] {
    QxDbHeaderVarRule r =
        qxDbHeaderVarRule("CMLEADERSTYLE", QxHeaderVarCheckKind::Special, 0, 0, false,
                          &QxDbDatabaseImpl::notifyCMLEADERSTYLEChanging, &QxDbDatabaseImpl::notifyCMLEADERSTYLEChanged);
    r.alwaysChange = true;
    return r;
  }();
  qxDbSetHeaderVar(this, rule, dbImpl_->header.m_CMLEADERSTYLE, value);
}

void QxDbDatabase::setCMLEADERSTYLE(const QxDbObjectId& value)
{
  assignCMLEADERSTYLE(value);
  // Hook: once multileader styles are objects of this kit, MLEADERSCALE
  // takes 0 for an annotative style and the style's scale otherwise; an id
  // that opens as anything else leaves it alone, as it does now.
}

bool qxDbReplayMLeaderSetterUndo(QxDbDatabase* database, QxDbDwgFiler* filer, std::int16_t code)
{
  const QxHeaderVarInfo* info = qxHeaderVarFind("CMLEADERSTYLE");
  if (code != info->undoCode)
    return false;
  QxDbObjectId value;
  qxDbUndoReadValue(filer, *info, value);
  database->setCMLEADERSTYLE(value);
  return true;
}
