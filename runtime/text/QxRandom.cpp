#include "runtime/text/QxRandom.h"

#include <utility>

namespace {
constexpr std::uint32_t kModulus = 2147483647u;  // 2^31 - 1
constexpr std::uint64_t kMultiplier = 48271u;
} // namespace

QxRandomGen::~QxRandomGen() = default;

std::unique_ptr<QxRandomGen> QxRandomGenMinstd::clone() const
{
  return std::make_unique<QxRandomGenMinstd>(state_);
}

void QxRandomGenMinstd::seed(std::uint32_t s)
{
  s %= kModulus;
  state_ = s == 0 ? 1000000000u : s;
}

std::uint32_t QxRandomGenMinstd::state() const
{
  return state_;
}

void QxRandomGenMinstd::maxValue(std::uint32_t& out) const
{
  out = kModulus;
}

std::uint32_t QxRandomGenMinstd::next()
{
  state_ = static_cast<std::uint32_t>(state_ * kMultiplier % kModulus);
  return state_;
}

QxRandomSampler::QxRandomSampler(std::unique_ptr<QxRandomGen> gen)
    : gen_(gen ? std::move(gen) : std::make_unique<QxRandomGenMinstd>(1))
{
  gen_->maxValue(max_);
  const std::uint64_t base = std::uint64_t{max_} + 1;
  const std::uint64_t q = ~std::uint64_t{0} / base;
  // A generator that can only give 0 would never fill a sample.
  if (q != 0 && max_ != 0) {
    std::uint64_t b = 0;
    do {
      b = b * base + max_;
      ++k_;
    } while (b < q);
  }
}

QxRandomSampler::~QxRandomSampler() = default;

std::uint64_t QxRandomSampler::sample()
{
  const std::uint64_t base = std::uint64_t{max_} + 1;
  std::uint64_t v = gen_->next();
  for (std::uint32_t i = 1; i < k_; ++i)
    v = v * base + gen_->next();
  return v;
}

int QxRandomSampler::uniformInt(int a, int b)
{
  if (b < a)
    std::swap(a, b);
  const std::uint64_t range = static_cast<std::uint64_t>(std::int64_t{b} - std::int64_t{a} + 1);
  const std::uint64_t r = sample() % range;
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r));
}

double QxRandomSampler::uniformReal(double a, double b)
{
  const std::uint64_t v = sample() & ~(std::uint64_t{1} << 63);
  double t = static_cast<double>(v) * 0x1p-63;
  // The largest 63-bit values round up to 2^63; keep the interval open.
  if (t >= 1.0)
    t = 0x1.fffffffffffffp-1;
  return t * (b - a) + a;
}
