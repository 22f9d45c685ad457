#include "runtime/props/QxRxValue.h"

#include "runtime/core/QxAssert.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/props/QxRxBoxedValue.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include "platform/QxPlatformThread.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

QX_DEFINE_RX_CORE_MEMBERS(QxRxValueType, QxRxClass)

namespace {

// ---- heap blocks of large values: an 8-byte length, then the value bytes

constexpr std::size_t kBlockHeader = 8;

void* allocateBlock(std::uint64_t size)
{
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (!block)
    throw std::bad_alloc();
  std::memcpy(block, &size, kBlockHeader);
  return block + kBlockHeader;
}

std::uint64_t blockLength(const void* bytes)
{
  std::uint64_t size = 0;
  std::memcpy(&size, static_cast<const unsigned char*>(bytes) - kBlockHeader, kBlockHeader);
  return size;
}

// Keeps the block when it was made for `size`; the block is unchanged when
// the resize fails. `kept` tells which happened.
void* reallocateBlock(void* bytes, std::uint64_t size, bool& kept)
{
  kept = blockLength(bytes) == size;
  if (kept)
    return bytes;
  auto* block = static_cast<unsigned char*>(
      std::realloc(static_cast<unsigned char*>(bytes) - kBlockHeader, size + kBlockHeader));
  if (!block)
    throw std::bad_alloc();
  std::memcpy(block, &size, kBlockHeader);
  return block + kBlockHeader;
}

void freeBlock(void* bytes) noexcept
{
  if (bytes)
    std::free(static_cast<unsigned char*>(bytes) - kBlockHeader);
}

bool isHeapSize(const QxRxValueType* type)
{
  return type->size() > QxRxValue::kInlineSize;
}

// ---- the void type and the empty value

std::atomic<QxRxValueType*> g_builtinTypes[kQxBuiltinValueTypeCount] = {};
std::atomic<QxRxValue*> g_emptyValue{nullptr};

const char16_t* const kBuiltinNames[] = {
#define QX_BUILTIN_VALUE_TYPE(id, name) name,
#include "runtime/props/QxRxBuiltinValueTypes.def"
#undef QX_BUILTIN_VALUE_TYPE
};

// Each lazily made object has a lock of its own, itself made once.
qxplatform::RecursiveMutex& voidTypeLock()
{
  static qxplatform::RecursiveMutex lock;
  return lock;
}

qxplatform::RecursiveMutex& emptyValueLock()
{
  static qxplatform::RecursiveMutex lock;
  return lock;
}

} // namespace

// ---- QxRxValue

QxRxValue::QxRxValue() : type_(nullptr), storage_{}
{
  type_ = voidType();
}

QxRxValue::QxRxValue(const QxRxValueType* type, const void* bytes) : QxRxValue()
{
  if (!type)
    return;
  const IQxRxNonTrivial* ops = type->nonTrivialOps();
  if (!bytes && ops)
    throw QxError(eInvalidInput);
  void* destination = storage_;
  if (isHeapSize(type)) {
    destination = allocateBlock(type->size());
    std::memcpy(storage_, &destination, sizeof destination);
  }
  try {
    if (ops)
      ops->construct(destination, bytes);
    else if (!bytes)
      std::memset(destination, 0, type->size());
    else
      std::memcpy(destination, bytes, type->size());
  } catch (...) {
    if (destination != storage_)
      freeBlock(destination);
    std::memset(storage_, 0, sizeof storage_);
    throw;
  }
  type_ = type;
}

QxRxValue::QxRxValue(const QxRxValue& source) : QxRxValue()
{
  copyConstruct(source, false);
}

QxRxValue::~QxRxValue()
{
  destroyValue();
}

bool QxRxValue::onHeap() const noexcept
{
  return isHeapSize(type_);
}

const void* QxRxValue::bytes() const noexcept
{
  if (!onHeap())
    return storage_;
  void* block = nullptr;
  std::memcpy(&block, storage_, sizeof block);
  return block;
}

void* QxRxValue::bytes() noexcept
{
  return const_cast<void*>(static_cast<const QxRxValue*>(this)->bytes());
}

bool QxRxValue::isEmpty() const noexcept
{
  return type_ == voidType();
}

// Ends the held value's life and frees its block; the fields are left for
// the caller to set.
void QxRxValue::destroyValue() noexcept
{
  if (const IQxRxNonTrivial* ops = type_->nonTrivialOps())
    ops->destroy(bytes());
  if (onHeap())
    freeBlock(bytes());
}

