#include "dwg/io/QxProxyConversion.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxDwgProxyFiler.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "dwg/io/QxProxyVersions.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

constexpr int kNewestVersion = 33;
// Messages of a failed restore.
constexpr int kMsgCannotRestore = 839;
constexpr int kMsgInvalid = 549;
constexpr int kMsgRemoved = 568;
constexpr int kMsgSkip = 780;

// The common object (or entity) part alone, without the class's own data.
void writeCommonPart(const QxDbObject* object, QxDbDwgFiler* filer, bool entity)
{
  if (entity)
    static_cast<const QxDbEntity*>(object)->QxDbEntity::dwgOutFields(filer);
  else
    object->QxDbObject::dwgOutFields(filer);
}

void readCommonPart(QxDbObject* object, QxDbDwgFiler* filer, bool entity)
{
  if (entity)
    static_cast<QxDbEntity*>(object)->QxDbEntity::dwgInFields(filer);
  else
    object->QxDbObject::dwgInFields(filer);
}

// Fills the record of `proxy` from the live `object`.
void captureObject(QxProxyStuff& stuff, const QxDbObject* object, QxDbObject* proxy, int version, int maintenance,
                   bool entity)
{
  stuff.setSource(object->classDescriptor());
  stuff.sourceVersion = static_cast<std::int16_t>(version);
  stuff.sourceMaintenance = maintenance;
  stuff.isDxfData = false;

  QxDwgProxyFiler filer(object->database(), &stuff);
  QxBitBuffer whole;
  // The common part alone tells where the object's own data begin.
  filer.openForWriting(whole, nullptr);
  writeCommonPart(object, &filer, entity);
  const std::uint64_t commonBits = filer.tellBits();
  const std::uint32_t commonReferences = filer.references().length();
  filer.closeWriteBuffer();

  whole = QxBitBuffer();
  stuff.stringBits = QxBitBuffer();
  filer.openForWriting(whole, version >= kQxProxyFirstR21Version ? &stuff.stringBits : nullptr);
  object->dwgOutFields(&filer);
  filer.closeWriteBuffer();
  if (version < kQxProxyFirstR21Version)
    stuff.stringBits = QxBitBuffer();

  QxDwgStream reader;
  reader.attachBitBuffer(&whole);
  reader.seek(static_cast<std::int64_t>(commonBits), kQxSeekFromStart);
  reader.copyBitsOut(stuff.dataBits);
  QxProxyReferenceArray own;
  const QxProxyReferenceArray& all = filer.references();
  for (std::uint32_t i = commonReferences; i < all.length(); ++i)
    own.append(all[i]);
  stuff.references = own;

  if (QxSmartPtr<QxResBuf> xdata = object->xData())
    proxy->impl()->replaceXData(xdata.get(), false, 0xFFFFFFFFu, false);
}

// A failed restore is reported through the audit of the load, or the
// host's warnings without one.
void reportFailure(QxDbObject* proxy, const QxString& className, bool removable, QxDbFilerController* controller)
{
  QxDbHostAppServices* host = qxDbAuditHost(proxy);
  const QxString text = qxDbAuditMessage(host, kMsgCannotRestore, className.c_str());
  QxAuditInfo* audit = controller ? controller->auditInfo() : nullptr;
  if (audit) {
    audit->printError(proxy, text, qxDbAuditMessage(host, kMsgInvalid),
                      qxDbAuditMessage(host, removable ? kMsgRemoved : kMsgSkip));
    audit->errorsFound(1);
    if (audit->fixErrors())
      audit->errorsFixed(1);
  } else if (host) {
    host->warning(text);
  }
}

// Whether the class has one of the fixed DWG type numbers (1 to 82): in
// the built-in table, or among the fixed types registered by name.
bool hasFixedType(const QxRxClass* rxClass, const QxString& name)
{
  if (rxClass && qxDbDwgTypeNumber(qxDbBuiltInClassTable(), rxClass) >= 1)
    return true;
  static const char16_t* const kFixedTypeNames[] = {
#define QX_DWG_OBJECT_TYPE(number, className) u## #className,
#include "dwg/io/QxDwgObjectTypes.def"
#undef QX_DWG_OBJECT_TYPE
  };
  for (const char16_t* fixed : kFixedTypeNames)
    if (name == fixed)
      return true;
  return false;
}

