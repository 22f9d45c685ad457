// The file-side bit streams: handle reference codes, the split between
// data, string and handle streams, relative references, the string stream
// size words, and damaged object data.
#include "QxDwgIoTestSupport.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The bytes of one bit stream written by `write`.
template <class F>
QxBinaryData written(F&& write)
{
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  write(out);
  out.closeWriteBuffer();
  return bytes;
}

std::vector<std::uint8_t> bytesOf(const QxBinaryData& data)
{
  return std::vector<std::uint8_t>(data.data(), data.data() + data.length());
}

class QxDwgFileStreamTest : public VoDwgIoTest {
protected:
  // Object data whose data part is only its bit size (32 bits), followed by
  // one handle with `code` and `value`, read by an object of handle `own`.
  QxDbObjectId readReference(std::uint8_t code, std::uint64_t value, std::uint64_t own, QxDbReferenceKind* kind)
  {
    data_ = written([&](QxDwgStream& out) {
      out.writeRawLong(32);
      out.writeDbHandleWithCode(code, QxDbHandle(value));
    });
    QxDwgFileSplitStream in;
    in.attachBytesBound(&data_, &controller_);
    in.setOwnId(stubFor(own));
    in.splitStream();
    return in.readObjectIdWithKind(kind);
  }

  QxBinaryData data_;
};

TEST_F(QxDwgFileStreamTest, ReferenceCodesResolveAgainstTheOwnHandle)
{
  for (std::uint64_t h : {0x10, 0x1F, 0x20, 0x21, 0x25, 0x30})
    stubFor(h);
  struct Case {
    std::uint8_t code;
    std::uint64_t value;
    std::uint64_t expected;
    QxDbReferenceKind kind;
  } cases[] = {
      {2, 0x30, 0x30, kQxSoftOwnershipRef}, {3, 0x30, 0x30, kQxHardOwnershipRef},
      {4, 0x30, 0x30, kQxSoftPointerRef},   {5, 0x30, 0x30, kQxHardPointerRef},
      {6, 0, 0x21, kQxSoftPointerRef},      {8, 0, 0x1F, kQxSoftPointerRef},
      {10, 5, 0x25, kQxSoftPointerRef},     {12, 0x10, 0x10, kQxSoftPointerRef},
      {4, 0, 0, kQxSoftPointerRef},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    QxDbReferenceKind kind = kQxHardOwnershipRef;
    const QxDbObjectId id = readReference(c.code, c.value, 0x20, &kind);
    EXPECT_EQ(id.isNull() ? 0 : id.handle().value(), c.expected);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(QxDwgFileStreamTest, UnknownCodesAndRelativeReferencesOutOfRange)
{
  for (std::uint8_t code : {0, 1, 7, 9, 11, 13, 14, 15}) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(voThrownCode([&] { readReference(code, 1, 0x20, nullptr); }), eDwgNeedsRecovery);
  }
  // Below handle 0 and to a handle nobody has: the null id, no new stub.
  EXPECT_TRUE(readReference(12, 0x21, 0x20, nullptr).isNull());
  EXPECT_TRUE(readReference(4, 0x999, 0x20, nullptr).isNull());
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(0x999)).isNull());
  // A handle of nine bytes is improperly read.
  data_ = written([](QxDwgStream& out) {
    out.writeRawLong(32);
    out.writeRawChar(0x49);
  });
  QxDwgFileSplitStream in;
  in.attachBytesBound(&data_, &controller_);
  in.splitStream();
  EXPECT_EQ(voThrownCode([&] { in.readObjectIdWithKind(); }), eDwgObjectImproperlyRead);
}

