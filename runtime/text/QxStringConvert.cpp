#include "runtime/text/QxStringConvert.h"

#include "runtime/text/QxCodePageMap.h"

std::u16string qxNarrowToWide(QxCodePage codePage, const char* bytes, int count)
{
  std::u16string out;
  if (bytes && count > 0)
    QxCodePageMap::multiByteToWide(codePage, bytes, static_cast<size_t>(count), out);
  return out;
}

std::string qxWideToNarrow(QxCodePage codePage, const char16_t* text, int count)
{
  std::string out;
  if (text && count > 0)
    QxCodePageMap::wideToMultiByte(codePage, text, static_cast<size_t>(count), out);
  return out;
}
