// The in-memory DWG bit stream's buffer handling: attaching, growing,
// seeking, closing, bit-string copies, strings, ids and damaged input.
#include "QxDwgStreamTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

QxBinaryData bytesOf(std::initializer_list<std::uint8_t> values)
{
  QxBinaryData bytes;
  for (std::uint8_t v : values)
    bytes.append(v);
  return bytes;
}

TEST(DwgStreamBuffer, OpenWriteBufferSizesAnEmptyArrayToDoublingPages)
{
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  EXPECT_EQ(bytes.length(), 4096u);
  EXPECT_EQ(bytes.growLength(), -100);
  // Past the first page the array grows and keeps what was written.
  for (int k = 0; k < 5000; ++k)
    out.writeRawChar(static_cast<std::uint8_t>(k));
  out.closeWriteBuffer();
  ASSERT_EQ(bytes.length(), 5000u);
  EXPECT_EQ(bytes[4999], static_cast<std::uint8_t>(4999));
}

TEST(DwgStreamBuffer, R21StreamTurnsFixedStepGrowthIntoFivePercent)
{
  QxBinaryData fixed(16, 4096);
  fixed.append(7);
  QxDwgR21Stream out;
  out.openWriteBuffer(fixed);
  EXPECT_EQ(fixed.growLength(), -5);
  out.writeRawChar(9);
  out.closeWriteBuffer();
  EXPECT_EQ(fixed.length(), 1u);
  EXPECT_EQ(fixed[0], 9);
  // An empty array gets the doubling pages, as in the plain stream.
  QxBinaryData empty;
  out.openWriteBuffer(empty);
  EXPECT_EQ(empty.growLength(), -100);
}

TEST(DwgStreamBuffer, CloseTrimsToThePositionAndAttachReadsWholeBytes)
{
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  out.writeBool(true);
  out.closeWriteBuffer();
  ASSERT_EQ(bytes.length(), 1u);
  EXPECT_EQ(bytes[0], 0x80);

  QxDwgStream in;
  in.attachForReading(&bytes);
  EXPECT_EQ(in.tell(), 0u);
  in.seek(0, kQxSeekFromEnd);
  EXPECT_EQ(in.tell(), 8u);

  // Closing uses the current position, not the highest one written.
  QxBinaryData longer;
  out.openWriteBuffer(longer);
  out.writeRawLong(0xFFFFFFFF);
  out.seek(9, kQxSeekFromStart);
  out.closeWriteBuffer();
  EXPECT_EQ(longer.length(), 2u);
}

TEST(DwgStreamBuffer, SeekMovesWithinTheDataOnly)
{
  QxBinaryData bytes = bytesOf({0xF0, 0x0F});
  QxDwgStream in;
  in.attachForReading(&bytes);
  in.seek(5, kQxSeekFromStart);
  EXPECT_EQ(in.tell(), 5u);
  EXPECT_EQ(in.readRawChar(), 0x01); // bits 5 to 12: 000 00001
  in.seek(-13, kQxSeekFromCurrent);
  EXPECT_EQ(in.tell(), 0u);
  in.seek(0, kQxSeekFromEnd);
  EXPECT_TRUE(in.atEndOfData());
  in.seek(-8, kQxSeekFromEnd);
  EXPECT_EQ(in.readRawChar(), 0x0F);
  in.seek(7, kQxSeekFromStart);
  const struct {
    std::int64_t offset;
    QxDbSeekOrigin origin;
  } outside[] = {{1, kQxSeekFromEnd}, {-1, kQxSeekFromStart}, {17, kQxSeekFromStart}, {-8, kQxSeekFromCurrent},
                 {INT64_MAX, kQxSeekFromCurrent}, {INT64_MIN, kQxSeekFromEnd}};
  for (const auto& o : outside) {
    EXPECT_EQ(voThrownCode([&] { in.seek(o.offset, o.origin); }), eOutOfRange) << o.offset;
    EXPECT_EQ(in.tell(), 7u);
  }
}

