// The name index shared by the string-keyed containers of a drawing
// database (dictionaries, symbol tables): entries stay in the order they
// were added, and a second array lists their positions in case-insensitive
// name order. Only entries listed in that index are found by name.
#pragma once

#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxString;

// Name order of the index: a before b when the case-insensitive comparison
// of the two whole names says "less". Names that differ only in letter
// case are one key.
bool qxNameLessNoCase(const QxString& a, const QxString& b);

class QxBaseDictionaryImpl {
public:
  QxBaseDictionaryImpl();
  virtual ~QxBaseDictionaryImpl();

  // Puts sortedIndex into name order when `sorted` is false, then sets it.
  virtual void sort();

  // Looks `key` up. True when an entry of that name (case ignored) is
  // listed: `position` is then its element of sortedIndex. False
  // otherwise: `position` is where an element for `key` keeps the order
  // (the length when `key` sorts after every name). Sorts first. A listed
  // item position that names no item throws eInvalidIndex.
  bool find(const QxString& key, std::uint32_t& position);

  bool sorted = true;
  QxArray<std::uint32_t> sortedIndex;

protected:
  // The name of item `index`; eInvalidIndex when there is no such item.
  virtual const QxString& itemName(std::uint32_t index) const = 0;
};
