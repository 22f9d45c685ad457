#include "runtime/core/QxRxDynamicLinker.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>
#include <map>
#include <mutex>

QX_DEFINE_RX_CORE_MEMBERS(QxRxDLinkerReactor, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxDynamicLinker, QxRxObject)

void QxRxDLinkerReactor::moduleWillLoad(const QxString&) {}
void QxRxDLinkerReactor::moduleLoaded(QxRxModule*) {}
void QxRxDLinkerReactor::moduleLoadAborted(const QxString&) {}
void QxRxDLinkerReactor::moduleWillUnload(QxRxModule*) {}
void QxRxDLinkerReactor::moduleUnloaded(const QxString&) {}
void QxRxDLinkerReactor::moduleUnloadAborted(QxRxModule*) {}

void qxModuleKeyAndFileName(const QxString& name, QxString& key, QxString& fileName, bool* hadDirectory)
{
  const int slash = std::max(name.reverseFind(u'\\'), name.reverseFind(u'/'));
  key = name.mid(slash + 1);
  if (key.find(u'.') < 0)
    key += u".tx";
  fileName = slash >= 0 ? QxString::concat(name.left(slash + 1), key) : key;
  if (hadDirectory)
    *hadDirectory = slash >= 0;
}

namespace {

struct NoCaseLess {
  bool operator()(const QxString& a, const QxString& b) const { return a.compareNoCase(b) < 0; }
};

QxString moduleKey(const QxString& name)
{
  QxString key;
  QxString fileName;
  qxModuleKeyAndFileName(name, key, fileName);
  return key;
}

// Makes `module` the one whose classes register, for a scope.
class CurrentModuleScope {
public:
  explicit CurrentModuleScope(QxRxObject* module) : previous_(qxCurrentlyStartingModule())
  {
    qxSetCurrentlyStartingModule(module);
  }
  ~CurrentModuleScope() { qxSetCurrentlyStartingModule(previous_); }
  CurrentModuleScope(const CurrentModuleScope&) = delete;
  CurrentModuleScope& operator=(const CurrentModuleScope&) = delete;

private:
  QxRxObject* previous_;
};

class QxRxDynamicLinkerImpl : public QxRxDynamicLinker {
public:
  QxRxDynamicLinkerImpl(QxRxSystemServices* services, QxRxDictionary* systemRegistry)
      : registry_(systemRegistry), services_(services)
  {
  }

  void addReactor(QxRxDLinkerReactor* reactor) override
  {
    if (!reactor)
      return;
    std::lock_guard<QxMutex> guard(lock_);
    if (indexOfReactor(reactor) < 0)
      reactors_.append(QxRxDLinkerReactorPtr(reactor));
  }

  void removeReactor(QxRxDLinkerReactor* reactor) override
  {
    std::lock_guard<QxMutex> guard(lock_);
    const int index = indexOfReactor(reactor);
    if (index >= 0)
      reactors_.removeAt(static_cast<std::uint32_t>(index));
  }

  QxRxModulePtr loadModule(const QxString& name, bool silent) override
  {
    if (name.isEmpty()) {
      if (silent)
        return QxRxModulePtr();
      throw QxError_FileNotFound(name);
    }
    QxString key;
    QxString fileName;
    bool hadDirectory = false;
    qxModuleKeyAndFileName(name, key, fileName, &hadDirectory);

    std::lock_guard<QxMutex> guard(lock_);
    if (auto it = modules_.find(key); it != modules_.end())
      return QxRxModulePtr(it->second); // null for a name that failed before
    QxRxModule* module = nullptr;
    if (hadDirectory)
      module = services_->loadModuleByName(name, true);
    if (!module)
      module = services_->loadModuleByName(fileName, silent);
    if (!module) {
      if (silent)
        return QxRxModulePtr();
      throw QxError_FileNotFound(name);
    }
    QxRxModule* added = addModule(module, silent);
    if (modules_.find(key) == modules_.end())
      modules_.emplace(key, nullptr); // later requests answer null at once
    return QxRxModulePtr(added);
  }

  QxRxModule* addModule(QxRxModule* module, bool silent) override
  {
    if (!module)
      throw QxError(eInvalidInput);
    const QxString name = module->moduleName();
    const QxString key = moduleKey(name);
    std::lock_guard<QxMutex> guard(lock_);
    if (modules_.find(key) != modules_.end())
      return module;
    try {
      CurrentModuleScope current(module);
      notify([&](QxRxDLinkerReactor* r) { r->moduleWillLoad(name); });
      module->initApp();
      modules_.emplace(key, module);
      notify([&](QxRxDLinkerReactor* r) { r->moduleLoaded(module); });
    } catch (const QxError& error) {
      // A reactor that failed after initApp leaves a started module in the
      // map; it goes with the rest.
      modules_.erase(key);
      notify([&](QxRxDLinkerReactor* r) { r->moduleLoadAborted(name); });
      services_->releaseModule(module);
      if (silent)
        return nullptr;
      throw QxError(error.context());
    }
    return module;
  }

