// Factories that make and free the id stubs of a database.
#pragma once

#include "dwg/core/QxDbHandle.h"

class QxDbDatabase;
struct QxDbStub;

class QxDbStubFactory {
public:
  virtual ~QxDbStubFactory();
  // A new stub of `database` for `handle`: no flags, extensions, object or
  // owner.
  virtual QxDbStub* createStub(QxDbDatabase* database, QxDbHandle handle) = 0;
  // Drops the stub's object, frees its extensions and the stub; a null
  // stub is ignored.
  virtual void freeStub(QxDbStub* stub) = 0;
};

// The DWG database's stub factory.
class QxDbStubExtFactory : public QxDbStubFactory {
public:
  QxDbStub* createStub(QxDbDatabase* database, QxDbHandle handle) override;
  void freeStub(QxDbStub* stub) override;
};

// The kit's stub factory for DWG databases; the caller owns it.
QxDbStubFactory* qxDbCreateStubFactory();
