// QxDbBlockReference ("INSERT"): places a block definition into a space or
// another block at a position, with three scale factors, a rotation about
// its normal and a normal (extrusion direction). It owns the attributes
// that carry per-insert text, closed by a sequence end entity.
#pragma once

#include "dwg/core/QxDbEntity.h"

class QxDbBlockReferenceImpl;
class QxDbObjectIterator;
class QxDbSequenceEnd;
struct QxGeScale3d;

using QxDbBlockReferencePtr = QxSmartPtr<class QxDbBlockReference>;

class QxDbBlockReference : public QxDbEntity {
public:
  // The class registered for built-in class 7 ("AcDbBlockReference").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // "QxDbBlockReference is not loaded" when the class is not registered.
  static QxDbBlockReferencePtr createObject();

  QxDbBlockReference();
  ~QxDbBlockReference() override;

  QxDbBlockReferenceImpl* blockRefImpl() const;

  // ---- getters; each needs the reference open ----
  QxDbObjectId blockTableRecord() const;
  // World coordinates.
  virtual QxGePoint3d position() const;
  QxGeScale3d scaleFactors() const;
  // Radians about the normal, in [0, 2 pi].
  double rotation() const;
  QxGeVector3d normal() const;
  // Scale, then the plane frame of the normal, then the rotation about the
  // normal, moved to the position; the block's base point goes to the
  // position.
  QxGeMatrix3d blockTransform() const;
  // The owned attributes from the first (or the last), erased ones passed
  // over when asked.
  QxSmartPtr<QxDbObjectIterator> attributeIterator(bool atBeginning = true, bool skipErased = true) const;
  // The sequence end opened in `mode`; null when there is none or it does
  // not open; QxError_NotThatKindOfClass for an object of another class.
  QxSmartPtr<QxDbSequenceEnd> openSequenceEnd(QxDb::OpenMode mode) const;

  // ---- setters; each runs the write prologue first ----
  // Moves the reference's entry from the old block's reference list to the
  // new block's (a resident reference only).
  virtual void setBlockTableRecord(QxDbObjectId blockId);
  virtual void setPosition(const QxGePoint3d& position);
  // Each factor must lie strictly between 1e-15 and 1e99 in magnitude
  // (eInvalidInput); a block that scales uniformly takes only factors of
  // equal magnitude (eCannotScaleNonUniformly). Both are thrown.
  virtual void setScaleFactors(const QxGeScale3d& scale);
  // Normalised into [0, 2 pi]; a magnitude above 1e15 becomes 0.
  virtual void setRotation(double angle);
  // The position keeps its coordinates in the plane frame of the normal.
  virtual void setNormal(const QxGeVector3d& normal);
  // Takes position, normal, scale and rotation from the matrix:
  // eInvalidInput when its axes are not perpendicular,
  // eCannotScaleNonUniformly for non-uniform scaling of a block that
  // scales uniformly.
  virtual QxResult setBlockTransform(const QxGeMatrix3d& transform);
  // Appends an attribute to the owned list (added to the reference's
  // database and owned by the reference when the reference is resident).
  QxDbObjectId appendAttribute(QxDbEntity* attribute);
  // False for every block reference.
  virtual bool reservedBlockReferenceQuery() const;
  // Explodes into the block that owns the reference: eNotInDatabase
  // without an id, eNotApplicable unless the scale factors are of equal
  // magnitude, eInvalidOwnerObject when the owner does not open for write
  // as a block.
  virtual QxResult explodeToOwnerSpace() const;

  // A source of this class goes through the entity's copy; a derived
  // block reference through the block reference's own fields.
  void copyFrom(const QxRxObject* source) override;

  // ---- filing ----
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;
  // The entity, then the attributes and the sequence end that follow it.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  void dxfOut(QxDbDxfFiler* filer) const override;

  // ---- explode ----
  QxResult explodeToBlock(QxDbBlockTableRecord* block,
                          QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>>* ids = nullptr) override;
  QxResult explodeGeometry(QxDbEntityPtrArray& parts) const override;
  QxResult getPlane(QxGePlane& plane, int& planarity) const override;
  // The block transform.
  QxResult compoundObjectTransform(QxGeMatrix3d& transform) const;

  // The entity's flags with 4 (a block reference); 0x2000 as well for an
  // external reference, 0x20 when the reference owns attributes.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;

protected:
  explicit QxDbBlockReference(QxDbBlockReferenceImpl* impl);

  void doClose() override;
  void doTransferIdentityTo(QxDbObject* replacement) override;
  QxResult doTransformBy(const QxGeMatrix3d& xform) override;
  QxResult doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const override;
  QxResult doExplode(QxDbEntityPtrArray& entities) const override;
  // The block's extents through the block transform.
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override;
  // Forwards to the last entity of the path; a block reference there
  // answers only for itself with no sub-entity type.
  QxResult doMarkersAtSubentityPath(const QxDbFullSubentPath& path, QxDbGsMarkerArray& markers) const override;
};
