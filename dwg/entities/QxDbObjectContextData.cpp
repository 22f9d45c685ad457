// Object context data: class registration, the context binding, the
// default flag and the block reference variant's values.
#include "dwg/entities/QxDbObjectContextData.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbObjectContextDataImpl.h"
#include "dwg/entities/QxDbScale.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

QxRxClass* g_contextDataClass = nullptr;
QxRxClass* g_annotScaleDataClass = nullptr;
QxRxClass* g_blkRefDataClass = nullptr;

// Registration data the concrete classes share.
constexpr int kDwgVersion = 27;
constexpr int kProxyFlags = 1153;
constexpr int kCustomFlags = 384;
// The newest file version that cannot keep context data (AC1014).
constexpr int kLastContextlessVersion = 21;

QxDbBlkRefObjectContextDataImpl* blkRefImpl(const QxDbObject* object)
{
  return static_cast<QxDbBlkRefObjectContextDataImpl*>(object->impl());
}

} // namespace

// ---- records --------------------------------------------------------------------

QxDbObjectContextDataImpl* QxDbObjectContextDataImpl::of(const QxDbObject* object)
{
  return static_cast<QxDbObjectContextDataImpl*>(object->impl());
}

QxDbObjectContextPtr qxDbAnnotationScaleContext(QxDbObjectId scaleId)
{
  QxDbObjectPtr object = scaleId.openObject();
  auto* scaleObject = dynamic_cast<QxDbScale*>(object.get());
  QxDbDatabase* db = scaleObject ? scaleObject->database() : nullptr;
  QxDbObjectContextManagerPtr manager = db ? db->objectContextManager() : nullptr;
  QxDbObjectContextCollection* collection =
      manager ? manager->contextCollection(QxString(kQxAnnotationScalesCollection)) : nullptr;
  return collection ? collection->getContext(scaleObject->scaleName()) : nullptr;
}

void QxDbObjectContextDataImpl::resolveContext()
{
  QxDbObjectPtr object = scaleId.openObject();
  // Data whose scale is missing or of another class keeps its cache.
  if (!dynamic_cast<QxDbScale*>(object.get()))
    return;
  object = nullptr;
  context = qxDbAnnotationScaleContext(scaleId);
}

void QxDbAnnotScaleObjectContextDataImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectContextDataImpl::composeRoundTripData(object, format, version);
  if (version > kLastContextlessVersion)
    return;
  // With round-trip data kept, a DXF save would need a stand-in object
  // that the kit's writers do not provide; the data stays as it is.
  if (!qxDbKeepsRoundTripData(database()))
    object->erase();
}

void QxDbAnnotScaleObjectContextDataImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectContextDataImpl::decomposeRoundTripData(object, format, version);
  if (!scaleId.isNull())
    resolveContext();
}

// ---- the base class ------------------------------------------------------------

QxRxClass* QxDbObjectContextData::desc() { return g_contextDataClass; }
QxRxClass* QxDbObjectContextData::classDescriptor() const { return g_contextDataClass; }

QxRxObject* QxDbObjectContextData::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_contextDataClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbObjectContextData::rxInit()
{
  qxDbRegisterDbxClass(g_contextDataClass, QxString(u"AcDbObjectContextData"), QxDbObject::desc(), nullptr, kDwgVersion,
                       0, kProxyFlags, nullptr, 0);
}

void QxDbObjectContextData::rxUninit() { qxRemoveRegisteredClass(g_contextDataClass); }

QxDbObjectContextData::QxDbObjectContextData(QxDbObjectContextDataImpl* impl) : QxDbObject(impl) {}

QxDbObjectContextData::~QxDbObjectContextData() = default;

QxDbObjectContextDataImpl* QxDbObjectContextData::contextImpl() const { return QxDbObjectContextDataImpl::of(this); }

QxResult QxDbObjectContextData::dwgInContextFields(QxDbDwgFiler* filer)
{
  return contextImpl()->dwgInContextFields(filer);
}

void QxDbObjectContextData::dwgOutContextFields(QxDbDwgFiler* filer) const
{
  contextImpl()->dwgOutContextFields(filer);
}

QxDbObjectContext* QxDbObjectContextData::context() const
{
  QxDbObjectContextDataImpl* record = contextImpl();
  if (!record->context && !record->scaleId.isNull())
    record->resolveContext();
  return record->context.get();
}

bool QxDbObjectContextData::matchesContext(const QxDbObjectContext& context) const
{
  const QxDbObjectContext* own = this->context();
  return own && own->uniqueIdentifier() == context.uniqueIdentifier();
}

void QxDbObjectContextData::setContext(const QxDbObjectContext* context)
{
  if (!context)
    throw QxError(eNullObjectPointer);
  QxDbObjectContextDataImpl* record = contextImpl();
  record->context = const_cast<QxDbObjectContext*>(context);
  record->scaleId = context->uniqueIdentifier();
}

void QxDbObjectContextData::releaseContext() { contextImpl()->context = nullptr; }

QxResult QxDbObjectContextData::scale(double& ratio) const
{
  QxDbObjectPtr object = contextImpl()->scaleId.openObject();
  if (!object)
    return eNullObjectPointer;
  auto* scaleObject = dynamic_cast<QxDbScale*>(object.get());
  if (!scaleObject)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbScale::desc());
  ratio = scaleObject->scaleRatio();
  return eOk;
}

bool QxDbObjectContextData::isDefaultContextData() const
{
  return static_cast<QxDbObjectContextDataImpl*>(requireOpenForRead())->isDefault;
}

