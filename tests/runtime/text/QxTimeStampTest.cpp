#include "runtime/text/QxTimeStamp.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

QxTimeStamp stamp(std::uint32_t day, std::uint32_t ms)
{
  QxTimeStamp t;
  t.setPackedValues(day, ms);
  return t;
}

struct Date {
  short month, day, year;
};

Date dateOf(const QxTimeStamp& t)
{
  Date d{};
  t.getDate(d.month, d.day, d.year);
  return d;
}

struct Time {
  short hour, minute, second, ms;
};

Time timeOf(const QxTimeStamp& t)
{
  Time x{};
  t.getTime(x.hour, x.minute, x.second, x.ms);
  return x;
}

QxTimeStamp at(short month, short day, short year, short hour, short minute, short second)
{
  QxTimeStamp t;
  t.setDate(month, day, year);
  t.setTime(hour, minute, second, 0);
  return t;
}

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<std::size_t>(s.length()));
}

template <typename F>
void expectOutOfRange(F f)
{
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eOutOfRange);
  }
}

// The universal clock, and the local clock taken back to universal time,
// both read the current time.
void expectClocksReadNow()
{
  const std::int64_t before = std::time(nullptr);
  QxTimeStamp utc(QxTimeStamp::kInitUniversalTime);
  QxTimeStamp local(QxTimeStamp::kInitLocalTime);
  local.localToUniversal();
  // time() may read a coarser clock than the stamps, one tick behind them
  // across a second boundary.
  const std::int64_t after = std::time(nullptr) + 1;
  EXPECT_GE(utc.toUnixTime(), before);
  EXPECT_LE(utc.toUnixTime(), after);
  EXPECT_GE(local.toUnixTime(), before);
  EXPECT_LE(local.toUnixTime(), after);
}

// Runs the test under another time zone, back to UTC afterwards.
class QxTimeStampZoneTest : public ::testing::Test {
protected:
  void useZone(const char* tz)
  {
    setenv("TZ", tz, 1);
    tzset();
  }
  void TearDown() override { useZone("UTC"); }
};

} // namespace

TEST(QxTimeStamp, CalendarDatesAndJulianDays)
{
  struct Case {
    short month, day, year;
    std::uint32_t julian;
    short weekday;
  };
  const Case cases[] = {
      {1, 1, 1970, 2440588, 4},  {2, 29, 2000, 2451604, 2}, {1, 1, 2000, 2451545, 6},
      {1, 1, 1801, 2378862, 4},  {12, 31, 32767, 13689325, 0}, {7, 4, 1776 + 225, 2452095, 3},
  };
  for (const auto& c : cases) {
    QxTimeStamp t;
    t.setDate(c.month, c.day, c.year);
    EXPECT_EQ(t.julianDay(), c.julian) << c.year;
    Date d = dateOf(t);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(t.month(), c.month);
    EXPECT_EQ(t.day(), c.day);
    EXPECT_EQ(t.year(), c.year);
    EXPECT_EQ(t.dayOfWeek(), c.weekday) << c.year;
  }
}

TEST(QxTimeStamp, DaysOutsideTheReadableYearsHaveFixedReadings)
{
  struct Case {
    std::uint32_t julian;
    Date expected;
  };
  const Case cases[] = {
      {0, {1, 1, 1990}},
      {1, {1, 1, 1601}},
      {2378861, {1, 1, 1601}},  // 31 December 1800
      {2378862, {1, 1, 1801}},
      {13689325, {12, 31, 32767}},
      {13689326, {1, 1, 1601}},  // 1 January 32768
      {0xFFFFFFFFu, {1, 1, 1601}},
  };
  for (const auto& c : cases) {
    Date d = dateOf(stamp(c.julian, 0));
    EXPECT_EQ(d.month, c.expected.month) << c.julian;
    EXPECT_EQ(d.day, c.expected.day) << c.julian;
    EXPECT_EQ(d.year, c.expected.year) << c.julian;
  }
}

TEST(QxTimeStamp, SetDateRejectsPartsOutOfRangeWithoutChanging)
{
  const Date bad[] = {{0, 1, 2000}, {13, 1, 2000}, {1, 0, 2000}, {1, 32, 2000}, {1, 1, 0}, {1, 1, -5}, {-1, 1, 2000}};
  for (const auto& d : bad) {
    QxTimeStamp t = stamp(2451545, 1234);
    expectOutOfRange([&] { t.setDate(d.month, d.day, d.year); });
    EXPECT_EQ(t, stamp(2451545, 1234));
  }
}

