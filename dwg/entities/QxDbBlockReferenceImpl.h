// The implementation record of a block reference: insertion data, the
// block, and the owned attribute list closed by a sequence end.
#pragma once

#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/entities/QxEntityContainer.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"

class QxDbBlockReference;
class QxDbBlockTableRecord;
class QxAuditInfo;
class QxDbFiler;
class QxCmColor;

class QxDbBlockReferenceImpl : public QxEntitySeqEndContainer, public QxDbEntityImpl {
public:
  QxDbBlockReferenceImpl();
  ~QxDbBlockReferenceImpl() override;

  static QxDbBlockReferenceImpl* of(const QxDbBlockReference* reference);

  // ---- the owned attributes (the container side) ----
  QxDbObjectImpl* ownerImpl() const override;
  QxEntityContainer* entityContainer() const override;
  // The first attribute that is not erased; null when there is none.
  QxDbObjectId firstAttributeId() const;
  // Whether attributes are owned or a sequence end exists: what the
  // filers test before writing the owned list.
  bool hasOwnedEntities() const { return !firstAttributeId().isNull() || !sequenceEndId().isNull(); }
  // Attributes (built-in class 2) only.
  bool isValidSubentityClass(const QxRxClass* rxClass) const override;
  // Only a reference that owns attributes, or had a sequence end, gets
  // one.
  void createSequenceEnd() override;
  bool needsSequenceEnd() const override;
  void audit(QxDbAuditInfo* auditInfo) override;
  // Colour, transparency, linetype scale, visibility and lineweight stay
  // with the reference; the others go to the sequence end only (the
  // attributes keep their own properties).
  void setColorIndex(std::int16_t index) override;
  void setColor(const QxCmColor& color) override;
  void setColorId(QxDbObjectId colorId) override;
  void setMaterialMapper(const QxGiMapper* mapper) override;
  void setTransparency(std::uint32_t transparency) override;
  void setDatabaseDefaults(QxDbDatabase* database) override;
  void setLayer(QxDbObjectId layerId) override;
  void setLinetype(QxDbObjectId linetypeId) override;
  void setMaterial(QxDbObjectId materialId) override;
  void setVisualStyle(QxDbObjectId styleId, int kind) override;
  void setPlotStyleName(int type, QxDbObjectId id) override;
  void setLinetypeScale(double scale) override;
  void setVisibility(int visibility) override;
  void setLineWeight(int lineWeight) override;
  void setPropertiesFrom(const QxDbEntity* source) override;

  // ---- the entity side ----
  bool isAnnotative() const override;
  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  // Grid setters the R12 reader calls; a plain reference has no grid.
  virtual void setRowCount(std::int16_t count);
  virtual void setColumnCount(std::int16_t count);
  virtual void setRowSpacing(double spacing);
  virtual void setColumnSpacing(double spacing);

  // The block (the held record when set, else the one of `blockId`) open
  // for read; null when it does not open.
  QxSmartPtr<QxDbBlockTableRecord> openBlock() const;
  // The block's base point, (0, 0, 0) when the block does not open.
  QxGePoint3d blockBasePoint() const;
  // The reference's id goes into the block's reference list (with undo
  // when `withUndo`); registeredInBlock follows the answer.
  void registerInBlock(bool withUndo);
  // Sets the block as setBlockTableRecord does, without the write prologue.
  void changeBlock(QxDbObjectId id);
  // The scale check of every read: a factor outside (1e-15, 1e99) in
  // magnitude becomes 1.0, reported through `auditInfo` or, without one,
  // as a host warning.
  void checkScale(const QxDbObject* object, QxAuditInfo* auditInfo);
  // The end of a DXF read: the scale (checked), the rotation (normalised)
  // and the position given in the plane frame of the normal.
  void finishRead(const QxDbObject* object, QxAuditInfo* auditInfo, const QxGePoint3d& ocs,
                  const QxGeScale3d& readScale, double angle);

  QxGePoint3d position;
  QxGeScale3d scale;
  double rotation = 0.0;
  QxGeVector3d normal{0.0, 0.0, 1.0};
  QxSmartPtr<QxRxObject> heldObject;
  QxSmartPtr<QxDbBlockTableRecord> blockRecord;
  QxDbObjectId blockId;
  bool registeredInBlock = false;

private:
  // The sequence end opened for write; null when there is none.
  QxSmartPtr<QxDbEntity> openSequenceEndForWrite() const;
};

// Helpers shared by the block reference's files.
namespace QxDbBlockRefMath {
// The angle brought into [0, 2 pi]; false (and 0) for a magnitude above
// 1e15.
bool normalizeAngle(double& angle);
// (0, 0, +-1) for a normal whose x and y are exactly 0.
QxGeVector3d snapNormal(const QxGeVector3d& normal);
// The world point of a point in the plane frame of `normal`, and back;
// unchanged for the z axis.
QxGePoint3d ocsToWorld(const QxGePoint3d& point, const QxGeVector3d& normal);
QxGePoint3d worldToOcs(const QxGePoint3d& point, const QxGeVector3d& normal);
// Every factor strictly between 1e-15 and 1e99 in magnitude.
bool isValidScale(const QxGeScale3d& scale);
// The block transform of the given insertion data and base point.
QxGeMatrix3d blockTransform(const QxGePoint3d& position, const QxGeVector3d& normal, const QxGeScale3d& scale,
                            double rotation, const QxGePoint3d& basePoint);
// Position (world), normal, scale and rotation of a transform: false when
// the matrix's axes are not perpendicular or an axis has no length.
bool decompose(const QxGeMatrix3d& transform, const QxGePoint3d& basePoint, QxGePoint3d& position,
               QxGeVector3d& normal, QxGeScale3d& scale, double& rotation);
// The scale factors in DWG form: two flag bits and the factors that
// differ from 1.0 or from x in the bit stream of files from AC1500 on,
// three doubles elsewhere.
void writeScale(QxDbDwgFiler* filer, const QxGeScale3d& scale);
QxGeScale3d readScale(QxDbDwgFiler* filer);
} // namespace QxDbBlockRefMath
