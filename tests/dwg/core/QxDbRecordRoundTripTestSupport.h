// Symbol-table records that keep round-trip data in their
// "ACAD_XREC_ROUNDTRIP" xrecord: compose, decompose and the xrecord's items
// (erased records included).
#pragma once

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

class QxDbRecordRoundTripTest : public QxDbSymbolTableTest {
protected:
  // The tables a fixture needs besides the registered-application table.
  virtual void registerTables() {}
  virtual void unregisterTables() {}

  void registerMore() override
  {
    registerTables();
    QxResBuf::rxInit();
    QxDbDictionary::rxInit();
    QxDbXrecord::rxInit();
  }
  void unregisterMore() override
  {
    QxDbXrecord::rxUninit();
    QxDbDictionary::rxUninit();
    QxResBuf::rxUninit();
    unregisterTables();
  }

  static void compose(QxDbObjectId id, int version, int format = 0)
  {
    QxDbSymbolTableRecordPtr record = openRecord(id, QxDb::kForWrite, true);
    record->recordImpl()->composeRoundTripData(record.get(), format, version);
  }
  static void decompose(QxDbObjectId id)
  {
    QxDbSymbolTableRecordPtr record = openRecord(id, QxDb::kForWrite, true);
    record->recordImpl()->decomposeRoundTripData(record.get());
  }
  // The round-trip xrecord's chain; null without one.
  QxResBufPtr roundTripChain(QxDbObjectId id)
  {
    QxDbObjectPtr object = openRecord(id, QxDb::kForRead, true)->extensionDictionary().openObject();
    auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
    QxDbObjectPtr found = dictionary ? dictionary->getAt(QxString(u"ACAD_XREC_ROUNDTRIP")) : QxDbObjectPtr();
    auto* xrecord = dynamic_cast<QxDbXrecord*>(found.get());
    return xrecord ? xrecord->rbChain(db_.get()) : QxResBufPtr();
  }
};
