#include "dwg/io/QxCriticalSectionPool.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxMutex.h"

#include <new>

QxCriticalSectionPool::QxCriticalSectionPool() = default;
QxCriticalSectionPool::~QxCriticalSectionPool() = default;

void QxCriticalSectionPool::resize(std::size_t count)
{
  if (count < slots_.size()) {
    slots_.resize(count);
    return;
  }
  slots_.reserve(count);
  while (slots_.size() < count)
    slots_.emplace_back(new (std::nothrow) QxMutex);
}

QxMutex* QxCriticalSectionPool::at(std::size_t index) const
{
  if (index >= slots_.size())
    throw QxError_InvalidIndex();
  return slots_[index].get();
}
