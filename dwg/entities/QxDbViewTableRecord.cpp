// Named view records: registration, accessors, layout link, audit, DWG,
// DXF and R12 DXF filing and the round trip through older versions.
#include "dwg/entities/QxDbViewTableRecord.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordImpl.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kRecordClass = 61;
constexpr std::uint8_t kPaperSpaceFlag = 0x01;
constexpr double kPaperLens = 50.0;
constexpr int kVersionUcs = 22;      // AC1500
constexpr int kVersionCamera = 26;   // AC701a
constexpr int kLastRoundTrip = 25;   // AC1018
constexpr int kVersionR14 = 21;      // AC1014
const char16_t* const kViewInfoKey = u"ADSK_XREC_VTRVIEWINFO";

class ViewRecordImpl : public QxDbAbstractViewTableRecordImpl {
public:
  bool isModelSpaceView() const override { return (flagsByte() & kPaperSpaceFlag) == 0; }
  bool hasOptionalUcs() const override { return true; }
  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo) override;

  bool cameraPlottable = false;
  QxDbObjectId liveSectionId;
  QxDbObjectId cameraId;
};

ViewRecordImpl* implOf(const QxDbViewTableRecord* record)
{
  return static_cast<ViewRecordImpl*>(record->viewImpl());
}

QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbViewTableRecord, kQxAttach); }

bool isPaperLensFault(const ViewRecordImpl* r) { return !r->isModelSpaceView() && r->lensLength != kPaperLens; }

// The lens length written to DXF: a paper-space view always writes 50
// (reading programs fail on other values), with a warning.
double dxfLensLength(const QxDbViewTableRecord* record)
{
  const ViewRecordImpl* r = implOf(record);
  if (!isPaperLensFault(r))
    return r->lensLength;
  QxDbDatabase* db = record->database();
  if (QxDbHostAppServices* host = db ? db->appServices() : nullptr)
    host->warning(qxDbSymTabAuditText(host, 854, qxDbObjectDescription(record).c_str(), r->lensLength));
  return kPaperLens;
}

void writeViewGroups(const QxDbViewTableRecord* record, QxDbDxfFiler* filer, bool full)
{
  const ViewRecordImpl* r = implOf(record);
  const int version = filer->dwgVersion();
  filer->writeDouble(40, r->viewHeight);
  filer->writePoint2d(10, r->viewCenter);
  filer->writeDouble(41, r->width);
  filer->writeVector3d(11, r->viewDirection);
  if (!full || version > 11) {
    filer->writePoint3d(12, r->target);
    filer->writeDouble(42, dxfLensLength(record));
    filer->writeDouble(43, r->frontClip);
    filer->writeDouble(44, r->backClip);
    filer->writeAngle(50, r->twistAngle);
    if (full && version > 27)
      filer->writeObjectIdUnlessDefault(361, r->sunId);
    filer->writeInt16(71, static_cast<std::int16_t>(r->viewMode ^ 0x10));
  }
}

// Reads one view group common to both DXF forms; false for another code.
bool readViewGroup(ViewRecordImpl* r, QxDbDxfFiler* filer, int code)
{
  switch (code) {
  case 2:
    r->setNameRaw(filer->readString());
    return true;
  case 10:
    r->viewCenter = filer->readPoint2d();
    return true;
  case 11:
    r->viewDirection = filer->readVector3d();
    return true;
  case 12:
    r->target = filer->readPoint3d();
    return true;
  case 40:
    r->viewHeight = filer->readDouble();
    return true;
  case 41:
    r->width = filer->readDouble();
    return true;
  case 42:
    r->lensLength = filer->readDouble();
    return true;
  case 43:
    r->frontClip = filer->readDouble();
    return true;
  case 44:
    r->backClip = filer->readDouble();
    return true;
  case 50:
    r->twistAngle = filer->readAngle();
    return true;
  case 70:
    r->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    return true;
  case 71:
    r->viewMode = static_cast<std::uint8_t>(filer->readInt16() ^ 0x10);
    return true;
  default:
    return false;
  }
}

std::uint8_t checkedRenderMode(int mode) { return mode < 0 || mode > 6 ? 0 : static_cast<std::uint8_t>(mode); }

