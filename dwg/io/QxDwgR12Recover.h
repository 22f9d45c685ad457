// The recovering loader of release 12 and older drawings: the steps of
// the plain loader, each guarded. A failure is counted and reported to the
// caller's audit info and reading goes on: a damaged header is replaced by
// the second header or by the sentinels around the entities, a damaged
// table keeps the records read, a damaged entity is skipped, and a record
// index that selects nothing gets a placeholder record.
#pragma once

#include "dwg/io/QxDbRecover.h"
#include "dwg/io/QxDwgR12FileLoader.h"

class QxDwgR12Recover : public QxDwgR12FileLoader, public QxDbRecover {
  QX_DECLARE_RX_MEMBERS(QxDwgR12Recover);

public:
  static QxSmartPtr<QxDwgR12Recover> createObject();
  ~QxDwgR12Recover() override;

  // Always checks CRCs; says that recovery starts.
  void startDbLoading(QxDbDatabase* database) override;
  // Reads the drawing, then reports the error total; an error that still
  // escapes reports "Recovery failed." and goes on to the caller.
  void endDbLoading() override;

  void readHeader() override;
  void readTable(int table) override;
  void readTableRecord(int table, QxR12DwgFiler& filer, QxDbSymbolTable* symbolTable, int index) override;
  bool readEntity(QxSmartPtr<QxDbEntity>& entity) override;
  void handleTaken(std::uint64_t handle) override;
  bool seekSection(std::int64_t address, const char16_t* name) override;
  void checkCrc(const char16_t* name) override;
  QxDbObjectId recordIdByIndex(int table, int index) override;
  std::uint32_t tableRunsPastFile(int table, std::uint32_t fitting) override;

  // The section addresses and descriptors of the second header fill those
  // the file header left at 0.
  void readSecondHeader();
  // The entity section found by its sentinels when its addresses are 0.
  void findEntitySectionBounds();

protected:
  QxDwgR12Recover();

private:
  // Where reading goes on after a damaged record; false ends the range.
  bool nextEntity(std::uint32_t start, std::uint16_t length);
  void report(const QxString& problem);
};
