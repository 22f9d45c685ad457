// A started core module with the file stream classes registered, an empty
// database and a filer controller of a chosen file version bound to it.
#pragma once

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <string>
#include <vector>

// A host that keeps the text of every progress meter started and counts
// the steps.
class VoProgressLogHost : public QxDbHostAppServices2 {
public:
  std::vector<std::string> texts;
  int steps = 0;
  class Meter : public QxDbHostProgressMeter {
  public:
    explicit Meter(VoProgressLogHost& host) : host_(host) {}
    void start(const QxString& text) override { host_.texts.push_back(text.ansiText()); }
    void meterProgress() override { ++host_.steps; }

  private:
    VoProgressLogHost& host_;
  };
  QxDbHostProgressMeter* newProgressMeter() override { return new Meter(*this); }
};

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
