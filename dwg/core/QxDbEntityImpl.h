// The implementation record of an entity: the properties every entity
// shares, with their defaults, and the links of old files' entity chains.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"

#include <cstdint>
#include <memory>

class QxAuditInfo;
class QxGiMapper;
class QxCmColor;
class QxString;
class QxDbEntity;
class QxDbObjectContextData;
template <class T> class QxSmartPtr;

// Object state bit of an entity: its graphics changed.
inline constexpr std::uint32_t kQxEntGraphicsChanged = 0x80;

// Bits of QxDbEntityImpl::entityFlags.
enum QxDbEntityFlag : std::uint8_t {
  kQxEntNoReceiveShadows = 0x01,
  kQxEntNoCastShadows = 0x02,
  kQxEntInvisible = 0x04,
  kQxEntMaterialKindMask = 0x18,    // 0 ByLayer, 1 ByBlock, 2 Global, 3 by id
  kQxEntMapperLoaded = 0x20,
  kQxEntLsModifiersEvaluated = 0x40,
  kQxEntLsModifiersApply = 0x80,
};
inline constexpr int kQxEntMaterialKindShift = 3;

// Bits of QxDbEntityImpl::explicitFlags: the properties set explicitly.
enum QxDbEntityExplicitFlag : std::uint8_t {
  kQxEntSecondInvisible = 0x01,
  kQxEntLinetypeScaleSet = 0x02,
  kQxEntColorSet = 0x04,
  kQxEntTransparencySet = 0x08,
  kQxEntLineWeightSet = 0x10,
  kQxEntPlotStyleSet = 0x20,
  kQxEntThicknessSet = 0x40,
  kQxEntAllPropertiesSet = 0x7E,   // what a read from a file sets
};

// Sets or clears `bit` of a flag byte.
inline void qxDbSetFlagBit(std::uint8_t& flags, std::uint8_t bit, bool on)
{
  flags = std::uint8_t(on ? flags | bit : flags & ~bit);
}

// The neighbours of an entity in its block's chain as old files keep them;
// shared between the entity and the container that set them.
struct QxDbEntityLinks {
  QxDbObjectId previous;
  QxDbObjectId next;
  int uses = 1;
};

class QxDbEntityImpl : public QxDbObjectImpl {
public:
  QxDbEntityImpl();
  ~QxDbEntityImpl() override;

  static QxDbEntityImpl* of(const QxDbEntity* entity);

  // With true also sets the graphics-changed bit and forgets the cached
  // material mapper and line-style answers; with false clears it.
  void setModified(bool modified) override;
  // Only while the entity holds no chain links.
  bool mayBeDropped() const override;
  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;
  // Reads one group of the common entity data (the code read already);
  // other groups are left alone.
  QxResult dxfInUnknownGroup(QxDbDxfFiler* filer, int groupCode) override;

  // Keeps the properties a file of `version` cannot hold as "ACAD"
  // extended data items (DWG saves only, while the host keeps round-trip
  // data), and takes them back into the properties after a load.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;
  // ---- annotation context data ----
  // Replaces the manager by a new, empty one (records of annotation-capable
  // classes call it when they are made).
  void createContextDataManager();
  // The manager: the close hook has it store the entity's context data.
  QxDbObjectContextDataManager* closeHelper() const override;
  // A manager with at least one sub-manager and extended data marking the
  // entity annotative.
  bool isAnnotative() const override;
  // Takes up the scale-dependent values of `data` (`defaultData` is the
  // entity's default data); annotative records replace it, the base keeps
  // nothing.
  virtual void applyContextData(QxDbEntity* entity, QxDbObjectContextData* data, QxDbObjectContextData* defaultData);
  // Turns an entity that an older file left decomposed on a decomposition
  // layer back into an annotative entity on its former layer: it gets the
  // layer's scale as a context (through its context protocol with
  // `addThroughExtension`, else straight into the manager) and is marked
  // annotative. Errors of opening the layer and wrong classes are thrown.
  virtual void recomposeAnnotative(QxDbEntity* entity, bool addThroughExtension);
  // applyContextData with the default annotation scale data, when there
  // is one.
  void applyDefaultContextData(QxDbEntity* entity);
  // The annotation scale data that applies now: that of the current scale
  // (model space: the collection's current context; else CANNOSCALE, none
  // while a file is read), else the default, else the first data, which
  // then becomes the default. Null without database, manager or data.
  QxSmartPtr<QxDbObjectContextData> currentContextData(const QxDbObject* object) const;
  // Leaves exactly one default annotation scale data and lets the entity
  // take up the data that applies; `mode` 1 always applies the default;
  // `fileVersion` is the version the entity was read from.
  void normalizeDefaultContextData(QxDbEntity* entity, int mode, int fileVersion);

  // Gives an exploded part the entity's extended data, with its
  // "AcadAnnotative" flag cleared.
  void copyXDataToPart(QxDbEntity* part, const QxResBuf* xData);

