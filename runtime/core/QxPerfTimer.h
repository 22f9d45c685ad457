// Stopwatches: a high-resolution timer over the performance counter that
// falls back to a millisecond timer over the tick count when no counter
// is available.
#pragma once

#include <cstdint>

class QxPerfTimerBase {
public:
  virtual ~QxPerfTimerBase();

  // Back to the first state, asking for the clock again.
  virtual void init() = 0;
  // Zeroes the state.
  virtual void clear() = 0;
  // Forgets the measured interval; a running timer is left alone.
  virtual void reset() = 0;
  // Starting a running timer and stopping a stopped one do nothing.
  virtual void start() = 0;
  virtual void stop() = 0;
  // The last measured interval; 0 while running.
  virtual double elapsedSeconds() const = 0;
  virtual std::uint32_t elapsedMilliseconds() const = 0;
  // Time since start while running; 0 while stopped.
  virtual double runningSeconds() const = 0;
  virtual std::uint32_t runningMilliseconds() const = 0;
  virtual bool isRunning() const = 0;

  // A new high-resolution timer owned by the caller (delete it), stopped;
  // null when it cannot be allocated.
  static QxPerfTimerBase* createTimer();
};

// The clocks a timer reads. The system's come from qxSystemPerfTimerClocks;
// tests pass their own.
struct QxPerfTimerClocks {
  // Counts per second of the performance counter; false when there is none.
  bool (*queryFrequency)(std::int64_t* countsPerSecond);
  std::int64_t (*queryCounter)();
  // Milliseconds, wrapping at 2^32.
  std::uint32_t (*tickCount)();
};
const QxPerfTimerClocks& qxSystemPerfTimerClocks();

// Millisecond timer over the tick count.
class QxPerfTimer_ : public QxPerfTimerBase {
public:
  explicit QxPerfTimer_(const QxPerfTimerClocks& clocks = qxSystemPerfTimerClocks());
  ~QxPerfTimer_() override;

  void init() override;
  // init, then frequency 0.
  void clear() override;
  void reset() override;
  void start() override;
  void stop() override;
  double elapsedSeconds() const override;
  std::uint32_t elapsedMilliseconds() const override;
  double runningSeconds() const override;
  std::uint32_t runningMilliseconds() const override;
  bool isRunning() const override;

private:
  QxPerfTimerClocks clocks_;
  std::int64_t start_ = 0;
  std::int64_t stop_ = 0;
  std::int64_t frequency_ = 1000;
  bool running_ = false;
};

// High-resolution timer over the performance counter. Without a counter,
// and after clear until init finds one again, every operation goes to
// its millisecond timer.
class QxPerfTimer : public QxPerfTimerBase {
public:
  explicit QxPerfTimer(const QxPerfTimerClocks& clocks = qxSystemPerfTimerClocks());
  ~QxPerfTimer() override;

  void init() override;
  // Zeroes the state, frequency and counter included.
  void clear() override;
  void reset() override;
  void start() override;
  void stop() override;
  double elapsedSeconds() const override;
  std::uint32_t elapsedMilliseconds() const override;
  double runningSeconds() const override;
  std::uint32_t runningMilliseconds() const override;
  bool isRunning() const override;

private:
  void zeroState();

  QxPerfTimerClocks clocks_;
  std::int64_t start_ = 0;
  std::int64_t stop_ = 0;
  std::int64_t frequency_ = 0;
  bool running_ = false;
  bool counterAvailable_ = false;
  QxPerfTimer_ fallback_;
};
