#include "dwg/io/QxDwgR21RsCodec.h"

#include "runtime/core/QxError.h"

#include <algorithm>
#include <cstring>

void QxDwgR21RsCodec::init(std::uint32_t fieldPolynomial, int m, int t)
{
  if (m != 8 || t < 1 || 2 * t >= 255)
    throw QxError(eInvalidInput);
  t_ = t;
  k_ = 255 - 2 * t;
  std::uint32_t x = 1;
  for (int i = 0; i < 255; ++i) {
    exp_[i] = static_cast<std::uint8_t>(x);
    log_[x] = i;
    x <<= 1;
    if (x & 0x100)
      x ^= fieldPolynomial;
  }
  // The doubled table spares a reduction modulo 255 on every product.
  for (int i = 255; i < 512; ++i)
    exp_[i] = exp_[i - 255];
  log_[0] = -1;

  // (x + a^1)(x + a^2)...(x + a^2t)
  generator_.assign(1, 1);
  for (int i = 1; i <= 2 * t; ++i) {
    std::vector<std::uint8_t> next(generator_.size() + 1, 0);
    for (std::size_t j = 0; j < generator_.size(); ++j) {
      next[j + 1] ^= generator_[j];
      next[j] ^= mul(generator_[j], exp_[i]);
    }
    generator_.swap(next);
  }
}

std::uint8_t QxDwgR21RsCodec::mul(std::uint8_t a, std::uint8_t b) const
{
  if (!a || !b)
    return 0;
  return exp_[log_[a] + log_[b]];
}

std::uint8_t QxDwgR21RsCodec::div(std::uint8_t a, std::uint8_t b) const
{
  if (!a)
    return 0;
  return exp_[log_[a] + 255 - log_[b]];
}

void QxDwgR21RsCodec::encodeBlock(const std::uint8_t* data, std::uint8_t* parity) const
{
  // The remainder of x^2t * D(x) by the generator, fed from the highest
  // data coefficient down.
  const int n = 2 * t_;
  std::memset(parity, 0, n);
  for (int j = k_ - 1; j >= 0; --j) {
    const std::uint8_t feedback = data[j] ^ parity[n - 1];
    for (int i = n - 1; i > 0; --i)
      parity[i] = parity[i - 1] ^ mul(feedback, generator_[i]);
    parity[0] = mul(feedback, generator_[0]);
  }
}

void QxDwgR21RsCodec::encodeInterleaved(std::uint8_t* destination, const std::uint8_t* source,
                                        std::size_t length, const std::uint8_t* pad,
                                        std::size_t padLength) const
{
  const std::size_t blocks = (length + k_ - 1) / k_;
  std::vector<std::uint8_t> word(255);
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::size_t start = i * k_;
    const std::size_t have = std::min<std::size_t>(k_, length - start);
    std::memcpy(word.data(), source + start, have);
    for (std::size_t j = have; j < static_cast<std::size_t>(k_); ++j)
      word[j] = padLength ? pad[(j - have) % padLength] : 0;
    encodeBlock(word.data(), word.data() + k_);
    for (std::size_t j = 0; j < 255; ++j)
      destination[i + j * blocks] = word[j];
  }
}

void QxDwgR21RsCodec::encodeSequential(const std::uint8_t* source, std::size_t length, std::uint8_t* parity,
                                       const std::uint8_t* pad, std::size_t padLength) const
{
  std::vector<std::uint8_t> block(k_);
  for (std::size_t start = 0; start < length; start += k_, parity += 2 * t_) {
    const std::size_t have = std::min<std::size_t>(k_, length - start);
    std::memcpy(block.data(), source + start, have);
    for (std::size_t j = have; j < static_cast<std::size_t>(k_); ++j)
      block[j] = padLength ? pad[(j - have) % padLength] : 0;
    encodeBlock(block.data(), parity);
  }
}

