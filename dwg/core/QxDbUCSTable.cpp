// The UCS table and its records.
#include "dwg/core/QxDbUCSTable.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbViewParameters.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 62;
constexpr unsigned kRecordClass = 63;
// Version numbers of the record's later fields and of the files that
// leave out default orthographic settings.
constexpr int kVersionOrthographic = 22; // AC1500
constexpr int kVersionAC1013 = 20;
constexpr int kVersionAC1014 = 21;

class UCSTableImpl : public QxDbSymbolTableImpl {
public:
  UCSTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"UCS"); }
};

struct OrthographicOrigin {
  std::int16_t type = 0;
  QxGePoint3d origin;
};

class UCSRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  QxDbUcsAxes axes;
  std::int16_t orthographicViewType = 0;
  double elevation = 0.0;
  QxDbObjectId baseUcsId;
  // Filed in DWG, not interpreted.
  QxDbObjectId secondUcsId;
  QxArray<OrthographicOrigin> origins;

  // After loading without an audit to come, the axes are checked here:
  // repaired, with host warnings.
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo) override
  {
    QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
    if (auditInfo)
      return;
    QxDbUcsAxes checked = axes;
    if (!checked.check(nullptr, object))
      axes = checked;
  }
};

UCSRecordImpl* recordOf(const QxDbUCSTableRecord* record)
{
  return static_cast<UCSRecordImpl*>(record->recordImpl());
}

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbUCSTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbUCSTableRecord, kQxAttach); }

// Guards a count read from a file.
std::int16_t readCount(QxDbDwgFiler* filer)
{
  const std::int16_t count = filer->readInt16();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  return count;
}

} // namespace

// ---- table --------------------------------------------------------------------

QxRxClass* QxDbUCSTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbUCSTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbUCSTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbUCSTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbUCSTable"), kRecordClass, newRecord, QxString(u"AcDbUCSTableRecord"),
                                 QxString(u"UCS"));
}

void QxDbUCSTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbUCSTable::QxDbUCSTable() : QxDbSymbolTable(new UCSTableImpl) {}

QxDbUCSTable::~QxDbUCSTable() = default;

// ---- record -------------------------------------------------------------------

QxRxClass* QxDbUCSTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbUCSTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbUCSTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbUCSTableRecordPtr QxDbUCSTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbUCSTableRecord>(kRecordClass, "QxDbUCSTableRecord");
}

QxDbUCSTableRecord::QxDbUCSTableRecord() : QxDbSymbolTableRecord(new UCSRecordImpl) {}

QxDbUCSTableRecord::~QxDbUCSTableRecord() = default;

QxString QxDbUCSTableRecord::dxfSubclassName() const { return QxString(u"AcDbUCSTableRecord"); }

QxDbUcsAxes QxDbUCSTableRecord::axes() const
{
  requireOpenForRead();
  return recordOf(this)->axes;
}

void QxDbUCSTableRecord::setAxes(const QxDbUcsAxes& axes)
{
  requireOpenForWrite();
  recordOf(this)->axes = axes;
}

double QxDbUCSTableRecord::elevation() const
{
  requireOpenForRead();
  return recordOf(this)->elevation;
}

void QxDbUCSTableRecord::setElevation(double elevation)
{
  requireOpenForWrite();
  recordOf(this)->elevation = elevation;
}

std::int16_t QxDbUCSTableRecord::orthographicViewType() const
{
  requireOpenForRead();
  return recordOf(this)->orthographicViewType;
}

void QxDbUCSTableRecord::setOrthographicViewType(std::int16_t type)
{
  requireOpenForWrite();
  recordOf(this)->orthographicViewType = type;
}

QxDbObjectId QxDbUCSTableRecord::baseUcsId() const
{
  requireOpenForRead();
  return recordOf(this)->baseUcsId;
}

void QxDbUCSTableRecord::setBaseUcsId(QxDbObjectId id)
{
  requireOpenForWrite();
  recordOf(this)->baseUcsId = id;
}

QxGePoint3d QxDbUCSTableRecord::getUcsBaseOrigin(std::int16_t orthographicType) const
{
  requireOpenForRead();
  const UCSRecordImpl* r = recordOf(this);
  for (const OrthographicOrigin& entry : r->origins) {
    if (entry.type == orthographicType)
      return entry.origin;
  }
  return r->axes.origin;
}

void QxDbUCSTableRecord::setUcsBaseOrigin(std::int16_t orthographicType, const QxGePoint3d& origin)
{
  requireOpenForWrite();
  UCSRecordImpl* r = recordOf(this);
  for (std::uint32_t i = 0; i < r->origins.length(); ++i) {
    if (r->origins.getAt(i).type == orthographicType) {
      r->origins.at(i).origin = origin;
      return;
    }
  }
  r->origins.append(OrthographicOrigin{orthographicType, origin});
}

void QxDbUCSTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  QxDbUcsAxes checked = recordOf(this)->axes;
  if (checked.check(auditInfo, this))
    return;
  if (!auditInfo || auditInfo->fixErrors()) {
    upgradeOpen();
    requireOpenForWrite();
    recordOf(this)->axes = checked;
  }
}

// ---- filing --------------------------------------------------------------------

