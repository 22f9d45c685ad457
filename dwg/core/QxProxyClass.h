// QxProxyClass: the class descriptor a drawing keeps for a class of its
// classes section (or the class of one of its objects) so that the class
// can be written back as it was read, whether or not a loaded module
// implements it.
#pragma once

#include "runtime/core/QxRxClass.h"

#include <cstdint>

class QxProxyClass : public QxRxClass {
  QX_DECLARE_RX_MEMBERS(QxProxyClass);

public:
  // A new empty proxy class, reference held by the pointer; throws
  // eNotInitializedYet (255) while the class "QxProxyClass" is not
  // registered. Proxy classes are not entered into the class dictionary.
  static QxSmartPtr<QxProxyClass> createObject();
  ~QxProxyClass() override;

  // Copies the names, proxy flags and version of the descriptor `other`
  // and whether it is an entity class; 302 "Object has wrong type" for
  // anything but a class descriptor.
  void copyContentsFrom(const QxRxObject* other) override;
  // An instance of the class registered under this class's name; without
  // one, an instance of "AcDbProxyEntity" (entity classes) or
  // "AcDbProxyObject" (the not-loaded error while that class is missing).
  QxRxObjectPtr create() const override;
  // An entity class tests as the entity class, any other as the object
  // class.
  bool isDerivedFrom(const QxRxClass* other) const override;

  void setClassName(const QxString& name);
  void setAppName(const QxString& name);
  void setDxfName(const QxString& name);
  void setProxyFlags(std::uint32_t flags);
  void setWasZombie(bool wasZombie);
  // 498 marks an entity class, any other value an object class.
  void setItemClassId(int itemClassId);
  void setInstanceCount(std::uint32_t count);
  void setClassVersion(std::uint16_t version, std::uint16_t maintenance);

  std::uint32_t instanceCount() const { return instanceCount_; }
  bool wasZombie() const { return wasZombie_; }
  bool isEntityClass() const { return entity_; }
  // 498 for an entity class, 499 otherwise.
  int dwgItemClassId() const { return entity_ ? 498 : 499; }

protected:
  QxProxyClass();

private:
  QxRxClassImpl* record_; // owned
  std::uint32_t instanceCount_ = 0;
  bool wasZombie_ = false;
  bool entity_ = false;
};