void QxDbObjectContextData::setIsDefaultContextData(bool isDefault)
{
  requireOpenForWrite();
  contextImpl()->isDefault = isDefault;
}

QxDbObjectId QxDbObjectContextData::scaleId() const
{
  return static_cast<QxDbObjectContextDataImpl*>(requireOpenForRead())->scaleId;
}

// ---- annotation scale data -----------------------------------------------------

QxRxClass* QxDbAnnotScaleObjectContextData::desc() { return g_annotScaleDataClass; }
QxRxClass* QxDbAnnotScaleObjectContextData::classDescriptor() const { return g_annotScaleDataClass; }

QxRxObject* QxDbAnnotScaleObjectContextData::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_annotScaleDataClass))
    return answer;
  return QxDbObjectContextData::queryProtocol(asked);
}

void QxDbAnnotScaleObjectContextData::rxInit()
{
  qxDbRegisterDbxClass(g_annotScaleDataClass, QxString(u"AcDbAnnotScaleObjectContextData"),
                       QxDbObjectContextData::desc(), pseudoConstructor, kDwgVersion, 0, kProxyFlags,
                       u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", kCustomFlags);
}

void QxDbAnnotScaleObjectContextData::rxUninit() { qxRemoveRegisteredClass(g_annotScaleDataClass); }

QxRxObjectPtr QxDbAnnotScaleObjectContextData::pseudoConstructor()
{
  return QxRxObjectPtr(QxSmartPtr<QxDbAnnotScaleObjectContextData>(new QxDbAnnotScaleObjectContextData, kQxAttach));
}

QxSmartPtr<QxDbAnnotScaleObjectContextData> QxDbAnnotScaleObjectContextData::createObject()
{
  return qxCreateRegistered<QxDbAnnotScaleObjectContextData>(g_annotScaleDataClass);
}

QxDbAnnotScaleObjectContextData::QxDbAnnotScaleObjectContextData()
    : QxDbObjectContextData(new QxDbAnnotScaleObjectContextDataImpl)
{
}

QxDbAnnotScaleObjectContextData::QxDbAnnotScaleObjectContextData(QxDbObjectContextDataImpl* impl)
    : QxDbObjectContextData(impl)
{
}

QxDbAnnotScaleObjectContextData::~QxDbAnnotScaleObjectContextData() = default;

// ---- block reference data ------------------------------------------------------

QxRxClass* QxDbBlkRefObjectContextData::desc() { return g_blkRefDataClass; }
QxRxClass* QxDbBlkRefObjectContextData::classDescriptor() const { return g_blkRefDataClass; }

QxRxObject* QxDbBlkRefObjectContextData::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_blkRefDataClass))
    return answer;
  return QxDbAnnotScaleObjectContextData::queryProtocol(asked);
}

void QxDbBlkRefObjectContextData::rxInit()
{
  qxDbRegisterDbxClass(g_blkRefDataClass, QxString(u"AcDbBlkRefObjectContextData"),
                       QxDbAnnotScaleObjectContextData::desc(), pseudoConstructor, kDwgVersion, 0, kProxyFlags,
                       u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", kCustomFlags);
}

void QxDbBlkRefObjectContextData::rxUninit() { qxRemoveRegisteredClass(g_blkRefDataClass); }

QxRxObjectPtr QxDbBlkRefObjectContextData::pseudoConstructor()
{
  return QxRxObjectPtr(QxDbBlkRefObjectContextDataPtr(new QxDbBlkRefObjectContextData, kQxAttach));
}

QxDbBlkRefObjectContextDataPtr QxDbBlkRefObjectContextData::createObject()
{
  return qxCreateRegistered<QxDbBlkRefObjectContextData>(g_blkRefDataClass);
}

QxDbBlkRefObjectContextData::QxDbBlkRefObjectContextData()
    : QxDbAnnotScaleObjectContextData(new QxDbBlkRefObjectContextDataImpl)
{
}

QxDbBlkRefObjectContextData::~QxDbBlkRefObjectContextData() = default;

QxGePoint3d QxDbBlkRefObjectContextData::position() const
{
  requireOpenForRead();
  return blkRefImpl(this)->position;
}

double QxDbBlkRefObjectContextData::rotation() const
{
  requireOpenForRead();
  return blkRefImpl(this)->rotation;
}

QxGeScale3d QxDbBlkRefObjectContextData::scaleFactors() const
{
  requireOpenForRead();
  return blkRefImpl(this)->scaleFactors;
}

void QxDbBlkRefObjectContextData::setPosition(const QxGePoint3d& position)
{
  requireOpenForWrite();
  blkRefImpl(this)->position = position;
}

void QxDbBlkRefObjectContextData::setRotation(double rotation)
{
  requireOpenForWrite();
  blkRefImpl(this)->rotation = rotation;
}

void QxDbBlkRefObjectContextData::setScaleFactors(const QxGeScale3d& factors)
{
  requireOpenForWrite();
  blkRefImpl(this)->scaleFactors = factors;
}

void QxDbBlkRefObjectContextData::copyFrom(const QxRxObject* source)
{
  if (!source)
    return;
  if (source->classDescriptor() == classDescriptor()) {
    QxDbObject::copyFrom(source);
    return;
  }
  if (const auto* reference = dynamic_cast<const QxDbBlockReference*>(source)) {
    requireOpenForWrite();
    const QxDbBlockReferenceImpl* from = QxDbBlockReferenceImpl::of(reference);
    QxDbBlkRefObjectContextDataImpl* to = blkRefImpl(this);
    to->position = QxDbBlockRefMath::worldToOcs(from->position, from->normal);
    to->rotation = from->rotation;
    to->scaleFactors = from->scale;
  }
}