TEST(DwgStreamBuffer, SeekBackAndRewriteInPlaceKeepsTheOtherBits)
{
  QxBitBuffer bits = voWrittenBits([](QxDwgStream& s) {
    s.writeRawLong(0xFFFFFFFF);
    s.seek(3, kQxSeekFromStart);
    s.writeRawChar(0x00);
    s.seek(13, kQxSeekFromStart);
    const std::uint8_t two[] = {0x00, 0x00};
    s.writeBytes(two, 2);
    s.seek(0, kQxSeekFromEnd);
  });
  EXPECT_EQ(voBitText(bits), "111" + std::string(8, '0') + "11" + std::string(16, '0') + "111");
}

TEST(DwgStreamBuffer, UnalignedByteRunStraddlesBytes)
{
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  out.writeBitTriple(0);
  const std::uint8_t run[] = {0xFF, 0xFF};
  out.writeBytes(run, 2);
  EXPECT_EQ(out.tell(), 19u);
  out.closeWriteBuffer();
  ASSERT_EQ(bytes.length(), 3u);
  EXPECT_EQ(bytes[0], 0x1F);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0xE0);
}

TEST(DwgStreamBuffer, WritingUnsharesTheCallersArray)
{
  QxBinaryData bytes = bytesOf({0x00, 0x00});
  const QxBinaryData seenByOthers = bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  out.writeRawChar(0xAB);
  out.closeWriteBuffer();
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(seenByOthers[0], 0x00);
}

TEST(DwgStreamBuffer, DetachedStreamRefusesReadsAndWrites)
{
  QxDwgStream stream;
  EXPECT_EQ(voThrownCode([&] { stream.readBool(); }), eDwgObjectImproperlyRead);
  EXPECT_EQ(voThrownCode([&] { stream.writeBool(true); }), eInvalidIndex);
  stream.attachForReading(nullptr);
  EXPECT_EQ(voThrownCode([&] { stream.readRawChar(); }), eDwgObjectImproperlyRead);
  stream.attachBitBuffer(nullptr);
  EXPECT_TRUE(stream.atEndOfData());
  stream.closeWriteBuffer(); // nothing to close
}

TEST(DwgStreamBuffer, BitCountBeyondTheBytesIsReadAsMissingData)
{
  QxBitBuffer damaged;
  damaged.bytes = bytesOf({0xAA});
  damaged.bitCount = 1000;
  QxDwgStream in;
  in.attachBitBuffer(&damaged);
  EXPECT_EQ(in.readRawChar(), 0xAA);
  EXPECT_EQ(voThrownCode([&] { in.readBool(); }), eDwgObjectImproperlyRead);
  QxBitBuffer copy;
  in.seek(0, kQxSeekFromStart);
  EXPECT_EQ(voThrownCode([&] { in.copyBitsOut(copy); }), eDwgObjectImproperlyRead);
}

TEST(DwgStreamBuffer, FailedReadConsumesNothingOfThePrimitive)
{
  QxBitBuffer b = voBitsFromText("1 000000");
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(voThrownCode([&] { in.readRawChar(); }), eDwgObjectImproperlyRead);
  EXPECT_EQ(in.tell(), 0u);
  EXPECT_TRUE(in.readBool());
}

