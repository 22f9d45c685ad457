// The overrule kinds of entities and the protocol extensions that the
// entity's own operations consult. Each overrule kind's operations receive
// the entity first, then the arguments of the public operation; their
// default hands the call to the next applicable overrule of the chain, or
// to the entity's own operation when none is left.
#pragma once

#include "dwg/core/QxDbEntity.h"
#include "runtime/core/QxRxOverrule.h"

class QxGiDrawableTraits;
class QxGiWorldDraw;

#define QX_ENTITY_KIND_BEGIN(Kind, chain)                                                          \
  inline constexpr int kQx##Kind##OverruleKind = chain;                                            \
  class QxDb##Kind##Overrule : public QxRxOverrule {                                               \
    QX_DECLARE_RX_MEMBERS(QxDb##Kind##Overrule);                                                   \
                                                                                                   \
  public:
#define QX_ENTITY_KIND_END(Kind)                                                                   \
  protected:                                                                                       \
    QxDb##Kind##Overrule() = default;                                                              \
  };
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)                                \
  virtual Result name(Cv QxDbEntity* entity, QX_ENTITY_UNPAREN Params);
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv) virtual Result name(Cv QxDbEntity* entity);
#define QX_ENTITY_UNPAREN(...) __VA_ARGS__
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

// Grips, stretch points and snap points of entities.
class QxDbGripPointsPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGripPointsPE);

public:
  virtual QxResult gripData(const QxDbEntity* entity, QxDbGripDataArray& grips, double viewUnitSize, int gripSize,
                            const QxGeVector3d& viewDirection, int flags) = 0;
  virtual QxResult gripPoints(const QxDbEntity* entity, QxGePoint3dArray& points) = 0;
  virtual QxResult moveGrips(QxDbEntity* entity, const QxDbGripDataArray& grips, const QxGeVector3d& offset,
                             int flags) = 0;
  virtual QxResult moveGripPoints(QxDbEntity* entity, const QxGeIntArray& indices, const QxGeVector3d& offset) = 0;
  virtual QxResult stretchPoints(const QxDbEntity* entity, QxGePoint3dArray& points) = 0;
  virtual QxResult moveStretchPoints(QxDbEntity* entity, const QxGeIntArray& indices, const QxGeVector3d& offset) = 0;
  virtual QxResult snapPoints(const QxDbEntity* entity, int osnapMode, std::int64_t gsMarker,
                              const QxGePoint3d& pickPoint, const QxGePoint3d& lastPoint, const QxGeMatrix3d& viewXform,
                              QxGePoint3dArray& points, QxGeIntArray& geometryIds) = 0;
  virtual QxResult snapPoints(const QxDbEntity* entity, int osnapMode, std::int64_t gsMarker,
                              const QxGePoint3d& pickPoint, const QxGePoint3d& lastPoint, const QxGeMatrix3d& viewXform,
                              QxGePoint3dArray& points) = 0;
  virtual QxResult subentityGripData(const QxDbEntity* entity, const QxDbFullSubentPath& path,
                                     QxDbGripDataArray& grips, double viewUnitSize, int gripSize,
                                     const QxGeVector3d& viewDirection, int flags) = 0;
  virtual QxResult moveSubentityGrips(QxDbEntity* entity, const QxDbFullSubentPathArray& paths,
                                      const QxDbGripDataArray& grips, const QxGeVector3d& offset, int flags) = 0;

protected:
  QxDbGripPointsPE() = default;
};

// Intersection of entities.
class QxDbEntityIntersectionPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbEntityIntersectionPE);

public:
  virtual QxResult intersectWith(const QxDbEntity* entity, const QxDbEntity* other, int intersectType,
                                 const QxGePlane& projectionPlane, QxGePoint3dArray& points,
                                 std::int64_t thisGsMarker, std::int64_t otherGsMarker) = 0;
  virtual QxResult intersectWith(const QxDbEntity* entity, const QxDbEntity* other, int intersectType,
                                 QxGePoint3dArray& points, std::int64_t thisGsMarker, std::int64_t otherGsMarker) = 0;

protected:
  QxDbEntityIntersectionPE() = default;
};

// DGN line-style modifiers of entities.
class QxDbDgnLSModifiersPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbDgnLSModifiersPE);

public:
  // True when DGN line-style modifiers apply to the entity.
  virtual bool hasModifiers(const QxDbEntity* entity, QxGiDrawableTraits* traits) = 0;

protected:
  QxDbDgnLSModifiersPE() = default;
};

// Draws entities from the graphics data kept with them.
class QxDbEntityWithGrDataPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbEntityWithGrDataPE);

public:
  virtual bool worldDraw(const QxDbEntity* entity, QxGiWorldDraw* worldDraw) = 0;

protected:
  QxDbEntityWithGrDataPE() = default;
};

// Interface classes registered for other parts of the kit: annotative
// objects and paper orientation.
class QxDbAnnotativeObjectPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbAnnotativeObjectPE);

public:
  // Marks the object annotative or not; the annotation code of each kind
  // of object supplies it (eNotImplementedYet here).
  virtual QxResult setAnnotative(QxDbObject* object, bool annotative);

protected:
  QxDbAnnotativeObjectPE() = default;
};

class QxDbPaperOrientationPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbPaperOrientationPE);

protected:
  QxDbPaperOrientationPE() = default;
};
