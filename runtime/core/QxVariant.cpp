#include "runtime/core/QxVariant.h"

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <new>

QxError_InvalidVariantType::QxError_InvalidVariantType() : QxError(eInvalidResBuf) {}

namespace {

using RxObjectArray = QxArray<QxRxObjectPtr, QxObjectsAllocator<QxRxObjectPtr>>;
using BoolArray = QxArray<bool, QxObjectsAllocator<bool>>;
using Int16Array = QxArray<std::int16_t, QxObjectsAllocator<std::int16_t>>;
using Int32Array = QxArray<std::int32_t, QxObjectsAllocator<std::int32_t>>;
using Int64Array = QxArray<std::int64_t, QxObjectsAllocator<std::int64_t>>;
using DoubleArray = QxArray<double, QxObjectsAllocator<double>>;
using AnsiStringArray = QxArray<QxAnsiString, QxObjectsAllocator<QxAnsiString>>;

// The factories are constant objects, ready before any start-up code runs.

// The empty variant's factory: nothing to build or tear down.
class VoidFactory final : public QxVariant::TypeFactory {
public:
  void construct(void*) const override {}
  void destroy(void*) const override {}
};

// Plain values: the whole slot is zeroed, so narrower values read through
// wider readers come out zero-extended.
class MemFactory final : public QxVariant::TypeFactory {
public:
  void construct(void* storage) const override { std::memset(storage, 0, 8); }
  void destroy(void*) const override {}
};

// Values with a constructor and destructor of their own (strings, smart
// pointers, arrays), each a single pointer.
template <class T>
class ObjFactory final : public QxVariant::TypeFactory {
  static_assert(sizeof(T) <= 8 && alignof(T) <= 8);

public:
  void construct(void* storage) const override { new (storage) T(); }
  void destroy(void* storage) const override { static_cast<T*>(storage)->~T(); }
};

constinit const VoidFactory voidFactory;
constinit const MemFactory boolFactory, int8Factory, int16Factory, int32Factory, int64Factory, doubleFactory;
constinit const ObjFactory<QxString> stringFactory;
constinit const ObjFactory<QxAnsiString> ansiStringFactory;
constinit const ObjFactory<QxRxObjectPtr> rxObjectFactory;
constinit const ObjFactory<QxVariant::StringArray> stringArrayFactory;
constinit const ObjFactory<BoolArray> boolArrayFactory;
constinit const ObjFactory<QxVariant::Int8Array> int8ArrayFactory;
constinit const ObjFactory<Int16Array> int16ArrayFactory;
constinit const ObjFactory<Int32Array> int32ArrayFactory;
constinit const ObjFactory<Int64Array> int64ArrayFactory;
constinit const ObjFactory<DoubleArray> doubleArrayFactory;
constinit const ObjFactory<AnsiStringArray> ansiStringArrayFactory;
constinit const ObjFactory<RxObjectArray> rxObjectArrayFactory;

// Width in bytes of the plain values of tags 2 to 7.
int plainWidth(int type)
{
  switch (type) {
  case QxVariant::kBool:
  case QxVariant::kInt8:
    return 1;
  case QxVariant::kInt16:
    return 2;
  case QxVariant::kInt32:
    return 4;
  default:
    return 8;
  }
}

// Shares the source's array buffer; `base` is the element tag.
void shareArray(int base, void* to, const void* from)
{
  auto share = [&](auto* tag) {
    using A = std::remove_pointer_t<decltype(tag)>;
    *static_cast<A*>(to) = *static_cast<const A*>(from);
  };
  switch (base) {
  case QxVariant::kString: share(static_cast<QxVariant::StringArray*>(nullptr)); break;
  case QxVariant::kBool: share(static_cast<BoolArray*>(nullptr)); break;
  case QxVariant::kInt8: share(static_cast<QxVariant::Int8Array*>(nullptr)); break;
  case QxVariant::kInt16: share(static_cast<Int16Array*>(nullptr)); break;
  case QxVariant::kInt32: share(static_cast<Int32Array*>(nullptr)); break;
  case QxVariant::kInt64: share(static_cast<Int64Array*>(nullptr)); break;
  case QxVariant::kDouble: share(static_cast<DoubleArray*>(nullptr)); break;
  case QxVariant::kAnsiString: share(static_cast<AnsiStringArray*>(nullptr)); break;
  case QxVariant::kRxObject: share(static_cast<RxObjectArray*>(nullptr)); break;
  }
}

bool isByRefTag(int type)
{
  int base = type & 0x3F;
  int marks = type & ~0x3F;
  return (marks == QxVariant::kByRef || marks == (QxVariant::kByRef | QxVariant::kArray)) && base >= 1 && base <= 9;
}

} // namespace

