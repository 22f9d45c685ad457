// QxRxValue: one value of any registered value type, held in a fixed
// inline area or, for large types, in a heap block; QxRxValueType: the
// class descriptor of a value type, which knows how to copy, destroy,
// compare and print its values.
#pragma once

#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassImpl.h"

#include <cstdint>

class QxAnsiString;
class QxRxValue;
class QxRxValueType;

// Copying and destruction of values that are more than plain bytes.
class IQxRxNonTrivial {
public:
  virtual ~IQxRxNonTrivial() = default;
  // Copy-constructs a value from `source` into raw storage.
  virtual void construct(void* destination, const void* source) const = 0;
  // Assigns `source` over the live value `destination`.
  virtual void assign(void* destination, const void* source) const = 0;
  // Ends the life of a value.
  virtual void destroy(void* value) const = 0;
};

// Types whose values refer to objects.
class IQxRxReferenceType {
public:
  virtual ~IQxRxReferenceType() = default;
  // The object `value` refers to (reference owned by the result), or null.
  virtual QxRxObjectPtr dereference(const QxRxValue& value, int mode) const = 0;
};

// Types whose values hold an object.
class IQxRxObjectValueType {
public:
  virtual ~IQxRxObjectValueType() = default;
  // The object held by `value` (no reference added), or null.
  virtual QxRxObject* objectOf(const QxRxValue& value) const = 0;
};

class QxRxValue {
public:
  static constexpr std::uint32_t kInlineSize = 24;

  // The empty value: type void, zeroed storage.
  QxRxValue();
  // A value of `type` copied from the value bytes at `bytes` (a null type
  // makes the empty value). Null bytes make a zeroed value of a plain-bytes
  // type; for other types they throw code 5.
  QxRxValue(const QxRxValueType* type, const void* bytes);
  QxRxValue(const QxRxValue& source);
  QxRxValue& operator=(const QxRxValue& source);
  ~QxRxValue();

  // Never null.
  const QxRxValueType* type() const noexcept { return type_; }
  // The value bytes: the inline storage or the heap block.
  const void* bytes() const noexcept;
  void* bytes() noexcept;
  bool isEmpty() const noexcept;

  // The text form of the value (its type's toText).
  QxString toText(int format = 0) const;
  // Same type object and equal bytes as the type compares them.
  bool isEqualTo(const QxRxValue& other) const;

private:
  bool onHeap() const noexcept;
  void copyConstruct(const QxRxValue& source, bool reuseBlock);
  void destroyValue() noexcept;
  void becomeEmpty() noexcept;

  const QxRxValueType* type_;
  alignas(8) unsigned char storage_[kInlineSize];
};

class QxRxValueType : public QxRxClass {
  QX_DECLARE_RX_MEMBERS(QxRxValueType);

public:
  // Makes the descriptor of a value type named `name` whose values take
  // `size` bytes and enters it into the class dictionary (when there is
  // one and a name is given). Value types are not reference counted: the
  // maker owns the object and deletes it after removing its name.
  QxRxValueType(const char16_t* name, std::uint32_t size, QxMemberConstructor memberConstructor = nullptr,
                void* userData = nullptr);
  ~QxRxValueType() override;

  std::uint32_t size() const noexcept { return size_; }

  // A new boxed value holding defaultValue().
  QxRxObjectPtr create() const override;

  virtual bool traitQueryA() const;
  virtual bool traitQueryB() const;
  // Null for types whose values are plain bytes.
  virtual const IQxRxNonTrivial* nonTrivialOps() const;
  virtual void* interfaceSlotA() const;
  virtual const IQxRxReferenceType* referenceType() const;
  virtual const IQxRxObjectValueType* objectValueType() const;
  // The base gives a copy of the empty value.
  virtual QxRxValue defaultValue() const;
  virtual bool convertA(const void* bytes, QxRxValue& result) const;
  virtual bool convertB(const void* bytes, QxRxValue& result) const;
  virtual QxAnsiString toAnsiText(const void* bytes, int format) const;
  virtual QxString toText(const void* bytes, int format) const;
  virtual QxString toTextBody(const void* bytes, int format) const = 0;
  virtual bool equalBody(const void* a, const void* b) const = 0;
  virtual bool convertABody(const void* bytes, QxRxValue& result) const;
  virtual bool convertBBody(const void* bytes, QxRxValue& result) const;
  virtual QxAnsiString toAnsiTextBody(const void* bytes, int format) const;

private:
  QxRxClassImpl record_;
  std::uint32_t size_;
};

// The type "void": size 0, empty text, equal when the first 8 storage
// bytes are.
class QxRxValueTypeVoid : public QxRxValueType {
public:
  QxRxValueTypeVoid();
  QxString toTextBody(const void* bytes, int format) const override;
  bool equalBody(const void* a, const void* b) const override;
};

// The one void type, made on first call.
const QxRxValueType* voidType();
// The process-wide empty value, made on first call.
const QxRxValue& emptyValue();

// The built-in value types, in the order the property system removes them.
enum QxRxBuiltinValueType : int {
#define QX_BUILTIN_VALUE_TYPE(id, name) kQxValueType_##id,
#include "runtime/props/QxRxBuiltinValueTypes.def"
#undef QX_BUILTIN_VALUE_TYPE
  kQxBuiltinValueTypeCount
};

// The type's name, e.g. "QxArray<double>".
const char16_t* qxBuiltinValueTypeName(QxRxBuiltinValueType id);
// The variable holding a built-in type (null while it is not made). Its
// maker stores the type here; the property system's stop removes it.
QxRxValueType* qxBuiltinValueType(QxRxBuiltinValueType id);
// Stores a type made elsewhere; returns false (and stores nothing) when the
// variable is already set. "void" is made by voidType() only.
bool qxSetBuiltinValueType(QxRxBuiltinValueType id, QxRxValueType* type);
// Removes every built-in type that is set, in table order: its name leaves
// the class dictionary, the type is destroyed and its variable cleared.
void qxRemoveBuiltinValueTypes();
// Destroys the cached empty value (made again on the next request).
void qxDropEmptyValue();
