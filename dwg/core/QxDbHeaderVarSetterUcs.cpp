// The whole user coordinate system of model space and of paper space:
// origin, axes, name and orthographic view kind, changed together.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbUndo.h"
#include "geometry/QxGeBasics.h"

namespace {

struct UcsFields {
  QxGePoint3d& origin;
  QxGePoint3d& xAxis;
  QxGePoint3d& yAxis;
  QxDbObjectId& name;
  std::int16_t& orthoView;
};

bool setUcs(QxDbDatabase* database, bool paper, const QxGePoint3d& origin, const QxGeVector3d& xAxis,
            const QxGeVector3d& yAxis, const QxDbObjectId& name, std::int32_t orthoView)
{
  QxDbHeaderVars& h = database->dbImpl()->header;
  const UcsFields ucs = paper ? UcsFields{h.m_PUCSORG, h.m_PUCSXDIR, h.m_PUCSYDIR, h.m_PUCSNAME, h.m_PUCSORTHOVIEW}
                              : UcsFields{h.m_UCSORG, h.m_UCSXDIR, h.m_UCSYDIR, h.m_UCSNAME, h.m_UCSORTHOVIEW};
  // Axes compare component by component, the origin by distance.
  if (ucs.origin.isEqualTo(origin) && ucs.xAxis.asVector() == xAxis && ucs.yAxis.asVector() == yAxis &&
      ucs.name == name && ucs.orthoView == orthoView)
    return false;
  const QxString announced(paper ? u"PUCS" : u"UCS");
  QxDbDatabaseImpl* impl = database->dbImpl();
  impl->notifyHeaderVarChanging(database, announced);
  qxDbAnnounceHeaderVarToEditors(database, announced, false);
  database->requireOpenForWrite(false, true);
  qxDbWriteUcsUndoRecord(database, paper);
  ucs.origin = origin;
  ucs.xAxis = QxGePoint3d(xAxis.x, xAxis.y, xAxis.z);
  ucs.yAxis = QxGePoint3d(yAxis.x, yAxis.y, yAxis.z);
  ucs.name = name;
  ucs.orthoView = static_cast<std::int16_t>(orthoView);
  impl->notifyHeaderVarChanged(database, announced);
  qxDbAnnounceHeaderVarToEditors(database, announced, true);
  return true;
}

} // namespace

bool QxDbDatabase::setModelUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis,
                               const QxDbObjectId& name, std::int32_t orthoView)
{
  return setUcs(this, false, origin, xAxis, yAxis, name, orthoView);
}

bool QxDbDatabase::setPaperUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis,
                               const QxDbObjectId& name, std::int32_t orthoView)
{
  return setUcs(this, true, origin, xAxis, yAxis, name, orthoView);
}
