// The layout of release 12 and older drawing files: the fixed part of the
// file header, the table descriptors, the entity record framing and the
// sentinels. The loader and the writer both work from these.
#pragma once

#include <cstdint>

namespace QxDwgR12 {

// Version codes of the generation ("AC1001" is 8, "AC1009" 16).
constexpr int kFirstVersion = 8;
constexpr int kLastVersion = 16;

// File header, fixed part.
constexpr int kVersionSize = 6;
constexpr int kReleaseCodeOffset = 0x11;
constexpr int kEntitiesStartOffset = 0x14;
constexpr int kSectionsSize = 6 * 4; // entity start/end, block start/size, extra start/size
// The whole header of an "AC1009" file, its CRC last.
constexpr int kHeaderSize = 0x6bf;
constexpr int kHeaderCrcOffset = 0x6bd;
constexpr std::uint16_t kHeaderCrcMask = 0x6718;
// Bits 30 and 31 of the block and extra section sizes are flags.
constexpr std::uint32_t kSectionSizeMask = 0x3fffffff;
// A table descriptor: RS record size, RL count, RL address.
constexpr int kDescriptorSize = 10;

constexpr int kTableCount = 10;
enum Table : int {
#define QX_DWG_R12_TABLE(Number, Name, TableIdName, ClassNumber, ClassName, RecordSize, CrcMask, Offset, FirstVersion, Sentinel) \
  k##Name = Number,
#include "dwg/io/QxDwgR12Tables.def"
#undef QX_DWG_R12_TABLE
};

struct TableInfo {
  int number;
  const char* name;
  unsigned recordClassNumber;
  const char* recordClassName;
  int recordSize;        // as writers frame the records
  std::uint16_t crcMask; // of the record CRCs writers store
  int descriptorOffset;  // in the file header
  int firstVersion;      // first version code whose header has the descriptor
  const char* sentinel;  // 32 bytes in front of the records
};
// Table `number` (1 to 10); null outside.
const TableInfo* tableInfo(int number);
constexpr int kTableSentinelSize = 32;

// Record head of every table record: RC flags, 32-byte name, and from
// version code 14 an RS external reference index.
constexpr int kRecordNameSize = 32;
constexpr std::uint8_t kRecordUnreferenced = 0x80;
constexpr std::uint8_t kRecordXrefResolved = 0x20;
constexpr std::uint8_t kRecordXrefDependent = 0x10;
// Fixed fields of the table records: linetype description and dash count,
// text style font names, dimension style texts and arrow block names.
constexpr int kDescriptionSize = 48;
constexpr int kMaxDashes = 12;
constexpr int kFontNameSize = 64;
constexpr int kDimTextSize = 16;
constexpr int kDimBlockNameSize = 33;

// Entity records.
constexpr std::uint8_t kEndOfList = 0xff;
constexpr std::uint8_t kErasedBit = 0x80;
constexpr std::uint16_t kEntityCrcSeed = 0xc0c1;
constexpr int kJumpKind = 18;
constexpr int kKindCount = 25;
// Entity flags byte.
constexpr std::uint8_t kHasColor = 0x01;
constexpr std::uint8_t kHasLinetype = 0x02;
constexpr std::uint8_t kHasElevation = 0x04;
constexpr std::uint8_t kHasThickness = 0x08;
constexpr std::uint8_t kHasHandle = 0x20;
constexpr std::uint8_t kHasExtraFlags = 0x40;
constexpr std::uint8_t kInsertHasAttributes = 0x80;
// Extra flags byte.
constexpr std::uint8_t kHasXData = 0x02;
constexpr std::uint8_t kHasPaperSpaceWord = 0x04;
// Linetype values of the common part from version code 14 (older files:
// 255 is ByBlock).
constexpr std::int16_t kLinetypeByBlock = 0x7ffe;
constexpr std::int16_t kLinetypeByLayer = 0x7fff;
// A jump record: the offset in bits 0 to 29, bit 31 "in the extra section".
constexpr std::uint32_t kJumpOffsetMask = 0x3fffffff;
constexpr std::uint32_t kJumpToExtraSection = 0x80000000u;

// Sentinels around the entity section.
constexpr int kEntitySentinelSize = 16;
extern const std::uint8_t kEntitiesStartSentinel[16];
extern const std::uint8_t kEntitiesEndSentinel[32];

// The second file header: a copy of the section addresses and the table
// descriptors after a 64-byte sentinel, closed by its CRC (seed 0, XOR
// the mask) and a 16-byte sentinel. Its table numbers differ from the
// loader's; secondHeaderTable maps them (0: not a table).
extern const std::uint8_t kSecondHeaderSentinel[64];
extern const std::uint8_t kSecondHeaderEndSentinel[16];
constexpr std::uint16_t kSecondHeaderCrcMask = 0xa904;
int secondHeaderTable(int number);

// The DWG class name of entity kind `kind` (1 to 24); "" for the jump and
// for kinds outside the table.
const char16_t* kindClassName(int kind);
// Kinds a file may hold: 1 to 24 without 5, 6 and 10.
bool isValidKind(int kind);

} // namespace QxDwgR12
