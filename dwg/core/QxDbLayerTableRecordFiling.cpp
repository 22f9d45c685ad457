// Layer records in DWG and DXF of every version.
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "runtime/core/QxError.h"

namespace {

// File versions: R14 and before keep four state bits, R2000 a flags word
// with plot style; R2007 adds the material, R2013 one more reference.
constexpr int kVersionR2000 = 22;
constexpr int kVersionR2000Last = 23;
constexpr int kVersionR2004 = 25;
constexpr int kVersionR2007 = 26;
constexpr int kVersionR2010 = 29;

enum : std::uint16_t {
  kWordFrozen = 0x01,
  kWordOff = 0x02,
  kWordFrozenInNewVp = 0x04,
  kWordLocked = 0x08,
  kWordPlottable = 0x10,
};
constexpr int kWordLineWeightShift = 5;

constexpr int kColorIndexMessage = 573;
constexpr int kNotOneTo255 = 576;
constexpr int kSetToIndex = 555;
constexpr int kInvalid = 549;
constexpr int kLinetypeIdMessage = 584;
constexpr int kSetToDefaultLinetype = 560;
constexpr std::int16_t kDefaultLayerColor = 7;

// A record of the database's linetype table by name; null when the table
// or the name is missing.
QxDbObjectId linetypeNamed(QxDbDatabase* db, const QxString& name)
{
  return db ? qxDbRecordOfName(db->getLinetypeTableId(), name) : QxDbObjectId();
}

// A colour index of a DXF file: negative means off; outside 1..255 it
// becomes 7 and is reported.
void readDxfColorIndex(QxDbLayerTableRecord* record, QxDbLayerTableRecordImpl* impl, QxDbDxfFiler* filer)
{
  std::int16_t index = filer->readInt16();
  impl->off = index < 0;
  if (index < 0)
    index = static_cast<std::int16_t>(-index);
  if (index < 1 || index > 255) {
    QxDbHostAppServices* host = qxDbAuditHost(record);
    if (!host && filer->database())
      host = filer->database()->appServices();
    const QxString value = qxDbAuditMessage(host, kColorIndexMessage, static_cast<int>(index));
    if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
      audit->printError(record, value, qxDbAuditMessage(host, kNotOneTo255),
                        qxDbAuditMessage(host, kSetToIndex, static_cast<int>(kDefaultLayerColor)));
      audit->errorsFound(1);
      audit->errorsFixed(1);
    } else if (host) {
      host->warning(qxDbObjectDescription(record) + u": " + value);
    }
    index = kDefaultLayerColor;
  }
  impl->color.setColorIndex(index);
}

// The groups both DXF forms read alike: name, linetype name (looked up
// in the linetype table of `db`), colour index and flags; false for any
// other group.
bool readSharedGroup(QxDbLayerTableRecord* record, QxDbLayerTableRecordImpl* impl, int code, QxDbDxfFiler* filer,
                     QxDbDatabase* db)
{
  switch (code) {
  case 2:
    impl->setNameRaw(filer->readString());
    return true;
  case 6:
    impl->linetypeId = linetypeNamed(db, filer->readString());
    return true;
  case 62:
    readDxfColorIndex(record, impl, filer);
    return true;
  case 70:
    impl->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    return true;
  default:
    return false;
  }
}

// Group 6 of a newer file: the linetype of that name, or, when the file
// has not brought its linetype table yet, a resolver that looks the name up
// after loading.
void readLinetypeName(QxDbLayerTableRecord* record, QxDbDxfFiler* filer, QxDbDatabase* db)
{
  const QxString name = filer->readString();
  QxDbLayerTableRecordImpl* impl = record->layerImpl();
  QxDbObjectPtr table = db ? db->getLinetypeTableId().openObject(QxDb::kForRead) : QxDbObjectPtr();
  if (table) {
    auto* linetypes = dynamic_cast<QxDbLinetypeTable*>(table.get());
    if (!linetypes)
      throw QxError(eNotThatKindOfClass);
    impl->linetypeId = linetypes->getAt(name);
    return;
  }
  impl->linetypeId = QxDbObjectId();
  QxDbFilerController* controller = filer->controller();
  if (controller && controller->resolverHost())
    qxRegisterDxfResolver(filer, LinetypeDxfLoadResolver::create(record->objectId(), name).get());
}

