#include "dwg/io/QxDxfEventNotice.h"

#include "dwg/core/QxRxEventImpl.h"

namespace {

enum Which { kBegin, kAbort, kEnd };

using Call = void (QxRxEventReactor::*)(QxDbDatabase*);

// Per direction: begin, abort, end.
constexpr Call kCalls[2][3] = {
    {&QxRxEventReactor::beginDxfIn, &QxRxEventReactor::abortDxfIn, &QxRxEventReactor::dxfInComplete},
    {&QxRxEventReactor::beginDxfOut, &QxRxEventReactor::abortDxfOut, &QxRxEventReactor::dxfOutComplete},
};

struct Context {
  Call call;
  QxDbDatabase* database;
};

} // namespace

QxDxfEventNotice::QxDxfEventNotice(QxDbDatabase* database, Direction direction)
    : database_(database), direction_(direction), event_(qxRxEventImpl())
{
  if (!event_)
    return;
  try {
    fire(kBegin);
  } catch (...) {
    fire(kAbort);
    throw;
  }
}

QxDxfEventNotice::~QxDxfEventNotice()
{
  if (!event_)
    return;
  try {
    fire(completed_ ? kEnd : kAbort);
  } catch (...) {
  }
}

void QxDxfEventNotice::fire(int which)
{
  Context context{kCalls[direction_][which], database_};
  event_->fireToAll(
      [](QxRxEventReactor* reactor, void* data) {
        auto* c = static_cast<Context*>(data);
        (reactor->*(c->call))(c->database);
      },
      &context);
}
