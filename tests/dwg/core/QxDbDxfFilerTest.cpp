// The DXF filers: the group-code value types, every value written and read
// back in both encodings, the exact ASCII text of groups, the reading
// rules of ASCII lines and codes, the binary sentinel and code widths, and
// damaged input.
#include "QxDbDxfFilerTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxAnsiString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(DxfCodeType, TableGivesTheTypeOfEveryCode)
{
  const struct {
    int code;
    QxDxfValueType type;
  } cases[] = {
      {-7, kDxfUnknown},         {-6, kDxfUnknown},         {-5, kDxfUnknown},
      {-4, kDxfString},          {-3, kDxfUnknown},         {-2, kDxfHardPointerId},
      {-1, kDxfSoftPointerId},   {0, kDxfString},           {4, kDxfString},
      {5, kDxfHandle},           {6, kDxfName},             {8, kDxfName},
      {9, kDxfString},           {10, kDxfPoint},           {19, kDxfPoint},
      {20, kDxfReal},            {49, kDxfReal},            {50, kDxfAngle},
      {59, kDxfAngle},           {60, kDxfInt16},           {79, kDxfInt16},
      {80, kDxfUnknown},         {90, kDxfInt32},           {100, kDxfString},
      {102, kDxfString},         {103, kDxfUnknown},        {105, kDxfHandle},
      {110, kDxfPoint},          {149, kDxfReal},           {150, kDxfUnknown},
      {160, kDxfInt64},          {170, kDxfInt16},          {210, kDxfPoint},
      {220, kDxfReal},           {221, kDxfPoint},          {230, kDxfReal},
      {233, kDxfPoint},          {270, kDxfInt16},          {280, kDxfInt8},
      {290, kDxfBool},           {300, kDxfString},         {310, kDxfBinaryChunk},
      {320, kDxfObjectId},       {330, kDxfSoftPointerId},  {340, kDxfHardPointerId},
      {350, kDxfSoftOwnershipId}, {360, kDxfHardOwnershipId}, {370, kDxfInt16},
      {390, kDxfObjectId},       {400, kDxfInt16},          {410, kDxfString},
      {420, kDxfInt32},          {430, kDxfString},         {440, kDxfInt32},
      {460, kDxfReal},           {470, kDxfString},         {479, kDxfString},
      {480, kDxfUnknown},        {998, kDxfUnknown},        {999, kDxfString},
      {1002, kDxfString},        {1003, kDxfLayerName},     {1004, kDxfBinaryChunk},
      {1005, kDxfHandle},        {1006, kDxfUnknown},       {1010, kDxfPoint},
      {1013, kDxfPoint},         {1014, kDxfUnknown},       {1020, kDxfReal},
      {1033, kDxfReal},          {1042, kDxfReal},          {1043, kDxfUnknown},
      {1070, kDxfInt16},         {1071, kDxfInt32},         {1072, kDxfUnknown},
      {5000, kDxfUnknown},       {5001, kDxfReal},          {5002, kDxfPoint},
      {5003, kDxfInt16},         {5004, kDxfAngle},         {5005, kDxfString},
      {5006, kDxfHardPointerId}, {5007, kDxfUnknown},       {5008, kDxfAngle},
      {5009, kDxfPoint},         {5010, kDxfInt32},         {5020, kDxfString},
      {5021, kDxfUnknown},       {32767, kDxfUnknown},      {-32768, kDxfUnknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxDxfCodeType(c.code), c.type) << "code " << c.code;
}

// ------------------------------------------------------------ round trips

// One group (or run of groups) written and checked on reading.
struct Item {
  const char* name;
  std::function<void(QxDbDxfFiler&, QxDbDatabase*)> write;
  std::function<void(QxDbDxfFiler&, QxDbDatabase*)> check;
};

std::vector<std::uint8_t> sampleBytes(std::size_t n)
{
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t k = 0; k < n; ++k)
    bytes[k] = static_cast<std::uint8_t>(k * 7 + 3);
  return bytes;
}

