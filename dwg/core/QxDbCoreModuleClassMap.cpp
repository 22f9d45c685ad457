#include "dwg/core/QxDbCoreModuleClassMap.h"

#include "dwg/core/QxDbCoreModuleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/core/QxRxDictionary.h"

#include <atomic>

namespace {

std::atomic<QxDbDwgClassMap*> g_builtInTable{nullptr};

QxRxObjectPtr yieldNull()
{
  return QxRxObjectPtr();
}

QxDbDwgClassMap& requireMap(QxDbDwgClassMap* map)
{
  if (!map)
    throw QxError(eNotInitializedYet);
  return *map;
}

void checkSlotNumber(unsigned number)
{
  if (number >= kQxDbBuiltInClassCount)
    throw QxError(eInvalidIndex);
}

} // namespace

// ---- the entries and the table

QxDbDwgClassMap::Entry::Entry() : QxRxClass(&record_)
{
  record_.pseudoConstructor = yieldNull;
}

QxDbDwgClassMap::Entry::~Entry() = default;

QxDbDwgClassMap::QxDbDwgClassMap() : applicationName_(u"ObjectDBX Classes") {}

QxDbDwgClassMap::~QxDbDwgClassMap() = default;

int QxDbDwgClassMap::indexOf(const QxRxClass* descriptor) const
{
  for (unsigned i = 0; i < kQxDbBuiltInClassCount; ++i) {
    if (&entries_[i] == descriptor)
      return static_cast<int>(i);
  }
  return -1;
}

void qxDbPublishBuiltInClassTable(QxDbDwgClassMap* map)
{
  g_builtInTable.store(map, std::memory_order_release);
}

// ---- registration, removal and look-up

QxDbDwgClassMap* qxDbBuiltInClassTable()
{
  return g_builtInTable.load(std::memory_order_acquire);
}

void qxDbRegisterBuiltInClass(QxDbDwgClassMap* map, unsigned number, QxRxClass* parent,
                              QxPseudoConstructor pseudoConstructor, const QxString& className,
                              const QxString& dxfName, int dwgVersion, int maintenanceVersion, int proxyFlags,
                              int customFlags)
{
  checkSlotNumber(number);
  QxDbDwgClassMap& table = requireMap(map);
  QxDbDwgClassMap::Entry& entry = table.entry(number);
  if (entry.registeredSelf)
    throw QxError(eDuplicateKey);
  QxRxClassImpl& record = entry.record();
  record.module = qxCurrentlyStartingModule();
  record.parent = parent;
  record.name = className;
  record.pseudoConstructor = pseudoConstructor ? pseudoConstructor : yieldNull;
  record.dxfName = dxfName;
  record.applicationName = table.applicationName();
  record.appNameChangeCallback = nullptr;
  record.dwgVersion = static_cast<std::uint16_t>(dwgVersion);
  record.maintenanceVersion = static_cast<std::uint16_t>(maintenanceVersion);
  record.proxyFlags = static_cast<std::uint32_t>(proxyFlags);
  record.customFlags = static_cast<std::uint32_t>(customFlags);
  record.memberConstructor = nullptr;
  record.userData = nullptr;
  // Narrow copies are made at once so that later readers only share them.
  record.name.ansiText();
  record.dxfName.ansiText();
  record.applicationName.ansiText();
  if (QxRxDictionary* dictionary = qxClassDictionaryPointer())
    dictionary->putAt(record.name, &entry);
  entry.registeredSelf = &entry;
}

void qxDbUnregisterBuiltInClass(QxDbDwgClassMap* map, unsigned number)
{
  checkSlotNumber(number);
  QxDbDwgClassMap::Entry& entry = requireMap(map).entry(number);
  if (!entry.registeredSelf)
    throw QxError(eNotInitializedYet);
  if (QxRxDictionary* dictionary = qxClassDictionaryPointer())
    dictionary->remove(entry.record().name);
  entry.record().resetExtensions();
  entry.registeredSelf = nullptr;
}

QxRxClass* qxDbBuiltInClass(unsigned number)
{
  if (number >= kQxDbBuiltInClassCount)
    throw QxError(eInvalidInput);
  QxDbDwgClassMap* map = qxDbBuiltInClassTable();
  return map ? map->entry(number).registeredSelf : nullptr;
}

int qxDbDwgTypeNumber(const QxDbDwgClassMap* map, const QxRxClass* descriptor)
{
  if (!map || !descriptor)
    return 0;
  const int index = map->indexOf(descriptor);
  return index >= 0 && index < static_cast<int>(kQxDbDwgTypeNumberCount) ? index : 0;
}

bool qxDbHasDwgTypeNumber(const QxDbDwgClassMap* map, const QxRxClass* descriptor)
{
  if (!map || !descriptor)
    return false;
  const int index = map->indexOf(descriptor);
  return index >= 0 && index < static_cast<int>(kQxDbDwgTypeNumberCount);
}

QxRxClass* qxDbDwgTypeClass(QxDbDwgClassMap* map, unsigned number)
{
  if (number >= kQxDbDwgTypeNumberCount)
    throw QxError(eInvalidInput);
  return &requireMap(map).entry(number);
}

void qxDbRegisterBuiltInClassOnce(unsigned number, QxRxClass* parent, QxPseudoConstructor pseudoConstructor,
                                  const QxString& className, const QxString& dxfName, int dwgVersion,
                                  int maintenanceVersion, int proxyFlags, int customFlags)
{
  if (qxDbBuiltInClass(number) || !parent)
    throw QxError(eExtendedError);
  qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), number, parent, pseudoConstructor, className, dxfName, dwgVersion,
                           maintenanceVersion, proxyFlags, customFlags);
}

void qxDbUnregisterBuiltInClassOnce(unsigned number)
{
  if (!qxDbBuiltInClass(number))
    throw QxError(eNotInitializedYet);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), number);
}
