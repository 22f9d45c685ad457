// The implementation record of view and viewport table records: the
// symbol table record's data, the view parameter block (view, clipping,
// shading, lighting and the UCS kept with the view), the UCS flag and the
// width. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbViewParameters.h"

class QxDbAbstractViewTableRecord;

class QxDbAbstractViewTableRecordImpl : public QxDbSymbolTableRecordImpl, public QxDbViewParameters {
public:
  QxDbAbstractViewTableRecordImpl();
  ~QxDbAbstractViewTableRecordImpl() override;

  static QxDbAbstractViewTableRecordImpl* of(const QxDbAbstractViewTableRecord* record);

  // Whether the view shows model space (its orthographic UCS works against
  // "UCSBASE", else "PUCSBASE").
  virtual bool isModelSpaceView() const { return true; }
  // Whether the UCS exists only while ucsAssociated is set.
  virtual bool hasOptionalUcs() const { return false; }

  // Stores a UCS (axes already normalised and checked): clears the named
  // and base UCS and the orthographic type; keeps the UCS with the view
  // when it is optional.
  void storeUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis);

  // The record's round trip plus the sun's own.
  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo = nullptr) override;

  bool ucsAssociated = false;
  double width = 1.0;
};

// The file version of the drawing just loaded into `database` (the
// current version without a database).
int qxDbLoadedFileVersion(const QxDbDatabase* database);
