#include "platform/QxPlatformTime.h"

#include <chrono>

namespace qxplatform {

std::uint32_t tickCountMs()
{
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

std::int64_t performanceCounter()
{
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t performanceFrequency()
{
  return 1000000000;
}

WallClock wallClockNow()
{
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  WallClock w;
  w.seconds = ms / 1000;
  w.milliseconds = static_cast<int>(ms % 1000);
  if (w.milliseconds < 0) {
    w.milliseconds += 1000;
    --w.seconds;
  }
  return w;
}

bool toLocalCalendar(std::int64_t utcSeconds, std::tm& out)
{
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  return localtime_r(&t, &out) != nullptr;
}

bool toUniversalCalendar(std::int64_t utcSeconds, std::tm& out)
{
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  return gmtime_r(&t, &out) != nullptr;
}

bool fromLocalCalendar(const std::tm& local, std::int64_t& utcSeconds)
{
  std::tm copy = local;
  copy.tm_isdst = -1;
  std::time_t t = std::mktime(&copy);
  if (t == static_cast<std::time_t>(-1) && !(local.tm_year == 69 && local.tm_mon == 11 && local.tm_mday == 31))
    return false;
  utcSeconds = static_cast<std::int64_t>(t);
  return true;
}

} // namespace qxplatform