TEST(QxTimeStamp, SetTimeStopsAtTheFirstPartOutOfRange)
{
  QxTimeStamp t = stamp(100, 0);
  t.setTime(23, 59, 59, 999);
  EXPECT_EQ(t.msecsPastMidnight(), 86399999u);
  Time x = timeOf(t);
  EXPECT_EQ(x.hour, 23);
  EXPECT_EQ(x.minute, 59);
  EXPECT_EQ(x.second, 59);
  EXPECT_EQ(x.ms, 999);

  struct Case {
    short h, m, s, ms;
    std::uint32_t after;  // milliseconds left behind, starting from 01:02:03.004
  };
  const std::uint32_t start = 3723004;
  const Case cases[] = {
      {24, 0, 0, 0, start},
      {-1, 0, 0, 0, start},
      {10, 60, 0, 0, 36000000 + 123004},
      {10, 20, 60, 0, 37200000 + 3004},
      {10, 20, 30, 1000, 37230000 + 4},
      {10, 20, 30, -1, 37230000 + 4},
  };
  for (const auto& c : cases) {
    QxTimeStamp s = stamp(100, start);
    expectOutOfRange([&] { s.setTime(c.h, c.m, c.s, c.ms); });
    EXPECT_EQ(s.msecsPastMidnight(), c.after) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
    EXPECT_EQ(s.julianDay(), 100u);
  }

  QxTimeStamp h = stamp(5, start);
  h.setHour(22);
  EXPECT_EQ(h.msecsPastMidnight(), 22u * 3600000 + 123004);
  h.setMinute(45);
  EXPECT_EQ(h.msecsPastMidnight(), 22u * 3600000 + 45 * 60000 + 3004);
  expectOutOfRange([&] { h.setHour(24); });
  expectOutOfRange([&] { h.setMinute(60); });
  EXPECT_EQ(h.msecsPastMidnight(), 22u * 3600000 + 45 * 60000 + 3004);
}

TEST(QxTimeStamp, PackedRealForm)
{
  QxTimeStamp t = stamp(2451545, 43200000);
  EXPECT_DOUBLE_EQ(t.packedValue(), 2451545.5);
  EXPECT_DOUBLE_EQ(t.julianDate(), 2451545.5);

  EXPECT_DOUBLE_EQ(t.setPackedValue(2440588.25), 21600000.0);
  EXPECT_EQ(t, stamp(2440588, 21600000));

  for (double ignored : {-1.0, -0.5, 4294967296.0, 1e300, std::nan("")}) {
    QxTimeStamp u = stamp(7, 8);
    EXPECT_EQ(u.setPackedValue(ignored), 0.0) << ignored;
    EXPECT_EQ(u, stamp(7, 8));
  }
  // A fraction that rounds up to a whole day stays within the day.
  QxTimeStamp edge;
  edge.setPackedValue(std::nextafter(11.0, 0.0));
  EXPECT_EQ(edge.julianDay(), 10u);
  EXPECT_LT(edge.msecsPastMidnight(), 86400000u);
}

TEST(QxTimeStamp, UnixTimeFromTheCalendarReading)
{
  struct Case {
    QxTimeStamp t;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {stamp(2440588, 0), 0},
      {stamp(2440588, 999), 0},
      {stamp(2440588, 86399999), 86399},
      {stamp(2440587, 86399999), -1},
      {stamp(0, 0), 631152000},          // day 0 reads as 1 January 1990
      {stamp(0, 1500), 631152001},
      {stamp(13689326, 5000), -1},       // reads as 1601
      {stamp(2451545, 43200000), 946728000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.t.toUnixTime(), c.seconds) << c.t.julianDay() << " " << c.t.msecsPastMidnight();
  expectOutOfRange([] { stamp(2440588, 90000000).toUnixTime(); });
  expectOutOfRange([] { stamp(2440588, 86400000).toUnixTime(); });
}

TEST(QxTimeStamp, FromUnixTime)
{
  struct Case {
    std::int64_t seconds;
    std::uint32_t day, ms;
  };
  const Case cases[] = {
      {0, 2440588, 0},
      {86400 * 365 + 1, 2440953, 1000},
      {946728000, 2451545, 43200000},
      {-86400, 2440587, 0},
      {-1, 1, 2},    // unchanged
      {-5, 1, 2},    // unchanged: not a whole day
      {-86401, 1, 2},
  };
  for (const auto& c : cases) {
    QxTimeStamp t = stamp(1, 2);
    t.fromUnixTime(c.seconds);
    EXPECT_EQ(t, stamp(c.day, c.ms)) << c.seconds;
  }
  QxTimeStamp t;
  t.setUnixTime(86400 * 365 + 1);
  Date d = dateOf(t);
  EXPECT_EQ(d.year, 1971);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(t.second(), 1);
}

TEST(QxTimeStamp, ComparisonAndArithmetic)
{
  EXPECT_TRUE(stamp(1, 5) < stamp(2, 0));
  EXPECT_TRUE(stamp(2, 0) < stamp(2, 1));
  EXPECT_FALSE(stamp(2, 1) < stamp(2, 1));
  EXPECT_TRUE(stamp(2, 1) <= stamp(2, 1));
  EXPECT_TRUE(stamp(3, 0) > stamp(2, 86399999));
  EXPECT_TRUE(stamp(3, 0) != stamp(3, 1));

  struct Case {
    QxTimeStamp a, b;
    QxTimeStamp sum, difference;
  };
  const Case cases[] = {
      {stamp(10, 84600000), stamp(0, 3600000), stamp(11, 1800000), stamp(10, 81000000)},
      {stamp(10, 0), stamp(3, 1), stamp(13, 1), stamp(6, 86399999)},
      {stamp(0xFFFFFFFFu, 86399999), stamp(0xFFFFFFFFu, 86399999), stamp(0xFFFFFFFFu, 86399998), stamp(0, 0)},
      {stamp(0, 0), stamp(0, 1), stamp(0, 1), stamp(0xFFFFFFFFu, 86399999)},  // below zero: the day wraps
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a + c.b, c.sum);
    EXPECT_EQ(c.a - c.b, c.difference);
    QxTimeStamp x = c.a;
    x += c.b;
    EXPECT_EQ(x, c.sum);
    x = c.a;
    x -= c.b;
    EXPECT_EQ(x, c.difference);
  }
}

