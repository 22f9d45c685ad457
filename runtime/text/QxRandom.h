// Reproducible random numbers: the generator interface, the minimal
// standard generator and a sampler of uniform integers and reals.
#pragma once

#include <cstdint>
#include <memory>

class QxRandomGen {
public:
  virtual ~QxRandomGen();
  // A new generator in the same state; the caller owns it.
  virtual std::unique_ptr<QxRandomGen> clone() const = 0;
  virtual void seed(std::uint32_t s) = 0;
  virtual std::uint32_t state() const = 0;
  // Writes the largest value next() can return.
  virtual void maxValue(std::uint32_t& out) const = 0;
  virtual std::uint32_t next() = 0;
};

// Multiplicative congruential generator x' = x * 48271 mod (2^31 - 1).
class QxRandomGenMinstd : public QxRandomGen {
public:
  QxRandomGenMinstd() = default;
  explicit QxRandomGenMinstd(std::uint32_t state) : state_(state) {}

  std::unique_ptr<QxRandomGen> clone() const override;
  // The state becomes s mod (2^31 - 1), or 1000000000 where that is 0.
  void seed(std::uint32_t s) override;
  std::uint32_t state() const override;
  void maxValue(std::uint32_t& out) const override;
  std::uint32_t next() override;

private:
  std::uint32_t state_ = 1;
};

// Draws uniform numbers from a generator it owns. Several generator
// outputs are combined into one 64-bit sample.
class QxRandomSampler {
public:
  // Takes the generator; without one a minimal standard generator in
  // state 1 is made.
  explicit QxRandomSampler(std::unique_ptr<QxRandomGen> gen = nullptr);
  ~QxRandomSampler();
  QxRandomSampler(const QxRandomSampler&) = delete;
  QxRandomSampler& operator=(const QxRandomSampler&) = delete;

  // An integer in [a, b]; bounds given the wrong way round are swapped.
  int uniformInt(int a, int b);
  // A real in [a, b).
  double uniformReal(double a, double b);

  QxRandomGen& generator() { return *gen_; }
  // Generator outputs per sample.
  std::uint32_t outputsPerSample() const { return k_; }

private:
  std::uint64_t sample();

  std::unique_ptr<QxRandomGen> gen_;
  std::uint32_t max_ = 0;
  std::uint32_t k_ = 1;
};