TEST_F(QxDwgFileStreamTest, SplitObjectRoundTripsAndRecordsReferences)
{
  const QxDbObjectId self = stubFor(0x40);
  const QxDbObjectId owned = stubFor(0x41);
  const QxDbObjectId pointed = stubFor(0x1234);
  QxBinaryData bytes;
  {
    QxDwgFileSplitStream out;
    out.openSplitWriting(bytes, &controller_);
    out.writeObjectType(0x1F4);
    out.reserveBitSize();
    out.writeInt32(7);
    out.writeHardOwnershipId(owned);
    out.writeString(QxString(u"ab"));
    out.writeHardPointerId(pointed);
    out.writeSoftPointerId(QxDbObjectId());
    out.writeDouble(2.5);
    out.closeWriteBuffer();
  }
  // The write recorded the ownership; start the read from a clean list.
  QxDbObjectId queued;
  QxDbReferenceKind kind;
  while (controller_.takeQueuedReference(queued, kind)) {
  }
  owned.stub()->clearFlag(kQxStubQueued);

  QxDwgFileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  in.setOwnId(self);
  EXPECT_EQ(in.filerType(), kQxFileFiler);
  EXPECT_EQ(in.readObjectType(), 0x1F4);
  in.splitStream();
  EXPECT_EQ(in.readInt32(), 7);
  EXPECT_EQ(in.readHardOwnershipId(), owned);
  EXPECT_EQ(voText(in.readString()), u"ab");
  EXPECT_EQ(in.readHardPointerId(), pointed);
  EXPECT_TRUE(in.readSoftPointerId().isNull());
  EXPECT_EQ(in.readDouble(), 2.5);
  EXPECT_TRUE(in.atEndOfData());
  EXPECT_GE(in.handleStream().tellBits() + 7, in.handleStream().bitLength());
  // The owned object is queued once and now belongs to the reader; the
  // hard pointer marks its target.
  EXPECT_EQ(owned.stub()->owner, self.stub());
  ASSERT_TRUE(controller_.takeQueuedReference(queued, kind));
  EXPECT_EQ(queued, owned);
  EXPECT_EQ(kind, kQxHardOwnershipRef);
  EXPECT_FALSE(controller_.takeQueuedReference(queued, kind));
  EXPECT_TRUE(pointed.stub()->hasFlag(kQxStubHardReferenced));
  // Reading the same data again from saved positions gives the same.
  in.seek(0, kQxSeekFromStart);
  in.readObjectType();
  in.splitStream();
  const QxDwgSplitPositions mark = in.savePositions();
  EXPECT_EQ(in.readInt32(), 7);
  in.readHardOwnershipId();
  in.restorePositions(mark);
  EXPECT_EQ(in.readInt32(), 7);
  EXPECT_EQ(in.readHardOwnershipId(), owned);
}

TEST_F(QxDwgFileStreamTest, RelativeReferencesTakeTheShortestForm)
{
  struct Case {
    std::uint64_t base;
    std::uint64_t target;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {0x10000, 0x5, {0x41, 0x05}},  // absolute is shorter than the difference
      {0x100, 0x5, {0xC1, 0xFB}},    // equal lengths keep the difference
      {0x20, 0x21, {0x60}},          // next
      {0x20, 0x1F, {0x80}},          // previous
      {0x20, 0x30, {0xA1, 0x10}},    // above
      {0x20, 0, {0x40}},             // null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    QxBinaryData bytes;
    QxDwgFileSplitStream out;
    out.openWriteBufferBound(bytes, &controller_);
    out.writeRelativeReference(c.base ? stubFor(c.base) : QxDbObjectId(), c.target ? stubFor(c.target) : QxDbObjectId());
    out.closeWriteBuffer();
    EXPECT_EQ(bytesOf(bytes), c.bytes);
  }
}

TEST_F(QxDwgFileStreamTest, PlainFileStreamReadsHandlesAndRefusesAddresses)
{
  controller_.setVersion(23, 6);
  const QxDbObjectId target = stubFor(0x2A);
  QxBinaryData bytes = written([](QxDwgStream& out) {
    out.writeDbHandleWithCode(5, QxDbHandle(0x2A));
    out.writeDbHandleWithCode(3, QxDbHandle(0x2A));
    out.writeRawLong(0);
    out.writeRawLong(0);
  });
  QxDwgFileStream in;
  in.attachBytesBound(&bytes, &controller_);
  int maintenance = 0;
  EXPECT_EQ(in.dwgVersion(&maintenance), 23);
  EXPECT_EQ(maintenance, 6);
  EXPECT_TRUE(in.recordsFullData());
  QxDbReferenceKind kind;
  EXPECT_EQ(in.readObjectIdWithKind(&kind), target);
  EXPECT_EQ(kind, kQxHardPointerRef);
  EXPECT_EQ(in.readHardOwnershipId(), target);
  EXPECT_TRUE(target.stub()->hasFlag(kQxStubQueued));
  EXPECT_EQ(voThrownCode([&] { in.readAddress(); }), eUnsupportedMethod);
  EXPECT_EQ(voThrownCode([&] { in.writeAddress(nullptr); }), eUnsupportedMethod);
}

