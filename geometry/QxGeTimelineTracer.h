// The timeline tracer of the region code: each thread that records events
// gets an event buffer of its own on first use; when the thread ends its
// buffer moves from the live list to the finished list.
#pragma once

#include "platform/QxPlatformThread.h"

#include <cstdint>
#include <vector>

struct TimelineEventBuffer {
  std::uint32_t threadId = 0;
};

class TimelineTracer {
public:
  TimelineTracer() = default;
  ~TimelineTracer();
  TimelineTracer(const TimelineTracer&) = delete;
  TimelineTracer& operator=(const TimelineTracer&) = delete;

  // The process's tracer.
  static TimelineTracer& instance();

  void setTracing(bool on);
  bool isTracing() const;

  // Copies of the lists, taken under the lock.
  std::vector<TimelineEventBuffer**> liveSlots() const;
  std::vector<TimelineEventBuffer*> finishedBuffers() const;

private:
  friend TimelineEventBuffer* qxTimelineTracerThreadBuffer();
  friend void qxTimelineTracerReleaseThreadBuffer(TimelineTracer& tracer, TimelineEventBuffer** slot);

  mutable qxplatform::RecursiveMutex lock_;
  bool tracing_ = false;
  std::vector<TimelineEventBuffer**> live_;
  std::vector<TimelineEventBuffer*> finished_;
};

// The calling thread's event buffer of the process's tracer: made on first
// use while tracing is on (null while it is off and none was made), its
// slot entered in the live list. The buffer goes to the finished list when
// the thread ends.
TimelineEventBuffer* qxTimelineTracerThreadBuffer();

// Moves the slot's buffer from the live list to the finished list and
// clears the slot. Throws eOutOfMemory, before changing anything, when the
// finished list cannot grow.
void qxTimelineTracerReleaseThreadBuffer(TimelineTracer& tracer, TimelineEventBuffer** slot);
