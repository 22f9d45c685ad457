// The entity operations that overrules may take over, their dispatch, the
// default operations of the overrule kinds, and the entity's own
// operations in the base class.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbEntitySubentPath.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectOverrule.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxXDataBuffer.h"
#include "geometry/QxGeArrays.h"
#include "geometry/QxGeExtents.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/gi/QxGiTraits.h"

#define QX_ENTITY_KIND_BEGIN(Kind, chain) QX_DEFINE_RX_MEMBERS(QxDb##Kind##Overrule, QxRxOverrule)
#define QX_ENTITY_KIND_END(Kind)
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

QX_DEFINE_RX_MEMBERS(QxDbGripPointsPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbDgnLSModifiersPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbEntityIntersectionPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbAnnotativeObjectPE, QxRxObject)

QxResult QxDbAnnotativeObjectPE::setAnnotative(QxDbObject*, bool) { return eNotImplementedYet; }
QX_DEFINE_RX_MEMBERS(QxDbPaperOrientationPE, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbEntityWithGrDataPE, QxRxObject)

// The overrule kinds first, then the protocol extensions; removed last
// first. QxDbEntityWithGrDataPE is registered by the input/output module,
// which implements it.
#define QX_ENTITY_REGISTERED_CLASSES(X)                                                            \
  X(QxDbGripOverrule)                                                                              \
  X(QxDbOsnapOverrule)                                                                             \
  X(QxDbTransformOverrule)                                                                         \
  X(QxDbSubentityOverrule)                                                                         \
  X(QxDbHighlightOverrule)                                                                         \
  X(QxDbVisibilityOverrule)                                                                        \
  X(QxDbGeometryOverrule)                                                                          \
  X(QxDbGripPointsPE)                                                                              \
  X(QxDbDgnLSModifiersPE)                                                                          \
  X(QxDbEntityIntersectionPE)                                                                      \
  X(QxDbAnnotativeObjectPE)                                                                        \
  X(QxDbPaperOrientationPE)

namespace {

using Uninit = void (*)();
#define QX_ENTITY_UNINIT(ClassName) &ClassName::rxUninit,
constexpr Uninit kUninits[] = {QX_ENTITY_REGISTERED_CLASSES(QX_ENTITY_UNINIT)};
#undef QX_ENTITY_UNINIT

// A protocol extension of the entity's class, held for one call.
template <class Extension>
QxSmartPtr<Extension> extensionOf(const QxDbEntity* entity)
{
  if (!entity || !Extension::desc())
    return QxSmartPtr<Extension>();
  return QxSmartPtr<Extension>(static_cast<Extension*>(entity->queryProtocol(Extension::desc())), kQxAttach);
}

} // namespace

void qxDbEntityKindsInit()
{
  std::size_t done = 0;
  try {
#define QX_ENTITY_INIT(ClassName)                                                                  \
  ClassName::rxInit();                                                                             \
  ++done;
    QX_ENTITY_REGISTERED_CLASSES(QX_ENTITY_INIT)
#undef QX_ENTITY_INIT
  } catch (...) {
    while (done > 0)
      kUninits[--done]();
    throw;
  }
}

void qxDbEntityKindsUninit()
{
  for (std::size_t i = std::size(kUninits); i > 0; --i)
    kUninits[i - 1]();
}

// ---- dispatch -------------------------------------------------------------------
// DGN element overrules share the chains of their kinds, so an overrule
// found in a chain is taken only when it is of the entity kind's class;
// others are passed over.

namespace {

template <class Kind>
Kind* overruleOfKind(QxRxOverrule* found, const QxRxObject* subject)
{
  while (found) {
    if (auto* overrule = dynamic_cast<Kind*>(found))
      return overrule;
    found = found->nextApplicable(subject);
  }
  return nullptr;
}

} // namespace