  // The ids, resolved to their defaults as the entity getters do.
  QxDbObjectId resolvedLayerId();
  virtual QxDbObjectId linetypeId();
  virtual QxDbObjectId materialId();
  QxDbObjectId plotStyleNameIdOrDefault();

  // Binds the entity to the colour-book colour object kept under `key`
  // ("book$colour") in "ACAD_COLOR": colorId takes its id when its colour
  // is the entity's colour, else is cleared. A key without "$" changes
  // nothing. With `create`, a true colour that has no colour object yet
  // gets one, so that its names are kept.
  void resolveColorName(const QxString& key, bool create = false);

  // Setters of the record: they store without any open check and record
  // the property as set where it has a bit of its own.
  virtual void setLinetypeId(QxDbObjectId id);
  virtual void setColorIndex(std::int16_t index, bool doSubents);
  virtual void setColor(const QxCmColor& color, bool doSubents);
  // Binds the entity to a colour object; a non-null id also takes the
  // object's colour. The wrong-class error for an object that is not a
  // colour.
  virtual void setColorId(QxDbObjectId id, bool doSubents);
  // The mapper is kept as the two mapper applications' extended data of
  // `entity`; null takes it away.
  virtual void setMaterialMapper(QxDbEntity* entity, const QxGiMapper* mapper);
  virtual void setLayerId(QxDbObjectId id, bool doSubents);
  virtual void setPropertiesFrom(const QxDbEntityImpl* other);
  virtual void setPlotStyleName(int type, QxDbObjectId id, bool doSubents);
  virtual void setLinetypeScale(double scale, bool doSubents);
  virtual void setLineWeight(int lineWeight, bool doSubents);
  virtual void setMaterialId(QxDbObjectId id, bool doSubents);
  virtual void setVisualStyleId(QxDbObjectId id, int kind, bool doSubents);
  // The linetype of `name` in the database's linetype table, read from a
  // file: an unknown name takes the ByLayer linetype and, with an audit
  // info, is counted and reported for the entity. Throws eNoDatabase
  // without a database.
  void setLinetypeByNameForFiling(const QxString& name, QxAuditInfo* auditInfo);
  // 0 in the base; entities with a thickness replace both.
  virtual double thickness() const;
  virtual void setThickness(double thickness);

  int materialKind() const { return (entityFlags & kQxEntMaterialKindMask) >> kQxEntMaterialKindShift; }
  void setMaterialKind(int kind)
  {
    entityFlags = std::uint8_t((entityFlags & ~kQxEntMaterialKindMask) | ((kind & 3) << kQxEntMaterialKindShift));
  }

  // Takes the chain links out of the entity (the caller owns one use);
  // null when there are none.
  QxDbEntityLinks* takeLinks();

  // Hands the chain links to `other` (whose own are dropped) and forgets
  // them here; exchanges them with `other`.
  void moveLinksTo(QxDbEntityImpl* other);
  void swapLinks(QxDbEntityImpl* other);
  void setLinks(QxDbEntityLinks* links);
  QxDbEntityLinks* links() const { return entityLinks_; }

  QxDbObjectId plotStyleNameIdField;
  QxDbObjectId linetypeIdField;
  QxDbObjectId materialIdField;
  double linetypeScale = 1.0;
  std::uint32_t color = 0xC0000000u;
  QxDbObjectId colorId;
  std::uint32_t transparency = 0;
  std::uint8_t lineWeightCode = 29;
  std::int8_t plotStyleNameType = 0;
  std::uint8_t entityFlags = 0;
  std::uint8_t explicitFlags = 0;
  QxDbObjectId layerIdField;
  QxDbObjectId visualStyleId;
  QxDbObjectId faceStyleId;
  QxDbObjectId edgeStyleId;
  // Graphics kept with the entity (proxy graphics of files and copies).
  QxBinaryData graphicsData;
  // Owned; null for entities that keep no annotation context data.
  QxDbObjectContextDataManager* contextDataManager = nullptr;
  // The material mapper as last built from the extended data (valid while
  // kQxEntMapperLoaded is set); null when the entity has none.
  std::shared_ptr<QxGiMapper> materialMapper;

private:
  void releaseLinks();
  QxDbEntityLinks* entityLinks_ = nullptr;
};

// The id of the colour-book colour stored under `key` ("book$colour") in
// the colour dictionary of `database`. When there is none and `color` is a
// true colour, a colour object with that value and the key's names is
// made and stored (the dictionary too, when missing); otherwise null.
// eNotInitializedYet when the colour class is not registered.
QxDbObjectId qxColorIdForName(QxDbDatabase* database, const QxString& key, const QxCmColor* color);

// The next and the previous entity of an entity's chain links; null for
// no entity or no links.
QxDbObjectId qxNextEntityId(const QxDbEntity* entity);
QxDbObjectId qxPreviousEntityId(const QxDbEntity* entity);
