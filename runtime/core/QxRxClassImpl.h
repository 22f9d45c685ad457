// The implementation record behind a class descriptor. The overrule
// registry and the property system reach their fields through
// QxRxClass::impl().
#pragma once

#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

// One protocol extension of a class: both references are held.
struct QxRxProtocolExtensionNode {
  QxRxClassPtr extensionClass;
  QxRxObjectPtr object;
  QxRxProtocolExtensionNode* next = nullptr;
};

// One overrule in a chain of a class (the registry manages the object).
struct QxRxOverruleNode {
  QxRxObject* overrule = nullptr;
  QxRxOverruleNode* next = nullptr;
};

inline constexpr int kQxOverruleChainCount = 10;

class QxRxClassImpl {
public:
  QxRxClassImpl() = default;
  ~QxRxClassImpl();
  QxRxClassImpl(const QxRxClassImpl&) = delete;
  QxRxClassImpl& operator=(const QxRxClassImpl&) = delete;

  // Releases the protocol extensions, frees the overrule nodes and drops
  // the member collection.
  void resetExtensions();
  void clearMembers();

  QxRxProtocolExtensionNode* extensions = nullptr; // newest first
  QxRxObject* module = nullptr;                    // no reference of its own
  QxRxClass* parent = nullptr;
  // Chain 0 is the drawable overrule chain.
  QxRxOverruleNode* overrules[kQxOverruleChainCount] = {};
  QxString name;
  QxPseudoConstructor pseudoConstructor = nullptr;
  QxString dxfName;
  QxString applicationName;
  QxAppNameChangeCallback appNameChangeCallback = nullptr;
  std::uint32_t proxyFlags = 0;
  std::uint32_t customFlags = 0;
  std::uint16_t maintenanceVersion = 0;
  std::uint16_t dwgVersion = 0;
  QxMemberConstructor memberConstructor = nullptr;
  void* userData = nullptr;
  QxRxMemberCollection* members = nullptr; // owned, built lazily
  QxArray<QxRxObjectPtr> attributes;       // the class's attribute objects
};
