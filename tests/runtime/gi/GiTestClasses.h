// Helpers of the graphics value class tests.
#pragma once

#include "runtime/core/QxError.h"

#include <initializer_list>
#include <utility>
#include <vector>

// Registers graphics value classes for the length of a test and removes
// them afterwards, newest first. Parents are listed before children.
class ScopedGiClasses {
public:
  using Body = void (*)();
  struct Class {
    Body init;
    Body uninit;
  };

  explicit ScopedGiClasses(std::initializer_list<Class> classes)
  {
    for (const Class& c : classes) {
      c.init();
      registered_.push_back(c);
    }
  }
  ~ScopedGiClasses()
  {
    for (auto it = registered_.rbegin(); it != registered_.rend(); ++it)
      it->uninit();
  }
  ScopedGiClasses(const ScopedGiClasses&) = delete;
  ScopedGiClasses& operator=(const ScopedGiClasses&) = delete;

private:
  std::vector<Class> registered_;
};

#define GI_CLASS(Name) ScopedGiClasses::Class{&Name::rxInit, &Name::rxUninit}

// The result code a call throws as a kit error, or 0 when it throws none.
template <class F>
int thrownCode(F&& f)
{
  try {
    f();
  } catch (const QxError& e) {
    return e.code();
  }
  return 0;
}