const QxVariant::TypeFactory* QxVariant::typeFactory(int type)
{
  switch (type) {
  case kVoid: return &voidFactory;
  case kString: return &stringFactory;
  case kBool: return &boolFactory;
  case kInt8: return &int8Factory;
  case kInt16: return &int16Factory;
  case kInt32: return &int32Factory;
  case kInt64: return &int64Factory;
  case kDouble: return &doubleFactory;
  case kAnsiString: return &ansiStringFactory;
  case kRxObject: return &rxObjectFactory;
  case kArray | kString: return &stringArrayFactory;
  case kArray | kBool: return &boolArrayFactory;
  case kArray | kInt8: return &int8ArrayFactory;
  case kArray | kInt16: return &int16ArrayFactory;
  case kArray | kInt32: return &int32ArrayFactory;
  case kArray | kInt64: return &int64ArrayFactory;
  case kArray | kDouble: return &doubleArrayFactory;
  case kArray | kAnsiString: return &ansiStringArrayFactory;
  case kArray | kRxObject: return &rxObjectArrayFactory;
  default:
    // A by-reference value is a plain pointer.
    return isByRefTag(type) ? &int64Factory : nullptr;
  }
}

QxVariant::QxVariant() { std::memset(storage_, 0, sizeof storage_); }

QxVariant::QxVariant(const QxVariant& source) : QxVariant() { *this = source; }

QxVariant::QxVariant(const QxAnsiString& value) : QxVariant()
{
  changeVarType(kAnsiString);
  as<QxAnsiString>() = value;
}

QxVariant::QxVariant(const QxString& value) : QxVariant() { setString(value); }
QxVariant::QxVariant(std::int16_t value) : QxVariant() { setInt16(value); }
QxVariant::QxVariant(std::int32_t value) : QxVariant() { setInt32(value); }
QxVariant::QxVariant(double value) : QxVariant() { setDouble(value); }
QxVariant::QxVariant(std::int64_t value) : QxVariant() { setInt64(value); }
QxVariant::QxVariant(bool value) : QxVariant() { setBool(value); }

QxVariant::~QxVariant()
{
  const TypeFactory* factory = typeFactory(type_);
  if (factory && factory != &voidFactory)
    factory->destroy(storage_);
  type_ = kVoid;
}

void QxVariant::setVarType(int newType, std::int32_t& type, void* storage)
{
  const TypeFactory* from = typeFactory(type);
  const TypeFactory* to = typeFactory(newType);
  if (from != to) {
    if (from)
      from->destroy(storage);
    if (to)
      to->construct(storage);
  }
  type = newType;
}

QxVariant& QxVariant::operator=(const QxVariant& source)
{
  if (&source == this)
    return *this;
  const int type = source.type_;
  if (type == kVoid) {
    changeVarType(kVoid);
  } else if (type == kString) {
    changeVarType(type);
    as<QxString>() = source.as<QxString>();
  } else if (type == kAnsiString) {
    changeVarType(type);
    as<QxAnsiString>() = source.as<QxAnsiString>();
  } else if (type >= kBool && type <= kDouble) {
    changeVarType(type);
    std::memcpy(storage_, source.storage_, plainWidth(type));
  } else if (type == kRxObject) {
    changeVarType(type);
    as<QxRxObjectPtr>().assign(source.as<QxRxObjectPtr>());
  } else if ((type & ~0x3F) == kArray && (type & 0x3F) >= 1 && (type & 0x3F) <= 9) {
    changeVarType(type);
    shareArray(type & 0x3F, storage_, source.storage_);
  } else if (isByRefTag(type)) {
    changeVarType(type);
    std::memcpy(storage_, source.storage_, sizeof(void*));
  } else {
    throw QxError_InvalidVariantType();
  }
  return *this;
}

