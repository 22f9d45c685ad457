#include "dwg/io/QxDwgR12Layout.h"

namespace QxDwgR12 {

namespace {

const TableInfo kTables[kTableCount] = {
#define QX_DWG_R12_TABLE(Number, Name, TableIdName, ClassNumber, ClassName, RecordSize, CrcMask, Offset, FirstVersion, Sentinel) \
  {Number, #Name, ClassNumber, ClassName, RecordSize, CrcMask, Offset, FirstVersion, Sentinel},
#include "dwg/io/QxDwgR12Tables.def"
#undef QX_DWG_R12_TABLE
};

// Row 0 unused; 5, 6 and 10 are in the table but refused in files.
const char16_t* const kKindNames[kKindCount] = {
    u"",
    u"AcDbLine",
    u"AcDbPoint",
    u"AcDbCircle",
    u"AcDbShape",
    u"AcDbEllipse",
    u"AcDbSpline",
    u"AcDbText",
    u"AcDbArc",
    u"AcDbTrace",
    u"AcDbRegion",
    u"AcDbSolid",
    u"AcDbBlockBegin",
    u"AcDbBlockEnd",
    u"AcDbMInsertBlock",
    u"AcDbAttributeDefinition",
    u"AcDbAttribute",
    u"AcDbSequenceEnd",
    u"",
    u"AcDbPolyline",
    u"AcDbVertex",
    u"AcDbLine",
    u"AcDbFace",
    u"AcDbDimension",
    u"AcDbViewport",
};

} // namespace

const std::uint8_t kEntitiesStartSentinel[16] = {0xc4, 0x6e, 0x68, 0x54, 0xf8, 0x6e, 0x33, 0x30,
                                                 0x63, 0x3e, 0xc1, 0x85, 0x2a, 0xdc, 0x94, 0x01};
const std::uint8_t kEntitiesEndSentinel[32] = {0x3b, 0x91, 0x97, 0xab, 0x07, 0x91, 0xcc, 0xcf, 0x9c, 0xc1, 0x3e,
                                               0x7a, 0xd5, 0x23, 0x6b, 0xfe, 0xdb, 0xef, 0xb3, 0xf0, 0xc7, 0x3e,
                                               0x6d, 0xa6, 0xc9, 0xb6, 0x24, 0x5c, 0x4c, 0x6f, 0x32, 0xcb};

const std::uint8_t kSecondHeaderSentinel[64] = {
    0x8d, 0xd4, 0x82, 0x13, 0xc1, 0x73, 0x77, 0x93, 0x85, 0x8d, 0xf5, 0x02, 0x37, 0x93, 0x7b, 0xd9,
    0xd5, 0xf9, 0xd3, 0xbb, 0x0a, 0xa9, 0x69, 0xa6, 0xcd, 0x1c, 0x87, 0xc7, 0xee, 0x80, 0x4b, 0x17,
    0x2a, 0x06, 0x2c, 0x44, 0xf5, 0x56, 0x96, 0x59, 0x32, 0xe3, 0x78, 0x38, 0x11, 0x7f, 0xb4, 0xe8,
    0x29, 0x8d, 0xd1, 0x49, 0xa9, 0x73, 0x1f, 0xea, 0x99, 0xde, 0x32, 0xf9, 0x4d, 0x0a, 0xe0, 0x19};
const std::uint8_t kSecondHeaderEndSentinel[16] = {0xd6, 0x72, 0x2e, 0xb6, 0x56, 0x8c, 0xe0, 0x15,
                                                   0x66, 0x21, 0xcd, 0x06, 0xb2, 0xf5, 0x1f, 0xe6};

int secondHeaderTable(int number)
{
  // 1 BLOCK, 2 LAYER, 3 STYLE, 5 LTYPE, 6 VIEW, 7 UCS, 8 VPORT, 9 APPID,
  // 10 DIMSTYLE, 11 VX; 4 is not used.
  static const int kTables[12] = {0, kBLOCK, kLAYER, kSTYLE, 0, kLTYPE, kVIEW, kUCS, kVPORT, kAPPID, kDIMSTYLE, kVX};
  return number >= 0 && number < 12 ? kTables[number] : 0;
}

const TableInfo* tableInfo(int number)
{
  return number >= 1 && number <= kTableCount ? &kTables[number - 1] : nullptr;
}

const char16_t* kindClassName(int kind) { return kind >= 0 && kind < kKindCount ? kKindNames[kind] : u""; }

bool isValidKind(int kind) { return kind >= 1 && kind <= 24 && kind != 5 && kind != 6 && kind != 10; }

} // namespace QxDwgR12
