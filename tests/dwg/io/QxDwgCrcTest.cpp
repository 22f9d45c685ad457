#include "../../support/VoKitTestHelpers.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxMeasurementIo.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct CrcCase {
  const char* data;
  std::uint16_t crc16;  // from 0
  std::uint32_t crc32;  // standard: preset all ones, complemented
};

const CrcCase kCrcCases[] = {
    {"", 0x0000, 0x00000000u},
    {"123456789", 0xBB3D, 0xCBF43926u},
    {"a", 0xE8C1, 0xE8B7BE43u},
    {"The quick brown fox jumps over the lazy dog", 0xFCDF, 0x414FA339u},
};

TEST(QxDwgCrc, CheckValues)
{
  for (const CrcCase& c : kCrcCases) {
    const std::size_t n = std::strlen(c.data);
    EXPECT_EQ(qxCrc16(0, c.data, n), c.crc16) << c.data;
    EXPECT_EQ(~qxCrc32(0xFFFFFFFFu, c.data, n), c.crc32) << c.data;
  }
  EXPECT_EQ(kQxCrc16Table[1], 0xC0C1);
  EXPECT_EQ(kQxCrc32Table[1], 0x77073096u);
}

std::vector<std::uint8_t> bytesOf(const char* text)
{
  return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// Bytes written through a wrapper, read back through a second one, by
// single bytes and by blocks: both directions keep the same register.
TEST(QxStreamWithCrc16, ReadAndWriteRunTheRegister)
{
  std::vector<std::uint8_t> data = bytesOf("123456789");
  auto memory = QxMemoryStream::create();
  auto writer = QxStreamWithCrc16::create(memory.get());
  EXPECT_EQ(writer->crc(), 0);
  writer->putByte(data[0]);
  writer->putBytes(data.data() + 1, static_cast<std::uint32_t>(data.size() - 1));
  EXPECT_EQ(writer->crc(), 0xBB3D);
  EXPECT_EQ(memory->length(), 9u);

  // The stored CRC, low byte first, brings the register to 0.
  const std::uint16_t seeded = qxCrc16(0xC0C1, data.data(), data.size());
  const std::uint8_t crcBytes[2] = {static_cast<std::uint8_t>(seeded & 0xFF), static_cast<std::uint8_t>(seeded >> 8)};
  memory->putBytes(crcBytes, 2);

  memory->rewind();
  auto reader = QxStreamWithCrc16::create(memory.get());
  reader->setCrc(0xC0C1);
  std::uint8_t block[8];
  EXPECT_EQ(reader->getByte(), '1');
  reader->getBytes(block, 8);
  EXPECT_EQ(std::memcmp(block, "23456789", 8), 0);
  EXPECT_NE(reader->crc(), 0);
  reader->getBytes(block, 2);
  EXPECT_EQ(reader->crc(), 0);
  EXPECT_TRUE(reader->isEof());
}

TEST(QxStreamWithCrc32, PresetAndComplement)
{
  std::vector<std::uint8_t> data = bytesOf("123456789");
  auto memory = QxFlatMemStream::create(data.data(), data.size());
  auto reader = QxStreamWithCrc32::create(memory.get());
  EXPECT_EQ(reader->crc(), 0xFFFFFFFFu);
  reader->getBytes(data.data(), 4);
  for (int i = 0; i < 5; ++i)
    reader->getByte();
  EXPECT_EQ(~reader->crc(), 0xCBF43926u);

  auto sink = QxMemoryStream::create();
  auto writer = QxStreamWithCrc32::create(sink.get());
  writer->putBytes(data.data(), 8);
  writer->putByte(data[8]);
  EXPECT_EQ(~writer->crc(), 0xCBF43926u);
}

// Position, length and seeking are the wrapped stream's; a failed read
// of the wrapped stream passes on and leaves the register alone.
TEST(QxStreamWithCrc16, PositionIsTheWrappedStreams)
{
  std::vector<std::uint8_t> data = bytesOf("abcdef");
  auto memory = QxFlatMemStream::create(data.data(), data.size());
  auto crc = QxStreamWithCrc16::create(memory.get());
  EXPECT_EQ(crc->length(), 6u);
  EXPECT_EQ(crc->seek(4, SeekFromStart), 4u);
  EXPECT_EQ(memory->tell(), 4u);
  EXPECT_EQ(crc->getByte(), 'e');
  EXPECT_EQ(crc->tell(), 5u);
  crc->rewind();
  EXPECT_EQ(memory->tell(), 0u);
  EXPECT_FALSE(crc->isEof());
  crc->seek(0, SeekFromEnd);
  const std::uint16_t before = crc->crc();
  std::uint8_t block[4];
  EXPECT_EQ(voThrownCode([&] { crc->getBytes(block, 4); }), eEndOfFile);
  EXPECT_EQ(crc->crc(), before);
  EXPECT_EQ(crc->wrappedStream(), memory.get());
}

// The common base reads and writes nothing itself.
class BareCrcStream : public QxStreamWithCrc {
public:
  explicit BareCrcStream(QxStreamBuf* wrapped) : QxStreamWithCrc(wrapped) {}
};

TEST(QxStreamWithCrc, BaseDoesNotReadOrWrite)
{
  std::uint8_t data[4] = {1, 2, 3, 4};
  auto memory = QxFlatMemStream::create(data, sizeof data);
  auto bare = QxRxObjectImpl<BareCrcStream>::createObject(memory.get());
  EXPECT_EQ(voThrownCode([&] { bare->getByte(); }), eNotApplicable);
  EXPECT_EQ(voThrownCode([&] { bare->putByte(7); }), eNotApplicable);
  EXPECT_EQ(memory->tell(), 0u);
  EXPECT_EQ(voThrownCode([] { QxStreamWithCrc16::create(nullptr); }), eInvalidInput);
}

TEST(QxMeasurementIo, CountsWhatIsWritten)
{
  QxMeasurementIo io;
  EXPECT_TRUE(io.isEof());
  for (int i = 0; i < 3; ++i)
    io.putByte(0xAA);
  std::uint8_t block[10] = {};
  io.putBytes(block, sizeof block);
  EXPECT_EQ(io.tell(), 13u);
  EXPECT_EQ(io.length(), 13u);
  EXPECT_TRUE(io.isEof());
  EXPECT_EQ(io.getByte(), 0);
  EXPECT_EQ(voThrownCode([&] { io.seek(0, SeekFromStart); }), eNotApplicable);

  // From a start position, the length counts from there.
  QxMeasurementIo offset(100);
  offset.putBytes(block, 4);
  EXPECT_EQ(offset.tell(), 104u);
  EXPECT_EQ(offset.length(), 4u);
}

// Registration with the runtime started: each class under its name and
// parent; twice is 313, removing what is not there is 255.
class QxDwgIoClassesTest : public testing::Test {
protected:
  void SetUp() override
  {
    services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
  }
  void TearDown() override
  {
    qxUninitializeRuntime();
    // Stopping the runtime empties the code-page map other tests use.
    QxCodePageMap::init();
  }
  static QxRxClass* registered(const char16_t* name)
  {
    return static_cast<QxRxClass*>(qxClassDictionary()->getAt(QxString(name)).get());
  }

  QxSmartPtr<QxRxSystemServices> services_;
};

TEST_F(QxDwgIoClassesTest, RegisterAndRemove)
{
  qxDwgIoRegisterClasses();
  struct Row {
    const char16_t* name;
    QxRxClass* parent;
  };
  const Row rows[] = {
      {u"QxStreamWithCrc", QxStreamBuf::desc()},
      {u"QxStreamWithCrc16", QxStreamWithCrc::desc()},
      {u"QxStreamWithCrc32", QxStreamWithCrc::desc()},
      {u"QxDwgR18PagedStream", QxStreamBuf::desc()},
  };
  for (const Row& row : rows) {
    QxRxClass* rxClass = registered(row.name);
    ASSERT_NE(rxClass, nullptr);
    EXPECT_EQ(rxClass->parent(), row.parent);
  }
  auto memory = QxMemoryStream::create();
  auto crc = QxStreamWithCrc16::create(memory.get());
  EXPECT_TRUE(crc->classDescriptor()->isDerivedFrom(QxStreamBuf::desc()));

  EXPECT_EQ(voThrownCode([] { qxDwgIoRegisterClasses(); }), eExtendedError);
  // The failed second start took nothing away.
  EXPECT_NE(registered(u"QxStreamWithCrc32"), nullptr);
  qxDwgIoRemoveClasses();
  for (const Row& row : rows)
    EXPECT_EQ(registered(row.name), nullptr);
  EXPECT_EQ(voThrownCode([] { qxDwgIoRemoveClasses(); }), eNotInitializedYet);
}

} // namespace