// Extended data behind the stored groups go over what the object took
// from the proxy, application by application; a failed read leaves the
// taken ones as they were.
void readStoredXData(QxDbObject* made, QxDbDxfFiler& reader)
{
  const QxSmartPtr<QxResBuf> before = made->xData();
  try {
    made->readXDataDxf(&reader, false);
  } catch (const QxError&) {
    made->impl()->deleteXDataBuffer();
    if (before)
      made->impl()->replaceXData(before.get(), false, 0xFFFFFFFFu, false);
    throw;
  }
}

// The new object reads what the proxy stored.
void convert(QxDbObject* proxy, QxProxyStuff& stuff, QxDbObject* made)
{
  QxDbDatabase* db = proxy->database();
  const bool entity = stuff.entityImpl() != nullptr;
  if (stuff.isDxfData) {
    // The common part travels through a copy; the own groups come from
    // the stored DXF data.
    QxStaticRxObject<QxDwgStream> copy;
    QxBinaryData bytes;
    copy.openWriteBuffer(bytes);
    writeCommonPart(proxy, &copy, entity);
    copy.closeWriteBuffer();
    QxStaticRxObject<QxDwgStream> back;
    back.attachForReading(&bytes);
    readCommonPart(made, &back, entity);
    QxProxy2OrigDxfFiler reader;
    reader.openForReading(db, &stuff);
    const QxResult result = made->dxfInFields(&reader);
    if (result != eOk)
      throw QxError(result);
    made->impl()->setExtensionDictionaryId(QxDbObjectId());
    proxy->transferIdentityTo(made, true, true);
    if (reader.atExtendedData())
      readStoredXData(made, reader);
    reader.finish();
    return;
  }
  QxDwgProxyFiler filer(db, &stuff);
  QxBitBuffer data;
  filer.openForWriting(data, nullptr);
  qxProxyPrepareForFiler(stuff, &filer, false);
  proxy->dwgOutFields(&filer);
  filer.closeWriteBuffer();
  proxy->transferIdentityTo(made, true, true);
  filer.openForReading(data, &stuff.stringBits);
  const QxResult result = made->dwgInFields(&filer);
  if (result != eOk)
    throw QxError(result);
}

// An object of the proxy's source class when one can stand in for it now;
// null when the proxy stays (the wrapper mark of a wrapper class is
// taken over meanwhile).
QxSmartPtr<QxDbObject> makeSourceObject(QxProxyStuff& stuff, QxRxClass*& rxClass)
{
  rxClass = nullptr;
  if (!stuff.source() || stuff.sourceVersion > kNewestVersion)
    return QxSmartPtr<QxDbObject>();
  rxClass = qxDbRegisteredClass(stuff.source()->name());
  QxSmartPtr<QxDbObject> made = qxDbCreateObjectOrNull(rxClass);
  if (!made)
    return made;
  if (QxProxyStuff* other = qxProxyStuffOf(made.get())) {
    // A wrapper class makes another proxy: only the wrapper mark is news.
    if (other->isWrapper)
      stuff.isWrapper = true;
    return QxSmartPtr<QxDbObject>();
  }
  const bool entity = stuff.entityImpl() != nullptr;
  if (entity != (dynamic_cast<QxDbEntity*>(made.get()) != nullptr))
    return QxSmartPtr<QxDbObject>();
  return made;
}

// Hands the proxy's place to `made`; a failure is reported and hands it
// back.
QxResult replaceProxy(QxDbObject* proxy, QxProxyStuff& stuff, QxDbObject* made, QxRxClass* rxClass,
                      QxDbFilerController* controller)
{
  const QxString className = stuff.source()->name();
  const QxDbObjectId id = proxy->objectId();
  try {
    convert(proxy, stuff, made);
    if (auto* madeEntity = dynamic_cast<QxDbEntity*>(made)) {
      QxDbEntityImpl::of(madeEntity)->graphicsData = QxDbEntityImpl::of(static_cast<QxDbEntity*>(proxy))->graphicsData;
      qxApplyProxyEntityData(madeEntity);
    }
    return eOk;
  } catch (const QxError& error) {
    if (proxy->objectId().isNull() && !id.isNull() && made->objectId() == id)
      made->transferIdentityTo(proxy, true, true);
    // An object that asks to be kept as a proxy stays one: nothing failed.
    if (error.code() == eMakeMeProxy)
      return eOk;
  }
  // Built-in classes, scales and materials cannot stay as proxies.
  const bool removable = hasFixedType(rxClass, className) || className == u"AcDbScale" ||
                         className == u"AcDbMaterial";
  reportFailure(proxy, className, removable, controller);
  if (!removable || id.isNull())
    return eOk;
  id.killObject();
  return eObjectToBeDeleted;
}

} // namespace

