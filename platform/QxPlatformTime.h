// Clocks and calendar time, in the forms the kit expects.
#pragma once

#include <cstdint>
#include <ctime>

namespace qxplatform {

// Milliseconds since an unspecified start, wrapping at 2^32 like a tick count.
std::uint32_t tickCountMs();

// A high-resolution counter and its frequency in counts per second.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

// Seconds since 1970-01-01 00:00 UTC with the millisecond part, now.
struct WallClock {
  std::int64_t seconds;
  int milliseconds;
};
WallClock wallClockNow();

// Breaks a UTC time into local (TZ-dependent) or universal calendar fields.
// Answers false where the time cannot be represented.
bool toLocalCalendar(std::int64_t utcSeconds, std::tm& out);
bool toUniversalCalendar(std::int64_t utcSeconds, std::tm& out);

// Inverse of toLocalCalendar: local calendar fields to UTC seconds.
// Answers false where the fields name no time.
bool fromLocalCalendar(const std::tm& local, std::int64_t& utcSeconds);

} // namespace qxplatform
