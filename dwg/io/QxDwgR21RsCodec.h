// The Reed-Solomon codes over GF(2^8) that protect the pages and the file
// header of 2007-format drawings: codewords of 255 bytes, k = 255 - 2t data
// bytes followed by 2t parity bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QxDwgR21RsCodec {
public:
  // Builds the field tables from its polynomial (for example 0x11D) and
  // the generator of a code correcting t bytes; m is the symbol size, 8.
  void init(std::uint32_t fieldPolynomial, int m, int t);

  int dataLength() const { return k_; }
  int parityLength() const { return 2 * t_; }

  // The 2t parity bytes of k data bytes.
  void encodeBlock(const std::uint8_t* data, std::uint8_t* parity) const;
  // Encodes ceil(length / k) codewords of `source` interleaved into
  // `destination` (255 bytes each): byte j of codeword i goes to i + j * B.
  // The last block is filled up with bytes of `pad` (`padLength` of them,
  // used from the start).
  void encodeInterleaved(std::uint8_t* destination, const std::uint8_t* source, std::size_t length,
                         const std::uint8_t* pad, std::size_t padLength) const;
  // Appends to `parity` the parity bytes of each k-byte block of `source`.
  void encodeSequential(const std::uint8_t* source, std::size_t length, std::uint8_t* parity,
                        const std::uint8_t* pad, std::size_t padLength) const;
  // Corrects a 255-byte codeword in place; answers false when it has more
  // errors than the code can correct (the block is then left as it was).
  bool decodeBlock(std::uint8_t* codeword) const;
  // Gathers `blockCount` interleaved codewords of `source`, corrects each
  // and writes their data bytes to `destination`, `length` bytes in all
  // (at most blockCount * k). Answers false when a block was beyond repair.
  bool decodeInterleaved(std::uint8_t* destination, const std::uint8_t* source, std::size_t length,
                         std::size_t blockCount) const;

private:
  std::uint8_t mul(std::uint8_t a, std::uint8_t b) const;
  std::uint8_t div(std::uint8_t a, std::uint8_t b) const;

  int t_ = 0;
  int k_ = 0;
  std::uint8_t exp_[512] = {};
  int log_[256] = {};
  // Generator coefficients, lowest degree first; generator_[2t] is 1.
  std::vector<std::uint8_t> generator_;
};
