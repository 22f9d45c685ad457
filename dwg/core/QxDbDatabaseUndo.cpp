// The database's reader of its own undo records: the database class, a
// 16-bit code and the old value. Each replay puts the value back through
// the normal path, which records the matching record for redo.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <unordered_map>

// ---- the old values of variables --------------------------------------------------

namespace {

// Bytes an enumeration kept in 32 bits takes in a record.
int int32Width(const QxHeaderVarInfo& info)
{
  static const char* const kLineweights[] = {"CELWEIGHT", "DIMLWD", "DIMLWE"};
  static const char* const kShorts[] = {"LOFTNORMALS", "TIMEZONE"};
  for (const char* name : kLineweights) {
    if (std::strcmp(info.name, name) == 0)
      return 4;
  }
  for (const char* name : kShorts) {
    if (std::strcmp(info.name, name) == 0)
      return 2;
  }
  return 1;
}

} // namespace

void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, double v) { f->writeDouble(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, bool v) { f->writeBool(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::int8_t v) { f->writeInt8(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::int16_t v) { f->writeInt16(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::uint32_t v)
{
  f->writeInt32(static_cast<std::int32_t>(v));
}
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, const QxGePoint2d& v) { f->writePoint2d(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, const QxGePoint3d& v) { f->writePoint3d(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, const QxDbObjectId& v) { f->writeHardPointerId(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, const QxString& v) { f->writeString(v); }
void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, const QxCmColor& v) { v.dwgOut(f); }

void qxDbUndoWriteValue(QxDbDwgFiler* f, const QxHeaderVarInfo& info, std::int32_t v)
{
  switch (int32Width(info)) {
  case 4:
    f->writeInt32(v);
    break;
  case 2:
    f->writeInt16(static_cast<std::int16_t>(v));
    break;
  default:
    f->writeInt8(static_cast<std::int8_t>(v));
    break;
  }
}

void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, double& v) { v = f->readDouble(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, bool& v) { v = f->readBool(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::int8_t& v) { v = f->readInt8(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::int16_t& v) { v = f->readInt16(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, std::uint32_t& v)
{
  v = static_cast<std::uint32_t>(f->readInt32());
}
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, QxGePoint2d& v) { v = f->readPoint2d(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, QxGePoint3d& v) { v = f->readPoint3d(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, QxDbObjectId& v) { v = f->readHardPointerId(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, QxString& v) { v = f->readString(); }
void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo&, QxCmColor& v)
{
  // A by-layer colour read over with the recorded one.
  v = QxCmColor();
  v.dwgIn(f);
}

void qxDbUndoReadValue(QxDbDwgFiler* f, const QxHeaderVarInfo& info, std::int32_t& v)
{
  switch (int32Width(info)) {
  case 4:
    v = f->readInt32();
    break;
  case 2:
    v = f->readInt16();
    break;
  default:
    v = f->readInt8(); // with its sign
    break;
  }
}

// ---- replay of a variable ---------------------------------------------------------------

namespace {

// Puts a variable's recorded value back: the database is opened for
// modification, the value it replaces is recorded under the same code for
// redo, and the recorded value is stored.
template <class T> void restoreVariable(QxDbDatabase* database, QxDbDwgFiler* filer, const QxHeaderVarInfo& info, T& field)
{
  if constexpr (requires(T value) { qxDbUndoReadValue(filer, info, value); }) {
    T value{};
    qxDbUndoReadValue(filer, info, value);
    database->requireOpenForWrite(false, true);
    if (QxDbUndoFiler* redo = qxDbStartDatabaseUndoRecord(database, info.undoCode))
      qxDbUndoWriteValue(redo, info, field);
    field = value;
  } else {
    // The current annotation scale goes back through its setter
    // (qxDbReplayCannoscaleUndo); nothing else is recorded by name.
    (void)filer->readString();
    (void)database;
    (void)field;
  }
}

using Restorer = void (*)(QxDbDatabase*, QxDbDwgFiler*);

// The restorers of the variables by undo code.
const std::unordered_map<std::int16_t, Restorer>& variableRestorers()
{
  static const std::unordered_map<std::int16_t, Restorer> restorers = [] {
    std::unordered_map<std::int16_t, Restorer> map;
    auto add = [&map](const char* name, Restorer restorer) {
      const QxHeaderVarInfo* info = qxHeaderVarFind(name);
      if (info && info->undoCode != 0)
        map.emplace(info->undoCode, restorer);
    };
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                     \
  add(#Name, [](QxDbDatabase* db, QxDbDwgFiler* filer) {                                                             \
    restoreVariable(db, filer, *qxHeaderVarFind(#Name), db->dbImpl()->header.m_##Name);                               \
  });
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                        \
  add(#Name, [](QxDbDatabase* db, QxDbDwgFiler* filer) {                                                             \
    restoreVariable(db, filer, *qxHeaderVarFind(#Name), db->dbImpl()->header.dimVars.m_##Name);                       \
  });
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
    return map;
  }();
  return restorers;
}

// The user coordinate system of model space (code 7) or paper space (8):
// origin, axes, name and orthographic view.
struct UcsFields {
  QxGePoint3d& origin;
  QxGePoint3d& xAxis;
  QxGePoint3d& yAxis;
  QxDbObjectId& name;
  std::int16_t& orthoView;
};

UcsFields ucsOf(QxDbHeaderVars& h, bool paper)
{
  if (paper)
    return UcsFields{h.m_PUCSORG, h.m_PUCSXDIR, h.m_PUCSYDIR, h.m_PUCSNAME, h.m_PUCSORTHOVIEW};
  return UcsFields{h.m_UCSORG, h.m_UCSXDIR, h.m_UCSYDIR, h.m_UCSNAME, h.m_UCSORTHOVIEW};
}

} // namespace

void qxDbWriteUcsUndoRecord(QxDbDatabase* database, bool paper)
{
  QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(database, paper ? kQxDbUndoPaperUcs : kQxDbUndoModelUcs);
  if (!recorder)
    return;
  const UcsFields ucs = ucsOf(database->dbImpl()->header, paper);
  recorder->writePoint3d(ucs.origin);
  recorder->writeVector3d(ucs.xAxis.asVector());
  recorder->writeVector3d(ucs.yAxis.asVector());
  recorder->writeHardPointerId(ucs.name);
  recorder->writeInt16(ucs.orthoView);
}

void QxDbDatabase::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != QxDbDatabase::desc()) {
    QxDbObject::applyPartialUndo(filer, recordClass);
    return;
  }
  QxDbDatabaseImpl* d = dbImpl_;
  const std::int16_t code = filer->readInt16();
  switch (code) {
  case kQxDbUndoGroupBeginReplay:
    markUndoGroup(true);
    break;
  case kQxDbUndoMarkReplay:
    placeUndoMark();
    break;
  case kQxDbUndoMarkPlaced:
    requireOpenForWrite(false, true);
    qxDbStartDatabaseUndoRecord(this, kQxDbUndoMarkReplay);
    if (!(d->undoFlags & kQxDbUndoGroupEndSeen))
      d->undoFlags &= ~kQxDbUndoMarkSeen;
    break;
  case kQxDbUndoGroupBegin:
    if (d->undoFlags & kQxDbUndoGroupEndSeen) {
      d->undoFlags &= ~kQxDbUndoGroupEndSeen;
      break;
    }
    requireOpenForWrite(false, true);
    qxDbStartDatabaseUndoRecord(this, kQxDbUndoGroupBeginReplay);
    d->undoFlags &= ~(kQxDbUndoMarkSeen | kQxDbUndoGroupOpen);
    break;
  case kQxDbUndoGroupEnd:
    d->undoFlags |= kQxDbUndoGroupEndSeen;
    break;
  case kQxDbUndoStepMark: {
    const std::int32_t mark = filer->readInt32();
    if (d->undoFlags & kQxDbUndoGroupEndSeen)
      break;
    if (auto* recorder = dynamic_cast<QxDbUndoFiler*>(filer))
      recorder->setCurrentMark(mark);
    break;
  }
  case kQxDbUndoFileVersion: {
    const std::int16_t version = filer->readInt16();
    const std::int16_t maintenance = filer->readInt16();
    setFileVersion(version, maintenance);
    break;
  }
  case kQxDbUndoLayoutSwitch: {
    // The switch itself is restored by the layout code; the ids are read
    // so that the records after this one stay in step.
    (void)filer->readSoftPointerId();
    (void)filer->readSoftPointerId();
    break;
  }
  case kQxDbUndoLayoutBefore:
  case kQxDbUndoLayoutAfter: {
    // Each is the other's inverse: the replay records the opposite one
    // for the change back, from the second layout to the first. The
    // before-record is replayed last, after the objects the switch changed
    // are back: the first layout is then the current one again.
    const QxDbObjectId first = filer->readSoftPointerId();
    const QxDbObjectId second = filer->readSoftPointerId();
    if (code == kQxDbUndoLayoutBefore)
      qxDbRestoreCurrentLayout(this, first);
    recordLayoutChange(code == kQxDbUndoLayoutAfter, second, first);
    break;
  }
  case kQxDbUndoDimVars:
    qxDbRestoreDimVarsFromResBufs(this, filer);
    break;
  case kQxDbUndoModelUcs:
  case kQxDbUndoPaperUcs: {
    const bool paper = code == kQxDbUndoPaperUcs;
    const QxGePoint3d origin = filer->readPoint3d();
    const QxGeVector3d xAxis = filer->readVector3d();
    const QxGeVector3d yAxis = filer->readVector3d();
    const QxDbObjectId name = filer->readHardPointerId();
    const std::int16_t orthoView = filer->readInt16();
    // Through the whole-UCS operation, which records the redo and
    // announces the change again.
    if (paper)
      setPaperUcs(origin, xAxis, yAxis, name, orthoView);
    else
      setModelUcs(origin, xAxis, yAxis, name, orthoView);
    break;
  }
  case kQxDbUndoCannoScale:
    qxDbReplayCannoscaleUndo(this, filer);
    break;
  case kQxDbUndoLongTransaction:
    setLongTransactionId(filer->readSoftPointerId());
    break;
  case kQxDbUndoSummaryInfo:
    qxDbReplaySummaryInfoUndo(this, filer);
    break;
  case kQxDbUndoSysVarWillChange:
  case kQxDbUndoSysVarChanged: {
    const QxString name = filer->readString();
    if (QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl()) {
      if (code == kQxDbUndoSysVarWillChange)
        events->fire_sysVarWillChange(this, name);
      else
        events->fire_sysVarChanged(this, name);
    }
    break;
  }
  default:
    // Variables that have their setter go back through it, and announce
    // like any change.
    if (qxDbReplayHeaderVarUndo(this, filer, code))
      break;
    if (code >= kQxDbUndoUserString1 && code <= kQxDbUndoBindType) {
      // USERS1 to USERS5 and BINDTYPE are stored as they are, without a
      // setter and without a record for redo.
      if (code == kQxDbUndoBindType)
        d->bindType = filer->readInt16();
      else
        d->userStrings[code - kQxDbUndoUserString1] = filer->readString();
      break;
    }
    // The variables by their codes; codes outside the tables are ignored.
    auto found = variableRestorers().find(code);
    if (found != variableRestorers().end())
      found->second(this, filer);
    break;
  }
}
