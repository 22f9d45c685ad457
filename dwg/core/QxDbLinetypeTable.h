// The linetype table ("LTYPE") and its records: named dash patterns of
// dashes, gaps, dots, shapes and texts. The ByBlock and ByLayer records
// live in two slots of the table outside its items and name index.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbLinetypeTableRecordImpl;

using QxDbLinetypeTablePtr = QxSmartPtr<class QxDbLinetypeTable>;
using QxDbLinetypeTableRecordPtr = QxSmartPtr<class QxDbLinetypeTableRecord>;

// One element of a dash pattern.
struct QxGiLinetypeDashEntry {
  enum Flags : std::uint16_t {
    kRotationAbsolute = 0x1, // not relative to the line direction
    kTextDash = 0x2,
    kShapeDash = 0x4,
    kUpright = 0x8, // turned to stay readable where the line runs towards -x
  };
  double length = 0.0; // positive a dash, negative a gap, 0 a dot
  double shapeScale = 0.0;
  double rotation = 0.0; // radians
  std::uint16_t flags = 0;
  std::uint16_t shapeNumber = 0;
  QxGeVector2d offset{0.0, 0.0};
  QxString text;
  QxDbObjectId style; // text style holding the shape file or the font
};

class QxDbLinetypeTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 56 ("AcDbLinetypeTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 56 and 57; eExtendedError when registered.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  QxDbLinetypeTable();
  ~QxDbLinetypeTable() override;

  // "ByBlock" and "ByLayer" (case ignored) name the slots; other names as
  // every table finds them.
  QxDbObjectId getAt(const QxString& name, bool getErased = false) const override;
  QxDbSymbolTableRecordPtr getAt(const QxString& name, QxDb::OpenMode mode, bool getErased = false) const override;
  bool has(QxDbObjectId id) const override;
  bool has(const QxString& name) const override;
  // ByBlock, ByLayer (when filled), then the items.
  QxDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const override;
  // Records named ByBlock or ByLayer go to their slot while it is empty or
  // holds an erased record; a live one there gives the duplicate-name
  // error with its id.
  QxDbObjectId add(QxDbSymbolTableRecord* record) override;

  // The id list, then the ByBlock and ByLayer records as hard owners.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // R12 files leave the ByBlock and ByLayer records out.
  void dxfOut(QxDbDxfFiler* filer) const override;
  // The slots hold ByBlock and ByLayer, and Continuous exists and comes
  // first.
  void audit(QxDbAuditInfo* auditInfo) override;

private:
  // While set, iterators walk the items only.
  mutable bool itemsOnly_ = false;
};

class QxDbLinetypeTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 57 ("AcDbLinetypeTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  static QxDbLinetypeTableRecordPtr createObject();

  QxDbLinetypeTableRecord();
  ~QxDbLinetypeTableRecord() override;

  QxString comments() const;
  void setComments(const QxString& description);
  // Alignment 'S' (scaled to fit) or 'A'.
  bool isScaledToFit() const;
  void setScaledToFit(bool scaledToFit);

  int numDashes() const;
  // eInvalidInput above 127; dashes added are empty, the others stay.
  void setNumDashes(int count);
  // The stored length, or the sum of the absolute dash lengths while none
  // is stored (computed once and kept).
  double patternLength() const;
  // A value within 1e-10 of 0 goes back to the sum.
  void setPatternLength(double length);

  // Dash operations; eInvalidIndex outside the dash list.
  double dashLengthAt(int index) const;
  void setDashLengthAt(int index, double length);
  QxDbObjectId shapeStyleAt(int index) const;
  void setShapeStyleAt(int index, QxDbObjectId styleId);
  // 0 unless the dash is a shape dash.
  int shapeNumberAt(int index) const;
  // Makes the dash a shape dash.
  void setShapeNumberAt(int index, int shapeNumber);
  QxGeVector2d shapeOffsetAt(int index) const;
  void setShapeOffsetAt(int index, const QxGeVector2d& offset);
  double shapeScaleAt(int index) const;
  void setShapeScaleAt(int index, double scale);
  double shapeRotationAt(int index) const;
  void setShapeRotationAt(int index, double rotation);
  bool isRotationAbsoluteAt(int index) const;
  void setRotationAbsoluteAt(int index, bool absolute);
  void setUprightAt(int index, bool upright);
  QxString textAt(int index) const;
  // A text makes the dash a text dash; the empty text ends that.
  void setTextAt(int index, const QxString& text);

  // The database's Continuous, ByLayer and ByBlock keep their names (other
  // case allowed); eInvalidInput otherwise.
  void setName(const QxString& name) override;

  // Linetype traits: 0x80000 for the database's Continuous, 0x20000 for
  // ByBlock, 0x40000 for ByLayer; otherwise 0x100000 when scaled to fit.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;

  // Dash count, element types, continuous pattern length, description.
  void audit(QxDbAuditInfo* auditInfo) override;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  QxDbLinetypeTableRecordImpl* linetypeImpl() const;

protected:
  QxString dxfSubclassName() const override;
  // The special linetypes and the current one (CELTYPE) refuse to be
  // erased (eCannotBeErasedByCaller).
  QxResult doErase(bool erasing) override;
};
