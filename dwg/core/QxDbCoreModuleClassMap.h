// The table of the built-in DWG classes: one class descriptor for each
// fixed DWG object type number 0 to 86, owned by the DWG core module.
// Each built-in class registers itself into the slot of its number from
// its class start-up and removes itself at its class shut-down.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbDwgClassMap;
class QxRxClass;
class QxString;

// The number of slots; type numbers are 0 to kQxDbBuiltInClassCount - 1.
inline constexpr unsigned kQxDbBuiltInClassCount = 87;
// Entries 0 to 82 are the fixed DWG object types; 83 to 86 are the proxy
// object, the proxy entity and the abstract vertex and dimension bases.
inline constexpr unsigned kQxDbDwgTypeNumberCount = 83;

// The table the core module published, or null while no core module exists.
QxDbDwgClassMap* qxDbBuiltInClassTable();

// Fills slot `number` with the class and enters it into the class
// dictionary under `className`. Throws eInvalidIndex above 86,
// eDuplicateKey for a taken slot, eNotInitializedYet without a table.
void qxDbRegisterBuiltInClass(QxDbDwgClassMap* map, unsigned number, QxRxClass* parent,
                              QxPseudoConstructor pseudoConstructor, const QxString& className,
                              const QxString& dxfName, int dwgVersion, int maintenanceVersion, int proxyFlags,
                              int customFlags);
// Removes the class of slot `number` from the class dictionary, drops its
// protocol extensions and frees the slot. Throws eInvalidIndex above 86,
// eNotInitializedYet for a free slot or without a table.
void qxDbUnregisterBuiltInClass(QxDbDwgClassMap* map, unsigned number);
// rxInit and rxUninit of a built-in class: the two above on the core
// module's table, throwing eExtendedError when the slot is taken already or
// the parent class is missing, and eNotInitializedYet when the slot is free.
void qxDbRegisterBuiltInClassOnce(unsigned number, QxRxClass* parent, QxPseudoConstructor pseudoConstructor,
                                  const QxString& className, const QxString& dxfName, int dwgVersion,
                                  int maintenanceVersion, int proxyFlags, int customFlags);
void qxDbUnregisterBuiltInClassOnce(unsigned number);
// The registered class of a number, null for a free slot or while there is
// no table; eInvalidInput above 86.
QxRxClass* qxDbBuiltInClass(unsigned number);

// The type number of a descriptor that is one of entries 0 to 82, else 0.
int qxDbDwgTypeNumber(const QxDbDwgClassMap* map, const QxRxClass* descriptor);
bool qxDbHasDwgTypeNumber(const QxDbDwgClassMap* map, const QxRxClass* descriptor);
// The entry of a number below 83, registered or not; eInvalidInput from 83.
QxRxClass* qxDbDwgTypeClass(QxDbDwgClassMap* map, unsigned number);