QxString linetypeName(QxDbObjectId id)
{
  return QxDbSymbolTableImpl::keyOf(id);
}

} // namespace

// ---- DWG --------------------------------------------------------------------

QxResult QxDbLayerTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbLayerTableRecordImpl* impl = layerImpl();
  impl->transparencyCache.reset();
  const int version = saveVersion(filer);
  if (version < kVersionR2000) {
    impl->setFlag(kQxLayerFrozen, filer->readBool());
    impl->off = filer->readBool();
    impl->setFlag(kQxLayerFrozenInNewVp, filer->readBool());
    impl->setFlag(kQxLayerLocked, filer->readBool());
  } else {
    const std::uint16_t word = static_cast<std::uint16_t>(filer->readInt16());
    impl->setFlag(kQxLayerFrozen, (word & kWordFrozen) != 0);
    impl->off = (word & kWordOff) != 0;
    impl->setFlag(kQxLayerFrozenInNewVp, (word & kWordFrozenInNewVp) != 0);
    impl->setFlag(kQxLayerLocked, (word & kWordLocked) != 0);
    impl->plottable = (word & kWordPlottable) != 0;
    impl->lineWeightIndex = static_cast<std::uint8_t>((word >> kWordLineWeightShift) & 0x1F);
    impl->plotStyleId = filer->readHardPointerId();
  }
  impl->color.dwgIn(filer);
  if (impl->color.isByBlock())
    impl->color.setColorIndex(kDefaultLayerColor);
  if (version > kVersionR2004)
    impl->materialIdField = filer->readHardPointerId();
  impl->linetypeId = filer->readHardPointerId();
  if (impl->linetypeId.isNull()) {
    QxDbDatabase* db = impl->database() ? impl->database() : filer->database();
    impl->linetypeId = db ? db->getLinetypeByLayerId() : QxDbObjectId();
    QxDbHostAppServices* host = db ? db->appServices() : nullptr;
    if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
      audit->printError(this, qxDbAuditMessage(host, kLinetypeIdMessage, qxDbIdHandleText(QxDbObjectId()).c_str()),
                        qxDbAuditMessage(host, kInvalid), qxDbAuditMessage(host, kSetToDefaultLinetype, u"ByLayer"));
      audit->errorsFound(1);
      audit->errorsFixed(1);
    } else if (host) {
      host->warnAboutObject(nullptr, eUndefinedLineType, objectId());
    }
  }
  if (version > kVersionR2010)
    impl->r2013Reference = filer->readHardPointerId();
  return eOk;
}

void QxDbLayerTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  QxDbLayerTableRecordImpl* impl = layerImpl();
  const int version = saveVersion(filer);
  if (version < kVersionR2000) {
    filer->writeBool(impl->hasFlag(kQxLayerFrozen));
    filer->writeBool(impl->off);
    filer->writeBool(impl->hasFlag(kQxLayerFrozenInNewVp));
    filer->writeBool(impl->hasFlag(kQxLayerLocked));
  } else {
    std::uint16_t word = static_cast<std::uint16_t>((impl->lineWeightIndex & 0x1F) << kWordLineWeightShift);
    if (impl->hasFlag(kQxLayerFrozen))
      word |= kWordFrozen;
    if (impl->off)
      word |= kWordOff;
    if (impl->hasFlag(kQxLayerFrozenInNewVp))
      word |= kWordFrozenInNewVp;
    if (impl->hasFlag(kQxLayerLocked))
      word |= kWordLocked;
    if (impl->isPlottable())
      word |= kWordPlottable;
    filer->writeInt16(static_cast<std::int16_t>(word));
    filer->writeHardPointerId(impl->plotStyleId);
  }
  impl->color.dwgOut(filer);
  if (version > kVersionR2004)
    filer->writeHardPointerId(impl->resolvedMaterialId());
  filer->writeHardPointerId(impl->resolvedLinetypeId());
  if (version > kVersionR2010)
    filer->writeHardPointerId(impl->r2013Reference);
}

