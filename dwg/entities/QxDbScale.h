// QxDbScale: one annotation scale of a drawing ("AcDbScale", DXF name
// "SCALE"), kept in the scale list dictionary "ACAD_SCALELIST". The scale
// is paper units divided by drawing units. Every scale has a context in
// each of the database's two annotation scale collections; renaming,
// erasing, unerasing and cloning keep those in step.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbAnnotationScaleCollectionBase;
class QxDbScaleImpl;

class QxDbScale : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  // A new scale through the registered class; eNotInitializedYet when it
  // is not registered.
  static QxSmartPtr<QxDbScale> createObject();
  QxDbScale();
  ~QxDbScale() override;

  QxString scaleName() const;
  // Also re-files the members of both collections under the new name;
  // recorded for undo. The same name changes nothing.
  void setScaleName(const QxString& name);
  double paperUnits() const;
  double drawingUnits() const;
  // No range check.
  void setPaperUnits(double value);
  void setDrawingUnits(double value);
  bool isUnitScale() const;
  void setIsUnitScale(bool value);
  bool isTemporary() const;
  // Paper units divided by drawing units; 0.0 when the drawing units are 0.
  double scaleRatio() const;

  // Flag (0 written, 1 read as temporary), name, paper units, drawing
  // units, unit-scale bit.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "AcDbScale", 70 (0), 300 name, 140 paper, 141 drawing, 290 unit scale.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass) override;
  // Into a dictionary of another drawing: an equal scale of the same name
  // takes the clone's place; a different one gives the clone a free name
  // ("_1", "_2" ..., or "_XREF", "_XREF(2)" ... when binding).
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  QxDbScaleImpl* scaleImpl() const;

protected:
  // Erasing takes the scale's contexts out of the collections; unerasing
  // files new ones.
  QxResult doErase(bool erasing) override;
};

using QxDbScalePtr = QxSmartPtr<QxDbScale>;

// Fills the database's scale list (made under "ACAD_SCALELIST" when
// missing) with the 17 metric or imperial default scales, unless it holds
// entries already; "1:1" becomes the current annotation scale.
void qxDbCreateDefaultScales(QxDbDatabase* database);
// Builds the two context collections of the list's database from the
// scale list `listId`, once (a collection with members is left alone); an
// empty list gets the default scales.
void qxDbLoadScaleList(QxDbObjectId listId);
// Files contexts for `scale` (open) in the collection unless it has a
// member of the scale's name.
void qxDbAddScaleContext(const QxDbScale* scale, QxDbAnnotationScaleCollectionBase* collection);
void qxDbAddScaleViewContext(const QxDbScale* scale, QxDbAnnotationScaleCollectionBase* collection);
// The id of a member of `collection` equal to `scale` under the name
// `base` or one of its suffixed forms; otherwise null, with the first free
// name in `name`.
QxDbObjectId qxDbUniqueScaleName(const QxString& base, bool bind, QxDbAnnotationScaleCollectionBase* collection,
                                 const QxDbScale* scale, QxString& name);
// `name` without the "(n)" and "_XREF" suffixes of bound scales.
QxString qxDbStripScaleNameSuffix(const QxString& name);
