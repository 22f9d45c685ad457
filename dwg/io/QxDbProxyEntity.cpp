// The proxy entity: its class, the proxy-flag gates and its filing.
#include "dwg/io/QxDbProxyEntity.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyImpl.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "dwg/io/QxGrDataSaver.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyStuffDxf.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "dwg/io/QxProxyVersions.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cstring>
#include <memory>

namespace {

constexpr unsigned kProxyEntityClass = 84;
// Stored graphics of at most this many bytes are an empty stream.
constexpr std::uint32_t kEmptyGraphicsSize = 8;

QxRxObjectPtr newProxyEntity() { return QxRxObjectPtr(new QxDbProxyEntity, kQxAttach); }

QxDbProxyEntityImpl& recordOf(const QxDbEntity* entity) { return *static_cast<QxDbProxyEntityImpl*>(entity->impl()); }

} // namespace

QxRxClass* QxDbProxyEntity::desc() { return qxDbBuiltInClass(kProxyEntityClass); }

QxRxClass* QxDbProxyEntity::classDescriptor() const { return desc(); }

QxRxObject* QxDbProxyEntity::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbProxyEntity::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kProxyEntityClass, QxDbEntity::desc(), newProxyEntity, QxString(u"AcDbProxyEntity"),
                                QxString(u"ACAD_PROXY_ENTITY"), 0, 0, 0, 3);
}

void QxDbProxyEntity::rxUninit() { qxDbUnregisterBuiltInClassOnce(kProxyEntityClass); }

QxDbProxyEntityPtr QxDbProxyEntity::createObject()
{
  return qxDbCreateBuiltIn<QxDbProxyEntity>(kProxyEntityClass, "QxDbQxDbProxyEntity");
}

QxDbProxyEntity::QxDbProxyEntity() : QxDbEntity(new QxDbProxyEntityImpl) {}

QxDbProxyEntity::~QxDbProxyEntity() = default;

bool QxDbProxyEntity::allows(std::uint32_t flag) const { return (qxProxyFlags(recordOf(this)) & flag) != 0; }

int QxDbProxyEntity::graphicsKind() const { return recordOf(this).graphicsKind; }

int QxDbProxyEntity::sourceProxyFlags() const
{
  requireOpenForRead();
  return static_cast<int>(qxProxyFlags(recordOf(this)));
}

QxString QxDbProxyEntity::sourceClassName() const
{
  requireOpenForRead();
  return qxProxySourceName(recordOf(this));
}

QxString QxDbProxyEntity::sourceDxfName() const
{
  requireOpenForRead();
  return qxProxySourceDxfName(recordOf(this));
}

QxString QxDbProxyEntity::sourceAppName() const
{
  requireOpenForRead();
  return qxProxySourceAppName(recordOf(this));
}

QxProxyReferenceArray QxDbProxyEntity::sourceReferences() const
{
  requireOpenForRead();
  return static_cast<const QxProxyStuff&>(recordOf(this)).references;
}

namespace {

// After a read from a file: whether graphics are kept, and of which kind.
void updateGraphicsKind(QxDbProxyEntityImpl& record, QxDbDatabase* database)
{
  if (record.graphicsData.length() <= kEmptyGraphicsSize)
    record.graphicsKind = 0;
  else
    record.graphicsKind = database && database->getPROXYGRAPHICS() == 0 ? 1 : 2;
}

} // namespace

QxResult QxDbProxyEntity::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbEntity::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbProxyEntityImpl& record = recordOf(this);
  const bool classKnown = record.source() != nullptr;
  const QxResult result = qxProxyDwgInFields(record, filer);
  if (filer->filerType() == kQxFileFiler)
    updateGraphicsKind(record, filer->database() ? filer->database() : database());
  return classKnown ? result : qxProxyOfferAfterRead(this, filer, result);
}

void QxDbProxyEntity::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbEntity::dwgOutFields(filer);
  qxProxyDwgOutFields(recordOf(this), filer);
}

void QxDbProxyEntity::dxfOut(QxDbDxfFiler* filer) const
{
  const QxProxyWriteAsSourceScope scope(recordOf(this), filer, true);
  QxDbEntity::dxfOut(filer);
}

QxResult QxDbProxyEntity::dxfIn(QxDbDxfFiler* filer)
{
  return qxProxyOfferAfterRead(this, filer, QxDbEntity::dxfIn(filer));
}

QxResult QxDbProxyEntity::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbEntity::dxfInFields(filer);
  if (common != eOk)
    return common;
  QxDbProxyEntityImpl& record = recordOf(this);
  const QxResult result = qxProxyDxfInFields(record, filer);
  if (filer->filerType() == kQxFileFiler)
    updateGraphicsKind(record, filer->database() ? filer->database() : database());
  return result;
}

void QxDbProxyEntity::dxfOutFields(QxDbDxfFiler* filer) const
{
  // Release 12 files have no place for a proxy entity's groups.
  if (filer->dwgVersion() <= kQxProxyLastR12Version)
    return;
  QxDbEntity::dxfOutFields(filer);
  qxProxyDxfOutFields(recordOf(this), filer);
}

// ---- gated operations -----------------------------------------------------

#define QX_PROXY_GATE(flag)                                                                                          \
  if (!allows(flag))                                                                                                 \
  return eNotAllowedForThisProxy

QxResult QxDbProxyEntity::setColor(const QxCmColor& color, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyColorChangeAllowed);
  return QxDbEntity::setColor(color, doSubents);
}

QxResult QxDbProxyEntity::setColorIndex(std::int16_t index, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyColorChangeAllowed);
  return QxDbEntity::setColorIndex(index, doSubents);
}