// The "ADSK_XREC_VTRVIEWINFO" xrecord, made with its four items when
// `create` is set; null when missing and not made.
QxDbXrecordPtr viewInfoXrecord(QxDbViewTableRecord* record, bool create)
{
  QxDbObjectPtr dictionary = record->extensionDictionary().openObject(QxDb::kForRead);
  auto* extension = dynamic_cast<QxDbDictionary*>(dictionary.get());
  QxDbObjectPtr entry = extension ? extension->getAt(QxString(kViewInfoKey), QxDb::kForWrite) : QxDbObjectPtr();
  QxDbXrecordPtr xrecord(dynamic_cast<QxDbXrecord*>(entry.get()));
  if (!xrecord && !create)
    return xrecord;
  if (!xrecord)
    xrecord = record->xrecordByName(QxString(kViewInfoKey));
  if (!xrecord->rbChain(record->database())) {
    QxDbRbChainBuilder items;
    for (int code : {290, 292, 293, 294})
      items.add(code)->setBool(false);
    xrecord->setFromRbChain(items.head(), record->database());
  }
  return xrecord;
}

} // namespace

// ---- class --------------------------------------------------------------------------

QxRxClass* QxDbViewTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbViewTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbViewTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbAbstractViewTableRecord::queryProtocol(asked);
}

void QxDbViewTableRecord::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kRecordClass, QxDbAbstractViewTableRecord::desc(), newRecord,
                                QxString(u"AcDbViewTableRecord"), QxString(u"VIEW"), 19, 0, 0, 387);
}

void QxDbViewTableRecord::rxUninit() { qxDbUnregisterBuiltInClassOnce(kRecordClass); }

QxDbViewTableRecordPtr QxDbViewTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbViewTableRecord>(kRecordClass, "QxDbViewTableRecord");
}

QxDbViewTableRecord::QxDbViewTableRecord() : QxDbAbstractViewTableRecord(new ViewRecordImpl) {}

QxDbViewTableRecord::~QxDbViewTableRecord() = default;

QxString QxDbViewTableRecord::dxfSubclassName() const { return QxString(u"AcDbViewTableRecord"); }

// ---- accessors -----------------------------------------------------------------------

bool QxDbViewTableRecord::isPaperspaceView() const
{
  requireOpenForRead();
  return !implOf(this)->isModelSpaceView();
}

void QxDbViewTableRecord::setIsPaperspaceView(bool paperSpace)
{
  requireOpenForWrite();
  ViewRecordImpl* r = implOf(this);
  const std::uint8_t flags = r->getFlags();
  r->setFlags(paperSpace ? static_cast<std::uint8_t>(flags | kPaperSpaceFlag)
                         : static_cast<std::uint8_t>(flags & ~kPaperSpaceFlag));
}

bool QxDbViewTableRecord::isCameraPlottable() const
{
  requireOpenForRead();
  return implOf(this)->cameraPlottable;
}

void QxDbViewTableRecord::setIsCameraPlottable(bool plottable)
{
  requireOpenForWrite();
  implOf(this)->cameraPlottable = plottable;
}

QxDbObjectId QxDbViewTableRecord::liveSection() const
{
  requireOpenForRead();
  return implOf(this)->liveSectionId;
}

void QxDbViewTableRecord::setLiveSection(QxDbObjectId id)
{
  requireOpenForWrite();
  implOf(this)->liveSectionId = id;
}

bool QxDbViewTableRecord::isUcsAssociated() const
{
  requireOpenForRead();
  return implOf(this)->ucsAssociated;
}

void QxDbViewTableRecord::disassociateUcs()
{
  requireOpenForWrite();
  implOf(this)->ucsAssociated = false;
}

QxDbObjectId QxDbViewTableRecord::cameraId() const
{
  requireOpenForRead();
  return implOf(this)->cameraId;
}

void QxDbViewTableRecord::setCameraId(QxDbObjectId id)
{
  requireOpenForWrite();
  implOf(this)->cameraId = id;
}

void QxDbViewTableRecord::doSwapIdWith(QxDbObject* other)
{
  QxDbAbstractViewTableRecord::doSwapIdWith(other);
  if (auto* view = dynamic_cast<QxDbViewTableRecord*>(other))
    std::swap(implOf(this)->cameraId, implOf(view)->cameraId);
}

// ---- layout link ----------------------------------------------------------------------

