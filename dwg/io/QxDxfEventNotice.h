// Tells the event reactors that DXF input or output of a database begins
// and, when the guard goes, that it ended or was aborted. Nothing is told
// without the event service.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

class QxDbDatabase;
class QxRxEventImpl;

class QxDxfEventNotice {
public:
  enum Direction { kDxfIn, kDxfOut };

  // Tells of the beginning; a reactor that fails it has every reactor
  // told of the abort, and the error passes on.
  QxDxfEventNotice(QxDbDatabase* database, Direction direction);
  // The end after complete(), otherwise the abort. A reactor failing here
  // is ignored: the outcome of the read or write stands.
  ~QxDxfEventNotice();
  QxDxfEventNotice(const QxDxfEventNotice&) = delete;
  QxDxfEventNotice& operator=(const QxDxfEventNotice&) = delete;

  void complete() { completed_ = true; }

private:
  void fire(int which);

  QxDbDatabase* database_;
  Direction direction_;
  QxSmartPtr<QxRxEventImpl> event_;
  bool completed_ = false;
};
