#include "dwg/io/QxDwgCrc.h"

namespace {

// A reflected CRC table: each byte run through eight shifts of the
// reversed polynomial.
template <class T>
constexpr std::array<T, 256> reflectedTable(T reversedPolynomial)
{
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T value = static_cast<T>(i);
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1) ? static_cast<T>((value >> 1) ^ reversedPolynomial) : static_cast<T>(value >> 1);
    table[i] = value;
  }
  return table;
}

static_assert(reflectedTable<std::uint16_t>(0xA001)[1] == 0xC0C1);
static_assert(reflectedTable<std::uint32_t>(0xEDB88320u)[1] == 0x77073096u);

} // namespace

extern const std::array<std::uint16_t, 256> kQxCrc16Table = reflectedTable<std::uint16_t>(0xA001);
extern const std::array<std::uint32_t, 256> kQxCrc32Table = reflectedTable<std::uint32_t>(0xEDB88320u);

std::uint16_t qxCrc16(std::uint16_t crc, const void* data, std::size_t size)
{
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i)
    crc = qxCrc16Byte(crc, bytes[i]);
  return crc;
}

std::uint32_t qxCrc32(std::uint32_t crc, const void* data, std::size_t size)
{
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i)
    crc = qxCrc32Byte(crc, bytes[i]);
  return crc;
}
