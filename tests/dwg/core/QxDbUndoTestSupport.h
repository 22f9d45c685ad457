// Objects that file a few fields and change them through the write
// prologue, and a database that records undo, for the transaction and
// undo tests.
#pragma once

#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbTransactionReactor.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/text/QxString.h"

#include <cstdint>

// A value, a real, a text and a reference, filed in that order.
class QxUndoTestObject : public QxDbObject {
public:
  std::int32_t value = 0;
  double real = 0.0;
  QxString text;
  QxDbObjectId reference;

  void setValue(std::int32_t v)
  {
    requireOpenForWrite();
    value = v;
  }
  void setText(const QxString& t)
  {
    requireOpenForWrite();
    text = t;
  }

  void dwgOutFields(QxDbDwgFiler* filer) const override
  {
    filer->writeInt32(value);
    filer->writeDouble(real);
    filer->writeString(text);
    filer->writeSoftPointerId(reference);
  }
  QxResult dwgInFields(QxDbDwgFiler* filer) override
  {
    value = filer->readInt32();
    real = filer->readDouble();
    text = filer->readString();
    reference = filer->readSoftPointerId();
    return eOk;
  }
};

class QxDbUndoTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbDatabase::rxInit();
    QxDbTransactionReactor::rxInit();
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->undoDisableCount.store(0);
  }
  void TearDown() override
  {
    db_ = nullptr;
    QxDbTransactionReactor::rxUninit();
    QxDbDatabase::rxUninit();
    QxDbObjectTest::TearDown();
  }

  // A new object of the database with `value`, closed.
  QxDbObjectId add(std::int32_t value)
  {
    QxSmartPtr<QxUndoTestObject> object(new QxUndoTestObject, kQxAttach);
    object->value = value;
    return db_->addObject(object.get(), db_->objectId());
  }
  static QxSmartPtr<QxUndoTestObject> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    return QxSmartPtr<QxUndoTestObject>(static_cast<QxUndoTestObject*>(id.openObjectOrThrow(mode, true).get()));
  }
  static std::int32_t valueOf(QxDbObjectId id) { return open(id, QxDb::kForRead)->value; }
  // Opens, sets and closes.
  static void setValue(QxDbObjectId id, std::int32_t value) { open(id)->setValue(value); }

  QxDbDatabaseImpl* dbi() const { return db_->dbImpl(); }

  QxSmartPtr<QxDbDatabase> db_;
};
