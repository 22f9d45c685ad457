#include "dwg/io/QxDieselEvaluator.h"

#include "dwg/io/QxDbDieselServiceImpl.h"
#include "dwg/io/QxDieselEdTime.h"
#include "dwg/io/QxDieselService.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxUnitsFormat.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using Text = std::u16string;

constexpr std::size_t kLimit = kQxDieselOutputLimit;
constexpr std::size_t kMaxParts = 10; // the function name and 9 arguments
constexpr int kMaxEvalNesting = 31;
constexpr const char16_t* kOverflow = kQxDieselOverflowText;
constexpr const char16_t* kSyntaxError = u"$?";

// EVAL runs nested within each other. Every evaluation raises and lowers it
// in pairs; one per thread so that evaluations on different threads do not
// race on it.
thread_local int t_evalNesting = 0;

enum class RunResult { kOk, kErrorText, kFailed };

// The function table, in lookup order.
enum Function {
  kAdd, kSubtract, kMultiply, kDivide, kEqual, kLess, kGreater, kNotEqual, kLessEqual, kGreaterEqual,
  kAnd, kEq, kEval, kFix, kIf, kIndex, kNth, kOr, kStrFill, kStrLen, kSubStr, kUpper, kXor,
  kEdTime, kGetEnv, kTime, kGetVar, kAngToS, kRToS, kGetProp, kFunctionCount
};

constexpr const char16_t* kFunctionNames[kFunctionCount] = {
    u"+",      u"-",       u"*",      u"/",      u"=",      u"<",     u">",      u"!=",     u"<=",    u">=",
    u"AND",    u"EQ",      u"EVAL",   u"FIX",    u"IF",     u"INDEX", u"NTH",    u"OR",     u"STRFILL", u"STRLEN",
    u"SUBSTR", u"UPPER",   u"XOR",    u"EDTIME", u"GETENV", u"TIME",  u"GETVAR", u"ANGTOS", u"RTOS",  u"GETPROP"};

Text toText(const QxString& text) { return Text(text.c_str(), std::size_t(text.length())); }
QxString toQx(const Text& text) { return QxString(text.c_str(), int(text.size())); }

Text ascii(const char* text) { return Text(text, text + std::char_traits<char>::length(text)); }

Text upper(const Text& text) { return toText(toQx(text).makeUpper()); }

