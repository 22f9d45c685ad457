#include "runtime/gi/QxPalette.h"

// One table holds the three palettes side by side; each array below takes
// its own columns of it.

const std::uint32_t qxDarkPalette[kQxPaletteSize] = {
#define QX_PALETTE_ENTRY(i, dr, dg, db, lr, lg, lb, ar, ag, ab) qxColorRef(dr, dg, db),
#include "runtime/gi/QxPaletteTable.def"
#undef QX_PALETTE_ENTRY
};

const std::uint32_t qxLightPalette[kQxPaletteSize] = {
#define QX_PALETTE_ENTRY(i, dr, dg, db, lr, lg, lb, ar, ag, ab) qxColorRef(lr, lg, lb),
#include "runtime/gi/QxPaletteTable.def"
#undef QX_PALETTE_ENTRY
};

const std::uint32_t qxAlternateLightPalette[kQxPaletteSize] = {
#define QX_PALETTE_ENTRY(i, dr, dg, db, lr, lg, lb, ar, ag, ab) qxColorRef(ar, ag, ab),
#include "runtime/gi/QxPaletteTable.def"
#undef QX_PALETTE_ENTRY
};

const std::uint32_t* qxPaletteForBackground(std::uint32_t background)
{
  const std::uint32_t red = background & 0xFF;
  const std::uint32_t green = (background >> 8) & 0xFF;
  const std::uint32_t blue = (background >> 16) & 0xFF;
  if (red >= 0x80 || green >= 0x80 || blue >= 0x80)
    return qxLightPalette;
  return qxDarkPalette;
}