std::vector<Item> roundTripItems(bool asciiText)
{
  const QxString text = asciiText ? QxString(u"A\tB^C ") : QxString(u"A\tB^C \u00e9");
  return {
      {"string", [=](QxDbDxfFiler& f, QxDbDatabase*) { f.writeString(1, text); },
       [=](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 1);
         EXPECT_EQ(voText(f.readString()), voText(text));
       }},
      {"name", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeName(0, QxString(u"LINE")); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 0);
         EXPECT_EQ(voText(f.readString()), u"LINE");
       }},
      {"extended-data layer", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeString(1003, QxString(u"0")); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 1003);
         EXPECT_EQ(voText(f.readString()), u"0");
       }},
      {"bool", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeBool(290, true); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 290);
         EXPECT_TRUE(f.readBool());
       }},
      {"int8", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeInt8(280, -5); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 280);
         EXPECT_EQ(f.readInt8(), -5);
       }},
      {"uint8", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeUInt8(281, 200); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 281);
         EXPECT_EQ(f.readUInt8(), 200);
       }},
      {"int16", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeInt16(70, -12345); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 70);
         EXPECT_EQ(f.readInt16(), -12345);
       }},
      {"uint16", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeUInt16(1070, 60000); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 1070);
         EXPECT_EQ(f.readUInt16(), 60000);
       }},
      {"int32", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeInt32(90, -2000000000); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 90);
         EXPECT_EQ(f.readInt32(), -2000000000);
       }},
      {"uint32", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeUInt32(1071, 4000000000u); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 1071);
         EXPECT_EQ(f.readUInt32(), 4000000000u);
       }},
      {"int64", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeInt64(160, -1234567890123456789LL); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 160);
         EXPECT_EQ(f.readInt64(), -1234567890123456789LL);
       }},
      {"uint64", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeUInt64(161, 0xFEDCBA9876543210ULL); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 161);
         EXPECT_EQ(f.readUInt64(), 0xFEDCBA9876543210ULL);
       }},
      {"handle", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeHandle(5, QxDbHandle(0x1A2B)); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 5);
         EXPECT_EQ(f.readHandle().value(), 0x1A2Bu);
       }},
      {"soft pointer id",
       [](QxDbDxfFiler& f, QxDbDatabase* db) { f.writeObjectId(330, db->getObjectId(QxDbHandle(0x42), true)); },
       [](QxDbDxfFiler& f, QxDbDatabase* db) {
         EXPECT_EQ(f.nextItem(), 330);
         EXPECT_EQ(f.readObjectId(), db->getObjectId(QxDbHandle(0x42)));
       }},
      {"hard owner id to an object not read yet",
       [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeHandle(360, QxDbHandle(0xBEEF)); },
       [](QxDbDxfFiler& f, QxDbDatabase* db) {
         EXPECT_EQ(f.nextItem(), 360);
         const QxDbObjectId id = f.readObjectId();
         EXPECT_FALSE(id.isNull());
         EXPECT_EQ(id, db->getObjectId(QxDbHandle(0xBEEF)));
       }},
      {"null id", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeObjectId(340, QxDbObjectId()); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 340);
         EXPECT_TRUE(f.readObjectId().isNull());
       }},
      {"double", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeDouble(40, 0.1); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 40);
         EXPECT_EQ(f.readDouble(), 0.1);
       }},
      {"angle", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeAngle(50, 1.5 * kPi); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 50);
         EXPECT_NEAR(f.readAngle(), 1.5 * kPi, 1e-14);
       }},
      {"double under an angle code", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeDouble(51, kPi / 4); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 51);
         EXPECT_NEAR(f.readDouble(), kPi / 4, 1e-15);
       }},
      {"point 3d", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writePoint3d(10, {1.0, -2.5, 3.25}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 10);
         const QxGePoint3d p = f.readPoint3d();
         EXPECT_EQ(p.x, 1.0);
         EXPECT_EQ(p.y, -2.5);
         EXPECT_EQ(p.z, 3.25);
       }},
      {"extended-data point", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writePoint3d(1011, {7.0, 8.0, 9.0}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 1011);
         const QxGePoint3d p = f.readPoint3d();
         EXPECT_EQ(p.x + p.y * 10 + p.z * 100, 987.0);
       }},
      {"point 2d", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writePoint2d(12, {4.0, 5.0}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 12);
         const QxGePoint2d p = f.readPoint2d();
         EXPECT_EQ(p.x, 4.0);
         EXPECT_EQ(p.y, 5.0);
       }},
      {"vector 3d", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeVector3d(210, {0.0, 0.5, 1e-5}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 210);
         const QxGeVector3d v = f.readVector3d();
         EXPECT_EQ(v.x, 0.0);
         EXPECT_EQ(v.y, 0.5);
         EXPECT_EQ(v.z, 1e-5);
       }},
      {"vector 2d", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeVector2d(11, {-0.25, 2.0}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 11);
         const QxGeVector2d v = f.readVector2d();
         EXPECT_EQ(v.x, -0.25);
         EXPECT_EQ(v.y, 2.0);
       }},
      {"scale", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeScale3d(13, {2.0, 3.0, -1.0}); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_EQ(f.nextItem(), 13);
         const QxGeScale3d s = f.readScale3d();
         EXPECT_EQ(s.sx, 2.0);
         EXPECT_EQ(s.sy, 3.0);
         EXPECT_EQ(s.sz, -1.0);
       }},
      {"binary chunk of 300 bytes",
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         const auto bytes = sampleBytes(300);
         f.writeBinaryChunk(310, bytes.data(), 300);
       },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         std::vector<std::uint8_t> all;
         std::vector<std::uint32_t> sizes;
         for (int group = 0; group < 3; ++group) {
           EXPECT_EQ(f.nextItem(), 310);
           QxBinaryData part;
           f.readBinaryChunk(part);
           sizes.push_back(part.length());
           all.insert(all.end(), part.data(), part.data() + part.length());
         }
         EXPECT_EQ(sizes, (std::vector<std::uint32_t>{127, 127, 46}));
         EXPECT_EQ(all, sampleBytes(300));
       }},
      {"end", [](QxDbDxfFiler& f, QxDbDatabase*) { f.writeName(0, QxString(u"EOF")); },
       [](QxDbDxfFiler& f, QxDbDatabase*) {
         EXPECT_TRUE(f.atEndOfObject());
         EXPECT_EQ(f.nextItem(), 0);
       }},
  };
}

TEST(DxfFilers, EveryValueTypeReadsBackInBothEncodingsAndEveryVersionClass)
{
  // 16: R12 rules (one-byte codes, single-double points); 18: one-byte
  // codes; 21: code page text; 27: UTF-8.
  for (bool binary : {false, true}) {
    for (int version : {16, 18, 21, 27}) {
      SCOPED_TRACE(testing::Message() << (binary ? "binary" : "ascii") << " version " << version);
      VoDxfRig rig(binary, version);
      // Non-ASCII text travels where both sides agree on the encoding.
      const auto items = roundTripItems(binary && version < 26);
      for (const Item& item : items)
        item.write(*rig.filer, rig.db.get());
      rig.bytes();
      for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        item.check(*rig.filer, rig.db.get());
      }
    }
  }
}

TEST(DxfFilers, CopyItemCarriesEveryValueTypeBetweenEncodings)
{
  // Copies go through the signed writers, points through the 3D point
  // writer: values written otherwise would change their text.
  const std::set<std::string> changed = {"uint8", "uint16", "point 2d", "vector 2d", "vector 3d"};
  VoDxfRig source(false, 27);
  int calls = 0;
  for (const Item& item : roundTripItems(false)) {
    if (changed.count(item.name))
      continue;
    item.write(*source.filer, source.db.get());
    // One copy per value; a chunk of 300 bytes is three groups.
    calls += std::string(item.name) == "binary chunk of 300 bytes" ? 3 : 1;
  }
  const std::string original = source.bytes();

  VoDxfRig middle(true, 27);
  for (int k = 0; k < calls; ++k)
    middle.filer->copyItem(source.filer.get());
  middle.bytes();
  VoDxfRig back(false, 27);
  for (int k = 0; k < calls; ++k)
    back.filer->copyItem(middle.filer.get());
  EXPECT_EQ(back.bytes(), original);
}