bool QxDwgR21RsCodec::decodeBlock(std::uint8_t* codeword) const
{
  const int n2 = 2 * t_;
  // Syndromes S_i = sum b_j a^(i j), i = 1 .. 2t.
  std::uint8_t syndrome[256];
  bool clean = true;
  for (int i = 1; i <= n2; ++i) {
    std::uint8_t s = 0;
    for (int j = 254; j >= 0; --j)
      s = mul(s, exp_[i]) ^ codeword[j];
    syndrome[i - 1] = s;
    clean = clean && !s;
  }
  if (clean)
    return true;

  // Berlekamp-Massey: the error locator, lowest degree first.
  std::vector<std::uint8_t> locator(n2 + 1, 0), previous(n2 + 1, 0), scratch;
  locator[0] = previous[0] = 1;
  int degree = 0;
  int shift = 1;
  std::uint8_t lastDiscrepancy = 1;
  for (int r = 0; r < n2; ++r) {
    std::uint8_t delta = syndrome[r];
    for (int i = 1; i <= degree; ++i)
      delta ^= mul(locator[i], syndrome[r - i]);
    if (!delta) {
      ++shift;
      continue;
    }
    const std::uint8_t factor = div(delta, lastDiscrepancy);
    if (2 * degree <= r) {
      scratch = locator;
      for (int i = 0; i + shift <= n2; ++i)
        locator[i + shift] ^= mul(factor, previous[i]);
      degree = r + 1 - degree;
      previous.swap(scratch);
      lastDiscrepancy = delta;
      shift = 1;
    } else {
      for (int i = 0; i + shift <= n2; ++i)
        locator[i + shift] ^= mul(factor, previous[i]);
      ++shift;
    }
  }
  if (degree > t_)
    return false;

  // Chien search: position j is in error when locator(a^-j) = 0.
  int positions[256];
  int found = 0;
  for (int j = 0; j < 255 && found <= degree; ++j) {
    std::uint8_t v = 0;
    const int inverse = (255 - j) % 255;
    for (int i = degree; i >= 0; --i)
      v = mul(v, exp_[inverse]) ^ locator[i];
    if (!v)
      positions[found++] = j;
  }
  if (found != degree)
    return false;

  // Forney: evaluator = S(x) * locator(x) mod x^2t; with syndromes from
  // a^1 on, the error value at X is evaluator(X^-1) / locator'(X^-1).
  std::vector<std::uint8_t> evaluator(n2, 0);
  for (int i = 0; i < n2; ++i)
    for (int j = 0; j <= std::min(i, degree); ++j)
      evaluator[i] ^= mul(locator[j], syndrome[i - j]);
  std::uint8_t fixed[255];
  std::memcpy(fixed, codeword, 255);
  for (int e = 0; e < found; ++e) {
    const int j = positions[e];
    const std::uint8_t xInverse = exp_[(255 - j) % 255];
    std::uint8_t num = 0;
    for (int i = n2 - 1; i >= 0; --i)
      num = mul(num, xInverse) ^ evaluator[i];
    // locator'(xInverse): in characteristic 2 only the odd terms remain.
    std::uint8_t den = 0;
    for (int i = 1; i <= degree; i += 2) {
      std::uint8_t term = locator[i];
      for (int p = 0; p < i - 1; ++p)
        term = mul(term, xInverse);
      den ^= term;
    }
    if (!den)
      return false;
    fixed[j] ^= div(num, den);
  }
  std::memcpy(codeword, fixed, 255);
  return true;
}

bool QxDwgR21RsCodec::decodeInterleaved(std::uint8_t* destination, const std::uint8_t* source,
                                        std::size_t length, std::size_t blockCount) const
{
  bool ok = true;
  std::uint8_t word[255];
  for (std::size_t i = 0; i < blockCount && length; ++i) {
    for (std::size_t j = 0; j < 255; ++j)
      word[j] = source[i + j * blockCount];
    ok = decodeBlock(word) && ok;
    const std::size_t take = std::min<std::size_t>(k_, length);
    std::memcpy(destination, word, take);
    destination += take;
    length -= take;
  }
  return ok;
}