TEST(DwgStreamBuffer, CopyBitsOutAndInMoveExactBitCounts)
{
  QxBitBuffer source = voBitsFromText("1111111111 10110");
  QxDwgStream in;
  in.attachBitBuffer(&source);
  in.seek(-5, kQxSeekFromEnd);
  QxBitBuffer tail;
  EXPECT_EQ(in.copyBitsOut(tail), 5u);
  EXPECT_EQ(tail.bitCount, 5u);
  ASSERT_EQ(tail.bytes.length(), 1u);
  EXPECT_EQ(tail.bytes[0], 0xB0);
  EXPECT_TRUE(in.atEndOfData());

  QxBitBuffer joined = voWrittenBits([&](QxDwgStream& s) {
    s.writeBitTriple(0);
    EXPECT_EQ(s.copyBitsIn(tail), 5u);
  });
  EXPECT_EQ(voBitText(joined), "00010110");

  // Whole bytes and a partial one, at an odd position.
  QxBitBuffer longer = voBitsFromText("0 11001100 10101010 011");
  in.attachBitBuffer(&longer);
  in.readBool();
  QxBitBuffer copied;
  EXPECT_EQ(in.copyBitsOut(copied), 19u);
  EXPECT_EQ(voBitText(copied), "1100110010101010011");
  const QxBitBuffer again = voWrittenBits([&](QxDwgStream& s) { s.copyBitsIn(copied); });
  EXPECT_EQ(voBitText(again), "1100110010101010011");

  QxBitBuffer missingByte;
  missingByte.bytes = bytesOf({0xFF});
  missingByte.bitCount = 12;
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  EXPECT_EQ(voThrownCode([&] { out.copyBitsIn(missingByte); }), eInvalidIndex);
  EXPECT_EQ(out.tell(), 0u);
}

TEST(DwgStreamStrings, StoredTerminatorIsDroppedOnceEmbeddedZerosStay)
{
  struct Case {
    std::string stored; // the bytes after a bit short length of their count
    int length;         // 8-bit length of the string read
  };
  const Case cases[] = {{std::string("ab\0", 3), 2}, {std::string("a\0b", 3), 3}, {std::string("a\0\0", 3), 2},
                        {std::string("\0", 1), 0}, {"xyz", 3}};
  for (const Case& c : cases) {
    QxBitBuffer b = voWrittenBits([&](QxDwgStream& s) {
      s.writeInt16(static_cast<std::int16_t>(c.stored.size()));
      s.writeBytes(c.stored.data(), static_cast<std::uint32_t>(c.stored.size()));
    });
    QxDwgStream in;
    in.attachBitBuffer(&b);
    const QxString read = in.readString();
    EXPECT_EQ(read.ansiLength(), c.length) << c.stored.size();
    EXPECT_EQ(std::memcmp(read.ansiText(), c.stored.data(), static_cast<std::size_t>(c.length)), 0);
    EXPECT_TRUE(in.atEndOfData());
  }
  QxBitBuffer ab = voWrittenBits([](QxDwgStream& s) {
    s.writeInt16(3);
    s.writeBytes("ab", 3);
  });
  QxDwgStream in;
  in.attachBitBuffer(&ab);
  EXPECT_EQ(voText(in.readString()), u"ab");
}

TEST(DwgStreamStrings, Utf16StringsKeepEveryUnit)
{
  const QxString texts[] = {QxString(u"\u65e5\u672c"), QxString(u"plain"), QxString(u"a\0", 2), QxString()};
  for (const QxString& text : texts) {
    QxBitBuffer b = voWrittenBits<QxDwgR21Stream>([&](QxDwgR21Stream& s) { s.writeString(text); });
    QxDwgR21Stream in;
    in.attachBitBuffer(&b);
    const QxString read = in.readString();
    EXPECT_EQ(voText(read), voText(text));
    EXPECT_TRUE(in.atEndOfData());
  }
  // A unit count whose units are missing fails before allocating them.
  QxBitBuffer cut = voBitsFromText("00 11111111 11111111 01000001");
  QxDwgR21Stream in;
  in.attachBitBuffer(&cut);
  EXPECT_EQ(voThrownCode([&] { in.readString(); }), eDwgObjectImproperlyRead);
}

TEST(DwgStreamStrings, StringsTooLongForTheLengthAreRefused)
{
  const std::string big(70000, 'x');
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  EXPECT_EQ(voThrownCode([&] { out.writeString(QxString(big.c_str())); }), eStringTooLong);
  EXPECT_EQ(out.tell(), 0u);
  const std::u16string wide(70000, u'x');
  QxDwgR21Stream r21;
  r21.openWriteBuffer(bytes);
  EXPECT_EQ(voThrownCode([&] { r21.writeString(QxString(wide.c_str())); }), eStringTooLong);
  // The longest that fits goes through.
  const std::string longest(65535, 'y');
  QxBitBuffer b = voWrittenBits([&](QxDwgStream& s) { s.writeString(QxString(longest.c_str())); });
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(in.readString().length(), 65535);
}

