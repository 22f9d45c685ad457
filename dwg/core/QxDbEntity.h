// QxDbEntity: the base of every graphical object of a DWG database. It
// adds to the database object the properties every entity shares (layer,
// colour, linetype and its scale, lineweight, plot style name, material,
// transparency, visual styles, visibility and shadows) and the geometric
// and graphical operations that overrules may take over: each public
// operation hands the call to the first applicable overrule of its kind
// registered on the entity's class, else to the entity's own operation
// (prefix "do"), which derived classes replace.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

class QxCmColor;
class QxCmEntityColor;
class QxDbBlockTableRecord;
class QxEntityContainer;
class QxDbEntity;
class QxDbEntityImpl;
class QxDbUndoFiler;
class QxGeExtents3d;
class QxGiMapper;
class QxGePlane;
struct QxDbFullSubentPath;
struct QxGeMatrix3d;
struct QxGePoint3d;
struct QxGeVector3d;
template <class T> struct QxMemoryAllocator;

using QxDbEntityPtr = QxSmartPtr<QxDbEntity>;
using QxDbEntityPtrArray = QxArray<QxDbEntityPtr, QxObjectsAllocator<QxDbEntityPtr>>;
using QxDbFullSubentPathArray = QxArray<QxDbFullSubentPath, QxObjectsAllocator<QxDbFullSubentPath>>;
// Grip data objects of the graphics side.
using QxDbGripDataArray = QxArray<QxRxObjectPtr, QxObjectsAllocator<QxRxObjectPtr>>;
using QxDbGsMarkerArray = QxArray<std::int64_t, QxMemoryAllocator<std::int64_t>>;
using QxGePoint3dArray = QxArray<QxGePoint3d, QxMemoryAllocator<QxGePoint3d>>;
using QxGeIntArray = QxArray<int, QxMemoryAllocator<int>>;

namespace QxDb {
// Lineweights in hundredths of a millimetre, and the special values.
enum LineWeight : int {
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3,
};
enum Visibility : int {
  kVisible = 0,
  kInvisible = 1,
};
// Where an entity's plot style name comes from.
enum PlotStyleNameType : int {
  kPlotStyleNameByLayer = 0,
  kPlotStyleNameByBlock = 1,
  kPlotStyleNameIsDictDefault = 2,
  kPlotStyleNameById = 3,
};
} // namespace QxDb

#define QX_ENTITY_KIND_BEGIN(Kind, chain) friend class QxDb##Kind##Overrule;
#define QX_ENTITY_KIND_END(Kind)
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args)
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv)

class QxDbEntity : public QxDbObject {
  friend class QxDbPropertiesOverrule;
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  // The entity itself for "AcDbEntity", else a protocol extension
  // registered on the entity's class (or a base class), else the object's
  // answer.
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbEntity" below the object class; eExtendedError when it
  // is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  QxDbEntity();
  ~QxDbEntity() override;

  // Undo opcodes of the entity class's own records.
  enum UndoOpcode : std::int16_t {
    kQxEntUndoVisibility = 2,       // bool previous invisible bit, bool do-subentities
    kQxEntUndoSecondInvisible = 3,  // bool previous second invisible bit
  };

  QxDbEntityImpl* entityImpl() const;

  // A clone whose owner keeps an entity list (blocks, complex entities)
  // is appended to that list; other owners take it as any object.
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  // ---- properties; every getter needs the entity open ----
  // The colour: built from the packed colour, without names.
  QxCmColor color() const;
  // 256 by layer, 0 by block, the index, or the nearest palette entry of a
  // true colour.
  std::int16_t colorIndex() const;
  QxCmEntityColor entityColor() const;
  // The name of the layer record; empty while the record has no name.
  QxString layer() const;
  // The layer; a null layer reads as layer "0" of the entity's database
  // (kept when that layer belongs to the same database).
  QxDbObjectId layerId() const;
  QxString linetype() const;
  // The linetype; null reads as the database's ByLayer linetype.
  QxDbObjectId linetypeId() const;
  double linetypeScale() const;
  // The lineweight value of the stored code (QxDb::LineWeight for the
  // special values).
  int lineWeight() const;
  // The material; null reads as the material the material kind names
  // (ByLayer, ByBlock, Global; none for a material set by id).
  QxDbObjectId materialId() const;
  bool castShadows() const;
  bool receiveShadows() const;
  std::uint32_t transparency() const;
  // QxDb::PlotStyleNameType.
  int plotStyleNameType() const;
  QxDbObjectId plotStyleNameId() const;
  // Kind 0 the full visual style, 1 the face style, 2 the edge style;
  // null for another kind.
  QxDbObjectId visualStyleId(int kind = 0) const;
  // The block table record that owns the entity, passing over owners that
  // are not blocks (a polyline owning vertices, a block reference owning
  // attributes); null without owner.
  QxDbObjectId blockId() const;