// ------------------------------------------------------------ ASCII text

std::string written(int version, const std::function<void(QxDbAsciiDxfFilerImpl&)>& write)
{
  VoDxfRig rig(false, version);
  write(rig.ascii());
  return rig.bytes();
}

TEST(AsciiDxfFiler, GroupsHaveTheirExactText)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::function<void(QxDbAsciiDxfFilerImpl&)> write;
    std::string text;
  } cases[] = {
      {"int16", [](auto& f) { f.writeInt16(70, 5); }, " 70\r\n     5\r\n"},
      {"int8", [](auto& f) { f.writeInt8(280, -1); }, "280\r\n    -1\r\n"},
      {"uint8", [](auto& f) { f.writeUInt8(280, 255); }, "280\r\n   255\r\n"},
      {"uint16", [](auto& f) { f.writeUInt16(70, 65535); }, " 70\r\n 65535\r\n"},
      {"bool", [](auto& f) { f.writeBool(290, true); }, "290\r\n     1\r\n"},
      {"int32", [](auto& f) { f.writeInt32(90, -1); }, " 90\r\n       -1\r\n"},
      {"uint32 above the signed range", [](auto& f) { f.writeUInt32(90, 4294967295u); },
       " 90\r\n       -1\r\n"},
      {"int64", [](auto& f) { f.writeInt64(160, 1); }, "160\r\n                 1\r\n"},
      {"wide code", [](auto& f) { f.writeInt16(1070, 3); }, "1070\r\n     3\r\n"},
      {"handle", [](auto& f) { f.writeHandle(5, QxDbHandle(0x1a)); }, "  5\r\n1A\r\n"},
      {"null id", [](auto& f) { f.writeObjectId(330, QxDbObjectId()); }, "330\r\n0\r\n"},
      {"name", [](auto& f) { f.writeName(0, QxString(u"LINE")); }, "  0\r\nLINE\r\n"},
      {"subclass marker", [](auto& f) { f.writeSubclassMarker(QxString(u"AcDbEntity")); },
       "100\r\nAcDbEntity\r\n"},
      {"name under another code is escaped", [](auto& f) { f.writeName(2, QxString(u"a\tb")); },
       "  2\r\na^Ib\r\n"},
      {"tab and caret", [](auto& f) { f.writeString(1, QxString(u"a\tb^c")); }, "  1\r\na^Ib^ c\r\n"},
      {"embedded object", [](auto& f) { f.writeEmbeddedObjectStart(); }, "101\r\nEmbedded Object\r\n"},
      {"angle in degrees", [](auto& f) { f.writeAngle(50, 1.5 * kPi); }, " 50\r\n270.0\r\n"},
      {"double under an angle code", [](auto& f) { f.writeDouble(50, kPi); }, " 50\r\n180.0\r\n"},
      {"below the threshold", [](auto& f) { f.writeDouble(40, 0.0001, 3); }, " 40\r\n0.0\r\n"},
      {"rounded", [](auto& f) { f.writeDouble(40, 1.23456, 3); }, " 40\r\n1.235\r\n"},
      {"negative rounded", [](auto& f) { f.writeDouble(40, -1.23456, 3); }, " 40\r\n-1.235\r\n"},
      {"whole number", [](auto& f) { f.writeDouble(40, 2.0); }, " 40\r\n2.0\r\n"},
      {"no places", [](auto& f) { f.writeDouble(40, 3.7, 0); }, " 40\r\n4\r\n"},
      {"sixteen digits in all", [](auto& f) { f.writeDouble(40, 123456789.123); },
       " 40\r\n123456789.123\r\n"},
      {"negative zero", [](auto& f) { f.writeDouble(40, -0.0); }, " 40\r\n0.0\r\n"},
      {"large", [](auto& f) { f.writeDouble(40, 1e20); }, " 40\r\n1.000000000000000E+20\r\n"},
      {"three exponent digits", [](auto& f) { f.writeDouble(40, 1e200); }, " 40\r\n1.000000000000000E+99\r\n"},
      {"infinite", [=](auto& f) { f.writeDouble(40, -inf); }, " 40\r\n-1.797693134862316E+99\r\n"},
      {"scale factors", [](auto& f) { f.writeScale3d(41, {1.0, 0.5, 2.0}); },
       " 41\r\n1.0\r\n 51\r\n0.5\r\n 61\r\n2.0\r\n"},
      {"vector coordinates", [](auto& f) { f.writeVector3d(210, {0.0, 0.5, 1e-5}); },
       "210\r\n0.0\r\n220\r\n0.5\r\n230\r\n1.000000000000000E-5\r\n"},
      {"point", [](auto& f) { f.writePoint2d(10, {1.0, -2.0}); }, " 10\r\n1.0\r\n 20\r\n-2.0\r\n"},
      {"binary chunk",
       [](auto& f) {
         const std::uint8_t bytes[] = {0x0A, 0xFF, 0x00};
         f.writeBinaryChunk(310, bytes, 3);
       },
       "310\r\n0AFF00\r\n"},
      {"empty binary chunk", [](auto& f) { f.writeBinaryChunk(310, nullptr, 0); }, "310\r\n\r\n"},
      {"text escaped but not converted", [](auto& f) { f.writeText(1, QxAnsiString("x\x1by")); },
       "  1\r\nx^[y\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(written(27, c.write), c.text) << c.name;
}

TEST(AsciiDxfFiler, VersionsChangeTextAndExtendedDataPoints)
{
  // UTF-8 from version 26, the code page before.
  EXPECT_EQ(written(27, [](auto& f) { f.writeString(1, QxString(u"\u00e9")); }), "  1\r\n\xc3\xa9\r\n");
  EXPECT_EQ(written(25, [](auto& f) { f.writeString(1, QxString(u"\u00e9")); }), "  1\r\n\xe9\r\n");
  // R12 files repeat y and z of extended-data points, and only of them.
  EXPECT_EQ(written(16, [](auto& f) { f.writePoint3d(1011, {1.0, 2.0, 3.0}); }),
            "1011\r\n1.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n");
  EXPECT_EQ(written(16, [](auto& f) { f.writePoint3d(1010, {1.0, 2.0, 3.0}); }),
            "1010\r\n1.0\r\n1020\r\n2.0\r\n1030\r\n3.0\r\n");
  EXPECT_EQ(written(18, [](auto& f) { f.writePoint3d(1011, {1.0, 2.0, 3.0}); }),
            "1011\r\n1.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n");
}

TEST(AsciiDxfFiler, BinaryChunksSplitIntoGroupsOf127Bytes)
{
  const auto bytes = sampleBytes(300);
  const std::string text = written(27, [&](auto& f) { f.writeBinaryChunk(310, bytes.data(), 300); });
  std::vector<std::size_t> lengths;
  for (std::size_t at = 0; at < text.size();) {
    EXPECT_EQ(text.compare(at, 5, "310\r\n"), 0);
    at += 5;
    const std::size_t end = text.find("\r\n", at);
    lengths.push_back(end - at);
    at = end + 2;
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{254, 254, 92}));
}