TEST_F(QxDwgFileStreamTest, DataBitSizeBeyondTheDataIsImproperlyRead)
{
  data_ = written([](QxDwgStream& out) { out.writeRawLong(4000); });
  QxDwgFileSplitStream in;
  in.attachBytesBound(&data_, &controller_);
  EXPECT_EQ(voThrownCode([&] { in.splitStream(); }), eDwgObjectImproperlyRead);
}

// Extended data written to a file keep the application's handle in the
// object's data, where the reader takes it, whether the object's
// references go to a stream of their own (AC1015 to AC1018) or not.
TEST_F(QxDwgFileStreamTest, ExtendedDataRoundTripThroughFileStreams)
{
  db_->initialize(0);
  db_->addRegAppIfMissing(QxString(u"VOAPP"));
  QxDbDictionaryPtr root = qxDbOpenDictionary(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
  ASSERT_TRUE(root);
  QxDbXrecordPtr source = QxDbXrecord::createObject();
  QxDbXrecordPtr target = QxDbXrecord::createObject();
  root->setAt(QxString(u"SOURCE"), source.get());
  const QxDbObjectId pointed = root->setAt(QxString(u"TARGET"), target.get());
  QxSmartPtr<QxResBuf> xdata = QxResBuf::newRb(1001);
  xdata->setString(QxString(u"VOAPP"));
  QxSmartPtr<QxResBuf> text = QxResBuf::newRb(1000);
  text->setString(QxString(u"kept"));
  QxSmartPtr<QxResBuf> number = QxResBuf::newRb(1070);
  number->setInt16(5);
  xdata->setNext(text.get());
  text->setNext(number.get());
  source->setXData(xdata.get());

  struct Case {
    int version;
    bool split;
  };
  for (const Case& c : {Case{19, false}, Case{21, false}, Case{23, true}, Case{25, true}}) {
    SCOPED_TRACE(c.version);
    controller_.setVersion(c.version);
    QxBinaryData bytes;
    {
      QxDwgFileSplitStream out;
      if (c.split) {
        out.openSplitWriting(bytes, &controller_);
        out.writeObjectType(0x1F4);
        out.reserveBitSize();
      } else {
        out.openWriteBufferBound(bytes, &controller_);
      }
      source->writeXDataDwg(&out);
      out.writeInt32(7);
      // Release 14 and older objects split after their extended data.
      if (c.split)
        out.writeHardPointerId(pointed);
      out.closeWriteBuffer();
    }
    QxDwgFileSplitStream in;
    in.attachBytesBound(&bytes, &controller_);
    if (c.split) {
      EXPECT_EQ(in.readObjectType(), 0x1F4);
      in.splitStream();
    }
    target->readXDataDwg(&in);
    EXPECT_EQ(in.readInt32(), 7);
    if (c.split)
      EXPECT_EQ(in.readHardPointerId(), pointed);
    QxSmartPtr<QxResBuf> read = target->xData(QxString(u"VOAPP"));
    ASSERT_TRUE(read && read->next() && read->next()->next());
    EXPECT_EQ(voText(read->getString()), u"VOAPP");
    EXPECT_EQ(voText(read->next()->getString()), u"kept");
    EXPECT_EQ(read->next()->next()->getInt16(), 5);
    target->setXData(nullptr);
  }
}

// ---- the string stream of R2007 and later ----------------------------------

class QxDwgR21FileSplitStreamTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    controller_.setVersion(27);
  }
};

