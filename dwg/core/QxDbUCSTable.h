// The table of named user coordinate systems ("UCS") and its records: an
// origin, two axes, an elevation and the orthographic settings.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"

struct QxDbUcsAxes;
struct QxGePoint3d;
struct QxGeVector3d;

using QxDbUCSTableRecordPtr = QxSmartPtr<class QxDbUCSTableRecord>;

class QxDbUCSTable : public QxDbSymbolTable {
public:
  // The class registered for built-in class 62 ("AcDbUCSTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 62 and 63; eExtendedError when registered.
  static void rxInit();
  static void rxUninit();

  QxDbUCSTable();
  ~QxDbUCSTable() override;
};

class QxDbUCSTableRecord : public QxDbSymbolTableRecord {
public:
  // The class registered for built-in class 63 ("AcDbUCSTableRecord").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // A new record through the registered class; an error with
  // "QxDbUCSTableRecord is not loaded" when it is not registered.
  static QxDbUCSTableRecordPtr createObject();

  QxDbUCSTableRecord();
  ~QxDbUCSTableRecord() override;

  QxDbUcsAxes axes() const;
  void setAxes(const QxDbUcsAxes& axes);
  double elevation() const;
  void setElevation(double elevation);
  std::int16_t orthographicViewType() const;
  void setOrthographicViewType(std::int16_t type);
  QxDbObjectId baseUcsId() const;
  void setBaseUcsId(QxDbObjectId id);
  // The origin kept for an orthographic type, else the UCS origin.
  QxGePoint3d getUcsBaseOrigin(std::int16_t orthographicType) const;
  // Keeps `origin` for an orthographic type (replacing an earlier one).
  void setUcsBaseOrigin(std::int16_t orthographicType, const QxGePoint3d& origin);

  // Checks the axes and repairs them when the audit fixes errors.
  void audit(QxDbAuditInfo* auditInfo) override;

  // Origin and axes; from AC1500 on also the elevation, two UCS ids, the
  // orthographic view type and the orthographic origins.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // A bag filer whose axes had to be repaired answers eInvalidInput.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

protected:
  QxString dxfSubclassName() const override;
};