QxVariant& QxVariant::setBool(bool value)
{
  changeVarType(kBool);
  as<bool>() = value;
  return *this;
}

QxVariant& QxVariant::setInt8(std::int8_t value)
{
  changeVarType(kInt8);
  as<std::int8_t>() = value;
  return *this;
}

QxVariant& QxVariant::setInt16(std::int16_t value)
{
  changeVarType(kInt16);
  as<std::int16_t>() = value;
  return *this;
}

QxVariant& QxVariant::setInt32(std::int32_t value)
{
  changeVarType(kInt32);
  as<std::int32_t>() = value;
  return *this;
}

QxVariant& QxVariant::setInt64(std::int64_t value)
{
  changeVarType(kInt64);
  as<std::int64_t>() = value;
  return *this;
}

QxVariant& QxVariant::setDouble(double value)
{
  changeVarType(kDouble);
  as<double>() = value;
  return *this;
}

QxVariant& QxVariant::setString(const QxString& value)
{
  changeVarType(kString);
  as<QxString>() = value;
  return *this;
}

QxVariant& QxVariant::setRxObject(const QxRxObject* object)
{
  changeVarType(kRxObject);
  as<QxRxObjectPtr>().assign(object);
  return *this;
}

QxVariant& QxVariant::setStringArray(const StringArray& value)
{
  changeVarType(kArray | kString);
  as<StringArray>() = value;
  return *this;
}

QxVariant& QxVariant::setInt8Array(const Int8Array& value)
{
  changeVarType(kArray | kInt8);
  as<Int8Array>() = value;
  return *this;
}

std::uint64_t QxVariant::rawBits() const
{
  std::uint64_t bits;
  std::memcpy(&bits, storage_, sizeof bits);
  return bits;
}

const QxString& QxVariant::getString() const
{
  if (type_ != kString)
    throw QxError_InvalidVariantType();
  return as<QxString>();
}

const QxAnsiString& QxVariant::getAnsiString() const
{
  if (type_ != kAnsiString)
    throw QxError_InvalidVariantType();
  return as<QxAnsiString>();
}

bool QxVariant::getBool() const
{
  if (type_ != kBool)
    throw QxError_InvalidVariantType();
  return as<bool>();
}

std::int8_t QxVariant::getInt8() const
{
  if (type_ != kBool && type_ != kInt8)
    throw QxError_InvalidVariantType();
  return static_cast<std::int8_t>(rawBits() & 0xFF);
}

std::int16_t QxVariant::getInt16() const
{
  if (type_ < kBool || type_ > kInt16)
    throw QxError_InvalidVariantType();
  return static_cast<std::int16_t>(rawBits() & 0xFFFF);
}

std::int32_t QxVariant::getInt32() const
{
  if (type_ < kBool || type_ > kInt32)
    throw QxError_InvalidVariantType();
  return static_cast<std::int32_t>(rawBits() & 0xFFFFFFFFu);
}

std::int64_t QxVariant::getInt64() const
{
  return static_cast<std::int64_t>(getUInt64());
}

std::uint64_t QxVariant::getUInt64() const
{
  if (type_ < kBool || type_ > kInt64)
    throw QxError_InvalidVariantType();
  return rawBits();
}

double QxVariant::getDouble() const
{
  if (type_ != kDouble)
    throw QxError_InvalidVariantType();
  return as<double>();
}

const QxRxObjectPtr& QxVariant::getRxObject() const
{
  if (type_ != kRxObject)
    throw QxError_InvalidVariantType();
  return as<QxRxObjectPtr>();
}

const QxVariant::StringArray& QxVariant::getStringArray() const
{
  if (type_ != (kArray | kString))
    throw QxError_InvalidVariantType();
  return as<StringArray>();
}

const QxVariant::Int8Array& QxVariant::getInt8Array() const
{
  if (type_ != (kArray | kInt8))
    throw QxError_InvalidVariantType();
  return as<Int8Array>();
}
