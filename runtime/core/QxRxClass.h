// Run-time class descriptors: the name, parent, creation function, DWG
// filing data, protocol extensions and members of a kit class.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>

class QxString;
class QxRxClassImpl;
class QxRxDictionary;
class QxRxMemberCollection;
class QxRxMemberCollectionBuilder;

// Called when the application name of a class changes.
using QxAppNameChangeCallback = void (*)(const QxRxClass* descriptor, QxString& newAppName, int saveVersion);
// Builds the property members of a class on first request.
using QxMemberConstructor = void (*)(QxRxMemberCollectionBuilder& builder, void* userData);

class QxRxClass : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxClass);

public:
  // A new empty descriptor, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  ~QxRxClass() override;

  // A new instance from the pseudo-constructor, owned by the caller.
  // Throws code 4 when the class has none.
  virtual QxRxObjectPtr create() const;
  // True when `other` is this class or one of its ancestors; false for null.
  virtual bool isDerivedFrom(const QxRxClass* other) const;

  QxString name() const;
  QxString dxfName() const;
  QxString applicationName() const;
  // The DWG version; stores the maintenance version when asked.
  std::uint16_t classVersion(std::uint16_t* maintenanceVersion = nullptr) const;
  std::uint32_t proxyFlags() const;
  std::uint32_t customFlags() const;
  QxAppNameChangeCallback applicationNameChangeCallback() const;
  // The parent descriptor (no reference added); null for the root.
  QxRxClass* parent() const;
  // The module object that registered the class (no reference added), or
  // null.
  QxRxObject* module() const;

  // Stores the creation function; null stores one that yields null.
  void setPseudoConstructor(QxPseudoConstructor pseudoConstructor);

  // The extension registered on exactly this descriptor for `extensionClass`
  // (reference added), or null. Parents are not searched.
  QxRxObject* protocolExtension(const QxRxClass* extensionClass) const;
  // Registers `object` for `extensionClass` and returns the object it
  // replaces; a null object removes the registration.
  QxRxObjectPtr addProtocolExtension(const QxRxClass* extensionClass, QxRxObject* object);
  // Removes the registration for `extensionClass` and returns its object.
  QxRxObjectPtr removeProtocolExtension(const QxRxClass* extensionClass);

  // The member collection, built on first use by the member constructor;
  // null when there is none or it adds nothing.
  QxRxMemberCollection* members() const;
  // Removes a member (by identity); an emptied collection is dropped.
  void removeMember(const QxRxObject* member);
  // Drops every protocol extension, overrule node and the members; names
  // and flags stay.
  void resetExtensions();

  // The implementation record (overrule chains, attributes).
  QxRxClassImpl* impl() const { return impl_; }

protected:
  explicit QxRxClass(QxRxClassImpl* impl) : impl_(impl) {}

private:
  QxRxClassImpl* impl_;
};

// Creates a descriptor and enters it into the class dictionary when that
// exists. The returned reference belongs to the caller.
QxRxClass* qxNewRxClass(const QxString& name, QxRxClass* parent, QxPseudoConstructor pseudoConstructor = nullptr,
                        int dwgVersion = 0, int maintenanceVersion = 0, int proxyFlags = 0,
                        const QxString* dxfName = nullptr, const QxString* applicationName = nullptr,
                        QxAppNameChangeCallback appNameCallback = nullptr, int customFlags = 0,
                        QxMemberConstructor memberConstructor = nullptr, void* userData = nullptr);

// Removes a descriptor from the class dictionary and releases the caller's
// reference. Null does nothing.
void qxDeleteRxClass(QxRxClass* descriptor);

// Where class registration finds the class dictionary (borrowed pointer,
// null before the runtime has one and after its shutdown).
void qxSetClassDictionaryPointer(QxRxDictionary* dictionary);
QxRxDictionary* qxClassDictionaryPointer();

// The module being started while its classes register (borrowed), or null.
void qxSetCurrentlyStartingModule(QxRxObject* module);
QxRxObject* qxCurrentlyStartingModule();
