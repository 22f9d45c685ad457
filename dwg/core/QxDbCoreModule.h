// The DWG core module: brings the DWG database classes to life. The kit
// creates it through the static module map under "VK_DbCore.dll"; its
// start-up registers the DWG core classes and services, its shut-down
// removes them again. It owns the table of built-in DWG classes.
#pragma once

#include "runtime/core/QxRxModule.h"

#include <memory>

class QxDbDwgClassMap;
class QxRxSystemServices;

// The name the module is created and found under.
inline constexpr const char16_t* kQxDbCoreModuleName = u"VK_DbCore.dll";
// The key of the annotation-scale reactor manager in the service dictionary.
inline constexpr const char16_t* kQxAnnotationScaleReactorMgrKey = u"ANNOTATION_SCALE_REACTOR_MANAGER";

class QxDbCoreModule : public QxRxModule {
public:
  // Builds the table of built-in classes and publishes it.
  QxDbCoreModule();
  // Withdraws the table first, then destroys it.
  ~QxDbCoreModule() override;

  // Runs the start-up steps in order. When one fails, the steps this call
  // has done are undone, last first, and the error passes on.
  void initApp() override;
  // Undoes the steps of the last successful start-up, last first.
  void uninitApp() override;

  QxDbDwgClassMap* classMap() const { return classMap_.get(); }

private:
  std::unique_ptr<QxDbDwgClassMap> classMap_;
  int stepsDone_ = 0;
};

// The module's creation function in the static module map.
QxRxModule* qxDbCoreModuleCreate(const QxString& name);
// The row of the static module map for the DWG core module.
inline constexpr QxStaticModuleMapEntry kQxDbCoreModuleRow = {kQxDbCoreModuleName, &qxDbCoreModuleCreate};

// The started core module, or null outside start-up and shut-down.
QxDbCoreModule* qxDbCoreModulePointer();

// Starts the kit runtime with `services` and loads and locks the DWG core
// module. Load failed (435) when the module cannot be loaded; any failure
// stops the runtime again before the error passes on.
void qxDbCoreInitialize(QxRxSystemServices* services);
// Releases the module's lock and stops the runtime; eNotInitializedYet
// when the core is not started.
void qxDbCoreUninitialize();