TEST(AsciiDxfFiler, PrecisionSetsTheDefaultPlacesAndThreshold)
{
  VoDxfRig rig(false);
  EXPECT_EQ(rig.filer->precision(), 16);
  rig.filer->setPrecision(2);
  rig.filer->writeDouble(40, 1.005);
  rig.filer->writeDouble(40, 0.004);
  rig.filer->writeDouble(40, 1.5, 4);
  EXPECT_EQ(rig.bytes(), " 40\r\n1.01\r\n 40\r\n0.0\r\n 40\r\n1.5\r\n");
  EXPECT_EQ(qxDxfZeroThreshold(0), 0.5);
  EXPECT_DOUBLE_EQ(qxDxfZeroThreshold(18), 5e-19);
}

TEST(DxfFiler, UnlessDefaultWritersSkipDefaultsUnlessTheFilerWritesThem)
{
  class WritesDefaults : public QxDbAsciiDxfFilerImpl {
  public:
    bool writesDefaults() const override { return true; }
  };
  for (bool includeDefaults : {false, true}) {
    VoDxfRig rig(false);
    if (includeDefaults) {
      rig.filer = std::make_unique<WritesDefaults>();
      rig.filer->setController(&rig.controller);
    }
    QxDbDxfFiler& f = *rig.filer;
    f.writeDoubleUnlessDefault(40, 1.0, 1.0);
    f.writeStringUnlessDefault(1, QxString());
    f.writeInt16UnlessDefault(70, 0, 0);
    f.writeObjectIdUnlessDefault(340, QxDbObjectId());
    f.writePoint3dUnlessDefault(10, {1e-11, 0.0, 0.0}, {0.0, 0.0, 0.0});
    f.writeVector3dUnlessDefault(210, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0 + 1e-11});
    const std::string text = rig.bytes();
    if (includeDefaults)
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * 10);
    else
      EXPECT_EQ(text, "");
    rig.reset();
    f.writeDoubleUnlessDefault(40, 1.5, 1.0);
    f.writeBoolUnlessDefault(290, true, false);
    f.writePoint2dUnlessDefault(10, {1e-9, 0.0}, {0.0, 0.0});
    EXPECT_EQ(rig.bytes(), " 40\r\n1.5\r\n290\r\n     1\r\n 10\r\n0.000000001\r\n 20\r\n0.0\r\n");
  }
}

// ------------------------------------------------------------ ASCII reading

TEST(AsciiDxfFiler, CodeLinesAcceptDigitsBetweenBlanksOnly)
{
  const struct {
    std::string codeLine;
    int code; // -1: "Invalid group code"
  } cases[] = {
      {"  10  ", 10}, {"\t\v\f 7", 7},   {"0", 0},         {"10abc", 10}, {"01071", 1071},
      {"32767", 32767}, {"40000", 0},  {"12345", 12345}, {"-1", -1},    {"", -1},
      {"   ", -1},    {"123456", -1}, {"x1", -1},       {"+1", -1},
  };
  for (const auto& c : cases) {
    VoDxfRig rig(false);
    rig.load(c.codeLine + "\r\nvalue\r\n");
    if (c.code < 0) {
      EXPECT_EQ(voThrownCode([&] { rig.filer->nextItem(); }), eInvalidGroupCode) << c.codeLine;
    } else {
      EXPECT_EQ(rig.filer->nextItem(), static_cast<std::int16_t>(c.code)) << c.codeLine;
      EXPECT_EQ(voText(rig.filer->readString()), u"value");
    }
  }
}

TEST(AsciiDxfFiler, LineEndsOfEveryKindAndCommentsAreSkipped)
{
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF", "999\r\nnote\r\n  1\r\n  ab \r\n  0\r\nEOF\r\n"},
      {"LF", "999\nnote\n  1\n  ab \n  0\nEOF\n"},
      {"CR", "999\rnote\r  1\r  ab \r  0\rEOF\r"},
      {"LF CR", "999\n\rnote\n\r  1\n\r  ab \n\r  0\n\rEOF"},
      {"comments in a row, no last line end", "999\r\na\r\n999\r\nb\r\n1\r\n  ab \r\n0\r\nEOF"},
  };
  for (const auto& c : cases) {
    VoDxfRig rig(false);
    rig.load(c.text);
    EXPECT_EQ(rig.filer->nextItem(), 1) << c.name;
    EXPECT_EQ(voText(rig.filer->readString()), u"  ab ") << c.name;
    EXPECT_EQ(rig.filer->nextItem(), 0) << c.name;
    EXPECT_EQ(voText(rig.filer->readString()), u"EOF") << c.name;
    EXPECT_EQ(voThrownCode([&] { rig.filer->nextItem(); }), eEndOfFile) << c.name;
  }
  // Two CRs end one line and an empty one.
  VoDxfRig rig(false);
  rig.load("1\r\r0\rEOF");
  EXPECT_EQ(rig.filer->nextItem(), 1);
  EXPECT_EQ(voText(rig.filer->readString()), u"");
  EXPECT_EQ(rig.filer->nextItem(), 0);
  EXPECT_EQ(rig.filer->lineNumber(), 4u);
}

