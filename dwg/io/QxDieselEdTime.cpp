#include "dwg/io/QxDieselEdTime.h"

#include "dwg/io/QxDieselEvaluator.h"
#include "runtime/text/QxTimeStamp.h"

#include <cmath>
#include <cstdio>

namespace {

using Text = std::u16string;

constexpr const char16_t* kMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                             u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr const char16_t* kMonthShort[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr const char16_t* kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kDayShort[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

// The picture codes in the order they are tried at each position.
enum Code { kMonth, kMon, kDddd, kDdd, kAmPm, kAP, kYyyy, kDd, kHh, kMm, kMo, kSs, kYy, kD, kH, kM, kCodeCount };
constexpr const char16_t* kCodes[kCodeCount] = {u"MONTH", u"MON", u"DDDD", u"DDD", u"AM/PM", u"A/P", u"YYYY", u"DD",
                                                u"HH",    u"MM",  u"MO",   u"SS",  u"YY",    u"D",   u"H",    u"M"};

char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
bool isLowerAscii(char16_t c) { return c >= u'a' && c <= u'z'; }

bool matchesAt(const Text& picture, std::size_t at, const char16_t* code)
{
  for (std::size_t k = 0; code[k]; ++k)
    if (at + k >= picture.size() || upperAscii(picture[at + k]) != code[k])
      return false;
  return true;
}

std::size_t codeLength(const char16_t* code) { return std::char_traits<char16_t>::length(code); }

void appendNumber(Text& out, int value, bool twoDigits)
{
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, twoDigits ? "%02d" : "%d", value);
  for (const char* p = buffer; *p; ++p)
    out += char16_t(*p);
}

} // namespace

bool qxDieselFormatDate(double when, const std::u16string& picture, std::u16string& result)
{
  result.clear();
  QxTimeStamp stamp; // the empty date: 1 January 1990, midnight
  if (std::fabs(when) < 1e-10)
    stamp = QxTimeStamp(QxTimeStamp::kInitLocalTime);
  else if (when > 0)
    stamp.setPackedValue(when);
  short month = 1, day = 1, year = 1990, hour = 0, minute = 0, second = 0, millisecond = 0;
  stamp.getDate(month, day, year);
  stamp.getTime(hour, minute, second, millisecond);
  const int weekday = int((stamp.julianDay() + 1u) % 7u);
  const int monthIndex = month >= 1 && month <= 12 ? month - 1 : 0;

  const bool twelveHours = picture.find(u"AM/PM") != Text::npos || picture.find(u"A/P") != Text::npos ||
                           picture.find(u"am/pm") != Text::npos || picture.find(u"a/p") != Text::npos;
  const bool afternoon = hour >= 12;
  int shownHour = hour;
  if (twelveHours) {
    shownHour = hour % 12;
    if (shownHour == 0)
      shownHour = 12;
  }

  std::size_t at = 0;
  while (at < picture.size()) {
    if (result.size() > std::size_t(kQxDieselOutputLimit)) {
      result += kQxDieselOverflowText;
      return false;
    }
    int code = 0;
    while (code < kCodeCount && !matchesAt(picture, at, kCodes[code]))
      ++code;
    if (code == kCodeCount) {
      result += picture[at++];
      continue;
    }
    const char16_t letter = picture[at];
    switch (code) {
    case kMonth: result += kMonthNames[monthIndex]; break;
    case kMon: result += kMonthShort[monthIndex]; break;
    case kDddd: result += kDayNames[weekday]; break;
    case kDdd: result += kDayShort[weekday]; break;
    case kAmPm:
    case kAP: {
      const char16_t mark = afternoon ? u'P' : u'A';
      result += isLowerAscii(letter) ? char16_t(mark + 32) : mark;
      if (code == kAmPm)
        result += picture[at + 1];
      break;
    }
    case kYyyy: appendNumber(result, year, true); break;
    case kDd: appendNumber(result, day, true); break;
    case kHh: appendNumber(result, shownHour, true); break;
    case kMm: appendNumber(result, minute, true); break;
    case kMo: appendNumber(result, month, true); break;
    case kSs: appendNumber(result, second, true); break;
    case kYy: appendNumber(result, year % 100, true); break;
    case kD: appendNumber(result, day, false); break;
    case kH: appendNumber(result, shownHour, false); break;
    default: appendNumber(result, month, false); break;
    }
    at += codeLength(kCodes[code]);
  }
  return true;
}
