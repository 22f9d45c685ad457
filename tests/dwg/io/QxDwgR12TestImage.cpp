#include "tests/dwg/io/QxDwgR12TestImage.h"

#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgR12Layout.h"

#include <algorithm>
#include <cstring>

namespace r12test {

std::string rc(int value) { return std::string(1, static_cast<char>(value & 0xff)); }
std::string rs(int value) { return rc(value) + rc(value >> 8); }
std::string rl(std::uint32_t value) { return rs(static_cast<int>(value & 0xffff)) + rs(static_cast<int>(value >> 16)); }
std::string rd(double value)
{
  char bytes[8];
  std::memcpy(bytes, &value, 8);
  return std::string(bytes, 8);
}
std::string point2(double x, double y) { return rd(x) + rd(y); }
std::string point3(double x, double y, double z) { return rd(x) + rd(y) + rd(z); }
std::string fixedText(const std::string& text, int size)
{
  std::string field = text.substr(0, static_cast<std::size_t>(size));
  field.resize(static_cast<std::size_t>(size), '\0');
  return field;
}

namespace {

std::uint16_t crc16(std::uint16_t seed, const std::string& bytes)
{
  return qxCrc16(seed, bytes.data(), bytes.size());
}

void put(std::string& file, std::size_t offset, const std::string& bytes)
{
  if (file.size() < offset + bytes.size())
    file.resize(offset + bytes.size(), '\0');
  file.replace(offset, bytes.size(), bytes);
}

} // namespace

std::string Image::encode(const EntityRecord& r) const
{
  std::string head = rc(r.kind | (r.erased ? 0x80 : 0)) + rc(r.flags) + rs(0);
  std::string rest = rs(r.layer) + rs(r.options);
  if (r.flags & 0x40) {
    rest += rc(r.extraFlags);
    if (r.extraFlags & 0x02)
      rest += rs(static_cast<int>(r.xdata.size())) + r.xdata;
  }
  rest += r.body;
  const bool checked = versionCode >= 14;
  const int length = static_cast<int>(head.size() + rest.size()) + (checked ? 2 : 0) + r.lengthDelta;
  head.replace(2, 2, rs(length));
  std::string record = head + rest;
  if (checked) {
    const std::uint16_t crc = crc16(QxDwgR12::kEntityCrcSeed, record) ^ r.crcDamage;
    record += rs(crc);
  }
  return record;
}

std::string Image::jump(std::uint32_t target) const
{
  return rc(QxDwgR12::kJumpKind) + rc(0) + rs(8) + rl(target);
}

std::string Image::build(std::map<std::string, std::uint32_t>* offsets) const
{
  using namespace QxDwgR12;
  std::string file(kHeaderSize, '\0');
  put(file, 0, version.substr(0, 6));
  put(file, 6, std::string("\x00\x00\x00\x00\x00\x00\x01\x03\x00\x05\x00", 11));
  put(file, kReleaseCodeOffset, rs(release));

  // Entity section between its sentinels.
  file.append(reinterpret_cast<const char*>(kEntitiesStartSentinel), kEntitySentinelSize);
  const std::uint32_t entitiesStart = static_cast<std::uint32_t>(file.size());
  file += entities + rc(0xff);
  const std::uint32_t entitiesEnd = static_cast<std::uint32_t>(file.size());
  file.append(reinterpret_cast<const char*>(kEntitiesEndSentinel), 32);

  // Tables.
  for (int t = 1; t <= kTableCount; ++t) {
    const TableInfo* info = tableInfo(t);
    const std::vector<TableRecord>& records = tables[t];
    int size = info->recordSize;
    for (const TableRecord& r : records) {
      const int needed = 1 + kRecordNameSize + (versionCode >= 14 ? 2 : 0) + static_cast<int>(r.fields.size()) + 2;
      size = std::max(size, needed);
    }
    file.append(info->sentinel, kTableSentinelSize);
    const std::uint32_t address = static_cast<std::uint32_t>(file.size());
    for (const TableRecord& r : records) {
      std::string data = rc(r.flags) + fixedText(r.name, kRecordNameSize);
      if (versionCode >= 14)
        data += rs(r.xrefIndex);
      data += r.fields;
      data.resize(static_cast<std::size_t>(size - 2), '\0');
      data += rs(crc16(0, data) ^ info->crcMask);
      file += data;
    }
    if (versionCode >= info->firstVersion) {
      put(file, static_cast<std::size_t>(info->descriptorOffset),
          rs(size) + rl(static_cast<std::uint32_t>(records.size())) + rl(address));
    }
  }

  const std::uint32_t blocksStart = static_cast<std::uint32_t>(file.size());
  file += blocks;
  const std::uint32_t extraStart = static_cast<std::uint32_t>(file.size());
  file += extra;
  put(file, kEntitiesStartOffset,
      rl(entitiesStart) + rl(entitiesEnd) + rl(blocksStart) + rl(static_cast<std::uint32_t>(blocks.size()) | 0x40000000u) +
          rl(extraStart) + rl(extra.empty() ? 0x80000000u : static_cast<std::uint32_t>(extra.size())));
  if (secondHeader) {
    // The descriptors by the second header's own table numbers.
    static const int kNumbers[kTableCount + 1] = {0, 1, 5, 2, 3, 6, 7, 8, 9, 10, 11};
    file.append(reinterpret_cast<const char*>(kSecondHeaderSentinel), sizeof kSecondHeaderSentinel);
    const std::uint32_t s = static_cast<std::uint32_t>(file.size());
    std::string copy = rs(16) + rs(138) + rl(entitiesStart) + rl(entitiesEnd) + rl(blocksStart) + rl(s - 32) + rs(0) +
                       std::string(8, '\0') + rs(kTableCount);
    for (int t = 1; t <= kTableCount; ++t) {
      const TableInfo* info = tableInfo(t);
      const std::string descriptor = file.substr(static_cast<std::size_t>(info->descriptorOffset), kDescriptorSize);
      // RS number, RS size, RS count, RL address.
      copy += rs(kNumbers[t]) + descriptor.substr(0, 2) + descriptor.substr(2, 2) + descriptor.substr(6, 4);
    }
    copy += rl(s - 16);
    copy += rs(crc16(0, copy) ^ kSecondHeaderCrcMask);
    file += copy;
    file.append(reinterpret_cast<const char*>(kSecondHeaderEndSentinel), sizeof kSecondHeaderEndSentinel);
  }
  for (const auto& [offset, bytes] : headerPatches)
    put(file, static_cast<std::size_t>(offset), bytes);
  if (versionCode >= 14) {
    const std::uint16_t crc = crc16(0, file.substr(0, kHeaderCrcOffset)) ^ kHeaderCrcMask ^ headerCrcDamage;
    put(file, kHeaderCrcOffset, rs(crc));
  }
  if (offsets) {
    (*offsets)["entities"] = entitiesStart;
    (*offsets)["entitiesEnd"] = entitiesEnd;
    (*offsets)["blocks"] = blocksStart;
    (*offsets)["extra"] = extraStart;
  }
  return file;
}

} // namespace r12test
