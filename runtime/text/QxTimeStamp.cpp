#include "runtime/text/QxTimeStamp.h"

#include "platform/QxPlatformTime.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <ctime>
#include <cwchar>
#include <string>

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kUnixEpochDay = 2440588;  // 1 January 1970

// Julian day number of a Gregorian calendar date (truncating division).
std::int64_t julianDayOf(std::int64_t month, std::int64_t day, std::int64_t year)
{
  const std::int64_t a = (month - 14) / 12;
  return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
         3 * ((year + 4900 + a) / 100) / 4;
}

void requireInRange(bool ok)
{
  if (!ok)
    throw QxError(eOutOfRange);
}

// Parts of the time of day compare as unsigned 16-bit values.
bool atMost(short value, unsigned limit)
{
  return static_cast<unsigned short>(value) <= limit;
}

} // namespace

QxTimeStamp::QxTimeStamp(InitialValue init)
{
  if (init == kInitLocalTime)
    getLocalTime();
  else if (init == kInitUniversalTime)
    getUniversalTime();
}

void QxTimeStamp::getDate(short& month, short& day, short& year) const
{
  if (julianDay_ == 0) {
    month = 1;
    day = 1;
    year = 1990;
    return;
  }
  std::int64_t l = std::int64_t{julianDay_} + 68569;
  const std::int64_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l / 2447;
  const std::int64_t d = l - 2447 * j / 80;
  l = j / 11;
  const std::int64_t m = j + 2 - 12 * l;
  const std::int64_t y = 100 * (n - 49) + i + l;
  if (y < 1801 || y > 32767) {
    month = 1;
    day = 1;
    year = 1601;
    return;
  }
  month = static_cast<short>(m);
  day = static_cast<short>(d);
  year = static_cast<short>(y);
}

short QxTimeStamp::month() const
{
  short m, d, y;
  getDate(m, d, y);
  return m;
}

short QxTimeStamp::day() const
{
  short m, d, y;
  getDate(m, d, y);
  return d;
}

short QxTimeStamp::year() const
{
  short m, d, y;
  getDate(m, d, y);
  return y;
}

void QxTimeStamp::setDate(short month, short day, short year)
{
  requireInRange(month >= 1 && month <= 12 && day >= 1 && day <= 31 && year > 0);
  julianDay_ = static_cast<std::uint32_t>(julianDayOf(month, day, year));
}

void QxTimeStamp::getTime(short& hour, short& minute, short& second, short& millisecond) const
{
  hour = static_cast<short>(msecs_ / 3600000);
  minute = static_cast<short>(msecs_ / 60000 % 60);
  second = static_cast<short>(msecs_ / 1000 % 60);
  millisecond = static_cast<short>(msecs_ % 1000);
}

short QxTimeStamp::hour() const
{
  return static_cast<short>(msecs_ / 3600000);
}

short QxTimeStamp::minute() const
{
  return static_cast<short>(msecs_ / 60000 % 60);
}

short QxTimeStamp::second() const
{
  return static_cast<short>(msecs_ / 1000 % 60);
}

short QxTimeStamp::millisecond() const
{
  return static_cast<short>(msecs_ % 1000);
}

void QxTimeStamp::setHour(short hour)
{
  requireInRange(atMost(hour, 23));
  msecs_ = static_cast<std::uint32_t>(hour) * 3600000u + msecs_ % 3600000u;
}

void QxTimeStamp::setMinute(short minute)
{
  requireInRange(atMost(minute, 59));
  msecs_ = msecs_ / 3600000u * 3600000u + static_cast<std::uint32_t>(minute) * 60000u + msecs_ % 60000u;
}

void QxTimeStamp::setTime(short hour, short minute, short second, short millisecond)
{
  setHour(hour);
  setMinute(minute);
  requireInRange(atMost(second, 59));
  msecs_ = msecs_ / 60000u * 60000u + static_cast<std::uint32_t>(second) * 1000u + msecs_ % 1000u;
  requireInRange(atMost(millisecond, 999));
  msecs_ = msecs_ / 1000u * 1000u + static_cast<std::uint32_t>(millisecond);
}