QxDbObjectId QxDbViewTableRecord::layoutId() const
{
  requireOpenForRead();
  QxDbDatabase* db = database();
  if (!db)
    return QxDbObjectId();
  QxDbXrecordPtr xrecord = viewInfoXrecord(const_cast<QxDbViewTableRecord*>(this), false);
  if (!xrecord)
    return QxDbObjectId();
  QxResBufPtr chain = xrecord->rbChain(db);
  for (const QxResBuf* item = chain.get(); item; item = item->next()) {
    if (item->restype() == 293)
      return QxDbObjectId();
    if (item->restype() == 330)
      return item->getObjectId(db);
  }
  return QxDbObjectId();
}

void QxDbViewTableRecord::setLayout(QxDbObjectId layoutId)
{
  requireOpenForWrite();
  QxDbXrecordPtr xrecord = viewInfoXrecord(this, true);
  QxResBufPtr chain = xrecord->rbChain(database());
  for (QxResBuf* item = chain.get(); item; item = item->next()) {
    if (item->restype() == 330) {
      if (layoutId.isNull()) {
        item->setRestype(293);
        item->setBool(false);
      } else {
        item->setObjectId(layoutId);
      }
      break;
    }
    if (item->restype() == 293) {
      if (!layoutId.isNull()) {
        item->setRestype(330);
        item->setObjectId(layoutId);
      }
      break;
    }
  }
  xrecord->setFromRbChain(chain.get(), database());
}

// ---- audit -------------------------------------------------------------------------------

void QxDbViewTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbAbstractViewTableRecord::audit(auditInfo);
  ViewRecordImpl* r = implOf(this);
  if (!auditInfo || !isPaperLensFault(r))
    return;
  QxDbHostAppServices* host = database() ? database()->appServices() : nullptr;
  auditInfo->printError(this, qxDbSymTabAuditText(host, 645, r->lensLength), qxDbSymTabAuditText(host, 537, kPaperLens),
                        qxDbSymTabAuditText(host, 554, kPaperLens));
  auditInfo->errorsFound(1);
  if (!auditInfo->fixErrors())
    return;
  upgradeOpen();
  requireOpenForWrite();
  r->lensLength = kPaperLens;
  auditInfo->errorsFixed(1);
}

// ---- DWG --------------------------------------------------------------------------------

QxResult QxDbViewTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbAbstractViewTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  ViewRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  const std::uint8_t flags = r->getFlags();
  r->setFlags(filer->readBool() ? static_cast<std::uint8_t>(flags | kPaperSpaceFlag)
                                : static_cast<std::uint8_t>(flags & ~kPaperSpaceFlag));
  if (version >= kVersionUcs) {
    r->ucsAssociated = filer->readBool();
    if (r->ucsAssociated) {
      r->ucsOrigin = filer->readPoint3d();
      r->ucsXAxis = filer->readVector3d();
      r->ucsYAxis = filer->readVector3d();
      r->ucsElevation = filer->readDouble();
      r->ucsOrthoViewType = filer->readInt16();
      r->namedUcsId = filer->readHardPointerId();
      r->baseUcsId = filer->readHardPointerId();
    }
  }
  if (version >= kVersionCamera) {
    r->cameraPlottable = filer->readBool();
    r->liveSectionId = filer->readSoftPointerId();
  }
  return eOk;
}

void QxDbViewTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbAbstractViewTableRecord::dwgOutFields(filer);
  const ViewRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  filer->writeBool(!r->isModelSpaceView());
  if (version >= kVersionUcs) {
    filer->writeBool(r->ucsAssociated);
    if (r->ucsAssociated) {
      filer->writePoint3d(r->ucsOrigin);
      filer->writeVector3d(r->ucsXAxis);
      filer->writeVector3d(r->ucsYAxis);
      filer->writeDouble(r->ucsElevation);
      filer->writeInt16(static_cast<std::int16_t>(r->ucsOrthoViewType));
      filer->writeHardPointerId(r->namedUcsId);
      filer->writeHardPointerId(r->baseUcsId);
    }
  }
  if (version >= kVersionCamera) {
    filer->writeBool(r->cameraPlottable);
    filer->writeSoftPointerId(r->liveSectionId);
  }
}

// ---- DXF ---------------------------------------------------------------------------------

void QxDbViewTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbAbstractViewTableRecord::dxfOutFields(filer);
  const ViewRecordImpl* r = implOf(this);
  const int version = filer->dwgVersion();
  writeViewGroups(this, filer, true);
  if (version < kVersionUcs)
    return;
  filer->writeUInt8(281, r->renderMode);
  filer->writeInt16(72, r->ucsAssociated ? 1 : 0);
  if (version > kLastRoundTrip) {
    filer->writeInt16(73, r->cameraPlottable ? 1 : 0);
    filer->writeObjectIdUnlessDefault(332, r->backgroundId);
    filer->writeObjectIdUnlessDefault(334, r->liveSectionId);
    filer->writeObjectIdUnlessDefault(348, r->visualStyleId);
  }
  if (!r->ucsAssociated)
    return;
  if (filer->filerType() == kQxBagFiler) {
    filer->writePoint3d(110, r->ucsOrigin, 16);
    filer->writeVector3d(111, r->ucsXAxis, 16);
    filer->writeVector3d(112, r->ucsYAxis, 16);
  } else {
    filer->writePoint3dUnlessDefault(110, r->ucsOrigin, QxGePoint3d(), 16);
    filer->writeVector3dUnlessDefault(111, r->ucsXAxis, QxGeVector3d(), 16);
    filer->writeVector3dUnlessDefault(112, r->ucsYAxis, QxGeVector3d(), 16);
  }
  filer->writeInt16(79, static_cast<std::int16_t>(r->ucsOrthoViewType));
  filer->writeDouble(146, r->ucsElevation);
  filer->writeObjectIdUnlessDefault(345, r->namedUcsId);
  filer->writeObjectIdUnlessDefault(346, r->baseUcsId);
}

QxResult QxDbViewTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbAbstractViewTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(dxfSubclassName()))
    return eOk;
  ViewRecordImpl* r = implOf(this);
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (readViewGroup(r, filer, code))
      continue;
    switch (code) {
    case 72:
      r->ucsAssociated = filer->readInt16() != 0;
      break;
    case 73:
      r->cameraPlottable = filer->readInt16() != 0;
      break;
    case 79:
      r->ucsOrthoViewType = filer->readInt16();
      break;
    case 110:
      r->ucsOrigin = filer->readPoint3d();
      break;
    case 111:
      r->ucsXAxis = filer->readVector3d();
      break;
    case 112:
      r->ucsYAxis = filer->readVector3d();
      break;
    case 146:
      r->ucsElevation = filer->readDouble();
      break;
    case 281:
      r->renderMode = checkedRenderMode(filer->readInt16());
      break;
    case 332:
      r->backgroundId = filer->readObjectId();
      break;
    case 334:
      r->liveSectionId = filer->readObjectId();
      break;
    case 345:
      r->namedUcsId = filer->readObjectId();
      break;
    case 346:
      r->baseUcsId = filer->readObjectId();
      break;
    case 348:
      r->visualStyleId = filer->readObjectId();
      break;
    case 361:
      r->sunId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbViewTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbAbstractViewTableRecord::dxfOutFields_R12(filer);
  writeViewGroups(this, filer, false);
}

QxResult QxDbViewTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  ViewRecordImpl* r = implOf(this);
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    readViewGroup(r, filer, filer->nextItem());
  return eOk;
}

// ---- round trip ---------------------------------------------------------------------------

void ViewRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  QxDbAbstractViewTableRecordImpl::composeRoundTripData(object, format, version);
  if (format != 0 || version > kLastRoundTrip || !qxDbKeepsRoundTripData(object->database()))
    return;
  QxDbRbChainBuilder items;
  items.text(102, QxString(u"CAMERAPLOTTABLE"));
  items.flag(70, cameraPlottable);
  if (!liveSectionId.isNull()) {
    items.text(102, QxString(u"LIVESECTIONID"));
    items.id(330, liveSectionId);
  }
  if (!backgroundId.isNull()) {
    items.text(102, QxString(u"BACKGROUND"));
    items.id(330, backgroundId);
  }
  if (!visualStyleId.isNull()) {
    items.text(102, QxString(u"VISUALSTYLE"));
    items.id(340, visualStyleId);
  }
  const bool sunOpens = !sunId.isNull() && sunId.openObject(QxDb::kForRead);
  if (sunOpens) {
    items.text(102, QxString(u"SUNID"));
    items.id(360, sunId);
  }
  if (version <= kVersionR14) {
    items.text(102, QxString(u"UCS"));
    items.flag(72, ucsAssociated);
    items.point(10, ucsOrigin);
    items.point(10, QxGePoint3d{ucsXAxis.x, ucsXAxis.y, ucsXAxis.z});
    items.point(10, QxGePoint3d{ucsYAxis.x, ucsYAxis.y, ucsYAxis.z});
    items.real(146, ucsElevation);
    if (!baseUcsId.isNull())
      items.id(340, baseUcsId);
    items.int16(79, ucsOrthoViewType);
    items.text(102, QxString(u"VIEW"));
    items.int8(281, renderMode);
  }
  const QxDbObjectId xrecordId = qxDbAppendRoundTripItems(object, items.head());
  if (sunOpens)
    qxDbAdoptOwned(sunId, xrecordId);
}