TEST(AsciiDxfFiler, DamagedTextFailsWithItsError)
{
  VoDxfRig rig(false);
  rig.load("");
  EXPECT_EQ(voThrownCode([&] { rig.filer->nextItem(); }), eEndOfFile);
  // A file that stops after a code line.
  rig.load("  0\r\n");
  EXPECT_EQ(voThrownCode([&] { rig.filer->nextItem(); }), eEndOfFile);
  // A code line longer than 256 characters stops there; the rest of the
  // physical line is the value line.
  rig.load("1" + std::string(300, ' ') + "\r\nX\r\n");
  EXPECT_EQ(rig.filer->nextItem(), 1);
  EXPECT_EQ(voText(rig.filer->readString()), std::u16string(45, u' '));
  EXPECT_EQ(voThrownCode([&] { rig.filer->nextItem(); }), eInvalidGroupCode);
  // Text that is not UTF-8 in a file of version 26 or later.
  VoDxfRig utf8(false, 27);
  utf8.load("  1\r\n\xe9t\xe9\r\n");
  utf8.filer->nextItem();
  EXPECT_EQ(voThrownCode([&] { utf8.filer->readString(); }), eBadDxfFile);
  VoDxfRig older(false, 21);
  older.load("  1\r\n\xe9t\xe9\r\n");
  older.filer->nextItem();
  EXPECT_EQ(voText(older.filer->readString()), u"\u00e9t\u00e9");
  // No controller, no stream.
  QxDbAsciiDxfFilerImpl alone;
  EXPECT_EQ(voThrownCode([&] { alone.nextItem(); }), eNullObjectPointer);
}

TEST(AsciiDxfFiler, ValuesFollowTheTextRules)
{
  VoDxfRig rig(false, 27);
  auto at = [&](const std::string& value, int code = 1) {
    rig.load(std::to_string(code) + "\r\n" + value + "\r\n");
    rig.filer->nextItem();
  };
  at(" -12xyz", 70);
  EXPECT_EQ(rig.filer->readInt16(), -12);
  at("abc", 70);
  EXPECT_EQ(rig.filer->readInt32(), 0);
  EXPECT_FALSE(rig.filer->readBool());
  at("  +7", 290);
  EXPECT_TRUE(rig.filer->readBool());
  at("1A ", 5);
  EXPECT_TRUE(rig.filer->readHandle().isNull());
  at(" \t1a", 5);
  EXPECT_EQ(rig.filer->readHandle().value(), 0x1Au);
  at("0", 330);
  EXPECT_TRUE(rig.filer->readObjectId().isNull());
  at("ABC", 310);
  QxBinaryData bytes;
  rig.filer->readBinaryChunk(bytes);
  ASSERT_EQ(bytes.length(), 2u);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xBC);
  at("G1zz", 310);
  rig.filer->readBinaryChunk(bytes);
  ASSERT_EQ(bytes.length(), 2u);
  EXPECT_EQ(bytes[0] + bytes[1], 0x01);
  at("", 310);
  rig.filer->readBinaryChunk(bytes);
  EXPECT_EQ(bytes.length(), 0u);
  at("a^Ib^ c^", 1);
  EXPECT_EQ(voText(rig.filer->readString()), u"a\tb^c^");
  at("x^[\xc3\xa9", 1);
  EXPECT_EQ(std::string(rig.ascii().readText().c_str()), "x\x1b\xe9");
  at("1.5e3", 40);
  EXPECT_EQ(rig.filer->readDouble(), 1500.0);
}

TEST(AsciiDxfFiler, AnglesReduceOnlyInR12Files)
{
  for (int version : {16, 27}) {
    VoDxfRig rig(false, version);
    rig.load(" 50\r\n450\r\n 50\r\n-90\r\n 51\r\n450\r\n");
    rig.filer->nextItem();
    EXPECT_NEAR(rig.filer->readAngle(), version == 16 ? kPi / 2 : 2.5 * kPi, 1e-14);
    rig.filer->nextItem();
    EXPECT_NEAR(rig.filer->readAngle(), version == 16 ? 1.5 * kPi : -kPi / 2, 1e-14);
    // readDouble turns degrees of angle codes into radians, unreduced.
    rig.filer->nextItem();
    EXPECT_NEAR(rig.filer->readDouble(), 2.5 * kPi, 1e-14);
  }
}

TEST(AsciiDxfFiler, PointsReadTheirGroupsAndLeaveTheNextPending)
{
  const std::string groups = " 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n3.0\r\n  0\r\nLINE\r\n";
  VoDxfRig rig(false);
  rig.load(groups);
  rig.filer->nextItem();
  const QxGePoint2d p2 = rig.filer->readPoint2d();
  EXPECT_EQ(p2.x + p2.y * 10, 21.0);
  // The z group was consumed and nothing read after it.
  EXPECT_EQ(rig.filer->lineNumber(), 6u);
  EXPECT_EQ(rig.filer->nextItem(), 0);

  rig.load(groups);
  rig.filer->setLineNumber(0);
  rig.filer->nextItem();
  const QxGePoint3d p3 = rig.filer->readPoint3d();
  EXPECT_EQ(p3.x + p3.y * 10 + p3.z * 100, 321.0);
  // The code 0 group was read and stays pending.
  EXPECT_EQ(rig.filer->lineNumber(), 8u);
  EXPECT_EQ(rig.filer->nextItem(), 0);
  EXPECT_EQ(voText(rig.filer->readString()), u"LINE");

  // Missing coordinates are 0 (1 for scales) and leave their group.
  rig.load(" 10\r\n1.0\r\n 30\r\n3.0\r\n  0\r\nLINE\r\n");
  rig.filer->nextItem();
  const QxGePoint3d gap = rig.filer->readPoint3d();
  EXPECT_EQ(gap.y, 0.0);
  EXPECT_EQ(gap.z, 3.0);
  rig.load(" 41\r\n2.0\r\n  0\r\nINSERT\r\n");
  rig.filer->nextItem();
  const QxGeScale3d s = rig.filer->readScale3d();
  EXPECT_EQ(s.sx * 100 + s.sy * 10 + s.sz, 211.0);
  EXPECT_EQ(rig.filer->nextItem(), 0);
  rig.load(" 11\r\n2.0\r\n 31\r\n3.0\r\n");
  rig.filer->nextItem();
  const QxGeVector2d v = rig.filer->readVector2d();
  EXPECT_EQ(v.y, 0.0);
  EXPECT_EQ(rig.filer->nextItem(), 31);
}

