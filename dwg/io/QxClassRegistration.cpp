#include "dwg/io/QxClassRegistration.h"

#include "runtime/core/QxError.h"

#include <optional>

void qxAddAllOrNone(int count, void (*add)(int), void (*remove)(int))
{
  int done = 0;
  try {
    for (; done < count; ++done)
      add(done);
  } catch (...) {
    qxRemoveAllLastFirst(done, remove, true);
    throw;
  }
}

void qxRemoveAllLastFirst(int count, void (*remove)(int), bool quiet)
{
  std::optional<QxError> first;
  for (int i = count - 1; i >= 0; --i) {
    try {
      remove(i);
    } catch (const QxError& error) {
      if (!first)
        first = error;
    }
  }
  if (first && !quiet)
    throw *first;
}

void qxRemoveAllInOrder(int count, void (*remove)(int))
{
  std::optional<QxError> first;
  for (int i = 0; i < count; ++i) {
    try {
      remove(i);
    } catch (const QxError& error) {
      if (!first)
        first = error;
    }
  }
  if (first)
    throw *first;
}
