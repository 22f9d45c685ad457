#include "platform/QxPlatformPalette.h"

#include <new>

namespace qxplatform {

class Palette {
public:
  int count = 0;
  PaletteEntry* entries = nullptr;
};

Palette* createPalette(const PaletteEntry* entries, int count)
{
  if (!entries || count <= 0)
    return nullptr;
  Palette* palette = new (std::nothrow) Palette;
  if (!palette)
    return nullptr;
  palette->entries = new (std::nothrow) PaletteEntry[static_cast<unsigned>(count)];
  if (!palette->entries) {
    delete palette;
    return nullptr;
  }
  for (int i = 0; i < count; ++i)
    palette->entries[i] = entries[i];
  palette->count = count;
  return palette;
}

void deletePalette(Palette* palette)
{
  if (!palette)
    return;
  delete[] palette->entries;
  delete palette;
}

std::uint32_t nearestPaletteIndex(const Palette* palette, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue)
{
  if (!palette || palette->count <= 0)
    return kInvalidPaletteIndex;
  std::uint32_t best = 0;
  long bestDistance = -1;
  for (int i = 0; i < palette->count; ++i) {
    const PaletteEntry& e = palette->entries[i];
    const long dr = long(e.red) - red;
    const long dg = long(e.green) - green;
    const long db = long(e.blue) - blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
      if (distance == 0)
        break;
    }
  }
  return best;
}

} // namespace qxplatform
