// Modules: objects that register their classes and services when they
// start and remove them when they stop. Every module of this program is
// linked in and made by a creation function of the static module map.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstdint>

class QxRxModule : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxModule);

public:
  // True for modules read from a file; none of this program is one.
  virtual bool isLibraryModule() const = 0;
  // Destroys the module object.
  virtual void deleteModule() = 0;
  // Starts the module: registers its classes, services and commands.
  virtual void initApp() = 0;
  // Stops it, in reverse.
  virtual void uninitApp() = 0;
  virtual QxString moduleName() const = 0;
};

// Completes a module class linked into the program. Its references are a
// lock count starting at 0 that keeps the module from being unloaded;
// releasing never frees the module, deleteModule does.
template <class T>
class QxRxStaticModule : public T {
public:
  template <class... Args>
  explicit QxRxStaticModule(const QxString& name, Args&&... args) : T(std::forward<Args>(args)...), name_(name)
  {
  }

  void addReference() override { locks_.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override { locks_.fetch_sub(1, std::memory_order_acq_rel); }
  std::int32_t referenceCount() const override { return locks_.load(std::memory_order_acquire); }
  bool isLibraryModule() const override { return false; }
  void deleteModule() override { delete this; }
  QxString moduleName() const override { return name_; }

private:
  std::atomic<std::int32_t> locks_{0};
  QxString name_;
};

// Makes a new module (lock count 0) for the requested name, or null.
using QxModuleCreator = QxRxModule* (*)(const QxString& requestedName);

// A row of the program's static module map; the map ends with a row
// whose name is null.
struct QxStaticModuleMapEntry {
  const char16_t* name;
  QxModuleCreator create;
};

// Registers the program's map (only its address is kept; a later call
// replaces it), and the map registered last, or null.
void qxRegisterStaticModuleMap(const QxStaticModuleMapEntry* map);
const QxStaticModuleMapEntry* qxStaticModuleMap();