TEST(QxTimeStamp, ConstructionKinds)
{
  EXPECT_EQ(QxTimeStamp(QxTimeStamp::kInitZero), stamp(0, 0));
  EXPECT_EQ(QxTimeStamp(static_cast<QxTimeStamp::InitialValue>(42)), stamp(0, 0));

  expectClocksReadNow();
}

TEST_F(QxTimeStampZoneTest, ConvertsBetweenZonesByTheDatesOwnRules)
{
  useZone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    QxTimeStamp utc;
    QxTimeStamp local;
  };
  QxTimeStamp summer, summerLocal, winter, winterLocal, late, lateLocal;
  summer.setDate(7, 1, 2021);
  summer.setTime(12, 0, 0, 250);
  summerLocal.setDate(7, 1, 2021);
  summerLocal.setTime(14, 0, 0, 250);
  winter.setDate(1, 1, 2021);
  winter.setTime(12, 0, 0, 0);
  winterLocal.setDate(1, 1, 2021);
  winterLocal.setTime(13, 0, 0, 0);
  late.setDate(12, 31, 2020);
  late.setTime(23, 30, 0, 7);
  lateLocal.setDate(1, 1, 2021);
  lateLocal.setTime(0, 30, 0, 7);
  const Case cases[] = {{summer, summerLocal}, {winter, winterLocal}, {late, lateLocal}};
  for (const auto& c : cases) {
    QxTimeStamp t = c.utc;
    t.universalToLocal();
    EXPECT_EQ(t, c.local) << t.julianDay() << " " << t.msecsPastMidnight();
    t.localToUniversal();
    EXPECT_EQ(t, c.utc);
    QxTimeStamp u = c.utc;
    u.toLocalTime();
    EXPECT_EQ(u, c.local);
  }

  QxString text1970;
  at(1, 1, 1970, 0, 0, 0).ctime(text1970);
  EXPECT_EQ(text(text1970), u"Thu Jan 01 01:00:00 1970");

  expectClocksReadNow();
}

TEST(QxTimeStamp, CtimeText)
{
  struct Case {
    QxTimeStamp t;
    std::u16string expected;
  };
  const Case cases[] = {
      {at(1, 1, 1970, 0, 0, 0), u"Thu Jan 01 00:00:00 1970"},
      {at(7, 4, 2021, 13, 5, 9), u"Sun Jul 04 13:05:09 2021"},
      {stamp(0, 0), u"Mon Jan 01 00:00:00 1990"},
      {at(12, 31, 3000, 23, 59, 59), u"Wed Dec 31 23:59:59 3000"},
      {at(12, 31, 1969, 23, 59, 59), u""},
      {at(1, 1, 3001, 0, 0, 0), u""},
  };
  for (const auto& c : cases) {
    QxString out(u"old");
    c.t.ctime(out);
    EXPECT_EQ(text(out), c.expected);
  }
  QxString out(u"old");
  expectOutOfRange([&] { stamp(2440588, 86400000).ctime(out); });
}

TEST(QxTimeStamp, StrftimeText)
{
  const QxTimeStamp t = at(7, 4, 2021, 13, 5, 9);
  struct Case {
    const char16_t* format;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"%Y-%m-%d %H:%M:%S", u"2021-07-04 13:05:09"},
      {u"%A, %B %d", u"Sunday, July 04"},
      {u"%a %b %y", u"Sun Jul 21"},
      {u"Datum: %d.%m.%Y \u2713 \U0001F600", u"Datum: 04.07.2021 \u2713 \U0001F600"},
      {u"", u"old"},             // empty format: unchanged
      {u"%p", u"PM"},
  };
  for (const auto& c : cases) {
    QxString out(u"old");
    t.strftime(QxString(c.format), out);
    EXPECT_EQ(text(out), c.expected);
  }
  // A result longer than 255 characters is no result.
  QxString out(u"old");
  t.strftime(QxString(std::u16string(300, u'x').c_str()), out);
  EXPECT_EQ(text(out), u"old");
}
