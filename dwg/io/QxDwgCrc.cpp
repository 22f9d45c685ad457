#include "dwg/io/QxDwgCrc.h"

static_assert(qxReflectedCrcTable<std::uint16_t>(0xA001)[1] == 0xC0C1);
static_assert(qxReflectedCrcTable<std::uint32_t>(0xEDB88320u)[1] == 0x77073096u);

extern const std::array<std::uint16_t, 256> kQxCrc16Table = qxReflectedCrcTable<std::uint16_t>(0xA001);
extern const std::array<std::uint32_t, 256> kQxCrc32Table = qxReflectedCrcTable<std::uint32_t>(0xEDB88320u);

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
