// One lock per page of a paged section stream, so that loading threads
// read and unpack each page once and wait only for the page they need.
// Sized by the loader before its workers start; not locked itself.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class QxMutex;

class QxCriticalSectionPool {
public:
  QxCriticalSectionPool();
  ~QxCriticalSectionPool();
  QxCriticalSectionPool(const QxCriticalSectionPool&) = delete;
  QxCriticalSectionPool& operator=(const QxCriticalSectionPool&) = delete;

  // Drops the locks of slots past `count`, or makes one for each new slot.
  void resize(std::size_t count);
  std::size_t size() const { return slots_.size(); }
  // The lock of a slot; "Invalid index" at or past the count.
  QxMutex* at(std::size_t index) const;

private:
  std::vector<std::unique_ptr<QxMutex>> slots_;
};
