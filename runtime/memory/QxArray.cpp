#include "runtime/memory/QxArray.h"

#include "runtime/core/QxError.h"

#include <cstdlib>

constinit QxArrayHeader qxEmptyArrayHeader{10000, -200, 0, 0};

namespace qxarray {

std::uint32_t growCapacity(const QxArrayHeader* header, std::uint32_t n, bool exact)
{
  return exact ? n : growCapacity(header->growLength, header->logicalLength, n);
}

std::uint32_t growCapacity(std::int32_t g, std::uint32_t len, std::uint32_t n)
{
  if (g > 0) {
    const auto step = static_cast<std::uint32_t>(g);
    return ((n + step - 1) / step) * step;
  }
  // The product is taken in 32 bits and negated, as the growth rule has it.
  const std::uint32_t percent = (0u - len * static_cast<std::uint32_t>(g)) / 100u;
  const std::uint32_t capacity = len + percent;
  return capacity < n ? n : capacity;
}

namespace {

// Block size for `capacity` elements, or 0 when it does not fit in 32 bits.
std::uint32_t blockSize(std::uint32_t capacity, std::uint32_t elementSize)
{
  const std::uint64_t size = std::uint64_t{capacity} * elementSize + sizeof(QxArrayHeader);
  return size > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(size);
}

} // namespace

QxArrayHeader* allocate(std::uint32_t capacity, std::uint32_t elementSize, std::int32_t growLength)
{
  const std::uint32_t size = blockSize(capacity, elementSize);
  void* block = size ? std::malloc(size) : nullptr;
  if (!block)
    throw QxError(eOutOfMemory);
  auto* header = ::new (block) QxArrayHeader;
  header->referenceCount.exchange(1);
  header->growLength = growLength;
  header->allocatedLength = capacity;
  header->logicalLength = 0;
  return header;
}

QxArrayHeader* reallocateInPlace(QxArrayHeader* header, std::uint32_t capacity, std::uint32_t elementSize)
{
  const std::uint32_t size = blockSize(capacity, elementSize);
  void* block = size ? std::realloc(header, size) : nullptr;
  if (!block)
    throw QxError(eOutOfMemory);
  return static_cast<QxArrayHeader*>(block);
}

bool dropReference(QxArrayHeader* header)
{
  return header->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && header != &qxEmptyArrayHeader;
}

void freeBlock(QxArrayHeader* header)
{
  if (header != &qxEmptyArrayHeader) {
    header->~QxArrayHeader();
    std::free(header);
  }
}

namespace {

// Bytes for `capacity` elements, or 0 when that does not fit in 32 bits.
std::uint32_t elementBytes(std::uint32_t capacity, std::uint32_t elementSize)
{
  const std::uint64_t size = std::uint64_t{capacity} * elementSize;
  return size > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(size);
}

} // namespace

void* allocateElements(std::uint32_t capacity, std::uint32_t elementSize)
{
  const std::uint32_t size = elementBytes(capacity, elementSize);
  if (capacity && !size)
    throw QxError(eOutOfMemory);
  void* block = std::malloc(size ? size : 1);
  if (!block)
    throw QxError(eOutOfMemory);
  return block;
}

void* resizeElements(void* block, std::uint32_t capacity, std::uint32_t elementSize)
{
  const std::uint32_t size = elementBytes(capacity, elementSize);
  if (capacity && !size)
    throw QxError(eOutOfMemory);
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved)
    throw QxError(eOutOfMemory);
  return moved;
}

void freeElements(void* block) noexcept
{
  std::free(block);
}

void throwInvalidIndex()
{
  throw QxError_InvalidIndex();
}

void throwCode(int code)
{
  throw QxError(static_cast<QxResult>(code));
}

} // namespace qxarray
