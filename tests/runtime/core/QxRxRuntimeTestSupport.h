// A running runtime for one test, with a static module map of test modules
// that log what happens to them.
#pragma once

#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/io/QxSystemServicesImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// System services that keep the warnings they receive.
class QxTestServices : public RxSystemServicesImpl {
public:
  void warning(const char* group, const QxString& message) override;
  std::vector<std::string> warnings;
};

// What the test modules did, in order: "init <name>", "uninit <name>",
// "delete <name>", and how many modules the creation functions made.
struct QxTestModuleLog {
  static std::vector<std::string> events;
  static int created;
  static void clear();
};

// The name of a module as UTF-8, for logs and messages.
std::string qxTestText(const QxString& text);

// Rows: "VN_Db" (plain), "Failing" (initApp throws code 4), "UninitFails"
// (uninitApp throws code 4), "BaseMod" (registers QxTestModuleBase),
// "DerivedMod" (loads BaseMod and registers QxTestModuleDerived under
// QxTestModuleBase), "Nesting" (loads "Failing" silently, then registers
// QxTestModuleNested), "Probe" (runs qxTestProbeStop when it stops).
const QxStaticModuleMapEntry* qxTestModuleMap();
// Run by the "Probe" row's module when it stops, when set.
extern std::function<void()> qxTestProbeStop;
// Creates a plain module that is not in the map.
QxRxModule* qxCreateUnmappedTestModule(const QxString& name);
// The creation function of the "VN_Db" row.
QxRxModule* qxCreatePlainTestModule(const QxString& name);

// For tests that stop the runtime: the stop empties the code-page map,
// which the rest of the test program expects built as at program start.
class QxRuntimeStopTest : public testing::Test {
protected:
  void TearDown() override;
};

// Starts the runtime with QxTestServices and the test module map; stops it
// again at the end of the test, whatever happened.
class QxRuntimeTest : public QxRuntimeStopTest {
protected:
  void SetUp() override;
  void TearDown() override;

  QxRxDynamicLinker& root();
  QxTestServices* services = nullptr;
};
