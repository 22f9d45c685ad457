// QxDbProxyEntity ("ACAD_PROXY_ENTITY"): an entity whose class has no
// implementation. It keeps the data its class filed, writes them back
// unchanged, draws the graphics its application recorded and allows only
// the changes its class's proxy flags permit.
#pragma once

#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxProxyStuff.h"

using QxDbProxyEntityPtr = QxSmartPtr<class QxDbProxyEntity>;

class QxDbProxyEntity : public QxDbEntity {
public:
  // The class registered for built-in class 84 ("AcDbProxyEntity").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // "QxDbQxDbProxyEntityis not loaded" when the class is not registered.
  static QxDbProxyEntityPtr createObject();

  QxDbProxyEntity();
  ~QxDbProxyEntity() override;

  // 0 no stored graphics, 1 bounding box, 2 full graphics; set by every
  // read from a file.
  int graphicsKind() const;
  // The queries of the source class; they need the entity open.
  int sourceProxyFlags() const;
  QxString sourceClassName() const;
  QxString sourceDxfName() const;
  QxString sourceAppName() const;
  QxProxyReferenceArray sourceReferences() const;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // Decides first whether the data go out as the source object.
  void dxfOut(QxDbDxfFiler* filer) const override;
  // Offers the proxy for restoring once its groups are read from a file.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  // The property setters refuse with eNotAllowedForThisProxy unless the
  // source class's proxy flags allow the change.
  QxResult setColor(const QxCmColor& color, bool doSubents = true) override;
  QxResult setColorIndex(std::int16_t index, bool doSubents = true) override;
  QxResult setColorId(QxDbObjectId colorId, bool doSubents = true) override;
  QxResult setPlotStyleName(int type, QxDbObjectId id = QxDbObjectId(), bool doSubents = true) override;
  QxResult setPlotStyleName(const QxString& name, bool doSubents = true) override;
  QxResult setLayer(QxDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false) override;
  QxResult setLayer(const QxString& name, bool doSubents = true, bool allowHiddenLayer = false) override;
  QxResult setLinetype(QxDbObjectId linetypeId, bool doSubents = true) override;
  QxResult setLinetype(const QxString& name, bool doSubents = true) override;
  QxResult setMaterial(QxDbObjectId materialId, bool doSubents = true) override;
  QxResult setMaterial(const QxString& name, bool doSubents = true) override;
  QxResult setLinetypeScale(double scale, bool doSubents = true) override;
  QxResult setLineWeight(int lineWeight, bool doSubents = true) override;

protected:
  QxResult doErase(bool erasing) override;
  // No clone unless the class allows cloning (no error either).
  QxDbObjectPtr doDeepClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
  QxDbObjectPtr doWblockClone(QxDbObject* owner, QxDbIdMapping& idMap, bool isPrimary) const override;
  QxResult doSetVisibility(int visibility, bool doSubents) override;
  QxResult doTransformBy(const QxGeMatrix3d& xform) override;

private:
  bool allows(std::uint32_t flag) const;
};