short QxTimeStamp::dayOfWeek() const
{
  return static_cast<short>((julianDay_ + 1u) % 7u);
}

void QxTimeStamp::setPackedValues(std::uint32_t julianDay, std::uint32_t milliseconds)
{
  julianDay_ = julianDay;
  msecs_ = milliseconds;
}

double QxTimeStamp::packedValue() const
{
  return julianDay_ + msecs_ / static_cast<double>(kMsPerDay);
}

double QxTimeStamp::setPackedValue(double value)
{
  // Negative values, NaN and days past the 32-bit day count are not stamps.
  if (!(value >= 0.0) || value >= 4294967296.0)
    return 0.0;
  const double whole = std::floor(value);
  const double ms = (value - whole) * static_cast<double>(kMsPerDay);
  julianDay_ = static_cast<std::uint32_t>(whole);
  const auto truncated = static_cast<std::uint32_t>(ms);
  msecs_ = truncated < kMsPerDay ? truncated : static_cast<std::uint32_t>(kMsPerDay - 1);
  return ms;
}

void QxTimeStamp::setFromCalendar(int month, int day, int year, int hour, int minute, int second, int millisecond)
{
  requireInRange(month >= 1 && month <= 12 && day >= 1 && day <= 31 && year > 0 && year <= 32767);
  setDate(static_cast<short>(month), static_cast<short>(day), static_cast<short>(year));
  setTime(static_cast<short>(hour), static_cast<short>(minute), static_cast<short>(second),
          static_cast<short>(millisecond));
}

