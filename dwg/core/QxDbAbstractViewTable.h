// The common base of the view table and the viewport table: a symbol
// table that takes any record class.
#pragma once

#include "dwg/core/QxDbSymbolTable.h"

class QxDbAbstractViewTable : public QxDbSymbolTable {
public:
  // "AcDbAbstractViewTable", registered by name.
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbAbstractViewTable" and the view table (built-in class
  // 60); eExtendedError when registered already.
  static void rxInit();
  static void rxUninit();

  ~QxDbAbstractViewTable() override;

protected:
  explicit QxDbAbstractViewTable(QxDbSymbolTableImpl* impl);
};

// The table of named views ("VIEW"); it takes view records (built-in
// class 61).
class QxDbViewTable : public QxDbAbstractViewTable {
public:
  // The class registered for built-in class 60 ("AcDbViewTable").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  QxDbViewTable();
  ~QxDbViewTable() override;
};
