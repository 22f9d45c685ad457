// QxDbSequenceEnd ("SEQEND"): the entity that closes the list of owned
// entities of a complex entity (the attributes of a block reference, the
// vertices of old-style polylines). It has no data of its own; its owner
// creates it, keeps its id and gives it its common properties.
#pragma once

#include "dwg/core/QxDbEntity.h"

using QxDbSequenceEndPtr = QxSmartPtr<class QxDbSequenceEnd>;

class QxDbSequenceEnd : public QxDbEntity {
public:
  // The class registered for built-in class 6 ("AcDbSequenceEnd").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // "QxDbSequenceEnd is not loaded" when the class is not registered.
  static QxDbSequenceEndPtr createObject();

  QxDbSequenceEnd();
  ~QxDbSequenceEnd() override;

  // The entity's read; a bag read lets an owning 2D polyline walk its
  // vertex list again.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  // The entity groups; a bag also carries the owner in group -2.
  void dxfOutFields(QxDbDxfFiler* filer) const override;

protected:
  // Erasing is refused with eCannotBeErasedByCaller; unerasing goes
  // through.
  QxResult doErase(bool erasing) override;
  // No geometry: eInvalidExtents.
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override;
};
