// The random source of 2007-format drawings: it makes the pad bytes, the
// keys and the words that hide the encoded seeds and check data.
#pragma once

#include <cstdint>

class QxDwgR21Random {
public:
  QxDwgR21Random();

  // Fills the word table from `value` and the 512-byte pad block from it.
  void seed(std::uint64_t value);
  std::uint64_t next64();
  // Hides the ten low bits of `value` in a random word.
  std::uint64_t encodeValue(std::uint64_t value);
  // The ten bits hidden in `word`.
  static std::uint64_t decodeValue(std::uint64_t word);
  // The 40 bytes of check data at the end of the file header block:
  // five 64-bit values.
  void makeCheckData(std::uint64_t value, std::uint64_t out[5]);

  const std::uint8_t* padBlock() const { return pad_; }
  static constexpr int kPadLength = 512;

private:
  std::uint32_t words_[624] = {};
  int index_ = 0;
  std::uint8_t pad_[kPadLength] = {};
};
