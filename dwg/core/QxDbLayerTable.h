// The layer table ("LAYER") and its records. A layer carries the
// properties entities on it inherit (colour, linetype, lineweight, plot
// style, material) and its state (off, frozen, frozen in new viewports,
// locked, plottable, in use).
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

class QxCmColor;
class QxDbLayerTableRecordImpl;

using QxDbLayerTablePtr = QxSmartPtr<class QxDbLayerTable>;
using QxDbLayerTableRecordPtr = QxSmartPtr<class QxDbLayerTableRecord>;

class QxDbLayerTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 50 ("AcDbLayerTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 50 and 51; eExtendedError when registered.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  QxDbLayerTable();
  ~QxDbLayerTable() override;

  // The symbol table audit, then layer "0": created when missing and moved
  // to the front of the items when elsewhere (when the audit fixes).
  void audit(QxDbAuditInfo* auditInfo) override;
  // Sets the in-use field of every live layer: true for those something in
  // the drawing references, false for those a purge would remove. No undo,
  // no notices. Throws when a layer does not open.
  void generateUsageData();
};

class QxDbLayerTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 51 ("AcDbLayerTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // A new record through the registered class; the "is not loaded" error
  // when it is not registered.
  static QxDbLayerTableRecordPtr createObject();

  QxDbLayerTableRecord();
  ~QxDbLayerTableRecord() override;

  // State: flags 0x01 frozen, 0x02 frozen in new viewports, 0x04 locked.
  bool isFrozen() const;
  void setIsFrozen(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  bool isFrozenInNewViewports() const;
  bool isOff() const;
  void setIsOff(bool off);
  bool isInUse() const;
  // False for a layer named "Defpoints" (any case), else the plottable
  // field.
  bool isPlottable() const;
  void setIsPlottable(bool plottable);
  // Hidden layers' names start with '*'; the setter renames the record.
  bool isHidden() const;
  void setIsHidden(bool hidden);

  QxCmColor color() const;
  std::int16_t colorIndex() const;
  // Refuses (eInvalidInput) by layer, by block, by pen, layer frozen and
  // colour indices outside 1..255.
  void setColor(const QxCmColor& color);
  void setColorIndex(std::int16_t index);

  // The linetype; a null field reads as the database's Continuous.
  QxDbObjectId linetypeObjectId() const;
  // Also gives a record without database the id's database.
  void setLinetypeObjectId(QxDbObjectId id);
  // Through the lineweight table: values outside it read back as by
  // layer.
  int lineWeight() const;
  void setLineWeight(int lineWeight);
  // The plot style name object as stored (null: the dictionary default).
  QxDbObjectId plotStyleNameId() const;
  void setPlotStyleName(QxDbObjectId id);
  // The plot style's name as the database's plot style naming gives it
  // for this layer's plot style and colour.
  QxString plotStyleName() const;
  QxString plotStyleName(QxDbObjectId viewport) const;
  // The entry of that name (a new placeholder entry when missing) becomes
  // the plot style; answers the naming service's result.
  QxResult setPlotStyleName(const QxString& name);
  // The material; a null field reads as the database's Global material.
  QxDbObjectId materialId() const;
  void setMaterialId(QxDbObjectId id);

  // The packed transparency, kept in the XData of "AcCmTransparency" (0
  // without it). The setter answers eNoDatabase outside a database.
  std::uint32_t transparency() const;
  QxResult setTransparency(std::uint32_t transparency);
  // The description, the second 1000 group of the XData of
  // "AcAecLayerStandard". Setting it registers that application when the
  // record has no such XData yet (eNoDatabase outside a database).
  QxString description() const;
  void setDescription(const QxString& description);

  // The values for a viewport: its override when one exists
  // (`isOverride` true), else the layer's own.
  QxCmColor color(QxDbObjectId viewport, bool* isOverride = nullptr) const;
  QxDbObjectId linetypeObjectId(QxDbObjectId viewport, bool* isOverride = nullptr) const;
  int lineWeight(QxDbObjectId viewport, bool* isOverride = nullptr) const;
  QxDbObjectId plotStyleNameId(QxDbObjectId viewport, bool* isOverride = nullptr) const;
  std::uint32_t transparency(QxDbObjectId viewport, bool* isOverride = nullptr) const;
  // Whether any property has an override for the viewport.
  bool hasOverrides(QxDbObjectId viewport) const;
  // Whether the extension dictionary holds any override xrecord.
  bool hasAnyOverrides() const;
  // Removes the overrides of every property for the viewport; an xrecord
  // left without blocks is erased.
  void removeViewportOverrides(QxDbObjectId viewport);

  // Colour (a true colour or index 1..255), linetype (a live, not special
  // linetype, dependent only for a dependent layer) and plot style (listed
  // in the plot style name dictionary).
  void audit(QxDbAuditInfo* auditInfo) override;

  // Layer "0" keeps its name (eInvalidInput).
  void setName(const QxString& name) override;

  // Layer traits: the result bits 0x20000 layer "0", 0x40000 frozen,
  // 0x80000 off, 0x100000 plottable, 0x200000 locked; 0 for other traits.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
  // Complete (true) unless the layer has viewport overrides, which are
  // drawn per viewport; the answer is computed once and kept.
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  QxDbLayerTableRecordImpl* layerImpl() const;

protected:
  // eInvalidInput when this is the database's layer "0" and `name` is
  // another name.
  void refuseRenamingLayerZero(const QxString& name) const;
  QxString dxfSubclassName() const override;
  // Layer "0" and the current layer refuse to be erased
  // (eCannotBeErasedByCaller).
  QxResult doErase(bool erasing) override;
};