TEST(DwgStreamIds, IdsCarryTheirKindAndIdentity)
{
  QxDbStub stubs[4];
  QxBitBuffer b = voWrittenBits([&](QxDwgStream& s) {
    s.writeSoftPointerId(QxDbObjectId(&stubs[0]));
    s.writeHardPointerId(QxDbObjectId(&stubs[1]));
    s.writeSoftOwnershipId(QxDbObjectId(&stubs[2]));
    s.writeHardOwnershipId(QxDbObjectId(&stubs[3]));
    s.writeHardPointerId(QxDbObjectId());
  });
  EXPECT_EQ(b.bitCount, 5u * 66u);
  QxDwgStream in;
  in.attachBitBuffer(&b);
  for (int k = 0; k < 4; ++k) {
    QxDbReferenceKind kind = kQxHardOwnershipRef;
    EXPECT_EQ(in.readObjectIdWithKind(&kind).stub(), &stubs[k]);
    EXPECT_EQ(kind, static_cast<QxDbReferenceKind>(k));
  }
  EXPECT_TRUE(in.readSoftPointerId().isNull());
  // The plain reads ignore the kind.
  in.seek(0, kQxSeekFromStart);
  EXPECT_EQ(in.readHardOwnershipId().stub(), &stubs[0]);
  EXPECT_EQ(in.readSoftOwnershipId().stub(), &stubs[1]);
  EXPECT_EQ(in.readHardPointerId().stub(), &stubs[2]);
  EXPECT_EQ(in.readSoftPointerId().stub(), &stubs[3]);
}

TEST(DwgStreamIds, AddressesTakeEightRawBytes)
{
  int target = 0;
  QxBitBuffer b = voWrittenBits([&](QxDwgStream& s) { s.writeAddress(&target); });
  EXPECT_EQ(b.bitCount, 64u);
  QxDwgStream in;
  in.attachBitBuffer(&b);
  EXPECT_EQ(in.readAddress(), &target);
}

// Random bytes read with random operations fail with kit errors only.
TEST(DwgStreamFuzz, RandomBytesNeverCrash)
{
  std::mt19937 random(20231217);
  for (int round = 0; round < 400; ++round) {
    QxBinaryData bytes;
    const int size = static_cast<int>(random() % 40);
    for (int k = 0; k < size; ++k)
      bytes.append(static_cast<std::uint8_t>(random()));
    QxDwgR21Stream wide;
    QxDwgStream narrow;
    QxDwgStream& in = (round % 2) ? static_cast<QxDwgStream&>(wide) : narrow;
    in.attachForReading(&bytes);
    try {
      for (int step = 0; step < 64; ++step) {
        switch (random() % 16) {
        case 0: in.readBool(); break;
        case 1: in.readInt16(); break;
        case 2: in.readInt32(); break;
        case 3: in.readInt64(); break;
        case 4: in.readDouble(); break;
        case 5: in.readString(); break;
        case 6: in.readDbHandle(); break;
        case 7: in.readObjectIdWithKind(); break;
        case 8: in.readPoint3d(); break;
        case 9: in.readExtrusion(); break;
        case 10: in.readThickness(); break;
        case 11: in.readDoubleWithDefault(1.0); break;
        case 12: {
          QxGePoint3d a, b;
          in.readLinePoints(a, b);
          break;
        }
        case 13: {
          QxBitBuffer out;
          in.copyBitsOut(out);
          break;
        }
        case 14: in.seek(static_cast<std::int64_t>(random() % 64) - 32, kQxSeekFromCurrent); break;
        default: in.readPoint2d(); break;
        }
      }
    } catch (const QxError& e) {
      EXPECT_TRUE(e.code() == eDwgObjectImproperlyRead || e.code() == eOutOfRange) << e.code();
    }
  }
}

} // namespace