  bool unloadModule(const QxString& name) override
  {
    const QxString key = moduleKey(name);
    std::lock_guard<QxMutex> guard(lock_);
    auto it = modules_.find(key);
    if (it == modules_.end())
      return false;
    QxRxModule* module = it->second;
    if (!module) {
      modules_.erase(it);
      return true;
    }
    if (module->referenceCount() != 0)
      return false;
    modules_.erase(it);
    const QxString moduleName = module->moduleName();
    try {
      notify([&](QxRxDLinkerReactor* r) { r->moduleWillUnload(module); });
      module->uninitApp();
      notify([&](QxRxDLinkerReactor* r) { r->moduleUnloaded(moduleName); });
    } catch (const QxError& error) {
      notify([&](QxRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
      const QxString description = error.description();
      services_->warningMessage(services_->formatMsg(852, moduleName.c_str(), description.c_str()));
    } catch (...) {
      notify([&](QxRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
      throw;
    }
    if (module->isLibraryModule())
      services_->releaseModule(module);
    else
      module->deleteModule();
    return true;
  }

  bool unloadUnreferenced() override
  {
    std::lock_guard<QxMutex> guard(lock_);
    bool unloaded = true;
    while (unloaded) {
      unloaded = false;
      for (auto it = modules_.begin(); it != modules_.end(); ++it) {
        const QxString key = it->first; // the entry may go
        if (unloadModule(key)) {
          unloaded = true;
          break;
        }
      }
    }
    return modules_.empty();
  }

  QxRxModulePtr loadApplication(const QxString& applicationName, bool silent) override
  {
    return loadModule(services_->moduleFileName(applicationName), silent);
  }

  QxSmartPtr<QxRxSystemServices> systemServices() const override { return services_; }
  QxSmartPtr<QxRxDictionary> systemRegistry() const override { return registry_; }

  int numModules() const override
  {
    std::lock_guard<QxMutex> guard(lock_);
    return static_cast<int>(modules_.size());
  }

  QxRxModulePtr getModule(const QxString& name) const override
  {
    std::lock_guard<QxMutex> guard(lock_);
    auto it = modules_.find(moduleKey(name));
    return it == modules_.end() ? QxRxModulePtr() : QxRxModulePtr(it->second);
  }

  QxRxModulePtr moduleAt(int index, QxString& name) const override
  {
    std::lock_guard<QxMutex> guard(lock_);
    if (index < 0 || static_cast<std::size_t>(index) >= modules_.size()) {
      name.makeEmpty();
      return QxRxModulePtr();
    }
    auto it = std::next(modules_.begin(), index);
    name = it->first;
    return QxRxModulePtr(it->second);
  }

  // The locked-module list: "<key>[:<locks>]\n" per entry, in key order.
  QxString lockedModulesText() const
  {
    std::lock_guard<QxMutex> guard(lock_);
    QxString text;
    for (const auto& [key, module] : modules_) {
      text += key;
      if (module) {
        QxString count;
        count.format(u":%d", module->referenceCount());
        text += count;
      }
      text += u"\n";
    }
    if (!text.isEmpty())
      text = QxString::wideConcat(u"Locked modules:\n", text);
    return text;
  }

private:
  int indexOfReactor(const QxRxDLinkerReactor* reactor) const
  {
    for (std::uint32_t i = 0; i < reactors_.length(); ++i) {
      if (reactors_[i].get() == reactor)
        return static_cast<int>(i);
    }
    return -1;
  }

  // Calls every reactor of a snapshot of the list that is still attached at
  // its turn, outside the list's lock; reactors may attach and detach
  // reactors meanwhile.
  template <class Call>
  void notify(const Call& call)
  {
    QxArray<QxRxDLinkerReactorPtr> snapshot;
    {
      std::lock_guard<QxMutex> guard(lock_);
      snapshot = reactors_;
    }
    for (const QxRxDLinkerReactorPtr& reactor : snapshot) {
      {
        std::lock_guard<QxMutex> guard(lock_);
        if (indexOfReactor(reactor.get()) < 0)
          continue;
      }
      call(reactor.get());
    }
  }

  QxArray<QxRxDLinkerReactorPtr> reactors_;
  QxSmartPtr<QxRxDictionary> registry_;
  QxSmartPtr<QxRxSystemServices> services_;
  std::map<QxString, QxRxModule*, NoCaseLess> modules_; // no locks of its own
  mutable QxMutex lock_;
};

} // namespace

QxRxDynamicLinkerPtr qxNewDynamicLinker(QxRxSystemServices* services, QxRxDictionary* systemRegistry)
{
  return QxRxObjectImpl<QxRxDynamicLinkerImpl, QxRxDynamicLinker>::createObject(services, systemRegistry);
}

QxString qxLockedModulesText()
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  return root ? static_cast<QxRxDynamicLinkerImpl*>(root)->lockedModulesText() : QxString();
}

namespace {

// The row of the static module map with this creation function, or null.
const QxStaticModuleMapEntry* staticModuleRowOf(QxModuleCreator create)
{
  for (const QxStaticModuleMapEntry* row = qxStaticModuleMap(); row && row->name; ++row) {
    if (row->create == create)
      return row;
  }
  return nullptr;
}

} // namespace

QxRxModule* qxLoadStaticModule(const QxString& name, QxModuleCreator create)
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  if (!root)
    throw QxError(eNotInitializedYet);
  if (QxRxModulePtr found = root->loadModule(name, true); found || !create)
    return found.get();
  if (const QxStaticModuleMapEntry* row = staticModuleRowOf(create))
    return root->loadModule(QxString(row->name), false).get();
  QxRxModule* created = create(name);
  if (!created)
    return nullptr;
  root->addModule(created, false);
  // A name that failed before keeps its empty entry, and addModule then
  // leaves the new module unstarted: it is not handed out.
  QxRxModulePtr entered = root->getModule(created->moduleName());
  if (entered.get() != created) {
    root->systemServices()->releaseModule(created);
    return entered.get();
  }
  return created;
}
