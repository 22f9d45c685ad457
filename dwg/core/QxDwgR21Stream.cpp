#include "dwg/core/QxDwgR21Stream.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <memory>

namespace {
// A caller array that grows in fixed 4096-byte steps grows in 5 percent
// steps instead while it takes UTF-16 data.
constexpr std::int32_t kFixedStepGrowth = 4096;
constexpr std::int32_t kFivePercentGrowth = -5;
} // namespace

QxDwgR21Stream::~QxDwgR21Stream() = default;

QxString QxDwgR21Stream::readString()
{
  const auto count = static_cast<std::uint16_t>(readInt16());
  if (count == 0)
    return QxString();
  requireBits(std::uint64_t{count} * 16);
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[2u * count]);
  readBytes(bytes.get(), 2u * count);
  std::unique_ptr<char16_t[]> units(new char16_t[count]);
  for (unsigned k = 0; k < count; ++k)
    units[k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  return QxString(units.get(), count);
}

void QxDwgR21Stream::writeString(const QxString& value)
{
  const int count = value.length();
  if (count > 0xFFFF)
    throw QxError(eStringTooLong);
  writeInt16(static_cast<std::int16_t>(count));
  if (count == 0)
    return;
  const char16_t* text = value.c_str();
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[2u * count]);
  for (int k = 0; k < count; ++k) {
    bytes[2 * k] = static_cast<std::uint8_t>(text[k]);
    bytes[2 * k + 1] = static_cast<std::uint8_t>(text[k] >> 8);
  }
  writeBytes(bytes.get(), 2u * static_cast<std::uint32_t>(count));
}

void QxDwgR21Stream::openWriteBuffer(QxBinaryData& bytes)
{
  QxDwgStream::openWriteBuffer(bytes);
  if (bytes.growLength() != kFixedStepGrowth)
    return;
  // The grow length lives in the shared buffer: move the bytes into one of
  // the new growth rule.
  QxBinaryData regrown(bytes.allocatedLength(), kFivePercentGrowth);
  regrown.resize(bytes.length());
  if (bytes.length())
    std::memcpy(regrown.data(), bytes.data(), bytes.length());
  bytes = regrown;
}