TEST(AsciiDxfFiler, R12ExtendedDataPointsTakeTheirRepeatedCoordinates)
{
  const std::string groups =
      "1011\r\n1.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n1021\r\n5.0\r\n1031\r\n6.0\r\n  0\r\nEOF\r\n";
  for (int version : {16, 27}) {
    VoDxfRig rig(false, version);
    rig.load(groups);
    rig.filer->nextItem();
    const QxGePoint3d p = rig.filer->readPoint3d();
    EXPECT_EQ(p.y, version == 16 ? 5.0 : 2.0);
    EXPECT_EQ(p.z, version == 16 ? 6.0 : 3.0);
    EXPECT_EQ(rig.filer->nextItem(), version == 16 ? 0 : 1021);
  }
}

// The queries and push-back of both encodings over the same groups.
TEST(DxfFilers, QueriesLookAtTheNextGroupAndConsumeOnlyOnAMatch)
{
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    VoDxfRig rig(binary);
    QxDbDxfFiler& f = *rig.filer;
    f.writeName(100, QxString(u"acdbentity"));
    f.writeName(100, QxString(u"AcDbEntity"));
    f.writeString(101, QxString(u"Embedded Object"));
    f.writeString(8, QxString(u"0"));
    f.writeString(1001, QxString(u"APP"));
    f.writeName(0, QxString(u"EOF"));
    rig.bytes();
    EXPECT_FALSE(f.atSubclassData(QxString(u"AcDbEntity")));
    EXPECT_TRUE(f.atSubclassDataEnd());
    EXPECT_EQ(f.nextItem(), 100);
    EXPECT_EQ(voText(f.readString()), u"acdbentity");
    EXPECT_FALSE(f.atEmbeddedObjectStart());
    EXPECT_TRUE(f.atSubclassData(QxString(u"AcDbEntity")));
    EXPECT_TRUE(f.atEmbeddedObjectStart());
    EXPECT_FALSE(f.atSubclassDataEnd());
    EXPECT_FALSE(f.atEndOfObject());
    EXPECT_EQ(f.nextItem(), 8);
    f.pushBackItem();
    EXPECT_EQ(f.nextItem(), 8);
    EXPECT_EQ(voText(f.readString()), u"0");
    EXPECT_TRUE(f.atExtendedData());
    EXPECT_TRUE(f.atSubclassDataEnd());
    EXPECT_EQ(f.nextItem(), 1001);
    EXPECT_TRUE(f.atEndOfObject());
    // Seeking back to the start drops what was pending.
    f.seek(0, kQxSeekFromStart);
    EXPECT_EQ(f.nextItem(), 100);
  }
}

TEST(DxfFilers, ControllerGivesVersionDatabaseAndStream)
{
  QxDbAsciiDxfFilerImpl ascii;
  QxDbBinaryDxfFilerImpl binary;
  for (QxDbCommonDxfFilerImpl* f : {static_cast<QxDbCommonDxfFilerImpl*>(&ascii),
                                    static_cast<QxDbCommonDxfFilerImpl*>(&binary)}) {
    int maintenance = 0;
    EXPECT_EQ(f->dwgVersion(&maintenance), 33);
    EXPECT_EQ(maintenance, 55);
    EXPECT_EQ(f->database(), nullptr);
    EXPECT_EQ(f->filerType(), kQxFileFiler);
    EXPECT_EQ(voThrownCode([&] { f->status(); }), eNotApplicable);
    EXPECT_EQ(voThrownCode([&] { f->resetStatus(); }), eNotApplicable);
    VoDxfTestController controller;
    controller.setDwgVersion(21, 3);
    f->setController(&controller);
    EXPECT_EQ(f->controller(), &controller);
    EXPECT_EQ(f->dwgVersion(&maintenance), 21);
    EXPECT_EQ(maintenance, 3);
    f->setController(nullptr);
  }
  EXPECT_EQ(binary.precision(), -1);
  binary.setPrecision(3);
  EXPECT_EQ(binary.precision(), -1);
  binary.setLineNumber(5);
  EXPECT_EQ(binary.lineNumber(), 0u);
}

TEST(DxfFilers, ClassesRegisterUnderTheirNamesAndParents)
{
  QxDbFiler::rxInit();
  QxDbDxfFiler::rxInit();
  QxDbCommonDxfFilerImpl::rxInit();
  QxDbAsciiDxfFilerImpl::rxInit();
  QxDbBinaryDxfFilerImpl::rxInit();
  QxDbFilerController::rxInit();
  EXPECT_EQ(voText(QxDbAsciiDxfFilerImpl::desc()->name()), u"QxDbAsciiDxfFilerImpl");
  EXPECT_EQ(voText(QxDbBinaryDxfFilerImpl::desc()->name()), u"QxDbBinaryDxfFilerImpl");
  EXPECT_EQ(voText(QxDbFilerController::desc()->name()), u"QxDbFilerController");
  EXPECT_EQ(QxDbAsciiDxfFilerImpl::desc()->parent(), QxDbCommonDxfFilerImpl::desc());
  EXPECT_EQ(QxDbBinaryDxfFilerImpl::desc()->parent(), QxDbCommonDxfFilerImpl::desc());
  EXPECT_EQ(QxDbCommonDxfFilerImpl::desc()->parent(), QxDbDxfFiler::desc());
  EXPECT_EQ(QxDbDxfFiler::desc()->parent(), QxDbFiler::desc());
  QxDbBinaryDxfFilerImpl filer;
  EXPECT_EQ(filer.queryProtocol(QxDbFiler::desc()), &filer);
  EXPECT_EQ(filer.queryProtocol(QxDbAsciiDxfFilerImpl::desc()), nullptr);
  QxDbFilerController::rxUninit();
  QxDbBinaryDxfFilerImpl::rxUninit();
  QxDbAsciiDxfFilerImpl::rxUninit();
  QxDbCommonDxfFilerImpl::rxUninit();
  QxDbDxfFiler::rxUninit();
  QxDbFiler::rxUninit();
}

