// Small release 12 (and older) drawing images composed in test code from
// the file layout: the header with its section addresses and table
// descriptors, the table records, and entity records framed with their
// lengths and CRCs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace r12test {

// Little-endian pieces.
std::string rc(int value);
std::string rs(int value);
std::string rl(std::uint32_t value);
std::string rd(double value);
std::string point2(double x, double y);
std::string point3(double x, double y, double z);
std::string fixedText(const std::string& text, int size);

struct TableRecord {
  std::uint8_t flags = 0;
  std::string name;
  // The fields after the head (and the external reference index).
  std::string fields;
  std::int16_t xrefIndex = -1;
};

// One entity record: kind byte (with the erased bit when asked), flags,
// length, layer, options, extra flags and extended data, the body, and
// from version code 14 the CRC.
struct EntityRecord {
  int kind = 1;
  bool erased = false;
  std::uint8_t flags = 0;
  std::int16_t layer = 0;
  std::uint16_t options = 0;
  std::uint8_t extraFlags = 0;
  std::string xdata;
  std::string body;
  // Added to the length field (damage).
  int lengthDelta = 0;
  // XORed into the stored CRC (damage).
  std::uint16_t crcDamage = 0;
};

struct Image {
  std::string version = "AC1009";
  int versionCode = 16;
  int release = 205;
  std::vector<TableRecord> tables[11];
  // Raw record sequences; EntityRecord::encode helps build them.
  std::string entities;
  std::string blocks;
  std::string extra;
  // Bytes written over the header at an offset after everything else.
  std::map<int, std::string> headerPatches;
  // XORed into the header CRC (damage).
  std::uint16_t headerCrcDamage = 0;
  // A second header (the copy recovery reads) after the extra section.
  bool secondHeader = false;

  std::string encode(const EntityRecord& record) const;
  // A jump record to `target` (the RL as stored).
  std::string jump(std::uint32_t target) const;
  // The file. `offsets` receives the section starts by name ("entities",
  // "blocks", "extra") when given.
  std::string build(std::map<std::string, std::uint32_t>* offsets = nullptr) const;
};

} // namespace r12test
