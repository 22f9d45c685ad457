// A date and time of day: Julian day number and milliseconds since
// midnight, without a time zone.
#pragma once

#include <cstdint>

class QxString;

class QxTimeStamp {
public:
  enum InitialValue {
    kInitZero = 1,           // Julian day 0, 0 ms
    kInitLocalTime = 2,      // the current local time
    kInitUniversalTime = 3,  // the current universal time
  };

  // Day 0 at 0 ms.
  QxTimeStamp() = default;
  // Any other kind than the three above gives zero as well.
  explicit QxTimeStamp(InitialValue init);

  // Calendar date. Julian day 0 reads as 1 January 1990; a day whose year
  // lies outside 1801 to 32767 reads as 1 January 1601.
  void getDate(short& month, short& day, short& year) const;
  short month() const;
  short day() const;
  short year() const;
  // Throws eOutOfRange, changing nothing, unless month is 1 to 12, day 1 to
  // 31 and year above 0.
  void setDate(short month, short day, short year);

  void getTime(short& hour, short& minute, short& second, short& millisecond) const;
  short hour() const;
  short minute() const;
  short second() const;
  short millisecond() const;
  // Sets hour, minute, second and millisecond in that order; the first part
  // out of range throws eOutOfRange and the parts before it stay set.
  void setTime(short hour, short minute, short second, short millisecond);
  void setHour(short hour);
  void setMinute(short minute);

  // 0 for Sunday.
  short dayOfWeek() const;

  // The two words as stored, unchecked.
  void setPackedValues(std::uint32_t julianDay, std::uint32_t milliseconds);
  void setJulian(std::uint32_t julianDay, std::uint32_t milliseconds) { setPackedValues(julianDay, milliseconds); }
  std::uint32_t julianDay() const { return julianDay_; }
  std::uint32_t msecsPastMidnight() const { return msecs_; }
  // Julian day + milliseconds / 86400000.
  double packedValue() const;
  double julianDate() const { return packedValue(); }
  // Integer part to the day, fraction to the milliseconds; answers the
  // fraction in milliseconds. Negative values (and values past the last
  // day) are ignored and answer 0.
  double setPackedValue(double value);

  // Clock and zones.
  void getLocalTime();
  void getUniversalTime();
  void localToUniversal();
  void universalToLocal();
  void toLocalTime() { universalToLocal(); }

  // Seconds since 1970-01-01 00:00:00 of the stamp's calendar reading, -1
  // before 1970. Throws eOutOfRange for milliseconds past the day's end.
  std::int64_t toUnixTime() const;
  // -1, and negative values that are no whole number of days, leave the
  // stamp unchanged.
  void fromUnixTime(std::int64_t seconds);
  void setUnixTime(std::int64_t seconds) { fromUnixTime(seconds); }

  // Text. ctime: "Thu Jan 01 00:00:00 1970" for toUnixTime() in local
  // time; empty before 1970 and after the year 3000. strftime: the stamp
  // through the C library's wide strftime, at most 255 characters; an empty
  // format or result leaves `out` unchanged.
  void ctime(QxString& out) const;
  void strftime(const QxString& format, QxString& out) const;

  bool operator==(const QxTimeStamp& other) const;
  bool operator!=(const QxTimeStamp& other) const { return !(*this == other); }
  bool operator<(const QxTimeStamp& other) const;
  bool operator>(const QxTimeStamp& other) const { return other < *this; }
  bool operator<=(const QxTimeStamp& other) const { return !(other < *this); }
  bool operator>=(const QxTimeStamp& other) const { return !(*this < other); }

  // Days and milliseconds added or subtracted with carry through whole days.
  QxTimeStamp operator+(const QxTimeStamp& other) const;
  QxTimeStamp operator-(const QxTimeStamp& other) const;
  QxTimeStamp& operator+=(const QxTimeStamp& other);
  QxTimeStamp& operator-=(const QxTimeStamp& other);

private:
  void setFromCalendar(int month, int day, int year, int hour, int minute, int second, int millisecond);
  void setFromUtcSeconds(std::int64_t seconds, int millisecond, bool toLocal);

  std::uint32_t julianDay_ = 0;
  std::uint32_t msecs_ = 0;
};
