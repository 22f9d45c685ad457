// The flat filer: plain little-endian bytes, texts with a 16-bit length,
// scales whose unusable doubles read as zero, damaged lengths refused.
#include "dwg/core/QxFlatFiler.h"

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

struct FlatRig {
  FlatRig() { filer.attachStream(stream.get()); }
  std::vector<std::uint8_t> bytes()
  {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stream->length()));
    stream->rewind();
    if (!out.empty())
      stream->getBytes(out.data(), static_cast<std::uint32_t>(out.size()));
    stream->rewind();
    return out;
  }
  void load(const std::vector<std::uint8_t>& data)
  {
    stream->putBytes(data.data(), static_cast<std::uint32_t>(data.size()));
    stream->rewind();
  }
  void putDouble(double value)
  {
    std::uint8_t raw[8];
    std::memcpy(raw, &value, 8);
    stream->putBytes(raw, 8);
  }
  QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create(64);
  QxStaticRxObject<QxFlatFiler> filer;
};

TEST(QxFlatFilerTest, TextsCarryASixteenBitLength)
{
  FlatRig rig;
  rig.filer.writeString(QxString(u"abc"));
  rig.filer.writeString(QxString());
  EXPECT_EQ(rig.filer.tell(), 7u);
  EXPECT_EQ(rig.bytes(), (std::vector<std::uint8_t>{3, 0, 'a', 'b', 'c', 0, 0}));
  EXPECT_EQ(rig.filer.readString(), u"abc");
  EXPECT_EQ(rig.filer.readString(), u"");
  EXPECT_EQ(rig.filer.tell(), 7u);

  EXPECT_EQ(voThrownCode([&] { rig.filer.writeString(QxString('x', 0x8000)); }), eStringTooLong);
}

TEST(QxFlatFilerTest, DamagedTextsAreRefused)
{
  FlatRig negative;
  negative.load({0xFF, 0xFF, 'a', 'b'});
  EXPECT_EQ(voThrownCode([&] { negative.filer.readString(); }), eDwgObjectImproperlyRead);
  EXPECT_EQ(negative.filer.tell(), 2u) << "nothing is read past the length";

  FlatRig shortText;
  shortText.load({5, 0, 'a', 'b'});
  EXPECT_EQ(voThrownCode([&] { shortText.filer.readString(); }), eEndOfFile);
}

TEST(QxFlatFilerTest, ScalesReadUnusableDoublesAsZero)
{
  FlatRig rig;
  rig.putDouble(2.0);
  rig.putDouble(std::numeric_limits<double>::infinity());
  rig.putDouble(3.0);
  rig.stream->rewind();
  const QxGeScale3d scale = rig.filer.readScale3d();
  EXPECT_EQ(scale.sx, 2.0);
  EXPECT_EQ(scale.sy, 0.0);
  EXPECT_EQ(scale.sz, 3.0);
}

TEST(QxFlatFilerTest, ValuesAtTheirNaturalWidth)
{
  FlatRig rig;
  rig.filer.writeInt16(-2);
  rig.filer.writeInt32(0x01020304);
  rig.filer.writeUInt8(0xAB);
  rig.filer.writePoint2d(QxGePoint2d{1.5, -4.0});
  EXPECT_EQ(rig.filer.tell(), 2u + 4u + 1u + 16u);
  const std::vector<std::uint8_t> bytes = rig.bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
            (std::vector<std::uint8_t>{0xFE, 0xFF, 4, 3, 2, 1, 0xAB}));
  EXPECT_EQ(rig.filer.readInt16(), -2);
  EXPECT_EQ(rig.filer.readInt32(), 0x01020304);
  EXPECT_EQ(rig.filer.readUInt8(), 0xAB);
  const QxGePoint2d point = rig.filer.readPoint2d();
  EXPECT_EQ(point.x, 1.5);
  EXPECT_EQ(point.y, -4.0);
  EXPECT_EQ(rig.filer.filerType(), kQxCopyFiler);
}

} // namespace