bool isSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// `text` without the characters `strip` picks at either end.
template <class Strip>
Text trimmed(const Text& text, Strip strip)
{
  std::size_t first = 0, last = text.size();
  while (first < last && strip(text[first]))
    ++first;
  while (last > first && strip(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

// Trimmed at both ends and lower-cased, as 8-bit text for the C library's
// number readers; characters beyond ASCII end any number there.
std::string numberText(const Text& text)
{
  std::string out;
  for (const char16_t c : trimmed(text, isSpace))
    out += c < 0x80 ? char(std::tolower(int(c))) : '\x7f';
  return out;
}

// The words "true" and "false" stand for 1 and 0.
bool readTruth(const std::string& s, int& value)
{
  if (s != "false" && s != "true")
    return false;
  value = s == "true" ? 1 : 0;
  return true;
}

bool readNumber(const Text& text, double& value)
{
  const std::string s = numberText(text);
  if (int truth = 0; readTruth(s, truth)) {
    value = truth;
    return true;
  }
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return end != s.c_str();
}

// Decimal, octal with a leading 0 or hexadecimal with 0x, as "%i" reads
// them; values beyond an int are held at its limits.
bool readInteger(const Text& text, int& value)
{
  const std::string s = numberText(text);
  if (readTruth(s, value))
    return true;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (end == s.c_str())
    return false;
  value = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
  return true;
}

// Spaces and both kinds of quotes off both ends, upper-cased.
Text nameText(const Text& text)
{
  return upper(trimmed(text, [](char16_t c) { return c == u' ' || c == u'"' || c == u'\''; }));
}

// "%.12f" without trailing zeros (one digit stays after the point) and
// without a final ".0". Infinities and NaN come out as "inf", "-inf" and
// "nan".
Text numberResult(double value)
{
  if (std::isnan(value))
    return u"nan";
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.12f", value);
  std::string s = buffer;
  const std::size_t point = s.find('.');
  if (point != std::string::npos) {
    while (s.size() > point + 2 && s.back() == '0')
      s.pop_back();
    if (s.size() >= 3 && s.compare(s.size() - 2, 2, ".0") == 0)
      s.resize(s.size() - 2);
  }
  return ascii(s.c_str());
}

Text integerResult(long long value) { return ascii(std::to_string(value).c_str()); }

class Evaluator {
public:
  explicit Evaluator(QxDieselService* service) : service_(service) {}

  // One evaluation of `in` into `out` (emptied first).
  int evaluate(const Text& in, Text& out);

private:
  RunResult run(const std::vector<Text>& parts, Text& result);
  RunResult function(Function f, const std::vector<Text>& parts, Text& result);
  bool argument(const Text& part, Text& value) { return evaluate(part, value) == 0; }
  bool numberArgument(const Text& part, double& value)
  {
    Text text;
    return argument(part, text) && readNumber(text, value);
  }
  bool integerArgument(const Text& part, int& value)
  {
    Text text;
    return argument(part, text) && readInteger(text, value);
  }
  bool formatArguments(const std::vector<Text>& parts, bool angle, Text& result);

  QxDieselService* service_;
  int depth_ = 0;
  long calls_ = 0;
};

int Evaluator::evaluate(const Text& in, Text& out)
{
  out.clear();
  // Nesting is bounded by the call limits already; this keeps a crafted
  // mix of EVAL and nested calls off the end of the stack.
  if (depth_ >= kQxDieselMaxDepth) {
    out = kSyntaxError;
    return int(in.size()) > 0 ? int(in.size()) : 1;
  }
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  const std::size_t n = in.size();
  std::size_t i = 0;
  bool quoted = false;
  while (i < n) {
    const char16_t c = in[i];
    if (c == u'"') {
      if (!quoted) {
        quoted = true;
        ++i;
        continue;
      }
      if (i + 1 < n && in[i + 1] == u'"') {
        ++i; // the second quote is copied below
      } else {
        quoted = false;
        ++i;
        continue;
      }
    } else if (!quoted && c == u'$' && i + 1 < n && in[i + 1] == u'(') {
      std::size_t j = i + 2;
      std::vector<Text> parts(1);
      std::size_t collected = 0;
      int level = 0;
      bool inQuote = false;
      for (;;) {
        if (j >= n) { // never closed
          out += kSyntaxError;
          return int(n);
        }
        const char16_t d = in[j++];
        if (d == u'"') {
          if (inQuote && j < n && in[j] == u'"') {
            parts.back() += u'"';
            ++j;
          } else {
            inQuote = !inQuote;
            continue;
          }
        } else if (!inQuote && d == u')' && level == 0) {
          break;
        } else if (!inQuote && d == u',' && level == 0) {
          if (parts.size() == kMaxParts) {
            out += kSyntaxError;
            return int(j);
          }
          parts.emplace_back();
          continue;
        } else {
          if (!inQuote && d == u'(')
            ++level;
          else if (!inQuote && d == u')')
            --level;
          parts.back() += d;
        }
        if (++collected > kLimit) {
          out += kSyntaxError;
          return int(j);
        }
      }
      Text result;
      const RunResult ran = run(parts, result);
      if (ran == RunResult::kFailed) {
        out += kSyntaxError;
        return int(j);
      }
      if (result.size() > kLimit)
        result.resize(kLimit);
      if (out.size() + result.size() > kLimit) {
        out += kOverflow;
        return int(j);
      }
      out += result;
      if (ran == RunResult::kErrorText)
        return int(j);
      i = j;
      continue;
    }
    out += in[i++];
    if (out.size() > kLimit) {
      out += kOverflow;
      return 0;
    }
  }
  return quoted ? -1 : 0;
}

RunResult Evaluator::run(const std::vector<Text>& parts, Text& result)
{
  result.clear();
  // Each call is small, but EVAL can make many of them from little text.
  if (++calls_ > kQxDieselMaxCalls)
    return RunResult::kFailed;
  Text name;
  if (evaluate(parts[0], name) != 0)
    return RunResult::kFailed;
  name = upper(name);
  for (int f = 0; f < kFunctionCount; ++f) {
    if (name == kFunctionNames[f]) {
      if (function(Function(f), parts, result) == RunResult::kOk)
        return RunResult::kOk;
      if (result.empty()) // an argument error
        result = u" $(" + name + u",?\?) ";
      return RunResult::kErrorText;
    }
  }
  result = u" $(" + name + u")?? ";
  return RunResult::kErrorText;
}

// Runs function `f`. kErrorText with an empty result is an argument error;
// with a result, that result is the error text.
RunResult Evaluator::function(Function f, const std::vector<Text>& parts, Text& result)
{
  const std::size_t count = parts.size() - 1;
  const RunResult argumentError = RunResult::kErrorText;
  result.clear();
  switch (f) {
  case kAdd:
  case kSubtract:
  case kMultiply:
  case kDivide: {
    double total = f == kMultiply || f == kDivide ? 1 : 0;
    for (std::size_t k = 1; k <= count; ++k) {
      double v = 0;
      if (!numberArgument(parts[k], v))
        return argumentError;
      if (k == 1)
        total = v;
      else if (f == kAdd)
        total += v;
      else if (f == kSubtract)
        total -= v;
      else if (f == kMultiply)
        total *= v;
      else
        total /= v;
    }
    result = numberResult(total);
    return RunResult::kOk;
  }
  case kEqual:
  case kLess:
  case kGreater:
  case kNotEqual:
  case kLessEqual:
  case kGreaterEqual: {
    double a = 0, b = 0;
    if (count != 2 || !numberArgument(parts[1], a) || !numberArgument(parts[2], b))
      return argumentError;
    bool r = false;
    switch (f) {
    case kEqual: r = std::fabs(a - b) < 1e-10; break;
    case kNotEqual: r = !(std::fabs(a - b) < 1e-10); break;
    case kLess: r = a < b; break;
    case kGreater: r = a > b; break;
    case kLessEqual: r = a <= b; break;
    default: r = a >= b; break;
    }
    result = integerResult(r ? 1 : 0);
    return RunResult::kOk;
  }
  case kAnd:
  case kOr:
  case kXor: {
    int total = f == kAnd ? 1 : 0;
    for (std::size_t k = 1; k <= count; ++k) {
      int v = 0;
      if (!integerArgument(parts[k], v))
        return argumentError;
      if (k == 1)
        total = v;
      else if (f == kAnd)
        total &= v;
      else if (f == kOr)
        total |= v;
      else
        total ^= v;
    }
    result = integerResult(total);
    return RunResult::kOk;
  }
  case kEq: {
    Text a, b;
    if (count != 2 || !argument(parts[1], a) || !argument(parts[2], b))
      return argumentError;
    result = integerResult(a == b ? 1 : 0);
    return RunResult::kOk;
  }
  case kEval: {
    if (count != 1 || t_evalNesting > kMaxEvalNesting)
      return argumentError;
    Text once;
    if (!argument(parts[1], once))
      return argumentError;
    struct NestingGuard {
      NestingGuard() { ++t_evalNesting; }
      ~NestingGuard() { --t_evalNesting; }
    };
    int second = 0;
    {
      NestingGuard nesting;
      second = evaluate(once, result);
    }
    if (second != 0) {
      result.clear();
      return argumentError;
    }
    return RunResult::kOk;
  }
  case kFix: {
    double v = 0;
    if (count != 1 || !numberArgument(parts[1], v))
      return argumentError;
    // Out of int's range (and NaN) there is no integer part to print.
    if (!(v > double(INT_MIN) - 1 && v < double(INT_MAX) + 1))
      return argumentError;
    result = integerResult(static_cast<int>(std::trunc(v)));
    return RunResult::kOk;
  }
  case kIf: {
    int condition = 0;
    if (count < 2 || count > 3 || !integerArgument(parts[1], condition))
      return argumentError;
    if (condition != 0 || count == 3) {
      if (!argument(parts[condition != 0 ? 2 : 3], result)) {
        result.clear();
        return argumentError;
      }
    }
    return RunResult::kOk;
  }
  case kIndex: {
    int index = 0;
    Text list;
    if (count != 2 || !integerArgument(parts[1], index) || index < 0 || !argument(parts[2], list))
      return argumentError;
    std::size_t start = 0;
    for (int k = 0; k < index; ++k) {
      const std::size_t comma = list.find(u',', start);
      if (comma == Text::npos)
        return RunResult::kOk;
      start = comma + 1;
    }
    const std::size_t end = list.find(u',', start);
    result = list.substr(start, end == Text::npos ? Text::npos : end - start);
    return RunResult::kOk;
  }
  case kNth: {
    int index = 0;
    if (count < 2 || !integerArgument(parts[1], index) || index < 0 || std::size_t(index) >= count - 1)
      return argumentError;
    if (!argument(parts[std::size_t(index) + 2], result)) {
      result.clear();
      return argumentError;
    }
    return RunResult::kOk;
  }
  case kStrFill: {
    Text piece;
    int times = 0;
    if (count != 2 || !argument(parts[1], piece) || !integerArgument(parts[2], times))
      return argumentError;
    if (times < 1)
      return RunResult::kOk;
    if (static_cast<unsigned long long>(piece.size()) * unsigned(times) > kLimit - 1) {
      result = kOverflow;
      return RunResult::kErrorText;
    }
    for (int k = 0; k < times; ++k)
      result += piece;
    return RunResult::kOk;
  }
  case kStrLen: {
    Text text;
    if (count != 1 || !argument(parts[1], text))
      return argumentError;
    result = integerResult(static_cast<long long>(text.size()));
    return RunResult::kOk;
  }
  case kSubStr: {
    Text text;
    int start = 0, length = 257;
    if (count < 2 || count > 3 || !argument(parts[1], text) || !integerArgument(parts[2], start) ||
        (count == 3 && !integerArgument(parts[3], length)))
      return argumentError;
    if (start < 1 || std::size_t(start) > text.size() || length < 1)
      return RunResult::kOk;
    result = text.substr(std::size_t(start) - 1, std::size_t(length));
    return RunResult::kOk;
  }
  case kUpper: {
    Text text;
    if (count != 1 || !argument(parts[1], text))
      return argumentError;
    result = upper(text);
    return RunResult::kOk;
  }
  case kEdTime: {
    double when = 0;
    Text picture;
    if (count != 2 || !numberArgument(parts[1], when) || !argument(parts[2], picture))
      return argumentError;
    return qxDieselFormatDate(when, picture, result) ? RunResult::kOk : RunResult::kErrorText;
  }
  case kGetEnv:
  case kGetVar:
  case kGetProp: {
    Text raw;
    if (count != 1 || !service_ || !argument(parts[1], raw))
      return argumentError;
    const QxString key = toQx(nameText(raw));
    QxString value;
    bool known = false;
    if (f == kGetEnv)
      known = service_->getEnvironmentVariable(key, value);
    else if (f == kGetVar)
      known = service_->getSystemVariable(key, value);
    else
      known = service_->getDrawingProperty(key, value);
    // An unset environment variable is empty; an unknown variable or
    // property is an error.
    if (!known)
      return f == kGetEnv ? RunResult::kOk : argumentError;
    if (value.length() >= int(kLimit)) {
      result = kOverflow;
      return RunResult::kErrorText;
    }
    result = toText(value);
    return RunResult::kOk;
  }
  case kTime: {
    if (count != 0)
      return argumentError;
    result = integerResult(static_cast<long long>(std::time(nullptr)));
    return RunResult::kOk;
  }
  case kAngToS:
  case kRToS:
    return formatArguments(parts, f == kAngToS, result) ? RunResult::kOk : argumentError;
  case kFunctionCount:
    break;
  }
  return argumentError;
}

// ANGTOS and RTOS: value, then mode, precision and zero suppression in
// place of the drawing's settings.
bool Evaluator::formatArguments(const std::vector<Text>& parts, bool angle, Text& result)
{
  const std::size_t count = parts.size() - 1;
  if (count < 1 || count > 4)
    return false;
  int angularUnits = 0, angularPrecision = 0, linearUnits = 2, linearPrecision = 4, zeroSuppression = 0,
      unitMode = 0;
  if (service_)
    service_->getUnitSettings(&angularUnits, &angularPrecision, &linearUnits, &linearPrecision, &zeroSuppression,
                              &unitMode);
  int settings[3] = {angle ? angularUnits : linearUnits, angle ? angularPrecision : linearPrecision,
                     zeroSuppression};
  double value = 0;
  if (!numberArgument(parts[1], value) || !std::isfinite(value))
    return false;
  for (std::size_t k = 2; k <= count; ++k)
    if (!integerArgument(parts[k], settings[k - 2]))
      return false;
  // The units' own precision range; a crafted precision would otherwise
  // ask for millions of digits.
  if (settings[1] < 0 || settings[1] > 8)
    return false;
  QxString text;
  if (angle) {
    constexpr double kTwoPi = 6.283185307179586;
    double turns = std::fmod(value, kTwoPi);
    if (turns < 0)
      turns += kTwoPi;
    if (!(turns < kTwoPi))
      turns = 0;
    text = formatAngle(turns, settings[0], settings[1], settings[2], unitMode != 0);
  } else {
    text = formatLinear(value, settings[0], settings[1], settings[2], unitMode != 0);
  }
  result = toText(text);
  return true;
}

int evaluateText(const QxString& expression, QxString& output, QxDieselService* service)
{
  Text out;
  int status = 0;
  try {
    Evaluator evaluator(service);
    status = evaluator.evaluate(toText(expression), out);
  } catch (...) {
    // Nothing leaves the evaluator: a failure inside a formatter or the
    // service stops the evaluation like a syntax error.
    out += kSyntaxError;
    status = expression.length() > 0 ? expression.length() : 1;
  }
  output = toQx(out);
  return status;
}

} // namespace

int qxDieselEvaluate(const QxString& expression, QxString& output, QxDieselService* service)
{
  return evaluateText(expression, output, service);
}

int qxDieselEvaluate(const QxString& expression, QxString& output, QxDbDatabase* database)
{
  QxDbDieselServiceImpl service(database);
  return evaluateText(expression, output, &service);
}
