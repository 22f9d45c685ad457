// QxDbViewportTable: the "VPORT" symbol table of the model-space viewport
// records. Several records may share a name; those named "*Active" make up
// the current tiled configuration, and the first of them in table order is
// the active viewport. For DWG files up to AC1018 the table keeps the
// viewports' newer settings in a round-trip xrecord of its own.
#pragma once

#include "dwg/core/QxDbAbstractViewTable.h"

class QxDbViewportTableRecord;
class QxResBuf;

using QxDbViewportTablePtr = QxSmartPtr<class QxDbViewportTable>;

class QxDbViewportTable : public QxDbAbstractViewTable {
public:
  // The class registered for built-in class 64 ("AcDbViewportTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers built-in classes 64 and 65 (the records); eExtendedError
  // when registered already.
  static void rxInit();
  static void rxUninit();

  QxDbViewportTable();
  ~QxDbViewportTable() override;

  // The first live record named "*Active" (case ignored); null when none.
  QxDbObjectId getActiveViewportId() const;
  QxDbObjectId activeViewportId() const { return getActiveViewportId(); }
  // Makes a record of the table the active one by swapping it with the
  // table's first item; eKeyNotFound for a record the table does not hold.
  void setActiveViewport(QxDbObjectId recordId);

  // Adds a viewport record (QxError_NotThatKindOfClass for another
  // record, eEmptyRecordName without a name); names may repeat. The sorted
  // index lists it before records of the same name.
  QxDbObjectId add(QxDbSymbolTableRecord* record) override;
};

// The key prefix of a viewport record's round-trip items:
// "VTR_<llx>_<lly>_<urx>_<ury>_" with three decimals and a point as the
// decimal separator.
QxString qxViewportRoundTripKeyPrefix(const QxDbViewportTableRecord* record);

// New result buffers holding one value.
QxSmartPtr<QxResBuf> qxNewObjectIdResBuf(int code, QxDbObjectId id);
QxSmartPtr<QxResBuf> qxNewInt8ResBuf(int code, std::int8_t value);
QxSmartPtr<QxResBuf> qxNewDoubleResBuf(int code, double value);