TEST_F(QxDwgR21FileSplitStreamTest, TextsGoToTheStringStream)
{
  const QxDbObjectId owned = stubFor(0x41);
  QxBinaryData bytes;
  {
    QxDwgR21FileSplitStream out;
    out.openSplitWriting(bytes, &controller_);
    out.writeObjectType(0x31);
    out.reserveBitSize();
    out.writeInt16(3);
    out.writeString(QxString(u"Zeichnung \u00e4"));
    out.writeHardOwnershipId(owned);
    out.writeBool(true);
    out.writeString(QxString(u""));
    out.closeWriteBuffer();
  }
  QxDwgR21FileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  EXPECT_EQ(in.readObjectType(), 0x31);
  in.splitStream();
  EXPECT_TRUE(in.hasStringStream());
  EXPECT_EQ(in.readInt16(), 3);
  EXPECT_EQ(voText(in.readString()), u"Zeichnung \u00e4");
  EXPECT_EQ(in.readHardOwnershipId(), owned);
  EXPECT_TRUE(in.readBool());
  EXPECT_TRUE(in.readString().isEmpty());
  EXPECT_TRUE(in.atEndOfData());
  EXPECT_TRUE(in.stringStream().atEndOfData());
}

TEST_F(QxDwgR21FileSplitStreamTest, ObjectWithoutTextsEndsWithAZeroBit)
{
  QxBinaryData bytes;
  QxDwgR21FileSplitStream out;
  out.openSplitWriting(bytes, &controller_);
  out.reserveBitSize();
  out.writeBool(true);
  out.closeWriteBuffer();
  // 32 size bits, the true bit, the 0 flag: the size says 34 bits.
  EXPECT_EQ(bytesOf(bytes), (std::vector<std::uint8_t>{34, 0, 0, 0, 0x80}));
  QxDwgR21FileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  in.splitStream();
  EXPECT_FALSE(in.hasStringStream());
  EXPECT_TRUE(in.readBool());
  EXPECT_TRUE(in.atEndOfData());
}

TEST_F(QxDwgR21FileSplitStreamTest, StringStreamSizeWords)
{
  struct Case {
    int version;
    std::uint64_t size;
    std::vector<std::uint16_t> words; // as written, most significant first
  } cases[] = {
      {27, 0x8000, {0x0001, 0x8000}},
      {27, 0x7FFF, {0x7FFF}},
      {27, 0x40000005, {0x8000, 0x8005}},   // the high word counts 16 bits
      {31, 0x8000, {0x0001, 0x8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    controller_.setVersion(c.version);
    QxBinaryData bytes;
    QxDwgR21FileSplitStream out;
    out.openWriteBufferBound(bytes, &controller_);
    if (c.size <= 0x8000) {
      QxBitBuffer text;
      text.bitCount = c.size;
      text.bytes.resize(static_cast<std::uint32_t>((c.size + 7) / 8));
      out.appendStringStream(text);
      out.closeWriteBuffer();
      // The last 33 bits: two words and the flag (one word and the flag).
      QxDwgStream check;
      check.attachForReading(&bytes);
      check.seek(static_cast<std::int64_t>(c.size), kQxSeekFromStart);
      for (std::uint16_t w : c.words)
        EXPECT_EQ(check.readRawShort(), w);
      EXPECT_TRUE(check.readBool());
    } else {
      for (std::uint16_t w : c.words)
        out.writeRawShort(w);
      out.writeBool(true);
      out.closeWriteBuffer();
    }
    QxDwgR21FileSplitStream in;
    in.setSplitMode(false);
    in.attachBytesBound(&bytes, &controller_);
    std::uint64_t end = (c.size <= 0x8000 ? c.size : 0) + 16 * c.words.size() + 1;
    EXPECT_EQ(in.readStringStreamSize(end), c.size);
    EXPECT_EQ(end, c.size <= 0x8000 ? c.size : 0);
  }
}

TEST_F(QxDwgR21FileSplitStreamTest, DamagedStringStreamSizes)
{
  // A flag of 1 whose size runs before the start of the data.
  QxBinaryData bytes = written([](QxDwgStream& out) {
    out.writeRawLong(32 + 16 + 1);
    out.writeRawShort(0x7FFF);
    out.writeBool(true);
  });
  QxDwgR21FileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  EXPECT_EQ(voThrownCode([&] { in.splitStream(); }), eDwgObjectImproperlyRead);
  // A data bit size of 0 leaves no room for the flag.
  bytes = written([](QxDwgStream& out) { out.writeRawLong(0); });
  in.attachBytesBound(&bytes, &controller_);
  EXPECT_EQ(voThrownCode([&] { in.splitStream(); }), eDwgObjectImproperlyRead);
}

} // namespace

namespace {

class QxDwgR24FileSplitStreamTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    controller_.setVersion(29);
  }
};