  // ---- property setters; each runs the write prologue first ----
  // Records the colour as set. Colour-book colour objects are not kept:
  // the colour id is cleared.
  virtual QxResult setColor(const QxCmColor& color, bool doSubents = true);
  // 0 by block, 256 by layer, 257 none (not counted as set); above 257
  // throws eInvalidInput and changes nothing.
  virtual QxResult setColorIndex(std::int16_t index, bool doSubents = true);
  // Binds the entity to a colour object of the colour dictionary; the
  // object's colour becomes the entity's colour.
  virtual QxResult setColorId(QxDbObjectId colorId, bool doSubents = true);
  virtual QxResult setTransparency(std::uint32_t transparency, bool doSubents = true);
  // The id is kept only for QxDb::kPlotStyleNameById. With PSTYLEMODE
  // on: ePlotStyleInColorDependentMode.
  virtual QxResult setPlotStyleName(int type, QxDbObjectId id = QxDbObjectId(), bool doSubents = true);
  // An entry of "ACAD_PLOTSTYLENAME", "ByLayer" or "ByBlock" (case
  // ignored); another name gets a placeholder entry. Throws eNoDatabase
  // without a database.
  virtual QxResult setPlotStyleName(const QxString& name, bool doSubents = true);
  // eHiddenLayerNotAllowed, changing nothing, when the current or the new
  // layer is hidden (its name begins with "*") and hidden layers are not
  // allowed.
  virtual QxResult setLayer(QxDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);
  // eNoDatabase without a database, eKeyNotFound for an unknown name.
  virtual QxResult setLayer(const QxString& name, bool doSubents = true, bool allowHiddenLayer = false);
  virtual QxResult setLinetype(QxDbObjectId linetypeId, bool doSubents = true);
  // Throws eNoDatabase without a database, eInvalidSymbolTableName for an
  // unknown name.
  virtual QxResult setLinetype(const QxString& name, bool doSubents = true);
  virtual QxResult setMaterial(QxDbObjectId materialId, bool doSubents = true);
  // A name of "ACAD_MATERIAL"; throws as setLinetype by name does.
  virtual QxResult setMaterial(const QxString& name, bool doSubents = true);
  // Kind as for visualStyleId; another kind answers eInvalidIndex and
  // stores nothing.
  virtual QxResult setVisualStyle(QxDbObjectId styleId, int kind = 0, bool doSubents = true);
  // The material mapper kept in the entity's extended data, read once and
  // kept until the entity changes; false when it has none.
  virtual bool materialMapper(QxGiMapper& mapper) const;
  // Null takes the mapper away.
  virtual QxResult setMaterialMapper(const QxGiMapper* mapper, bool doSubents = true);
  virtual QxResult setLinetypeScale(double scale, bool doSubents = true);
  virtual QxResult setLineWeight(int lineWeight, bool doSubents = true);
  virtual QxResult setCastShadows(bool castShadows);
  virtual QxResult setReceiveShadows(bool receiveShadows);
  // Copies every property of `other` (open for read).
  virtual QxResult setPropertiesFrom(const QxDbEntity* other, bool doSubents = true);
  // Gives every property not yet set the current value of the database
  // (the entity's own, else `database`): throws eNoDatabase with neither,
  // eWrongDatabase for a database other than the entity's.
  void setDatabaseDefaults(QxDbDatabase* database = nullptr, bool doSubents = true);

  // ---- operations ----
  // Answers 1 for every entity class.
  virtual int reservedQuery() const;
  // False; planar classes answer true.
  virtual bool isPlanar() const;
  // eNotApplicable; planar classes fill the plane.
  virtual QxResult getPlane(QxGePlane& plane, int& planarity) const;
  // Draws the entity through its (overrulable) worldDraw.
  virtual void forwardWorldDraw(QxGiWorldDraw* worldDraw) const;
  // The identity.
  virtual void coordinateSystem(QxGeMatrix3d& matrix) const;
  // Does nothing.
  virtual void reservedOperation();
  // Sets or clears the graphics-changed bit.
  void setGraphicsChanged(bool changed);
  // Through the properties overrules' second operation, else the own
  // operation (which does nothing in the base).
  void propertiesOperation();

#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args) Result name Params Cv;
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv) Result name() Cv;
#define QX_ENTITY_KIND_BEGIN(Kind, chain)
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0

  // Explodes the entity (through explode) and appends the parts, each with
  // the entity's extended data (no longer annotative), to `block`; their
  // ids go to `ids` when given. A failed explode appends nothing.
  virtual QxResult explodeToBlock(QxDbBlockTableRecord* block,
                                  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids = nullptr);
  // The parts the entity module draws the entity into; eNotImplementedYet
  // without the module.
  virtual QxResult explodeGeometry(QxDbEntityPtrArray& parts) const;
  // explodeGeometry into `block`, without extended data.
  virtual QxResult explodeGeometryToBlock(QxDbBlockTableRecord* block,
                                          QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids = nullptr);
  // The object's copy; an entity that owns sub-entities (attributes,
  // vertices) then takes copies of the source's (the source must be an
  // entity).
  void copyFrom(const QxRxObject* source) override;

  // Plays back the entity's own undo records (visibility, second
  // invisible bit); records of other classes go to the object.
  void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass) override;
  QxGiDrawable* asDrawable() override;
  // The data every entity files, after the object's: one fixed layout for
  // the in-memory filers, the layout of the file's version for DWG files.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The "AcDbEntity" groups after the object's.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  // A file read starts the entity in model space (group 67 moves it).
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  // R12 files take only entities of the built-in classes 1 to 37; others
  // are left out of them.
  void dxfOut(QxDbDxfFiler* filer) const override;
  // The groups of R12 DXF files: handle, space, layer, linetype, colour.
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