QxResult QxDbUCSTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  UCSRecordImpl* r = recordOf(this);
  r->origins.clear();
  r->axes.origin = filer->readPoint3d();
  r->axes.xAxis = filer->readVector3d();
  r->axes.yAxis = filer->readVector3d();
  if (saveVersion(filer) < kVersionOrthographic)
    return eOk;
  r->elevation = filer->readDouble();
  r->baseUcsId = filer->readHardPointerId();
  r->secondUcsId = filer->readHardPointerId();
  r->orthographicViewType = filer->readInt16();
  const std::int16_t count = readCount(filer);
  for (std::int16_t i = 0; i < count; ++i) {
    OrthographicOrigin entry;
    entry.type = filer->readInt16();
    entry.origin = filer->readPoint3d();
    r->origins.append(entry);
  }
  return eOk;
}

void QxDbUCSTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  const UCSRecordImpl* r = recordOf(this);
  filer->writePoint3d(r->axes.origin);
  filer->writeVector3d(r->axes.xAxis);
  filer->writeVector3d(r->axes.yAxis);
  if (saveVersion(filer) < kVersionOrthographic)
    return;
  filer->writeDouble(r->elevation);
  filer->writeHardPointerId(r->baseUcsId);
  filer->writeHardPointerId(r->secondUcsId);
  filer->writeInt16(r->orthographicViewType);
  filer->writeInt16(static_cast<std::int16_t>(r->origins.length()));
  for (const OrthographicOrigin& entry : r->origins) {
    filer->writeInt16(entry.type);
    filer->writePoint3d(entry.origin);
  }
}

void QxDbUCSTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  const UCSRecordImpl* r = recordOf(this);
  filer->writePoint3d(10, r->axes.origin);
  filer->writeVector3d(11, r->axes.xAxis, 16);
  filer->writeVector3d(12, r->axes.yAxis, 16);
  const int version = filer->dwgVersion();
  if (version == kVersionAC1013 || version == kVersionAC1014) {
    filer->writeInt16UnlessDefault(79, r->orthographicViewType, 0);
    filer->writeDoubleUnlessDefault(146, r->elevation, 0.0);
  } else {
    filer->writeInt16(79, r->orthographicViewType);
    filer->writeDouble(146, r->elevation);
  }
  if (r->orthographicViewType != 0)
    filer->writeObjectId(346, r->baseUcsId);
  for (const OrthographicOrigin& entry : r->origins) {
    filer->writeInt16(71, entry.type);
    filer->writePoint3d(13, entry.origin);
  }
}

QxResult QxDbUCSTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(dxfSubclassName()))
    return eOk;
  UCSRecordImpl* r = recordOf(this);
  r->origins.clear();
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    switch (filer->nextItem()) {
    case 2:
      r->setNameRaw(filer->readString());
      break;
    case 10:
      r->axes.origin = filer->readPoint3d();
      break;
    case 11:
      r->axes.xAxis = filer->readVector3d();
      break;
    case 12:
      r->axes.yAxis = filer->readVector3d();
      break;
    case 70:
      r->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
      break;
    case 71:
      r->origins.append(OrthographicOrigin{filer->readInt16(), QxGePoint3d()});
      break;
    case 13:
      if (r->origins.isEmpty())
        throw QxError_InvalidIndex();
      r->origins.at(r->origins.length() - 1).origin = filer->readPoint3d();
      break;
    case 79:
      r->orthographicViewType = filer->readInt16();
      break;
    case 146:
      r->elevation = filer->readDouble();
      break;
    case 346:
      r->baseUcsId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  if (filer->filerType() == kQxBagFiler && !r->axes.check(nullptr, nullptr))
    return eInvalidInput;
  return eOk;
}

void QxDbUCSTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields_R12(filer);
  const UCSRecordImpl* r = recordOf(this);
  filer->writePoint3d(10, r->axes.origin);
  filer->writeVector3d(11, r->axes.xAxis);
  filer->writeVector3d(12, r->axes.yAxis);
}

QxResult QxDbUCSTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  UCSRecordImpl* r = recordOf(this);
  r->origins.clear();
  const bool bag = filer->filerType() == kQxBagFiler;
  // Coordinates one by one: x under 10, 11, 12, y 10 higher, z 20 higher.
  double* coordinates[3][3] = {{&r->axes.origin.x, &r->axes.origin.y, &r->axes.origin.z},
                               {&r->axes.xAxis.x, &r->axes.xAxis.y, &r->axes.xAxis.z},
                               {&r->axes.yAxis.x, &r->axes.yAxis.y, &r->axes.yAxis.z}};
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (code == 2) {
      r->setNameRaw(filer->readString());
    } else if (code == 70) {
      r->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    } else if (bag && code >= 10 && code <= 12) {
      const QxGePoint3d p = filer->readPoint3d();
      *coordinates[code - 10][0] = p.x;
      *coordinates[code - 10][1] = p.y;
      *coordinates[code - 10][2] = p.z;
    } else if (!bag && code >= 10 && code <= 32 && code % 10 <= 2) {
      *coordinates[code % 10][code / 10 - 1] = filer->readDouble();
    }
  }
  return eOk;
}
