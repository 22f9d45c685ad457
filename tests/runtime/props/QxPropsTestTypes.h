// Value types, members and classes shared by the property-system tests.
#pragma once

#include "runtime/core/QxRxDictionary.h"
#include "runtime/props/QxRxBoxedValue.h"
#include "runtime/props/QxRxMember.h"

#include <cstdint>
#include <string>
#include <vector>

std::string narrowText(const QxString& text);

// int32 values, printed in decimal. May carry members.
class QxTestIntType : public QxRxValueType {
public:
  explicit QxTestIntType(const char16_t* name = u"testInt", QxMemberConstructor members = nullptr,
                         void* userData = nullptr)
      : QxRxValueType(name, 4, members, userData)
  {
  }
  QxString toTextBody(const void* bytes, int format) const override;
  bool equalBody(const void* a, const void* b) const override;
};

// Plain bytes of any size; equal when all bytes are.
class QxTestBytesType : public QxRxValueType {
public:
  explicit QxTestBytesType(std::uint32_t size) : QxRxValueType(u"testBytes", size) {}
  QxString toTextBody(const void* bytes, int format) const override;
  bool equalBody(const void* a, const void* b) const override;
};

// Values holding a QxString at the start of `size` bytes, copied through
// the copy/destroy interface, which counts its calls and can be told to
// fail the next construction.
class QxTestTextType : public QxRxValueType, public IQxRxNonTrivial {
public:
  explicit QxTestTextType(std::uint32_t size = sizeof(QxString)) : QxRxValueType(u"testText", size) {}
  const IQxRxNonTrivial* nonTrivialOps() const override { return this; }
  QxString toTextBody(const void* bytes, int format) const override;
  bool equalBody(const void* a, const void* b) const override;
  void construct(void* destination, const void* source) const override;
  void assign(void* destination, const void* source) const override;
  void destroy(void* value) const override;

  // A value of this type holding `text`.
  QxRxValue make(const char16_t* text) const;

  mutable int constructs = 0;
  mutable int assigns = 0;
  mutable int destroys = 0;
  mutable bool failNextConstruct = false;
};

// Values holding a QxRxObject* that refer to their object through
// referenceType() or hold it through objectValueType().
class QxTestObjectType : public QxRxValueType, public IQxRxReferenceType, public IQxRxObjectValueType {
public:
  explicit QxTestObjectType(bool asReference) : QxRxValueType(u"testObject", sizeof(void*)), reference_(asReference)
  {
  }
  const IQxRxReferenceType* referenceType() const override { return reference_ ? this : nullptr; }
  const IQxRxObjectValueType* objectValueType() const override { return reference_ ? nullptr : this; }
  QxRxObjectPtr dereference(const QxRxValue& value, int mode) const override;
  QxRxObject* objectOf(const QxRxValue& value) const override;
  QxString toTextBody(const void* bytes, int format) const override;
  bool equalBody(const void* a, const void* b) const override;

  QxRxValue make(QxRxObject* object) const { return QxRxValue(this, &object); }

  mutable int lookups = 0;

private:
  bool reference_;
};

// A property whose value on any object is a fixed int.
class QxTestProperty : public QxRxProperty {
public:
  static QxRxMemberPtr make(const char16_t* name, const QxTestIntType* type, int value);
  QxResult getValue(const QxRxObject* object, QxRxValue& value) const override;

protected:
  explicit QxTestProperty(QxRxMemberImpl* impl) : QxRxProperty(impl) {}

private:
  const QxTestIntType* type_ = nullptr;
  int value_ = 0;
};

// A member with scripted children: fillChildren answers `fillResult` after
// appending `filled`; provideChildren answers `provideResult` with
// `provided`.
class QxTestMember : public QxRxMethod {
public:
  static QxSmartPtr<QxTestMember> make(const char16_t* name);
  QxResult fillChildren(QxRxMemberArray& children) override;
  QxResult provideChildren(const QxRxMemberArray*& children) override;

  QxRxMemberArray filled;
  QxResult fillResult = eNotApplicable;
  QxRxMemberArray provided;
  QxResult provideResult = eNotApplicable;
  int fillCalls = 0;
  int provideCalls = 0;

protected:
  explicit QxTestMember(QxRxMemberImpl* impl) : QxRxMethod(impl) {}
};

// A member constructor that adds the members listed in a
// std::vector<QxRxMemberPtr> (the user data) and makes the class their owner.
void qxTestAddMembers(QxRxMemberCollectionBuilder& builder, void* userData);

// An object of any class (not counted: lives on the stack).
class QxTestObject : public QxRxObject {
public:
  explicit QxTestObject(QxRxClass* descriptor) : descriptor_(descriptor) {}
  QxRxClass* classDescriptor() const override { return descriptor_; }

private:
  QxRxClass* descriptor_;
};

// Installs a fresh class dictionary for its lifetime and puts the old one
// back afterwards.
class QxTestClassDictionary {
public:
  QxTestClassDictionary();
  ~QxTestClassDictionary();
  QxTestClassDictionary(const QxTestClassDictionary&) = delete;
  QxTestClassDictionary& operator=(const QxTestClassDictionary&) = delete;
  QxRxDictionary* get() const { return dictionary_.get(); }
  bool has(const char16_t* name) const;

private:
  QxRxDictionary* previous_;
  QxRxDictionaryPtr dictionary_;
};
