// Compression of the pages of 2007-format DWG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Made once per file and reused for every page: the match table is large.
class QxDwgR21Compressor {
public:
  QxDwgR21Compressor();
  ~QxDwgR21Compressor();
  QxDwgR21Compressor(const QxDwgR21Compressor&) = delete;
  QxDwgR21Compressor& operator=(const QxDwgR21Compressor&) = delete;

  // Replaces `output` with the compressed form of the input. The result may
  // be longer than the input; the caller then stores the bytes raw.
  void compress(const std::uint8_t* input, std::size_t length, std::vector<std::uint8_t>& output);

private:
  struct Match {
    std::size_t length = 0;
    std::size_t offset = 0;
  };

  Match findMatch(std::size_t p);
  void writeLiterals(std::size_t start, std::size_t count);
  void writeMatch(const Match& match, bool afterLiterals);

  // 131072 buckets of four positions each (stored plus one; 0 is empty).
  std::unique_ptr<std::uint32_t[]> table_;
  const std::uint8_t* in_ = nullptr;
  std::size_t length_ = 0;
  std::vector<std::uint8_t>* out_ = nullptr;
};
