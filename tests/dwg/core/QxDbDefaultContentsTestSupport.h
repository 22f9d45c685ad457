// A started runtime with the DWG core module loaded, and a database with
// its symbol tables and a named objects dictionary, for the tests of the
// database's id accessors and default contents.
#pragma once

#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

class VoStartedCoreTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
  }
  void TearDown() override
  {
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  QxSmartPtr<QxRxSystemServices> services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
};

// A database filled with the default contents of an imperial drawing.
class VoInitializedDrawingTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    db_->initialize(0);
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  QxSmartPtr<QxDbDatabase> db_;
};

// A database with the symbol tables of the kit and an empty named objects
// dictionary (nothing else).
class VoBareDrawingTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
    QxDbDictionaryPtr root = QxDbDictionary::createObject();
    db_->dbImpl()->idNamedObjectsDictionary = db_->addObject(root.get());
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead, bool erased = false)
  {
    QxDbObjectPtr object = id.openObject(mode, erased);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }
  QxDbDictionaryPtr root(QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), mode);
  }
  static void erase(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->erase(), eOk);
  }

  QxSmartPtr<QxDbDatabase> db_;
};
