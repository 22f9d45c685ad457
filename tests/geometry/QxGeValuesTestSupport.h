// Test helper for the value types: while alive, failures reported through
// the geometry error function are recorded and the operation goes on.
#pragma once

#include "geometry/QxGeContext.h"

#include <vector>

class QxGeErrorRecorder {
public:
  QxGeErrorRecorder() : saved_(qxGeErrorFunc)
  {
    codes().clear();
    qxGeErrorFunc = [](QxResult code) { codes().push_back(code); };
  }
  ~QxGeErrorRecorder() { qxGeErrorFunc = saved_; }
  QxGeErrorRecorder(const QxGeErrorRecorder&) = delete;
  QxGeErrorRecorder& operator=(const QxGeErrorRecorder&) = delete;

  static std::vector<QxResult>& codes()
  {
    static std::vector<QxResult> list;
    return list;
  }

private:
  QxGeErrorFunc saved_;
};
