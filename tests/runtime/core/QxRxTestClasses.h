// Small kit classes shared by the object-model tests.
#pragma once

#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxObject.h"

// Counts live test objects so that double frees and leaks show.
struct QxTestLife {
  static int live;
};

class QxTestBase : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxTestBase);

public:
  QxTestBase() { ++QxTestLife::live; }
  ~QxTestBase() override { --QxTestLife::live; }
  int value = 0;
};

class QxTestDerived : public QxTestBase {
  QX_DECLARE_RX_MEMBERS(QxTestDerived);

public:
  void copyContentsFrom(const QxRxObject* other) override;
  bool equals(const QxRxObject* other) const override;
};

// An unrelated interface used as a protocol extension.
class QxTestExtension : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxTestExtension);

public:
  int tag = 0;
};

// Registers the three test classes for the life of one test.
struct QxTestClassesRegistered {
  QxTestClassesRegistered();
  ~QxTestClassesRegistered();
};
