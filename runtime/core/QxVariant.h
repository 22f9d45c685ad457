// QxVariant: the kit's tagged value. One type tag and eight bytes of storage
// holding a number, a string, an object pointer, a pointer to a value that
// lives elsewhere (by-reference tags) or an array. Each tag has a type
// factory that builds and tears down the storage, so changing the tag always
// leaves the storage valid.
#pragma once

#include "runtime/core/QxError.h"

#include <cstdint>

class QxString;
class QxAnsiString;
class QxRxObject;
template <class T> class QxSmartPtr;
template <class T, class A> class QxArray;
template <class T> struct QxObjectsAllocator;

// Thrown when a variant is read as a type it does not hold, or assigned
// from a variant whose tag has no factory (code 68).
class QxError_InvalidVariantType : public QxError {
public:
  QxError_InvalidVariantType();
};

class QxVariant {
public:
  enum Type : std::int32_t {
    kVoid = 0,
    kString = 1,
    kBool = 2,
    kInt8 = 3,
    kInt16 = 4,
    kInt32 = 5,
    kInt64 = 6,
    kDouble = 7,
    kAnsiString = 8,
    kRxObject = 9,
    kByRef = 0x40,
    kArray = 0x80,
  };

  // Builds and tears down the storage of one tag.
  class TypeFactory {
  public:
    virtual void construct(void* storage) const = 0;
    virtual void destroy(void* storage) const = 0;
    virtual ~TypeFactory() = default;
  };

  using StringArray = QxArray<QxString, QxObjectsAllocator<QxString>>;
  using Int8Array = QxArray<std::int8_t, QxObjectsAllocator<std::int8_t>>;

  // The factory of a tag, or null for a tag without one. The plain 64-bit
  // factory serves tag 6 and every by-reference tag.
  static const TypeFactory* typeFactory(int type);

  QxVariant();
  QxVariant(const QxVariant& source);
  explicit QxVariant(const QxAnsiString& value);
  explicit QxVariant(const QxString& value);
  explicit QxVariant(std::int16_t value);
  explicit QxVariant(std::int32_t value);
  explicit QxVariant(double value);
  explicit QxVariant(std::int64_t value);
  explicit QxVariant(bool value);
  virtual ~QxVariant();

  QxVariant& operator=(const QxVariant& source);

  int varType() const { return type_; }
  bool isVoid() const { return type_ == kVoid; }

  QxVariant& setBool(bool value);
  QxVariant& setInt8(std::int8_t value);
  QxVariant& setInt16(std::int16_t value);
  QxVariant& setInt32(std::int32_t value);
  QxVariant& setInt64(std::int64_t value);
  QxVariant& setDouble(double value);
  QxVariant& setString(const QxString& value);
  QxVariant& setRxObject(const QxRxObject* object);
  QxVariant& setStringArray(const StringArray& value);
  QxVariant& setInt8Array(const Int8Array& value);

  // Readers; each throws QxError_InvalidVariantType when the tag does not
  // fit. Narrow integers read through a wider reader are zero-extended.
  const QxString& getString() const;
  const QxAnsiString& getAnsiString() const;
  bool getBool() const;
  std::int8_t getInt8() const;
  std::int16_t getInt16() const;
  std::int32_t getInt32() const;
  std::int64_t getInt64() const;
  std::uint64_t getUInt64() const;
  double getDouble() const;
  const QxSmartPtr<QxRxObject>& getRxObject() const;
  const StringArray& getStringArray() const;
  const Int8Array& getInt8Array() const;

protected:
  // Changes the tag: when the old and new tags have different factories the
  // storage is torn down by the old one and built by the new one. Classes
  // that add tags of their own override this.
  virtual void setVarType(int newType, std::int32_t& type, void* storage);

  // Changes this variant's tag through setVarType.
  void changeVarType(int newType) { setVarType(newType, type_, storage_); }

  void* storage() { return storage_; }
  const void* storage() const { return storage_; }

private:
  template <class T> T& as() { return *static_cast<T*>(static_cast<void*>(storage_)); }
  template <class T> const T& as() const { return *static_cast<const T*>(static_cast<const void*>(storage_)); }
  std::uint64_t rawBits() const;

  std::int32_t type_ = kVoid;
  alignas(8) unsigned char storage_[8];
};