// ------------------------------------------------------------ binary

std::string sentinel()
{
  return std::string(kQxBinaryDxfSentinel, kQxBinaryDxfSentinelLength);
}

TEST(BinaryDxfFiler, SentinelDecidesTheEncodingAndTheCodeWidth)
{
  const struct {
    const char* name;
    std::string bytes;
    bool binary;
    int width;
  } cases[] = {
      {"two-byte codes", sentinel() + std::string("\0\0SECTION", 9), true, 2},
      {"one-byte codes", sentinel() + std::string("\0SECTION", 8), true, 1},
      {"any case", "AUTOCAD binary Dxf" + sentinel().substr(18) + std::string("\0\0", 2), true, 2},
      {"no group after the sentinel", sentinel(), true, 1},
      {"DWG", "AC1032" + std::string(20, '\0'), false, 1},
      {"ASCII DXF", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", false, 1},
      {"too short", "AutoCAD Binary DX", false, 1},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(qxIsBinaryDxf(bytes, c.bytes.size()), c.binary) << c.name;
    if (c.binary) {
      EXPECT_EQ(qxBinaryDxfCodeWidth(bytes, c.bytes.size()), c.width) << c.name;
    }
  }
  VoDxfRig rig(true);
  qxWriteBinaryDxfSentinel(rig.stream.get());
  EXPECT_EQ(rig.bytes(), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
}

TEST(BinaryDxfFiler, GroupsHaveTheirExactBytes)
{
  const auto bytes = sampleBytes(300);
  const struct {
    const char* name;
    int version;
    std::function<void(QxDbDxfFiler&)> write;
    std::string bytes;
  } cases[] = {
      {"one-byte code", 18, [](auto& f) { f.writeInt16(70, 1); }, std::string("\x46\x01\x00", 3)},
      {"wide code in a one-byte file", 18, [](auto& f) { f.writeString(1001, QxString(u"A")); },
       std::string("\xff\xe9\x03" "A\0", 5)},
      {"code 330 in a one-byte file keeps its value", 18,
       [](auto& f) { f.writeHandle(330, QxDbHandle(0x1F)); }, std::string("\xff\x4a\x01" "1F\0", 6)},
      {"negative code in a one-byte file", 18, [](auto& f) { f.writeHandle(-1, QxDbHandle(1)); },
       std::string("\xff\xff\xff" "1\0", 5)},
      {"two-byte code", 19, [](auto& f) { f.writeString(1001, QxString(u"A")); }, std::string("\xe9\x03" "A\0", 4)},
      {"UTF-8 string without escapes", 27, [](auto& f) { f.writeString(1, QxString(u"\u00e9\t^")); },
       std::string("\x01\x00\xc3\xa9\x09^\0", 7)},
      {"bool", 27, [](auto& f) { f.writeBool(290, true); }, std::string("\x22\x01\x01", 3)},
      {"int8 takes two bytes", 27, [](auto& f) { f.writeInt8(280, -2); }, std::string("\x18\x01\xfe\xff", 4)},
      {"uint8 zero-extended", 27, [](auto& f) { f.writeUInt8(280, 0xFE); }, std::string("\x18\x01\xfe\x00", 4)},
      {"int32", 27, [](auto& f) { f.writeInt32(90, 0x01020304); }, std::string("\x5a\x00\x04\x03\x02\x01", 6)},
      {"angle in degrees", 27, [](auto& f) { f.writeAngle(50, kPi); },
       std::string("\x32\x00\x00\x00\x00\x00\x00\x80\x66\x40", 10)},
      {"handle", 27, [](auto& f) { f.writeHandle(5, QxDbHandle(0xab)); }, std::string("\x05\x00" "AB\0", 5)},
      {"empty binary chunk writes nothing", 27, [](auto& f) { f.writeBinaryChunk(310, nullptr, 0); }, ""},
      {"binary chunk", 27,
       [](auto& f) {
         const std::uint8_t two[] = {0xAA, 0xBB};
         f.writeBinaryChunk(1004, two, 2);
       },
       std::string("\xec\x03\x02\xaa\xbb", 5)},
  };
  for (const auto& c : cases) {
    VoDxfRig rig(true, c.version);
    c.write(*rig.filer);
    EXPECT_EQ(rig.bytes(), c.bytes) << c.name;
  }
  VoDxfRig rig(true, 27);
  rig.filer->writeBinaryChunk(310, bytes.data(), 300);
  const std::string chunk = rig.bytes();
  ASSERT_EQ(chunk.size(), 3 * 3 + 300u);
  EXPECT_EQ(static_cast<std::uint8_t>(chunk[2]), 127);
  EXPECT_EQ(static_cast<std::uint8_t>(chunk[3 + 127 + 2]), 127);
  EXPECT_EQ(static_cast<std::uint8_t>(chunk[6 + 254 + 2]), 46);
}

TEST(BinaryDxfFiler, ReadingFollowsTheFileCodes)
{
  VoDxfRig rig(true, 27);
  QxDbDxfFiler& f = *rig.filer;
  f.writeHandle(-1, QxDbHandle(0x2A));
  f.writeString(999, QxString(u"note"));
  f.writeString(1003, QxString(u"LAYER"));
  f.writeDouble(10, 1.0);
  f.writeDouble(20, 2.0);
  f.writeName(0, QxString(u"EOF"));
  rig.bytes();
  EXPECT_EQ(f.nextItem(), -1);
  EXPECT_EQ(f.readHandle().value(), 0x2Au);
  EXPECT_EQ(f.nextItem(), 999);
  EXPECT_EQ(voText(f.readString()), u"note");
  EXPECT_EQ(f.nextItem(), 1003);
  EXPECT_EQ(voText(f.readString()), u"LAYER");
  // A point whose z group is missing: z is 0 and the next group unread.
  EXPECT_EQ(f.nextItem(), 10);
  const QxGePoint3d p = f.readPoint3d();
  EXPECT_EQ(p.x + p.y * 10 + p.z * 100, 21.0);
  EXPECT_EQ(f.nextItem(), 0);
  // A value read as another type is refused.
  EXPECT_EQ(voThrownCode([&] { f.readDouble(); }), eInvalidResBuf);
  EXPECT_EQ(voThrownCode([&] { f.readInt16(); }), eInvalidResBuf);
  EXPECT_EQ(voThrownCode([&] { f.readHandle(); }), eInvalidResBuf);
  QxBinaryData bytes;
  EXPECT_EQ(voThrownCode([&] { f.readBinaryChunk(bytes); }), eInvalidResBuf);
  EXPECT_EQ(voThrownCode([&] { f.nextItem(); }), eEndOfFile);
}

TEST(BinaryDxfFiler, OneByteCodesReadTheWideCodeMark)
{
  VoDxfRig rig(true, 18);
  rig.binary().setCodeWidth(1);
  rig.load(std::string("\x00SECTION\0\xff\xe9\x03" "APP\0\x46\x05\x00", 19));
  EXPECT_EQ(rig.filer->nextItem(), 0);
  EXPECT_EQ(voText(rig.filer->readString()), u"SECTION");
  EXPECT_EQ(rig.filer->nextItem(), 1001);
  EXPECT_EQ(voText(rig.filer->readString()), u"APP");
  EXPECT_EQ(rig.filer->nextItem(), 70);
  EXPECT_EQ(rig.filer->readInt16(), 5);
  EXPECT_EQ(voThrownCode([&] { rig.binary().setCodeWidth(3); }), eInvalidInput);
}

// ------------------------------------------------------------ damaged input

// Reads groups with every reader that fits their code until the input
// ends; only the kit's errors may come out.
void readAllGroups(QxDbDxfFiler& f)
{
  try {
    for (int group = 0; group < 10000; ++group) {
      const int code = f.nextItem();
      switch (qxDxfCodeType(code)) {
      case kDxfPoint:
        f.readPoint3d();
        break;
      case kDxfBinaryChunk: {
        QxBinaryData bytes;
        f.readBinaryChunk(bytes);
        break;
      }
      case kDxfReal:
      case kDxfAngle:
        f.readDouble();
        break;
      case kDxfHandle:
      case kDxfObjectId:
      case kDxfSoftPointerId:
      case kDxfHardPointerId:
      case kDxfSoftOwnershipId:
      case kDxfHardOwnershipId:
        f.readObjectId();
        break;
      case kDxfUnknown:
        break;
      case kDxfName:
      case kDxfString:
      case kDxfLayerName:
        f.readString();
        break;
      default:
        f.readInt64();
        break;
      }
    }
    ADD_FAILURE() << "reading never ended";
  } catch (const QxError&) {
  }
}

TEST(DxfFilers, ValuesLongerThanAnyLegalOneAreRefused)
{
  const std::string longest(kQxDxfValueLimit, 'x');
  const std::string tooLong(kQxDxfValueLimit + 1, 'x');
  VoDxfRig ascii(false);
  ascii.load("  1\r\n" + longest + "\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(ascii.filer->nextItem(), 1);
  EXPECT_EQ(ascii.filer->readString().length(), static_cast<int>(kQxDxfValueLimit));
  EXPECT_EQ(ascii.filer->nextItem(), 0);
  // Also a line that never ends.
  for (const std::string& tail : {std::string("\r\n"), std::string()}) {
    ascii.load("  1\r\n" + tooLong + tail);
    EXPECT_EQ(voThrownCode([&] { ascii.filer->nextItem(); }), eBadDxfFile);
  }
  VoDxfRig binary(true);
  binary.load(std::string("\x01\x00", 2) + longest + std::string("\0", 1));
  EXPECT_EQ(binary.filer->nextItem(), 1);
  binary.load(std::string("\x01\x00", 2) + tooLong + std::string("\0", 1));
  EXPECT_EQ(voThrownCode([&] { binary.filer->nextItem(); }), eBadDxfFile);
}

TEST(DxfFilers, TruncatedAndScrambledInputFailsWithErrors)
{
  for (bool binary : {false, true}) {
    for (int version : {16, 27}) {
      SCOPED_TRACE(testing::Message() << (binary ? "binary" : "ascii") << " version " << version);
      VoDxfRig rig(binary, version);
      if (binary)
        rig.binary().setCodeWidth(version >= 19 ? 2 : 1);
      for (const Item& item : roundTripItems(true))
        item.write(*rig.filer, rig.db.get());
      const std::string whole = rig.bytes();
      // Every prefix of a valid stream.
      for (std::size_t n = 0; n < whole.size(); n += (n < 200 ? 1 : 7)) {
        rig.load(whole.substr(0, n));
        readAllGroups(*rig.filer);
      }
      // Scrambled bytes, the same each run.
      std::uint32_t seed = 12345;
      for (int round = 0; round < 300; ++round) {
        std::string damaged = whole;
        for (int k = 0; k < 8; ++k) {
          seed = seed * 1664525u + 1013904223u;
          damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
        }
        rig.load(damaged);
        readAllGroups(*rig.filer);
      }
    }
  }
}

} // namespace