void QxRxValue::becomeEmpty() noexcept
{
  type_ = voidType();
  std::memset(storage_, 0, sizeof storage_);
}

// Copies `source` into this value, whose old value is already destroyed.
// With `reuseBlock` this value still owns a heap block that is re-used.
// On failure this value is left empty.
void QxRxValue::copyConstruct(const QxRxValue& source, bool reuseBlock)
{
  const QxRxValueType* type = source.type_;
  const IQxRxNonTrivial* ops = type->nonTrivialOps();
  if (!isHeapSize(type)) {
    if (ops) {
      try {
        ops->construct(storage_, source.storage_);
      } catch (...) {
        becomeEmpty();
        throw;
      }
    } else {
      std::memcpy(storage_, source.storage_, sizeof storage_);
    }
    type_ = type;
    return;
  }
  void* block = nullptr;
  if (reuseBlock) {
    std::memcpy(&block, storage_, sizeof block);
    bool kept = false;
    try {
      block = reallocateBlock(block, type->size(), kept);
    } catch (...) {
      freeBlock(block);
      becomeEmpty();
      throw;
    }
  } else {
    block = allocateBlock(type->size());
  }
  try {
    if (ops)
      ops->construct(block, source.bytes());
    else
      std::memcpy(block, source.bytes(), type->size());
  } catch (...) {
    freeBlock(block);
    becomeEmpty();
    throw;
  }
  std::memcpy(storage_, &block, sizeof block);
  type_ = type;
}

QxRxValue& QxRxValue::operator=(const QxRxValue& source)
{
  if (this == &source)
    return *this;
  const QxRxValueType* type = source.type_;
  const IQxRxNonTrivial* ops = type->nonTrivialOps();
  if (type_ != type) {
    if (const IQxRxNonTrivial* oldOps = type_->nonTrivialOps())
      oldOps->destroy(bytes());
    // A heap block is kept for a heap-sized source and freed otherwise.
    const bool reuseBlock = onHeap() && isHeapSize(type);
    if (!reuseBlock) {
      if (onHeap())
        freeBlock(bytes());
      std::memset(storage_, 0, sizeof storage_);
    }
    type_ = voidType(); // the old value is gone; stays empty on failure
    copyConstruct(source, reuseBlock);
    return *this;
  }
  if (!onHeap()) {
    if (ops)
      ops->assign(storage_, source.storage_);
    else
      std::memcpy(storage_, source.storage_, sizeof storage_);
    return *this;
  }
  void* block = bytes();
  bool kept = true;
  block = reallocateBlock(block, type->size(), kept); // same type: always kept
  std::memcpy(storage_, &block, sizeof block);
  if (ops) {
    if (kept)
      ops->assign(block, source.bytes());
    else
      ops->construct(block, source.bytes());
  } else {
    std::memcpy(block, source.bytes(), type->size());
  }
  return *this;
}

QxString QxRxValue::toText(int format) const
{
  return type_->toText(bytes(), format);
}

bool QxRxValue::isEqualTo(const QxRxValue& other) const
{
  if (type_ != other.type_)
    return false;
  const void* a = bytes();
  const void* b = other.bytes();
  if (!a || !b)
    return false;
  return type_->equalBody(a, b);
}

// ---- QxRxValueType

QxRxValueType::QxRxValueType(const char16_t* name, std::uint32_t size, QxMemberConstructor memberConstructor,
                             void* userData)
    : QxRxClass(&record_), size_(size)
{
  record_.name = QxString(name);
  record_.parent = QxRxValueType::desc();
  record_.dwgVersion = 32766;
  record_.memberConstructor = memberConstructor;
  record_.userData = userData;
  if (name && *name) {
    if (QxRxDictionary* dictionary = qxClassDictionaryPointer())
      dictionary->putAt(record_.name, this);
  }
}

// A type destroyed while the class dictionary still lists it takes its
// entry along, so the dictionary never keeps a pointer to a freed type.
QxRxValueType::~QxRxValueType()
{
  QxRxDictionary* dictionary = qxClassDictionaryPointer();
  if (!dictionary || record_.name.isEmpty())
    return;
  try {
    if (dictionary->getAt(record_.name).get() == this)
      dictionary->remove(record_.name);
  } catch (...) {
    qxAssert("removing a value type from the class dictionary failed", __FILE__, __LINE__);
  }
}

