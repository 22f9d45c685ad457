#include "runtime/core/QxRxInit.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxOverrule.h"
#include "runtime/core/QxRxProtocolReactor.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/core/QxThreadsCounter.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/props/QxRxPropertySystem.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxDoubleText.h"
#include "runtime/text/QxString.h"

#include <algorithm>

namespace {

constexpr char16_t kClassDictionaryKey[] = u"ClassDictionary";
constexpr char16_t kServiceDictionaryKey[] = u"ServiceDictionary";
constexpr char16_t kCryptoServicesKey[] = u"QxCryptoServices";
constexpr char16_t kCommandStackKey[] = u"QXRX_REGISTERED_COMMANDS";
constexpr char16_t kFontServicesKey[] = u"QxDbFontServices";

// A run of rows of the core class table, removed first to last or the
// other way round.
struct ClassRun {
  QxCoreClassId first;
  QxCoreClassId last;
  bool lastFirst;
};

void removeRun(const ClassRun& run)
{
  if (run.lastFirst) {
    for (int id = run.last; id >= run.first; --id)
      qxRemoveCoreClass(static_cast<QxCoreClassId>(id));
  } else {
    for (int id = run.first; id <= run.last; ++id)
      qxRemoveCoreClass(static_cast<QxCoreClassId>(id));
  }
}

// ---- start

// Registers the table rows from `registered` (the count done so far) up to
// and including `last`, counting each one done.
void registerThrough(QxCoreClassId last, int& registered)
{
  for (; registered <= last; ++registered) {
    const auto id = static_cast<QxCoreClassId>(registered);
    qxRegisterCoreClass(id, qxCoreClassConstructor(id));
  }
}

// The property system registers its classes, the last rows of the table.
// When it fails, `registered` counts the ones it did: those up to the
// first that failed or was registered before.
void registerPropertyClasses(int& registered)
{
  int preset = registered;
  while (preset < kQxCoreClassCount && !qxCoreClassSlot(static_cast<QxCoreClassId>(preset)))
    ++preset;
  try {
    qxRegisterPropertyClasses();
    registered = kQxCoreClassCount;
  } catch (...) {
    while (registered < preset && qxCoreClassSlot(static_cast<QxCoreClassId>(registered)))
      ++registered;
    throw;
  }
}

QxSmartPtr<QxRxDictionary> dictionaryEntry(QxRxDictionary& registry, const char16_t* key)
{
  QxRxObjectPtr entry = registry.getAt(QxString(key));
  return QxSmartPtr<QxRxDictionary>(entry);
}

// Undoes a start that failed after `registered` table rows were registered.
void undoStart(int registered, QxRxDynamicLinker* root) noexcept
{
  const auto removeQuietly = [](int id) {
    try {
      qxRemoveCoreClass(static_cast<QxCoreClassId>(id));
    } catch (...) {
    }
  };
  for (int id = registered - 1; id > kQxCoreClass_QxRxDynamicLinker; --id)
    removeQuietly(id);
  qxSetClassDictionaryPointer(nullptr);
  if (root) {
    qxSetRuntimeRoot(nullptr);
    qxSetSystemServices(nullptr);
    root->releaseReference();
  }
  for (int id = std::min<int>(registered - 1, kQxCoreClass_QxRxDynamicLinker); id >= 0; --id)
    removeQuietly(id);
  try {
    qxSetFontServicesKey(QxString());
  } catch (...) {
  }
}

void startRuntime(QxRxSystemServices* services)
{
  QxCodePageMap::init();
  qxCheckPowerTables();
  qxSetClassDictionaryPointer(nullptr);
  qxSetFontServicesKey(QxString(kFontServicesKey));

  int registered = 0;
  QxRxDynamicLinker* root = nullptr;
  try {
    registerThrough(kQxCoreClass_QxRxDynamicLinker, registered);

    QxSmartPtr<QxRxDictionary> registry = qxCreateSystemDictionary();
    root = qxNewDynamicLinker(services, registry.get()).qxStoreNull();
    qxSetRuntimeRoot(root);
    qxSetSystemServices(services);

    registry->putAt(QxString(kClassDictionaryKey), qxCreateSystemDictionary().get());
    registry->putAt(QxString(kServiceDictionaryKey), qxCreateSystemDictionary().get());
    QxSmartPtr<QxRxDictionary> serviceDictionary = dictionaryEntry(*registry, kServiceDictionaryKey);
    qxSetClassDictionaryPointer(dictionaryEntry(*registry, kClassDictionaryKey).get());

    registerThrough(kQxCoreClass_QxCryptoServicesWinImpl, registered);
    serviceDictionary->putAt(QxString(kCryptoServicesKey), qxCoreClassSlot(kQxCoreClass_QxCryptoServicesWinImpl));

    registerThrough(kQxCoreClass_QxSSetTracker, registered);
    // The command stack is made through its class.
    QxRxObjectPtr commandStack = qxCoreClassSlot(kQxCoreClass_QxEdCommandStack)->create();
    registry->putAt(QxString(kCommandStackKey), commandStack.get());

    registerThrough(kQxCoreClass_QxRxProtocolReactorManagerFactory, registered);
    serviceDictionary->putAt(QxString(kQxProtocolReactorManagerServiceName), qxNewProtocolReactorManagerFactory().get());

    registerThrough(kQxCoreClass_QxDbVisualSelection, registered);
    registerPropertyClasses(registered);
  } catch (...) {
    undoStart(registered, root);
    throw;
  }
}

// ---- stop

void stopRuntime(QxRxDynamicLinker* root)
{
  QxRxOverrule::removeAllOverrules();
  if (!root->unloadUnreferenced())
    throw QxError(QxString::concat(QxString(u"Can't unload locked modules\n"), qxLockedModulesText()));

  QxSmartPtr<QxRxDictionary> registry = root->systemRegistry();
  QxSmartPtr<QxRxDictionary> serviceDictionary = dictionaryEntry(*registry, kServiceDictionaryKey);

  qxUnregisterPropertyClasses();
  removeRun({kQxCoreClass_QxRxRasterServices, kQxCoreClass_QxDbVisualSelection, true});
  if (serviceDictionary)
    serviceDictionary->remove(QxString(kQxProtocolReactorManagerServiceName));
  removeRun({kQxCoreClass_QxRxProtocolReactor, kQxCoreClass_QxRxProtocolReactorManagerFactory, false});
  registry->remove(QxString(kCommandStackKey));
  removeRun({kQxCoreClass_QxEdCommandContext, kQxCoreClass_QxSSetTracker, false});
  removeRun({kQxCoreClass_QxGiContext, kQxCoreClass_QxEdLispModule, false});
  removeRun({kQxCoreClass_QxPointCloudDatabaseReceiver, kQxCoreClass_QxAsyncIOServiceImpl, true});
  if (serviceDictionary)
    serviceDictionary->remove(QxString(kCryptoServicesKey));
  removeRun({kQxCoreClass_QxCryptoServices, kQxCoreClass_QxCryptoServicesWinImpl, true});

  qxSetClassDictionaryPointer(nullptr);
  registry->remove(QxString(kServiceDictionaryKey));
  registry->remove(QxString(kClassDictionaryKey));
  serviceDictionary = nullptr;
  registry = nullptr;

  qxSetRuntimeRoot(nullptr);
  qxSetSystemServices(nullptr);
  root->releaseReference();

  removeRun({kQxCoreClass_QxRxModule, kQxCoreClass_QxRxDynamicLinker, false});
  removeRun({kQxCoreClass_QxRxClass, kQxCoreClass_QxRxDictionary, true});

  qxSetFontServicesKey(QxString());
  QxCodePageMap::shutdown();
  qxThreadCountCell().clearThreadAttributes();
}

} // namespace

bool qxInitializeRuntime(QxRxSystemServices* services)
{
  if (QxRxDynamicLinker* root = qxRuntimeRoot()) {
    root->addReference();
    return false;
  }
  if (!services)
    throw QxError(eInvalidInput);
  startRuntime(services);
  return true;
}

void qxUninitializeRuntime()
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  if (!root)
    throw QxError(eNotInitializedYet);
  if (root->referenceCount() != 1) {
    root->releaseReference();
    return;
  }
  stopRuntime(root);
}
