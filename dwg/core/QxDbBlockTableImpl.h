// The implementation record of the block table: the symbol table's items
// and name index, and the two space records kept apart. Internal to the
// DWG core.
#pragma once

#include "dwg/core/QxDbSymTabImpl.h"

class QxDbBlockTable;

class QxDbBlockTableImpl : public QxDbSymbolTableImpl {
public:
  QxDbBlockTableImpl();
  static QxDbBlockTableImpl* of(const QxDbBlockTable* table);

  QxString dxfTableName() const override;

  // After a file has been read: every listed record with a "*" name is
  // reduced to its base name and numbered with its item index; with
  // `eraseUnreferencedAnonymous` anonymous records whose id carries no
  // referenced mark are erased. The name index is sorted again later.
  void renumberRecords(bool eraseUnreferencedAnonymous);
  // Before a DXF save of AC1009 or older the space records take the "$"
  // names (listed records bearing them are erased); then the records'
  // own compose step.
  void composeRoundTripData(QxDbSymbolTable* table, int format, int version) override;

  QxDbObjectId modelSpaceId;
  QxDbObjectId paperSpaceId;
};
