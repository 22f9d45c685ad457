#include "geometry/QxGeTimelineTracer.h"

#include "runtime/core/QxError.h"
#include "runtime/memory/QxStaticGlobals.h"

#include <algorithm>
#include <new>

namespace {

TimelineTracer s_tracer;

// The thread's slot: plain data, so it is still there while the thread's
// exit list runs.
thread_local TimelineEventBuffer* t_slot = nullptr;

// Runs when a thread that was given a buffer ends. A failure here cannot be
// reported to anybody: it ends the program (noexcept).
void handBackThreadBuffer() noexcept
{
  if (t_slot)
    qxTimelineTracerReleaseThreadBuffer(TimelineTracer::instance(), &t_slot);
}

// Grows a list by doubling when it is full; out of memory is the kit's
// error, thrown before the list changes.
template <class T>
void makeRoomForOne(std::vector<T>& list)
{
  if (list.size() < list.capacity())
    return;
  try {
    list.reserve(std::max<std::size_t>(8, 2 * list.capacity()));
  } catch (const std::bad_alloc&) {
    throw QxError(eOutOfMemory);
  }
}

} // namespace

TimelineTracer& TimelineTracer::instance()
{
  return s_tracer;
}

TimelineTracer::~TimelineTracer()
{
  for (TimelineEventBuffer* buffer : finished_)
    delete buffer;
  // Threads still running keep their buffers; their slots die with them.
}

void TimelineTracer::setTracing(bool on)
{
  qxplatform::RecursiveLock guard(lock_);
  tracing_ = on;
}

bool TimelineTracer::isTracing() const
{
  qxplatform::RecursiveLock guard(lock_);
  return tracing_;
}

std::vector<TimelineEventBuffer**> TimelineTracer::liveSlots() const
{
  qxplatform::RecursiveLock guard(lock_);
  return live_;
}

std::vector<TimelineEventBuffer*> TimelineTracer::finishedBuffers() const
{
  qxplatform::RecursiveLock guard(lock_);
  return finished_;
}

TimelineEventBuffer* qxTimelineTracerThreadBuffer()
{
  if (t_slot)
    return t_slot;
  TimelineTracer& tracer = TimelineTracer::instance();
  qxplatform::RecursiveLock guard(tracer.lock_);
  if (!tracer.tracing_)
    return nullptr;
  // Room first, so that a failure leaves nothing half made.
  makeRoomForOne(tracer.live_);
  if (qxRegisterThreadExit(&handBackThreadBuffer) != 0)
    throw QxError(eOutOfMemory);
  t_slot = new TimelineEventBuffer{qxplatform::currentThreadId()};
  tracer.live_.push_back(&t_slot);
  return t_slot;
}

void qxTimelineTracerReleaseThreadBuffer(TimelineTracer& tracer, TimelineEventBuffer** slot)
{
  qxplatform::RecursiveLock guard(tracer.lock_);
  if (!slot || !*slot)
    return;
  makeRoomForOne(tracer.finished_);
  std::erase(tracer.live_, slot);
  tracer.finished_.push_back(*slot);
  *slot = nullptr;
}