namespace {

// The marker names of a view's round-trip data.
enum class Marker { None, Background, CameraPlottable, LiveSection, Sun, Ucs, View, VisualStyle };

Marker markerOf(const QxString& text)
{
  struct Name {
    const char16_t* text;
    Marker marker;
  };
  static const Name kNames[] = {{u"BACKGROUND", Marker::Background}, {u"CAMERAPLOTTABLE", Marker::CameraPlottable},
                                {u"LIVESECTIONID", Marker::LiveSection}, {u"SUNID", Marker::Sun},
                                {u"UCS", Marker::Ucs}, {u"VIEW", Marker::View},
                                {u"VISUALSTYLE", Marker::VisualStyle}};
  if (text.isEmpty())
    return Marker::None;
  for (const Name& name : kNames) {
    if (text[0] == name.text[0] && text.compareNoCase(name.text) == 0)
      return name.marker;
  }
  return Marker::None;
}

QxGeVector3d asVector(const QxGePoint3d& p) { return QxGeVector3d{p.x, p.y, p.z}; }

} // namespace

void ViewRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbAbstractViewTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  QxDbDatabase* db = object->database();
  QxDbRoundTripData data(object);
  if (data.valid()) {
    QxResBuf* before = nullptr;
    for (QxResBuf* item = data.head(); item;) {
      const Marker marker = item->restype() == 102 ? markerOf(item->getString()) : Marker::None;
      if (marker == Marker::None) {
        before = item;
        item = item->next();
        continue;
      }
      QxResBuf* value = data.unlink(before, item);
      if (marker == Marker::Ucs) {
        // Every item up to the next marker goes; the values are taken while
        // they come in the expected order.
        static const int kOrder[] = {72, 10, 10, 10, 146, 340, 79};
        int step = 0;
        bool inOrder = true;
        while (value && value->restype() != 102) {
          if (step == 5 && value->restype() != 340)
            ++step; // the base UCS is optional
          if (inOrder && step < 7 && value->restype() == kOrder[step]) {
            switch (step) {
            case 0:
              ucsAssociated = value->getInt16() != 0;
              break;
            case 1:
              ucsOrigin = value->getPoint3d();
              break;
            case 2:
              ucsXAxis = asVector(value->getPoint3d());
              break;
            case 3:
              ucsYAxis = asVector(value->getPoint3d());
              break;
            case 4:
              ucsElevation = value->getDouble();
              break;
            case 5:
              baseUcsId = value->getObjectId(db);
              break;
            default:
              ucsOrthoViewType = value->getInt16();
              break;
            }
            ++step;
          } else {
            inOrder = false;
          }
          value = data.unlink(before, value);
        }
        item = value;
        continue;
      }
      if (!value) {
        item = nullptr;
        continue;
      }
      const int code = value->restype();
      switch (marker) {
      case Marker::Background:
        if (code == 330)
          backgroundId = value->getObjectId(db);
        break;
      case Marker::CameraPlottable:
        if (code == 70)
          cameraPlottable = value->getInt16() != 0;
        break;
      case Marker::LiveSection:
        if (code == 330)
          liveSectionId = value->getObjectId(db);
        break;
      case Marker::Sun:
        if (code == 360) {
          sunId = value->getObjectId(db);
          qxDbAdoptOwned(sunId, object->objectId());
        }
        break;
      case Marker::View:
        if (code == 281)
          renderMode = checkedRenderMode(value->getInt8());
        break;
      case Marker::VisualStyle:
        if (code == 340)
          visualStyleId = value->getObjectId(db);
        break;
      default:
        break;
      }
      item = data.unlink(before, value);
    }
    data.finish();
  }
  visualStyleFromRenderMode(object, qxDbLoadedFileVersion(db));
}