QxRxObjectPtr QxRxValueType::create() const
{
  return QxRxObjectPtr(boxValue(defaultValue()));
}

bool QxRxValueType::traitQueryA() const
{
  return false;
}

bool QxRxValueType::traitQueryB() const
{
  return false;
}

const IQxRxNonTrivial* QxRxValueType::nonTrivialOps() const
{
  return nullptr;
}

void* QxRxValueType::interfaceSlotA() const
{
  return nullptr;
}

const IQxRxReferenceType* QxRxValueType::referenceType() const
{
  return nullptr;
}

const IQxRxObjectValueType* QxRxValueType::objectValueType() const
{
  return nullptr;
}

QxRxValue QxRxValueType::defaultValue() const
{
  return emptyValue();
}

bool QxRxValueType::convertA(const void* bytes, QxRxValue& result) const
{
  return convertABody(bytes, result);
}

bool QxRxValueType::convertB(const void* bytes, QxRxValue& result) const
{
  return convertBBody(bytes, result);
}

QxAnsiString QxRxValueType::toAnsiText(const void* bytes, int format) const
{
  return toAnsiTextBody(bytes, format);
}

QxString QxRxValueType::toText(const void* bytes, int format) const
{
  return toTextBody(bytes, format);
}

bool QxRxValueType::convertABody(const void*, QxRxValue&) const
{
  return false;
}

bool QxRxValueType::convertBBody(const void*, QxRxValue&) const
{
  return false;
}

QxAnsiString QxRxValueType::toAnsiTextBody(const void*, int) const
{
  return QxAnsiString();
}

// ---- the void type

QxRxValueTypeVoid::QxRxValueTypeVoid() : QxRxValueType(u"void", 0) {}

QxString QxRxValueTypeVoid::toTextBody(const void*, int) const
{
  return QxString();
}

bool QxRxValueTypeVoid::equalBody(const void* a, const void* b) const
{
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}

const QxRxValueType* voidType()
{
  std::atomic<QxRxValueType*>& slot = g_builtinTypes[kQxValueType_void];
  if (QxRxValueType* type = slot.load(std::memory_order_acquire))
    return type;
  std::lock_guard<qxplatform::RecursiveMutex> guard(voidTypeLock());
  QxRxValueType* type = slot.load(std::memory_order_acquire);
  if (!type) {
    type = new QxRxValueTypeVoid;
    slot.store(type, std::memory_order_release);
  }
  return type;
}

const QxRxValue& emptyValue()
{
  if (QxRxValue* value = g_emptyValue.load(std::memory_order_acquire))
    return *value;
  std::lock_guard<qxplatform::RecursiveMutex> guard(emptyValueLock());
  QxRxValue* value = g_emptyValue.load(std::memory_order_acquire);
  if (!value) {
    value = new QxRxValue;
    g_emptyValue.store(value, std::memory_order_release);
  }
  return *value;
}

void qxDropEmptyValue()
{
  delete g_emptyValue.exchange(nullptr, std::memory_order_acq_rel);
}

// ---- the built-in types

const char16_t* qxBuiltinValueTypeName(QxRxBuiltinValueType id)
{
  return id >= 0 && id < kQxBuiltinValueTypeCount ? kBuiltinNames[id] : nullptr;
}

QxRxValueType* qxBuiltinValueType(QxRxBuiltinValueType id)
{
  return id >= 0 && id < kQxBuiltinValueTypeCount ? g_builtinTypes[id].load(std::memory_order_acquire) : nullptr;
}

bool qxSetBuiltinValueType(QxRxBuiltinValueType id, QxRxValueType* type)
{
  if (id <= kQxValueType_void || id >= kQxBuiltinValueTypeCount || !type)
    return false;
  QxRxValueType* expected = nullptr;
  return g_builtinTypes[id].compare_exchange_strong(expected, type, std::memory_order_acq_rel);
}

void qxRemoveBuiltinValueTypes()
{
  for (int i = 0; i < kQxBuiltinValueTypeCount; ++i) {
    QxRxValueType* type = g_builtinTypes[i].load(std::memory_order_acquire);
    if (!type)
      continue;
    if (QxRxDictionary* dictionary = qxClassDictionaryPointer())
      dictionary->remove(QxString(kBuiltinNames[i])); // its reference is released here
    delete type;
    g_builtinTypes[i].store(nullptr, std::memory_order_release);
  }
}