QxResult QxDbProxyEntity::setColorId(QxDbObjectId colorId, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyColorChangeAllowed);
  return QxDbEntity::setColorId(colorId, doSubents);
}

QxResult QxDbProxyEntity::setPlotStyleName(int type, QxDbObjectId id, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyPlotStyleNameChangeAllowed);
  return QxDbEntity::setPlotStyleName(type, id, doSubents);
}

QxResult QxDbProxyEntity::setPlotStyleName(const QxString& name, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyPlotStyleNameChangeAllowed);
  return QxDbEntity::setPlotStyleName(name, doSubents);
}

QxResult QxDbProxyEntity::setLayer(QxDbObjectId layerId, bool doSubents, bool allowHiddenLayer)
{
  QX_PROXY_GATE(kQxProxyLayerChangeAllowed);
  return QxDbEntity::setLayer(layerId, doSubents, allowHiddenLayer);
}

QxResult QxDbProxyEntity::setLayer(const QxString& name, bool doSubents, bool allowHiddenLayer)
{
  QX_PROXY_GATE(kQxProxyLayerChangeAllowed);
  return QxDbEntity::setLayer(name, doSubents, allowHiddenLayer);
}

QxResult QxDbProxyEntity::setLinetype(QxDbObjectId linetypeId, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyLinetypeChangeAllowed);
  return QxDbEntity::setLinetype(linetypeId, doSubents);
}

QxResult QxDbProxyEntity::setLinetype(const QxString& name, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyLinetypeChangeAllowed);
  return QxDbEntity::setLinetype(name, doSubents);
}

QxResult QxDbProxyEntity::setMaterial(QxDbObjectId materialId, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyMaterialChangeAllowed);
  return QxDbEntity::setMaterial(materialId, doSubents);
}

QxResult QxDbProxyEntity::setMaterial(const QxString& name, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyMaterialChangeAllowed);
  return QxDbEntity::setMaterial(name, doSubents);
}

QxResult QxDbProxyEntity::setLinetypeScale(double scale, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyLinetypeScaleChangeAllowed);
  return QxDbEntity::setLinetypeScale(scale, doSubents);
}

QxResult QxDbProxyEntity::setLineWeight(int lineWeight, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyLineweightChangeAllowed);
  return QxDbEntity::setLineWeight(lineWeight, doSubents);
}

QxResult QxDbProxyEntity::doSetVisibility(int visibility, bool doSubents)
{
  QX_PROXY_GATE(kQxProxyVisibilityChangeAllowed);
  return QxDbEntity::doSetVisibility(visibility, doSubents);
}

QxResult QxDbProxyEntity::doErase(bool erasing)
{
  if (erasing && !allows(kQxProxyEraseAllowed))
    return eNotAllowedForThisProxy;
  return QxDbEntity::doErase(erasing);
}

QxResult QxDbProxyEntity::doTransformBy(const QxGeMatrix3d& xform)
{
  QX_PROXY_GATE(kQxProxyTransformAllowed);
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  requireOpenForWrite();
  QxDbDatabase* database = this->database();
  if (!database)
    return eNotInDatabase;
  // The stored graphics are recorded again through the matrix, in the form
  // of the file the drawing came from.
  QxDbProxyEntityImpl& record = recordOf(this);
  const std::int32_t loaded = database->sourceFileVersion();
  const std::int32_t version = loaded > 0 ? loaded : 33;
  std::unique_ptr<QxGrDataSaver> recorder = qxNewGrDataSaver(version, xform);
  recorder->beginStream(database, version);
  GrDataDrawer(record.graphicsData.data(), record.graphicsData.length(), database).play(&recorder->worldDraw());
  const std::vector<std::uint8_t> bytes = recorder->finishStream();
  if (record.graphicsData.length() > 0) {
    record.graphicsData.resize(std::uint32_t(bytes.size()));
    std::memcpy(record.graphicsData.data(), bytes.data(), bytes.size());
  }
  // The matrix waits in the extension dictionary for the day the entity is
  // an object of its own class again.
  if (isDatabaseResident()) {
    if (extensionDictionary().isNull())
      createExtensionDictionary();
    QxDbObjectPtr opened = extensionDictionary().openObject(QxDb::kForWrite);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
    if (!dictionary)
      throw QxError(eNotThatKindOfClass);
    const QxString key(u"ACAD_PROXY_DATA");
    if (dictionary->has(key)) {
      QxDbObjectPtr stored = dictionary->getAt(key, QxDb::kForWrite);
      auto* data = dynamic_cast<QxDbProxyEntityData*>(stored.get());
      if (!data)
        throw QxError(eNotThatKindOfClass);
      // The new transform applies after the pending one.
      data->setMatrix(xform * data->matrix());
    } else {
      QxDbProxyEntityDataPtr data = QxDbProxyEntityData::createObject();
      data->setMatrix(xform);
      dictionary->setAt(key, data.get());
    }
  }
  xDataTransformBy(xform);
  return eOk;
}

#undef QX_PROXY_GATE

QxDbObjectPtr QxDbProxyEntity::doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  if (!allows(kQxProxyCloningAllowed))
    return QxDbObjectPtr();
  return QxDbEntity::doDeepClone(owner, idMap, isPrimary);
}

QxDbObjectPtr QxDbProxyEntity::doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  if (!qxProxyWblockCloneAllowed(recordOf(this), idMap))
    throw qxProxyCloneRefused(recordOf(this), objectId());
  return QxDbEntity::doWblockClone(owner, idMap, isPrimary);
}
