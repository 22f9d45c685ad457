// A started core module with the file stream classes registered, an empty
// database and a filer controller of a chosen file version bound to it.
#pragma once

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

// A controller whose version the test picks.
class VoTestController : public QxDbFilerController {
public:
  void setVersion(int version, int maintenance = 0) { setDwgVersion(version, maintenance); }
};

class VoDwgIoTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    qxDwgIoRegisterClasses();
    db_ = QxDbDatabase::createObject();
    controller_.attachDatabase(db_.get());
  }
  void TearDown() override
  {
    controller_.attachDatabase(nullptr);
    db_ = nullptr;
    qxDwgIoRemoveClasses();
    VoStartedCoreTest::TearDown();
  }

  // The id of `handle`, made when missing.
  QxDbObjectId stubFor(std::uint64_t handle) { return db_->getObjectId(QxDbHandle(handle), true); }

  QxSmartPtr<QxDbDatabase> db_;
  QxStaticRxObject<VoTestController> controller_;
};

// The started core with the input/output module loaded, so that
// QxDbDatabase::readFile finds its loaders. The drawing goes before the run
// time that holds its classes.
class VoDbIoModuleTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbIOModuleName), &qxDbIOModuleCreate), nullptr);
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  QxSmartPtr<QxDbDatabase> db_;
};