// ---- DXF --------------------------------------------------------------------

void QxDbLayerTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  QxDbLayerTableRecordImpl* impl = layerImpl();
  const int version = filer->dwgVersion();
  const std::int16_t index = impl->color.colorIndex();
  filer->writeInt16(62, impl->off ? static_cast<std::int16_t>(-index) : index);
  if (version > kVersionR2000Last && impl->color.colorMethod() == QxCmEntityColor::kByColor) {
    filer->writeInt32(420, static_cast<std::int32_t>(impl->color.color() & 0xFFFFFF));
    const QxString key = impl->color.bookColorKey();
    if (!key.isEmpty())
      filer->writeString(430, key);
  }
  filer->writeString(6, linetypeName(impl->resolvedLinetypeId()));
  if (version < kVersionR2000)
    return;
  const bool plottable = impl->isPlottable();
  if (!plottable || filer->writesDefaults() || filer->filerType() == kQxBagFiler)
    filer->writeBool(290, plottable);
  filer->writeInt16(370, static_cast<std::int16_t>(qxDbLineWeightFromCode(impl->lineWeightIndex)));
  filer->writeObjectId(390, impl->plotStyleId);
  if (version >= kVersionR2007)
    filer->writeObjectId(347, impl->resolvedMaterialId());
  if (version > kVersionR2010)
    filer->writeObjectId(348, impl->r2013Reference);
}

QxResult QxDbLayerTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbLayerTableRecord")))
    return eOk;
  QxDbLayerTableRecordImpl* impl = layerImpl();
  impl->transparencyCache.reset();
  QxDbDatabase* db = filer->database() ? filer->database() : impl->database();
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (code == 6) {
      readLinetypeName(this, filer, db);
      continue;
    }
    if (readSharedGroup(this, impl, code, filer, db))
      continue;
    switch (code) {
    case 290:
      impl->plottable = filer->readBool();
      break;
    case 347:
      impl->materialIdField = filer->readObjectId();
      break;
    case 348:
      impl->r2013Reference = filer->readObjectId();
      break;
    case 390:
      impl->plotStyleId = filer->readObjectId();
      break;
    case 370:
      impl->lineWeightIndex = qxDbLineWeightCode(filer->readInt16());
      break;
    case 420:
      filer->pushBackItem();
      impl->color.dxfIn(filer, 0);
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbLayerTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields_R12(filer);
  QxDbLayerTableRecordImpl* impl = layerImpl();
  const std::int16_t index = impl->color.colorIndex();
  filer->writeInt16(62, impl->off ? static_cast<std::int16_t>(-index) : index);
  filer->writeString(6, linetypeName(impl->resolvedLinetypeId()));
}

QxResult QxDbLayerTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  QxDbLayerTableRecordImpl* impl = layerImpl();
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    readSharedGroup(this, impl, filer->nextItem(), filer, filer->database());
  return eOk;
}

// ---- load resolver ----------------------------------------------------------

LinetypeDxfLoadResolver::LinetypeDxfLoadResolver(QxDbObjectId layerId, const QxString& linetypeName)
    : layerId_(layerId), linetypeName_(linetypeName)
{
}

QxSmartPtr<DxfLoadResolver> LinetypeDxfLoadResolver::create(QxDbObjectId layerId, const QxString& linetypeName)
{
  return QxRxObjectImpl<LinetypeDxfLoadResolver, DxfLoadResolver>::createObject(layerId, linetypeName);
}

void LinetypeDxfLoadResolver::resolve()
{
  if (layerId_.isNull())
    return;
  QxDbObjectPtr object = layerId_.openObject(QxDb::kForWrite);
  auto* layer = dynamic_cast<QxDbLayerTableRecord*>(object.get());
  if (!layer)
    throw QxError(eNotThatKindOfClass);
  layer->layerImpl()->linetypeId = linetypeNamed(layerId_.database(), linetypeName_);
}