QxSmartPtr<QxDbEntity> qxMakeProxyEntity(const QxDbEntity* entity, int version, int maintenance)
{
  if (!entity)
    throw QxError(eNullObjectPointer);
  QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  proxy->setPropertiesFrom(entity);
  captureObject(stuff, entity, proxy.get(), version, maintenance, true);
  // The graphics the entity keeps; recording them anew waits for the
  // graphics recorder.
  QxDbEntityImpl::of(proxy.get())->graphicsData = QxDbEntityImpl::of(entity)->graphicsData;
  return QxSmartPtr<QxDbEntity>(proxy.get());
}

QxSmartPtr<QxDbObject> qxMakeProxyObject(const QxDbObject* object, int version, int maintenance)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  captureObject(*qxProxyStuffOf(proxy.get()), object, proxy.get(), version, maintenance, false);
  return QxSmartPtr<QxDbObject>(proxy.get());
}

void qxProxyPrepareForFiler(QxProxyStuff& stuff, const QxDbFiler* filer, bool dxfFiler)
{
  stuff.writeAsSource = false;
  if (!filer || filer->filerType() != kQxFileFiler || dxfFiler != stuff.isDxfData)
    return;
  const int version = filer->dwgVersion();
  stuff.writeAsSource = stuff.sourceVersion == version ||
                        (stuff.sourceVersion < version && version <= kQxProxyR14Version);
}

QxProxyWriteAsSourceScope::QxProxyWriteAsSourceScope(QxProxyStuff& stuff, const QxDbFiler* filer, bool dxfFiler)
    : stuff_(stuff)
{
  qxProxyPrepareForFiler(stuff, filer, dxfFiler);
}

QxProxyWriteAsSourceScope::~QxProxyWriteAsSourceScope() { stuff_.writeAsSource = false; }

QxResult qxRestoreFromProxy(QxDbObject* proxy, QxDbFilerController* controller)
{
  QxProxyStuff* stuff = qxProxyStuffOf(proxy);
  if (!stuff)
    return eOk;
  QxRxClass* rxClass = nullptr;
  QxSmartPtr<QxDbObject> made = makeSourceObject(*stuff, rxClass);
  if (!made)
    return eOk;
  if (controller && controller->defersProxyRestore()) {
    // The loader restores it once it has let go of the proxy.
    const QxDbObjectId id = proxy->objectId();
    if (!id.isNull() && !id.isErased())
      controller->deferProxyRestore(id);
    return eOk;
  }
  return replaceProxy(proxy, *stuff, made.get(), rxClass, controller);
}

QxResult qxProxyOfferAfterRead(QxDbObject* proxy, QxDbFiler* filer, QxResult readResult)
{
  if (readResult != eOk || !filer || filer->filerType() != kQxFileFiler)
    return readResult;
  return qxRestoreFromProxy(proxy, filer->controller());
}

std::vector<QxDbObjectId> qxRestoreDeferredProxies(QxDbFilerController& controller)
{
  std::vector<QxDbObjectId> restored;
  // Restores that read further objects may collect more.
  for (std::vector<QxDbObjectId> ids = controller.takeDeferredProxies(); !ids.empty();
       ids = controller.takeDeferredProxies()) {
    for (const QxDbObjectId& id : ids) {
      if (id.isNull() || id.isErased())
        continue;
      QxDbObjectPtr proxy;
      try {
        proxy = id.openObject(QxDb::kForWrite);
      } catch (const QxError&) {
        continue;
      }
      // Null, or listed twice and restored already.
      QxProxyStuff* stuff = qxProxyStuffOf(proxy.get());
      if (!stuff)
        continue;
      QxRxClass* rxClass = nullptr;
      QxSmartPtr<QxDbObject> made = makeSourceObject(*stuff, rxClass);
      if (!made)
        continue;
      if (replaceProxy(proxy.get(), *stuff, made.get(), rxClass, &controller) == eOk && proxy->objectId().isNull())
        restored.push_back(id);
    }
  }
  return restored;
}