protected:
  // Takes over `impl` (a record of the derived class).
  explicit QxDbEntity(QxDbEntityImpl* impl);

  // The recorder with the entity class and `opcode` written, when undo is
  // recorded for this entity (open for write); else null.
  QxDbUndoFiler* startEntityUndoRecord(std::int16_t opcode) const;

  // The class's own part of setDatabaseDefaults; nothing in the base.
  virtual void doSetDatabaseDefaults(QxDbDatabase* database, bool doSubents);
  virtual void doPropertiesOperation();

  // The own operations behind the dispatching ones.
#define QX_ENTITY_OP(Kind, Result, name, ownName, Cv, Params, Args) virtual Result ownName Params Cv;
#define QX_ENTITY_OP0(Kind, Result, name, ownName, Cv) virtual Result ownName() Cv;
#include "dwg/core/QxDbEntityOperations.def"
#undef QX_ENTITY_OP
#undef QX_ENTITY_OP0
#undef QX_ENTITY_KIND_BEGIN
#undef QX_ENTITY_KIND_END

  // Refuses opening for write while the layer is locked and the host's
  // locked-layer check is on.
  QxResult doOpen(QxDb::OpenMode mode) override;
  QxResult doErase(bool erasing) override;
  QxDbObjectPtr doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
  QxDbObjectPtr doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
  void doTransferIdentityTo(QxDbObject* replacement) override;
  void doSwapIdWith(QxDbObject* other) override;

  // The DWG file layout of the common entity data.
  void dwgOutFileFields(QxDbDwgFiler* filer) const;
  QxResult dwgInFileFields(QxDbDwgFiler* filer);
  // The chain links of files up to AC1015 (taken out of the entity when
  // written).
  void writeChainLinks(QxDbDwgFiler* filer) const;
  void readChainLinks(QxDbDwgFiler* filer);
  // Keeps a read layer and linetype that are valid; reports the others.
  void applyReadLayerAndLinetype(QxDbDwgFiler* filer, QxDbObjectId layer, QxDbObjectId linetype);
  void reportRead(QxDbDwgFiler* filer, QxDbObjectId id, int objectText, QxResult hostCode, int fixText,
                  const char16_t* defaultName);

  // 1, plus 16 when invisible.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
  // True: the base draws nothing.
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override;
};

// The lineweight value of a stored lineweight code, and the code of a
// value (255, which reads back as ByLayer, for a value not in the table).
int qxDbLineWeightFromCode(std::uint8_t code);
std::uint8_t qxDbLineWeightCode(int lineWeight);

// The plot style name entry `name` of the database's "ACAD_PLOTSTYLENAME"
// in `id`. eNoDatabase, ePlotStyleInColorDependentMode (PSTYLEMODE on),
// eInvalidDrawing without a dictionary; a missing name gets a new
// placeholder entry, whose id `id` receives, and the answer eKeyNotFound.
QxResult qxPlotStylePlaceholderId(QxDbDatabase* database, const QxString& name, QxDbObjectId& id);
// The text of a plot style: with colour-dependent plot styles "ByBlock",
// "ByLayer" or "Color_<n>" by the colour index; else the name of the
// entry (the dictionary's default for a null id), "Normal" without a
// dictionary; empty without a database.
QxString qxPlotStyleNameText(QxDbDatabase* database, QxDbObjectId plotStyleId, std::int16_t colorIndex);

// A new object of the registered class `className`; when the class is not
// registered the module `moduleName` is loaded first. Throws the class
// name followed by " class was not found" when it stays unknown. Null
// when the class's creator yields nothing.
QxRxObjectPtr qxCreateObjectByClassName(const QxString& className, const QxString& moduleName);
// The container of `entity`'s sub-entities (attributes, vertices) when
// `doSubents` asks for them to follow a property change; null for plain
// entities and without `doSubents`.
QxEntityContainer* qxDbSubentityContainer(const QxDbEntity* entity, bool doSubents);

struct QxGeVector3d;
class QxAuditInfo;
// The normal a derived entity reads, made a unit vector: a vector of
// (nearly) zero length, or one that is not finite, becomes (0, 0, 1).
// Each repair is reported to `auditInfo` (counted found, and fixed when it
// fixes errors) or, without one, as a host warning for the object of
// `objectId`; without either it is only repaired.
QxGeVector3d qxCheckNormal(const QxGeVector3d& normal, QxAuditInfo* auditInfo, QxDbObjectId objectId);
