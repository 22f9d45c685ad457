#include "dwg/io/QxDwgR21Decompressor.h"

#include "dwg/io/QxDwgR21LiteralOrder.h"
#include "runtime/core/QxError.h"

#include <cstring>

namespace {

// The reading state over one compressed stream; every access is checked.
class Decoder {
public:
  Decoder(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t outLength)
      : in_(in), inLength_(inLength), out_(out), outLength_(outLength)
  {
  }

  bool inputLeft() const { return inPos_ < inLength_; }
  std::size_t produced() const { return outPos_; }

  std::uint8_t next()
  {
    if (inPos_ >= inLength_)
      throw QxError(eInvalidInput);
    return in_[inPos_++];
  }

  // The length of a literal run whose token is `op`.
  std::size_t literalLength(std::uint8_t op)
  {
    if (op > 0x0F)
      throw QxError(eInvalidInput);
    if (op < 0x0F)
      return op + 8u;
    const std::uint8_t b = next();
    if (b != 0xFF)
      return b + 23u;
    std::size_t length = 278;
    for (;;) {
      const std::uint32_t low = next();
      const std::uint32_t v = low | (std::uint32_t(next()) << 8);
      length += v;
      if (v != 0xFFFF)
        return length;
      // No run can be longer than the output; stop a runaway extension early.
      if (length > outLength_)
        throw QxError(eInvalidInput);
    }
  }

  void copyLiterals(std::size_t count)
  {
    if (count > outLength_ - outPos_ || count > inLength_ - inPos_)
      throw QxError(eInvalidInput);
    qxr21::unshuffleLiterals(in_ + inPos_, count, out_ + outPos_);
    inPos_ += count;
    outPos_ += count;
  }

  // Decodes the match token `op` and copies it; answers the length of the
  // literal run that follows.
  std::uint32_t copyMatch(std::uint8_t op)
  {
    std::size_t length = 0;
    std::size_t offset = 0;
    std::uint8_t last = 0;
    if (op < 0x10) {
      const std::uint8_t b1 = next();
      last = next();
      length = (op & 0x0Fu) + 19u + ((last & 0x80) ? 16u : 0u);
      offset = b1 + 1u + ((last & 0x78u) << 5);
    } else if (op < 0x20) {
      const std::uint8_t b1 = next();
      last = next();
      length = (op & 0x0Fu) + 3u;
      offset = b1 + 1u + ((last & 0xF8u) << 5);
    } else if (op < 0x28) {
      const std::uint8_t b1 = next();
      const std::uint8_t b2 = next();
      last = next();
      length = (op & 7u) + (last & 0xF8u);
      offset = b1 + (std::size_t(b2) << 8);
    } else if (op < 0x30) {
      const std::uint8_t b1 = next();
      const std::uint8_t b2 = next();
      const std::uint8_t b3 = next();
      last = next();
      length = (op & 7u) + 8u * b3 + 256u * ((last & 0xF8u) + 1u);
      offset = b1 + (std::size_t(b2) << 8) + 1u;
    } else {
      last = next();
      length = op >> 4;
      offset = (op & 0x0Fu) + 1u + 2u * (last & 0xF8u);
    }
    // A match reaches back only into what is already decoded.
    if (offset == 0 || offset > outPos_ || length > outLength_ - outPos_)
      throw QxError(eInvalidInput);
    std::uint8_t* dst = out_ + outPos_;
    const std::uint8_t* src = dst - offset;
    if (length < offset)
      std::memcpy(dst, src, length);
    else
      for (std::size_t i = 0; i < length; ++i)
        dst[i] = src[i];
    outPos_ += length;
    return last & 7u;
  }

private:
  const std::uint8_t* in_;
  std::size_t inLength_;
  std::size_t inPos_ = 0;
  std::uint8_t* out_;
  std::size_t outLength_;
  std::size_t outPos_ = 0;
};

} // namespace

std::size_t QxDwgR21Decompressor::decompress(const std::uint8_t* input, std::size_t inputLength,
                                             std::uint8_t* output, std::size_t outputLength)
{
  Decoder d(input, inputLength, output, outputLength);
  struct ZeroRest {
    Decoder& d;
    std::uint8_t* out;
    std::size_t length;
    ~ZeroRest() { std::memset(out + d.produced(), 0, length - d.produced()); }
  } zeroRest{d, output, outputLength};
  if (!inputLength)
    return 0;

  std::uint8_t op = d.next();
  std::size_t pending = 0;
  if ((op >> 4) == 2) {
    d.next();
    d.next();
    pending = d.next() & 7u;
    // A start header without literals: a literal-run token follows.
    if (!pending)
      op = d.next();
  }
  for (;;) {
    if (!pending)
      pending = d.literalLength(op);
    d.copyLiterals(pending);
    if (!d.inputLeft())
      break;
    op = d.next();
    // Matches follow one another until one is followed by literals, either
    // its own short run or a literal-run token.
    for (;;) {
      pending = d.copyMatch(op);
      if (pending)
        break;
      if (!d.inputLeft())
        return d.produced();
      op = d.next();
      if ((op >> 4) == 0)
        break;
      if ((op >> 4) == 0x0F)
        op &= 0x0F;
    }
  }
  return d.produced();
}
