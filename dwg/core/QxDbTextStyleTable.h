// The text style table ("STYLE") and its records: named font set-ups that
// text refers to by id, and shape-file entries without names that only
// load an SHX shape file.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

class QxDbTextStyleTableRecordImpl;
class QxGiTextStyle;
class QxResBuf;

using QxDbTextStyleTablePtr = QxSmartPtr<class QxDbTextStyleTable>;
using QxDbTextStyleTableRecordPtr = QxSmartPtr<class QxDbTextStyleTableRecord>;

class QxDbTextStyleTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 52 ("AcDbTextStyleTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 52 and 53; eExtendedError when registered.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  QxDbTextStyleTable();
  ~QxDbTextStyleTable() override;

  // Named records as every table adds them; shape-file entries join the
  // items without a name index entry, so they are walked but not found.
  QxDbObjectId add(QxDbSymbolTableRecord* record) override;
};

class QxDbTextStyleTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 53 ("AcDbTextStyleTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  static QxDbTextStyleTableRecordPtr createObject();

  QxDbTextStyleTableRecord();
  ~QxDbTextStyleTableRecord() override;

  // Shape-file entries carry no name of their own: a clone is added
  // unnamed, without the duplicate-name rules, except that one attached
  // from an external reference is named "SHAPE|REF". Named records clone
  // as every record.
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  QxString fileName() const;
  void setFileName(const QxString& name);
  QxString bigFontFileName() const;
  void setBigFontFileName(const QxString& name);
  // The TrueType part, mirrored in the "ACAD" extended data.
  void font(QxString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  void setFont(const QxString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);

  double textSize() const;
  void setTextSize(double height);
  // Not above 0 becomes 1.
  double xScale() const;
  void setXScale(double factor);
  // Reduced into [0, 2 pi); angles strictly between 85 and 275 degrees
  // become 0.
  double obliqueAngle() const;
  void setObliqueAngle(double angle);
  // The last height used; eInvalidInput for a value not above 0.
  double priorSize() const;
  void setPriorSize(double height);

  bool isShapeFile() const;
  void setShapeFile(bool shapeFile);
  bool isVertical() const;
  void setVertical(bool vertical);
  bool isBackward() const;
  void setBackward(bool backward);
  bool isUpsideDown() const;
  void setUpsideDown(bool upsideDown);

  // Text size 0, oblique angle 0, width 1, not backward or upside down,
  // prior size 2.5 (metric) or 0.2.
  void resetToDefaults(bool metric);

  // Shape-file entries take any name, the empty one included.
  void setName(const QxString& name) override;

  // Prior size, width factor and text size out of range.
  void audit(QxDbAuditInfo* auditInfo) override;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

  QxDbTextStyleTableRecordImpl* styleImpl() const;

protected:
  // The TrueType part to and from the "ACAD" extended data.
  void writeTrueTypeXData();
  void readTrueTypeXData();
  QxString dxfSubclassName() const override;
  bool mayBeUnnamedInDxf() const override;
  // The first style of the table and the current text style refuse to be
  // erased (eCannotBeErasedByCaller).
  QxResult doErase(bool erasing) override;
  // A style new to the database takes TEXTSIZE as its prior size; a
  // changed one counts the change, registers its font files and loads its
  // fonts again at the next use.
  void doClose() override;
};

// The record's font description, with the record's name as style name,
// after loading its fonts; a null record loads the fonts of `out` alone.
void qxFillGiTextStyle(const QxDbTextStyleTableRecord* record, QxGiTextStyle& out);
// The same for an id; one that does not open as a text style leaves `out`
// as it is.
void qxFillGiTextStyle(QxDbObjectId styleId, QxGiTextStyle& out);
// The font description of a style id; the default one when it does not
// open.
QxGiTextStyle qxGiTextStyleOf(QxDbObjectId styleId);

// A new result buffer of `code` holding `text`.
QxSmartPtr<QxResBuf> qxNewResBufString(int code, const QxString& text);
