// How format-independent code reaches layers, materials and visual styles
// of a drawing: protocol extensions on the record classes, and the
// iterator that walks a symbol table as a generic kit iterator.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxDictionary.h"

class QxDbSymbolTableIterator;
class QxString;
struct QxGiLinetypeData;

class QxDbBaseLayerPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseLayerPE);

public:
  virtual QxString layerName(const QxRxObject* layer) const = 0;
  virtual bool isLayerOff(const QxRxObject* layer) const = 0;
  virtual bool isLayerFrozen(const QxRxObject* layer) const = 0;
  virtual void setLayerOff(QxRxObject* layer, bool off) const = 0;
  virtual void setLayerFrozen(QxRxObject* layer, bool frozen) const = 0;
  virtual bool layerLinetypeData(const QxRxObject* layer, QxGiLinetypeData& data) const = 0;

protected:
  QxDbBaseLayerPE() = default;
};

class QxDbBaseMaterialPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseMaterialPE);

public:
  virtual QxString materialName(const QxRxObject* material) const = 0;
  virtual bool isDefaultMaterial(const QxRxObject* material) const = 0;

protected:
  QxDbBaseMaterialPE() = default;
};

class QxDbBaseVisualStylePE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseVisualStylePE);

public:
  virtual QxString visualStyleName(const QxRxObject* visualStyle) const = 0;
  virtual bool isInternalVisualStyle(const QxRxObject* visualStyle) const = 0;

protected:
  QxDbBaseVisualStylePE() = default;
};

// The shared bases of the layer, material and visual-style extensions of
// every format.
#define QX_BASE_PE_IMPL(ClassName, Interface)                                                                         \
  class ClassName : public Interface {                                                                                 \
    QX_DECLARE_RX_MEMBERS(ClassName);                                                                                  \
  };
QX_BASE_PE_IMPL(QxBaseLayerPEImpl, QxDbBaseLayerPE)
QX_BASE_PE_IMPL(QxBaseMaterialPEImpl, QxDbBaseMaterialPE)
QX_BASE_PE_IMPL(QxBaseVisualStylePEImpl, QxDbBaseVisualStylePE)
#undef QX_BASE_PE_IMPL

// The layer extension of DWG layer records (a static singleton). Another
// class throws eNotThatKindOfClass; a null layer gives the neutral answer.
class QxDbBaseLayerPEImpl : public QxBaseLayerPEImpl {
public:
  static QxDbBaseLayerPEImpl& instance();

  QxString layerName(const QxRxObject* layer) const override;
  bool isLayerOff(const QxRxObject* layer) const override;
  bool isLayerFrozen(const QxRxObject* layer) const override;
  // A layer open for read is reopened for write for the change and turned
  // back to read afterwards.
  void setLayerOff(QxRxObject* layer, bool off) const override;
  void setLayerFrozen(QxRxObject* layer, bool frozen) const override;
  // The layer's linetype, unscaled, without the ByLayer and ByBlock flags;
  // false (and an empty pattern) when it does not open as a linetype.
  bool layerLinetypeData(const QxRxObject* layer, QxGiLinetypeData& data) const override;
};

// The material extension of DWG materials (class "AcDbMaterial").
class QxDbBaseMaterialPEImpl : public QxBaseMaterialPEImpl {
public:
  static QxDbBaseMaterialPEImpl& instance();

  // The name under which the owning material dictionary keeps it.
  QxString materialName(const QxRxObject* material) const override;
  // Whether the material is the database's ByLayer, ByBlock or Global
  // material (by id, not by name).
  bool isDefaultMaterial(const QxRxObject* material) const override;
};

// The visual-style extension of DWG visual styles (class
// "AcDbVisualStyle").
class QxDbBaseVisualStylePEImpl : public QxBaseVisualStylePEImpl {
public:
  static QxDbBaseVisualStylePEImpl& instance();

  // The name its owning dictionary holds it under; eInvalidOwnerObject
  // without an owner.
  QxString visualStyleName(const QxRxObject* visualStyle) const override;
  // The visual style's internal-use flag; false for a null object.
  bool isInternalVisualStyle(const QxRxObject* visualStyle) const override;
};

// A symbol table iterator as a generic iterator: erased records are
// skipped, `object` opens the current record for read.
class SymbolTableIteratorWrapper : public QxRxIterator {
public:
  explicit SymbolTableIteratorWrapper(QxSmartPtr<QxDbSymbolTableIterator> inner);
  bool done() const override;
  bool next() override;
  QxRxObjectPtr object() const override;

private:
  QxSmartPtr<QxDbSymbolTableIterator> inner_;
};

// Fills `data` from a linetype record, lengths divided by `scale`: true
// when `linetypeId` opens as a linetype, else an empty pattern and false.
// The explicit-pattern-length flag ends cleared either way.
bool qxFillGiLinetypeData(QxDbObjectId linetypeId, double scale, QxGiLinetypeData& data);
