// The dynamic linker: the runtime root. It holds the loaded modules by
// name, has the system services produce modules that are not loaded yet,
// starts them, tells its reactors, and unloads modules nothing holds.
#pragma once

#include "runtime/core/QxRxModule.h"

class QxRxDictionary;
class QxRxSystemServices;

using QxRxModulePtr = QxSmartPtr<QxRxModule>;

// Hears modules load and unload. Every notification does nothing by default.
class QxRxDLinkerReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxDLinkerReactor);

public:
  virtual void moduleWillLoad(const QxString& name);
  virtual void moduleLoaded(QxRxModule* module);
  virtual void moduleLoadAborted(const QxString& name);
  virtual void moduleWillUnload(QxRxModule* module);
  virtual void moduleUnloaded(const QxString& name);
  virtual void moduleUnloadAborted(QxRxModule* module);
};

using QxRxDLinkerReactorPtr = QxSmartPtr<QxRxDLinkerReactor>;

class QxRxDynamicLinker : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxDynamicLinker);

public:
  // Adds a reactor (a reference is taken) unless it is already there.
  virtual void addReactor(QxRxDLinkerReactor* reactor) = 0;
  // Removes a reactor (by identity) and releases it.
  virtual void removeReactor(QxRxDLinkerReactor* reactor) = 0;
  // The module of that name, loaded and started on first request, with a
  // lock the caller owns; null when there is none and `silent`, else
  // QxError_FileNotFound. A name that failed before answers null at once.
  virtual QxRxModulePtr loadModule(const QxString& name, bool silent) = 0;
  // Unloads the module of that name when nothing locks it; true when the
  // entry was removed.
  virtual bool unloadModule(const QxString& name) = 0;
  // Unloads every module that can go; true when none is left.
  virtual bool unloadUnreferenced() = 0;
  // loadModule of the module file name the services give the application.
  virtual QxRxModulePtr loadApplication(const QxString& applicationName, bool silent) = 0;
  virtual QxSmartPtr<QxRxSystemServices> systemServices() const = 0;
  virtual QxSmartPtr<QxRxDictionary> systemRegistry() const = 0;
  // Starts a module the caller created and enters it under its own name.
  // Returns the module (no lock added), or null when it failed and
  // `silent`. A name already loaded returns `module` untouched; a null
  // module throws code 5.
  virtual QxRxModule* addModule(QxRxModule* module, bool silent) = 0;
  virtual int numModules() const = 0;
  // The loaded module of that name (lock added), or null; never loads.
  virtual QxRxModulePtr getModule(const QxString& name) const = 0;
  // The module of the index-th entry in key order and its key; past the
  // end the key becomes empty and null is returned.
  virtual QxRxModulePtr moduleAt(int index, QxString& name) const = 0;
};

using QxRxDynamicLinkerPtr = QxSmartPtr<QxRxDynamicLinker>;

// A new linker over the services and the system registry (references taken).
QxRxDynamicLinkerPtr qxNewDynamicLinker(QxRxSystemServices* services, QxRxDictionary* systemRegistry);

// The key and full file name of a requested module name: the directory
// part is cut off the key, and ".tx" is appended to a file name without
// any ".". `hadDirectory` tells whether there was a directory part.
void qxModuleKeyAndFileName(const QxString& name, QxString& key, QxString& fileName, bool* hadDirectory = nullptr);

// Loads a module the caller can also create itself: from the loaded
// modules or the static module map, else with `create`. The module comes
// back without a lock; a caller that keeps it takes one.
QxRxModule* qxLoadStaticModule(const QxString& name, QxModuleCreator create);

// One line per loaded-module entry, "<key>:<lock count>\n" (":<count>"
// only when the entry has a module), after "Locked modules:\n"; empty when
// there are no entries or no runtime.
QxString qxLockedModulesText();
