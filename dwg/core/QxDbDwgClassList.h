// The numbered class list of a drawing: the classes of its classes
// section in the order they take their numbers (position 0 is class
// number 500). A name finds one item (case ignored); moving a class to the
// end appends a new item for it and leaves the old one in place, no longer
// found by name.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <map>
#include <vector>

class QxRxClass;

class QxDbDwgClassList {
public:
  struct Item {
    QxString name;
    QxRxObjectPtr rxClass; // a QxRxClass
    std::int32_t number = -1;
  };

  // The class number of the first item.
  static constexpr std::int32_t kFirstNumber = 500;

  std::uint32_t size() const { return static_cast<std::uint32_t>(items_.size()); }
  // eInvalidIndex past the end.
  const Item& at(std::uint32_t position) const;
  // The position the name finds; -1 when none.
  std::int64_t find(const QxString& name) const;
  // The class of class number `number`; null when the list has none there.
  QxRxClass* classOf(std::int64_t number) const;
  // The class number of the first item holding `rxClass`; -1 when none.
  std::int32_t numberOf(const QxRxClass* rxClass) const;
  // Appends an item for `rxClass` under `name` and makes the name find it.
  void append(const QxString& name, QxRxClass* rxClass);
  // Puts an item for `rxClass` at `position`, replacing what was there;
  // positions before it that do not exist yet stay empty (no name, no class).
  void setAt(std::uint32_t position, const QxString& name, QxRxClass* rxClass);
  // Appends a copy of the first item (the name keeps finding what it
  // found); eInvalidIndex for an empty list.
  void appendCopyOfFirst();

private:
  struct NoCaseLess {
    bool operator()(const QxString& a, const QxString& b) const { return a.compareNoCase(b) < 0; }
  };
  std::vector<Item> items_;
  std::map<QxString, std::uint32_t, NoCaseLess> index_;
};
