// Helpers of the stream and services tests: a temporary folder removed
// with its contents afterwards, and kit-error checks.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

class QxTempFolder {
public:
  QxTempFolder()
  {
    std::string pattern = std::string(::testing::TempDir()) + "qxioXXXXXX";
    if (::mkdtemp(pattern.data()))
      path_ = pattern + "/";
  }
  ~QxTempFolder()
  {
    if (!path_.empty())
      std::system(("rm -rf '" + path_ + "'").c_str());
  }
  QxTempFolder(const QxTempFolder&) = delete;
  QxTempFolder& operator=(const QxTempFolder&) = delete;

  // The folder, ending in "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

  void write(const std::string& name, const std::string& bytes) const
  {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const
  {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  std::string path_;
};

// Runs the statement and answers the result code of the kit error it
// throws, or -1 when it throws none.
template <class F> int qxThrownCode(F&& f)
{
  try {
    f();
  } catch (const QxError& e) {
    return e.code();
  }
  return -1;
}

// Registers classes for the length of a test, parents first, unless they
// are registered already; removes what it registered, children first.
class QxScopedClasses {
public:
  struct Entry {
    QxRxClass* (*desc)();
    void (*init)();
    void (*uninit)();
  };
  explicit QxScopedClasses(std::initializer_list<Entry> classes)
  {
    for (const Entry& e : classes) {
      if (!e.desc()) {
        e.init();
        done_.push_back(e);
      }
    }
  }
  ~QxScopedClasses()
  {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it)
      it->uninit();
  }
  QxScopedClasses(const QxScopedClasses&) = delete;
  QxScopedClasses& operator=(const QxScopedClasses&) = delete;

private:
  std::vector<Entry> done_;
};

#define QX_SCOPED_CLASS(C) QxScopedClasses::Entry{&C::desc, &C::rxInit, &C::rxUninit}
