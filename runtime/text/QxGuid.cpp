#include "runtime/text/QxGuid.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char16_t* const kForms[] = {
    u"%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x",
    u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
    u"{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
    u"(%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x)",
    u"{%08x,%04x,%04x,{%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x}}",
};

} // namespace

const QxGuidBytes kQxNullGuid = QxGuidBytes::fromString("00000000-0000-0000-0000-000000000000");

QxGuidBytes::QxGuidBytes(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3, const std::uint8_t data4[8])
{
  for (int i = 0; i < 4; ++i)
    bytes_[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
  bytes_[4] = static_cast<std::uint8_t>(data2);
  bytes_[5] = static_cast<std::uint8_t>(data2 >> 8);
  bytes_[6] = static_cast<std::uint8_t>(data3);
  bytes_[7] = static_cast<std::uint8_t>(data3 >> 8);
  std::memcpy(bytes_ + 8, data4, 8);
}

std::uint32_t QxGuidBytes::data1() const
{
  return std::uint32_t{bytes_[0]} | std::uint32_t{bytes_[1]} << 8 | std::uint32_t{bytes_[2]} << 16 |
         std::uint32_t{bytes_[3]} << 24;
}

std::uint16_t QxGuidBytes::data2() const
{
  return static_cast<std::uint16_t>(bytes_[4] | bytes_[5] << 8);
}

std::uint16_t QxGuidBytes::data3() const
{
  return static_cast<std::uint16_t>(bytes_[6] | bytes_[7] << 8);
}

QxString QxGuidBytes::toString(int form) const
{
  if (form < 0 || form >= static_cast<int>(sizeof kForms / sizeof kForms[0]))
    throw QxError(eNotHandled);
  const std::uint8_t* d = data4();
  QxString text;
  text.format(kForms[form], static_cast<unsigned>(data1()), static_cast<unsigned>(data2()),
              static_cast<unsigned>(data3()), unsigned{d[0]}, unsigned{d[1]}, unsigned{d[2]}, unsigned{d[3]},
              unsigned{d[4]}, unsigned{d[5]}, unsigned{d[6]}, unsigned{d[7]});
  return text;
}

QxGuidBytes QxGuidBytes::fromString(const char* text)
{
  std::string plain;
  for (const char* p = text ? text : ""; *p; ++p)
    if (!std::strchr("-{}()", *p))
      plain += *p;
  unsigned v[11] = {};
  std::sscanf(plain.c_str(), "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", &v[0], &v[1], &v[2], &v[3], &v[4],
              &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
  std::uint8_t d4[8];
  for (int i = 0; i < 8; ++i)
    d4[i] = static_cast<std::uint8_t>(v[3 + i]);
  return QxGuidBytes(v[0], static_cast<std::uint16_t>(v[1]), static_cast<std::uint16_t>(v[2]), d4);
}

bool QxGuidBytes::isNull() const
{
  return *this == QxGuidBytes();
}

bool QxGuidBytes::operator==(const QxGuidBytes& other) const
{
  return std::memcmp(bytes_, other.bytes_, sizeof bytes_) == 0;
}

bool QxGuidBytes::operator<(const QxGuidBytes& other) const
{
  return std::memcmp(bytes_, other.bytes_, sizeof bytes_) < 0;
}