#define QX_ENTITY_UNPAREN(...) __VA_ARGS__
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)                                \
  Result QxDbEntity::name Params Cv                                                                \
  {                                                                                                \
    if (auto* overrule = overruleOfKind<QxDb##Kind##Overrule>(                                    \
            QxRxOverrule::findApplicable(this, kQx##Kind##OverruleKind), this))                    \
      return overrule->name(this, QX_ENTITY_UNPAREN Args);                                         \
    return ownName Args;                                                                           \
  }                                                                                                \
  Result QxDb##Kind##Overrule::name(Cv QxDbEntity* entity, QX_ENTITY_UNPAREN Params)               \
  {                                                                                                \
    if (auto* next = overruleOfKind<QxDb##Kind##Overrule>(nextApplicable(entity), entity))        \
      return next->name(entity, QX_ENTITY_UNPAREN Args);                                           \
    return entity->ownName Args;                                                                   \
  }
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)                                             \
  Result QxDbEntity::name() Cv                                                                     \
  {                                                                                                \
    if (auto* overrule = overruleOfKind<QxDb##Kind##Overrule>(                                    \
            QxRxOverrule::findApplicable(this, kQx##Kind##OverruleKind), this))                    \
      return overrule->name(this);                                                                 \
    return ownName();                                                                              \
  }                                                                                                \
  Result QxDb##Kind##Overrule::name(Cv QxDbEntity* entity)                                         \
  {                                                                                                \
    if (auto* next = overruleOfKind<QxDb##Kind##Overrule>(nextApplicable(entity), entity))        \
      return next->name(entity);                                                                   \
    return entity->ownName();                                                                      \
  }
#define QX_ENTITY_KIND_BEGIN(Kind, chain)
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

// ---- own operations of the base ------------------------------------------------------

QxResult QxDbEntity::doIntersectWith(const QxDbEntity* other, int intersectType, const QxGePlane& projectionPlane,
                                     QxGePoint3dArray& points, std::int64_t thisGsMarker,
                                     std::int64_t otherGsMarker) const
{
  if (auto extension = extensionOf<QxDbEntityIntersectionPE>(this))
    return extension->intersectWith(this, other, intersectType, projectionPlane, points, thisGsMarker, otherGsMarker);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doIntersectWith(const QxDbEntity* other, int intersectType, QxGePoint3dArray& points,
                                     std::int64_t thisGsMarker, std::int64_t otherGsMarker) const
{
  if (auto extension = extensionOf<QxDbEntityIntersectionPE>(this))
    return extension->intersectWith(this, other, intersectType, points, thisGsMarker, otherGsMarker);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doGeometricExtents(QxGeExtents3d& extents) const
{
  requireOpenForRead();
  // The base draws nothing, so nothing is collected.
  extents = QxGeExtents3d();
  return extents.isValidExtents() ? eOk : eNullExtents;
}

void QxDbEntity::doHighlight(bool, const QxDbFullSubentPath*, bool) const
{
  // Highlighting goes through the graphics node; without one there is
  // nothing to highlight.
}

QxResult QxDbEntity::doAddSubentities(const QxDbFullSubentPathArray&) { return eNotApplicable; }
QxResult QxDbEntity::doDeleteSubentities(const QxDbFullSubentPathArray&) { return eNotApplicable; }
QxResult QxDbEntity::doTransformSubentities(const QxDbFullSubentPathArray&, const QxGeMatrix3d&)
{
  return eNotApplicable;
}

QxResult QxDbEntity::doSubentityGripData(const QxDbFullSubentPath& path, QxDbGripDataArray& grips, double viewUnitSize,
                                         int gripSize, const QxGeVector3d& viewDirection, int flags) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->subentityGripData(this, path, grips, viewUnitSize, gripSize, viewDirection, flags);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doMoveSubentityGrips(const QxDbFullSubentPathArray& paths, const QxDbGripDataArray& grips,
                                          const QxGeVector3d& offset, int flags)
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->moveSubentityGrips(this, paths, grips, offset, flags);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doSubentityPathsAtMarker(int, std::int64_t, const QxGePoint3d&, const QxGeMatrix3d&,
                                              QxDbFullSubentPathArray&, int) const
{
  return eNotApplicable;
}

QxResult QxDbEntity::doMarkersAtSubentityPath(const QxDbFullSubentPath&, QxDbGsMarkerArray&) const
{
  return eNotApplicable;
}

QxDbEntityPtr QxDbEntity::doSubentityEntity(const QxDbFullSubentPath&) const { return QxDbEntityPtr(); }

QxResult QxDbEntity::doSubentityMatrix(QxGeMatrix3d& matrix) const
{
  requireOpenForRead();
  matrix.setToIdentity();
  return eNotApplicable;
}

QxResult QxDbEntity::doSubentityPathQueryB(const QxDbFullSubentPath&, QxDbFullSubentPath&) const
{
  return eNotApplicable;
}

void QxDbEntity::doSubentityGripStatus(int, const QxDbFullSubentPath&) {}

QxResult QxDbEntity::doSubentityPathQueryA(const QxDbFullSubentPath&, QxDbFullSubentPath&) const
{
  return eNotApplicable;
}

QxResult QxDbEntity::doGripData(QxDbGripDataArray& grips, double viewUnitSize, int gripSize,
                                const QxGeVector3d& viewDirection, int flags) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->gripData(this, grips, viewUnitSize, gripSize, viewDirection, flags);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doGripPoints(QxGePoint3dArray& points) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->gripPoints(this, points);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doMoveGrips(const QxDbGripDataArray& grips, const QxGeVector3d& offset, int flags)
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->moveGrips(this, grips, offset, flags);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doMoveGripPoints(const QxGeIntArray& indices, const QxGeVector3d& offset)
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->moveGripPoints(this, indices, offset);
  if (indices.isEmpty())
    return eInvalidInput;
  // Without grips of its own the whole entity moves.
  return transformBy(QxGeMatrix3d::translationMatrix(offset));
}

QxResult QxDbEntity::doStretchPoints(QxGePoint3dArray& points) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->stretchPoints(this, points);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doMoveStretchPoints(const QxGeIntArray& indices, const QxGeVector3d& offset)
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->moveStretchPoints(this, indices, offset);
  return indices.isEmpty() ? eInvalidInput : eNotImplementedYet;
}

void QxDbEntity::doGripStatusChanged(int) {}

QxResult QxDbEntity::doTransformBy(const QxGeMatrix3d& xform)
{
  return xform.isUniScaledOrtho() ? eNotApplicable : eCannotScaleNonUniformly;
}

QxResult QxDbEntity::doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const
{
  copy = nullptr;
  QxRxObjectPtr clone = cloneObject();
  if (!clone)
    return eNotApplicable;
  auto* entity = dynamic_cast<QxDbEntity*>(clone.get());
  if (!entity)
    throw QxError(eNotThatKindOfClass);
  QxDbEntityPtr transformed(entity);
  const QxResult result = transformed->transformBy(xform);
  if (result == eOk)
    copy = transformed;
  return result;
}

QxResult QxDbEntity::doExplode(QxDbEntityPtrArray&) const { return eNotApplicable; }

bool QxDbEntity::doTransformQueryA() const { return true; }
bool QxDbEntity::doTransformQueryB() const { return false; }

QxResult QxDbEntity::doSnapPoints(int osnapMode, std::int64_t gsMarker, const QxGePoint3d& pickPoint,
                                  const QxGePoint3d& lastPoint, const QxGeMatrix3d& viewXform, QxGePoint3dArray& points,
                                  QxGeIntArray& geometryIds) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->snapPoints(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points, geometryIds);
  return eNotImplementedYet;
}

QxResult QxDbEntity::doSnapPoints(int osnapMode, std::int64_t gsMarker, const QxGePoint3d& pickPoint,
                                  const QxGePoint3d& lastPoint, const QxGeMatrix3d& viewXform,
                                  QxGePoint3dArray& points) const
{
  if (auto extension = extensionOf<QxDbGripPointsPE>(this))
    return extension->snapPoints(this, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points);
  return eNotImplementedYet;
}

bool QxDbEntity::doSnapsToContent() const { return true; }

int QxDbEntity::doVisibility() const
{
  const auto* record = static_cast<const QxDbEntityImpl*>(requireOpenForRead());
  const bool invisible = (record->entityFlags & kQxEntInvisible) || (record->explicitFlags & kQxEntSecondInvisible);
  return invisible ? QxDb::kInvisible : QxDb::kVisible;
}

QxResult QxDbEntity::doSetVisibility(int visibility, bool doSubents)
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  if (isDatabaseResident()) {
    requireOpenForWrite(false, true);
    if (QxDbUndoFiler* recorder = startEntityUndoRecord(kQxEntUndoVisibility)) {
      recorder->writeBool((record->entityFlags & kQxEntInvisible) != 0);
      recorder->writeBool(doSubents);
    }
  }
  qxDbSetFlagBit(record->entityFlags, kQxEntInvisible, visibility == QxDb::kInvisible);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setVisibility(visibility);
  return eOk;
}

// ---- further operations -----------------------------------------------------------------

int QxDbEntity::reservedQuery() const { return 1; }

bool QxDbEntity::isPlanar() const { return false; }

QxResult QxDbEntity::getPlane(QxGePlane&, int&) const { return eNotApplicable; }

void QxDbEntity::forwardWorldDraw(QxGiWorldDraw* worldDraw) const { this->worldDraw(worldDraw); }

void QxDbEntity::coordinateSystem(QxGeMatrix3d& matrix) const { matrix.setToIdentity(); }

void QxDbEntity::reservedOperation() {}

void QxDbEntity::setGraphicsChanged(bool changed) { impl()->setFlag(kQxEntGraphicsChanged, changed); }

void QxDbEntity::doSetDatabaseDefaults(QxDbDatabase*, bool) {}

void QxDbEntity::doPropertiesOperation() {}

void QxDbEntity::propertiesOperation()
{
  if (auto* overrule = overruleOfKind<QxDbPropertiesOverrule>(
          QxRxOverrule::findApplicable(this, kQxPropertiesOverruleKind), this))
    overrule->propertiesOperation(this);
  else
    doPropertiesOperation();
}

void QxDbPropertiesOverrule::propertiesOperation(QxDbObject* subject)
{
  if (auto* next = overruleOfKind<QxDbPropertiesOverrule>(nextApplicable(subject), subject)) {
    next->propertiesOperation(subject);
    return;
  }
  if (auto* entity = dynamic_cast<QxDbEntity*>(subject))
    entity->doPropertiesOperation();
}

QxRxObjectPtr qxCreateObjectByClassName(const QxString& className, const QxString& moduleName)
{
  QxRxClass* rxClass = qxDbRegisteredClass(className);
  if (!rxClass && !moduleName.isEmpty()) {
    if (QxRxDynamicLinker* linker = qxRuntimeRoot())
      linker->loadModule(moduleName, true);
    rxClass = qxDbRegisteredClass(className);
  }
  if (!rxClass)
    throw QxError(className + u" class was not found");
  return rxClass->create();
}

std::uint32_t QxDbEntity::subSetAttributes(QxGiDrawableTraits* traits) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  const QxRxObjectPtr subEntityTraits(
      traits && QxGiSubEntityTraits::desc() ? traits->queryProtocol(QxGiSubEntityTraits::desc()) : nullptr,
      kQxAttach);
  if (subEntityTraits) {
    // A null layer is drawn on layer "0" of the entity's database.
    record->resolvedLayerId();
    // Whether DGN line-style modifiers apply is asked once and kept until
    // the entity changes; a kept yes is asked again.
    std::uint8_t& flags = record->entityFlags;
    if (!(flags & kQxEntLsModifiersEvaluated)) {
      qxDbSetFlagBit(flags, kQxEntLsModifiersApply, false);
      const QxXDataBuffer* xData = record->xDataBuffer();
      if (xData && !xData->bytes.isEmpty()) {
        if (auto extension = extensionOf<QxDbDgnLSModifiersPE>(this))
          qxDbSetFlagBit(flags, kQxEntLsModifiersApply, extension->hasModifiers(this, traits));
      }
      flags |= kQxEntLsModifiersEvaluated;
    } else if (flags & kQxEntLsModifiersApply) {
      if (auto extension = extensionOf<QxDbDgnLSModifiersPE>(this))
        qxDbSetFlagBit(flags, kQxEntLsModifiersApply, extension->hasModifiers(this, traits));
    }
  }
  std::uint32_t flags = 1;
  if (visibility() == QxDb::kInvisible)
    flags |= 16;
  return flags;
}

bool QxDbEntity::subWorldDraw(QxGiWorldDraw* worldDraw) const
{
  if (auto extension = extensionOf<QxDbEntityWithGrDataPE>(this))
    return extension->worldDraw(this, worldDraw);
  return true;
}

QxResult QxDbEntity::doOpen(QxDb::OpenMode mode)
{
  QxDbDatabase* database = this->database();
  if (mode <= QxDb::kForRead || !database)
    return eOk;
  QxDbHostAppServices* host = database->appServices();
  if (!host || !host->checksLockedLayers())
    return eOk;
  return qxDbIsLockedLayer(entityImpl()->resolvedLayerId()) ? eOnLockedLayer : eOk;
}

QxResult QxDbEntity::doErase(bool) { return eOk; }

namespace {

// A clone of an entity carries the entity's graphics-changed bit.
QxDbObjectPtr passGraphicsChanged(const QxDbEntity* entity, QxDbObjectPtr clone)
{
  if (!clone)
    return clone;
  auto* copy = dynamic_cast<QxDbEntity*>(clone.get());
  if (!copy)
    throw QxError(eNotThatKindOfClass);
  copy->setGraphicsChanged(entity->impl()->hasFlag(kQxEntGraphicsChanged));
  return clone;
}

} // namespace

QxDbObjectPtr QxDbEntity::doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  return passGraphicsChanged(this, QxDbObject::doDeepClone(owner, idMap, isPrimary));
}

QxDbObjectPtr QxDbEntity::doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const
{
  return passGraphicsChanged(this, QxDbObject::doWblockClone(owner, idMap, isPrimary));
}

void QxDbEntity::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  QxEntityContainer* container = owner ? owner->impl()->entityContainer() : nullptr;
  if (!container) {
    QxDbObject::appendToOwner(pair, owner, idMap);
    return;
  }
  owner->requireOpenForWrite();
  container->appendEntity(this);
}

void QxDbEntity::doTransferIdentityTo(QxDbObject* replacement)
{
  auto* other = dynamic_cast<QxDbEntity*>(replacement);
  if (!other)
    throw QxError(eNotThatKindOfClass);
  entityImpl()->moveLinksTo(other->entityImpl());
  if (gsNode())
    highlight(false, nullptr, false);
}

void QxDbEntity::doSwapIdWith(QxDbObject* other)
{
  requireOpenForWrite(true, true);
  // The other object is the one the caller holds open for the swap.
  auto* entity = dynamic_cast<QxDbEntity*>(other);
  if (!entity)
    throw QxError(eNotThatKindOfClass);
  entityImpl()->swapLinks(entity->entityImpl());
}
