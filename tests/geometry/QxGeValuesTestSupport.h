// Error helpers of the geometry tests: while a recorder is alive, failures
// reported through the geometry error function are recorded and the
// operation goes on; thrownCode answers the code of a thrown QxError.
#pragma once

#include "geometry/QxGeContext.h"
#include "runtime/core/QxError.h"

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

// Runs `action` and answers the code of the QxError it throws (0 if none).
template <class Action>
int thrownCode(Action&& action)
{
  try {
    action();
  } catch (const QxError& e) {
    return e.code();
  }
  return 0;
}
