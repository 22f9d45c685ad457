#include "runtime/core/QxPerfTimer.h"

#include "platform/QxPlatformTime.h"

#include <new>

namespace {

bool systemFrequency(std::int64_t* countsPerSecond)
{
  *countsPerSecond = qxplatform::performanceFrequency();
  return *countsPerSecond > 0;
}

std::int64_t systemCounter()
{
  return qxplatform::performanceCounter();
}

std::uint32_t systemTicks()
{
  return qxplatform::tickCountMs();
}

// counts x 1000 / frequency without overflowing in the multiplication.
std::int64_t countsToMilliseconds(std::int64_t counts, std::int64_t frequency)
{
  return counts / frequency * 1000 + counts % frequency * 1000 / frequency;
}

// Ticks between two tick counts: the 32-bit count wraps, so the difference
// is taken modulo 2^32.
std::uint32_t tickSpan(std::int64_t from, std::int64_t to)
{
  return static_cast<std::uint32_t>(to - from);
}

} // namespace

const QxPerfTimerClocks& qxSystemPerfTimerClocks()
{
  static const QxPerfTimerClocks clocks = {systemFrequency, systemCounter, systemTicks};
  return clocks;
}

QxPerfTimerBase::~QxPerfTimerBase() = default;

QxPerfTimerBase* QxPerfTimerBase::createTimer()
{
  return new (std::nothrow) QxPerfTimer();
}

// Millisecond timer.

QxPerfTimer_::QxPerfTimer_(const QxPerfTimerClocks& clocks)
    : clocks_(clocks)
{
}

QxPerfTimer_::~QxPerfTimer_()
{
  clear();
}

void QxPerfTimer_::init()
{
  start_ = 0;
  stop_ = 0;
  frequency_ = 1000;
  running_ = false;
}

void QxPerfTimer_::clear()
{
  init();
  frequency_ = 0;
}

void QxPerfTimer_::reset()
{
  if (!running_)
    start_ = stop_ = 0;
}

void QxPerfTimer_::start()
{
  if (running_)
    return;
  start_ = std::int64_t(clocks_.tickCount());
  running_ = true;
}

void QxPerfTimer_::stop()
{
  if (!running_)
    return;
  stop_ = std::int64_t(clocks_.tickCount());
  running_ = false;
}

double QxPerfTimer_::elapsedSeconds() const
{
  if (running_ || frequency_ == 0)
    return 0.0;
  return double(tickSpan(start_, stop_)) / double(frequency_);
}

std::uint32_t QxPerfTimer_::elapsedMilliseconds() const
{
  if (running_)
    return 0;
  return tickSpan(start_, stop_);
}

double QxPerfTimer_::runningSeconds() const
{
  if (!running_ || frequency_ == 0)
    return 0.0;
  return double(tickSpan(start_, std::int64_t(clocks_.tickCount()))) / double(frequency_);
}

std::uint32_t QxPerfTimer_::runningMilliseconds() const
{
  if (!running_)
    return 0;
  return tickSpan(start_, std::int64_t(clocks_.tickCount()));
}

bool QxPerfTimer_::isRunning() const
{
  return running_;
}

// High-resolution timer.

QxPerfTimer::QxPerfTimer(const QxPerfTimerClocks& clocks)
    : clocks_(clocks), fallback_(clocks)
{
  init();
}

QxPerfTimer::~QxPerfTimer()
{
  if (counterAvailable_)
    zeroState();
  else
    fallback_.clear();
}

void QxPerfTimer::zeroState()
{
  start_ = stop_ = frequency_ = 0;
  running_ = false;
  counterAvailable_ = false;
}

void QxPerfTimer::init()
{
  std::int64_t frequency = 0;
  if (clocks_.queryFrequency(&frequency) && frequency > 0) {
    start_ = stop_ = 0;
    frequency_ = frequency;
    running_ = false;
    counterAvailable_ = true;
  } else {
    zeroState();
    fallback_.init();
  }
}

void QxPerfTimer::clear()
{
  if (!counterAvailable_) {
    fallback_.clear();
    return;
  }
  zeroState();
}

void QxPerfTimer::reset()
{
  if (!counterAvailable_)
    return fallback_.reset();
  if (!running_)
    start_ = stop_ = 0;
}

void QxPerfTimer::start()
{
  if (!counterAvailable_)
    return fallback_.start();
  if (running_)
    return;
  start_ = clocks_.queryCounter();
  running_ = true;
}

void QxPerfTimer::stop()
{
  if (!counterAvailable_)
    return fallback_.stop();
  if (!running_)
    return;
  stop_ = clocks_.queryCounter();
  running_ = false;
}

double QxPerfTimer::elapsedSeconds() const
{
  if (!counterAvailable_)
    return fallback_.elapsedSeconds();
  if (running_)
    return 0.0;
  return double(stop_ - start_) / double(frequency_);
}

std::uint32_t QxPerfTimer::elapsedMilliseconds() const
{
  if (!counterAvailable_)
    return fallback_.elapsedMilliseconds();
  if (running_)
    return 0;
  return static_cast<std::uint32_t>(countsToMilliseconds(stop_ - start_, frequency_));
}

double QxPerfTimer::runningSeconds() const
{
  if (!counterAvailable_)
    return fallback_.runningSeconds();
  if (!running_)
    return 0.0;
  return double(clocks_.queryCounter() - start_) / double(frequency_);
}

std::uint32_t QxPerfTimer::runningMilliseconds() const
{
  if (!counterAvailable_)
    return fallback_.runningMilliseconds();
  if (!running_)
    return 0;
  return static_cast<std::uint32_t>(countsToMilliseconds(clocks_.queryCounter() - start_, frequency_));
}

bool QxPerfTimer::isRunning() const
{
  if (!counterAvailable_)
    return fallback_.isRunning();
  return running_;
}