void QxTimeStamp::setFromUtcSeconds(std::int64_t seconds, int ms, bool toLocal)
{
  std::tm tm{};
  if (!(toLocal ? qxplatform::toLocalCalendar(seconds, tm) : qxplatform::toUniversalCalendar(seconds, tm)))
    return;
  // A leap second reads as the last second of its minute.
  setFromCalendar(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}

void QxTimeStamp::getLocalTime()
{
  const auto now = qxplatform::wallClockNow();
  setFromUtcSeconds(now.seconds, now.milliseconds, true);
}

void QxTimeStamp::getUniversalTime()
{
  const auto now = qxplatform::wallClockNow();
  setFromUtcSeconds(now.seconds, now.milliseconds, false);
}

void QxTimeStamp::universalToLocal()
{
  short m, d, y;
  getDate(m, d, y);
  const std::int64_t seconds = (julianDayOf(m, d, y) - kUnixEpochDay) * 86400 + msecs_ / 1000u;
  setFromUtcSeconds(seconds, static_cast<int>(msecs_ % 1000u), true);
}

void QxTimeStamp::localToUniversal()
{
  short m, d, y;
  getDate(m, d, y);
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = m - 1;
  local.tm_mday = d;
  local.tm_hour = static_cast<int>(msecs_ / 3600000u);
  local.tm_min = static_cast<int>(msecs_ / 60000u % 60u);
  local.tm_sec = static_cast<int>(msecs_ / 1000u % 60u);
  std::int64_t seconds = 0;
  if (qxplatform::fromLocalCalendar(local, seconds))
    setFromUtcSeconds(seconds, static_cast<int>(msecs_ % 1000u), false);
}

std::int64_t QxTimeStamp::toUnixTime() const
{
  short m, d, y;
  getDate(m, d, y);
  QxTimeStamp copy;
  copy.setDate(m, d, y);
  copy.setTime(static_cast<short>(msecs_ / 3600000u), static_cast<short>(msecs_ / 60000u % 60u),
               static_cast<short>(msecs_ / 1000u % 60u), static_cast<short>(msecs_ % 1000u));
  if (copy.julianDay_ < kUnixEpochDay)
    return -1;
  return (std::int64_t{copy.julianDay_} - kUnixEpochDay) * 86400 + copy.msecs_ / 1000u;
}

void QxTimeStamp::fromUnixTime(std::int64_t seconds)
{
  if (seconds == -1 || (seconds < 0 && seconds % 86400 != 0))
    return;
  julianDay_ = static_cast<std::uint32_t>(kUnixEpochDay + seconds / 86400);
  msecs_ = static_cast<std::uint32_t>(seconds % 86400 * 1000);
}

bool QxTimeStamp::operator==(const QxTimeStamp& other) const
{
  return julianDay_ == other.julianDay_ && msecs_ == other.msecs_;
}

bool QxTimeStamp::operator<(const QxTimeStamp& other) const
{
  if (julianDay_ != other.julianDay_)
    return julianDay_ < other.julianDay_;
  return msecs_ < other.msecs_;
}

namespace {

// Splits a millisecond total into whole days and the rest of a day; a
// negative total keeps its rest within the day (the day wraps).
void storeTotal(std::int64_t total, std::uint32_t& day, std::uint32_t& ms)
{
  std::int64_t d = total / kMsPerDay;
  std::int64_t r = total % kMsPerDay;
  if (r < 0) {
    r += kMsPerDay;
    --d;
  }
  day = static_cast<std::uint32_t>(d);
  ms = static_cast<std::uint32_t>(r);
}

} // namespace

QxTimeStamp& QxTimeStamp::operator+=(const QxTimeStamp& other)
{
  storeTotal((std::int64_t{julianDay_} + other.julianDay_) * kMsPerDay + std::int64_t{msecs_} + other.msecs_,
             julianDay_, msecs_);
  return *this;
}

QxTimeStamp& QxTimeStamp::operator-=(const QxTimeStamp& other)
{
  storeTotal((std::int64_t{julianDay_} - other.julianDay_) * kMsPerDay + std::int64_t{msecs_} - other.msecs_,
             julianDay_, msecs_);
  return *this;
}

QxTimeStamp QxTimeStamp::operator+(const QxTimeStamp& other) const
{
  QxTimeStamp r = *this;
  return r += other;
}

QxTimeStamp QxTimeStamp::operator-(const QxTimeStamp& other) const
{
  QxTimeStamp r = *this;
  return r -= other;
}

void QxTimeStamp::ctime(QxString& out) const
{
  static const char16_t* const kDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static const char16_t* const kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  const std::int64_t seconds = toUnixTime();
  std::tm tm{};
  out.makeEmpty();
  if (seconds < 0 || !qxplatform::toLocalCalendar(seconds, tm) || tm.tm_year + 1900 > 3000)
    return;
  out.format(u"%s %s %02d %02d:%02d:%02d %04d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour,
             tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
}

void QxTimeStamp::strftime(const QxString& format, QxString& out) const
{
  if (format.isEmpty())
    return;
  // UTF-16 to the C library's 32-bit wide characters and back.
  std::wstring wideFormat;
  const char16_t* f = format.c_str();
  for (int i = 0, n = format.length(); i < n; ++i) {
    char32_t c = f[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && f[i + 1] >= 0xDC00 && f[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (f[++i] - 0xDC00);
    wideFormat += static_cast<wchar_t>(c);
  }
  short month, day, year, hour, minute, second, ms;
  getDate(month, day, year);
  getTime(hour, minute, second, ms);
  std::tm tm{};
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_year = year - 1900;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_wday = dayOfWeek();
  tm.tm_yday = 0;
  wchar_t buffer[256];
  const std::size_t n = std::wcsftime(buffer, 256, wideFormat.c_str(), &tm);
  if (n == 0)
    return;
  std::u16string text;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<char32_t>(buffer[i]);
    if (c >= 0x10000) {
      c -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (c >> 10));
      text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
  }
  out = text.c_str();
}
