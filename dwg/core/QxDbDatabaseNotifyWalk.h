// The walk shared by the notifiers of database reactors and of
// annotation-scale reactors over a list of plain reactor pointers. Internal
// to the DWG core.
#pragma once

#include "runtime/memory/QxArray.h"

#include <cstdint>

namespace qxdbnotify {

template <class Reactor>
bool isAttached(const QxArray<Reactor*>& live, const Reactor* reactor)
{
  for (const Reactor* entry : live) {
    if (entry == reactor)
      return true;
  }
  return false;
}

// Calls `call(reactor)` for each entry of a snapshot of `live` that is
// still in `live` at its turn. The snapshot shares the list's buffer, and
// the list changes only by copy on write, so it keeps the entries of the
// start. With `copying` the snapshot takes a private copy at its first
// writable access, before the first call (QxError 9 when that fails);
// otherwise it is only read and never allocates.
template <class Reactor, class Call>
void walkAttached(const QxArray<Reactor*>& live, bool copying, Call&& call)
{
  QxArray<Reactor*> snapshot = live;
  const std::uint32_t count = snapshot.length();
  for (std::uint32_t i = 0; i < count; ++i) {
    Reactor* reactor = copying ? snapshot.at(i) : snapshot.getAt(i);
    if (isAttached(live, reactor))
      call(reactor);
  }
}

} // namespace qxdbnotify
