// The runtime root and the ways every part of the kit reaches it: the
// system registry, the class and service dictionaries, the system services
// and creation of objects by class name.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxRxDictionary;
class QxRxDynamicLinker;
class QxRxSystemServices;
class QxString;

// The root (the dynamic linker), or null while the runtime is not started.
// No reference is added.
QxRxDynamicLinker* qxRuntimeRoot();
// The root's system registry, borrowed; null without a root.
QxRxDictionary* qxSystemRegistry();
// The "ClassDictionary" and "ServiceDictionary" entries of the system
// registry (reference added); null without a root or when the entry is not
// a dictionary.
QxSmartPtr<QxRxDictionary> qxClassDictionary();
QxSmartPtr<QxRxDictionary> qxServiceDictionary();

// A new instance of the class registered under `className`, owned by the
// caller; null for a name that is not registered. Throws 255 while there is
// no class dictionary.
QxRxObjectPtr qxCreateObject(const QxString& className);
// A new case-sensitive dictionary from the QxRxDictionary class; 255 while
// that class is not registered.
QxSmartPtr<QxRxDictionary> qxCreateDictionary();
// A new case-insensitive dictionary that always locks: the kind of the
// system registry and its two root dictionaries.
QxSmartPtr<QxRxDictionary> qxCreateSystemDictionary();

// The system registry key of the font services, "QxDbFontServices" while
// the runtime runs and empty otherwise.
const QxString& qxFontServicesKey();

// Set and cleared by the runtime's start and stop.
void qxSetRuntimeRoot(QxRxDynamicLinker* root);
void qxSetFontServicesKey(const QxString& key);
