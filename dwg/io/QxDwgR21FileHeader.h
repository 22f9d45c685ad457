// The file header record of 2007-format drawings: where the page map and
// section map lie, their checks, and the seeds of the page checks.
#pragma once

#include <cstddef>
#include <cstdint>

struct QxDwgR21FileHeader {
#define QX_R21_FIELD(name, ac701aPlace, initial) std::uint64_t name = initial;
#include "dwg/io/QxDwgR21FileHeaderFields.def"
#undef QX_R21_FIELD
  // The unnamed fields of the "AC701a" record (places 3 to 6, 17, 18, 28),
  // kept so that they are written back as read.
  std::uint64_t unnamed701a[7] = {};

  static constexpr std::size_t kSize = 272;
  static constexpr std::size_t kSize701a = 232;
  // The byte offset of headerCrc in each form.
  static constexpr std::size_t kCrcOffset = 264;
  static constexpr std::size_t kCrcOffset701a = 48;

  // Reads the record from its kSize (or kSize701a) bytes.
  void parse(const std::uint8_t* bytes, bool ac701a);
  // Writes the record as kSize (or kSize701a) bytes.
  void serialize(std::uint8_t* bytes, bool ac701a) const;
};