TEST_F(QxDwgR24FileSplitStreamTest, ObjectTypesTakeTheTwoBitForm)
{
  struct Case {
    int type;
    std::vector<std::uint8_t> bytes; // the code bits then the value, padded
  } cases[] = {
      {0xEF, {0x3B, 0xC0}},        // 00, 0xEF
      {0x1EF, {0xBB, 0xC0, 0x40}}, // 10, 0xEF 0x01: one byte cannot hold it
      {0x1F0, {0x40, 0x00}},       // 01, 0x00
      {0x2EF, {0x7F, 0xC0}},       // 01, 0xFF
      {0x2F0, {0xBC, 0x00, 0x80}}, // 10, 0xF0 0x02
      {0x1F, {0x07, 0xC0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QxBinaryData bytes;
    QxDwgR24FileSplitStream out;
    out.openWriteBufferBound(bytes, &controller_);
    out.writeObjectType(c.type);
    out.closeWriteBuffer();
    EXPECT_EQ(bytesOf(bytes), c.bytes);
    QxDwgR24FileSplitStream in;
    in.setSplitMode(false);
    in.attachBytesBound(&bytes, &controller_);
    EXPECT_EQ(in.readObjectType(), c.type);
  }
  // Code bits 11 read a two-byte type as 10 does.
  QxBinaryData both;
  both.resize(3);
  both.data()[0] = 0xFC;
  both.data()[1] = 0x00;
  both.data()[2] = 0x80;
  QxDwgR24FileSplitStream in;
  in.setSplitMode(false);
  in.attachBytesBound(&both, &controller_);
  EXPECT_EQ(in.readObjectType(), 0x2F0);
  // Fewer than two bits left: improperly read.
  QxBinaryData empty;
  QxDwgR24FileSplitStream none;
  none.setSplitMode(false);
  none.attachBytesBound(&empty, &controller_);
  EXPECT_EQ(voThrownCode([&] { none.readObjectType(); }), eDwgObjectImproperlyRead);
}

// The data bit size of an AC1024 object comes from its record, not from
// its data: splitting must keep the size set and read no size field.
TEST_F(QxDwgR24FileSplitStreamTest, SplitsAtTheDataBitSizeSetByTheLoader)
{
  const QxDbObjectId owned = stubFor(0x52);
  QxBinaryData bytes;
  std::uint64_t handleStart = 0;
  {
    QxDwgR24FileSplitStream out;
    out.openSplitWriting(bytes, &controller_);
    out.writeObjectType(0x1F3);
    out.writeInt32(77);
    out.writeString(QxString(u"Ebene"));
    out.writeSoftPointerId(owned);
    out.closeWriteBuffer();
    handleStart = out.dataBitSize();
  }
  QxDwgR24FileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  in.setDataBitSize(handleStart);
  in.splitStream();
  EXPECT_EQ(in.dataBitSize(), handleStart);
  EXPECT_EQ(in.readObjectType(), 0x1F3);
  EXPECT_EQ(in.readInt32(), 77);
  EXPECT_EQ(voText(in.readString()), u"Ebene");
  EXPECT_EQ(in.readSoftPointerId(), owned);
  EXPECT_TRUE(in.atEndOfData());

  // A size beyond the data is damaged, never read past.
  QxDwgR24FileSplitStream damaged;
  damaged.attachBytesBound(&bytes, &controller_);
  damaged.setDataBitSize(std::uint64_t{bytes.length()} * 8 + 1);
  EXPECT_EQ(voThrownCode([&] { damaged.splitStream(); }), eDwgObjectImproperlyRead);
}

} // namespace
