// Object context data: the per-context variant of an annotative object's
// scale-dependent values, one object per annotation scale, kept in the
// object's extension dictionary by its context data manager. The data
// names its scale object (QxDbScale) and finds its context, the member of
// the database's "ACDB_ANNOTATIONSCALES" collection of the same name, on
// demand.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbObjectContext;
class QxDbObjectContextDataImpl;
struct QxGePoint3d;
struct QxGeScale3d;

class QxDbObjectContextData : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbObjectContextData" (no DXF name, no pseudo-constructor);
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  ~QxDbObjectContextData() override;

  // The class's own DWG fields, without the object's: the context data
  // manager files in-memory data with them.
  virtual QxResult dwgInContextFields(QxDbDwgFiler* filer);
  virtual void dwgOutContextFields(QxDbDwgFiler* filer) const;

  // The context, resolved from the scale id on first use and cached (no
  // reference added); null when the scale is missing, erased or not in the
  // collection.
  virtual QxDbObjectContext* context() const;
  // Whether the data has a context with the same unique identifier.
  virtual bool matchesContext(const QxDbObjectContext& context) const;
  // Caches `context` and takes its unique identifier as scale id (no
  // write check: in-memory data is bound while it is copied).
  virtual void setContext(const QxDbObjectContext* context);
  // Drops the cached context; the scale id stays.
  virtual void releaseContext();
  // The ratio of the scale object: eNullObjectPointer when it does not
  // open; the wrong-class error for an object that is not a scale.
  virtual QxResult scale(double& ratio) const;

  bool isDefaultContextData() const;
  void setIsDefaultContextData(bool isDefault);
  // The scale object's id.
  QxDbObjectId scaleId() const;

protected:
  explicit QxDbObjectContextData(QxDbObjectContextDataImpl* impl);
  QxDbObjectContextDataImpl* contextImpl() const;
};

using QxDbObjectContextDataPtr = QxSmartPtr<QxDbObjectContextData>;

// Context data for an annotation scale ("ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS").
class QxDbAnnotScaleObjectContextData : public QxDbObjectContextData {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();
  // A new object through the registered class; eNotInitializedYet when it
  // is not registered.
  static QxSmartPtr<QxDbAnnotScaleObjectContextData> createObject();

  QxDbAnnotScaleObjectContextData();
  ~QxDbAnnotScaleObjectContextData() override;

  // The object's fields, then the context fields.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "AcDbObjectContextData" (70 version, 290 default), then
  // "AcDbAnnotScaleObjectContextData" (340 scale).
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

protected:
  explicit QxDbAnnotScaleObjectContextData(QxDbObjectContextDataImpl* impl);
};

// The data of a block reference for one scale: position, rotation and
// scale factors ("ACDB_BLKREFOBJECTCONTEXTDATA_CLASS").
class QxDbBlkRefObjectContextData : public QxDbAnnotScaleObjectContextData {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();
  static QxSmartPtr<QxDbBlkRefObjectContextData> createObject();

  QxDbBlkRefObjectContextData();
  ~QxDbBlkRefObjectContextData() override;

  QxGePoint3d position() const;
  double rotation() const;
  QxGeScale3d scaleFactors() const;
  void setPosition(const QxGePoint3d& position);
  void setRotation(double rotation);
  void setScaleFactors(const QxGeScale3d& factors);

  // From data of this very class: the object copy. From a block
  // reference: its position, rotation and scale factors. Anything else is
  // ignored.
  void copyFrom(const QxRxObject* source) override;

  // The annotation-scale groups, then 50 rotation, 10 position and 41, 42,
  // 43 scale factors.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

using QxDbBlkRefObjectContextDataPtr = QxSmartPtr<QxDbBlkRefObjectContextData>;

// The context of the scale object `scaleId`: the member of the scale's
// name in the "ACDB_ANNOTATIONSCALES" collection of its database. Null
// when the scale does not open, is no scale or the collection lacks it.
QxSmartPtr<QxDbObjectContext> qxDbAnnotationScaleContext(QxDbObjectId scaleId);
