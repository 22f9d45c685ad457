// Builders, creators and a runtime fixture for tests of the modeler and of
// its callers.
#pragma once

#include "modeler/QxBrepBuilder.h"
#include "modeler/QxModelerGeometryCreator.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

// A builder that remembers its body type and counts its destruction.
class QxTestBrepBuilder : public QxIBrepBuilder {
public:
  explicit QxTestBrepBuilder(int type, int* destroyed = nullptr) : type_(type), destroyed_(destroyed) {}
  ~QxTestBrepBuilder() override
  {
    if (destroyed_)
      ++*destroyed_;
  }
  int getBrepType() const override { return type_; }

private:
  int type_;
  int* destroyed_;
};

// A creator that has builders: it installs a QxTestBrepBuilder of the
// requested type.
class QxTestBuildingCreator : public QxModelerGeometryCreator {
public:
  static QxRxObjectPtr create() { return QxRxObjectImpl<QxTestBuildingCreator, QxRxObject>::createObject(); }
  QxResult createBrepBuilder(QxBrepBuilder& builder, int kind) override
  {
    builder.setImplementation(new QxTestBrepBuilder(kind));
    return eOk;
  }
};

// Each test runs with the runtime started on plain system services.
class QxModelerRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject().get()));
  }
  void TearDown() override
  {
    qxUninitializeRuntime();
    // Stopping the runtime empties the code-page map the other tests use.
    QxCodePageMap::init();
  }
};
